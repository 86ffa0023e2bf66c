// Catalogue records: materials, characters, weapons and monsters. Records are
// shared by reference (shared pointers) and live for the whole run; a tracked
// copy of a material is a field-for-field copy owned by the tracked list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect.h"
#include "engine/types.h"

struct GameWeapon;
struct GameMonster;

struct GameCharacter {
    enum class Element : std::int32_t { Anemo = 0, Cryo = 1, Electro = 2, Dendro = 3, Geo = 4, Hydro = 5, Pyro = 6 };
    enum class Weapon : std::int32_t { Bow = 0, Catalyst = 1, Claymore = 2, Polearm = 3, Sword = 4 };

    std::string objectName;  // the authored record name, distinct from characterName
    std::string characterName;  // the enumeration identifier ("HuTao"), used for matching
    std::string displayName;    // what a player reads ("Hu Tao"); characterName when the file has none
    std::string stars;  // decimal digits, compared as text
    const engine::Picture* characterImage = nullptr;
    Element characterElement = Element::Anemo;
    Weapon characterWeapon = Weapon::Bow;
    std::string kaldrunVersion = "1.0";
};

struct GameWeapon {
    enum class Category : std::int32_t { Sword = 0, Claymore = 1, Bows = 2, Polearms = 3, Claymores = 4, Catalysts = 5 };

    std::string objectName;
    std::string weaponName;
    const engine::Picture* weaponImage = nullptr;
    std::int32_t stars = 0;
    Category category = Category::Sword;
    std::string kaldrunVersion = "1.0";
};

struct GameMonster {
    std::string objectName;
    std::string monsterName;
    const engine::Picture* monsterImage = nullptr;
};

struct GameMaterial {
    enum class CraftingType : std::int32_t { Alchemy = 0, None = 1 };
    enum class DayTime : std::int32_t {
        None = 0, Weekly = 1, Monday = 2, Tuesday = 3, Wednesday = 4, Thursday = 5, Friday = 6, Saturday = 7, Sunday = 8
    };
    enum class TypeAscend : std::int32_t {
        CharacterAscension = 0, TalentLevelUp = 1, WeaponEnhancement = 2, WeaponAscension = 3, CommonAscension = 4
    };
    enum class Character : std::int32_t {
        Amber, Barbara, Beidou, Bennett, Chongyun, Diluc, Fischl, Jean, Kaeya, Keqing, Klee, Lisa,
        Mona, Ningguang, Noelle, Qiqi, Razor, Sucrose, TravelerAnemo, TravelerGeo, Venti, Xiangling, Xiao, Xingqiu,
        Diona, Tartaglia, Zhongli, Xinyan, Albedo, Ganyu, HuTao, Rosaria, Eula, Yanfei
    };
    // The values named above; the catalogue file adds the ones that follow
    // (34, 35, ...) in the order it lists its characters.
    static constexpr int kCharacterCount = 34;
    // The identifier of a Character value as text ("HuTao"); empty when unknown.
    static std::string characterIdentifier(Character c);
    // The value an identifier stands for; false when this build does not know it.
    static bool characterFromIdentifier(const std::string& identifier, Character& out);
    // Gives the identifier the next free value unless it has one; returns its value.
    static Character enumerateCharacter(const std::string& identifier);
    static const char* dayTimeName(DayTime d);

    std::string objectName;  // authored record name; a tracked copy takes materialName
    const engine::Picture* objectToAscend = nullptr;
    std::int32_t stars = 0;
    const engine::Picture* materialImage = nullptr;
    std::vector<Character> characterList;
    std::vector<std::shared_ptr<GameWeapon>> weaponAscensionUsage;
    std::string materialName;
    std::int32_t currentQuantity = 3;
    std::int32_t maxQuantity = 10;
    std::string source = "No sources written";
    std::int32_t cost = 0;
    std::int32_t cost2 = 0;
    std::int32_t anemoSigilCost = 0;
    std::int32_t geoSigilCost = 0;
    std::int32_t masterlessStardust = 0;
    std::int32_t masterlessStarglitterCost = 0;
    std::int32_t moraCost = 0;
    CraftingType craftingType = CraftingType::Alchemy;
    std::shared_ptr<GameMaterial> craftMaterial;
    std::int32_t craftNumber = 0;
    std::vector<std::shared_ptr<GameMonster>> droppedByMonster;
    std::vector<DayTime> dayTimeList;
    std::string kaldrunVersion = "1.0";
    bool bossMaterial = false;
    bool monsterDropMaterial = false;
    bool localSpecialty = false;
    bool templeMaterial = false;

    bool operator==(const GameMaterial&) const = default;
};

template <>
struct engine::RecordTraits<GameMaterial> {
    static std::string name(const GameMaterial& m) { return m.objectName; }
};
template <>
struct engine::RecordTraits<GameCharacter> {
    static std::string name(const GameCharacter& c) { return c.objectName; }
};
template <>
struct engine::RecordTraits<GameWeapon> {
    static std::string name(const GameWeapon& w) { return w.objectName; }
};
template <>
struct engine::RecordTraits<GameMonster> {
    static std::string name(const GameMonster& m) { return m.objectName; }
};
