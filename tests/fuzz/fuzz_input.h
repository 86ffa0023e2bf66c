// What the fuzz targets that run the app share: a log that keeps nothing, and
// the input's repeat marks expanded. A NUL byte repeats the character after
// the next one 1,024 × (next byte + 1) times, so that short inputs reach any
// nesting depth and size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform.h"

namespace fuzz {

class QuietLog : public engine::Log {
public:
    void line(const std::string&) override {}
};

// The input with its repeat marks expanded, up to kMaxExpanded bytes.
constexpr std::size_t kMaxExpanded = 8u << 20;
inline std::string expand(const std::uint8_t* data, std::size_t size) {
    std::string out;
    for (std::size_t k = 0; k < size && out.size() < kMaxExpanded; ++k) {
        if (data[k] != 0 || k + 2 >= size) {
            out += char(data[k]);
            continue;
        }
        std::size_t times = 1024 * (std::size_t(data[k + 1]) + 1);
        out.append(std::min(times, kMaxExpanded - out.size()), char(data[k + 2]));
        k += 2;
    }
    return out;
}

}  // namespace fuzz
