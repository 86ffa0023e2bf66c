// Name search for the catalogue screens: as-you-type, case- and
// accent-insensitive, the same in every host.
#pragma once

#include <string>
#include <vector>

namespace search {

// Lower-case letters and digits with accents removed ("Amos' Bow" -> "amos bow",
// "Ñandú" -> "nandu"); apostrophes vanish, other marks become one space.
std::string fold(const std::string& text);

// A typed query, folded once for many names: every word of it must occur in
// the name, or the query without its spaces in the name without its spaces
// ("hutao" finds "Hu Tao"). An empty query matches everything.
class Query {
public:
    explicit Query(const std::string& text);
    bool matches(const std::string& name) const;

private:
    std::vector<std::string> words_;
    std::string joined_;
};

bool matches(const std::string& name, const std::string& query);

}  // namespace search
