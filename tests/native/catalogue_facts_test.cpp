// The shipped catalogue and planning tables checked against the reference
// fact files they were generated from: counts, every character's and weapon's
// materials, weekdays, crafting, drops, names, the enumeration and the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "engine/assets.h"
#include "planner/plan_data.h"

namespace {

using engine::Json;
using Keys = std::set<std::string>;

// Both roots come from the FP_SOURCE_DIR macro, so the working directory does not matter. Each
// ends in a slash because the callers append file names directly.
const std::string kData = std::string(FP_SOURCE_DIR) + "/data/";
const std::string kFacts = std::string(FP_SOURCE_DIR) + "/reference/current/";

// Holds the shipped data next to the facts it is checked against. The fact maps store pointers
// into `facts`, so that document must not be changed after construction, and a copied World would
// still point into the original.
struct World {
    engine::AssetLibrary assets;
    Catalogue catalogue;
    planner::PlanData plan;
    Json facts, costs;
    std::map<std::string, const Json*> factMaterial, factCharacter, factWeapon;
    std::map<std::string, std::string> monsterKeyByName;
    World() {
        // Catalogue::load takes the asset library as an argument, so both indexes have to be in it
        // first.
        assets.loadIndex(kData + "pictures/index.json");
        assets.loadIndex(kData + "sounds/index.json");
        catalogue = Catalogue::load(kData + "catalogue/catalogue.json", assets);
        plan = planner::PlanData::parse(engine::readFile(kData + "catalogue/planning.json"));
        facts = Json::parse(engine::readFile(kFacts + "catalogue-facts.json"));
        costs = Json::parse(engine::readFile(kFacts + "ascension-costs.json"));
        // The loops bind by reference because the address of each element is kept; a by-value loop
        // variable would leave every pointer dangling. Should a key occur twice, the later record
        // wins.
        for (auto& m : facts["materials"]) factMaterial[m["key"]] = &m;
        for (auto& c : facts["characters"]) factCharacter[c["key"]] = &c;
        for (auto& w : facts["weapons"]) factWeapon[w["key"]] = &w;
        // The facts list droppers by display name while the catalogue identifies monsters by key.
        // This map translates the one into the other for the drop comparison.
        for (auto& m : facts["monsters"]) monsterKeyByName[m["name"]] = m["key"];
    }
};

// The function-local static is built on the first call and then shared by the tests of the
// process, so the files are read once. It is handed out as const, which keeps one test from
// altering what the next one sees.
const World& w() {
    static const World world;
    return world;
}

// Splits a dotted version into numbers, so that comparing the vectors orders versions by value:
// "5.10" becomes {5, 10} and sorts after {5, 9}, where plain text would sort it before. An empty
// or non-numeric part makes std::stoi throw.
std::vector<int> versionOf(const std::string& v) {
    std::vector<int> out;
    std::size_t at = 0;
    while (at <= v.size()) {
        auto dot = v.find('.', at);
        // On the last part `dot` is npos, and npos minus `at` is still far beyond the end, so
        // substr simply takes the rest of the string.
        out.push_back(std::stoi(v.substr(at, dot - at)));
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    return out;
}

// What the facts say a character's ascension and talents use.
Keys characterUses(const Json& ch) {
    // A set, because the same material is named at several levels and in several talent groups but
    // counts as one use.
    Keys keys;
    auto& asc = ch["ascension"];
    for (auto& k : asc["gem"]["tiers"]) keys.insert(k);
    for (auto& k : asc["commonMaterial"]["tiers"]) keys.insert(k);
    keys.insert(asc["localSpecialty"]["key"].get<std::string>());
    // The boss material may be null in the facts. Such a character gets no key for it, and the
    // catalogue must then list none either.
    if (!asc["bossMaterial"].is_null()) keys.insert(asc["bossMaterial"]["key"].get<std::string>());
    // The groups can name different books and bosses, so the result is the union over all of them.
    for (auto& g : ch["talent"]["perTalent"]) {
        for (auto& [level, k] : g["bookByLevel"].items()) keys.insert(k.get<std::string>());
        for (auto& [level, k] : g["commonByLevel"].items()) keys.insert(k.get<std::string>());
        keys.insert(g["weeklyBossMaterial"].get<std::string>());
    }
    keys.insert(ch["talent"]["crown"]["key"].get<std::string>());
    return keys;
}

// What the facts say a weapon's ascension uses: the tiers its star rating's phases name.
Keys weaponUses(const Json& wp, const Json& costs) {
    Keys keys;
    // The cost table is keyed by the star rating as text: a 5-star weapon reads
    // weaponAscension["5"].
    auto& phases = costs["weaponAscension"][std::to_string(wp["stars"].get<int>())]["phases"];
    auto& asc = wp["ascension"];
    // Each pair gives the field name in a cost phase and the matching field in the weapon's
    // record, which differ only for the domain material. Tiers count from 1 while the array counts
    // from 0, so tier 3 reads tiers[2]. A tier that no phase names is left out of the result.
    for (auto [part, family] : {std::pair{"domainMaterial", "domainMaterialSeries"}, std::pair{"eliteMaterial", "eliteMaterial"},
                                std::pair{"commonMaterial", "commonMaterial"}})
        for (auto& p : phases) keys.insert(asc[family]["tiers"][p[part]["tier"].get<int>() - 1].get<std::string>());
    return keys;
}

}  // namespace

TEST(CatalogueFacts, CountsMatchTheFacts) {
    auto& f = w().facts["meta"]["counts"];
    auto& c = w().catalogue;
    struct Row { const char* what; std::size_t shipped, planned, listed; };
    // Columns are the catalogue's count, the plan's count and the length of the facts' own list.
    // The monsters row repeats the catalogue count in the second column, so no plan count is
    // compared there.
    for (auto r : {Row{"characters", c.characters.size(), w().plan.characters.size(), w().facts["characters"].size()},
                   Row{"weapons", c.weapons.size(), w().plan.weapons.size(), w().facts["weapons"].size()},
                   Row{"materials", c.materials.size(), w().plan.materials.size(), w().facts["materials"].size()},
                   Row{"monsters", c.monsters.size(), c.monsters.size(), w().facts["monsters"].size()}}) {
        // The facts' stated count and the length of their list are both compared with the
        // catalogue, so a facts file that disagrees with itself fails as well.
        EXPECT_EQ(r.shipped, f[r.what].get<std::size_t>()) << r.what;
        EXPECT_EQ(r.planned, r.shipped) << r.what;
        EXPECT_EQ(r.listed, r.shipped) << r.what;
    }
}

TEST(CatalogueFacts, TheEnumerationKeepsItsValuesAndAppendsByVersionThenKey) {
    auto& chars = w().catalogue.characters;
    // A character's position in the catalogue must equal its enumeration value, so inserting or
    // reordering a record in the middle shifts values and fails here.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        GameMaterial::Character value;
        ASSERT_TRUE(GameMaterial::characterFromIdentifier(chars[i]->characterName, value)) << chars[i]->characterName;
        EXPECT_EQ(static_cast<std::size_t>(value), i) << chars[i]->characterName;
    }
    // Characters past the fixed count must exist, otherwise the ordering loop below would have
    // nothing to compare.
    ASSERT_GT(chars.size(), std::size_t(GameMaterial::kCharacterCount));
    // Starts one past the first appended character, so that both neighbours lie in the appended
    // part; the earlier ones are held only to their enumeration values. The pair compares version
    // first and name second, and the strict comparison also rejects a duplicate.
    for (std::size_t i = GameMaterial::kCharacterCount + 1; i < chars.size(); ++i) {
        auto a = std::pair{versionOf(chars[i - 1]->kaldrunVersion), chars[i - 1]->characterName};
        auto b = std::pair{versionOf(chars[i]->kaldrunVersion), chars[i]->characterName};
        EXPECT_LT(a, b) << chars[i - 1]->characterName << " before " << chars[i]->characterName;
    }
    // Versions compare as numbers: the 6.x characters follow the 5.x ones.
    EXPECT_EQ(chars.back()->kaldrunVersion.substr(0, 2), "6.");
}

