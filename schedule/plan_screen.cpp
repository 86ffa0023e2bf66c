/*
 * Turns the schedule that ScheduleKeeper holds into the text, rows and sliders of a screen. A
 * notice from the keeper, or the screen being enabled, leads to draw(), which settles the hint and
 * status texts first and then fills goal rows, chart and day rows from the same schedule. Goal
 * names, ticked claims and settings come from other keepers at the moment of drawing, so much of
 * the code allows for a keeper or goal that is not there. The remembered revisions decide what is
 * redrawn: update() compares the one for the settings, draw() the one for the schedule. The word
 * helpers near the top are free functions that turn claims, dates and amounts into phrases, and
 * the calendar export reuses the name lookups among them.
 */
#include "schedule/plan_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "planner/calendar.h"
#include "planner/words.h"
#include "schedule/schedule_keeper.h"
#include "schedule/today_done_keeper.h"
#include "settings/game_settings_keeper.h"

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kDot = " \u00B7 ";

// Sets a text and shows its object only while it says something.
void showText(const std::shared_ptr<engine::Text>& t, const std::string& s) {
    // A null text is skipped, so a field left unset costs only its own line of the screen.
    if (!t) return;
    t->setText(s);
    if (t->object()) t->object()->setActive(!s.empty());
}

// Three keys are answered before the catalogue is asked. A key the catalogue does not know comes
// back unchanged, so the text shows the key instead of a gap.
std::string materialName(const std::string& key) {
    if (key == "mora") return "mora";
    if (key == "characterExp") return "character EXP";
    if (key == "weaponExp") return "weapon EXP";
    auto m = AppRun::current().catalogue().material(key);
    return m ? m->materialName : key;
}

// Gives an empty string when there is no plan or the goal is not in it. The day rows test for that
// and leave out " for ...".
std::string goalName(planner::GoalId id) {
    auto* g = PlanKeeper::i ? PlanKeeper::i->plan().goal(id) : nullptr;
    return g ? goalSubjectName(*g) : std::string();
}

// Resin a claim costs: the original resin paid, or the condensed resin's worth.
std::int64_t resinOf(const planner::Claim& c) {
    // Whole uses only, by integer division. If one condensed resin gave 2 rewards and cost 40, a
    // claim of 6 times would count as 3 uses, or 120 resin. A fact of 0 rewards gives 0 instead of
    // a division by zero.
    if (!c.condensed) return c.resin;
    auto& f = AppRun::current().scheduleFacts();
    return f.condensedRewards > 0 ? std::int64_t(c.times / f.condensedRewards) * f.condensedCost : 0;
}

// The figures that rest on an estimate: weekly bosses' materials, world bosses at the top world level.
bool estimated(const planner::Claim& c, const planner::Schedule& s, const std::string& what) {
    // These two count as firm whatever the claim, so the test has to come before the weekly boss
    // rule, which marks everything else such a claim brings.
    if (what == "mora" || what == "characterExp") return false;
    if (c.kind == planner::ClaimKind::WeeklyBoss) return true;
    auto& f = AppRun::current().scheduleFacts();
    return c.kind == planner::ClaimKind::WorldBoss && (s.worldLevel >= f.worldBossTopLevel || f.worldBossBasis.uncertain);
}

