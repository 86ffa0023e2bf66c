// The inventory exchange format with no screen: files made here from the
// catalogue, what reading keeps and what it lists and skips, whole files
// refused; an import's summary, its two ways with counts and with the roster,
// goals that follow the roster, its undo; export and import again; the stored
// roster and undo point.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "planner/exchange.h"
#include "planner/plan_store.h"
#include "planner/roster.h"
#include "shipped_data.h"

namespace {

using Json = nlohmann::json;
using Counts = std::map<std::string, std::int64_t>;
using planner::ExchangeRead;
using planner::ExchangeSection;
using planner::Goal;
using planner::GoalKind;
using planner::OwnedCharacter;
using planner::OwnedWeapon;
using planner::Roster;
using planner::Take;

// Returned by reference, as keys() below is, so the catalogue and the key table a test uses both
// come from shipped().
const planner::PlanData& data() { return shipped().data; }
const planner::ExchangeKeys& keys() { return shipped().exchangeKeys; }

// Turns one of the planner's own keys into the key written in a file. Helpers here go through it,
// so a fixture keeps working where the two spellings differ; a key typed straight into a case is
// already in the file's spelling.
std::string fileKey(ExchangeSection s, const std::string& key) { return keys().fileKey(s, key); }
std::string material(const std::string& key) { return fileKey(ExchangeSection::Materials, key); }

// Rosaria's talent books, lowest first.
std::string book(int tier) { return data().character("Rosaria")->talents.front().bookByLevel[std::array{2, 3, 9}[tier - 1]]; }
// Its phases stop at 4, where CrescentPike goes to 6. The level cases lean on that: 80 at phase 6
// is skipped for this weapon, while 70 at phase 4 is read.
const char* kOneStar = "HuntersBow";

// The header that each readable file needs. The version is Json, not int, so that a case can pass
// text, 0 or a floating-point number past the integer range.
Json file(Json version = 2) { return {{"format", planner::kExchangeFormatTag}, {"version", version}, {"source", "A test"}}; }

// Level and ascension are Json so that a case can give a wrong type, such as the text "80".
// Talents go in by position (auto, skill, burst) but are written by name.
Json character(const std::string& key, Json level, Json ascension, std::array<int, 3> talents = {1, 1, 1}, int constellation = 0) {
    return {{"key", fileKey(ExchangeSection::Characters, key)},
            {"level", level},
            {"ascension", ascension},
            {"constellation", constellation},
            {"talent", {{"auto", talents[0]}, {"skill", talents[1]}, {"burst", talents[2]}}}};
}

// Location and lock are filled in as extra fields; OwnedWeapon is built in these tests from key,
// level, phase and refinement alone.
Json weapon(const std::string& key, Json level, Json ascension, Json refinement = 1) {
    return {{"key", fileKey(ExchangeSection::Weapons, key)}, {"level", level}, {"ascension", ascension},
            {"refinement", refinement}, {"location", ""}, {"lock", true}};
}

// Takes the document by value and returns the changed copy, so calls nest to add several sections.
// A section already there is replaced, which is how one case swaps a character's talent object for
// the number 9.
Json with(Json doc, const char* section, Json value) {
    doc[section] = std::move(value);
    return doc;
}

ExchangeRead read(const std::string& text) { return planner::readExchange(text, data(), keys()); }

// Keeps order and duplicates, so comparing the result with an expected list also checks the order
// of reading and that two copies of one weapon stay two.
std::vector<std::string> keysOf(const std::vector<OwnedCharacter>& v) {
    std::vector<std::string> out;
    for (auto& c : v) out.push_back(c.key);
    return out;
}
std::vector<std::string> keysOf(const std::vector<OwnedWeapon>& v) {
    std::vector<std::string> out;
    for (auto& w : v) out.push_back(w.key);
    return out;
}

// A plan and a roster as a player has them before an import: a Rosaria goal
// from 20/40 (phase 1) to 90 with talents 1 to 10, a weapon goal, some counts.
struct Player {
    // Starts without the goals and counts; the constructor adds them through the plan's own calls.
    planner::Plan plan{data(), shipped().facts};
    Roster roster;
    // The order of the goals matters: tests reach Rosaria's as goals()[0] and the pike's as
    // goals()[1]. Book 2 is left unheld on purpose, so that a file giving it has a count the plan
    // is missing.
    Player() {
        Goal g = planner::defaultGoal(data(), GoalKind::Character, "Rosaria");
        g.level = 20;
        g.phase = 1;
        plan.addGoal(g);
        plan.addGoal(planner::defaultGoal(data(), GoalKind::Weapon, "CrescentPike"));
        plan.setHave("HerosWit", 5);
        plan.setHave(book(1), 3);
        plan.setHave(planner::PlanData::kMora, 1000);
        // Level 20 at phase 1 is the same standing as the goal above, so an import that brings
        // Rosaria in higher has a goal to move. The values are level, phase, talents,
        // constellation.
        roster.characters.push_back({"Rosaria", 20, 1, {1, 1, 1}, 0});
        roster.weapons.push_back({"CrescentPike", 1, 0, 1});
    }
    // The stored texts of the plan and the roster.
    std::array<std::string, 3> stored() const {
        // Comparing encoded texts instead of objects makes the undo checks cover what would be
        // written to the store, down to the byte.
        return {planner::encodeGoals(plan.goals()), planner::encodeInventory(plan.inventory()), planner::encodeRoster(roster)};
    }
    // Runs both steps of an import: planImport works out the outcome from the current plan and
    // roster, then applyImport carries it out on them. The default choice replaces both counts and
    // roster. The result holds the undo point that undoImport needs.
    planner::Imported take(const ExchangeRead& r, planner::ImportChoice choice = {}) {
        return planner::applyImport(plan, roster, planner::planImport(plan, roster, r, choice));
    }
};

// One file text and what reading it must give. The defaults let a case stop at the last field it
// cares about: a refused file needs only its text and a word of the refusal.
struct FileCase {
    const char* what;
    std::string text;
    std::string refused = {};  // a word of the refusal; empty: the file is read
    Counts materials = {};
    // Keys only, in the order read; levels and talents are checked by other tests.
    std::vector<std::string> characters = {}, weapons = {};
    // Matched by position, so a case must list its skipped entries in the order the reader meets
    // them.
    std::vector<std::pair<std::string, std::string>> skipped = {};  // the key shown, a word of why
    bool newer = false;
};

std::vector<FileCase> fileCases() {
    const std::string b1 = material(book(1)), b2 = material(book(2));
    // A list nested 100,000 deep, built as text so that this test never has to build or dump a
    // Json value of that depth, which could exhaust the stack before the reader is tried.
    const std::string deep = std::string(100000, '[') + "1" + std::string(100000, ']');
    // Dumps the document with a placeholder string in it, then puts the deep text in its place.
    // The 6 is the length of DEEP with its two quotes. Without the placeholder, find gives npos
    // and replace throws.
    auto deepened = [&](Json doc) {
        std::string text = doc.dump();
        return text.replace(text.find("\"DEEP\""), 6, deep);
    };
    // Json sorts object keys, so skipped materials are expected in byte order, not the order
    // typed: "Hero's Wit" comes before "__proto__", and that before "constructor". Lists keep
    // their order, and skipped materials come before characters, and characters before weapons.
    // The edges are tried from both sides: 2147483647 is kept and 2147483648 skipped; 12.0 and 1e3
    // count as whole numbers, 1.5 does not. At phase 5, level 80 is read and 81 is not. The
    // oversized file is valid JSON padded with spaces, so only its length can get it refused.
    std::vector<FileCase> cases = {
        {"materials only, as a scanner writes them",
         with(file(), "materials", {{b1, 12}, {b2, 30}, {"HerosWit", 121}, {"Mora", 2400000}, {"AdventurersExperience", 0}}).dump(),
         "", {{book(1), 12}, {book(2), 30}, {"HerosWit", 121}, {"Mora", 2400000}, {"AdventurersExperience", 0}}},
        {"characters and weapons, artifacts passed over",
         with(with(with(file(3), "characters", {character("Rosaria", 80, 6, {6, 8, 9}, 1)}), "weapons",
                   {weapon("CrescentPike", 90, 6), weapon("CrescentPike", 20, 0, 5)}),
              "artifacts", {{{"setKey", "Anything"}}}).dump(),
         "", {}, {"Rosaria"}, {"CrescentPike", "CrescentPike"}},
        {"each Traveler by element",
         with(file(), "characters",
              {character("TravelerAnemo", 1, 0), character("TravelerGeo", 20, 1), character("TravelerElectro", 40, 2, {2, 2, 2}),
               character("TravelerDendro", 50, 3), character("TravelerHydro", 60, 4), character("TravelerPyro", 90, 6)}).dump(),
         "", {}, {"TravelerAnemo", "TravelerGeo", "TravelerElectro", "TravelerDendro", "TravelerHydro", "TravelerPyro"}},
        {"a newer version, read by the fields it knows",
         with(with(file(239), "materials", {{"HerosWit", 7}}), "somethingNew", {{"a", 1}}).dump(), "", {{"HerosWit", 7}}, {},
         {}, {}, true},
        {"unknown keys listed, the rest read",
         with(with(with(file(), "materials", {{"NoSuchThing", 3}, {"HerosWit", 2}}), "characters",
                   {character("Rosaria", 20, 0), {{"key", "NoSuchHero"}, {"level", 1}, {"ascension", 0}}}),
              "weapons", {{{"key", "NoSuchBlade"}, {"level", 1}, {"ascension", 0}}}).dump(),
         "", {{"HerosWit", 2}}, {"Rosaria"}, {},
         {{"NoSuchThing", "not recognised"}, {"NoSuchHero", "not recognised"}, {"NoSuchBlade", "not recognised"}}},
        {"keys that are not the format's",
         with(with(file(), "materials", {{"__proto__", 1}, {"Hero's Wit", 1}, {"constructor", 1}}), "characters",
              {{{"key", "__proto__"}, {"level", 1}, {"ascension", 0}}}).dump(),
         "", {}, {}, {},
         {{"Hero's Wit", "not a key"}, {"__proto__", "not a key"}, {"constructor", "not recognised"}, {"__proto__", "not a key"}}},
        {"counts that are not whole numbers from 0 to 2,147,483,647",
         with(file(), "materials",
              {{"HerosWit", -1}, {"Mora", 2147483648LL}, {b1, 1.5}, {b2, "7"}, {"WanderersAdvice", nullptr},
               {"EnhancementOre", Json::array({1})}, {"FineEnhancementOre", 2147483647}, {"MysticEnhancementOre", 12.0},
               {"AdventurersExperience", 1e3}, {"CrownOfInsight", 18446744073709551615ULL}}).dump(),
         "", {{"FineEnhancementOre", 2147483647}, {"MysticEnhancementOre", 12}, {"AdventurersExperience", 1000}}, {}, {},
         {{"CrownOfInsight", "18446744073709551615 is not a count"}, {"EnhancementOre", "a list is not a count"},
          {b2, "\u201C7\u201D is not a count"}, {"HerosWit", "-1 is not a count (a whole number from 0 to 2,147,483,647)"},
          {"Mora", "2147483648 is not a count"}, {b1, "1.5 is not a count"}, {"WanderersAdvice", "null is not a count"}}},
        {"levels, phases, constellations and refinements out of range",
         with(with(file(), "characters",
                   {character("Amber", 0, 0), character("Barbara", 91, 6), character("Beidou", "80", 6), character("Bennett", 20, 7),
                    character("Chongyun", 20, -1), character("Diluc", 90, 6, {1, 1, 1}, 7), character("Rosaria", 90, 6, {10, 10, 10}, 6)}),
              "weapons", {weapon("CrescentPike", 90, 6, 6), weapon("CrescentPike", 90, 6, 0), weapon("CrescentPike", 90, 6, 5)}).dump(),
         "", {}, {"Rosaria"}, {"CrescentPike"},
         {{"Amber", "level 0 is not 1 to 90"}, {"Barbara", "level 91 is not 1 to 90"}, {"Beidou", "level \u201C80\u201D"},
          {"Bennett", "ascension phase 7 is not 0 to 6"}, {"Chongyun", "ascension phase -1"}, {"Diluc", "constellation 7 is not 0 to 6"},
          {"CrescentPike", "refinement 6 is not 1 to 5"}, {"CrescentPike", "refinement 0"}}},
        {"a level that does not fit its phase",
         with(with(file(), "characters", {character("Rosaria", 81, 5), character("Amber", 80, 6), character("Barbara", 80, 5)}),
              "weapons", {weapon(kOneStar, 80, 6), weapon(kOneStar, 70, 4), weapon(kOneStar, 50, 1)}).dump(),
         "", {}, {"Amber", "Barbara"}, {kOneStar},
         {{"Rosaria", "At ascension phase 5 the current level is 70 to 80"}, {fileKey(ExchangeSection::Weapons, kOneStar), "phase must be 0 to 4"},
          {fileKey(ExchangeSection::Weapons, kOneStar), "At ascension phase 1 the current level is 20 to 40"}}},
        {"talents a planner cannot take",
         with(file(), "characters",
              {character("Amber", 90, 6, {11, 1, 1}), character("Barbara", 90, 6, {1, 16, 1}), character("Beidou", 80, 5, {1, 1, 10}),
               with(character("Bennett", 1, 0), "talent", 9), character("Rosaria", 90, 6, {10, 9, 1})}).dump(),
         "", {}, {"Rosaria"}, {},
         {{"Amber", "\u201Cauto\u201D is 11: a talent is raised to 10 at most"}, {"Barbara", "\u201Cskill\u201D is 16, not 1 to 15"},
          {"Beidou", "level 10 needs ascension phase 6"}, {"Bennett", "9, not an object"}}},
        {"a character listed twice",
         with(file(), "characters", {character("Rosaria", 20, 1), character("Rosaria", 90, 6)}).dump(), "", {}, {"Rosaria"}, {},
         {{"Rosaria", "listed twice"}}},
        {"entries that are not entries, however deep",
         deepened(with(file(), "characters", {5, Json::object(), {{"key", 7}}, {{"key", "Rosaria"}, {"ascension", 0}}, "DEEP"})),
         "", {}, {}, {},
         {{"", "5 is not a character"}, {"", "without a key"}, {"", "without a key"}, {"Rosaria", "no level"}, {"", "a list is not"}}},
        {"not JSON", std::string("{\"format\": \"") + planner::kExchangeFormatTag + "\", \"version\": 2,", "not JSON"},
        {"an empty file", "", "not JSON"},
        {"a number no JSON reader holds", with(file(), "materials", {{"HerosWit", 1}}).dump().replace(0, 1, "{\"x\":1e999,"), "not JSON"},
        {"a list", "[]", "not an exchange file"},
        {"another format", Json{{"format", "OTHER"}, {"version", 2}}.dump(), "another format (\u201COTHER\u201D)"},
        {"no format", Json{{"version", 2}, {"materials", {{"HerosWit", 1}}}}.dump(), "names no format"},
        {"no version", Json{{"format", planner::kExchangeFormatTag}}.dump(), "no version"},
        {"version 0", file(0).dump(), "version 0 is not a version"},
        {"version as text", file("2").dump(), "is not a version"},
        {"a version of 2^63, past any whole number", file(9223372036854775808.0).dump(), "is not a version"},
        {"characters as an object", with(file(), "characters", {{"Rosaria", 1}}).dump(), "characters are an object, not a list"},
        {"materials as a list", with(file(), "materials", {1, 2}).dump(), "materials are a list, not an object of counts"},
        {"over 20 MB", with(file(), "materials", {{"HerosWit", 1}}).dump() + std::string(20u << 20, ' '), "up to 20 MB"},
    };
    return cases;
}

}  // namespace