TEST(CatalogueFacts, NamesAndRecordsMatchTheFacts) {
    auto& cat = w().catalogue;
    for (auto& ch : cat.characters) {
        SCOPED_TRACE(ch->objectName);
        // Using at() makes a character the facts do not know throw and fail the test, where
        // operator[] would not compile on the const map.
        auto* f = w().factCharacter.at(ch->objectName);
        EXPECT_EQ(ch->characterName, ch->objectName);
        EXPECT_EQ(ch->displayName, (*f)["displayName"].get<std::string>());
        // The information view prints the portrait's name as the goal, so the picture has to carry
        // the readable name too.
        EXPECT_EQ(ch->characterImage->name, ch->displayName);
        // A character's stars are stored as text, unlike a weapon's, which are compared as a
        // number further down.
        EXPECT_EQ(ch->stars, std::to_string((*f)["stars"].get<int>()));
        EXPECT_EQ(ch->kaldrunVersion, (*f)["version"].get<std::string>());
    }
    for (auto& wp : cat.weapons) {
        SCOPED_TRACE(wp->objectName);
        auto* f = w().factWeapon.at(wp->objectName);
        EXPECT_EQ(wp->weaponName, (*f)["displayName"].get<std::string>());
        EXPECT_EQ(wp->stars, (*f)["stars"].get<int>());
    }
    // Names read in the app are readable names, never identifiers.
    struct Row { const char* key; const char* name; };
    for (auto r : {Row{"HuTao", "Hu Tao"}, Row{"KaedeharaKazuha", "Kaedehara Kazuha"},
                   Row{"TravelerAnemo", "Traveler (Anemo)"}, Row{"TravelerPyro", "Traveler (Pyro)"}}) {
        auto ch = cat.character(r.key);
        ASSERT_NE(ch, nullptr) << r.key;
        EXPECT_EQ(ch->displayName, r.name);
    }
}

