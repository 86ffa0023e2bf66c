#include "engine/world.h"

#include <algorithm>
#include <cassert>

namespace engine {

World::World(Platform platform) : platform_(platform) {}

World::~World() {
    tearingDown_ = true;
    // Destroy every top-level object so that components see onDisable/onDestroy
    // (class-wide instances unregister there).
    auto roots = roots_;
    for (auto& r : roots) destroy(r.get());
    runDestruction();
    tasks_.clear();
}

void World::log(const std::string& line) const {
    if (platform_.log) platform_.log->line(line);
}

std::shared_ptr<ScreenObject> World::create(std::string name, ScreenObject* parent) {
    auto obj = std::make_shared<ScreenObject>(*this, nextId(), std::move(name));
    byId_[obj->id()] = obj.get();
    obj->markDirty(DirtyCreated);
    auto& list = parent ? parent->children_ : roots_;
    obj->parent_ = parent;
    list.push_back(obj);
    obj->siblingHint_ = list.size() - 1;
    if (parent) {
        parent->markDirty(DirtyChildren);
        requestLayout(*parent);
    }
    obj->activeInHierarchy_ = parent ? parent->activeInHierarchy() : true;
    obj->activeStamp_ = activityStamp_;
    return obj;
}

namespace {
void copyTree(World& world, const ScreenObject& src, ScreenObject* dstParent, RefMap& map,
              std::vector<std::pair<const Component*, Component*>>& comps, std::shared_ptr<ScreenObject>& outRoot,
              bool isRoot) {
    auto dst = world.create(isRoot ? src.name() + "(Clone)" : src.name(), dstParent);
    if (isRoot) outRoot = dst;
    map.objects[&src] = dst;
    dst->setActive(src.activeSelf());
    dst->setStyleClass(src.styleClass());
    dst->setRect(src.rect());
    dst->localScale = src.localScale;
    for (auto& c : src.components()) {
        auto copy = c->cloneComponent();
        map.components[c.get()] = copy;
        comps.push_back({c.get(), copy.get()});
    }
    for (auto& child : src.children()) {
        std::shared_ptr<ScreenObject> unused;
        copyTree(world, *child, dst.get(), map, comps, unused, false);
    }
}
}  // namespace

std::shared_ptr<ScreenObject> World::clone(const ScreenObject& original, ScreenObject* parent) {
    RefMap map;
    std::vector<std::pair<const Component*, Component*>> comps;
    std::shared_ptr<ScreenObject> root;
    // Build detached and inactive, so nothing wakes before references are mapped.
    auto holder = create("(building)", nullptr);
    holder->activeSelf_ = false;
    holder->activeInHierarchy_ = false;
    holder->activeStamp_ = activityStamp_;
    copyTree(*this, original, holder.get(), map, comps, root, true);
    for (auto& [src, copy] : comps) {
        for (auto& f : copy->typeInfo().fields)
            if (f.remap) f.remap(*copy, map);
    }
    // Attach components to their objects (still inactive: no hooks yet).
    for (auto& [src, copy] : comps) {
        auto it = map.objects.find(src->object());
        it->second->components_.push_back(map.components[src]);
        copy->object_ = it->second.get();
        copy->world_ = this;
        refreshAttention(*copy);
    }
    root->templateId_ = original.templateId_ ? original.templateId_ : original.id();
    // Move the copy to its place; this wakes and enables it when active there.
    root->setParent(parent);
    // Drop the temporary holder without lifecycle noise.
    holder->detachFromParent();
    byId_.erase(holder->id());
    holder->destroyed_ = true;
    return root;
}

void World::destroy(ScreenObject* obj) {
    if (!obj || obj->destroyed_ || obj->pendingDestroy_) return;
    obj->pendingDestroy_ = true;
    destroyQueue_.push_back(obj->weak_from_this());
}

ScreenObject* World::findById(std::uint32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

namespace {
// Depth-first, each object before its descendants.
ScreenObject* findByName(const std::vector<std::shared_ptr<ScreenObject>>& list, const std::string& name) {
    for (auto& o : list) {
        if (o->name() == name) return o.get();
        if (auto f = findByName(o->children(), name)) return f;
    }
    return nullptr;
}
}  // namespace

ScreenObject* World::find(const std::string& path) const {
    std::size_t slash = path.find('/');
    ScreenObject* cur = findByName(roots_, path.substr(0, slash));
    while (cur && slash != std::string::npos) {
        std::size_t next = path.find('/', slash + 1);
        cur = cur->findChild(path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1));
        slash = next;
    }
    return cur;
}

// ---- lifecycle ----

namespace {
void collect(ScreenObject& o, bool active, std::vector<std::shared_ptr<ScreenObject>>& out) {
    out.push_back(o.shared());
    for (auto& c : o.children())
        if (!c->destroyed() && (!active || c->activeSelf())) collect(*c, active, out);
}
}  // namespace

// The objects of root's subtree that follow its activity: shown ones, not
// destroyed; objects waiting for destruction are not brought back to life
// (when showing). Each gets its new activity as it is collected, all before
// any hook runs. Hooks cannot free objects or remove components (they may add
// some), so raw pointers and walks by index serve.
// Objects below without any (attentiveBelow_ 0) are not visited: their
// activity is worked out from their parents when asked (the stamp moved).
void World::collectShown(ScreenObject& o, bool active, std::vector<ScreenObject*>& out) {
    o.activeInHierarchy_ = active;
    o.activeStamp_ = activityStamp_;
    assert(o.attentive_ == std::size_t(std::count_if(o.components_.begin(), o.components_.end(),
                                                     [](auto& c) { return c->counted_; })));
#ifndef NDEBUG
    std::size_t below = o.attentive_;
    for (auto& c : o.children_)
        if (!c->destroyed_) below += c->attentiveBelow_;
    assert(o.attentiveBelow_ == below);
#endif
    if (o.attentive_) out.push_back(&o);
    for (auto& c : o.children_) {
        if (!c->activeSelf_ || c->destroyed_) continue;
        if (active && c->pendingDestroy_) continue;
        if (c->attentiveBelow_) {
            collectShown(*c, active, out);
        } else if (!active && c->pendingDestroy_) {
            // Hidden while waiting for destruction: it stays hidden (activeInHierarchy).
            c->activeInHierarchy_ = false;
            c->activeStamp_ = activityStamp_;
        }
    }
}

void World::enableTree(ScreenObject& root) {
    ++activityStamp_;
    std::vector<ScreenObject*> objs;
    collectShown(root, true, objs);
    for (auto* o : objs) {
        for (std::size_t k = 0; k < o->components_.size(); ++k) {
            if (!o->activeInHierarchy() || o->destroyed_) break;
            Component& c = *o->components_[k];
            if (c.object_ != o || !c.counted_) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                c.awake();
            }
            if (c.object_ == o && o->activeInHierarchy() && !c.enabled_) componentEnabled(c);
        }
    }
}

