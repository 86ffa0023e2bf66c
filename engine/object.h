// Screen objects and components: the tree the app is made of.
//
// Ownership: a parent owns its children and an object owns its components
// (shared pointers). Component fields that refer to objects or components hold
// shared pointers too, so a component stays readable after its object is
// destroyed: its value fields and record references keep their values, its
// object() becomes null and its object and component references are dropped
// (which also breaks reference cycles). Nothing ever dangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect.h"
#include "engine/types.h"

namespace engine {

class World;
class ScreenObject;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // A copy is a fresh component with the same field values; it belongs to no object yet.
    Component(const Component& other) : std::enable_shared_from_this<Component>(), world_(other.world_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual const TypeInfo& typeInfo() const = 0;
    virtual std::shared_ptr<Component> cloneComponent() const = 0;
    virtual bool hasUpdate() const = 0;
    // Overrides a hook that follows the object's activity (onEnable,
    // onDisable, update, onPause, onQuit).
    virtual bool hasActivityHooks() const = 0;
    // Once started, its activity hooks would do nothing in this world: the
    // activity walks leave it out.
    virtual bool activityHooksIdle() const { return false; }

    // The object this component is attached to; null once that object is destroyed.
    ScreenObject* object() const { return object_; }
    World& world() const { return *world_; }
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }
    // Attached to an object that is active in the hierarchy.
    bool isActive() const;

    template <class T>
    std::shared_ptr<T> get() const;
    template <class T>
    std::shared_ptr<T> self() { return std::static_pointer_cast<T>(shared_from_this()); }

    // Lifecycle hooks, called by the world.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onPause(bool /*paused*/) {}
    virtual void onQuit() {}
    virtual void onDestroy() {}

private:
    friend class World;
    friend class ScreenObject;
    ScreenObject* object_ = nullptr;
    World* world_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_ = false;  // onEnable delivered and not yet matched by onDisable
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool ownsTasks_ = false;  // has scheduled a delayed task (World::after)
    // Counted in its object's attentive_ (World::refreshAttention). A started
    // component with no activity hook and no task is not: showing or hiding
    // its object has nothing to tell it, and the walks skip it (its enabled_
    // then keeps the value it had when it started, which nothing reads).
    bool counted_ = false;
    std::size_t updateSlot_ = SIZE_MAX;
    std::uint32_t enableEpoch_ = 0;  // counts onDisable; delayed tasks stop when it moves
};

// Base for concrete components: supplies type information, cloning and the
// per-frame flag. Base may be another component class.
template <class T, class Base = Component>
class Behaviour : public Base {
public:
    static const TypeInfo& type() {
        static const TypeInfo info = [] {
            TypeInfo t;
            t.name = T::kTypeName;
            t.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
            TypeBuilder<T> builder(t);
            T::describe(builder);
            return t;
        }();
        return info;
    }
    const TypeInfo& typeInfo() const override { return type(); }
    std::shared_ptr<Component> cloneComponent() const override {
        return std::make_shared<T>(static_cast<const T&>(*this));
    }
    bool hasUpdate() const override {
        return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    }
    bool hasActivityHooks() const override {
        return hasUpdate() || !std::is_same_v<decltype(&T::onEnable), void (Component::*)()> ||
               !std::is_same_v<decltype(&T::onDisable), void (Component::*)()> ||
               !std::is_same_v<decltype(&T::onPause), void (Component::*)(bool)> ||
               !std::is_same_v<decltype(&T::onQuit), void (Component::*)()>;
    }
};

// What changed on an object since the renderer last looked.
enum DirtyBits : std::uint32_t {
    DirtyCreated = 1u << 0,
    DirtyActive = 1u << 1,
    DirtyChildren = 1u << 2,  // child order or membership
    DirtyContent = 1u << 3,   // text, picture, tint, interactable, value...
    DirtyRect = 1u << 4,
    DirtyName = 1u << 5,
};

class ScreenObject : public std::enable_shared_from_this<ScreenObject> {
public:
    ScreenObject(World& world, std::uint32_t id, std::string name);
    ~ScreenObject();