TEST(CatalogueFacts, EveryCharacterAndWeaponUsesExactlyItsMaterials) {
    auto& cat = w().catalogue;
    // The catalogue records usage on the material, the facts record it on the character or weapon.
    // These maps turn the catalogue's direction round so the two can be compared.
    std::map<std::string, Keys> byCharacter, byWeapon;
    for (auto& m : cat.materials) {
        for (auto c : m->characterList) byCharacter[GameMaterial::characterIdentifier(c)].insert(m->objectName);
        for (auto& wp : m->weaponAscensionUsage) byWeapon[wp->objectName].insert(m->objectName);
    }
    // Whole sets are compared, so an extra material fails just as a missing one does. A character
    // that no material lists gets an empty set from operator[] and shows up as a mismatch.
    for (auto& ch : cat.characters)
        EXPECT_EQ(byCharacter[ch->characterName], characterUses(*w().factCharacter.at(ch->objectName))) << ch->objectName;
    for (auto& wp : cat.weapons)
        EXPECT_EQ(byWeapon[wp->objectName], weaponUses(*w().factWeapon.at(wp->objectName), w().costs)) << wp->objectName;
}

TEST(CatalogueFacts, WeekdaysCraftingAndDropsMatchTheFacts) {
    const Keys weekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (auto& m : w().catalogue.materials) {
        SCOPED_TRACE(m->objectName);
        auto& f = *w().factMaterial.at(m->objectName);
        EXPECT_EQ(m->materialName, f["displayName"].get<std::string>());
        // Vectors, not sets: the weekdays have to match in order as well as in content. Entries of
        // the facts' list that are not weekday names are dropped before comparing.
        std::vector<std::string> days, expectedDays;
        for (auto d : m->dayTimeList) days.push_back(GameMaterial::dayTimeName(d));
        for (auto& d : f["days"])
            if (weekdays.count(d)) expectedDays.push_back(d);
        EXPECT_EQ(days, expectedDays);
        // An empty string stands for "not crafted" on both sides, and the crafting cost must then
        // be 0.
        std::string from = m->craftMaterial ? m->craftMaterial->objectName : "";
        EXPECT_EQ(from, f["craftedFrom"].is_null() ? "" : f["craftedFrom"].get<std::string>());
        EXPECT_EQ(m->moraCost, f["craftedFrom"].is_null() ? 0 : f["craftMora"].get<int>());
        // Drop order carries no meaning here, so both sides are gathered into sets. A monster name
        // the facts do not define makes at() throw.
        Keys droppers, expectedDroppers;
        for (auto& d : m->droppedByMonster) droppers.insert(d->objectName);
        for (auto& n : f["droppedBy"]) expectedDroppers.insert(w().monsterKeyByName.at(n));
        EXPECT_EQ(droppers, expectedDroppers);
        EXPECT_LE(m->source.size(), 80u) << m->source;
    }
}

