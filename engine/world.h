// The runtime: owns the screen-object tree, runs the component lifecycle, the
// frame clock, delayed tasks and end-of-frame destruction.
//
// One frame step, in this order:
//   1. first starts of every component that is active and has not started
//      (components activated during this phase start in the same phase);
//   2. per-frame hooks of active, started components, in activation order;
//   3. delayed tasks that are due (frame clock or real time), in the order
//      they were scheduled; a task never runs in the frame that scheduled it;
//   4. layout of the layout groups whose content changed;
//   5. destruction of the objects destroyed during the frame.
// Input from the host (taps, typed text, scrolling) is delivered between steps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/platform.h"

namespace engine {

enum class TimeBase { Frame, Real };
using TaskId = std::uint64_t;

class World {
public:
    explicit World(Platform platform);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Platform& platform() { return platform_; }
    void log(const std::string& line) const;

    // ---- objects ----
    // A new object, last child of parent (or top level). Its components, added
    // later, wake as they are added if it is active in the hierarchy.
    std::shared_ptr<ScreenObject> create(std::string name, ScreenObject* parent = nullptr);
    // A deep copy of original and its descendants with all components; the root
    // is named after the original plus "(Clone)"; references into the original
    // subtree point to the matching parts of the copy. Placed at the top level
    // (or under parent), it wakes and becomes active if it is active there.
    std::shared_ptr<ScreenObject> clone(const ScreenObject& original, ScreenObject* parent = nullptr);
    // Destroys obj and its descendants at the end of the current frame.
    void destroy(ScreenObject* obj);
    ScreenObject* findById(std::uint32_t id) const;
    const std::vector<std::shared_ptr<ScreenObject>>& roots() const { return roots_; }
    // Finds an object by a path "Name/Child/Child"; the first name anywhere (first in tree order).
    ScreenObject* find(const std::string& path) const;

    // ---- frames and time ----
    void step(double seconds);
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }  // seconds of the current (last) frame
    std::uint64_t frame() const { return frame_; }

    TaskId after(Component& owner, double seconds, TimeBase base, std::function<void()> task);
    void cancel(TaskId id);
    bool pending(TaskId id) const;
    std::size_t pendingTasks() const { return tasks_.size(); }

    // ---- application events ----
    void pause(bool paused);
    void quit();  // quit notifications, then the host ends the run
    bool quitRequested() const { return quitRequested_; }

    // ---- rendering support ----
    // Objects changed since the last call, each once, with their bits; clears them.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> takeDirty();
    // Ids of destroyed objects whose parent still existed (subtree roots), since the last call.
    std::vector<std::uint32_t> takeDestroyed();
    std::size_t objectCount() const { return byId_.size(); }

    // Brings an object tree built while inactive to life (used by loaders).
    void activateTree(ScreenObject& root, bool active);

    // Layout groups ask to be laid out in the next layout phase.
    void requestLayout(ScreenObject& obj);
    // Layout is performed by the host's layout strategy (native: deterministic).
    std::function<void(ScreenObject&)> layoutHook;

private:
    friend class ScreenObject;
    void collectShown(ScreenObject& obj, bool active, std::vector<ScreenObject*>& out);
    void enableTree(ScreenObject& obj);
    void disableTree(ScreenObject& obj);
    void componentEnabled(Component& c);
    void componentDisabled(Component& c);
    void refreshAttention(Component& c);
    void runStarts();
    void runUpdates();
    void runTasks();
    void runLayout();
    void runDestruction();
    void finalizeDestroy(ScreenObject& obj);
    void queueStart(Component& c);
    void noteDirty(ScreenObject& obj);
    std::uint32_t nextId() { return ++lastId_; }

    Platform platform_;
    std::vector<std::shared_ptr<ScreenObject>> roots_;
    std::unordered_map<std::uint32_t, ScreenObject*> byId_;
    std::uint32_t lastId_ = 0;

    std::vector<Component*> updaters_;  // null slots are compacted after each update phase
    std::size_t updaterHoles_ = 0;
    std::vector<std::weak_ptr<Component>> startQueue_;

    struct Task {
        TaskId id;
        std::weak_ptr<Component> owner;
        TimeBase base;
        double due;
        std::uint64_t scheduledFrame;
        std::function<void()> run;
        std::uint32_t ownerEpoch;
    };
    std::deque<Task> tasks_;
    TaskId lastTask_ = 0;

    std::vector<std::weak_ptr<ScreenObject>> destroyQueue_;
    std::vector<std::weak_ptr<ScreenObject>> layoutQueue_;
    std::vector<std::uint32_t> dirty_;
    std::vector<std::uint32_t> destroyed_;

    double time_ = 0;
    double deltaTime_ = 0;
    std::uint64_t frame_ = 0;
    // Goes up with every activity change: an object's cached activity from
    // before it is worked out again (ScreenObject::activeInHierarchy).
    std::uint32_t activityStamp_ = 1;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

// Class-wide single instances: the first component of a class to wake takes
// the slot; another one that wakes while the slot is taken destroys its own
// object. The slot is freed when its owner is destroyed.
template <class T>
void claimInstance(T*& slot, T& self) {
    if (!slot) slot = &self;
    else if (slot != &self) self.world().destroy(self.object());
}

template <class T>
void releaseInstance(T*& slot, T& self) {
    if (slot == &self) slot = nullptr;
}

// Exactly `n` shown clones of `templ` below the container, in order: the
// live children there are kept, extra ones destroyed, missing ones cloned.
// None without a container or a template.
inline std::vector<ScreenObject*> clonesOf(World& world, const std::shared_ptr<ScreenObject>& container, ScreenObject* templ,
                                           std::size_t n) {
    auto rows = liveChildren(container);
    if (!container || !templ) return {};
    while (rows.size() > n) {
        world.destroy(rows.back());
        rows.pop_back();
    }
    while (rows.size() < n) {
        auto clone = world.clone(*templ, container.get());
        clone->setActive(true);
        rows.push_back(clone.get());
    }
    return rows;
}

}  // namespace engine