// Walks the whole catalogue instead of samples, so an item added to the data without a file key
// fails here by name.
TEST(ExchangeKeys, EveryRecordMoraAndExpItemIsWrittenUnderAKeyThatReadsBackToIt) {
    // Goes from own key to file key and back. find returns a pointer, null for a file key it does
    // not know, so back is tested before it is read. Asking written() as well makes sure the key
    // is really in the table.
    auto roundTrips = [](ExchangeSection s, const std::string& key) {
        const std::string written = keys().fileKey(s, key);
        const std::string* back = keys().find(s, written);
        return keys().written(s).count(key) && back && *back == key;
    };
    // Mora and the two kinds of exp item are added by hand because they are counted in a plan but
    // are kept apart from the material records.
    std::vector<std::string> countable = {planner::PlanData::kMora};
    for (auto& m : data().materials) countable.push_back(m.key);
    for (auto* items : {&data().tables.characterExpItems, &data().tables.weaponExpItems})
        for (auto& i : *items) countable.push_back(i.key);
    for (auto& k : countable) EXPECT_TRUE(roundTrips(ExchangeSection::Materials, k)) << k;
    for (auto& c : data().characters) EXPECT_TRUE(roundTrips(ExchangeSection::Characters, c.key)) << c.key;
    for (auto& w : data().weapons) EXPECT_TRUE(roundTrips(ExchangeSection::Weapons, w.key)) << w.key;
    // With each key found above, equal sizes leave the table no material key that the catalogue
    // lacks, as long as no item is in the list twice.
    EXPECT_EQ(keys().written(ExchangeSection::Materials).size(), countable.size());
    EXPECT_EQ(keys().fileKey(ExchangeSection::Materials, "HerosWit"), "HerosWit");

    // "Traveler" alone stands for six characters, so the table offers choices for it. The null
    // check must stop the test, since the pointer is read next.
    const auto* travelers = keys().choices(ExchangeSection::Characters, "Traveler");
    ASSERT_NE(travelers, nullptr);
    EXPECT_EQ(travelers->size(), 6u);
    for (auto& t : *travelers) EXPECT_NE(data().character(t), nullptr) << t;
    // find must not settle on one of the six: a plain Traveler is then left for the player to
    // choose and not read as a wrong element.
    EXPECT_EQ(keys().find(ExchangeSection::Characters, "Traveler"), nullptr);

    // Tables that parse must throw on: a list, format 2, two file keys A and B for the same X
    // (which would leave no single key to write for X), a key that is not text, and one with no
    // weapons section.
    for (const char* bad : {"[]", R"({"format":2,"materials":{},"characters":{},"weapons":{}})",
                            R"({"format":1,"materials":{"A":"X","B":"X"},"characters":{},"weapons":{}})",
                            R"({"format":1,"materials":{"A":1},"characters":{},"weapons":{}})",
                            R"({"format":1,"materials":{},"characters":{}})"})
        EXPECT_THROW(planner::ExchangeKeys::parse(bad), planner::DataError) << bad;
}

