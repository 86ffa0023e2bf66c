// The planning model with no screen: needs from goals, validation, one
// inventory shared by priority, crafting, today's list, the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/plan_facts.h"
#include "catalogue/catalogue.h"
#include "planner/plan.h"
#include "planner/plan_merge.h"
#include "planner/plan_store.h"
#include "shipped_data.h"

namespace {

using planner::Goal;
using planner::GoalId;
using planner::GoalKind;
using Counts = std::map<std::string, std::int64_t>;

// Keys, goals and plans in these tests come from one set of data, so a key read here is known to
// the plan as well.
const planner::PlanData& data() { return shipped().data; }

// The key of a family's tier ("gem:Pyro", 2 -> "AgnidusAgateFragment").
std::string tier(const std::string& family, int t) { return data().family(family)->tiers.at(t - 1); }

// The goal most rows start from: level 1 at phase 0 up to level 90 at phase 6, with every talent
// from 1 to 10.
Goal character(const std::string& key) { return planner::defaultGoal(data(), GoalKind::Character, key); }
Goal weapon(const std::string& key) { return planner::defaultGoal(data(), GoalKind::Weapon, key); }

// Narrows a goal to the steps a test wants to count. Mind the order: both phases come first, then
// both levels. Talents are 1 at both ends unless given, so they cost nothing. The goal is taken by
// value, so the caller's own stays as it was.
Goal only(Goal g, int phase, int targetPhase, int level, int targetLevel, std::array<int, 3> talents = {1, 1, 1},
          std::array<int, 3> targets = {1, 1, 1}) {
    g.phase = phase;
    g.targetPhase = targetPhase;
    g.level = level;
    g.targetLevel = targetLevel;
    g.talents = talents;
    g.targetTalents = targets;
    return g;
}

// A plan with no goals and no counts. The facts tell it, among other things, on which weekdays a
// material can be farmed and what it is crafted from.
planner::Plan emptyPlan() { return planner::Plan(data(), shipped().facts); }

}  // namespace

// The whole map of materials is compared, so an extra material fails as much as a wrong count. The
// rows cover a whole character, a few steps in the middle, travelers whose talents draw on several
// book series, and a weapon.
TEST(PlannerNeeds, GoalsGiveTheTablesNeeds) {
    struct Row {
        const char* what;
        Goal goal;
        Counts expected;  // every material, exactly
        std::int64_t mora;
    };
    const std::string hutaoBoss = data().character("HuTao")->bossMaterial;
    const std::string hutaoLocal = data().character("HuTao")->localSpecialty;
    // Mora is written as the sum of its steps. Ascension 4 to 6 with one talent from 6 to 8 has
    // four: 100000 and 120000 for the ascensions, 120000 and 260000 for the talent levels, 600000
    // in all. The Geo traveler pays 12500 three times for level 2 and 17500 twice for level 3,
    // which is 72500.
    const Row rows[] = {
        {"a character 1 to 90 with every talent 1 to 10", character("HuTao"),
         {{tier("gem:Pyro", 1), 1}, {tier("gem:Pyro", 2), 9}, {tier("gem:Pyro", 3), 9}, {tier("gem:Pyro", 4), 6},
          {hutaoBoss, 46}, {hutaoLocal, 168},
          {tier("common:Nectar", 1), 36}, {tier("common:Nectar", 2), 96}, {tier("common:Nectar", 3), 129},
          {"TeachingsOfDiligence", 9}, {"GuideToDiligence", 63}, {"PhilosophiesOfDiligence", 114},
          {"ShardOfAFoulLegacy", 18}, {"CrownOfInsight", 3}},
         420000 + 4957500},
        {"ascension 4 to 6 and one talent 6 to 8", only(character("HuTao"), 4, 6, 70, 90, {1, 6, 1}, {1, 8, 1}),
         {{tier("gem:Pyro", 3), 6}, {tier("gem:Pyro", 4), 6}, {hutaoBoss, 32}, {hutaoLocal, 105},
          {tier("common:Nectar", 3), 36 + 10}, {"PhilosophiesOfDiligence", 10}, {"ShardOfAFoulLegacy", 2}},
         100000 + 120000 + 120000 + 260000},
        {"a traveler changes book series by level", only(character("TravelerAnemo"), 6, 6, 90, 90, {1, 1, 1}, {10, 10, 10}),
         {{"TeachingsOfFreedom", 9}, {"GuideToResistance", 33}, {"GuideToBallad", 12}, {"GuideToFreedom", 18},
          {"PhilosophiesOfBallad", 60}, {"PhilosophiesOfFreedom", 18}, {"PhilosophiesOfResistance", 36},
          {tier("common:Scroll", 1), 18}, {tier("common:Scroll", 2), 66}, {tier("common:Scroll", 3), 93},
          {"DvalinsSigh", 18}, {"CrownOfInsight", 3}},
         4957500},
        {"a traveler with its normal attack in a group of its own", only(character("TravelerGeo"), 6, 6, 90, 90, {1, 1, 1}, {2, 3, 3}),
         {{"TeachingsOfFreedom", 3}, {"TeachingsOfProsperity", 6}, {"GuideToDiligence", 4},
          {tier("common:Scroll", 1), 6}, {tier("common:Arrowhead", 1), 12}, {tier("common:Arrowhead", 2), 6}},
         12500 * 3 + 17500 * 2},
        {"the table's exception: one weekly item at talent levels 9 and 10",
         only(character("TravelerPyro"), 6, 6, 90, 90, {8, 8, 8}, {10, 10, 10}), {}, (450000 + 700000) * 3},
        {"a 5 star weapon 1 to 90", weapon("StaffOfHoma"),
         {{tier("weaponMaterial:Aerosiderite", 1), 5}, {tier("weaponMaterial:Aerosiderite", 2), 14},
          {tier("weaponMaterial:Aerosiderite", 3), 14}, {tier("weaponMaterial:Aerosiderite", 4), 6},
          {tier("elite:LeyLine", 1), 23}, {tier("elite:LeyLine", 2), 27}, {tier("elite:LeyLine", 3), 41},
          {tier("common:Slime", 1), 15}, {tier("common:Slime", 2), 23}, {tier("common:Slime", 3), 27}},
         225000},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(planner::checkGoal(data(), r.goal), std::nullopt);
        auto n = planner::needsOf(data(), r.goal);
        // An empty map means that the row does not compare its materials, not that the goal needs
        // none. The row of the weekly exception leaves it empty and is checked by one count after
        // the loop.
        if (!r.expected.empty()) {
            EXPECT_EQ(Counts(n.materials.begin(), n.materials.end()), r.expected);
        }
        EXPECT_EQ(n.mora, r.mora);
    }
    // The exception: 1 + 1 weekly items per talent instead of 2 + 2.
    auto pyro = planner::needsOf(data(), rows[4].goal);
    // rows[4] is the Pyro traveler, so this check depends on the order of the table. Three talents
    // with one item at each of two levels make 6; two items at each would make 12.
    EXPECT_EQ(pyro.materials.at("TheCornerstoneOfStarsAndFlames"), 2 * 3);
}

