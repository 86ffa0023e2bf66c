// The player's game settings as stored text: the decoder keeps every usable
// field and names what it left out; the facts they are checked against.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "planner/game_settings.h"
#include "planner/plan_data.h"
#include "planner/schedule_facts.h"

namespace {

using Json = nlohmann::json;
using planner::GameSettings;

// Reads the real schedule.json from the source tree, so an edit to that data file can change what
// every test here expects. FP_SOURCE_DIR has to be a string defined by the build. If the file
// can't be opened, parse gets an empty string.
planner::SettingsFacts shippedFacts() {
    std::ifstream in(std::string(FP_SOURCE_DIR) + "/data/catalogue/schedule.json");
    std::stringstream text;
    text << in.rdbuf();
    return planner::settingsFactsOf(planner::ScheduleFacts::parse(text.str()), 14);
}

// A document of format 1 with one field replaced (or added); the rest valid.
std::string with(const std::string& field, const std::string& value) {
    // Must hold the same values as valid() below, because the tests compare a decoded document
    // with that struct field by field.
    Json doc = Json::parse(R"({"format":1,"region":"Asia","adventureRank":45,"lowerWorldLevel":false,"resinPerDay":240,
                               "useCondensed":false,"weeklyBossClaims":5,"weeklyMaterialPerClaim":2.5})");
    // dump() writes no spaces, which is why the key can be searched for as the exact text
    // "field":. The new value is spliced in as raw text, so a number too large for an integer,
    // such as 99999999999999999999, gets to the parser just as written.
    std::string text = doc.dump();
    std::string key = "\"" + field + "\":";
    auto at = text.find(key);
    // An unknown field such as constructor takes this path: the closing brace is cut off, then a
    // comma, the pair and a new brace are appended.
    if (at == std::string::npos) return text.substr(0, text.size() - 1) + "," + key + value + "}";
    // The old value ends at the next comma or brace. With adventureRank and 0, "adventureRank":45,
    // becomes "adventureRank":0, and the rest is untouched. This holds only while the template's
    // values contain neither character; a region like "TW, HK, MO" there would be cut in the
    // middle.
    auto end = text.find_first_of(",}", at + key.size());
    return text.substr(0, at + key.size()) + value + text.substr(end);
}

// The struct form of the template in with(). lowerWorldLevel and the other two estimates are not
// set, so they stay at their defaults; the tests rely on that default being false for
// lowerWorldLevel.
GameSettings valid() {
    GameSettings s;
    s.region = "Asia";
    s.adventureRank = 45;
    s.resinPerDay = 240;
    s.useCondensed = false;
    s.weeklyBossClaims = 5;
    s.weeklyMaterialPerClaim = 2.5;
    return s;
}

}  // namespace

TEST(GameSettingsStore, WhatIsWrittenIsReadBackWhole) {
    const auto facts = shippedFacts();
    GameSettings all = valid();
    all.region = "TW, HK, MO";
    // Survives the round trip only because valid() has rank 45; below rank 40 the decoder drops
    // this flag and reports it.
    all.lowerWorldLevel = true;
    all.worldBossMaterialAtTop = 3.25;
    all.localSpecialtyPerRound = 12;
    // The three cases cover no estimate set, one set and all three set.
    for (const GameSettings& s : {GameSettings{}, valid(), all}) {
        auto text = planner::encodeGameSettings(s);
        auto r = planner::decodeGameSettings(Json::parse(text), facts);
        EXPECT_EQ(r.value, s) << text;
        // The streamed text is evaluated only when the expectation fails, so front() is never
        // called on an empty list. The same holds in the range test below.
        EXPECT_TRUE(r.problems.empty()) << text << ": " << r.problems.front();
        EXPECT_EQ(Json::parse(text)["format"], 1);
    }
    // An estimate left to the facts is not written, so a new facts value reaches the player.
    EXPECT_FALSE(Json::parse(planner::encodeGameSettings(GameSettings{})).contains("weeklyMaterialPerClaim"));
}

