// Keeps the farming schedule (planner::Schedule) of the current plan, the
// player's game settings, today's game day and what was ticked done today. It
// is worked out only while a screen listens with its object shown: the
// expected plan in the frame after a change, then, while a shown listener
// needs it, the range of 1,000 simulated players over the frames after it, a
// few milliseconds of players a frame, so a tap waits for one slice at most.
// Listeners are told when either is ready.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ui.h"
#include "planner/schedule.h"

class ScheduleKeeper : public engine::Behaviour<ScheduleKeeper> {
public:
    static constexpr const char* kTypeName = "ScheduleKeeper";
    static void describe(engine::TypeBuilder<ScheduleKeeper>& t);
    static ScheduleKeeper* i;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // None until a listener's object was shown and a frame passed.
    const planner::Schedule* schedule() const { return schedule_ ? &*schedule_ : nullptr; }
    // The schedule holds the simulated players' range (earlyDay, lateDay).
    bool rangeReady() const { return schedule_ && ranged_; }
    // The game day, the time and the offset the schedule was made for.
    std::int64_t madeAt() const { return now_; }
    std::int32_t utcOffsetMinutes() const { return offset_; }
    // Goes up each time the schedule changes.
    std::uint64_t revision() const { return revision_; }

    using Listener = std::function<void()>;
    // What a listener shows: the range too, or the expected plan alone (which never runs the range).
    enum class Needs { Range, ExpectedOnly };
    void listen(const engine::Component& owner, Listener listener, Needs needs = Needs::Range);
    void stopListening(const engine::Component& owner);

    // Another input changed (the settings, the ticks): the expected plan comes in the next frame.
    void inputsChanged() { ask(); }

    // Simulated players for the range; tests may lower it.
    std::int32_t players = 1000;

private:
    struct Inputs {
        std::uint64_t plan = 0, settings = 0, done = 0;
        std::int64_t day = 0;
        std::int32_t offset = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs current() const;
    bool wanted(bool range) const;
    planner::ScheduleOptions options(std::int32_t players) const;
    void ask();
    void askRange();
    void computeExpected();
    void computeRange();
    void tell();

    std::optional<planner::Schedule> schedule_;
    bool ranged_ = false;
    // The range on its way (shared: a clone copies the component's fields).
    std::shared_ptr<planner::PlayerRange> range_;
    Inputs made_;
    std::int64_t now_ = 0;
    std::int32_t offset_ = 0;
    std::uint64_t planRevision_ = 1;
    std::uint64_t revision_ = 0;
    engine::TaskId expectedTask_ = 0, rangeTask_ = 0;
    struct Listening {
        const engine::Component* owner;
        Listener fn;
        Needs needs;
    };
    std::vector<Listening> listeners_;
};