// The first weapon found of each rating stands for that rating. The vectors hold counts from tier
// 1 up, and their length says how many tiers are compared: weapons of one and two stars end at
// level 70 and use fewer tiers than the rest.
TEST(PlannerNeeds, WeaponsOfEveryRating) {
    struct Row {
        int stars;
        std::vector<int> domain, elite, common;  // by tier
        std::int64_t mora;
        int maxLevel;
    };
    const Row rows[] = {{1, {1, 3, 1}, {5, 6}, {3, 5}, 20000, 70},       {2, {1, 4, 1}, {6, 8}, {5, 7}, 35000, 70},
                        {3, {2, 6, 6, 3}, {10, 12, 18}, {6, 10, 12}, 105000, 90}, {4, {3, 9, 9, 4}, {15, 18, 27}, {10, 15, 18}, 150000, 90},
                        {5, {5, 14, 14, 6}, {23, 27, 41}, {15, 23, 27}, 225000, 90}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.stars);
        auto it = std::find_if(data().weapons.begin(), data().weapons.end(), [&](auto& w) { return w.stars == r.stars; });
        ASSERT_NE(it, data().weapons.end());
        Goal g = weapon(it->key);
        EXPECT_EQ(g.targetLevel, r.maxLevel);
        auto n = planner::needsOf(data(), g);
        // tier counts from 1 and t from 0, hence t + 1. operator[] gives a missing key the count
        // 0, so an absent need fails as a wrong number and does not throw.
        for (std::size_t t = 0; t < r.domain.size(); ++t) EXPECT_EQ(n.materials[tier(it->domain, int(t + 1))], r.domain[t]);
        for (std::size_t t = 0; t < r.elite.size(); ++t) EXPECT_EQ(n.materials[tier(it->elite, int(t + 1))], r.elite[t]);
        for (std::size_t t = 0; t < r.common.size(); ++t) EXPECT_EQ(n.materials[tier(it->common, int(t + 1))], r.common[t]);
        EXPECT_EQ(n.mora, r.mora);
        EXPECT_EQ(n.expKnown, r.stars >= 3);
    }
}

// Items are taken from the largest down and the last kind is rounded up. 8,362,650 holds 418 times
// 20,000, and the 2,650 left takes three items of 1,000. Together they give 8,363,000 EXP, and at
// one mora for five EXP feeding them costs 1,672,600.
TEST(PlannerNeeds, ExpIsShownAsTheItemsThatCoverIt) {
    auto n = planner::needsOf(data(), character("HuTao"));
    EXPECT_EQ(n.exp, 8362650);
    EXPECT_EQ(n.expMora, 1672600) << "the mora of feeding the items listed: 8,363,000 EXP";
    ASSERT_EQ(n.expItems.size(), 2u);
    EXPECT_EQ(n.expItems[0].key, "HerosWit");
    EXPECT_EQ(n.expItems[0].count, 418);  // 8,360,000
    EXPECT_EQ(n.expItems[1].key, "WanderersAdvice");
    EXPECT_EQ(n.expItems[1].count, 3);  // the 2,650 left, rounded up
    EXPECT_TRUE(planner::expItemsFor(0, data().tables.characterExpItems).empty());
    // Skipped materials are left out of the needs.
    Goal g = character("HuTao");
    g.skipped = {"CrownOfInsight"};
    EXPECT_FALSE(planner::needsOf(data(), g).materials.count("CrownOfInsight"));
}

// The rows rely on these bounds for a character: phase 0 goes up to level 20, phase 1 from 20 to
// 40, then 40 to 50, 50 to 60, 60 to 70, 70 to 80 and 80 to 90. A border level belongs to two
// phases, so the direction of a change decides which one is chosen.
TEST(PlannerGoals, TheLevelFollowsThePhaseAndThePhaseATypedLevel) {
    using planner::GoalEnd;
    enum What { Phase, Level };
    struct Row {
        const char* what;
        Goal goal;
        What changed;
        GoalEnd end;
        int phase, level, targetPhase, targetLevel;  // after following
    };
    const Goal hu = character("HuTao");
    const Goal dull = weapon("DullBlade");  // 1 star: phases 0..4, levels to 70
    // The arguments here pair each phase with its level, while only() takes both phases first, so
    // the call reorders them. The goal's talents are passed on, or they would fall back to 1.
    auto at = [](Goal g, int phase, int level, int targetPhase, int targetLevel) {
        return only(g, phase, targetPhase, level, targetLevel, g.talents, g.targetTalents);
    };
    // Level 70 is allowed in phases 4 and 5. Typed as the target at phase 6 it gives 5, the
    // highest phase that allows it. Level 50 typed at phase 0 gives 2, the lowest phase that
    // reaches it, although phase 3 starts at 50 as well.
    const Row rows[] = {
        {"current phase raised: the level rises to its lowest", at(hu, 1, 1, 6, 90), Phase, GoalEnd::Current, 1, 20, 6, 90},
        {"raised again", at(hu, 2, 20, 6, 90), Phase, GoalEnd::Current, 2, 40, 6, 90},
        {"a level inside the raised phase stays", at(hu, 1, 30, 6, 90), Phase, GoalEnd::Current, 1, 30, 6, 90},
        {"current phase lowered: the level comes down to its top", at(hu, 4, 75, 6, 90), Phase, GoalEnd::Current, 4, 70, 6, 90},
        {"target phase lowered", at(hu, 0, 1, 5, 90), Phase, GoalEnd::Target, 0, 1, 5, 80},
        {"target phase raised", at(hu, 0, 1, 3, 40), Phase, GoalEnd::Target, 0, 1, 3, 50},
        {"a current raised past the target takes it along", at(hu, 5, 60, 4, 70), Phase, GoalEnd::Current, 5, 70, 5, 70},
        {"a target lowered below the current takes it down", at(hu, 5, 75, 4, 90), Phase, GoalEnd::Target, 4, 70, 4, 70},
        {"typed level above the phase: the lowest phase that reaches it", at(hu, 0, 50, 6, 90), Level, GoalEnd::Current, 2, 50, 6, 90},
        {"typed level 20 stays at phase 0", at(hu, 0, 20, 6, 90), Level, GoalEnd::Current, 0, 20, 6, 90},
        {"typed level below the phase: the highest phase that allows it", at(hu, 6, 45, 6, 90), Level, GoalEnd::Current, 2, 45, 6, 90},
        {"typed target 70 at phase 6", at(hu, 0, 1, 6, 70), Level, GoalEnd::Target, 0, 1, 5, 70},
        {"typed current above the target", at(hu, 0, 85, 5, 80), Level, GoalEnd::Current, 6, 85, 6, 85},
        {"a weapon's own phases", at(dull, 0, 65, 4, 70), Level, GoalEnd::Current, 4, 65, 4, 70},
        {"a weapon's target phase lowered", at(dull, 0, 1, 3, 70), Phase, GoalEnd::Target, 0, 1, 3, 60},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        Goal g = r.goal;
        if (r.changed == Phase) planner::levelFollowsPhase(data(), g, r.end);
        else planner::phaseFollowsLevel(data(), g, r.end);
        EXPECT_EQ((std::array{g.phase, g.level, g.targetPhase, g.targetLevel}),
                  (std::array{r.phase, r.level, r.targetPhase, r.targetLevel}));
        // Following must end in a goal that the check accepts, whichever end was changed.
        EXPECT_EQ(planner::checkGoal(data(), g), std::nullopt);
    }
    // Talents a lowered phase does not allow come down with it; the current talents stay at or below the targets.
    Goal g = hu;
    g.targetPhase = 4;
    planner::levelFollowsPhase(data(), g, GoalEnd::Target);
    auto& levels = data().tables.talentLevels;
    // The highest talent level that phase 4 allows is read from the table, so the test follows the
    // data; level 1 is the floor. It has to be below 10, or the targets would have had no reason
    // to come down.
    std::int32_t top = 1;
    for (auto& l : levels)
        if (l.requiredAscensionPhase <= 4) top = std::max(top, l.level);
    EXPECT_LT(top, 10);
    EXPECT_EQ(g.targetTalents, (std::array{top, top, top}));
    // The current talents now stand at the targets, and the current phase is set to 2, which
    // allows less than top. The level is still 1 and has to rise to 40, where phase 2 begins, or
    // the check below would refuse the goal.
    g.talents = {top, top, top};
    g.phase = 2;
    planner::levelFollowsPhase(data(), g, GoalEnd::Current);
    EXPECT_LT(g.talents[0], top);
    EXPECT_EQ(planner::checkGoal(data(), g), std::nullopt);
    // A subject the tables lack is left as it is.
    Goal nobody = hu;
    nobody.subject = "Nobody";
    nobody.phase = 3;
    planner::levelFollowsPhase(data(), nobody, GoalEnd::Current);
    EXPECT_EQ(nobody.level, 1);
}