// Each case goes through reading, importing and undoing, so even a refused or empty file is shown
// to pass through the import without harm to the plan.
TEST(ExchangeRead, FilesAreReadWithWhatTheyLeaveOutListedAndOnlyAnAcceptedImportChangesTheStore) {
    for (auto& c : fileCases()) {
        SCOPED_TRACE(c.what);
        const ExchangeRead r = read(c.text);
        if (!c.refused.empty()) {
            // ASSERT, not EXPECT, because the next line reads the optional.
            ASSERT_TRUE(r.refused.has_value());
            EXPECT_NE(r.refused->find(c.refused), std::string::npos) << *r.refused;
            // A refusal is total: nothing read before the fault may be left in the result, or the
            // import further down would take in part of a refused file.
            EXPECT_TRUE(r.materials.empty() && r.characters.empty() && r.weapons.empty() && r.skipped.empty());
        } else {
            ASSERT_FALSE(r.refused.has_value()) << *r.refused;
            EXPECT_EQ(r.materials, c.materials);
            EXPECT_EQ(keysOf(r.characters), c.characters);
            EXPECT_EQ(keysOf(r.weapons), c.weapons);
            EXPECT_EQ(r.newer, c.newer);
            // The note to the player must appear exactly when the version is newer. Version 239
            // gives one; version 3 in the artifacts case does not.
            EXPECT_EQ(planner::versionNote(r).has_value(), c.newer);
            // Stops the case on a different length, since the loop indexes both lists by the same
            // i.
            ASSERT_EQ(r.skipped.size(), c.skipped.size());
            for (std::size_t i = 0; i < c.skipped.size(); ++i) {
                EXPECT_EQ(r.skipped[i].key, c.skipped[i].first) << i;
                // Only part of the reason is matched, so a case can name the telling words and
                // leave the rest of the sentence free.
                EXPECT_NE(r.skipped[i].why.find(c.skipped[i].second), std::string::npos) << i << ": " << r.skipped[i].why;
            }
        }

        // Taken in with both replaced: the file's counts over the plan's, every other count as it was.
        Player p;
        // Taken before the import, and compared again after the undo.
        const auto before = p.stored();
        Counts expected = p.plan.inventory();
        // A count of 0 in the file takes the entry out instead of storing a 0, so the first case
        // leaves no AdventurersExperience behind. The void casts give both branches one type,
        // since assignment and erase return different ones.
        for (auto& [k, v] : c.materials) v ? void(expected[k] = v) : void(expected.erase(k));
        // Refused files are taken in too: they hold nothing, so the import must succeed and change
        // nothing, which the empty-file check below confirms.
        auto imported = p.take(r);
        ASSERT_TRUE(imported.result.ok()) << *imported.result.refused;
        EXPECT_EQ(p.plan.inventory(), expected);
        for (auto& key : c.characters) EXPECT_NE(p.roster.character(key), nullptr) << key;
        // Covers refused files and those whose entries were all skipped: the change must be empty
        // and the stored texts identical, not just equal in counts.
        if (c.materials.empty() && c.characters.empty() && c.weapons.empty()) {
            EXPECT_TRUE(imported.result.change.empty());
            EXPECT_EQ(p.stored(), before);
        }
        // Undo has to work after an import that changed nothing as well, so it is run for each
        // case.
        ASSERT_TRUE(planner::undoImport(p.plan, p.roster, imported.undo).ok());
        EXPECT_EQ(p.stored(), before);
    }
}