// Small amounts keep one decimal, but not one that would read ".0": 6.63 gives "6.6", 6.97 gives
// "7" and 12.4 gives "12". Only values under 10 reach the buffer in ordinary use, so 16 characters
// hold them.
std::string number(double v) {
    if (v >= 10 || std::abs(v - std::round(v)) < 0.05) return groupedNumber(std::int64_t(std::llround(v)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Changes a plain A to Z only; any other first character, such as a digit, stays as it is.
std::string lowerFirst(std::string s) {
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = char(s[0] - 'A' + 'a');
    return s;
}

}  // namespace

// ---- the words ----

CivilDate civilDate(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes) {
    // The offset is added first, so the day changes at local midnight. One offset serves the whole
    // calculation.
    std::int64_t t = unixSeconds + std::int64_t(utcOffsetMinutes) * 60;
    // Division rounds towards zero, so moments before 1970 need the shift to round down. With t =
    // -3600 it gives day -1, where plain division would give day 0.
    std::int64_t days = t >= 0 ? t / kDay : (t - kDay + 1) / kDay;
    CivilDate d;
    // Adding 7 keeps the remainder from going negative, and 3 is Thursday when Monday is 0. Day 0
    // gives 3 and day -1 gives 2, a Wednesday.
    d.weekday = int(((days % 7) + 7 + 3) % 7);  // 1970-01-01 was a Thursday
    // Days to a civil date (proleptic Gregorian).
    std::int64_t z = days + 719468;
    // Years are counted from 1 March here, so a leap day falls at the end of its year. 719468 is
    // the number of days from 1 March of year 0 to 1970-01-01, and 146097 the days in 400 years.
    // Day 0 falls in era 4 with 135080 days left over.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The small terms take out the leap days before dividing by 365, which gives the year within
    // the era, 0 to 399. For 1970-01-01 this is 369, and the next line gives day 306 of that
    // March-based year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month 0 is March. Day 306 gives month 10 and, below, day 306 - 306 + 1 = 1; month 10 then
    // maps to January.
    const std::int64_t mp = (5 * doy + 2) / 153;
    d.day = int(doy - (153 * mp + 2) / 5 + 1);
    d.month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they add one: 369 + 4 * 400 +
    // 1 = 1970.
    d.year = int(yoe + era * 400 + (d.month <= 2));
    return d;
}

// The month must be 1 to 12, because it indexes kMonths directly; civilDate() keeps to that range.
std::string longDate(const CivilDate& d, int thisYear) {
    std::string s = std::to_string(d.day) + " " + kMonths[std::size_t(d.month - 1)];
    if (d.year != thisYear) s += " " + std::to_string(d.year);
    return s;
}

// The index is the day's place in the schedule, not a date: 0 and 1 become words and the date is
// then ignored. The weekday must be counted from Monday as 0, as civilDate() does.
std::string dayTitle(std::int32_t index, const CivilDate& d, int thisYear) {
    if (index == 0) return "Today";
    if (index == 1) return "Tomorrow";
    std::string s = std::string(planner::weekdayName(d.weekday)) + " " + std::to_string(d.day) + " " +
                    std::string(kMonths[std::size_t(d.month - 1)]).substr(0, 3);
    if (d.year != thisYear) s += " " + std::to_string(d.year);
    return s;
}

std::string romanLevel(std::int32_t level) {
    static constexpr std::array<const char*, 6> kRoman = {"I", "II", "III", "IV", "V", "VI"};
    // A level outside 1 to 6 is written in digits, so the table is never read past its ends.
    return level >= 1 && level <= 6 ? kRoman[std::size_t(level - 1)] : std::to_string(level);
}

std::string claimWhat(const planner::Claim& c, const planner::Schedule& s) {
    const std::string times = std::to_string(c.times) + " \u00D7 ";
    switch (c.kind) {
        case planner::ClaimKind::TalentDomain: return times + c.place + " (" + romanLevel(s.talentDomainLevel) + ")";
        case planner::ClaimKind::WeaponDomain: return times + c.place + " (" + romanLevel(s.weaponDomainLevel) + ")";
        case planner::ClaimKind::WorldBoss: return times + c.place;
        // A single weekly claim drops the "1 ×"; the count appears only when a summed period holds
        // more than one.
        case planner::ClaimKind::WeeklyBoss: return (c.times > 1 ? times : std::string()) + "Weekly: " + c.place;
        case planner::ClaimKind::LeyLineMora: return times + "Ley line (mora)";
        case planner::ClaimKind::LeyLineExp: return times + "Ley line (EXP)";
    }
    // Reached by a kind that has no case above, which then shows its bare place.
    return c.place;
}

std::string claimText(const planner::Claim& c, const planner::Schedule& s) {
    std::string out = claimWhat(c, s);
    // Only weekly bosses carry their cost in the line. In a summed period c.resin is the total
    // over the claims added together.
    if (c.kind == planner::ClaimKind::WeeklyBoss) out += " (" + std::to_string(c.resin) + " resin)";
    if (c.condensed) out += ", condensed resin";
    return out;
}

std::string claimCost(const planner::Claim& c) {
    if (!c.condensed) return groupedNumber(c.resin) + " resin";
    const auto rewards = AppRun::current().scheduleFacts().condensedRewards;
    // At least one use is named, even if the division gives 0. With 2 rewards a use, 6 times reads
    // "3 condensed resin" and 1 time reads "1 condensed resin".
    const auto uses = std::max(1, rewards > 0 ? c.times / rewards : 1);
    return std::to_string(uses) + " condensed resin";
}

std::string yieldText(const std::string& what, double count) {
    // Mora and character EXP are rounded to whole numbers at any size, while the other yields go
    // through number() and may keep a decimal.
    if (what == "mora" || what == "characterExp") return groupedNumber(std::int64_t(std::llround(count))) + " " + materialName(what);
    return number(count) + " " + materialName(what);
}

// ---- rows ----

void PlanGoalRow::describe(engine::TypeBuilder<PlanGoalRow>& t) {
    t.field("goalId", &PlanGoalRow::goalId)
        .field("portrait", &PlanGoalRow::portrait)
        .field("subjectName", &PlanGoalRow::subjectName)
        .field("when", &PlanGoalRow::when)
        .field("problems", &PlanGoalRow::problems);
}

void PlanChartRow::describe(engine::TypeBuilder<PlanChartRow>& t) {
    t.field("goalId", &PlanChartRow::goalId)
        .field("label", &PlanChartRow::label)
        .field("start", &PlanChartRow::start)
        .field("span", &PlanChartRow::span)
        .field("mark", &PlanChartRow::mark);
}

void PlanDayRow::describe(engine::TypeBuilder<PlanDayRow>& t) {
    t.field("title", &PlanDayRow::title)
        .field("claims", &PlanDayRow::claims)
        .field("brings", &PlanDayRow::brings)
        .field("resin", &PlanDayRow::resin)
        .field("gathering", &PlanDayRow::gathering);
}

// ---- PlanScreen ----

void PlanScreen::describe(engine::TypeBuilder<PlanScreen>& t) {
    t.field("settingsLine", &PlanScreen::settingsLine)
        .field("status", &PlanScreen::status)
        .field("emptyHint", &PlanScreen::emptyHint)
        .field("content", &PlanScreen::content)
        .field("goalList", &PlanScreen::goalList)
        .field("goalRow", &PlanScreen::goalRow)
        .field("chartRows", &PlanScreen::chartRows)
        .field("chartRow", &PlanScreen::chartRow)
        .field("axis", &PlanScreen::axis)
        .field("tick", &PlanScreen::tick)
        .field("dayList", &PlanScreen::dayList)
        .field("dayRow", &PlanScreen::dayRow)
        .field("moreDays", &PlanScreen::moreDays)
        .op("AddToCalendar", &PlanScreen::AddToCalendar);
}

void PlanScreen::awake() {
    // Listens for the screen's whole life, not just while it shows; draw() itself turns away calls
    // that come while the screen is inactive. The callback holds this object, so onDestroy() has
    // to end the listening.
    if (ScheduleKeeper::i) ScheduleKeeper::i->listen(*this, [this] { draw(); });
}

void PlanScreen::onDestroy() {
    if (ScheduleKeeper::i) ScheduleKeeper::i->stopListening(*this);
}

void PlanScreen::onEnable() {
    // Forgetting both revisions lets draw() fill the rows again although the schedule is the same.
    // Notices that came while the screen was hidden drew nothing, and goal names or ticked claims
    // may have changed without a new schedule.
    settingsDrawn_ = 0;
    drawn_ = 0;
    draw();
}

// The settings line follows the settings at once; the rest follows the keeper.
void PlanScreen::update() {
    if (GameSettingsKeeper::i && GameSettingsKeeper::i->revision() != settingsDrawn_) drawSettings();
}

void PlanScreen::drawSettings() {
    auto* keeper = GameSettingsKeeper::i;
    if (!keeper) return;
    // Noted before drawing, so update() stays quiet until the settings change again.
    settingsDrawn_ = keeper->revision();
    auto& s = keeper->settings();
    auto& facts = AppRun::current().scheduleFacts();
    const auto world = planner::worldLevel(keeper->facts(), s);
    // The level shown is that of the talent domains at the player's adventure rank.
    const auto domain = facts.domainLevel(facts.talentDomain, s.adventureRank).level;
    std::vector<std::string> parts{"World level " + std::to_string(world), "domains " + romanLevel(domain),
                                   groupedNumber(s.resinPerDay) + " resin a day"};
    if (!s.useCondensed) parts.push_back("no condensed resin");
    parts.push_back(s.region.empty() ? "your own day" : s.region);
    showText(settingsLine, planner::joined(parts, kDot));
}

void PlanScreen::draw() {
    // Must come before anything is marked as drawn: a hidden screen that recorded the revision
    // would skip those rows later.
    if (!object() || !object()->activeInHierarchy()) return;
    drawSettings();
    const bool goals = PlanKeeper::i && !PlanKeeper::i->plan().goals().empty();
    if (emptyHint) emptyHint->setActive(!goals);
    if (content) content->setActive(goals);
    auto* keeper = ScheduleKeeper::i;
    const planner::Schedule* s = keeper ? keeper->schedule() : nullptr;
    if (!goals) {
        showText(status, "");
        return;
    }
    // Goals without a schedule yet: only the status changes, and rows from an earlier schedule
    // stay as they were.
    if (!s) {
        showText(status, "Working out your days\u2026");
        return;
    }
    // Set before the revision check, so the status can follow rangeReady() even when the rows
    // below are not drawn again.
    showText(status, keeper->rangeReady() ? "" : "Working out the range of finish days\u2026");
    if (drawn_ == keeper->revision()) return;
    drawn_ = keeper->revision();
    drawGoals(*s);
    drawChart(*s);
    drawDays(*s);
}

void PlanScreen::drawGoals(const planner::Schedule& s) {
    auto* keeper = ScheduleKeeper::i;
    // Day numbers in the schedule count from this moment. A schedule without days falls back to
    // the time it was made, so dates can still be worked out.
    const auto start = s.days.empty() ? keeper->madeAt() : s.days.front().start;
    const auto offset = keeper->utcOffsetMinutes();
    const int year = civilDate(start, offset).year;
    auto dateOf = [&](std::int32_t day) { return longDate(civilDate(start + day * kDay, offset), year); };
    // Resin each goal's claims take, condensed resin at its worth.
    std::map<planner::GoalId, std::int64_t> resin;
    for (auto& d : s.days)
        for (auto& c : d.claims) resin[c.goal] += resinOf(c);

    // The model names every need without a source; the screen only those the counts do not cover.
    const auto& materials = PlanKeeper::i->plan().materials();
    // True when the goal still lacks some of the material. A material the plan counts, but with no
    // share for this goal, is not missing for it. With need 10 and got 10 the reason is dropped,
    // with got 9 it stays.
    auto missing = [&](planner::GoalId goal, const std::string& what) {
        auto it = materials.find(what);
        if (it == materials.end()) return true;  // EXP and what the plan does not count
        for (auto& share : it->second.shares)
            if (share.goal == goal) return share.got < share.need;
        return false;
    };
    // Rows and goals are matched by index, here and in drawChart(), so the schedule's goal order
    // is the order on the screen.
    auto rows = engine::clonesOf(world(), goalList, goalRow ? goalRow->object() : nullptr, s.goals.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto r = rows[k]->get<PlanGoalRow>();
        auto& f = s.goals[k];
        // Null when the goal has left the plan since the schedule was made; the row then gets no
        // picture and no name.
        auto* g = PlanKeeper::i->plan().goal(f.goal);
        r->goalId = std::int32_t(f.goal);
        if (r->portrait) r->portrait->setPicture(g ? goalSubjectPicture(*g) : nullptr);
        showText(r->subjectName, g ? goalSubjectName(*g) : "");
        std::string when;
        // A negative day means no finish was found, so it must be caught before dateOf() is used.
        if (f.expectedDay < 0) when = "Not within two years";
        else if (f.expectedDay == 0) when = "Done today";
        else {
            when = "Done around " + dateOf(f.expectedDay);
            // The range appears only when it is ready and says more than the expected day. Early
            // 18, expected 20 and late 25 add both outer dates; 20, 20 and 20 add nothing. A
            // negative late day reads "later".
            if (keeper->rangeReady() && (f.earlyDay != f.expectedDay || f.lateDay != f.expectedDay))
                when += " (" + dateOf(f.earlyDay) + " \u2013 " + (f.lateDay < 0 ? "later" : dateOf(f.lateDay)) + ")";
        }
        // One line per reason, naming the materials it holds for: "Crown of Insight: no domain, boss …".
        std::vector<std::pair<std::string, std::vector<std::string>>> reasons;
        bool lacking = false;
        for (auto& p : s.problems) {
            // Problems beyond the horizon are left out of the list, as the "when" text already
            // covers a goal with no finish day.
            if (p.goal != f.goal || p.kind == planner::ProblemKind::BeyondHorizon) continue;
            // A problem that names no material cannot be checked against the counts, so it is
            // kept.
            if (!p.what.empty() && !missing(f.goal, p.what)) continue;
            // Set only after the filters above, so a material already covered cannot turn the text
            // into "The rest ...".
            lacking = lacking || p.kind == planner::ProblemKind::NoSource;
            // A linear search over a vector keeps the reasons in the order they were first met; a
            // map would sort them by wording.
            auto it = std::find_if(reasons.begin(), reasons.end(), [&](auto& x) { return x.first == p.why; });
            if (it == reasons.end()) it = reasons.insert(reasons.end(), {p.why, {}});
            if (!p.what.empty()) it->second.push_back(materialName(p.what));
        }
        std::vector<std::string> lines;
        for (auto& [why, names] : reasons) lines.push_back(names.empty() ? why : planner::joined(names, ", ") + ": " + lowerFirst(why));
        showText(r->problems, planner::joined(lines, "\n"));
        // Without a source for something, the days are those of the rest.
        if (lacking && f.expectedDay >= 0) when = "The rest " + lowerFirst(when);
        // Left out for a goal done today. A goal with no finish day still shows the resin of the
        // claims that are planned for it.
        if (auto it = resin.find(f.goal); it != resin.end() && it->second > 0 && f.expectedDay != 0)
            when += kDot + groupedNumber(it->second) + " resin";
        showText(r->when, when);
    }
}

void PlanScreen::drawChart(const planner::Schedule& s) {
    auto* keeper = ScheduleKeeper::i;
    // Starting at 0 makes negative days, which mean no finish, drop out of the maximum.
    std::int32_t last = 0;
    for (auto& f : s.goals) last = std::max({last, f.expectedDay, f.lateDay});
    // A round span from today: two weeks at least, then whole weeks.
    chartDays_ = std::max<std::int32_t>(14, (last + 1 + 6) / 7 * 7);
    const double span = chartDays_;
    auto at = [&](std::int32_t day) { return float(std::clamp(day / span, 0.0, 1.0)); };

    auto rows = engine::clonesOf(world(), chartRows, chartRow ? chartRow->object() : nullptr, s.goals.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto r = rows[k]->get<PlanChartRow>();
        auto& f = s.goals[k];
        r->goalId = std::int32_t(f.goal);
        showText(r->label, goalName(f.goal));
        const bool shown = f.expectedDay >= 0;
        const bool ranged = keeper->rangeReady();
        // Until the range is ready the bar starts at the expected day, with 0 standing in for a
        // goal that has none.
        const std::int32_t early = ranged && f.earlyDay >= 0 ? f.earlyDay : std::max(f.expectedDay, 0);
        // Without a range the late day equals the early one and the bar has no length. An open
        // late day runs to the chart's end.
        const std::int32_t late = ranged ? (f.lateDay < 0 ? chartDays_ : f.lateDay) : early;
        const float from = at(early);
        if (r->start) {
            r->start->setValue(from);
            r->start->object()->setActive(shown);
        }
        // The value is a share of what remains right of the start, not of the chart. On 28 days
        // with early 7 and late 14, from is 0.25 and the value (0.5 - 0.25) / 0.75, about 0.33. A
        // start at the very end would divide by zero, hence the test.
        if (r->span) r->span->setValue(from < 1 ? float(std::clamp((at(late) - from) / (1 - from), 0.0f, 1.0f)) : 0);
        if (r->mark) {
            r->mark->setValue(at(std::max(f.expectedDay, 0)));
            r->mark->object()->setActive(shown);
        }
    }

    // The axis: each week over two months at most, else each month's first day
    // (every second or third over a long span).
    const auto start = s.days.empty() ? keeper->madeAt() : s.days.front().start;
    const auto offset = keeper->utcOffsetMinutes();
    struct Tick {
        float at;
        std::string name;
    };
    std::vector<Tick> ticks;
    const bool weeks = chartDays_ <= 62;
    // Counts months between labels: 1 up to 200 days, 2 up to 400 and 3 beyond.
    const int step = chartDays_ > 400 ? 3 : chartDays_ > 200 ? 2 : 1;
    int seen = 0;
    for (std::int32_t d = 1; d < chartDays_; ++d) {
        auto c = civilDate(start + d * kDay, offset);
        std::string name = std::string(kMonths[std::size_t(c.month - 1)]).substr(0, 3);
        if (weeks) {
            // Weeks are counted from today, so the labels fall on today's weekday and not on
            // Mondays.
            if (d % 7) continue;
            name = std::to_string(c.day) + " " + name;
        } else {
            // The order matters: seen goes up only on the first of a month, because the left test
            // cuts the right one short. With step 2 the first, third and fifth such days are kept.
            if (c.day != 1 || seen++ % step) continue;
            if (c.month == 1) name += " " + std::to_string(c.year);
        }
        // Clear of the "Today" label at the left, and room for the label before the right end.
        if (at(d) < 0.13f || at(d) > 0.87f) continue;
        ticks.push_back({at(d), name});
    }
    auto marks = engine::clonesOf(world(), axis, tick ? tick->object() : nullptr, ticks.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
        marks[k]->get<engine::Slider>()->setValue(ticks[k].at);
        if (auto t = marks[k]->getInChildren<engine::Text>()) t->setText(ticks[k].name);
    }
}

namespace {

// A row's worth of days. The pointers lead into the schedule being drawn, so a Period must not
// outlive that drawing.
struct Period {
    std::string title;
    std::vector<const planner::Day*> days;
};

// Claims of a period added up by place, goal and kind, in the order first made.
std::vector<planner::Claim> summed(const std::vector<const planner::Day*>& days) {
    std::vector<planner::Claim> out;
    for (auto* d : days)
        for (auto& c : d->claims) {
            auto it = std::find_if(out.begin(), out.end(), [&](auto& o) {
                // Condensed claims stay apart from plain ones, because their text differs. Two
                // plain claims of 2 and 3 times for the same goal and place become one of 5.
                return o.kind == c.kind && o.place == c.place && o.goal == c.goal && o.condensed == c.condensed;
            });
            if (it == out.end()) {
                // The first claim is copied whole and later ones are added to the copy, which
                // leaves the schedule itself unchanged.
                out.push_back(c);
                continue;
            }
            it->times += c.times;
            it->resin += c.resin;
            for (auto& y : c.expected) {
                // Yields are merged by material, so each appears once in a claim with its counts
                // added up.
                auto e = std::find_if(it->expected.begin(), it->expected.end(), [&](auto& x) { return x.what == y.what; });
                if (e == it->expected.end()) it->expected.push_back(y);
                else e->count += y.count;
            }
        }
    return out;
}

}  // namespace

void PlanScreen::drawDays(const planner::Schedule& s) {
    auto* keeper = ScheduleKeeper::i;
    const auto offset = keeper->utcOffsetMinutes();
    const int year = s.days.empty() ? 0 : civilDate(s.days.front().start, offset).year;
    std::vector<Period> periods;
    for (auto& d : s.days) {
        const auto date = civilDate(d.start, offset);
        if (d.index < kSingleDays) {
            periods.push_back({dayTitle(d.index, date, year), {&d}});
            continue;
        }
        // With 14 single days a new week opens at index 14, 21, 28 and so on. The days must come
        // in index order without gaps, as the ones between join the last period opened.
        if ((d.index - kSingleDays) % 7 == 0) {
            // Stops at 14 + 52 rows, which is 14 + 364 = 378 days. A schedule of 400 days then
            // reports 22 more.
            if (int(periods.size()) >= kSingleDays + kMaxWeeks) break;
            periods.push_back({"Week from " + longDate(date, year), {}});
        }
        periods.back().days.push_back(&d);
    }
    std::size_t shownDays = 0;
    for (auto& p : periods) shownDays += p.days.size();
    showText(moreDays, shownDays < s.days.size()
                          ? "Then " + groupedNumber(std::int64_t(s.days.size() - shownDays)) + " more days until every goal is done."
                          : "");

    auto rows = engine::clonesOf(world(), dayList, dayRow ? dayRow->object() : nullptr, periods.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto r = rows[k]->get<PlanDayRow>();
        auto& p = periods[k];
        showText(r->title, p.title);
        const auto claims = summed(p.days);
        std::vector<std::string> claimLines;
        // Today: what the player ticked done comes first, as on the board's Today card.
        const bool today = !p.days.empty() && p.days.front()->index == 0;
        if (today && TodayDoneKeeper::i)
            for (auto& d : TodayDoneKeeper::i->done().claims) {
                // Rebuilt as a claim so that ticked lines get the same wording as planned ones.
                // Its expected yields stay empty, and it is not among the claims that "Brings
                // about" adds up.
                planner::Claim c;
                c.kind = d.kind;
                c.place = d.place;
                c.times = d.times;
                c.resin = d.resin;
                c.condensed = d.condensed > 0;
                std::string line = "\u2713 " + claimText(c, s);
                if (auto name = goalName(d.goal); !name.empty()) line += " for " + name;
                claimLines.push_back(line + ", done");
            }
        std::vector<planner::Yield> brings;
        std::set<std::string> estimates;
        for (auto& c : claims) {
            std::string line = claimText(c, s);
            if (auto name = goalName(c.goal); !name.empty()) line += " for " + name;
            claimLines.push_back(line);
            for (auto& y : c.expected) {
                // One uncertain claim is enough to mark the period's whole sum for that material
                // as an estimate.
                if (estimated(c, s, y.what)) estimates.insert(y.what);
                auto e = std::find_if(brings.begin(), brings.end(), [&](auto& x) { return x.what == y.what; });
                if (e == brings.end()) brings.push_back(y);
                else e->count += y.count;
            }
        }
        showText(r->claims, claimLines.empty() ? "Nothing to claim" : planner::joined(claimLines, "\n"));
        std::vector<std::string> got;
        for (auto& y : brings)
            if (y.count > 0) got.push_back(yieldText(y.what, y.count) + (estimates.count(y.what) ? " (estimate)" : ""));
        showText(r->brings, got.empty() ? "" : "Brings about " + planner::joined(got, ", "));

        std::int64_t in = 0, spent = 0, made = 0, used = 0, wasted = 0;
        for (auto* d : p.days) {
            in += d->resinIn;
            // What was already done counts as spent, so ticking a claim off does not make its
            // resin vanish from the row; condensed resin is treated alike below.
            spent += d->resinSpent + d->resinDone;
            made += d->condensedMade;
            used += d->condensedUsed + d->condensedDone;
            wasted += d->resinWasted;
        }
        std::vector<std::string> resin{"Resin " + groupedNumber(spent) + " of " + groupedNumber(in)};
        if (made) resin.push_back(groupedNumber(made) + " condensed made");
        if (used) resin.push_back(groupedNumber(used) + " condensed used");
        if (wasted) resin.push_back(groupedNumber(wasted) + " past the cap");
        showText(r->resin, planner::joined(resin, kDot));

        // Gathering: each material once, with its rounds' amounts added up.
        std::vector<planner::Gathered> gathered;
        for (auto* d : p.days)
            for (auto& g : d->gathered) {
                auto e = std::find_if(gathered.begin(), gathered.end(), [&](auto& x) { return x.material == g.material; });
                if (e == gathered.end()) gathered.push_back(g);
                else e->count += g.count;
            }
        // Local specialties on their rounds; enemy drops, picked up any day, only on the first row.
        std::vector<std::string> picks, enemies;
        auto& data = AppRun::current().planData();
        for (auto& g : gathered) {
            auto* m = data.material(g.material);
            // A material the plan data does not know is not taken for an enemy drop; it goes with
            // the gathered ones.
            if (m && m->kind != planner::MaterialKind::LocalSpecialty) {
                enemies.push_back(materialName(g.material));
                continue;
            }
            // An amount is given only when it was counted and is above 0; otherwise the text
            // promises no figure.
            picks.push_back(g.counted && g.count > 0 ? number(g.count) + " " + materialName(g.material) + " (estimate)"
                                                     : materialName(g.material) + " as many as grow");
        }
        std::vector<std::string> lines;
        if (!picks.empty()) lines.push_back("Gather " + planner::joined(picks, ", "));
        // Only the first row names them. A later period's drops are collected as well but not
        // shown.
        if (k == 0 && !enemies.empty()) lines.push_back("From enemies any day: " + planner::joined(enemies, ", "));
        showText(r->gathering, planner::joined(lines, "\n"));
    }
}

void PlanScreen::AddToCalendar() {
    auto* system = world().platform().system;
    auto* keeper = ScheduleKeeper::i;
    if (!system || !keeper) return;
    const planner::Schedule* s = keeper->schedule();
    // Nothing is offered until there are days, which also makes the use of the first day below
    // valid.
    if (!s || s->days.empty()) {
        system->notify("Your days are still being worked out; try again in a moment.");
        return;
    }
    planner::CalendarNames names;
    // The export gets its names through these callbacks, so the calendar and the screen use the
    // same wording for materials and goals.
    names.material = [](const std::string& key) { return materialName(key); };
    names.goal = [](planner::GoalId id) { return goalName(id); };
    const auto text = planner::toICalendar(*s, AppRun::current().scheduleFacts(), names, keeper->utcOffsetMinutes(),
                                           keeper->madeAt());
    // The file is named after the schedule's first day at the schedule's own offset, as 2025-01-06
    // for 6 January 2025.
    const auto day = civilDate(s->days.front().start, keeper->utcOffsetMinutes());
    char name[64];
    std::snprintf(name, sizeof name, "farm-planner-days-%04d-%02d-%02d.ics", day.year, day.month, day.day);
    std::string error;
    if (system->offerFile(name, text, error)) {
        system->notify(std::string("Your days are in ") + name + ": open it to add them to your calendar.");
        return;
    }
    // A failed hand-over is both logged and told to the player, with the reason offerFile() left
    // in error.
    world().log(std::string(name) + " not handed over: " + error);
    system->notify("The calendar file could not be saved: " + error + ".");
}