// The skipped list holds two kinds of key: a material's own key, which takes out that material,
// and a key from talentSkipKey, which takes out a talent with its books, boss drops and mora.
TEST(PlannerNeeds, SkippedTalentsAndMaterialsAreLeftOut) {
    const Goal hu = character("HuTao");
    const auto all = planner::needsOf(data(), hu);
    auto* c = data().character("HuTao");
    ASSERT_TRUE(c);
    struct Row {
        const char* what;
        std::vector<std::string> skipped;
        std::vector<std::string> gone;  // materials no longer needed
        bool lessMora;
    };
    // Skipping a material saves no mora, since mora belongs to the step and not to its materials.
    // The crown and the weekly drop vanish from the needs when all three talents are skipped; with
    // one skipped, the other two would still ask for them.
    const Row rows[] = {
        {"a material", {c->localSpecialty}, {c->localSpecialty}, false},
        {"the crown", {c->crown}, {c->crown}, false},
        {"all three talents", {planner::talentSkipKey(0), planner::talentSkipKey(1), planner::talentSkipKey(2)},
         {c->crown, c->talents.front().weeklyBossMaterial, c->talents.front().bookByLevel[10]}, true},
        {"a talent and a material", {planner::talentSkipKey(2), c->bossMaterial}, {c->bossMaterial}, true},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        Goal g = hu;
        for (auto& k : r.skipped) planner::setSkipped(g, k, true);
        auto n = planner::needsOf(data(), g);
        for (auto& k : r.gone) {
            ASSERT_TRUE(all.materials.count(k)) << k;
            EXPECT_FALSE(n.materials.count(k)) << k;
        }
        // In other words, the materials left plus the named ones are at most the full number. A
        // skipped talent can take out more keys than the row names, so the sizes are not compared
        // for equality.
        EXPECT_LT(n.materials.size() + r.gone.size(), all.materials.size() + 1);
        if (r.lessMora) EXPECT_LT(n.mora, all.mora);
        else EXPECT_EQ(n.mora, all.mora);
        EXPECT_EQ(n.exp, all.exp) << "skipping never touches the EXP";
        // The goal still lists every material its steps use but those of a skipped talent.
        auto listed = planner::materialsOf(data(), g);
        for (auto& [k, count] : n.materials) EXPECT_NE(std::find(listed.begin(), listed.end(), k), listed.end()) << k;
        for (auto& k : r.skipped)
            if (k.rfind("talent:", 0) != 0) EXPECT_NE(std::find(listed.begin(), listed.end(), k), listed.end()) << k;
        // Taken back, the needs are whole again.
        for (auto& k : r.skipped) planner::setSkipped(g, k, false);
        EXPECT_TRUE(g.skipped.empty());
        EXPECT_EQ(planner::needsOf(data(), g).materials, all.materials);
    }
    // One skipped talent leaves the other two's needs: its levels' mora only.
    Goal g = hu;
    planner::setSkipped(g, planner::talentSkipKey(0), true);
    planner::setSkipped(g, planner::talentSkipKey(0), true);  // twice is once
    EXPECT_EQ(g.skipped.size(), 1u);
    // The table's rows add up to the mora of one talent from 1 to 10. Hu Tao's total is 5,377,500:
    // three talents at 1,652,500 and 420,000 for the ascensions. One skipped talent leaves
    // 3,725,000.
    std::int64_t talentMora = 0;
    for (auto& row : data().tables.talentLevels) talentMora += row.mora;
    EXPECT_EQ(planner::needsOf(data(), g).mora, all.mora - talentMora);
    // A skipped talent's levels are not checked: a target it could not reach does not stop the goal.
    g.targetPhase = 4;
    g.targetLevel = 70;
    // Target phase 4 allows level 6 but not 10. The 10 belongs to the skipped talent, so the goal
    // passes; once that talent is taken back, the same levels are refused.
    g.targetTalents = {10, 6, 6};
    EXPECT_EQ(planner::checkGoal(data(), g), std::nullopt);
    planner::setSkipped(g, planner::talentSkipKey(0), false);
    EXPECT_TRUE(planner::checkGoal(data(), g).has_value());
}

