// The star palette shared by panels and cards.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/types.h"

// 0 or 1 grey, 2 green, 3 blue, 4 purple, 5 orange; other ratings: no colour.
inline std::optional<engine::Color> starColor(std::int32_t stars) {
    switch (stars) {
        case 0:
        case 1: return engine::Color{149, 158, 177, 255};
        case 2: return engine::Color{49, 197, 158, 255};
        case 3: return engine::Color{76, 102, 255, 255};
        case 4: return engine::Color{149, 104, 226, 255};
        case 5: return engine::Color{237, 127, 55, 255};
        default: return std::nullopt;
    }
}