    std::uint32_t id() const { return id_; }
    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);

    bool activeSelf() const { return activeSelf_; }
    // Shown: active itself and every ancestor. Worked out on demand from the
    // parents after an activity change (World::activityStamp_), so that
    // showing or hiding a subtree visits only its objects that have hooks.
    bool activeInHierarchy() const;
    void setActive(bool active);

    ScreenObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<ScreenObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    ScreenObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    ScreenObject* findChild(std::string_view name) const;  // direct child by name
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Puts the children in the given order in one pass; order must name every
    // child once, otherwise nothing changes and false is returned.
    bool setChildOrder(const std::vector<ScreenObject*>& order);
    // Moves this object under newParent (null: top level) as its last child.
    void setParent(ScreenObject* newParent);
    void setParent(ScreenObject* newParent, int index);
    std::shared_ptr<ScreenObject> shared() { return shared_from_this(); }

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    template <class T>
    std::shared_ptr<T> get() const;
    // This object, then its ancestors.
    template <class T>
    std::shared_ptr<T> getInParent() const;
    // This object first, then its descendants depth-first (hidden ones included).
    template <class T>
    std::shared_ptr<T> getInChildren() const;
    template <class T>
    std::shared_ptr<T> add();
    void addComponent(std::shared_ptr<Component> c);

    // Layout rectangle (see Rect); the web host measures, the native host lays out.
    const Rect& rect() const { return rect_; }
    void setRect(const Rect& r);
    // Measured by the host: updates the model without asking the host to redraw.
    void setRectFromHost(const Rect& r) { rect_ = r; }
    void setAnchoredPosition(Vec2 p);
    void setSize(Vec2 s);
    Vec2 worldPosition() const;  // pivot position in top-level coordinates (y up)
    Vec2 toLocal(Vec2 world) const;  // world point relative to this object's pivot
    Vec2 localScale{1, 1};

    // Presentation hints for the hosts (authored): CSS classes.
    const std::string& styleClass() const { return styleClass_; }
    void setStyleClass(std::string c);

    bool destroyed() const { return destroyed_; }
    bool pendingDestroy() const { return pendingDestroy_; }
    // The template this object was cloned from (its root), for element reuse.
    std::uint32_t templateId() const { return templateId_; }

    void markDirty(std::uint32_t bits);
    std::uint32_t dirtyBits() const { return dirty_; }

private:
    friend class World;
    void refreshActive(bool was);
    // attentiveBelow_ of this object and its ancestors moves by n.
    void addAttentiveBelow(std::ptrdiff_t n);
    void detachFromParent();
    // Position in the parent's (or the top-level) list, SIZE_MAX when absent.
    std::size_t findInSiblings() const;

    // What walks of the tree read comes first, to share a cache line.
    World* world_;
    std::uint32_t id_;
    bool activeSelf_ = true;
    mutable bool activeInHierarchy_ = false;  // as of activeStamp_
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool sweepPending_ = false;  // destroyed children wait to leave children_ (World::runDestruction)
    bool layoutQueued_ = false;  // waits for the next layout round (World::requestLayout)
    // Components the activity walks visit (Component::counted_); an object
    // with none is only flagged when shown or hidden. Beside the flags, in
    // room the alignment leaves.
    std::uint16_t attentive_ = 0;
    mutable std::uint32_t activeStamp_ = 0;
    // attentive_ of this object and all below it: the activity walks skip a
    // subtree without any.
    std::uint32_t attentiveBelow_ = 0;
    ScreenObject* parent_ = nullptr;
    std::vector<std::shared_ptr<ScreenObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    std::uint32_t dirty_ = 0;
    std::uint32_t templateId_ = 0;
    // Last known position among the siblings: lookups start there and look
    // outwards, so they stay short after nearby insertions.
    mutable std::size_t siblingHint_ = 0;
    std::string name_;
    std::string styleClass_;
    Rect rect_;
};

// ---- templates ----------------------------------------------------------

template <class T>
std::shared_ptr<T> ScreenObject::get() const {
    for (auto& c : components_)
        if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
}

template <class T>
std::shared_ptr<T> ScreenObject::getInParent() const {
    for (const ScreenObject* o = this; o; o = o->parent_)
        if (auto t = o->get<T>()) return t;
    return nullptr;
}