// The levels are chosen so that the message names the rule under test. Going from phase 5 to 4 at
// level 70 is an example: 70 fits both phases, so the falling phase is all there is to refuse.
TEST(PlannerGoals, GoalsThatCannotBePlannedSayWhy) {
    struct Row {
        const char* what;
        Goal goal;
        const char* says;
    };
    // Takes the goal by value and returns the changed copy, so a row can state its change in
    // place.
    auto with = [](Goal g, auto change) {
        change(g);
        return g;
    };
    const Row rows[] = {
        {"unknown character", with(character("HuTao"), [](Goal& g) { g.subject = "Nobody"; }), "no character"},
        {"level above the phase", with(character("HuTao"), [](Goal& g) { g.level = 45; g.phase = 1; }), "phase 1 the current level is 20 to 40"},
        {"target phase out of range", with(character("HuTao"), [](Goal& g) { g.targetPhase = 7; }), "0 to 6"},
        {"target below current", only(character("HuTao"), 4, 4, 70, 65), "target level is below"},
        {"phase going down", only(character("HuTao"), 5, 4, 70, 70), "target ascension phase is below"},
        {"talent out of range", with(character("HuTao"), [](Goal& g) { g.targetTalents[1] = 11; }), "Elemental Skill: talent levels are 1 to 10"},
        {"talent target above the target phase", only(character("HuTao"), 0, 4, 1, 70, {1, 1, 1}, {1, 1, 8}),
         "Elemental Burst: level 8 needs ascension phase 5; the target phase is 4"},
        {"talent going down", only(character("HuTao"), 6, 6, 90, 90, {9, 1, 1}, {8, 1, 1}), "Normal Attack: the target level is below"},
        {"a 1 star weapon stops at phase 4", with(weapon("DullBlade"), [](Goal& g) { g.targetPhase = 5; g.targetLevel = 80; }), "0 to 4"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto why = planner::checkGoal(data(), r.goal);
        ASSERT_TRUE(why.has_value());
        EXPECT_NE(why->find(r.says), std::string::npos) << *why;
        auto plan = emptyPlan();
        // The plan has to refuse what the check refuses, and a refused goal must leave it as empty
        // as before.
        auto result = plan.addGoal(r.goal);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(plan.goals().empty()) << "nothing changed";
    }
    EXPECT_EQ(planner::checkGoal(data(), weapon("DullBlade")), std::nullopt);
    EXPECT_EQ(weapon("DullBlade").targetPhase, 4);
}

// One count serves the goals in priority order. Both need 46, so of 50 the first gets 46 and the
// second 4, and 92 - 50 = 42 are missing. Moving the second goal to the front swaps who is served
// in full, while need and gap stay the same.
TEST(PlannerInventory, OneCountIsGivenToGoalsInPriorityOrder) {
    auto plan = emptyPlan();
    auto a = plan.addGoal(character("HuTao"));
    auto b = plan.addGoal(character("Xiao"));
    ASSERT_TRUE(a.ok() && b.ok());
    GoalId first = a.change.goalIds.at(0), second = b.change.goalIds.at(0);
    const std::string jade = data().character("HuTao")->bossMaterial;
    ASSERT_EQ(jade, data().character("Xiao")->bossMaterial);
    auto set = plan.setHave(jade, 50);
    EXPECT_EQ(set.change.materials, std::vector<std::string>{jade});

    // A command clears the derived counts, so this asks for them again at each call and returns a
    // copy. A reference kept from before moveGoal could not be used after it.
    auto shares = [&] { return plan.materials().at(jade); };
    EXPECT_EQ(shares().need, 92);
    EXPECT_EQ(shares().missing, 42);
    ASSERT_EQ(shares().shares.size(), 2u);
    EXPECT_EQ(shares().shares[0].goal, first);
    EXPECT_EQ(shares().shares[0].got, 46);
    EXPECT_EQ(shares().shares[1].got, 4);

    ASSERT_TRUE(plan.moveGoal(second, 0).ok());
    EXPECT_EQ(shares().shares[0].goal, second);
    EXPECT_EQ(shares().shares[0].got, 46);
    EXPECT_EQ(shares().shares[1].got, 4);

    // Counts stay within 0 .. 2,147,483,647; a refused count changes nothing.
    EXPECT_FALSE(plan.setHave(jade, -1).ok());
    EXPECT_FALSE(plan.setHave(jade, 2147483648LL).ok());
    EXPECT_FALSE(plan.setHave("NoSuchThing", 1).ok());
    EXPECT_EQ(plan.have(jade), 50);
    EXPECT_TRUE(plan.setHave(jade, 2147483647LL).ok());
    for (auto& share : shares().shares) EXPECT_EQ(share.got, share.need);
    EXPECT_EQ(shares().missing, 0);

    // Removing a goal and undoing it puts it back where it was.
    Goal removed = *plan.goal(second);
    ASSERT_TRUE(plan.removeGoal(second).ok());
    EXPECT_EQ(plan.goals().size(), 1u);
    ASSERT_TRUE(plan.restoreGoal(removed, 0).ok());
    EXPECT_EQ(plan.goals().front(), removed);
    EXPECT_FALSE(plan.restoreGoal(removed, 0).ok()) << "already back";
}

// With the talents at 1 on both ends no crown is needed. The change still has to name the crown,
// because its need went away; materials() then has no entry for it.
TEST(PlannerInventory, EditingAGoalMovesItsNeeds) {
    auto plan = emptyPlan();
    GoalId id = plan.addGoal(character("HuTao")).change.goalIds.at(0);
    Goal g = *plan.goal(id);
    g.targetTalents = {1, 1, 1};
    auto r = plan.editGoal(g);
    ASSERT_TRUE(r.ok());
    EXPECT_NE(std::find(r.change.materials.begin(), r.change.materials.end(), "CrownOfInsight"), r.change.materials.end());
    EXPECT_FALSE(plan.materials().count("CrownOfInsight"));
    Goal bad = g;
    // Level 95 is above 90, the top of the last phase. The refused edit has to leave the edit
    // accepted before it in place.
    bad.targetLevel = 95;
    EXPECT_FALSE(plan.editGoal(bad).ok());
    EXPECT_EQ(*plan.goal(id), g);
}

TEST(PlannerCommands, AKeyReadFromTheDerivedCountsMayBePassedBack) {
    // materials() is cleared by the command; the key it handed out must not be read after that.
    auto plan = emptyPlan();
    plan.addGoal(character("HuTao"));
    // first refers into the derived counts and is handed straight to setHave, so the command must
    // not read it after clearing them. key is the test's own copy, made while the reference is
    // still valid.
    const auto& first = plan.materials().begin()->first;
    const std::string key = first;
    auto r = plan.setHave(first, 2);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.change.materials, std::vector<std::string>{key});
    EXPECT_EQ(plan.have(key), 2);
    std::string gem;
    // Any material with a tier below it will do, whatever its family; the last one found is used.
    // Three of the lower tier make one, so 3 are set and 1 is crafted.
    for (auto& [k, m] : plan.materials())
        if (plan.facts().count(k) && !plan.facts().at(k).craftedFrom.empty()) gem = k;
    ASSERT_FALSE(gem.empty());
    ASSERT_TRUE(plan.setHave(plan.facts().at(gem).craftedFrom, 3).ok());
    // The key points into the derived counts once more, this time for craft.
    auto crafted = plan.craft(plan.materials().find(gem)->first, 1);
    ASSERT_TRUE(crafted.ok()) << *crafted.refused;
    EXPECT_EQ(plan.have(gem), 1);
}

