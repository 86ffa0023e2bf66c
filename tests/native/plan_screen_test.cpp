// The plan screen: when each goal is done and the days ahead, from the
// schedule the ScheduleKeeper works out (the expected plan in the frame after
// a change, the simulated players' range in a later one, only while shown).
#include <gtest/gtest.h>

#include "app/game_asset.h"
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

// Runs the whole app on a native host at a fixed date. Each test adds goals through PlanKeeper,
// runs frames so that ScheduleKeeper can work, then reads the drawn rows back by the names of
// their screen objects. Days count from this Wednesday as 0, so Thursday 21 January is day 1.
struct PlanScreenFixture : ::testing::Test {
    NativeHost host;
    void SetUp() override {
        // The date is set before the launch, so the app starts with it. Several tests rest on this
        // weekday: the domain that gives Amber's books opens a day later.
        host.clock.setDate(2021, 1, 20, 10, 0);  // a Wednesday, 10:00 at UTC
        host.launch();
        // The range's rules are the schedule's; a smaller crowd keeps the debug build quick.
        ScheduleKeeper::i->players = 100;
    }
    const planner::Plan& plan() { return PlanKeeper::i->plan(); }
    std::string current() { return MenuManager::i->CurrentMenu ? MenuManager::i->CurrentMenu->name() : ""; }
    // A removed row can still be among its parent's children while its destruction is pending.
    // Leaving those out keeps the old rows of a rebuilt list from being counted beside the new
    // ones.
    static std::vector<engine::ScreenObject*> live(engine::ScreenObject& parent) {
        std::vector<engine::ScreenObject*> out;
        for (auto& c : parent.children())
            if (!c->pendingDestroy()) out.push_back(c.get());
        return out;
    }
    // One frame runs after the command, so the board has taken up the goal before the test goes
    // on. The id comes from the change that the command reports.
    planner::GoalId add(const planner::Goal& g) {
        auto r = PlanKeeper::i->addGoal(g);
        EXPECT_TRUE(r.ok()) << r.refused.value_or("");
        host.frame();
        return r.change.goalIds.at(0);
    }
    // Talents of the first ability from `from` to `to`, at the phase they need.
    planner::GoalId talents(const std::string& who, int from, int to) {
        // The default goal starts at level 1 and aims at level 90 with talents at 10, so both ends
        // are overwritten. With level 90 and phase 6 at each end no ascension or EXP is left, and
        // the second and third talents stay at 1: what remains is the cost of one talent's levels.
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
    // Finds the row by the goal's id and not by its position, since moving a goal reorders the
    // rows. With no row there is nothing to return a reference to, so it throws and the test
    // fails.
    PlanGoalRow& goalRow(planner::GoalId id) {
        for (auto* r : live(host.require("PlanGoals")))
            if (planner::GoalId(r->get<PlanGoalRow>()->goalId) == id) return *r->get<PlanGoalRow>();
        throw std::runtime_error("no row for goal " + std::to_string(id));
    }
    std::string when(planner::GoalId id) { return goalRow(id).when->text(); }
    // Reads the schedule itself, not the text on screen, so a schedule must have been made before
    // the call. A goal that the schedule does not hold gives -2, which cannot be taken for a day:
    // 0 is today and 1 is tomorrow.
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
    // 1611144000 is noon UTC on 20 January 2021. The offset is in minutes and is added before the
    // date is read: 1611180000 is 22:00 UTC on the 20th, and 480 minutes make it 06:00 on the
    // 21st. 1611108000 is 02:00 UTC, and -300 minutes take it back to 21:00 on the 19th.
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
        // The index decides between Today, Tomorrow and, from 2 on, a title with the weekday. Both
        // forms add the year when it differs from thisYear.
        EXPECT_EQ(longDate(d, c.thisYear), c.date);
        EXPECT_EQ(dayTitle(c.index, d, c.thisYear), c.title);
    }
}

// The plan can be entered from two menus, and Back has to lead to the one it was entered from. The
// first round goes through the hub and returns through it; the second enters from the Today card,
// so Back goes straight to the board.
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

