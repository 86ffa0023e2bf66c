// Name search for the catalogue screens: as-you-type, case- and
// accent-insensitive, the same in every host.
#pragma once

#include <string>

namespace search {

// Lower-case letters and digits with accents removed ("Amos' Bow" -> "amos bow",
// "Ñandú" -> "nandu"); apostrophes vanish, other marks become one space.
std::string fold(const std::string& text);

// Whether every word of the query occurs in the name, or the query without its
// spaces occurs in the name without its spaces ("hutao" finds "Hu Tao"). An
// empty query matches everything.
bool matches(const std::string& name, const std::string& query);

}  // namespace search