TEST(ExchangeRead, APlainTravelerWaitsForThePlayerToSayWhichElement) {
    // The plain Traveler has no constellation field, which must read as 0. TravelerGeo is there so
    // that choosing Geo clashes with an entry the file already gives.
    Json f = with(file(), "characters",
                  {{{"key", "Traveler"}, {"level", 50}, {"ascension", 3}, {"talent", {{"auto", 4}, {"skill", 1}, {"burst", 2}}}},
                   character("TravelerGeo", 20, 1)});
    ExchangeRead r = read(f.dump());
    ASSERT_EQ(r.toChoose.size(), 1u);
    EXPECT_EQ(r.toChoose[0].fileKey, "Traveler");
    // The choices offered are the key table's full list, with TravelerGeo still among them; the
    // clash is caught when choosing.
    EXPECT_EQ(r.toChoose[0].among, *keys().choices(ExchangeSection::Characters, "Traveler"));
    EXPECT_EQ(planner::summarize(Player().plan, Player().roster, r).toChoose, 1u);

    // choose returns a reason when it refuses and nothing when it succeeds, so has_value() means
    // refused here.
    EXPECT_TRUE(planner::choose(r, 0, "Rosaria").has_value());      // not a Traveler
    EXPECT_TRUE(planner::choose(r, 0, "TravelerGeo").has_value());  // the file gives it already
    // Index 1 is one past the only entry, and must be refused, not read out of bounds.
    EXPECT_TRUE(planner::choose(r, 1, "TravelerPyro").has_value());
    // Three refused choices must leave the entry waiting, so the player can try again.
    ASSERT_EQ(r.toChoose.size(), 1u);
    EXPECT_FALSE(planner::choose(r, 0, "TravelerPyro").has_value());
    EXPECT_TRUE(r.toChoose.empty());
    // The chosen character goes to the end of the list with the file's values kept: level 50,
    // phase 3, and talents 4, 1, 2 in the order auto, skill, burst.
    EXPECT_EQ(r.characters.back(), (OwnedCharacter{"TravelerPyro", 50, 3, {4, 1, 2}, 0}));

    // A plain Traveler is checked as any character: a level its phase does not allow is skipped.
    ExchangeRead bad = read(with(file(), "characters", {{{"key", "Traveler"}, {"level", 90}, {"ascension", 3}}}).dump());
    // The check comes before the question: level 90 cannot go with phase 3 for any element, so the
    // player is not asked to choose for an entry that would be dropped anyway.
    EXPECT_TRUE(bad.toChoose.empty());
    ASSERT_EQ(bad.skipped.size(), 1u);
    EXPECT_EQ(bad.skipped[0].key, "Traveler");
}