TEST(PlannerCrafting, LowerTiersCountTowardHigherOnes) {
    auto plan = emptyPlan();
    // Phase 5 to 6 needs 6 of the highest gem tier.
    GoalId id = plan.addGoal(only(character("HuTao"), 5, 6, 80, 90)).change.goalIds.at(0);
    const std::string g1 = tier("gem:Pyro", 1), g2 = tier("gem:Pyro", 2), g3 = tier("gem:Pyro", 3), g4 = tier("gem:Pyro", 4);
    plan.setHave(g1, 9);   // -> 3 of tier 2
    plan.setHave(g3, 17);  // + 1 crafted = 18 -> 6 of tier 4
    // The result is copied because the counts change further down. The goal itself needs none of
    // tiers 2 and 3: what is crafted there is a step on the way to tier 4, reported under its own
    // tier.
    auto m = plan.materials();
    EXPECT_EQ(m.at(g2).crafted, 3);
    EXPECT_EQ(m.at(g3).crafted, 1);
    EXPECT_EQ(m.at(g4).crafted, 6);
    EXPECT_EQ(m.at(g4).missing, 0);
    auto mora = [&](const std::string& k) { return shipped().facts.at(k).craftMora; };
    // The mora follows the pieces made, not the pieces used up: 3, 1 and 6 pieces, each at the
    // price of its own tier.
    EXPECT_EQ(m.at(g2).craftMora + m.at(g3).craftMora + m.at(g4).craftMora, 3 * mora(g2) + 1 * mora(g3) + 6 * mora(g4));
    EXPECT_EQ(m.at(g4).shares.at(0).got, 6);

    // One fewer at the bottom: nothing carries to tier 3 and one gemstone is missing.
    plan.setHave(g1, 8);
    // 8 of tier 1 make 2 of tier 2, too few for one of tier 3. The 17 already there make 5 of tier
    // 4 with 2 left over, one short of the 6 needed.
    m = plan.materials();
    EXPECT_EQ(m.at(g4).crafted, 5);
    EXPECT_EQ(m.at(g4).missing, 1);
    EXPECT_FALSE(plan.ready(id));

    // Crafting in the inventory: 3 -> 1, refused without enough below.
    EXPECT_FALSE(plan.craft(g4, 6).ok());
    // craft changes the real counts, while materials() works out what could be made. Six pieces
    // would use 18 of tier 3 and there are 17; five use 15 and leave 2.
    auto r = plan.craft(g4, 5);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(plan.have(g3), 2);
    EXPECT_EQ(plan.have(g4), 5);
    EXPECT_FALSE(plan.craft(data().character("HuTao")->bossMaterial, 1).ok()) << "boss drops do not craft";

    // With the rest of what it needs at hand, the goal is ready.
    plan.setHave(g3, 20);
    // g4 is left at 5 of 6: the 20 of tier 3 can make the last one, and ready counts that. No mora
    // or EXP items are set here, so ready does not wait for them.
    for (auto& [key, need] : plan.needs(id).materials)
        if (key != g4) plan.setHave(key, need);
    EXPECT_TRUE(plan.ready(id));
}

// What the craft button offers: what the goals still miss, made only from what
// the tier below has beyond the goals' own need of it.
TEST(PlannerCrafting, CraftingNeverTakesWhatTheGoalsNeedAtTheTierBelow) {
    // craftable is the smaller of two numbers: the gemstones still missing, and a third, rounded
    // down, of the chunks beyond the goal's own need. With 20 chunks and 4 gemstones the 11 spare
    // chunks would make 3, but 2 gemstones are missing, so the answer is 2.
    const std::string g3 = tier("gem:Pyro", 3), g4 = tier("gem:Pyro", 4);
    struct Case {
        const char* what;
        int fromPhase;  // 3: the goal needs 9 chunks and 6 gemstones; 5: only the gemstones
        std::int64_t chunks, gemstones;
        std::int64_t craftable;
    };
    const Case cases[] = {
        {"20 chunks, 9 of them needed: 11 spare make 3", 3, 20, 0, 3},
        {"27 chunks: 18 spare make the 6 missing", 3, 27, 0, 6},
        {"no chunk spare", 3, 9, 0, 0},
        {"fewer chunks than needed", 3, 5, 0, 0},
        {"2 gemstones still missing", 3, 20, 4, 2},
        {"nothing missing", 3, 40, 6, 0},
        {"chunks not needed themselves", 5, 20, 0, 6},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto plan = emptyPlan();
        // The level goes with the phase: 60 is the top of phase 3 and 80 the top of phase 5, so
        // both goals are accepted.
        GoalId id = plan.addGoal(only(character("HuTao"), c.fromPhase, 6, c.fromPhase == 3 ? 60 : 80, 90)).change.goalIds.at(0);
        plan.setHave(g3, c.chunks);
        plan.setHave(g4, c.gemstones);
        // A goal that starts at phase 5 needs no chunks and has no entry for them, so the key is
        // looked up before at() reads it.
        const auto chunkNeed = plan.needs(id).materials.count(g3) ? plan.needs(id).materials.at(g3) : 0;
        ASSERT_EQ(chunkNeed, c.fromPhase == 3 ? 9 : 0);
        const auto chunksGot = std::min(chunkNeed, c.chunks);
        EXPECT_EQ(plan.craftable(g4), c.craftable);
        if (c.craftable == 0) continue;
        ASSERT_TRUE(plan.craft(g4, c.craftable).ok());
        // The goal keeps every chunk it had of its own need.
        if (chunkNeed > 0) EXPECT_EQ(plan.materials().at(g3).shares.at(0).got, chunksGot);
        // From 20 chunks, 3 gemstones use 9 and leave 11, of which 2 are spare, too few for
        // another. From 27 the other limit holds: all 6 are made and none is missing.
        EXPECT_EQ(plan.craftable(g4), 0) << "nothing more to make from what is spare";
    }
}

// The weekday, with 0 for Monday, is that of the local time less four hours. The last row lies
// before 1970: one hour before the epoch, less four more, is still Wednesday. That needs a
// division that rounds down, as cutting toward zero would land on Thursday.
TEST(PlannerToday, TheGameDayTurnsAt4InTheRegionsTime) {
    struct Row { std::int64_t unix; int offsetMinutes; int weekday; };
    for (auto r : {Row{1798055999, 8 * 60, 2}, Row{1798056000, 8 * 60, 3},  // 03:59:59 and 04:00 at UTC+8, 24 December
                   Row{1798102799, -5 * 60, 2}, Row{1798102800, -5 * 60, 3}, // the same at UTC-5
                   Row{1797822000, 60, 0}, Row{1798336800, 60, 5},            // Monday 04:00; Sunday 03:00 is still Saturday
                   Row{-3600, 0, 2}})                                          // before 1970: Wednesday 23:00
        EXPECT_EQ(planner::gameWeekday(r.unix, r.offsetMinutes), r.weekday) << r.unix << " " << r.offsetMinutes;
}