// Three goals cover what a row can say: everything at hand, done on a later day, and partly
// impossible to farm. The order in which they are added is their priority.
TEST_F(PlanScreenFixture, EachGoalSaysWhenItIsDoneOrWhatHasNoSource) {
    auto covered = talents("Fischl", 1, 2);
    for (auto& [key, n] : plan().needs(covered).materials) PlanKeeper::i->setHave(key, n);
    auto amber = talents("Amber", 1, 2);       // Teachings of Freedom: the domain opens on Thursday
    auto zhongli = talents("Zhongli", 9, 10);  // needs a crown: nothing gives it
    openPlan();
    settle();
    ASSERT_TRUE(ScheduleKeeper::i->rangeReady());

    EXPECT_EQ(when(covered), "Done today") << "the inventory covers it";
    EXPECT_EQ(goalRow(covered).subjectName->text(), "Fischl");
    EXPECT_NE(goalRow(covered).portrait->picture(), nullptr);
    EXPECT_EQ(expectedDay(amber), 1);
    // rfind with position 0 matches at the start of the text and nowhere else, so this tests a
    // prefix. What follows the date, such as the range of days, is left free.
    EXPECT_EQ(when(amber).rfind("Done around 21 January", 0), 0u) << when(amber);
    EXPECT_NE(when(amber).find(" resin"), std::string::npos) << when(amber);

    EXPECT_EQ(when(zhongli).rfind("The rest done around ", 0), 0u) << when(zhongli);
    EXPECT_NE(goalRow(zhongli).problems->text().find("Crown of Insight: only from quests, events or rewards"), std::string::npos)
        << goalRow(zhongli).problems->text();
    EXPECT_TRUE(goalRow(zhongli).problems->object()->activeSelf());
    EXPECT_FALSE(goalRow(covered).problems->object()->activeSelf()) << "nothing lacks a source";

    // Rows follow the priority order.
    std::vector<planner::GoalId> order;
    for (auto* r : live(host.require("PlanGoals"))) order.push_back(planner::GoalId(r->get<PlanGoalRow>()->goalId));
    EXPECT_EQ(order, (std::vector<planner::GoalId>{covered, amber, zhongli}));
    // Index 0 is the highest priority: Zhongli goes to the top and the other two keep their order
    // behind it.
    PlanKeeper::i->moveGoal(zhongli, 0);
    settle();
    order.clear();
    for (auto* r : live(host.require("PlanGoals"))) order.push_back(planner::GoalId(r->get<PlanGoalRow>()->goalId));
    EXPECT_EQ(order, (std::vector<planner::GoalId>{zhongli, covered, amber}));

    EXPECT_EQ(host.text("PlanSettings/Line"), "World level 9 \u00B7 domains IV \u00B7 180 resin a day \u00B7 your own day");
}

// Adding the goal ran a frame on the board, so the expected plan exists before the screen opens
// and one more frame is enough for the range. After a change both are out of date, and each takes
// a frame of its own.
TEST_F(PlanScreenFixture, TheExpectedDayComesInTheNextFrameAndTheRangeInALaterOne) {
    auto fischl = talents("Fischl", 1, 6);
    // The board's Today card had the expected plan made, never the range.
    ASSERT_NE(ScheduleKeeper::i->schedule(), nullptr);
    EXPECT_FALSE(ScheduleKeeper::i->rangeReady());
    openPlan();
    EXPECT_EQ(host.text("PlanStatus"), "Working out the range of finish days\u2026");
    EXPECT_EQ(when(fischl).find('('), std::string::npos) << "the expected date alone: " << when(fischl);
    host.frame();
    ASSERT_TRUE(ScheduleKeeper::i->rangeReady());
    EXPECT_NE(when(fischl).find(" \u2013 "), std::string::npos) << "then the range: " << when(fischl);
    EXPECT_FALSE(host.shown("PlanStatus"));

    // A change drops the range on its way: the expected plan first again.
    PlanKeeper::i->addHave("TeachingsOfBallad", 1);
    host.frame();
    EXPECT_FALSE(ScheduleKeeper::i->rangeReady());
    host.frame();
    EXPECT_TRUE(ScheduleKeeper::i->rangeReady());
}

// revision() goes up by one for each schedule made, so the test counts the work through it. A
// change costs one on the board and none on the hub; opening the plan after a change costs two.
TEST_F(PlanScreenFixture, NothingIsWorkedOutWhileNoScreenShowsIt) {
    talents("Fischl", 1, 6);
    host.frames(5);
    // The board's Today card: the expected plan once a change, never the range.
    ASSERT_NE(ScheduleKeeper::i->schedule(), nullptr);
    auto board = ScheduleKeeper::i->revision();
    for (int k = 0; k < 3; ++k) {
        PlanKeeper::i->addHave("TeachingsOfBallad", 1);
        host.frames(5);
        // The count is raised inside the check, so board keeps step with the loop: three changes
        // give three revisions, although five frames run after each.
        EXPECT_EQ(ScheduleKeeper::i->revision(), ++board);
        EXPECT_FALSE(ScheduleKeeper::i->rangeReady());
    }
    host.tap("AddButton");
    PlanKeeper::i->addHave("TeachingsOfBallad", 1);
    host.frames(5);
    EXPECT_EQ(ScheduleKeeper::i->revision(), board) << "the hub hides the board";
    host.tap("SelectionMenu/Choices/OpenPlan");
    EXPECT_EQ(ScheduleKeeper::i->revision(), board) << "nothing in the tap's frame";
    settle();
    const auto made = ScheduleKeeper::i->revision();
    EXPECT_EQ(made, board + 2) << "the expected plan and the range, once";
    EXPECT_TRUE(ScheduleKeeper::i->rangeReady());
    host.tap("PlanMenu/MenuHeader/BackButton");
    PlanKeeper::i->addHave("TeachingsOfBallad", 5);
    host.frames(5);
    EXPECT_EQ(ScheduleKeeper::i->revision(), made) << "the hub shows, not the plan";
    host.tap("SelectionMenu/Choices/OpenPlan");
    settle();
    EXPECT_EQ(ScheduleKeeper::i->revision(), made + 2) << "the expected plan and the range, once";
}