TEST(ExchangeImport, TheSummarySaysWhatTheFileHoldsAgainstThePlan) {
    Player p;
    // Amber is held at 90 and the file gives 80, so she counts as different though the file is
    // behind.
    p.roster.characters.push_back({"Amber", 90, 6, {1, 1, 1}, 0});
    // Made so that each number in the summary has its own source: NoSuchThing is in both materials
    // and weapons to test that it is named once, and __proto__ is no key at all, so it is skipped
    // and not listed as unrecognised.
    Json f = with(with(with(file(), "materials",
                            {{"HerosWit", 5}, {"Mora", 2000}, {material(book(2)), 4}, {"NoSuchThing", 1}, {"AlsoUnknown", 1},
                             {"WanderersAdvice", 0}, {"__proto__", 3}}),
                       "characters", {character("Rosaria", 20, 1), character("Amber", 80, 6), character("Barbara", 1, 0)}),
                  "weapons", {weapon("CrescentPike", 1, 0), weapon(kOneStar, 1, 0), weapon("NoSuchThing", 1, 0)});
    auto s = planner::summarize(p.plan, p.roster, read(f.dump()));
    // HerosWit, Mora, the book and WanderersAdvice. A 0 in the file is still a count; the two
    // unknown names and the malformed key are not.
    EXPECT_EQ(s.counts, 4u);
    EXPECT_EQ(s.countsDiffer, 2u);   // mora and the book; HerosWit and the 0 are as the plan holds them
    EXPECT_EQ(s.countsMissing, 1u);  // the book
    EXPECT_EQ(s.characters, 3u);
    // Barbara. Rosaria matches the roster at 20 and phase 1, so she is neither new nor different.
    EXPECT_EQ(s.charactersNew, 1u);
    EXPECT_EQ(s.charactersDiffer, 1u);
    EXPECT_EQ(s.weapons, 2u);
    EXPECT_EQ(s.weaponsNew, 1u);
    // Sorted, and without repeats across sections.
    EXPECT_EQ(s.unrecognised, (std::vector<std::string>{"AlsoUnknown", "NoSuchThing"}));
    // Unrecognised names are left out of this number, so that the text does not report them twice.
    EXPECT_EQ(s.skipped, 1u);
    EXPECT_EQ(planner::summaryText(s), "4 material counts (2 differ from yours), 3 characters (1 new, 1 differs from yours), "
                                       "2 weapons (1 new); 2 names not recognised: AlsoUnknown, NoSuchThing; 1 entry skipped");

    // Filled in by hand to reach wording that a small file does not: the comma in 1,312, "differs"
    // for a single count, and the cut after five names, 7 - 5 = 2 more. Sections with nothing in
    // them are left out of the sentence.
    planner::ImportSummary big;
    big.counts = 1312;
    big.countsDiffer = 1;
    big.unrecognised = {"A", "B", "C", "D", "E", "F", "G"};
    EXPECT_EQ(planner::summaryText(big), "1,312 material counts (1 differs from yours); 7 names not recognised: A, B, C, D, E and 2 more");
    EXPECT_EQ(planner::summaryText({}), "No material counts, characters or weapons");
}

TEST(ExchangeImport, CountsAndTheRosterAreReplacedOrOnlyWhatIsMissingAdded) {
    // Each entry separates the ways of taking: HerosWit is held with another count, Mora is 0 in
    // the file but held, book 2 is not held, and there are two pikes against the player's one.
    Json f = with(with(with(file(), "materials", {{"HerosWit", 9}, {"Mora", 0}, {material(book(2)), 4}}), "characters",
                       {character("Rosaria", 40, 1), character("Amber", 20, 0)}),
                  "weapons", {weapon("CrescentPike", 40, 2), weapon("CrescentPike", 20, 1), weapon(kOneStar, 1, 0)});
    const ExchangeRead r = read(f.dump());
    struct Case {
        planner::ImportChoice choice;
        Counts have;
        std::vector<OwnedCharacter> characters;
        std::vector<std::string> weapons;
    };
    // Read from a new Player, so the expectation does not depend on any plan the test has changed.
    const Counts mine = Player().plan.inventory();
    // Mora goes because the file says 0; book 1 stays at 3 because the file does not mention it.
    // Replacing works count by count and does not empty the inventory first.
    const Counts replaced = {{"HerosWit", 9}, {book(1), 3}, {book(2), 4}};
    // Held counts win: HerosWit stays 5, not 9, and Mora stays 1000. Only book 2 is new.
    const Counts added = {{"HerosWit", 5}, {book(1), 3}, {book(2), 4}, {planner::PlanData::kMora, 1000}};
    const OwnedCharacter oldRosaria{"Rosaria", 20, 1, {1, 1, 1}, 0}, newRosaria{"Rosaria", 40, 1, {1, 1, 1}, 0},
        amber{"Amber", 20, 0, {1, 1, 1}, 0};
    // The choice gives counts first, then the roster. When only missing weapons are added, a pike
    // already held keeps both of the file's pikes out, which leaves one pike and the new weapon.
    // The last two rows mix Keep with Replace, to show that one half does not affect the other.
    const Case cases[] = {
        {{Take::Replace, Take::Replace}, replaced, {newRosaria, amber}, {"CrescentPike", "CrescentPike", kOneStar}},
        {{Take::AddMissing, Take::AddMissing}, added, {oldRosaria, amber}, {"CrescentPike", kOneStar}},
        {{Take::Keep, Take::Replace}, mine, {newRosaria, amber}, {"CrescentPike", "CrescentPike", kOneStar}},
        {{Take::Replace, Take::Keep}, replaced, {oldRosaria}, {"CrescentPike"}},
    };
    for (auto& c : cases) {
        // Puts the choice in two digits, counts in the tens and roster in the units, so a failure
        // names its row.
        SCOPED_TRACE(int(c.choice.counts) * 10 + int(c.choice.roster));
        Player p;
        const auto before = p.stored();
        auto imported = p.take(r, c.choice);
        ASSERT_TRUE(imported.result.ok());
        EXPECT_EQ(p.plan.inventory(), c.have);
        EXPECT_EQ(p.roster.characters, c.characters);
        EXPECT_EQ(keysOf(p.roster.weapons), c.weapons);
        // Holds because the file alters the roster in each row that does not keep it; a file equal
        // to the roster would report no change.
        EXPECT_EQ(imported.result.change.roster, c.choice.roster != Take::Keep);
        // The change names each count that moved.
        const auto& named = imported.result.change.materials;
        // The expectation is worked out by comparing with a new Player, so one loop serves the
        // four rows, whichever counts each of them moved.
        for (auto& key : {std::string("HerosWit"), std::string(planner::PlanData::kMora), book(2)}) {
            if (p.plan.have(key) != Player().plan.have(key)) {
                EXPECT_NE(std::find(named.begin(), named.end(), key), named.end()) << key;
            }
        }
        // Undo puts the plan and the roster back byte for byte.
        auto undone = planner::undoImport(p.plan, p.roster, imported.undo);
        ASSERT_TRUE(undone.ok());
        EXPECT_EQ(p.stored(), before);
    }
    // Nothing chosen, nothing changes; nor does the same file taken again.
    Player p;
    const auto before = p.stored();
    auto kept = p.take(r, {Take::Keep, Take::Keep});
    // Keeping both is a success with an empty change, not a refusal.
    EXPECT_TRUE(kept.result.ok() && kept.result.change.empty());
    EXPECT_EQ(p.stored(), before);
    ASSERT_TRUE(p.take(r).result.ok());
    // After a full replacement a second plan must find nothing to do, under either way. That needs
    // the file's Mora of 0 to be equal to having no entry; otherwise the same file would look like
    // a change forever.
    for (Take t : {Take::Replace, Take::AddMissing}) EXPECT_FALSE(planner::planImport(p.plan, p.roster, r, {t, t}).changes());
}