TEST(GameSettingsStore, AFieldThatCannotBeUsedIsLeftOutAndNamedAndTheRestKept) {
    const auto facts = shippedFacts();
    struct Case {
        const char* field;
        const char* value;
    };
    // Values are raw JSON, so "\"45\"" is a string and 45.5 a number. The rows cover wrong types,
    // numbers just outside a range, numbers beyond any integer type, region names that differ only
    // in case, and keys with a special meaning in JavaScript.
    const Case cases[] = {
        {"adventureRank", "\"45\""},
        {"adventureRank", "0"},
        {"adventureRank", "61"},
        {"adventureRank", "45.5"},
        {"adventureRank", "99999999999999999999"},
        {"adventureRank", "-9223372036854775808"},
        {"adventureRank", "[45]"},
        {"resinPerDay", "-1"},
        {"resinPerDay", "2001"},
        {"resinPerDay", "null"},
        {"weeklyBossClaims", "15"},
        {"weeklyBossClaims", "-1"},
        {"useCondensed", "1"},
        {"useCondensed", "\"false\""},
        {"lowerWorldLevel", "{}"},
        {"region", "\"Mars\""},
        {"region", "\"asia\""},
        {"region", "\"__proto__\""},
        {"region", "8"},
        {"weeklyMaterialPerClaim", "\"NaN\""},
        {"weeklyMaterialPerClaim", "\"Infinity\""},
        {"weeklyMaterialPerClaim", "0"},
        {"weeklyMaterialPerClaim", "-2"},
        {"weeklyMaterialPerClaim", "1000.5"},
        {"weeklyMaterialPerClaim", "1e308"},
        {"worldBossMaterialAtTop", "true"},
        {"localSpecialtyPerRound", "\"12\""},
        {"__proto__", "{\"adventureRank\":1}"},
        {"constructor", "1"},
    };
    for (auto& c : cases) {
        const std::string text = with(c.field, c.value);
        SCOPED_TRACE(text);
        auto r = planner::decodeGameSettings(Json::parse(text), facts);
        // unusable speaks of the document as a whole; one bad field must not set it.
        EXPECT_FALSE(r.unusable);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_NE(r.problems[0].find(c.field), std::string::npos) << r.problems[0];
        // Every other field is as stored; the bad one keeps its default (or, for
        // an estimate, the facts' value).
        GameSettings expected = valid();
        GameSettings defaults;
        const std::string f = c.field;
        // A case without a line here expects valid() unchanged: lowerWorldLevel and the two unset
        // estimates already have their defaults, and the stray keys have no field. For __proto__
        // this also shows that the adventureRank of 1 nested inside it does not replace the 45.
        if (f == "adventureRank") expected.adventureRank = defaults.adventureRank;
        if (f == "resinPerDay") expected.resinPerDay = defaults.resinPerDay;
        if (f == "weeklyBossClaims") expected.weeklyBossClaims = defaults.weeklyBossClaims;
        if (f == "useCondensed") expected.useCondensed = defaults.useCondensed;
        if (f == "region") expected.region = "";
        // An empty optional means the facts' estimate applies, so the refused value is not
        // replaced by a number here.
        if (f == "weeklyMaterialPerClaim") expected.weeklyMaterialPerClaim.reset();
        EXPECT_EQ(r.value, expected);
    }
}

TEST(GameSettingsStore, TheEdgesOfEachRangeAreRead) {
    const auto facts = shippedFacts();
    // The accepted neighbours of the values refused above: rank 1 and 60 against 0 and 61, resin
    // 2000 against 2001, claims 14 against 15. null is fine for an estimate, where it means no
    // value of the player's own, but is refused for resinPerDay.
    const std::pair<const char*, const char*> cases[] = {
        {"adventureRank", "1"},       {"adventureRank", "60"},        {"resinPerDay", "0"},
        {"resinPerDay", "2000"},      {"weeklyBossClaims", "0"},      {"weeklyBossClaims", "14"},
        {"region", "\"\""},           {"weeklyMaterialPerClaim", "1000"}, {"weeklyMaterialPerClaim", "0.01"},
        {"weeklyMaterialPerClaim", "null"},
    };
    for (auto& [field, value] : cases) {
        auto r = planner::decodeGameSettings(Json::parse(with(field, value)), facts);
        EXPECT_TRUE(r.problems.empty()) << field << "=" << value << ": " << r.problems.front();
    }
}

