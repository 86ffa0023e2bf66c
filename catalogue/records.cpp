/*
 * Translates character and day values to text and characters back again. One process-wide table,
 * built on first use, holds the characters; names is indexed by value and values is its inverse,
 * and add keeps the two in step.
 */
#include "catalogue/records.h"

#include <unordered_map>

namespace {

// The position is the value, so the order must match GameMaterial::Character: Amber is 0, Yanfei
// 33. Too few names would leave null entries that add cannot turn into strings.
const char* const kBuiltInCharacters[GameMaterial::kCharacterCount] = {
    "Amber", "Barbara", "Beidou", "Bennett", "Chongyun", "Diluc", "Fischl", "Jean", "Kaeya",
    "Keqing", "Klee", "Lisa", "Mona", "Ningguang", "Noelle", "Qiqi", "Razor", "Sucrose",
    "TravelerAnemo", "TravelerGeo", "Venti", "Xiangling", "Xiao", "Xingqiu", "Diona", "Tartaglia",
    "Zhongli", "Xinyan", "Albedo", "Ganyu", "HuTao", "Rosaria", "Eula", "Yanfei",
};

// Indexed by DayTime, from None at 0 to Sunday at 8.
const char* const kDayNames[] = {"None", "Weekly", "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday", "Sunday"};

// The character enumeration of this process: the built-in values, then the
// ones the catalogue added. Values are never removed or renumbered.
struct CharacterEnumeration {
    std::vector<std::string> names;
    std::unordered_map<std::string, std::int32_t> values;
    CharacterEnumeration() {
        for (const char* n : kBuiltInCharacters) add(n);
    }
    std::int32_t add(const std::string& n) {
        // A known name keeps its value; a new one takes the current count, 34 right after the
        // built-ins.
        auto [it, added] = values.emplace(n, static_cast<std::int32_t>(names.size()));
        if (added) names.push_back(n);
        return it->second;
    }
};

CharacterEnumeration& enumeration() {
    static CharacterEnumeration e;
    return e;
}

}  // namespace

std::string GameMaterial::characterIdentifier(Character c) {
    auto i = static_cast<std::int32_t>(c);
    auto& names = enumeration().names;
    if (i < 0 || i >= static_cast<std::int32_t>(names.size())) return {};
    return names[i];
}

bool GameMaterial::characterFromIdentifier(const std::string& identifier, Character& out) {
    auto& values = enumeration().values;
    auto it = values.find(identifier);
    // On failure out is left untouched.
    if (it == values.end()) return false;
    out = static_cast<Character>(it->second);
    return true;
}

GameMaterial::Character GameMaterial::enumerateCharacter(const std::string& identifier) {
    return static_cast<Character>(enumeration().add(identifier));
}

const char* GameMaterial::dayTimeName(DayTime d) {
    auto i = static_cast<std::int32_t>(d);
    if (i < 0 || i >= static_cast<std::int32_t>(sizeof kDayNames / sizeof kDayNames[0])) return "";
    return kDayNames[i];
}
