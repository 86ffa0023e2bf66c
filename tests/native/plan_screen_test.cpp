// The plan screen: when each goal is done and the days ahead, from the
// schedule the ScheduleKeeper works out (the expected plan in the frame after
// a change, the simulated players' range in a later one, only while shown).
#include <gtest/gtest.h>

#include "app/plan_keeper.h"
#include "goals/goal_board.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planner/plan.h"
#include "schedule/plan_screen.h"
#include "schedule/schedule_keeper.h"
#include "settings/game_settings_keeper.h"

namespace {

using planner::GoalKind;

struct PlanScreenFixture : ::testing::Test {
    NativeHost host;
    void SetUp() override {
        host.clock.setDate(2021, 1, 20, 10, 0);  // a Wednesday, 10:00 at UTC
        host.launch();
        // The range's rules are the schedule's; a smaller crowd keeps the debug build quick.
        ScheduleKeeper::i->players = 100;
    }
    const planner::Plan& plan() { return PlanKeeper::i->plan(); }
    std::string current() { return MenuManager::i->CurrentMenu ? MenuManager::i->CurrentMenu->name() : ""; }
    static std::vector<engine::ScreenObject*> live(engine::ScreenObject& parent) {
        std::vector<engine::ScreenObject*> out;
        for (auto& c : parent.children())
            if (!c->pendingDestroy()) out.push_back(c.get());
        return out;
    }
    planner::GoalId add(const planner::Goal& g) {
        auto r = PlanKeeper::i->addGoal(g);
        EXPECT_TRUE(r.ok()) << r.refused.value_or("");
        host.frame();
        return r.change.goalIds.at(0);
    }
    // Talents of the first ability from `from` to `to`, at the phase they need.
    planner::GoalId talents(const std::string& who, int from, int to) {
        auto g = planner::defaultGoal(plan().data(), GoalKind::Character, who);
        g.level = g.targetLevel = 90;
        g.phase = g.targetPhase = 6;
        g.talents = {from, 1, 1};
        g.targetTalents = {to, 1, 1};
        return add(g);
    }
    void openPlan() {
        host.tap("AddButton");
        host.tap("SelectionMenu/Choices/OpenPlan");
        ASSERT_EQ(current(), "PlanMenu");
    }
    // Frames until the expected plan and the range are drawn.
    void settle() { host.frames(3); }
    PlanGoalRow& goalRow(planner::GoalId id) {
        for (auto* r : live(host.require("PlanGoals")))
            if (planner::GoalId(r->get<PlanGoalRow>()->goalId) == id) return *r->get<PlanGoalRow>();
        throw std::runtime_error("no row for goal " + std::to_string(id));
    }
    std::string when(planner::GoalId id) { return goalRow(id).when->text(); }
    std::int32_t expectedDay(planner::GoalId id) {
        for (auto& f : ScheduleKeeper::i->schedule()->goals)
            if (f.goal == id) return f.expectedDay;
        return -2;
    }
    std::vector<PlanDayRow*> days() {
        std::vector<PlanDayRow*> out;
        for (auto* r : live(host.require("PlanDays"))) out.push_back(r->get<PlanDayRow>().get());
        return out;
    }
};

}  // namespace

TEST(PlanWords, DatesAndDayTitlesInTheServersDay) {
    struct Case {
        const char* what;
        std::int64_t unix;
        std::int32_t offset;
        int thisYear;
        int index;
        const char* date;
        const char* title;
    };
    const Case cases[] = {
        {"today", 1611144000, 0, 2021, 0, "20 January", "Today"},
        {"tomorrow", 1611144000 + 86400, 0, 2021, 1, "21 January", "Tomorrow"},
        {"a weekday and a short month", 1611144000 + 2 * 86400, 0, 2021, 2, "22 January", "Friday 22 Jan"},
        {"the offset moves the date", 1611180000, 480, 2021, 3, "21 January", "Thursday 21 Jan"},
        {"west of UTC, the day before", 1611108000, -300, 2021, 4, "19 January", "Tuesday 19 Jan"},
        {"a leap day", 1709208000, 0, 2024, 5, "29 February", "Thursday 29 Feb"},
        {"next year says its year", 1640995200, 0, 2021, 6, "1 January 2022", "Saturday 1 Jan 2022"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = civilDate(c.unix, c.offset);
        EXPECT_EQ(longDate(d, c.thisYear), c.date);
        EXPECT_EQ(dayTitle(c.index, d, c.thisYear), c.title);
    }
}

TEST_F(PlanScreenFixture, OpensFromTheHubAndTheBoardAndBackReturnsThere) {
    talents("Fischl", 1, 2);
    openPlan();
    EXPECT_TRUE(host.shown("PlanMenu"));
    host.tap("PlanMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "SelectionMenu");
    host.tap("SelectionMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "DefaultMenu");

    ASSERT_TRUE(host.shown("TodayCard/TodayWhen"));
    host.tap("TodayCard/TodayWhen");
    EXPECT_EQ(current(), "PlanMenu");
    // My game from the plan returns to the plan, which still returns to the board.
    host.tap("PlanSettings/PlanMyGame");
    EXPECT_EQ(current(), "MyGameMenu");
    MenuManager::i->BackFromMenu();
    EXPECT_EQ(current(), "PlanMenu");
    host.tap("PlanMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "DefaultMenu");
    EXPECT_TRUE(host.shown("AddButton"));
}
