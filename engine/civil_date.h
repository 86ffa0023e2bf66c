// Civil (proleptic Gregorian) dates and days since 1970-01-01, both ways
// (Howard Hinnant's algorithms), and division that rounds down.
#pragma once

#include <cstdint>

#include "engine/platform.h"

namespace engine {

// C++ division truncates towards zero, so one is subtracted when a remainder is left and the signs
// differ: -7 by 2 gives -3, then -4. b must not be zero.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

inline std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // Years run from March here, which puts the leap day last; January and February belong to the
    // year before.
    std::int64_t y = month <= 2 ? year - 1 : year;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline LocalDate civilFromDays(std::int64_t z) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    int day = int(doy - (153 * mp + 2) / 5 + 1);
    int month = int(mp < 10 ? mp + 3 : mp - 9);
    int year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
    // The remainder can be negative, hence the added 7: day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    std::int64_t dow = ((z - 719468) % 7 + 7 + 4) % 7;  // 1970-01-01 was a Thursday
    return {year, month, day, int(dow)};
}

}  // namespace engine