TEST(PlanningTables, RecordsMatchTheFacts) {
    auto& plan = w().plan;
    for (auto& m : plan.materials) {
        auto& f = *w().factMaterial.at(m.key);
        EXPECT_EQ(m.family, f["family"].get<std::string>()) << m.key;
        // The kind is the part of the family before the colon: "elite:Nothing" would give "elite".
        // Without a colon, find returns npos and the whole family name is compared.
        EXPECT_EQ(std::string(planner::kindName(m.kind)), m.family.substr(0, m.family.find(':'))) << m.key;
        // A material with no numeric tier in the facts counts as tier 1 in the plan.
        int tier = f.contains("tier") && f["tier"].is_number() ? f["tier"].get<int>() : 1;
        EXPECT_EQ(m.tier, tier) << m.key;
    }
    for (auto& c : plan.characters) {
        SCOPED_TRACE(c.key);
        auto& f = *w().factCharacter.at(c.key);
        auto& asc = f["ascension"];
        // Gems and common materials are planned by family, since their tier changes along the way;
        // boss material, local specialty and crown are planned by single key. An empty boss key
        // means the character needs none.
        EXPECT_EQ(c.gem, asc["gem"]["family"].get<std::string>());
        EXPECT_EQ(c.bossMaterial, asc["bossMaterial"].is_null() ? "" : asc["bossMaterial"]["key"].get<std::string>());
        EXPECT_EQ(c.localSpecialty, asc["localSpecialty"]["key"].get<std::string>());
        EXPECT_EQ(c.common, asc["commonMaterial"]["family"].get<std::string>());
        EXPECT_EQ(c.crown, f["talent"]["crown"]["key"].get<std::string>());
        auto& groups = f["talent"]["perTalent"];
        // Must stop the test on a mismatch, because the loop below indexes the plan's talents by
        // the facts' group number.
        ASSERT_EQ(c.talents.size(), groups.size());
        // Levels 2 to 10 make nine steps, as many as the talentLevels table has rows. The facts
        // key them by text, so level 2 is read under "2".
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (int level = 2; level <= 10; ++level) {
                EXPECT_EQ(c.talents[g].bookByLevel[level], groups[g]["bookByLevel"][std::to_string(level)].get<std::string>());
                EXPECT_EQ(c.talents[g].commonByLevel[level], groups[g]["commonByLevel"][std::to_string(level)].get<std::string>());
            }
    }
    for (auto& wp : plan.weapons) {
        auto& f = *w().factWeapon.at(wp.key);
        EXPECT_EQ(wp.domain, f["ascension"]["domainMaterialSeries"]["family"].get<std::string>()) << wp.key;
        EXPECT_EQ(wp.maxAscensionPhase, f["maxAscensionPhase"].get<int>()) << wp.key;
    }
    // Families list their tiers lowest first, as the materials' tiers say.
    for (auto& fam : plan.families)
        for (std::size_t t = 0; t < fam.tiers.size(); ++t) {
            // Position fixes the tier: tiers[0] must be tier 1 and tiers[2] tier 3, so a gap or a
            // swap fails. The link is checked both ways, since the material must also name this
            // family.
            auto* m = plan.material(fam.tiers[t]);
            ASSERT_NE(m, nullptr) << fam.tiers[t];
            EXPECT_EQ(m->family, fam.name);
            EXPECT_EQ(m->tier, static_cast<int>(t + 1)) << fam.tiers[t];
        }
}