TEST(PlannerToday, ListsWhatCanBeFarmedTodayForTheGoals) {
    auto plan = emptyPlan();
    // Talent 1 to 2 (a Tuesday, Friday and Sunday book) and the first two ascensions.
    ASSERT_TRUE(plan.addGoal(only(character("HuTao"), 0, 2, 20, 40, {1, 1, 1}, {2, 1, 1})).ok());
    // Works the list out from the plan at each call, so counts set in between are seen, and keeps
    // the order that today() gives.
    auto names = [&](int weekday) {
        std::vector<std::string> out;
        for (auto& item : planner::today(plan, weekday)) out.push_back(item.material);
        return out;
    };
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::string book = "TeachingsOfDiligence", common = tier("common:Nectar", 1),
                      jade = data().character("HuTao")->bossMaterial;
    // The order among the boss drops is not under test, so these three are compared sorted. The
    // domain has to be first and the enemy drop last.
    const std::vector<std::string> bosses = sorted({tier("gem:Pyro", 1), tier("gem:Pyro", 2), jade});
    auto tuesday = names(1);
    ASSERT_EQ(tuesday.size(), 5u) << "the book, two gems, the boss drop, the enemy drop; no local specialty";
    EXPECT_EQ(tuesday.front(), book) << "the day's domain first";
    EXPECT_EQ(sorted({tuesday[1], tuesday[2], tuesday[3]}), bosses);
    EXPECT_EQ(tuesday.back(), common);
    auto monday = names(0);
    EXPECT_EQ(std::count(monday.begin(), monday.end(), book), 0) << "no book on a Monday";
    // The two ascensions take 3 and 15 and the talent level takes 6, which makes 24. With 20 at
    // hand, 4 are missing.
    EXPECT_EQ(planner::today(plan, 1).back().missing, 3 + 15 + 6);
    plan.setHave(common, 20);
    EXPECT_EQ(planner::today(plan, 1).back().missing, 4);
    plan.setHave(book, 3);
    // Book, enemy drop and boss drop now meet their needs exactly. The gems have no count, so they
    // are what remains.
    plan.setHave(common, 24);
    plan.setHave(jade, 2);
    EXPECT_EQ(sorted(names(1)), sorted({tier("gem:Pyro", 1), tier("gem:Pyro", 2)})) << "finished items are left out";
}

namespace {

using planner::PlaceKind;

// One expected row. Goals are given by position because their ids are handed out when the plan is
// built.
struct PlaceRow {
    PlaceKind kind;
    std::string name;
    std::int32_t resin;
    std::vector<std::string> materials;  // in order
    std::vector<int> goals;              // positions in the plan's priority order
};

struct PlacesCase {
    const char* what;
    std::vector<Goal> goals;
    int weekday;  // 0 Monday
    Counts have;
    std::vector<PlaceRow> places;
};

// Adds the goals in the order given, which becomes their priority. A refused goal or count is
// reported by its key, since the case would otherwise test a different plan.
planner::Plan planOf(const std::vector<Goal>& goals, const Counts& have) {
    auto plan = emptyPlan();
    for (auto& g : goals) EXPECT_TRUE(plan.addGoal(g).ok()) << g.subject;
    for (auto& [k, v] : have) EXPECT_TRUE(plan.setHave(k, v).ok()) << k;
    return plan;
}

}  // namespace

