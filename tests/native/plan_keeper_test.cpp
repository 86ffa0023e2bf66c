// The plan across runs: stored by the frame after a change, read back at
// start, what cannot be used kept aside, and an earlier board's counts taken
// into the inventory once.
#include <gtest/gtest.h>

#include <memory>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "hosts/native/native_host.h"
#include "planner/plan_store.h"

namespace {

using planner::GoalKind;

const std::string kFixture = std::string(FP_SOURCE_DIR) + "/tests/native/fixtures/board-1.5.txt";

// Ends a run as a killed tab ends: no pause, no quit; the storage stays.
std::map<std::string, std::string> kill(std::unique_ptr<NativeHost>& host) {
    // Copied before the reset, because the store belongs to the host and goes with it.
    auto values = host->store.values;
    host.reset();
    return values;
}

// The values go in before launch(), since the plan is read back during the start. Callers end the
// previous host first, so two runs do not overlap and PlanKeeper::i belongs to the one just
// launched.
std::unique_ptr<NativeHost> launchOn(const std::map<std::string, std::string>& values) {
    auto host = std::make_unique<NativeHost>();
    host->store.values = values;
    host->launch();
    return host;
}

// Asks PlanKeeper::i on each call, so it follows a relaunch; a reference kept from an earlier run
// would dangle.
const planner::Plan& plan() { return PlanKeeper::i->plan(); }

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(PlanKeeper, GoalsAndCountsAreStoredByTheFrameAfterAChange) {
    auto host = launchOn({});
    ASSERT_NE(PlanKeeper::i, nullptr);
    std::vector<planner::Change> heard;
    auto& keeper = *PlanKeeper::i;
    keeper.listen(*PlanKeeper::i, [&](const planner::Change& c) { heard.push_back(c); });

    auto goal = planner::defaultGoal(host->app().planData(), GoalKind::Character, "HuTao");
    goal.portrait = "character/HuTao";
    ASSERT_TRUE(keeper.addGoal(goal).ok());
    ASSERT_TRUE(keeper.setHave("JuvenileJade", 12).ok());
    EXPECT_FALSE(keeper.setHave("JuvenileJade", -3).ok());
    ASSERT_EQ(heard.size(), 2u) << "a refused command tells nobody";
    EXPECT_TRUE(heard[0].goals);
    EXPECT_EQ(heard[1].materials, std::vector<std::string>{"JuvenileJade"});
    host->frame();
    EXPECT_FALSE(host->store.values.count(PlanKeeper::kGoalsKey)) << "the frame that shows a change does not write it";
    host->frame();

    host = launchOn(kill(host));
    ASSERT_EQ(plan().goals().size(), 1u);
    EXPECT_EQ(plan().goals()[0].subject, "HuTao");
    EXPECT_EQ(plan().goals()[0].portrait, "character/HuTao");
    EXPECT_EQ(plan().have("JuvenileJade"), 12);
    EXPECT_FALSE(host->store.values.count("planGoals.unreadable"));
}

TEST(PlanKeeper, AnEarlierBoardGivesTheInventoryItsCountsOnce) {
    auto host = launchOn({{"materialListSave", engine::readFile(kFixture)}});
    // The fixture's copies: Juvenile Jade 1, Agnidus Agate Gemstone 8, ... Dvalin's Sigh 50.
    EXPECT_EQ(plan().have("JuvenileJade"), 1);
    // Only the board's list is stored here, with no planInventory, so these counts can come from
    // nowhere else.
    EXPECT_EQ(plan().have("AgnidusAgateGemstone"), 8);
    EXPECT_EQ(plan().have("DvalinsSigh"), 50);
    EXPECT_EQ(plan().inventory().size(), 8u);
    EXPECT_EQ(GameAsset::i->savedMaterialList.size(), 8u) << "the panels stay, tracked by hand";
    host->frame();
    ASSERT_TRUE(host->store.values.count("planInventory"));

    // Taken once: later starts read the stored inventory, not the board.
    auto values = kill(host);
    // Both values differ from the board's: 30 instead of 1, and no Dvalin's Sigh instead of 50.
    // Reading the board again would show in either check.
    values["planInventory"] = "s:" + planner::encodeInventory({{"JuvenileJade", 30}});
    host = launchOn(values);
    EXPECT_EQ(plan().have("JuvenileJade"), 30);
    EXPECT_EQ(plan().have("DvalinsSigh"), 0);

    // Two copies of one material: the larger count.
    auto two = engine::readFile(kFixture);
    // Drops the two characters "l:" that mark a stored list, leaving plain JSON; the same mark is
    // put back before the list is stored again below.
    auto list = engine::Json::parse(two.substr(2));
    list.push_back(list[0]);
    list.back()["currentQuantity"] = 40;
    // Ends the old run before the new one starts; assigning over it would destroy it only after
    // the next launch.
    host.reset();
    host = launchOn({{"materialListSave", "l:" + list.dump()}});
    EXPECT_EQ(plan().have("JuvenileJade"), 40);
}

TEST(PlanKeeper, WhatCannotBeUsedIsKeptAsideAndTheRestLoads) {
    const std::string goodGoal = R"({"id":4,"kind":"weapon","subject":"StaffOfHoma","level":1,"phase":0,"targetLevel":90,"targetPhase":6})";
    struct Case {
        const char* what;
        std::string key, stored;
        std::size_t goals, counts;
    };
    const Case cases[] = {
        {"goals cut short", "planGoals", "s:{\"format\":1,\"goals\":[" + goodGoal, 0, 0},
        {"one goal of an unknown character", "planGoals",
         "s:{\"format\":1,\"goals\":[" + goodGoal + R"(,{"id":5,"kind":"character","subject":"Newcomer","level":1,"phase":0,"targetLevel":90,"targetPhase":6}]})", 1, 0},
        {"goals of a newer format", "planGoals", "s:{\"format\":7,\"goals\":[]}", 0, 0},
        {"not text at all", "planGoals", "i:12", 0, 0},
        {"a count that is not one", "planInventory", R"(s:{"format":1,"have":{"JuvenileJade":3,"SilkFlower":"many"}})", 0, 1},
        // Copying or printing a tree this deep overflows the stack.
        {"goals nested a million deep", "planGoals", "s:{\"format\":1,\"goals\":[" + nested(1'000'000) + "]}", 0, 0},
        {"a count nested a million deep", "planInventory",
         "s:{\"format\":1,\"have\":{\"Qingxin\":4,\"JuvenileJade\":" + nested(1'000'000) + "}}", 0, 1},
        {"an inventory nested a million deep", "planInventory", "s:" + nested(1'000'000), 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = launchOn({{c.key, c.stored}});
        EXPECT_EQ(plan().goals().size(), c.goals);
        EXPECT_EQ(plan().inventory().size(), c.counts);
        ASSERT_TRUE(host->store.values.count(c.key + ".unreadable"));
        EXPECT_EQ(host->store.values[c.key + ".unreadable"], c.stored);
        // Storing again leaves the copy kept aside as it was.
        ASSERT_TRUE(PlanKeeper::i->setHave("Qingxin", 2).ok());
        ASSERT_TRUE(PlanKeeper::i->addGoal(planner::defaultGoal(host->app().planData(), GoalKind::Character, "Xiao")).ok());
        host->frame();
        EXPECT_EQ(host->store.values[c.key + ".unreadable"], c.stored);
        EXPECT_FALSE(host->log.lines.empty());
    }
}

// The inventory holds the one count of each material; where it cannot be
// read, the board's counts stand in (as for a board from before goals), so a
// count the player had is never replaced by 0.
TEST(PlanKeeper, AnInventoryThatCannotBeReadLeavesTheBoardsCountsStanding) {
    // The fixture's copies: Juvenile Jade 1, Agnidus Agate Gemstone 8, ... Dvalin's Sigh 50.
    const std::string board = engine::readFile(kFixture);
    struct Case {
        const char* what;
        std::string inventory;
        std::int64_t jade, sigh, qingxin;
    };
    const Case cases[] = {
        {"not JSON", "s:qwerty", 1, 50, 0},
        {"not text", "i:4", 1, 50, 0},
        {"another format", R"(s:{"format":2,"have":{"JuvenileJade":9}})", 1, 50, 0},
        {"counts that are not an object", R"(s:{"format":1,"have":[1,2]})", 1, 50, 0},
        {"nested a million deep", "s:" + nested(1'000'000), 1, 50, 0},
        // Only the count that cannot be read comes from the board; the rest is the inventory's.
        {"one count below zero", R"(s:{"format":1,"have":{"JuvenileJade":-1,"DvalinsSigh":3,"Qingxin":6}})", 1, 3, 6},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = launchOn({{"materialListSave", board}, {"planInventory", c.inventory}});
        EXPECT_EQ(plan().have("JuvenileJade"), c.jade);
        EXPECT_EQ(plan().have("DvalinsSigh"), c.sigh);
        EXPECT_EQ(plan().have("Qingxin"), c.qingxin);
        EXPECT_EQ(host->store.values["planInventory.unreadable"], c.inventory);
        ASSERT_FALSE(GameAsset::i->savedMaterialList.empty());
        EXPECT_EQ(GameAsset::i->savedMaterialList[0]->currentQuantity, c.jade) << "the board shows the count";
        host->world().pause(true);  // the page hidden: what is stored keeps the counts
        host = launchOn(kill(host));
        EXPECT_EQ(plan().have("JuvenileJade"), c.jade);
        EXPECT_EQ(plan().have("DvalinsSigh"), c.sigh);
        EXPECT_EQ(host->store.values["planInventory.unreadable"], c.inventory);
    }
}