TEST(GameSettingsStore, ALowerWorldLevelIsReadOnlyWhereTheRankAllowsIt) {
    const auto facts = shippedFacts();
    // World level 5 comes at rank 40 in the facts.
    auto at = [&](int rank) {
        return planner::decodeGameSettings(
            Json{{"format", 1}, {"lowerWorldLevel", true}, {"adventureRank", rank}}, facts);
    };
    EXPECT_TRUE(at(40).value.lowerWorldLevel);
    EXPECT_TRUE(at(40).problems.empty());
    // Rank 40 gives level 5, and the flag takes one off.
    EXPECT_EQ(planner::worldLevel(facts, at(40).value), 4);
    EXPECT_FALSE(at(39).value.lowerWorldLevel);
    ASSERT_EQ(at(39).problems.size(), 1u);
    EXPECT_NE(at(39).problems[0].find("lowerWorldLevel"), std::string::npos);
    EXPECT_EQ(at(39).value.adventureRank, 39) << "the rank itself is kept";
}

TEST(GameSettingsStore, WhatIsNotAStoredSettingsDocumentIsNotReadAtAll) {
    const auto facts = shippedFacts();
    // The format must be an integer of at least 1. 1.0 fails because the JSON library parses it as
    // a floating-point number. The usable adventureRank of 5 beside a bad format must not be read
    // either, hence the comparison with plain defaults.
    for (const char* text : {"[]", "\"settings\"", "{}", R"({"format":"1","adventureRank":5})", R"({"format":0,"adventureRank":5})",
                             R"({"format":-1,"adventureRank":5})", R"({"format":1.0,"adventureRank":5})",
                             R"({"format":null,"adventureRank":5})"}) {
        auto r = planner::decodeGameSettings(Json::parse(text), facts);
        EXPECT_TRUE(r.unusable) << text;
        EXPECT_EQ(r.value, GameSettings{}) << text;
        EXPECT_FALSE(r.problems.empty()) << text;
    }
}

TEST(GameSettingsStore, ALaterFormatIsReadAsFarAsItsKnownFieldsGo) {
    const auto facts = shippedFacts();
    auto r = planner::decodeGameSettings(
        Json::parse(R"({"format":3,"adventureRank":50,"resinPerDay":"lots","schedule":{"days":[1,2]},"theme":"dark"})"), facts);
    EXPECT_FALSE(r.unusable);
    EXPECT_EQ(r.value.adventureRank, 50);
    // "lots" is refused, so the field keeps its default of 180.
    EXPECT_EQ(r.value.resinPerDay, 180);
    ASSERT_EQ(r.problems.size(), 1u) << "its own fields are not named, a bad known one is";
    EXPECT_NE(r.problems[0].find("resinPerDay"), std::string::npos);
    // In format 1 a field nobody writes is named.
    auto stray = planner::decodeGameSettings(Json::parse(R"({"format":1,"adventureRank":50,"theme":"dark"})"), facts);
    EXPECT_EQ(stray.value.adventureRank, 50);
    ASSERT_EQ(stray.problems.size(), 1u);
    EXPECT_NE(stray.problems[0].find("theme"), std::string::npos);
}

TEST(GameSettingsStore, AFieldNestedDeepIsRefusedWithoutRecursing) {
    const auto facts = shippedFacts();
    // The JSON parser handles this depth without recursion, but dump() recurses once per level, so
    // quoting the refused value in a problem text could exhaust the stack.
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    Json doc = Json::parse(R"({"format":1,"resinPerDay":300,"region":)" + deep + "}");
    auto r = planner::decodeGameSettings(doc, facts);
    EXPECT_EQ(r.value.resinPerDay, 300);
    ASSERT_EQ(r.problems.size(), 1u);
    // Searches for ten opening brackets, which would appear if the value had been quoted.
    EXPECT_EQ(r.problems[0].find(deep.substr(0, 10)), std::string::npos) << "the tree is not printed";
}