// What the goals miss is grouped into domains, bosses, weekly bosses and a Gather row, in that
// order. Domains depend on the weekday. Gems can come from several bosses, so many of the cases
// are about the row they join.
TEST(PlannerToday, PlacesGroupWhatTheGoalsMissByWhereItIsFarmed) {
    const std::string ballad = "TeachingsOfBallad";
    auto anemo = [](int t) { return tier("gem:Anemo", t); };
    auto slime = [](int t) { return tier("common:Slime", t); };
    auto chaos = [](int t) { return tier("elite:ChaosDevice", t); };
    auto dandelion = [](int t) { return tier("weaponMaterial:DandelionGladiator", t); };
    auto insignia = [](int t) { return tier("common:TreasureHoarderInsignia", t); };
    auto mask = [](int t) { return tier("common:HilichurlMask", t); };
    // Level 40 ends phase 1 and begins phase 2, so with 40 at both ends the ascension is all that
    // is left of the goal.
    const Goal kazuha = only(character("KaedeharaKazuha"), 1, 2, 40, 40);
    const Goal xiao = only(character("Xiao"), 1, 2, 40, 40);
    const Goal jean = only(character("Jean"), 5, 6, 80, 80, {6, 1, 1}, {7, 1, 1});
    const Goal amos = only(weapon("AmosBow"), 0, 3, 20, 50);
    const Goal amosFirst = only(weapon("AmosBow"), 0, 1, 20, 20);
    const Goal fischl = only(character("Fischl"), 2, 2, 40, 40, {1, 1, 1}, {2, 1, 1});
    // Two cases share this row. The local specialty comes first, then the enemy drops by the
    // priority of their goals: the insignia for Kazuha, then slimes and chaos devices for the bow,
    // lower tiers first.
    const PlaceRow gatherKazuhaAmos{PlaceKind::Gather, "Gather", 0,
                                    {"SeaGanoderma", insignia(1), slime(1), slime(2), chaos(1), chaos(2)}, {0, 1}};
    // Gems join a boss the goals visit anyway if it drops them, failing that a weekly boss they
    // visit, and failing that a row of their own, named for the bosses that drop them. A boss
    // whose material is complete is no longer visited: 20 of HurricaneSeed do that for Jean, and
    // her gems move to Dvalin.
    const PlacesCase cases[] = {
        {"the day's domain first, the gems with the boss the goal visits, tiers low to high",
         {kazuha, amos}, 2, {},
         {{PlaceKind::Domain, "Cecilia Garden", 20, {dandelion(1), dandelion(2)}, {1}},
          {PlaceKind::Boss, "Maguu Kenki", 40, {"MarionetteCore", anemo(2)}, {0}},
          gatherKazuhaAmos}},
        {"a closed domain is absent; local specialties are gathered any day",
         {kazuha, amos}, 0, {},
         {{PlaceKind::Boss, "Maguu Kenki", 40, {"MarionetteCore", anemo(2)}, {0}}, gatherKazuhaAmos}},
        {"a boss that does not drop the gems: they get a row named for the bosses",
         {xiao, amosFirst}, 3, {},
         {{PlaceKind::Boss, "Anemo Hypostasis +8 more", 40, {anemo(2)}, {0}},
          {PlaceKind::Boss, "Primo Geovishap", 40, {"JuvenileJade"}, {0}},
          {PlaceKind::Gather, "Gather", 0, {"Qingxin", slime(1), chaos(1)}, {0, 1}}}},
        {"another goal's boss brings the gems; done materials are absent",
         {xiao, kazuha}, 3, {{"Qingxin", 10}, {"SeaGanoderma", 10}, {slime(1), 15}, {insignia(1), 15}},
         {{PlaceKind::Boss, "Maguu Kenki", 40, {"MarionetteCore", anemo(2)}, {0, 1}},
          {PlaceKind::Boss, "Primo Geovishap", 40, {"JuvenileJade"}, {0}}}},
        {"with its boss material done, a weekly boss that drops the gems brings them",
         {jean, amosFirst}, 0, {{"HurricaneSeed", 20}},
         {{PlaceKind::WeeklyBoss, "Dvalin", 60, {"DvalinsPlume", anemo(4)}, {0}},
          {PlaceKind::Gather, "Gather", 0, {"DandelionSeed", mask(3), slime(1), chaos(1)}, {0, 1}}}},
        {"a boss is visited before a weekly boss for the gems",
         {jean, amosFirst}, 0, {},
         {{PlaceKind::Boss, "Anemo Hypostasis", 40, {"HurricaneSeed", anemo(4)}, {0}},
          {PlaceKind::WeeklyBoss, "Dvalin", 60, {"DvalinsPlume"}, {0}},
          {PlaceKind::Gather, "Gather", 0, {"DandelionSeed", mask(3), slime(1), chaos(1)}, {0, 1}}}},
        {"domains of a day by the highest-priority goal, not by name",
         {fischl, amosFirst}, 2, {},
         {{PlaceKind::Domain, "Forsaken Rift", 20, {ballad}, {0}},
          {PlaceKind::Domain, "Cecilia Garden", 20, {dandelion(1)}, {1}},
          {PlaceKind::Gather, "Gather", 0, {tier(data().character("Fischl")->common, 1), slime(1), chaos(1)}, {0, 1}}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto plan = planOf(c.goals, c.have);
        auto places = planner::todayPlaces(plan, c.weekday);
        // Names are compared first, and with ASSERT: after that both lists have the same length,
        // so k is valid in each.
        std::vector<std::string> names, expectedNames;
        for (auto& p : places) names.push_back(p.name);
        for (auto& p : c.places) expectedNames.push_back(p.name);
        ASSERT_EQ(names, expectedNames);
        for (std::size_t k = 0; k < places.size(); ++k) {
            SCOPED_TRACE(places[k].name);
            auto& want = c.places[k];
            EXPECT_EQ(places[k].kind, want.kind);
            EXPECT_EQ(places[k].resin, want.resin);
            std::vector<std::string> keys;
            for (auto& m : places[k].materials) {
                keys.push_back(m.material);
                // The row shows the plan's total for the material, which is what all goals
                // together still miss.
                EXPECT_EQ(m.missing, plan.materials().at(m.material).missing) << m.material;
                EXPECT_GT(m.missing, 0) << m.material;
            }
            EXPECT_EQ(keys, want.materials);
            std::vector<GoalId> goals;
            for (int i : want.goals) goals.push_back(plan.goals().at(i).id);
            EXPECT_EQ(places[k].goals, goals);
        }
    }
}

TEST(PlannerToday, PlacesFollowTheWeekdayAndThePriority) {
    auto plan = planOf({only(character("Fischl"), 1, 2, 40, 40, {1, 1, 1}, {2, 1, 1}), only(weapon("AmosBow"), 0, 1, 20, 20)}, {});
    const auto& local = data().character("Fischl")->localSpecialty;
    // One bit for each weekday, with Monday at bit 0. The shift binds tighter than &, so ballad >>
    // day & 1 is the bit of that day.
    const std::uint8_t ballad = shipped().facts.at("TeachingsOfBallad").weekdays;
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        auto places = planner::todayPlaces(plan, day);
        ASSERT_FALSE(places.empty());
        // The local specialty stays missing and can be gathered on any day, so the Gather row is
        // there all week, and it is last.
        auto& gather = places.back();
        EXPECT_EQ(gather.name, "Gather");
        EXPECT_TRUE(std::any_of(gather.materials.begin(), gather.materials.end(), [&](auto& m) { return m.material == local; }));
        bool rift = std::any_of(places.begin(), places.end(), [](auto& p) { return p.name == "Forsaken Rift"; });
        EXPECT_EQ(rift, bool(ballad >> day & 1));
        // Kinds come in order: domains, bosses, weekly bosses, Gather.
        EXPECT_TRUE(std::is_sorted(places.begin(), places.end(), [](auto& a, auto& b) { return a.kind < b.kind; }));
    }
    // The goals' portraits follow a new priority, and so do the rows of one kind.
    auto before = planner::todayPlaces(plan, 2);
    ASSERT_EQ(before.at(0).name, "Forsaken Rift");
    ASSERT_EQ(before.at(1).name, "Cecilia Garden");
    // Day 2 is a Wednesday, when both domains are open, so their order comes from the priority.
    // The goal at position 1 is the bow, whose domain moves to the front with it.
    ASSERT_TRUE(plan.moveGoal(plan.goals().at(1).id, 0).ok());
    auto after = planner::todayPlaces(plan, 2);
    EXPECT_EQ(after.at(0).name, "Cecilia Garden");
    EXPECT_EQ(after.at(1).name, "Forsaken Rift");
    EXPECT_EQ(after.back().goals, (std::vector<GoalId>{plan.goals()[0].id, plan.goals()[1].id}));
}

// The inventory is written without the JSON library; its text is the library's.
TEST(PlannerStore, TheInventoryIsWrittenAsTheJsonLibraryWritesIt) {
    using Have = std::map<std::string, std::int64_t>;
    // Counts of zero or less are not written. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so it would show a count that passed through one. Quotes, backslash, tab and control
    // character need escapes, while the UTF-8 bytes of the accented letter stay as they are.
    const Have cases[] = {
        {},
        {{"JuvenileJade", 30}},
        {{"A", 0}, {"B", -4}, {"C", 9007199254740993}, {"D", 1}},
        {{"Has \"quotes\" and \\", 2}, {"Plain", 3}},
        {{"Tab\there", 1}, {"Ctrl\x01", 2}},
        {{"Caf\xc3\xa9", 5}, {"Zed", 6}},
    };
    for (auto& have : cases) {
        // Made an object from the start: with no count above zero, an untouched json value would
        // print as null and not as {}.
        nlohmann::json counts = nlohmann::json::object();
        for (auto& [k, v] : have)
            if (v > 0) counts[k] = v;
        // The library keeps object keys sorted, so the writer has to put format before have and
        // the materials in key order.
        const std::string expected = nlohmann::json{{"format", planner::kStoreFormat}, {"have", counts}}.dump();
        EXPECT_EQ(planner::encodeInventory(have), expected);
    }
}

TEST(PlannerStore, GoalsAndTheInventoryReadBackAndBadRecordsAreLeftOut) {
    auto plan = emptyPlan();
    plan.addGoal(character("HuTao"));
    // The second goal has a portrait and a skipped list, so the round trip is tested with these
    // fields filled as well.
    Goal w = weapon("StaffOfHoma");
    w.portrait = "character/HuTao";
    w.skipped = {"SlimeCondensate"};
    plan.addGoal(w);
    plan.setHave("JuvenileJade", 12);
    plan.setHave("Mora", 1'200'000);  // mora and the EXP items are counts too
    plan.setHave("MysticEnhancementOre", 30);
    auto goals = planner::decodeGoals(nlohmann::json::parse(planner::encodeGoals(plan.goals())), data());
    EXPECT_TRUE(goals.problems.empty());
    EXPECT_EQ(goals.value, plan.goals());
    auto have = planner::decodeInventory(nlohmann::json::parse(planner::encodeInventory(plan.inventory())), data());
    EXPECT_TRUE(have.problems.empty());
    EXPECT_EQ(have.value, plan.inventory());

    // kept is the number of goals that survive, and problem is a part of the first message. A
    // fault in one goal costs that goal alone; a wrong outer form or another format costs them
    // all.
    struct Case { const char* what; std::string text; std::size_t kept; const char* problem; };
    const std::string good = R"({"id":1,"kind":"character","subject":"HuTao","level":1,"phase":0,"targetLevel":90,"targetPhase":6})";
    const Case cases[] = {
        {"not an object", "[{\"format\":1,\"goals\":[]}]", 0, "not a stored plan"},
        {"a newer format", R"({"format":2,"goals":[]})", 0, "format 2"},
        {"an unknown character", R"({"format":1,"goals":[)" + good + R"(,{"id":2,"kind":"character","subject":"Someone","level":1,"phase":0,"targetLevel":90,"targetPhase":6}]})", 1, "no character"},
        {"a repeated id", R"({"format":1,"goals":[)" + good + "," + good + "]}", 1, "used twice"},
        {"levels out of range", R"({"format":1,"goals":[{"id":3,"kind":"weapon","subject":"DullBlade","level":1,"phase":0,"targetLevel":90,"targetPhase":6}]})", 0, "0 to 4"},
        {"a wrong type", R"({"format":1,"goals":[{"id":"1","kind":"character","subject":"HuTao"}]})", 0, "not a goal"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = planner::decodeGoals(nlohmann::json::parse(c.text), data());
        EXPECT_EQ(read.value.size(), c.kept);
        ASSERT_FALSE(read.problems.empty());
        EXPECT_NE(read.problems[0].find(c.problem), std::string::npos) << read.problems[0];
    }
    // JSON reads 1e3 as a floating-point number, so it is not taken as a count although its value
    // is 1000. Nothing is not in the catalogue: it is reported as a problem but not listed in
    // unread, hence three problems and two unread keys.
    auto inventory = planner::decodeInventory(
        nlohmann::json::parse(R"({"format":1,"have":{"JuvenileJade":5,"Nothing":3,"SilkFlower":-2,"Qingxin":1e3,"HerosWit":7}})"), data());
    EXPECT_EQ(inventory.value, (std::map<std::string, std::int64_t>{{"HerosWit", 7}, {"JuvenileJade", 5}}));
    EXPECT_EQ(inventory.problems.size(), 3u);
    EXPECT_EQ(inventory.unread, (std::vector<std::string>{"Qingxin", "SilkFlower"})) << "the catalogue's materials whose count is unread";
    EXPECT_FALSE(inventory.unusable);
    // unusable is set when no count can be taken at all: another format, counts given as a list,
    // or no format. One bad count among good ones, as above, does not set it.
    for (auto* whole : {R"({"format":2,"have":{"JuvenileJade":5}})", R"({"format":1,"have":[5]})", R"({"have":{}})"})
        EXPECT_TRUE(planner::decodeInventory(nlohmann::json::parse(whole), data()).unusable) << whole;

    // A weapon has no talents: what a stored weapon goal holds of them is not read, so it reads back as itself.
    auto w2 = planner::decodeGoals(nlohmann::json::parse(
        R"({"format":1,"goals":[{"id":2,"kind":"weapon","subject":"AmosBow","level":1,"phase":0,"targetLevel":90,"targetPhase":6,"targetTalents":[5,5,5]}]})"),
        data());
    ASSERT_EQ(w2.value.size(), 1u);
    EXPECT_EQ(planner::decodeGoals(nlohmann::json::parse(planner::encodeGoals(w2.value)), data()).value, w2.value);

    // A board from before goals: the largest count among a material's copies.
    auto migrated = planner::inventoryFromCopies({{"JuvenileJade", 3}, {"JuvenileJade", 7}, {"SilkFlower", 0}, {"Qingxin", -4}});
    // Copies are not added up: 3 and 7 give 7. Counts of zero or less get no entry.
    EXPECT_EQ(migrated, (std::map<std::string, std::int64_t>{{"JuvenileJade", 7}}));
}

// Another open copy's stored plan merged with this one's: per goal and per
// material, against the stored plan this copy last saw.
TEST(PlannerMerge, EachSidesOwnChangesAreKeptAndOnlyClashesAreNamed) {
    // Gives the goal a fixed id and a target level that can stand for an edit: id 1 with 80 or 70
    // is Amber's goal as changed on one side or the other.
    auto goal = [](planner::GoalId id, const char* who, std::int32_t target = 90) {
        Goal g = character(who);
        g.id = id;
        g.targetLevel = target;
        return g;
    };
    using Goals = std::vector<Goal>;
    using Have = std::map<std::string, std::int64_t>;
    struct Case {
        const char* what;
        Goals base, mine, theirs;
        Have baseHave, mineHave, theirHave;
        std::vector<planner::GoalId> order;  // of the merged goals
        Have have;
        std::vector<std::string> lostCounts;
        std::vector<planner::GoalId> lostGoals;
    };
    const Goal amber = goal(1, "Amber"), xiao = goal(2, "Xiao"), hutao = goal(3, "HuTao");
    // The count changed on both sides goes from 1 to 7 here and to 40 there: 40 stays, and the
    // material is named in lostCounts. Two goals added under id 2 are no clash: both are kept, and
    // one goes on as 3. A goal that base has and the other side lacks was removed there, so it
    // goes here too.
    const Case cases[] = {
        {"counts of different materials", {amber}, {amber}, {amber}, {{"JuvenileJade", 1}}, {{"JuvenileJade", 2}},
         {{"JuvenileJade", 1}, {"Qingxin", 4}}, {1}, {{"JuvenileJade", 2}, {"Qingxin", 4}}, {}, {}},
        {"one count changed on both", {}, {}, {}, {{"JuvenileJade", 1}}, {{"JuvenileJade", 7}}, {{"JuvenileJade", 40}}, {},
         {{"JuvenileJade", 40}}, {"JuvenileJade"}, {}},
        {"a goal added on each side under one id", {amber}, {amber, xiao}, {amber, goal(2, "HuTao")}, {}, {}, {}, {1, 2, 3}, {},
         {}, {}},
        {"this side adds a goal and puts it first", {amber}, {xiao, amber}, {amber}, {}, {}, {}, {2, 1}, {}, {}, {}},
        {"the other side moves, this side edits", {amber, xiao}, {goal(1, "Amber", 80), xiao}, {xiao, amber}, {}, {}, {}, {2, 1},
         {}, {}, {}},
        {"one goal edited on both", {amber}, {goal(1, "Amber", 80)}, {goal(1, "Amber", 70)}, {}, {}, {}, {1}, {}, {}, {1}},
        {"removed there, left alone here", {amber, hutao}, {amber, hutao}, {amber}, {}, {}, {}, {1}, {}, {}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The arguments are the base, this copy and the other copy, in that order. Their places
        // decide which side gives way, and so what is named as lost.
        auto m = planner::mergePlans({c.base, c.baseHave}, {c.mine, c.mineHave}, {c.theirs, c.theirHave});
        std::vector<planner::GoalId> order;
        // Comparing the ids in order shows a missing goal, an extra one and a wrong priority
        // alike.
        for (auto& g : m.goals) order.push_back(g.id);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(m.have, c.have);
        EXPECT_EQ(m.lostCounts, c.lostCounts);
        EXPECT_EQ(m.lostGoals, c.lostGoals);
    }
}
