/*
 * Implements colour text, type lookup, JSON wording for error messages, and the tree of screen
 * objects. An object is held by a shared pointer in its parent's children_, or in the world's
 * roots_ when it has no parent, while parent_ is a plain pointer back. Changes set dirty bits,
 * which enlist the object with the world, and changes of order or size also request a layout.
 * Activity is cached per object against the world's activityStamp_; setActive and setParent
 * therefore read the old state before changing anything and pass it to refreshActive, which has
 * the world enable or disable the subtree.
 */
#include "engine/object.h"

#include <algorithm>
#include <cstdio>

#include "engine/world.h"

namespace engine {

// ---- types ----

std::string Color::hex() const {
    // Room for the longest form, "#RRGGBBAA", and its terminator. Opaque colours drop the alpha:
    // {149, 104, 226, 255} gives "#9568E2", which parse reads back with alpha 255.
    char buf[10];
    if (a == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", r, g, b, a);
    return buf;
}

bool Color::parse(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto hexByte = [&](std::size_t at, std::uint8_t& v) {
        unsigned x = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            char c = text[i];
            // Each digit moves the earlier one up four bits: "95" gives 9, then 0x90 | 5 = 149.
            x <<= 4;
            if (c >= '0' && c <= '9') x |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') x |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') x |= unsigned(c - 'A' + 10);
            else return false;
        }
        v = std::uint8_t(x);
        return true;
    };
    // Filled in a local so that a bad digit anywhere leaves `out` untouched.
    Color c;
    if (!hexByte(1, c.r) || !hexByte(3, c.g) || !hexByte(5, c.b)) return false;
    c.a = 255;
    if (text.size() == 9 && !hexByte(7, c.a)) return false;
    out = c;
    return true;
}

// ---- reflection ----

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // Scans this type's own vector and does not follow `base`, as isA does; the first exact match
    // wins.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// A type counts as its own kind. Types are compared by address, so each needs a single TypeInfo.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    // Created on first use, so a registration that runs during static initialisation finds it
    // ready.
    static TypeRegistry registry;
    return registry;
}

// Keeps only the address: `info` must outlive the registry. A second type of the same name
// replaces the first.
void TypeRegistry::add(const TypeInfo& info) { types_[info.name] = &info; }

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second;
}

std::string jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "true/false";
        case Json::value_t::string: return "text";
        case Json::value_t::array: return "list";
        case Json::value_t::object: return "object";
        default: return "number";
    }
}

// Lists and objects are described by size, so a large value never floods a message. `limit` must
// be at least 3, since the subtraction is unsigned.
std::string shortJson(const Json& j, std::size_t limit) {
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (j.is_array()) return j.empty() ? "[]" : "a list of " + count(j.size(), "item", "items");
    if (j.is_object()) return j.empty() ? "{}" : "an object of " + count(j.size(), "field", "fields");
    // With `replace`, invalid UTF-8 is substituted instead of making dump throw while an error is
    // being worded.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > limit) s = s.substr(0, limit - 3) + "...";
    return s;
}

void badValue(const std::string& expected, const Json& j) { throw LoadError("expected " + expected + ", found " + shortJson(j)); }

void remapRef(std::shared_ptr<ScreenObject>& ref, const RefMap& map) {
    if (!ref) return;
    auto it = map.objects.find(ref.get());
    // References to objects the map does not hold keep pointing where they did.
    if (it != map.objects.end()) ref = it->second;
}

// ---- component ----

bool Component::isActive() const { return object_ && object_->activeInHierarchy(); }

// ---- screen object ----

ScreenObject::ScreenObject(World& world, std::uint32_t id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

ScreenObject::~ScreenObject() = default;

void ScreenObject::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    markDirty(DirtyName);
}

void ScreenObject::setStyleClass(std::string c) {
    if (c == styleClass_) return;
    styleClass_ = std::move(c);
    // Class changes travel under the name's dirty bit.
    markDirty(DirtyName);
}

void ScreenObject::markDirty(std::uint32_t bits) {
    if (destroyed_) return;
    // Tested before the bits are added: the world hears of an object once, however many bits
    // follow until they are reset.
    if (dirty_ == 0) world_->noteDirty(*this);
    dirty_ |= bits;
}

