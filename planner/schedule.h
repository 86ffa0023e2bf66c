// The farming schedule: from the plan (goals by priority, one inventory,
// crafting 3 -> 1), the schedule facts and the player's game settings, what
// to claim and gather on each game day from today until every goal is done,
// each goal's expected finish day, and the range of finish days 1,000
// simulated players get by rolling the drops. Plain C++, no engine include;
// the rules and the facts used are in docs/SCHEDULE.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "planner/game_settings.h"
#include "planner/plan.h"
#include "planner/schedule_facts.h"

namespace planner {

enum class ClaimKind : std::uint8_t { TalentDomain, WeaponDomain, WorldBoss, WeeklyBoss, LeyLineMora, LeyLineExp };

// What claims are expected to give: a material key, or "mora" or "characterExp".
struct Yield {
    std::string what;
    double count = 0;
};

// Claims made at one place in a row, for one goal.
struct Claim {
    ClaimKind kind = ClaimKind::TalentDomain;
    std::string place;   // the domain, boss or weekly boss as the catalogue names it; "Ley line" for ley lines
    std::string family;  // the domain's family that day (the talent book or weapon material series)
    GoalId goal = 0;     // the goal the claims are made for (the highest one still missing what they give)
    std::int32_t times = 1;       // rewards claimed
    bool condensed = false;       // paid with condensed resin: `times` is its rewards per use times the uses
    std::int32_t resin = 0;       // original resin paid (0 when condensed)
    std::vector<Yield> expected;  // over all `times`
};

// Gathered in the open world, not with resin.
struct Gathered {
    std::string material;
    double count = 0;      // the round's amount; 0: as found
    bool counted = false;  // the finish days count it (a local specialty with an amount per round)
};

struct Day {
    std::int32_t index = 0;      // 0: today
    std::int64_t start = 0;      // unix seconds at the day's reset
    std::int32_t weekday = 0;    // 0 Monday ... 6 Sunday, in the server's day
    std::int32_t resinIn = 0;    // original resin the day brings (the settings' resin per day)
    std::int32_t resinSpent = 0;        // on claims
    std::int32_t condensedMade = 0;     // crafted at the day's end from resin that would pass the cap
    std::int32_t condensedUsed = 0;
    std::int32_t resinWasted = 0;       // past the cap with no condensed resin left to make
    std::int32_t resinLeft = 0;         // original resin held at the day's end
    std::int32_t condensedLeft = 0;     // condensed resin held at the day's end
    std::int32_t resinDone = 0;         // day 0: original resin the player ticked as spent (ScheduleOptions)
    std::int32_t condensedDone = 0;     // day 0: condensed resin they ticked as used
    std::vector<Claim> claims;
    std::vector<Gathered> gathered;
    std::vector<GoalId> finished;  // goals done at the day's end
};

struct GoalFinish {
    GoalId goal = 0;
    std::int32_t expectedDay = -1;  // with the expected drops; -1: not within the horizon
    std::int32_t earlyDay = -1;     // 10th percentile of the simulated players; -1: beyond the horizon
    std::int32_t lateDay = -1;      // 90th percentile
    bool complete = true;           // false: something it needs has no source; the days count the rest
};

enum class ProblemKind : std::uint8_t {
    NoSource,       // nothing in the facts gives it
    NotCounted,     // gathered at a rate the facts do not know; the finish days leave it out
    BeyondHorizon,  // the goal is not done within the horizon
};

struct Problem {
    GoalId goal = 0;
    std::string what;  // a material key, "characterExp", "weaponExp", or empty for the whole goal
    ProblemKind kind = ProblemKind::NoSource;
    std::string why;   // for the player
};

struct Schedule {
    std::vector<Day> days;           // from today until every goal is done (or the horizon)
    std::vector<GoalFinish> goals;   // in priority order
    std::vector<Problem> problems;
    std::int32_t worldLevel = 0, talentDomainLevel = 1, weaponDomainLevel = 1;
};

struct ScheduleOptions {
    std::int32_t players = 1000;     // simulated for the range; 0: the expected plan only
    std::uint64_t seed = 20240601;   // the same inputs give the same range
    std::int32_t horizonDays = 730;  // two years
    // What the player ticked as done today (planner/today_done.h): day 0 plans
    // only the resin left, and a weekly boss claimed this week waits for the reset.
    std::int32_t resinDoneToday = 0;      // original resin spent on today's ticked claims
    std::int32_t condensedDoneToday = 0;  // condensed resin used on them (resin held before today)
    std::vector<std::string> weeklyDoneThisWeek;  // weekly bosses claimed this week, by place
};

// The plan of every day from the game day of `now` (the day turns at the
// facts' reset hour, `utcOffsetMinutes` from UTC) until every goal is done.
Schedule planSchedule(const Plan& plan, const ScheduleFacts& facts, const GameSettings& settings, std::int64_t now,
                      std::int32_t utcOffsetMinutes, const ScheduleOptions& options = {});

// The simulated players' range worked out a few players at a time (a slice a
// frame): the same players, each from its own seed, as planSchedule's, so the
// same days. The inputs are read once, when it is made.
class PlayerRange {
public:
    PlayerRange(const Plan& plan, const ScheduleFacts& facts, const GameSettings& settings, std::int64_t now,
                std::int32_t utcOffsetMinutes, const ScheduleOptions& options);
    ~PlayerRange();
    // Simulates up to `players` more; true once all the options' players are done.
    bool step(std::int32_t players);
    bool done() const;
    // Each goal's early and late day, into the expected plan of the same inputs.
    void fill(Schedule& s) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---- small pieces, also for tests ----

// Unix seconds of the reset that began the game day of `unixSeconds`.
std::int64_t gameDayStart(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes, std::int32_t resetHour);
// A fractional count rolled as the facts say: 2.2 is 2, or 3 when u (in [0, 1)) < 0.2.
std::int32_t rollCount(double mean, double u);
// The p-th share (0..1) of the finish days, -1 standing for beyond the horizon (it sorts last).
std::int32_t percentileDay(std::vector<std::int32_t> days, double p);

}  // namespace planner