void World::disableTree(ScreenObject& root) {
    ++activityStamp_;
    std::vector<ScreenObject*> objs;
    collectShown(root, false, objs);
    for (auto* o : objs)
        for (std::size_t k = 0; k < o->components_.size(); ++k) {
            Component& c = *o->components_[k];
            if (c.counted_ && c.enabled_) componentDisabled(c);
        }
}

// Whether the activity walks visit c: until it has started (it wakes, is
// enabled and starts through them), and for good once it has an activity
// hook that does something here (not activityHooksIdle) or a delayed task.
void World::refreshAttention(Component& c) {
    bool attentive = !c.destroyed_ && (!c.started_ || c.ownsTasks_ || (c.hasActivityHooks() && !c.activityHooksIdle()));
    if (attentive == c.counted_ || !c.object_) return;
    c.counted_ = attentive;
    if (attentive) {
        ++c.object_->attentive_;
        c.object_->addAttentiveBelow(1);
        // Walked again from now on (a task of a started one): its flag as
        // the walks would have left it.
        if (c.started_) c.enabled_ = c.object_->activeInHierarchy();
    } else {
        --c.object_->attentive_;
        c.object_->addAttentiveBelow(-1);
    }
}

void World::activateTree(ScreenObject& root, bool active) {
    if (root.activeSelf_ != active) root.markDirty(DirtyActive);
    root.activeSelf_ = active;
    bool parentActive = root.parent_ ? root.parent_->activeInHierarchy() : true;
    root.activeInHierarchy_ = false;
    root.activeStamp_ = activityStamp_;
    if (parentActive && active) enableTree(root);
}