bool ScreenObject::activeInHierarchy() const {
    // The cached answer holds as long as the world's stamp has not moved; otherwise it is worked
    // out anew up the parent chain.
    if (activeStamp_ == world_->activityStamp_) return activeInHierarchy_;
    const bool parentActive = parent_ ? parent_->activeInHierarchy() : !destroyed_;
    // An object waiting for destruction never comes back to life.
    activeInHierarchy_ = parentActive && activeSelf_ && !destroyed_ && !(pendingDestroy_ && !activeInHierarchy_);
    activeStamp_ = world_->activityStamp_;
    return activeInHierarchy_;
}

void ScreenObject::addAttentiveBelow(std::ptrdiff_t n) {
    if (n == 0) return;
    // Adds to this object and every ancestor. The signed detour lets a negative n subtract: 5 with
    // n = -2 becomes 3.
    for (ScreenObject* o = this; o; o = o->parent_) o->attentiveBelow_ = std::uint32_t(std::ptrdiff_t(o->attentiveBelow_) + n);
}

void ScreenObject::setActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    // Must be read before activeSelf_ changes, or a stale cache would be refilled with the new
    // state.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    markDirty(DirtyActive);
    refreshActive(was);
}

// Activity changed (activeSelf_ or the parent) from `was`: the hooks of the subtree hear it.
void ScreenObject::refreshActive(bool was) {
    // Worked out from the parent because this object's own cache still holds the state before the
    // change.
    const bool now = (parent_ ? parent_->activeInHierarchy() : true) && activeSelf_;
    // For example, an object switched on below an inactive parent: only the cache is refreshed and
    // no hook runs.
    if (now == was) {
        activeInHierarchy_ = now;
        activeStamp_ = world_->activityStamp_;
        return;
    }
    if (now)
        world_->enableTree(*this);
    else
        world_->disableTree(*this);
}

ScreenObject* ScreenObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Searches outwards from the last known place, so a stale hint costs time but never gives a wrong
// answer. With 5 siblings and hint 2 the order is 2, 3, 1, 4, 0. Returns SIZE_MAX when the object
// is in no list.
std::size_t ScreenObject::findInSiblings() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    const std::size_t n = list.size();
    if (n == 0) return SIZE_MAX;
    const std::size_t h = siblingHint_ < n ? siblingHint_ : n - 1;
    for (std::size_t d = 0; d <= h || h + d < n; ++d) {
        if (h + d < n && list[h + d].get() == this) return siblingHint_ = h + d;
        if (d > 0 && d <= h && list[h - d].get() == this) return siblingHint_ = h - d;
    }
    return SIZE_MAX;
}

int ScreenObject::siblingIndex() const {
    std::size_t at = findInSiblings();
    return at == SIZE_MAX ? -1 : int(at);
}

void ScreenObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    int from = siblingIndex();
    if (from < 0) return;
    if (index < 0) index = 0;
    if (index >= int(list.size())) index = int(list.size()) - 1;
    if (index == from) return;
    // One shift of the objects in between.
    auto first = list.begin();
    // In A B C D, moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
    if (from < index) std::rotate(first + from, first + from + 1, first + index + 1);
    else std::rotate(first + index, first + from, first + from + 1);
    siblingHint_ = std::size_t(index);
    if (parent_) {
        parent_->markDirty(DirtyChildren);
        world_->requestLayout(*parent_);
    }
}

bool ScreenObject::setChildOrder(const std::vector<ScreenObject*>& order) {
    if (order.size() != children_.size()) return false;
    // Makes every hint exact, so the checks below can use it as an index instead of searching for
    // each child.
    for (std::size_t k = 0; k < children_.size(); ++k) children_[k]->siblingHint_ = k;
    std::vector<bool> taken(children_.size(), false);
    for (auto* o : order) {
        // The parent is checked before the hint is used, as a stranger's hint could lie outside
        // `taken`. Together with the size check this admits only a full permutation; on refusal
        // the children keep their order.
        if (!o || o->parent_ != this || taken[o->siblingHint_]) return false;
        taken[o->siblingHint_] = true;
    }
    std::vector<std::shared_ptr<ScreenObject>> arranged;
    arranged.reserve(order.size());
    for (auto* o : order) arranged.push_back(children_[o->siblingHint_]);
    if (arranged == children_) return true;
    children_ = std::move(arranged);
    for (std::size_t k = 0; k < children_.size(); ++k) children_[k]->siblingHint_ = k;
    markDirty(DirtyChildren);
    world_->requestLayout(*this);
    return true;
}

