#include "schedule/schedule_keeper.h"

#include <algorithm>

#include "app/app_run.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "settings/game_settings_keeper.h"

ScheduleKeeper* ScheduleKeeper::i = nullptr;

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

void ScheduleKeeper::listen(const engine::Component& owner, Listener listener) {
    stopListening(owner);
    listeners_.emplace_back(&owner, std::move(listener));
}

void ScheduleKeeper::stopListening(const engine::Component& owner) {
    std::erase_if(listeners_, [&](auto& l) { return l.first == &owner; });
}

bool ScheduleKeeper::wanted() const {
    return std::any_of(listeners_.begin(), listeners_.end(), [](auto& l) {
        auto* o = l.first->object();
        return o && o->activeInHierarchy();
    });
}

ScheduleKeeper::Inputs ScheduleKeeper::current() const {
    Inputs in;
    in.plan = planRevision_;
    in.settings = GameSettingsKeeper::i ? GameSettingsKeeper::i->revision() : 0;
    const engine::Clock* clock = const_cast<ScheduleKeeper*>(this)->world().platform().clock;
    const std::int64_t now = clock ? clock->unixSeconds() : 0;
    auto fixed = GameDay::i ? GameDay::i->offset() : std::nullopt;
    in.offset = fixed ? *fixed : clock ? clock->utcOffsetMinutes() : 0;
    in.day = planner::gameDayStart(now, in.offset, AppRun::current().scheduleFacts().dailyResetHour);
    return in;
}

// The settings' and the day's changes are read here, once a frame, and only
// while someone shows the schedule.
void ScheduleKeeper::update() {
    if (!wanted()) return;
    if (!schedule_ || !(current() == made_)) ask();
}

// The expected plan in the next frame; a range on its way is dropped.
void ScheduleKeeper::ask() {
    if (!wanted() || world().pending(expectedTask_)) return;
    world().cancel(rangeTask_);
    rangeTask_ = 0;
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
    planner::ScheduleOptions options;
    options.players = 0;
    const auto settings = GameSettingsKeeper::i ? GameSettingsKeeper::i->settings() : planner::GameSettings{};
    schedule_ = planner::planSchedule(PlanKeeper::i->plan(), AppRun::current().scheduleFacts(), settings, now_, offset_,
                                      options);
    ranged_ = false;
    ++revision_;
    tell();
    if (players > 0)
        rangeTask_ = world().after(*this, 0, engine::TimeBase::Frame, [this] {
            rangeTask_ = 0;
            computeRange();
        });
}

// The same inputs as the expected plan (a change since cancelled this task).
void ScheduleKeeper::computeRange() {
    if (!PlanKeeper::i || !schedule_ || !(current() == made_)) return;
    planner::ScheduleOptions options;
    options.players = players;
    const auto settings = GameSettingsKeeper::i ? GameSettingsKeeper::i->settings() : planner::GameSettings{};
    schedule_ = planner::planSchedule(PlanKeeper::i->plan(), AppRun::current().scheduleFacts(), settings, now_, offset_,
                                      options);
    ranged_ = true;
    ++revision_;
    tell();
}

void ScheduleKeeper::tell() {
    auto copy = listeners_;  // a listener may stop listening
    for (auto& [owner, fn] : copy) fn();
}
