// Delayed tasks on the frame clock and on real time.
#include <gtest/gtest.h>

#include <functional>

#include "tests/native/test_components.h"

using namespace enginetest;
using engine::TimeBase;

namespace {

// Runs a callback from its per-frame hook.
struct EachFrame : engine::Behaviour<EachFrame> {
    static constexpr const char* kTypeName = "TestEachFrame";
    static void describe(engine::TypeBuilder<EachFrame>&) {}
    std::function<void(EachFrame&)> run;
    void update() override {
        if (run) run(*this);
    }
};

// No hook that follows its object's activity.
struct Quiet : engine::Behaviour<Quiet> {
    static constexpr const char* kTypeName = "TestQuiet";
    static void describe(engine::TypeBuilder<Quiet>&) {}
};

struct TaskRig : Rig {
    std::shared_ptr<Probe> owner = withProbe("Owner");
    std::vector<std::string> ran;
    // A task that records its name and the frame it ran in.
    std::function<void()> record(const std::string& name) {
        return [this, name] { ran.push_back(name + "@" + std::to_string(world.frame())); };
    }
};

}  // namespace

TEST(EngineTasks, FrameClockTasksRunInTheFirstFrameTheyAreDue) {
    struct Case {
        double step, delay;
        int frame;
    };
    for (Case k : {Case{0.25, 0, 1}, Case{0.25, 0.5, 2}, Case{0.25, 0.6, 3}, Case{1.0 / 60, 0.1, 6},
                   Case{1.0 / 60, 0.25, 15}, Case{1.0 / 60, 0.5, 30}, Case{1.0 / 30, 1.0, 30}}) {
        TaskRig rig;
        auto id = rig.world.after(*rig.owner, k.delay, TimeBase::Frame, rig.record("t"));
        EXPECT_TRUE(rig.world.pending(id));
        for (int f = 0; f < k.frame + 3; ++f) rig.world.step(k.step);  // real time stands still
        EXPECT_EQ(rig.ran, seq("t@" + std::to_string(k.frame))) << "step " << k.step << " delay " << k.delay;
        EXPECT_FALSE(rig.world.pending(id));
        EXPECT_EQ(rig.world.pendingTasks(), 0u);
    }
}

TEST(EngineTasks, RealTimeTasksFollowThePlatformClockOnly) {
    TaskRig rig;
    rig.clock.seconds = 100;
    rig.world.after(*rig.owner, 2.0, TimeBase::Real, rig.record("real"));
    rig.world.after(*rig.owner, 2.0, TimeBase::Frame, rig.record("frame"));
    for (int i = 0; i < 4; ++i) rig.world.step(1.0);  // frame time passes, real time does not
    EXPECT_EQ(rig.ran, seq("frame@2"));
    rig.clock.seconds = 101.5;
    rig.world.step(0);
    EXPECT_EQ(rig.ran.size(), 1u);
    rig.clock.seconds = 102;  // due, but only a frame runs it
    EXPECT_EQ(rig.ran.size(), 1u);
    rig.world.step(0);
    EXPECT_EQ(rig.ran, seq("frame@2", "real@6"));
}

TEST(EngineTasks, NeverInTheFrameThatScheduledThemAndInScheduledOrder) {
    TaskRig rig;
    auto e = rig.world.create("Scheduler")->add<EachFrame>();
    e->run = [&](EachFrame& self) {
        if (rig.world.frame() != 1) return;
        rig.world.after(self, 0.5, TimeBase::Frame, rig.record("late"));
        rig.world.after(self, 0, TimeBase::Frame, rig.record("now"));
        // A task that schedules another: that one waits for a later frame too.
        rig.world.after(self, 0, TimeBase::Frame, [&] {
            rig.ran.push_back("outer@" + std::to_string(rig.world.frame()));
            rig.world.after(*rig.owner, 0, TimeBase::Frame, rig.record("inner"));
        });
    };
    rig.frame(0.5);
    EXPECT_TRUE(rig.ran.empty());
    rig.frame(0.5);
    // All three are due in frame 2: they run in the order they were scheduled.
    EXPECT_EQ(rig.ran, seq("late@2", "now@2", "outer@2"));
    rig.frame(0.5);
    EXPECT_EQ(rig.ran.back(), "inner@3");
}