void ScreenObject::detachFromParent() {
    // Needs parent_ still set, so the ancestors' counts drop before the link is cut.
    if (parent_) parent_->addAttentiveBelow(-std::ptrdiff_t(attentiveBelow_));
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    std::size_t at = findInSiblings();
    // This may release the last owning pointer, so the caller must hold one.
    if (at != SIZE_MAX) list.erase(list.begin() + std::ptrdiff_t(at));
    if (parent_) {
        parent_->markDirty(DirtyChildren);
        world_->requestLayout(*parent_);
    }
    parent_ = nullptr;
}

void ScreenObject::setParent(ScreenObject* newParent) { setParent(newParent, -1); }

void ScreenObject::setParent(ScreenObject* newParent, int index) {
    // Below a destroyed object it would leave the tree and never be destroyed.
    if (destroyed_ || (newParent && newParent->destroyed_)) return;
    for (ScreenObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Keeps the object alive between leaving the old list and entering the new one.
    auto self = shared_from_this();
    const bool was = activeInHierarchy();
    detachFromParent();
    parent_ = newParent;
    if (newParent) newParent->addAttentiveBelow(std::ptrdiff_t(attentiveBelow_));
    auto& list = newParent ? newParent->children_ : world_->roots_;
    // The index counts after the removal: in A B C, moving A to 2 under the same parent gives B C
    // A. A negative or too large index appends.
    if (index < 0 || index > int(list.size())) index = int(list.size());
    list.insert(list.begin() + index, self);
    siblingHint_ = std::size_t(index);
    if (newParent) {
        newParent->markDirty(DirtyChildren);
        world_->requestLayout(*newParent);
    }
    markDirty(DirtyChildren);  // the renderer re-parents the element
    // Comes last so that the hooks find the object in its new place.
    refreshActive(was);
}

void ScreenObject::addComponent(std::shared_ptr<Component> c) {
    // Set before awake, which may already use its object and world.
    c->object_ = this;
    c->world_ = world_;
    components_.push_back(c);
    world_->refreshAttention(*c);
    markDirty(DirtyContent);
    if (activeInHierarchy()) {
        if (!c->awoken_) {
            // Marked first, so that nothing awake sets off can wake the component twice.
            c->awoken_ = true;
            c->awake();
        }
        // Checked again because awake may have removed the component, deactivated the object or
        // already led to enabling.
        if (c->object_ && activeInHierarchy() && !c->enabled_) world_->componentEnabled(*c);
    }
}

void ScreenObject::setRect(const Rect& r) {
    if (r == rect_) return;
    rect_ = r;
    markDirty(DirtyRect);
}

void ScreenObject::setAnchoredPosition(Vec2 p) {
    Rect r = rect_;
    r.anchoredPosition = p;
    setRect(r);
}

void ScreenObject::setSize(Vec2 s) {
    Rect r = rect_;
    r.size = s;
    setRect(r);
    // setRect alone asks for no layout; a new size can affect both the parent's arrangement and
    // this object's own children.
    if (parent_) world_->requestLayout(*parent_);
    world_->requestLayout(*this);
}

Vec2 ScreenObject::worldPosition() const {
    if (!parent_) return rect_.anchoredPosition;
    const Rect& pr = parent_->rect_;
    Vec2 parentPivot = parent_->worldPosition();
    // Positions are offsets from the parent's top left corner, with y pointing up. A root at (100,
    // 100), size (200, 100), pivot (0.5, 0.5), has that corner at (0, 150); a child anchored at
    // (10, -20) lies at (10, 130).
    Vec2 parentTopLeft{parentPivot.x - pr.pivot.x * pr.size.x, parentPivot.y + (1 - pr.pivot.y) * pr.size.y};
    return parentTopLeft + rect_.anchoredPosition;
}

Vec2 ScreenObject::toLocal(Vec2 world) const { return world - worldPosition(); }

}  // namespace engine
