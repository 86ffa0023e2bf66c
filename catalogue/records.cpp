#include "catalogue/records.h"

namespace {

const char* const kCharacterIdentifiers[GameMaterial::kCharacterCount] = {
    "Amber", "Barbara", "Beidou", "Bennett", "Chongyun", "Diluc", "Fischl", "Jean", "Kaeya",
    "Keqing", "Klee", "Lisa", "Mona", "Ningguang", "Noelle", "Qiqi", "Razor", "Sucrose",
    "TravelerAnemo", "TravelerGeo", "Venti", "Xiangling", "Xiao", "Xingqiu", "Diona", "Tartaglia",
    "Zhongli", "Xinyan", "Albedo", "Ganyu", "HuTao", "Rosaria", "Eula", "Yanfei",
};

const char* const kDayNames[] = {"None", "Weekly", "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

std::string GameMaterial::characterIdentifier(Character c) {
    auto i = static_cast<std::int32_t>(c);
    if (i < 0 || i >= kCharacterCount) return {};
    return kCharacterIdentifiers[i];
}

const char* GameMaterial::dayTimeName(DayTime d) {
    auto i = static_cast<std::int32_t>(d);
    if (i < 0 || i >= static_cast<std::int32_t>(sizeof kDayNames / sizeof kDayNames[0])) return "";
    return kDayNames[i];
}