void World::componentEnabled(Component& c) {
    c.enabled_ = true;
    if (c.hasUpdate() && c.updateSlot_ == SIZE_MAX) {
        c.updateSlot_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (!c.started_) queueStart(c);
    c.onEnable();
}

void World::componentDisabled(Component& c) {
    c.enabled_ = false;
    ++c.enableEpoch_;
    if (c.updateSlot_ != SIZE_MAX) {
        updaters_[c.updateSlot_] = nullptr;
        c.updateSlot_ = SIZE_MAX;
        ++updaterHoles_;
    }
    c.onDisable();
}

void World::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(c.weak_from_this());
}

void World::runStarts() {
    // Components activated by a start are started in the same phase.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        auto c = startQueue_[i].lock();
        if (!c) continue;
        c->startQueued_ = false;
        // Objects waiting for end-of-frame destruction never start.
        if (c->started_ || c->destroyed_ || !c->enabled_ || (c->object_ && c->object_->pendingDestroy_)) continue;
        c->started_ = true;
        c->start();
        refreshAttention(*c);
    }
    startQueue_.clear();
    // Components disabled before they started are queued again when enabled.
}

void World::runUpdates() {
    // Components enabled during this phase wait for the next frame (they start first).
    std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_) c->update();
    }
    if (updaterHoles_ > 0) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < updaters_.size(); ++r) {
            Component* c = updaters_[r];
            if (!c) continue;
            c->updateSlot_ = w;
            updaters_[w++] = c;
        }
        updaters_.resize(w);
        updaterHoles_ = 0;
    }
}

// ---- tasks ----

TaskId World::after(Component& owner, double seconds, TimeBase base, std::function<void()> task) {
    double now = base == TimeBase::Frame ? time_ : (platform_.clock ? platform_.clock->realSeconds() : time_);
    if (!owner.ownsTasks_) {
        owner.ownsTasks_ = true;
        refreshAttention(owner);
    }
    tasks_.push_back({++lastTask_, owner.weak_from_this(), base, now + seconds, frame_, std::move(task), owner.enableEpoch_});
    return lastTask_;
}

void World::cancel(TaskId id) {
    for (auto& t : tasks_)
        if (t.id == id) t.run = nullptr;
}

bool World::pending(TaskId id) const {
    for (auto& t : tasks_)
        if (t.id == id && t.run) return true;
    return false;
}

namespace {
// Accumulated frame times drift below exact sums (6 x 1/60 < 0.1); far below one frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void World::runTasks() {
    double real = platform_.clock ? platform_.clock->realSeconds() : time_;
    // Run in place, so that a task can cancel or stop the later ones of this frame;
    // tasks scheduled while running are appended and wait for a later frame.
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Task& t = tasks_[i];
        if (!t.run) continue;
        auto owner = t.owner.lock();
        // A task stops with its owner: destroyed or deactivated (even if shown again since).
        if (!owner || owner->destroyed_ || !owner->enabled_ || owner->enableEpoch_ != t.ownerEpoch) {
            t.run = nullptr;
            continue;
        }
        double now = t.base == TimeBase::Frame ? time_ : real;
        if (t.scheduledFrame < frame_ && now + kTimeSlack >= t.due) {
            auto run = std::move(t.run);
            t.run = nullptr;
            run();
        }
    }
    std::erase_if(tasks_, [](const Task& t) { return !t.run; });
}

// ---- layout ----

void World::requestLayout(ScreenObject& obj) {
    if (!layoutHook || obj.layoutQueued_) return;  // once per round, however often asked
    obj.layoutQueued_ = true;
    layoutQueue_.push_back(obj.weak_from_this());
}

void World::runLayout() {
    if (!layoutHook) return;
    // Each round lays out every requested object once, in the order of the
    // requests. Requests made by a round (a fitted group asking its parent to
    // place it again) are served by the next; they only climb towards the top,
    // so the bound is never reached by sound layouts.
    for (int round = 0; round < 64 && !layoutQueue_.empty(); ++round) {
        auto queue = std::move(layoutQueue_);
        layoutQueue_.clear();
        for (auto& w : queue) {
            auto o = w.lock();
            if (!o) continue;
            o->layoutQueued_ = false;
            if (!o->destroyed_) layoutHook(*o);
        }
    }
    for (auto& w : layoutQueue_)
        if (auto o = w.lock()) o->layoutQueued_ = false;
    layoutQueue_.clear();
}

// ---- destruction ----

