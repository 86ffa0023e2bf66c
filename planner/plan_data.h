// The planning tables shipped in data/catalogue/planning.json: each material's
// kind, family and tier, what every character and weapon ascends with, and the
// quantity tables. Plain data with no engine include; read once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace planner {

// Thrown when planning.json cannot be used; the message names the place.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class MaterialKind : std::int32_t {
    Gem, Boss, WeeklyBoss, Crown, LocalSpecialty, Common, Elite, TalentBook, WeaponMaterial
};
constexpr int kMaterialKindCount = 9;
// The file's name of a kind ("weeklyBoss"); false when text names none.
const char* kindName(MaterialKind k);
bool kindFromName(const std::string& text, MaterialKind& out);

struct MaterialInfo {
    std::string key;
    MaterialKind kind = MaterialKind::Boss;
    std::string family;
    std::int32_t tier = 1;  // 1 = lowest
};

struct Family {
    std::string name;  // "gem:Cryo"
    MaterialKind kind = MaterialKind::Gem;
    std::vector<std::string> tiers;  // lowest first
};

// Talent levels 2..10 index these arrays by level; 0 and 1 stay empty.
struct TalentGroup {
    std::vector<std::string> talents;
    std::array<std::string, 11> bookByLevel;
    std::array<std::string, 11> commonByLevel;
    std::string weeklyBossMaterial;
};

struct CharacterPlan {
    std::string key;
    std::string gem;             // family
    std::string bossMaterial;    // empty for travelers
    std::string localSpecialty;
    std::string common;          // family
    std::vector<TalentGroup> talents;
    std::string crown;
};

struct WeaponPlan {
    std::string key;
    std::int32_t stars = 1;
    std::int32_t maxAscensionPhase = 6;
    std::int32_t maxLevel = 90;
    std::string domain, elite, common;  // families
};

struct Amount {
    std::int32_t tier = 0;
    std::int32_t count = 0;
};

struct CharacterPhase {
    std::int32_t phase = 0, levelCapBefore = 0, levelCapAfter = 0;
    Amount gem;
    std::int32_t bossMaterialCount = 0, localSpecialtyCount = 0;
    Amount common;
    std::int64_t mora = 0;
};

struct TalentLevel {
    std::int32_t level = 0, requiredAscensionPhase = 0;
    Amount book, common;
    std::int32_t weeklyBossMaterialCount = 0, crownCount = 0;
    std::int64_t mora = 0;
};

struct TalentException {
    std::string character;
    std::int32_t level = 0;
    std::int32_t weeklyBossMaterialCount = 0;
};

struct WeaponPhase {
    std::int32_t phase = 0, levelCapBefore = 0, levelCapAfter = 0;
    Amount domain, elite, common;
    std::int64_t mora = 0;
};

struct WeaponTable {
    std::int32_t maxAscensionPhase = 0, maxLevel = 0;
    std::vector<WeaponPhase> phases;
};

struct ExpItem {
    std::string key, name;
    std::int32_t stars = 0;
    std::int64_t exp = 0;
};

struct Tables {
    std::vector<CharacterPhase> characterAscension;  // phases 1..6 in order
    std::vector<TalentLevel> talentLevels;            // levels 2..10 in order
    std::vector<TalentException> talentExceptions;
    std::map<std::int32_t, WeaponTable> weaponAscension;          // by stars
    std::vector<std::int64_t> characterExp;                       // index = level - 1
    std::map<std::int32_t, std::vector<std::int64_t>> weaponExp;  // by stars
    std::vector<ExpItem> characterExpItems, weaponExpItems;
    double characterMoraPerExp = 0, weaponMoraPerExp = 0;
};

class PlanData {
public:
    // Reads planning.json's text; throws DataError on the first problem.
    static PlanData parse(const std::string& text);

    std::vector<MaterialInfo> materials;
    std::vector<Family> families;
    std::vector<CharacterPlan> characters;
    std::vector<WeaponPlan> weapons;
    Tables tables;

    // The inventory's key for mora, beside the materials and the EXP items.
    static constexpr const char* kMora = "Mora";

    // By key or family name; null when absent.
    const MaterialInfo* material(const std::string& key) const;
    // A character or weapon EXP item by key; `weapon` says which.
    const ExpItem* expItem(const std::string& key, bool* weapon = nullptr) const;
    // A key the inventory may hold: a material, mora or an EXP item.
    bool countable(const std::string& key) const { return material(key) || key == kMora || expItem(key); }
    const Family* family(const std::string& name) const;
    const CharacterPlan* character(const std::string& key) const;
    const WeaponPlan* weapon(const std::string& key) const;

private:
    void index();
    std::map<std::string, std::size_t> materialAt_, familyAt_, characterAt_, weaponAt_;
};

}  // namespace planner
