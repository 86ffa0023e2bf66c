// The plan screen: the settings the schedule uses, when each goal is done (the
// expected day, then the simulated players' range), a chart of those days from
// today, and the days ahead with their claims, what they bring, the resin and
// the gathering. Drawn from ScheduleKeeper whenever it has a new schedule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "planner/schedule.h"

class PlanScreen;

// One goal: its portrait, its name, when it is done and what cannot be done.
class PlanGoalRow : public engine::Behaviour<PlanGoalRow> {
public:
    static constexpr const char* kTypeName = "PlanGoalRow";
    static void describe(engine::TypeBuilder<PlanGoalRow>& t);

    std::int32_t goalId = 0;
    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Text> subjectName;
    std::shared_ptr<engine::Text> when;
    std::shared_ptr<engine::Text> problems;
};

// One bar of the chart: from the early to the late day, a mark at the expected day.
// `start` is placed at the early day and spans to the chart's end; `span`, inside
// it, is the share of that up to the late day; `mark` is at the expected day.
class PlanChartRow : public engine::Behaviour<PlanChartRow> {
public:
    static constexpr const char* kTypeName = "PlanChartRow";
    static void describe(engine::TypeBuilder<PlanChartRow>& t);

    std::int32_t goalId = 0;
    std::shared_ptr<engine::Text> label;
    std::shared_ptr<engine::Slider> start;
    std::shared_ptr<engine::Slider> span;
    std::shared_ptr<engine::Slider> mark;
};

// A day, or a week after the first two weeks.
class PlanDayRow : public engine::Behaviour<PlanDayRow> {
public:
    static constexpr const char* kTypeName = "PlanDayRow";
    static void describe(engine::TypeBuilder<PlanDayRow>& t);

    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::Text> claims;
    std::shared_ptr<engine::Text> brings;
    std::shared_ptr<engine::Text> resin;
    std::shared_ptr<engine::Text> gathering;
};

class PlanScreen : public engine::Behaviour<PlanScreen> {
public:
    static constexpr const char* kTypeName = "PlanScreen";
    static void describe(engine::TypeBuilder<PlanScreen>& t);

    static constexpr int kSingleDays = 14;   // then by week
    static constexpr int kMaxWeeks = 52;

    std::shared_ptr<engine::Text> settingsLine;
    std::shared_ptr<engine::Text> status;             // "Working out the range…"
    std::shared_ptr<engine::ScreenObject> emptyHint;  // no goals
    std::shared_ptr<engine::ScreenObject> content;    // what shows with goals
    std::shared_ptr<engine::ScreenObject> goalList;
    std::shared_ptr<PlanGoalRow> goalRow;             // template
    std::shared_ptr<engine::ScreenObject> chartRows;
    std::shared_ptr<PlanChartRow> chartRow;           // template
    std::shared_ptr<engine::ScreenObject> axis;
    std::shared_ptr<engine::Slider> tick;             // template: a month on the axis
    std::shared_ptr<engine::ScreenObject> dayList;
    std::shared_ptr<PlanDayRow> dayRow;               // template
    std::shared_ptr<engine::Text> moreDays;

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;

    // Hands the days to the player as an iCalendar file.
    void AddToCalendar();

    // The last day the chart shows (its right end), from today.
    std::int32_t chartDays() const { return chartDays_; }

private:
    void draw();
    void drawSettings();
    void drawGoals(const planner::Schedule& s);
    void drawChart(const planner::Schedule& s);
    void drawDays(const planner::Schedule& s);
    std::uint64_t drawn_ = 0, settingsDrawn_ = 0;
    std::int32_t chartDays_ = 0;
};

// ---- the words, also for tests ----

// The civil date of a moment at a UTC offset.
struct CivilDate {
    int year = 1970, month = 1, day = 1, weekday = 0;  // weekday 0 Monday
};
CivilDate civilDate(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes);
// "14 March", with the year when it is not `thisYear`: "14 March 2026".
std::string longDate(const CivilDate& d, int thisYear);
// "Today", "Tomorrow", "Thursday 16 Jan" (the year when it is not `thisYear`).
std::string dayTitle(std::int32_t index, const CivilDate& d, int thisYear);
// "I" ... "IV".
std::string romanLevel(std::int32_t level);
// "6 × Forsaken Rift (IV)", "1 × Maguu Kenki", "Weekly: Azhdaha (30 resin)", "2 × Ley line (mora)".
std::string claimText(const planner::Claim& c, const planner::Schedule& s);
// Where and how often, without the cost: "6 × Forsaken Rift (IV)", "Weekly: Azhdaha".
std::string claimWhat(const planner::Claim& c, const planner::Schedule& s);
// What it costs: "120 resin", "1 condensed resin".
std::string claimCost(const planner::Claim& c);
// What the claims are expected to bring: "about 6.6 Teachings of Freedom", "12,000 mora".
std::string yieldText(const std::string& what, double count);