TEST_F(PlanScreenFixture, ACountRaisedOnTheBoardMovesTheDayEarlier) {
    auto amber = talents("Amber", 1, 2);
    const auto need = plan().needs(amber).materials.at("TeachingsOfFreedom");
    // One book short of the need, so the domain that opens tomorrow decides the day. Once the last
    // book is counted nothing waits for that domain, and the same goal is done today.
    PlanKeeper::i->setHave("TeachingsOfFreedom", need - 1);
    host.frame();
    host.tap("TodayCard/TodayWhen");
    settle();
    EXPECT_EQ(expectedDay(amber), 1) << "its domain opens tomorrow";
    EXPECT_EQ(when(amber).rfind("Done around 21 January", 0), 0u) << when(amber);
    host.tap("PlanMenu/MenuHeader/BackButton");
    ASSERT_EQ(current(), "DefaultMenu");

    GoalBoardPanel* panel = nullptr;
    // An object in the layout may have no GoalBoardPanel, so the pointer is tested before its
    // material is read.
    for (auto* c : live(*GameAsset::i->VerticalLayout))
        if (auto p = c->get<GoalBoardPanel>(); p && p->material == "TeachingsOfFreedom") panel = p.get();
    ASSERT_NE(panel, nullptr);
    host.tap(*panel->object()->findChild("Counter")->findChild("Plus"));
    EXPECT_EQ(plan().have("TeachingsOfFreedom"), need);
    host.tap("TodayCard/TodayWhen");
    settle();
    EXPECT_EQ(expectedDay(amber), 0);
    EXPECT_EQ(when(amber), "Done today");
}

// At 180 resin the goal must take longer than today, or the cut to 60 might not move its day;
// hence the check that before is above 0. The change is made with the plan open: the settings line
// follows in one frame, the dates once the schedule has been worked out again.
TEST_F(PlanScreenFixture, LessResinADayMovesTheDatesLater) {
    auto fischl = talents("Fischl", 1, 6);  // books and mora: resin decides
    openPlan();
    settle();
    const auto before = expectedDay(fischl);
    const auto text = when(fischl);
    ASSERT_GT(before, 0);
    auto s = GameSettingsKeeper::i->settings();
    s.resinPerDay = 60;
    GameSettingsKeeper::i->change(s);
    host.frame();
    EXPECT_NE(host.text("PlanSettings/Line").find("60 resin a day"), std::string::npos) << host.text("PlanSettings/Line");
    settle();
    EXPECT_GT(expectedDay(fischl), before);
    EXPECT_NE(when(fischl), text);
    EXPECT_NE(days().front()->resin->text().find(" of 60"), std::string::npos) << days().front()->resin->text();
}