TEST(ExchangeImport, GoalsFollowTheRosterUpToTheirTargetsAndSayWhenReached) {
    Player p;
    // This goal stops short of the file on purpose: its target is 80 at phase 5, the file gives 90
    // at phase 6. The third talent is left out of the goal, which matters for whether it counts as
    // reached.
    Goal talents = planner::defaultGoal(data(), GoalKind::Character, "Amber");
    talents.targetLevel = 80;
    talents.targetPhase = 5;
    talents.targetTalents = {8, 6, 6};
    planner::setSkipped(talents, planner::talentSkipKey(2), true);
    p.plan.addGoal(talents);
    Goal barbara = planner::defaultGoal(data(), GoalKind::Character, "Barbara");
    // Ahead of the file's Barbara at 50 and phase 2, so following the roster would move this goal
    // backwards.
    barbara.level = 80;
    barbara.phase = 6;
    p.plan.addGoal(barbara);
    // Four goals by now: Rosaria, the pike, Amber and Barbara, so Barbara's is at index 3 below.
    const auto goalsBefore = p.plan.goals();

    Json f = with(with(file(), "characters",
                       {character("Rosaria", 60, 4, {6, 1, 2}), character("Amber", 90, 6, {9, 6, 2}), character("Barbara", 50, 2)}),
                  "weapons", {weapon("CrescentPike", 90, 6), weapon("CrescentPike", 20, 0)});
    // Only plans; the player's goals are untouched until applyImport further down, so the outcome
    // can be looked at first.
    auto outcome = planner::planImport(p.plan, p.roster, read(f.dump()), {});
    // ASSERT because the entries are read by index; they come in the order of the goals.
    ASSERT_EQ(outcome.follow.size(), 3u);  // Barbara's goal is past the file's Barbara: it stays
    const auto& rosaria = outcome.follow[0].after;
    EXPECT_EQ(std::tuple(rosaria.level, rosaria.phase, rosaria.talents), std::tuple(60, 4, std::array{6, 1, 2}));
    // 60 at phase 4 is short of the goal's target of 90.
    EXPECT_FALSE(outcome.follow[0].reached);
    const auto& pike = outcome.follow[1].after;  // the copy furthest along
    EXPECT_EQ(std::tuple(pike.level, pike.phase), std::tuple(90, 6));
    EXPECT_TRUE(outcome.follow[1].reached);
    const auto& amber = outcome.follow[2].after;  // up to the targets; reached whatever the talent left out
    // Each value is held to its own target: level 90 becomes 80, phase 6 becomes 5, the first
    // talent 9 becomes 8. The third stays at the file's 2, below its target of 6, and does not
    // stop the goal from being reached because it is left out.
    EXPECT_EQ(std::tuple(amber.level, amber.phase, amber.talents), std::tuple(80, 5, std::array{8, 6, 2}));
    EXPECT_TRUE(outcome.follow[2].reached);

    auto imported = planner::applyImport(p.plan, p.roster, outcome);
    ASSERT_TRUE(imported.result.ok());
    EXPECT_TRUE(imported.result.change.goals);
    EXPECT_EQ(p.plan.goals()[3], goalsBefore[3]);
    // Goals are looked up by id, so this also checks that following the roster keeps a goal's id.
    for (auto& f : outcome.follow) EXPECT_EQ(*p.plan.goal(f.after.id), f.after);
    EXPECT_EQ(p.plan.goal(outcome.follow[0].after.id)->talents, (std::array{6, 1, 2}));
    // The undo point holds the goals from before the import, not those that followed it.
    EXPECT_EQ(imported.undo.goals, goalsBefore);

    // A new goal starts from the roster: a character's levels, a weapon's best copy, else level 1.
    Goal fresh = planner::goalFromRoster(data(), p.roster, GoalKind::Character, "Rosaria");
    // Start values come from the roster as imported, while the target stays the default one.
    EXPECT_EQ(std::tuple(fresh.level, fresh.phase, fresh.talents), std::tuple(60, 4, std::array{6, 1, 2}));
    EXPECT_EQ(fresh.targetLevel, 90);
    EXPECT_EQ(planner::goalFromRoster(data(), p.roster, GoalKind::Weapon, "CrescentPike").level, 90);
    // Bennett is not in the roster, so the new goal must be equal to the default goal in full, not
    // just in level.
    EXPECT_EQ(planner::goalFromRoster(data(), p.roster, GoalKind::Character, "Bennett"),
              planner::defaultGoal(data(), GoalKind::Character, "Bennett"));
}