void World::finalizeDestroy(ScreenObject& obj) {
    // A copy of the children: a destroy hook may move them. Components are
    // never removed, and those a hook adds are walked too.
    if (!obj.children_.empty())
        for (auto& c : std::vector(obj.children_)) finalizeDestroy(*c);
    for (std::size_t k = 0; k < obj.components_.size(); ++k) {
        Component* c = obj.components_[k].get();
        if (c->destroyed_) continue;
        if (c->awoken_) c->onDestroy();  // only components that woke
        c->destroyed_ = true;
        c->object_ = nullptr;
        for (auto& f : c->typeInfo().fields)
            if (f.dropRefs) f.dropRefs(*c);
    }
    obj.destroyed_ = true;
    obj.dirty_ = 0;
    byId_.erase(obj.id_);
}

void World::runDestruction() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        // The destroyed subtree roots leave their parents' lists together at
        // the end of the pass, one sweep per parent: removing them one by one
        // from a long list would cost its length each time.
        std::vector<std::shared_ptr<ScreenObject>> parents;
        bool sweepRoots = false;
        for (auto& w : queue) {
            auto obj = w.lock();
            if (!obj || obj->destroyed_) continue;
            if (obj->activeInHierarchy()) disableTree(*obj);
            // A subtree root: no ancestor goes in this pass too.
            bool parentAlive = true;
            for (ScreenObject* p = obj->parent_; p && parentAlive; p = p->parent_) parentAlive = !p->pendingDestroy_;
            if (parentAlive && !tearingDown_) destroyed_.push_back(obj->id_);
            if (ScreenObject* p = obj->parent_) {
                if (!p->sweepPending_) {
                    p->sweepPending_ = true;
                    parents.push_back(p->shared());
                }
                p->markDirty(DirtyChildren);
                requestLayout(*p);
            } else {
                sweepRoots = true;
            }
            if (obj->parent_) obj->parent_->addAttentiveBelow(-std::ptrdiff_t(obj->attentiveBelow_));
            obj->parent_ = nullptr;
            finalizeDestroy(*obj);
            // Release the subtree; components held elsewhere stay readable.
            std::vector<std::shared_ptr<ScreenObject>> stack{obj};
            while (!stack.empty()) {
                auto o = stack.back();
                stack.pop_back();
                // Created below it by a destroy hook: destroyed too, never left behind in byId_.
                if (!o->destroyed_) finalizeDestroy(*o);
                for (auto& c : o->children_) {
                    c->parent_ = nullptr;
                    stack.push_back(c);
                }
                o->children_.clear();
                o->components_.clear();
            }
        }
        auto gone = [](const std::shared_ptr<ScreenObject>& c) { return c->destroyed_; };
        for (auto& p : parents) {
            std::erase_if(p->children_, gone);
            p->sweepPending_ = false;
        }
        if (sweepRoots) std::erase_if(roots_, gone);
    }
}

// ---- frame ----

void World::step(double seconds) {
    ++frame_;
    time_ += seconds;
    deltaTime_ = seconds;
    runStarts();
    runUpdates();
    runTasks();
    runStarts();  // components activated by tasks start before they are drawn
    runLayout();
    runDestruction();
}

void World::pause(bool paused) {
    std::vector<std::shared_ptr<ScreenObject>> objs;
    for (auto& r : roots_)
        if (r->activeInHierarchy()) collect(*r, true, objs);
    for (auto& o : objs)
        for (auto& c : std::vector(o->components_))
            if (c->enabled_) c->onPause(paused);
}

void World::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    std::vector<std::shared_ptr<ScreenObject>> objs;
    for (auto& r : roots_)
        if (r->activeInHierarchy()) collect(*r, true, objs);
    for (auto& o : objs)
        for (auto& c : std::vector(o->components_))
            if (c->enabled_) c->onQuit();
}

// ---- rendering support ----

void World::noteDirty(ScreenObject& obj) { dirty_.push_back(obj.id_); }

std::vector<std::pair<std::uint32_t, std::uint32_t>> World::takeDirty() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    out.reserve(dirty_.size());
    for (auto id : dirty_) {
        auto it = byId_.find(id);
        if (it == byId_.end() || it->second->dirty_ == 0) continue;
        out.push_back({id, it->second->dirty_});
        it->second->dirty_ = 0;
    }
    dirty_.clear();
    return out;
}

std::vector<std::uint32_t> World::takeDestroyed() {
    auto out = std::move(destroyed_);
    destroyed_.clear();
    return out;
}

}  // namespace engine