TEST(GameSettingsStore, AnotherCopysChangeIsTakenUpWhereThisOneDidNotChange) {
    GameSettings base;
    GameSettings ours = base, theirs = base;
    ours.adventureRank = 45;
    ours.weeklyMaterialPerClaim = 2.5;
    theirs.adventureRank = 50;  // both changed: this run's stays
    theirs.region = "Europe";
    theirs.resinPerDay = 300;
    // A three-way merge, decided field by field: base is the state both copies started from, and a
    // field that ours left equal to base takes the value of theirs.
    auto merged = planner::mergeGameSettings(base, ours, theirs);
    EXPECT_EQ(merged.adventureRank, 45);
    EXPECT_EQ(merged.weeklyMaterialPerClaim, 2.5);
    EXPECT_EQ(merged.region, "Europe");
    EXPECT_EQ(merged.resinPerDay, 300);
    // With no change on this side the result is theirs entirely, including the rank of 50 that
    // lost above.
    EXPECT_EQ(planner::mergeGameSettings(base, base, theirs), theirs);
}

TEST(GameSettingsFacts, TheShippedFileGivesTheRegionsTheWorldLevelsAndTheEstimates) {
    const auto facts = shippedFacts();
    ASSERT_EQ(facts.regions.size(), 4u);
    // Compared by position, so the order of regions in the data file matters too. Offsets are
    // minutes from UTC: 480 is eight hours ahead, -300 five hours behind.
    const std::pair<const char*, int> regions[] = {{"America", -300}, {"Europe", 60}, {"Asia", 480}, {"TW, HK, MO", 480}};
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(facts.regions[n].name, regions[n].first);
        EXPECT_EQ(facts.regions[n].utcOffsetMinutes, regions[n].second);
    }
    // Pairs on both sides of a step. The level is the number of starting ranks reached, less one:
    // rank 39 has reached 1, 20, 25, 30 and 35, which gives 4.
    const std::pair<int, int> levels[] = {{1, 0}, {19, 0}, {20, 1}, {39, 4}, {40, 5}, {57, 8}, {58, 9}, {60, 9}};
    for (auto [rank, level] : levels) EXPECT_EQ(planner::worldLevelOfRank(facts, rank), level) << rank;
    EXPECT_FALSE(planner::mayLowerWorldLevel(facts, 39));
    EXPECT_TRUE(planner::mayLowerWorldLevel(facts, 40));
    EXPECT_EQ(facts.resinPerDay, 180);
    EXPECT_EQ(facts.weeklyMaterialPerClaim, 2.0);
    EXPECT_EQ(facts.worldBossMaterialAtTop, 3.0);
    EXPECT_FALSE(facts.localSpecialtyPerRound) << "the facts give no number";
    // With no estimate of the player's own the facts' 2.0 is used; once set, the player's 1.5
    // wins.
    GameSettings s;
    EXPECT_EQ(planner::weeklyMaterialPerClaim(facts, s), 2.0);
    s.weeklyMaterialPerClaim = 1.5;
    EXPECT_EQ(planner::weeklyMaterialPerClaim(facts, s), 1.5);
    s.region = "Europe";
    EXPECT_EQ(planner::regionOffset(facts, s), 60);
    // A region name the facts don't know gives no offset, not that of some other region.
    s.region = "Atlantis";
    EXPECT_FALSE(planner::regionOffset(facts, s));
}

TEST(GameSettingsFacts, TheSettingsAreCheckedAgainstTheScheduleFacts) {
    auto facts = shippedFacts();
    ASSERT_EQ(facts.regions.size(), 4u);
    // region() returns a pointer that can be null, so this stops the test before the next line
    // dereferences it.
    ASSERT_NE(facts.region("America"), nullptr);
    EXPECT_EQ(facts.region("America")->utcOffsetMinutes, -300);
    EXPECT_EQ(facts.region("TW, HK, MO")->utcOffsetMinutes, 480);
    // The index is the world level and the entry the first rank that has it: entry 5 is 40, and
    // rank 57 lies between entries 8 (55) and 9 (58), so its level is 8.
    EXPECT_EQ(facts.worldLevelFrom, (std::vector<std::int32_t>{1, 20, 25, 30, 35, 40, 45, 50, 55, 58}));
    EXPECT_EQ(planner::worldLevelOfRank(facts, 57), 8);
    EXPECT_EQ(facts.weeklyMaterialPerClaim, 2.0);
    EXPECT_EQ(facts.worldBossMaterialAtTop, 3.0);
    EXPECT_FALSE(facts.localSpecialtyPerRound) << "the facts give no number for a gathering round";
}
