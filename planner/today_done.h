// What the player ticked as done on today's plan: the claims they made today
// and the weekly bosses they claimed earlier this week. Ticks are the player's
// record only: counts still come from the inventory. The schedule takes them
// in (tickedInto) so that today plans only the resin left and a weekly boss
// is not claimed twice in a week. Plain data with its stored form
// ({"format":1, ...}) and the three-way merge of two open copies' records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "planner/schedule.h"

namespace planner {

// One ticked claim, as the plan had it when ticked.
struct DoneClaim {
    ClaimKind kind = ClaimKind::TalentDomain;
    std::string place;
    std::string family;
    GoalId goal = 0;
    std::int32_t times = 1;
    std::int32_t resin = 0;      // original resin paid
    std::int32_t condensed = 0;  // condensed resin used
    std::vector<Yield> expected;  // what it was expected to give

    bool operator==(const DoneClaim&) const;
};

struct TodayDone {
    static constexpr int kFormat = 1;

    std::int64_t day = 0;   // unix seconds of the reset that began the game day `claims` are of
    std::int64_t week = 0;  // of the weekly reset that began the week `weekly` is of
    std::vector<DoneClaim> claims;  // ticked on that day, in the order ticked
    std::vector<DoneClaim> weekly;  // weekly bosses ticked on earlier days of that week

    bool operator==(const TodayDone&) const = default;
};

// A plan's claim as ticked; `condensedRewards` turns its rewards into condensed resin used.
DoneClaim doneClaimOf(const Claim& c, std::int32_t condensedRewards);

// Unix seconds of the weekly reset that began the week of the game day
// beginning `dayStart` (weekday 0 Monday), the week turning on `resetWeekday`.
std::int64_t gameWeekStart(std::int64_t dayStart, std::int32_t weekday, std::int32_t resetWeekday);

// The record as it stands on the game day beginning `day`, in the week
// beginning `week`: a passed day's claims are dropped, its weekly bosses kept
// for their week; a passed week's are dropped.
TodayDone todayDoneOn(const TodayDone& r, std::int64_t day, std::int64_t week);

// What the schedule takes of a record already brought to today (todayDoneOn):
// the resin spent on today's ticks and the weekly bosses claimed this week.
void tickedInto(const TodayDone& r, ScheduleOptions& options);

// ---- the stored form ----

std::string encodeTodayDone(const TodayDone& r);

struct TodayDoneRead {
    TodayDone value;                    // every usable claim
    std::vector<std::string> problems;  // one line per claim or field left out
    bool unusable = false;              // not a stored record: nothing in it was read
};
// The document as the save store reads it (an object, parsed without
// recursion). A later format is read as far as its known fields go.
TodayDoneRead decodeTodayDone(const nlohmann::json& doc);

// Three ways, claim by claim (both brought to the same day first): a tick
// made or taken back here since base stays so, anything else is theirs.
TodayDone mergeTodayDone(const TodayDone& base, const TodayDone& ours, const TodayDone& theirs);

}  // namespace planner