// Edits one roster entry through planOwned and applies it with the same applyImport that a file
// import uses, so both ways share their rules for goals.
TEST(RosterByHand, OneEntryIsSetOrTakenOutAndItsGoalsFollow) {
    using Character = std::optional<OwnedCharacter>;
    using Weapon = std::optional<OwnedWeapon>;
    // Exactly one of character and weapon is given to set an entry; with both empty, the entry for
    // the key is taken out.
    struct Case {
        const char* what;
        GoalKind kind;
        std::string key;
        Character character;
        Weapon weapon;
        std::vector<OwnedCharacter> characters;  // the roster after
        std::vector<OwnedWeapon> weapons;
        // changes and follows are separate, because an entry can be added or removed without any
        // goal moving.
        bool changes, follows;
    };
    const OwnedCharacter rosaria{"Rosaria", 20, 1, {1, 1, 1}, 0}, raised{"Rosaria", 70, 5, {6, 2, 2}, 1};
    // better is the furthest along of the first two, at level 50, so it is the copy that an edit
    // acts on. best has a lower refinement than better, 1 against 3, so a replacement that kept
    // the old refinement would show.
    const OwnedWeapon pike{"CrescentPike", 1, 0, 1}, better{"CrescentPike", 50, 2, 3}, best{"CrescentPike", 80, 5, 1};
    // With pike and better held, setting best gives {pike, best}: the copy furthest along is
    // overwritten in place and the number of copies stays the same. Taking out removes that same
    // copy and leaves pike. Adding Amber moves no goal because the player has none for her.
    const Case cases[] = {
        {"a character raised past its goal", GoalKind::Character, "Rosaria", raised, {}, {raised}, {pike, better}, true, true},
        {"a character set as it is", GoalKind::Character, "Rosaria", rosaria, {}, {rosaria}, {pike, better}, false, false},
        {"a character added", GoalKind::Character, "Amber", OwnedCharacter{"Amber", 40, 1}, {},
         {rosaria, {"Amber", 40, 1}}, {pike, better}, true, false},
        {"a character taken out", GoalKind::Character, "Rosaria", {}, {}, {}, {pike, better}, true, false},
        {"one not held taken out", GoalKind::Character, "Amber", {}, {}, {rosaria}, {pike, better}, false, false},
        {"the weapon's copy furthest along replaced", GoalKind::Weapon, "CrescentPike", {}, best, {rosaria}, {pike, best}, true, true},
        {"the weapon's copy furthest along taken out", GoalKind::Weapon, "CrescentPike", {}, {}, {rosaria}, {pike}, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Player p;
        // Gives the player a second copy, without which the weapon rows could not tell the copy
        // furthest along from the only one.
        p.roster.weapons.push_back(better);
        const auto goalsBefore = p.plan.goals();
        auto outcome = planner::planOwned(p.plan, p.roster, c.kind, c.key, c.character, c.weapon);
        EXPECT_EQ(outcome.roster.characters, c.characters);
        EXPECT_EQ(outcome.roster.weapons, c.weapons);
        EXPECT_EQ(outcome.changes(), c.changes);
        // An edit by hand never touches the counts, so the outcome carries the plan's own
        // inventory.
        EXPECT_EQ(outcome.have, p.plan.inventory());
        ASSERT_EQ(outcome.follow.size(), c.follows ? 1u : 0u);
        if (c.follows) {
            auto& after = outcome.follow[0].after;
            EXPECT_EQ(after.subject, c.key);
            // Takes the expected standing from whichever entry the row sets. Rows that move a goal
            // always set one, so the weapon is not empty when the character is.
            const auto [level, phase] = c.character ? std::pair(c.character->level, c.character->phase)
                                                    : std::pair(c.weapon->level, c.weapon->phase);
            EXPECT_EQ(std::tuple(after.level, after.phase), std::tuple(level, phase));
        } else {
            EXPECT_EQ(outcome.goals, goalsBefore) << "taking one out or lowering it leaves its goals";
        }
        auto imported = planner::applyImport(p.plan, p.roster, outcome);
        ASSERT_TRUE(imported.result.ok());
        // Applying must give exactly what was planned, with nothing worked out anew on the way.
        EXPECT_EQ(p.roster, outcome.roster);
        EXPECT_EQ(p.plan.goals(), outcome.goals);
    }
}

// Calls the plan's own takeImport directly, past the reader and planImport, to show that the plan
// checks goals and counts itself.
TEST(ExchangeImport, TakeImportRefusesWhatCannotBePlannedAndChangesNothing) {
    Player p;
    const auto before = p.stored();
    auto goals = p.plan.goals();
    // One goal out of range, since levels end at 90, is enough to refuse the whole list.
    goals[0].level = 95;
    EXPECT_FALSE(p.plan.takeImport(goals, p.plan.inventory()).ok());
    goals = p.plan.goals();
    // Two goals with one id would make a lookup by id ambiguous, so the list is refused even
    // though each goal is valid alone.
    goals[1].id = goals[0].id;
    EXPECT_FALSE(p.plan.takeImport(goals, p.plan.inventory()).ok());
    // Below 0, one above the highest count, and an unknown key; each is paired with valid goals,
    // so only the count can be the reason.
    for (auto bad : {Counts{{"HerosWit", -1}}, Counts{{"HerosWit", planner::Plan::kMaxCount + 1}}, Counts{{"NoSuchThing", 1}}})
        EXPECT_FALSE(p.plan.takeImport(p.plan.goals(), bad).ok());
    // Checked once after all five refusals: a partial write by any one of them would show in the
    // stored texts.
    EXPECT_EQ(p.stored(), before);
}

TEST(ExchangeWrite, AnExportReadsBackToTheSamePlanAndRoster) {
    Player p;
    p.plan.setHave("MysticEnhancementOre", 40);
    // The highest count a plan takes must also be readable, or an export could hold a number that
    // its own import skips.
    p.plan.setHave(book(3), planner::Plan::kMaxCount);
    // The values include phase 6, constellation 6 and one Traveler by element; the weapons that
    // follow have two pikes with different refinements, so losing a copy or swapping their fields
    // would show.
    p.roster.characters = {{"Rosaria", 80, 6, {6, 8, 9}, 1}, {"TravelerDendro", 50, 3, {4, 4, 4}, 6}};
    p.roster.weapons = {{"CrescentPike", 90, 6, 1}, {"CrescentPike", 20, 0, 5}, {kOneStar, 70, 4, 3}};
    const std::string text = planner::writeExchange(p.plan.inventory(), p.roster, keys());

    // Parsed without readExchange, so a mistake that the writer and reader share would not go
    // unseen.
    const Json doc = Json::parse(text);
    EXPECT_EQ(doc.at("format"), planner::kExchangeFormatTag);
    EXPECT_EQ(doc.at("version"), planner::kExchangeWrittenVersion);
    EXPECT_EQ(doc.at("characters").at(0).at("talent"), (Json{{"auto", 6}, {"skill", 8}, {"burst", 9}}));
    EXPECT_EQ(doc.at("materials").at("HerosWit"), 5);
    // The fallback of -1 tells a missing entry from a written 0, which a fallback of 0 would hide.
    EXPECT_EQ(doc.at("materials").value(material(book(2)), -1), 0);  // every count, so that importing it replaces each

    const ExchangeRead r = read(text);
    ASSERT_FALSE(r.refused.has_value());
    EXPECT_TRUE(r.skipped.empty());
    // The version written must be one the reader knows, or each export would come back with a note
    // about a newer version.
    EXPECT_FALSE(r.newer);
    EXPECT_EQ(r.characters, p.roster.characters);
    EXPECT_EQ(r.weapons, p.roster.weapons);

    // Imported into a fresh plan, and into the same player's after changes, it gives the same counts and roster.
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh);
        Player q;
        if (fresh) {
            // Empties the goals and counts that Player's constructor put in.
            q.plan.load({}, {});
            q.roster = {};
        } else {
            q.plan.load(p.plan.goals(), p.plan.inventory());
            q.roster = p.roster;
            // The export holds 0 for book 2, so these 17 must go, which works only because zeros
            // are written. HerosWit at 0 has to come back to 5, Rosaria has to drop from 85 to 80,
            // and the weapon popped off the end has to return.
            q.plan.setHave(book(2), 17);
            q.plan.setHave("HerosWit", 0);
            q.roster.characters[0].level = 85;
            q.roster.weapons.pop_back();
        }
        auto imported = q.take(r);
        ASSERT_TRUE(imported.result.ok());
        // Only counts and roster are compared. Goals are not part of the file, and those of q may
        // have moved with the imported roster while those of p did not.
        EXPECT_EQ(planner::encodeInventory(q.plan.inventory()), planner::encodeInventory(p.plan.inventory()));
        EXPECT_EQ(q.roster, p.roster);
    }
}