TEST(PlanningTables, QuantityTablesSumToTheFactTotals) {
    auto& t = w().plan.tables;
    auto& totals = w().costs["characterAscension"]["totals"];
    // Sums are kept per tier; a tier seen for the first time starts at zero.
    std::map<int, int> gems, commons;
    int boss = 0, local = 0;
    std::int64_t mora = 0;
    for (auto& p : t.characterAscension) {
        gems[p.gem.tier] += p.gem.count;
        commons[p.common.tier] += p.common.count;
        boss += p.bossMaterialCount;
        local += p.localSpecialtyCount;
        mora += p.mora;
    }
    EXPECT_EQ(t.characterAscension.size(), 6u);
    for (auto& [tier, n] : gems) EXPECT_EQ(n, totals["gemByTier"][std::to_string(tier)].get<int>()) << tier;
    for (auto& [tier, n] : commons) EXPECT_EQ(n, totals["commonByTier"][std::to_string(tier)].get<int>()) << tier;
    EXPECT_EQ(boss, 46);
    EXPECT_EQ(local, 168);
    EXPECT_EQ(mora, 420000);
    ASSERT_EQ(t.talentLevels.size(), 9u);
    std::int64_t talentMora = 0;
    for (auto& l : t.talentLevels) talentMora += l.mora;
    // The rows price a single talent, 1,652,500 in all, and a character has three of them: 3 x
    // 1,652,500 = 4,957,500.
    EXPECT_EQ(talentMora * 3, 4957500);
    ASSERT_EQ(t.talentExceptions.size(), 2u);
    EXPECT_EQ(t.talentExceptions[0].character, "TravelerPyro");
    std::int64_t weaponMora = 0;
    // The table is keyed by star rating, and at() throws if a rating is absent rather than summing
    // an empty entry.
    for (auto& p : t.weaponAscension.at(5).phases) weaponMora += p.mora;
    EXPECT_EQ(weaponMora, 225000);
    EXPECT_EQ(t.weaponAscension.at(1).maxAscensionPhase, 4);
    EXPECT_EQ(t.characterExp.size(), 90u);
    EXPECT_EQ(t.characterExpItems.size(), 3u);
}

TEST(PlanningTables, BrokenCopiesAreRefusedNamingThePlace) {
    // Parsed separately from the shared World because the cases below need a document they can
    // alter.
    const Json good = Json::parse(engine::readFile(kData + "catalogue/planning.json"));
    // `breakIt` is a plain function pointer, so the lambdas may not capture. `expected` is a
    // fragment that the error text must contain, which proves the message leads to the damaged
    // place.
    struct Case { const char* what; void (*breakIt)(Json&); const char* expected; };
    const Case cases[] = {
        {"unknown kind", [](Json& d) { d["materials"][0]["kind"] = "gemstone"; }, "planning.materials[0].kind"},
        {"tier out of range", [](Json& d) { d["materials"][0]["tier"] = 9; }, "planning.materials[0].tier"},
        {"missing level", [](Json& d) { d["characters"][0]["talents"][0]["bookByLevel"].erase("7"); }, "bookByLevel.7"},
        {"unknown material", [](Json& d) { d["characters"][0]["crown"] = "CrownOfNothing"; }, "CrownOfNothing"},
        {"unknown family", [](Json& d) { d["weapons"][0]["elite"] = "elite:Nothing"; }, "elite:Nothing"},
        {"phases out of order", [](Json& d) { std::swap(d["tables"]["characterAscension"][0], d["tables"]["characterAscension"][1]); },
         "characterAscension[0]"},
        {"negative count", [](Json& d) { d["tables"]["talentLevels"][0]["book"]["count"] = -1; }, "talentLevels[0].book.count"},
        {"newer format", [](Json& d) { d["format"] = 2; }, "format"},
        {"falling EXP", [](Json& d) { d["tables"]["characterExp"][5] = 1; }, "characterExp[5]"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a new copy, so a failure can only come from its own change.
        Json doc = good;
        c.breakIt(doc);
        try {
            // The parser takes text, so the damaged document is written out again first. Only
            // DataError is caught; another exception type escapes and fails the test.
            planner::PlanData::parse(doc.dump());
            ADD_FAILURE() << "accepted";
        } catch (const planner::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // Text that is not complete JSON must surface as the planner's own error type too, so callers
    // need to catch only that one.
    EXPECT_THROW(planner::PlanData::parse("{\"format\": 1"), planner::DataError);
}