template <class T>
std::shared_ptr<T> ScreenObject::getInChildren() const {
    if (auto t = get<T>()) return t;
    for (auto& c : children_)
        if (auto t = c->getInChildren<T>()) return t;
    return nullptr;
}

template <class T>
std::shared_ptr<T> ScreenObject::add() {
    auto c = std::make_shared<T>();
    addComponent(c);
    return c;
}

template <class T>
std::shared_ptr<T> Component::get() const {
    return object_ ? object_->get<T>() : nullptr;
}

// ---- reference codecs ---------------------------------------------------

template <>
struct FieldCodec<std::shared_ptr<ScreenObject>> {
    static void load(std::shared_ptr<ScreenObject>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) badValue("an object path", j);
        v = ctx.object(j.get<std::string>());
    }
    static Json inspect(const std::shared_ptr<ScreenObject>& v) { return v ? Json(v->name()) : Json(nullptr); }
};

template <class C>
struct FieldCodec<std::shared_ptr<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void load(std::shared_ptr<C>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) badValue("an object path", j);
        v = std::static_pointer_cast<C>(ctx.component(j.get<std::string>(), C::type()));
    }
    static Json inspect(const std::shared_ptr<C>& v) {
        if (!v) return nullptr;
        return v->object() ? Json(v->object()->name() + ":" + v->typeInfo().name) : Json("(destroyed)");
    }
};

// Records (catalogue data): held by shared pointer, named by RecordTraits.
template <class R>
struct FieldCodec<std::shared_ptr<R>,
                  std::enable_if_t<!std::is_base_of_v<Component, R> && !std::is_same_v<R, ScreenObject>>> {
    static void load(std::shared_ptr<R>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) badValue("a record name", j);
        v = std::static_pointer_cast<R>(ctx.record(typeid(R), j.get<std::string>()));
    }
    static Json inspect(const std::shared_ptr<R>& v) { return v ? Json(RecordTraits<R>::name(*v)) : Json(nullptr); }
};

template <class T>
struct RefKind {
    static constexpr bool scene = false;
};
template <>
struct RefKind<std::shared_ptr<ScreenObject>> {
    static constexpr bool scene = true;
    static void remap(std::shared_ptr<ScreenObject>& v, const RefMap& m) { remapRef(v, m); }
};
template <class C>
struct RefKind<std::shared_ptr<C>> {
    static constexpr bool scene = std::is_base_of_v<Component, C>;
    static void remap(std::shared_ptr<C>& v, const RefMap& m) {
        if constexpr (std::is_base_of_v<Component, C>) {
            if (!v) return;
            auto it = m.components.find(v.get());
            if (it != m.components.end()) v = std::static_pointer_cast<C>(it->second);
        }
    }
};
template <class T>
struct RefKind<std::vector<T>> {
    static constexpr bool scene = RefKind<T>::scene;
    static void remap(std::vector<T>& v, const RefMap& m) {
        for (auto& e : v) RefKind<T>::remap(e, m);
    }
};

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.load = [member](Component& c, const Json& j, LoadContext& ctx) {
        FieldCodec<M>::load(static_cast<T&>(c).*member, j, ctx);
    };
    f.inspect = [member](const Component& c) { return FieldCodec<M>::inspect(static_cast<const T&>(c).*member); };
    if constexpr (RefKind<M>::scene) {
        f.remap = [member](Component& c, const RefMap& m) { RefKind<M>::remap(static_cast<T&>(c).*member, m); };
        f.dropRefs = [member](Component& c) { static_cast<T&>(c).*member = M{}; };
    }
    // A field named like an inherited one hides it, as the member does in C++.
    for (auto& existing : info_.fields)
        if (existing.name == f.name) {
            existing = std::move(f);
            return *this;
        }
    info_.fields.push_back(std::move(f));
    return *this;
}

// The children of a container that stay after this frame (not waiting to be
// destroyed), in order; none when there is no container.
inline std::vector<ScreenObject*> liveChildren(const std::shared_ptr<ScreenObject>& container) {
    std::vector<ScreenObject*> out;
    if (!container) return out;
    for (auto& c : container->children())
        if (!c->pendingDestroy()) out.push_back(c.get());
    return out;
}

}  // namespace engine