TEST(RosterStore, WhatIsWrittenIsReadBackAndBadRecordsAreLeftOut) {
    Roster roster;
    roster.characters = {{"Rosaria", 80, 6, {6, 8, 9}, 1}, {"TravelerAnemo", 1, 0, {1, 1, 1}, 0}};
    // Two identical weapons are two copies and must both survive, while a character may be held
    // only once.
    roster.weapons = {{"CrescentPike", 90, 6, 1}, {"CrescentPike", 90, 6, 1}};
    // The empty roster is tried as well: it must read back as a valid empty one, not as unusable.
    for (const Roster& r : {Roster{}, roster}) {
        auto back = planner::decodeRoster(Json::parse(planner::encodeRoster(r)), data());
        EXPECT_EQ(back.value, r);
        EXPECT_TRUE(back.problems.empty() && !back.unusable);
    }

    // Five bad records are added after the good ones: a second Rosaria, an unknown character, a
    // talent list of two, a refinement of 9, and a number in place of an object.
    Json doc = Json::parse(planner::encodeRoster(roster));
    doc["characters"].push_back({{"key", "Rosaria"}, {"level", 1}, {"phase", 0}, {"talents", {1, 1, 1}}, {"constellation", 0}});
    doc["characters"].push_back({{"key", "NoSuchHero"}, {"level", 1}, {"phase", 0}, {"talents", {1, 1, 1}}, {"constellation", 0}});
    doc["characters"].push_back({{"key", "Amber"}, {"level", 1}, {"phase", 0}, {"talents", {1, 1}}, {"constellation", 0}});
    doc["weapons"].push_back({{"key", "CrescentPike"}, {"level", 90}, {"phase", 6}, {"refinement", 9}});
    doc["weapons"].push_back(7);
    auto partial = planner::decodeRoster(doc, data());
    // For the doubled Rosaria the first record wins, so the later one at level 1 does not
    // overwrite level 80.
    EXPECT_EQ(partial.value, roster);
    EXPECT_FALSE(partial.unusable);
    // One problem for each bad record, in the order they stand in the document, so the doubled
    // Rosaria comes first.
    EXPECT_EQ(partial.problems.size(), 5u);
    EXPECT_NE(partial.problems[0].find("listed twice"), std::string::npos) << partial.problems[0];

    // Faults in the record as a whole, where nothing can be kept: not an object, no format,
    // another format, and characters that are not a list.
    for (const char* bad : {"[]", R"({"characters":[],"weapons":[]})", R"({"format":2,"characters":[],"weapons":[]})",
                            R"({"format":1,"characters":{},"weapons":[]})"}) {
        auto r = planner::decodeRoster(Json::parse(bad), data());
        EXPECT_TRUE(r.unusable) << bad;
        // An unusable record gives an empty roster, so a caller never gets half-read entries.
        EXPECT_EQ(r.value, Roster{});
    }
}

TEST(RosterStore, TheUndoPointIsReadBackWholeOrNotAtAll) {
    Player p;
    // Built straight from a player's goals, counts and roster, the three things that an undo puts
    // back.
    const planner::ImportUndo undo{p.plan.goals(), p.plan.inventory(), p.roster};
    const std::string text = planner::encodeImportUndo(undo);
    auto back = planner::decodeImportUndo(Json::parse(text), data());
    EXPECT_TRUE(back.usable);
    EXPECT_EQ(back.value, undo);

    Json damaged = Json::parse(text);
    // In a stored roster, one bad level drops only that character. Here it must make the whole
    // undo point unusable, because restoring the rest would lose a character without a word.
    damaged["roster"]["characters"][0]["level"] = 95;
    EXPECT_FALSE(planner::decodeImportUndo(damaged, data()).usable);
    damaged = Json::parse(text);
    // A missing part is not read as empty: undoing with an empty inventory would wipe the player's
    // counts.
    damaged.erase("inventory");
    EXPECT_FALSE(planner::decodeImportUndo(damaged, data()).usable);
    damaged = Json::parse(text);
    damaged["format"] = 2;
    EXPECT_FALSE(planner::decodeImportUndo(damaged, data()).usable);
}