TEST_F(PlanScreenFixture, TheDaysAheadListTodaysClaimsByPlaceThenWeeks) {
    talents("Fischl", 1, 6);
    talents("Zhongli", 1, 10);  // weekly boss materials: weeks
    openPlan();
    settle();
    auto& s = *ScheduleKeeper::i->schedule();
    auto rows = days();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0]->title->text(), "Today");
    EXPECT_EQ(rows[1]->title->text(), "Tomorrow");
    EXPECT_EQ(rows[2]->title->text(), "Friday 22 Jan");
    ASSERT_FALSE(s.days.front().claims.empty());
    EXPECT_NE(rows[0]->claims->text().find("\u00D7 Forsaken Rift (IV) for Fischl"), std::string::npos) << rows[0]->claims->text();
    // Each of today's claims has to be in the row in the words claimText gives it, so a claim
    // missing from the list fails here.
    for (auto& c : s.days.front().claims) EXPECT_NE(rows[0]->claims->text().find(claimText(c, s)), std::string::npos);
    EXPECT_NE(rows[0]->brings->text().find("Teachings of Ballad"), std::string::npos) << rows[0]->brings->text();
    EXPECT_EQ(rows[0]->resin->text().rfind("Resin " + std::to_string(s.days[0].resinSpent) + " of 180", 0), 0u);
    // A weekly boss's materials are an estimate.
    bool weekly = false;
    for (auto* r : rows)
        if (r->claims->text().find("Weekly: ") != std::string::npos) {
            weekly = true;
            EXPECT_NE(r->brings->text().find("(estimate)"), std::string::npos) << r->brings->text();
        }
    EXPECT_TRUE(weekly);
    // After two weeks, by week.
    ASSERT_GT(s.days.size(), std::size_t(PlanScreen::kSingleDays));
    ASSERT_GT(rows.size(), std::size_t(PlanScreen::kSingleDays));
    // Today, 20 January, is index 0, so the last single day, index 13, is 2 February, and the
    // first week row, index 14, starts on 3 February.
    EXPECT_EQ(rows[PlanScreen::kSingleDays]->title->text(), "Week from 3 February");
    EXPECT_EQ(rows[PlanScreen::kSingleDays - 1]->title->text(), "Tuesday 2 Feb");
}

// Positions on the chart are shares of chartDays(), with 0 for today. Bars come in the order of
// the schedule's goals, so bars[k] and s.goals[k] belong to the same goal.
TEST_F(PlanScreenFixture, TheChartHasABarPerGoalFromTheEarlyToTheLateDay) {
    auto amber = talents("Amber", 1, 2);
    auto fischl = talents("Fischl", 1, 8);
    openPlan();
    settle();
    auto& s = *ScheduleKeeper::i->schedule();
    auto screen = host.require("PlanMenu").get<PlanScreen>();
    const double span = screen->chartDays();
    auto bars = live(host.require("PlanChartRows"));
    ASSERT_EQ(bars.size(), 2u);
    for (std::size_t k = 0; k < bars.size(); ++k) {
        auto& bar = *bars[k]->get<PlanChartRow>();
        auto& f = s.goals[k];
        SCOPED_TRACE(bar.label->text());
        EXPECT_EQ(planner::GoalId(bar.goalId), f.goal);
        // With 14 days shown, an early day of 2 and a late day of 9, start is 2/14 and span is (9
        // - 2) / (14 - 2) = 7/12. Then 7/12 of the remaining 12/14 is 7/14, and 2/14 + 7/14 is
        // 9/14, the late day.
        EXPECT_NEAR(bar.start->value(), f.earlyDay / span, 1e-6);
        EXPECT_NEAR(bar.mark->value(), f.expectedDay / span, 1e-6);
        // The span is a share of what is right of the start: it ends at the late day.
        EXPECT_NEAR(bar.start->value() + bar.span->value() * (1 - bar.start->value()), f.lateDay / span, 1e-6);
        EXPECT_LE(f.lateDay, span);
    }
    EXPECT_EQ(bars[0]->get<PlanChartRow>()->label->text(), "Amber");
    EXPECT_GE(span, 14);
    // A short span is marked by week: the 27th is the first Wednesday after today.
    auto ticks = live(host.require("PlanAxis/Months"));
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front()->getInChildren<engine::Text>()->text(), "27 Jan");
    EXPECT_NEAR(ticks.front()->get<engine::Slider>()->value(), 7 / span, 1e-6);
    (void)amber;
    (void)fischl;
}

TEST_F(PlanScreenFixture, AddToCalendarHandsTheDaysOverAsAnICalendarFile) {
    talents("Fischl", 1, 6);
    openPlan();
    settle();
    host.tap("PlanCalendar");
    ASSERT_EQ(host.system.offered.size(), 1u);
    auto& file = host.system.offered.front();
    EXPECT_EQ(file.name, "farm-planner-days-2021-01-20.ics");
    std::string text = file.text;
    // iCalendar folds a long line with a line break and a space, and a fold may fall inside a
    // name. Taking out each three-character fold joins the lines, so the searches below find whole
    // names.
    for (std::size_t at; (at = text.find("\r\n ")) != std::string::npos;) text.erase(at, 3);  // unfolded
    EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_NE(text.find("Fischl"), std::string::npos) << "goals by name";
    EXPECT_NE(text.find("Teachings of Ballad"), std::string::npos) << "materials by the catalogue's name";
    ASSERT_FALSE(host.system.notices.empty());
    EXPECT_EQ(host.system.notices.back(), "Your days are in farm-planner-days-2021-01-20.ics: open it to add them to your calendar.");
}
