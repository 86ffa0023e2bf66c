// Keeps what the player ticked as done on today's plan (planner::TodayDone)
// under todayDone as versioned JSON text: read at wake, what cannot be used
// left out and the stored value kept aside; each tick stored at once. The
// record follows the game day: a passed day's ticks go, its weekly bosses
// stay until the weekly reset. Another open copy's ticks are taken up claim
// by claim. Ticks change no count: the schedule only plans around them.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/ui.h"
#include "planner/today_done.h"

class TodayDoneKeeper : public engine::Behaviour<TodayDoneKeeper> {
public:
    static constexpr const char* kTypeName = "TodayDoneKeeper";
    static void describe(engine::TypeBuilder<TodayDoneKeeper>& t);
    static TodayDoneKeeper* i;

    static constexpr const char* kKey = "todayDone";

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The record brought to today's game day.
    const planner::TodayDone& done();
    // Records one of today's planned claims as done, or takes back today's `index`-th tick.
    void tick(const planner::Claim& claim);
    void untick(std::size_t index);

    // The reset that began today's game day and the one that began its week (unix seconds).
    std::pair<std::int64_t, std::int64_t> today() const;

    // Another open copy stored other ticks since this run read or wrote them:
    // merged (a tick made or taken back here stays so) and stored when that
    // differs from what is stored.
    void takeUp();

    // Goes up with every change of the record, the day's turn included.
    std::uint64_t revision() const { return revision_; }

private:
    void read();
    void bringToToday();
    void store();
    void changed();
    planner::TodayDone done_;
    std::uint64_t revision_ = 1;
};
