// The typed-number parser against an independent reading of the rule: white
// space around, an optional sign, digits only, within the 32-bit range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "board/panel_editing.h"

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::optional<std::int32_t> expected(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    bool negative = false;
    if (b < e && (s[b] == '+' || s[b] == '-')) negative = s[b++] == '-';
    if (b == e) return std::nullopt;
    for (std::size_t k = b; k < e; ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    while (b + 1 < e && s[b] == '0') ++b;  // leading zeros
    if (e - b > 10) return std::nullopt;
    long long v = std::stoll(s.substr(b, e - b));
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return std::int32_t(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto got = parseTypedQuantity(text);
    if (got != expected(text)) std::abort();
    // Text around a valid number that is not white space makes it invalid.
    if (got && parseTypedQuantity(text + "x")) std::abort();
    return 0;
}
