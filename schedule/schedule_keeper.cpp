#include "schedule/schedule_keeper.h"

#include <algorithm>

#include "app/app_run.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "schedule/today_done_keeper.h"
#include "settings/game_settings_keeper.h"

ScheduleKeeper* ScheduleKeeper::i = nullptr;

namespace {
// The range's work in one frame: players in steps of a few until this much real time has passed.
constexpr double kRangeSliceSeconds = 0.004;
constexpr std::int32_t kRangeStepPlayers = 4;
}  // namespace

void ScheduleKeeper::describe(engine::TypeBuilder<ScheduleKeeper>& t) { t.field("players", &ScheduleKeeper::players); }

void ScheduleKeeper::awake() { engine::claimInstance(i, *this); }

void ScheduleKeeper::start() {
    if (i != this || !PlanKeeper::i) return;
    PlanKeeper::i->listen(*this, [this](const planner::Change&) {
        ++planRevision_;
        ask();
    });
}

void ScheduleKeeper::onDestroy() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
    engine::releaseInstance(i, *this);
}

void ScheduleKeeper::listen(const engine::Component& owner, Listener listener, Needs needs) {
    stopListening(owner);
    listeners_.push_back({&owner, std::move(listener), needs});
}

void ScheduleKeeper::stopListening(const engine::Component& owner) {
    std::erase_if(listeners_, [&](auto& l) { return l.owner == &owner; });
}

// A listener whose object is shown (and, for the range, one that needs it).
bool ScheduleKeeper::wanted(bool range) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [range](auto& l) {
        auto* o = l.owner->object();
        return o && o->activeInHierarchy() && (!range || l.needs == Needs::Range);
    });
}

planner::ScheduleOptions ScheduleKeeper::options(std::int32_t simulated) const {
    planner::ScheduleOptions o;
    o.players = simulated;
    if (TodayDoneKeeper::i) planner::tickedInto(TodayDoneKeeper::i->done(), o);
    return o;
}

ScheduleKeeper::Inputs ScheduleKeeper::current() const {
    Inputs in;
    in.plan = planRevision_;
    in.settings = GameSettingsKeeper::i ? GameSettingsKeeper::i->revision() : 0;
    in.done = TodayDoneKeeper::i ? TodayDoneKeeper::i->revision() : 0;
    const engine::Clock* clock = const_cast<ScheduleKeeper*>(this)->world().platform().clock;
    const std::int64_t now = clock ? clock->unixSeconds() : 0;
    in.offset = gameDayOffset(clock);
    in.day = planner::gameDayStart(now, in.offset, AppRun::current().scheduleFacts().dailyResetHour);
    return in;
}

// The settings', the ticks' and the day's changes are read here, once a
// frame, and only while someone shows the schedule. The range follows when a
// screen that needs it is shown over an expected plan already made.
void ScheduleKeeper::update() {
    if (!wanted(false)) return;
    if (!schedule_ || !(current() == made_)) ask();
    else if (!ranged_ && !world().pending(expectedTask_) && !world().pending(rangeTask_)) askRange();
}

void ScheduleKeeper::askRange() {
    if (players <= 0 || !wanted(true)) return;
    rangeTask_ = world().after(*this, 0, engine::TimeBase::Frame, [this] {
        rangeTask_ = 0;
        computeRange();
    });
}

// The expected plan in the next frame; a range on its way is dropped.
void ScheduleKeeper::ask() {
    if (!wanted(false) || world().pending(expectedTask_)) return;
    world().cancel(rangeTask_);
    rangeTask_ = 0;
    range_.reset();
    expectedTask_ = world().after(*this, 0, engine::TimeBase::Frame, [this] {
        expectedTask_ = 0;
        computeExpected();
    });
}

void ScheduleKeeper::computeExpected() {
    if (!PlanKeeper::i) return;
    made_ = current();
    const engine::Clock* clock = world().platform().clock;
    now_ = clock ? clock->unixSeconds() : 0;
    offset_ = made_.offset;
    const auto settings = GameSettingsKeeper::i ? GameSettingsKeeper::i->settings() : planner::GameSettings{};
    schedule_ = planner::planSchedule(PlanKeeper::i->plan(), AppRun::current().scheduleFacts(), settings, now_, offset_,
                                      options(0));
    ranged_ = false;
    ++revision_;
    tell();
    askRange();
}

// The same inputs as the expected plan (a change since cancelled this task),
// a slice of simulated players a frame.
void ScheduleKeeper::computeRange() {
    if (!PlanKeeper::i || !schedule_ || !(current() == made_) || !wanted(true)) {
        range_.reset();
        return;
    }
    if (!range_) {
        const auto settings = GameSettingsKeeper::i ? GameSettingsKeeper::i->settings() : planner::GameSettings{};
        range_ = std::make_shared<planner::PlayerRange>(PlanKeeper::i->plan(), AppRun::current().scheduleFacts(), settings,
                                                       now_, offset_, options(players));
    }
    const engine::Clock* clock = world().platform().clock;
    const double until = clock ? clock->realSeconds() + kRangeSliceSeconds : 0;
    bool done = false;
    do done = range_->step(kRangeStepPlayers);
    while (!done && clock && clock->realSeconds() < until);
    if (!done) {
        askRange();
        return;
    }
    range_->fill(*schedule_);
    range_.reset();
    ranged_ = true;
    ++revision_;
    tell();
}

void ScheduleKeeper::tell() {
    auto copy = listeners_;  // a listener may stop listening
    for (auto& l : copy) l.fn();
}