TEST(EngineTasks, CancelledTasksNeverRunEvenWhenCancelledByATaskOfTheSameFrame) {
    TaskRig rig;
    auto dropped = rig.world.after(*rig.owner, 0.1, TimeBase::Frame, rig.record("dropped"));
    rig.world.cancel(dropped);
    EXPECT_FALSE(rig.world.pending(dropped));

    engine::TaskId victim = 0;
    rig.world.after(*rig.owner, 0.1, TimeBase::Frame, [&] {
        rig.ran.push_back("killer");
        rig.world.cancel(victim);
    });
    victim = rig.world.after(*rig.owner, 0.1, TimeBase::Frame, rig.record("victim"));
    rig.frame(0.25);
    rig.frame(0.25);
    EXPECT_EQ(rig.ran, seq("killer"));
    EXPECT_FALSE(rig.world.pending(victim));
    EXPECT_EQ(rig.world.pendingTasks(), 0u);
}

TEST(EngineTasks, TasksStopWithTheirOwner) {
    enum How { Destroyed, Hidden, HiddenAndShown, HiddenByEarlierTask, ParentHidden };
    for (How how : {Destroyed, Hidden, HiddenAndShown, HiddenByEarlierTask, ParentHidden}) {
        TaskRig rig;
        auto parent = rig.world.create("Parent");
        auto owner = rig.withProbe("Doomed", parent.get());
        auto bystander = rig.withProbe("Bystander");
        // Due in frame 3, after a change made between frames 1 and 2 (destruction ends frame 2).
        rig.world.after(*bystander, 0.75, TimeBase::Frame, [&] {
            rig.ran.push_back("first");
            if (how == HiddenByEarlierTask) owner->object()->setActive(false);
        });
        rig.world.after(*owner, 0.75, TimeBase::Frame, rig.record("owned"));
        rig.world.after(*owner, 0.75, TimeBase::Real, rig.record("owned-real"));
        rig.frame(0.25);
        switch (how) {
            case Destroyed: rig.world.destroy(owner->object()); break;
            case Hidden: owner->object()->setActive(false); break;
            case HiddenAndShown:
                owner->object()->setActive(false);
                owner->object()->setActive(true);
                break;
            case ParentHidden: parent->setActive(false); break;
            case HiddenByEarlierTask: break;
        }
        rig.frame(0.25);
        rig.frame(0.25);
        rig.frame(0.25);
        // Shown again: stopped tasks stay stopped.
        parent->setActive(true);
        if (owner->object()) owner->object()->setActive(true);
        rig.frame(0.25);
        EXPECT_EQ(rig.ran, seq("first")) << "case " << how;
        EXPECT_EQ(rig.world.pendingTasks(), 0u) << "case " << how;
    }
}

TEST(EngineTasks, TasksOfLiveOwnersSurviveOtherOwnersGoing) {
    TaskRig rig;
    auto other = rig.withProbe("Other");
    rig.world.after(*other, 0.5, TimeBase::Frame, rig.record("other"));  // after its owner goes
    auto kept = rig.world.after(*rig.owner, 1.0, TimeBase::Frame, rig.record("kept"));
    rig.world.destroy(other->object());
    rig.frame(0.25);
    EXPECT_TRUE(rig.world.pending(kept));
    for (int i = 0; i < 3; ++i) rig.frame(0.25);
    EXPECT_EQ(rig.ran, seq("kept@4"));
}

// Once started, a component with no activity hook is not visited when its
// object is shown or hidden; its first task has it followed again, from the
// state its object is in then.
TEST(EngineTasks, ATaskOfAComponentWithoutHooksFollowsItsObject) {
    enum How { Shown, HiddenWhenScheduled, HiddenAfter };
    for (How how : {Shown, HiddenWhenScheduled, HiddenAfter}) {
        TaskRig rig;
        auto parent = rig.world.create("Parent");
        auto object = rig.world.create("Quiet", parent.get());
        auto quiet = std::make_shared<Quiet>();
        object->addComponent(quiet);
        rig.frame(0.25);
        ASSERT_TRUE(quiet->started());
        parent->setActive(false);
        parent->setActive(true);
        if (how == HiddenWhenScheduled) parent->setActive(false);
        rig.world.after(*quiet, 0.25, TimeBase::Frame, rig.record("quiet"));
        if (how == HiddenAfter) parent->setActive(false);
        rig.frame(0.25);
        rig.frame(0.25);
        parent->setActive(true);
        rig.frame(0.25);
        EXPECT_EQ(rig.ran.size(), how == Shown ? 1u : 0u) << "case " << how;
    }
}
