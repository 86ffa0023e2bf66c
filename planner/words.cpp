/*
 * Builds the display text of whole numbers and lists.
 */
#include "planner/words.h"

namespace planner {

std::string groupedNumber(std::int64_t n) {
    // Through unsigned so that the lowest int64 has its digits too.
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string digits = std::to_string(magnitude), out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in when the digits left are a multiple of three: 1234567 gets one with 6
        // left and one with 3. The k > 0 test stops 123 from starting with one.
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return n < 0 ? "-" + out : out;
}

std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (auto& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

}  // namespace planner
