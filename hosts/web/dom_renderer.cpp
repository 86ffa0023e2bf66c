#include "hosts/web/dom_renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/ui.h"

namespace web {

using engine::Component;
using engine::ScreenObject;

namespace {

std::uint64_t rgba(engine::Color c) {
    return (std::uint64_t(c.r) << 24) | (std::uint64_t(c.g) << 16) | (std::uint64_t(c.b) << 8) | c.a;
}

// Appends s to out as valid UTF-8 (each invalid byte becomes U+FFFD) and
// returns its length in UTF-16 units, the unit JavaScript strings count in.
std::uint32_t appendUtf8(std::string& out, const std::string& s) {
    std::uint32_t units = 0;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && len >= 3) {
            auto b1 = static_cast<unsigned char>(s[i + 1]);
            if (b == 0xE0 && b1 < 0xA0) ok = false;  // overlong
            if (b == 0xED && b1 > 0x9F) ok = false;  // surrogate
            if (b == 0xF0 && b1 < 0x90) ok = false;  // overlong
            if (b == 0xF4 && b1 > 0x8F) ok = false;  // beyond U+10FFFF
        }
        if (!ok) {
            out += "\xEF\xBF\xBD";
            units += 1;
            i += 1;
            continue;
        }
        out.append(s, i, len);
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

// Keys of kept subtrees: the pictures of a subtree in tree order, and the
// object it hung below.
constexpr std::uint64_t kKeySeed = 1469598103934665603ull;
std::uint64_t mix(std::uint64_t key, std::uint32_t value) {
    return (key ^ value) * 1099511628211ull;
}

bool compatible(Kind element, Kind wanted) {
    return element == wanted || (element == KindImageBox && wanted == KindImage);
}

}  // namespace

DomRenderer::DomRenderer(engine::World& world) : world_(world) {}

void DomRenderer::real(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    word(w);
}

void DomRenderer::text(const std::string& s) {
    std::uint32_t start = stringUnits_;
    std::uint32_t units = appendUtf8(strings_, s);
    stringUnits_ += units;
    word(start);
    word(units);
}

std::size_t DomRenderer::pooledSubtrees() const {
    std::size_t n = 0;
    for (auto& [t, pool] : pools_) n += pool.size;
    return n;
}

engine::ScreenObject* DomRenderer::object(std::uint32_t handle) const {
    if (handle == 0 || handle >= nodes_.size() || !nodes_[handle].objectId) return nullptr;
    return world_.findById(nodes_[handle].objectId);
}

std::uint32_t DomRenderer::handleOf(std::uint32_t objectId) const {
    auto it = byObject_.find(objectId);
    return it == byObject_.end() ? 0 : it->second;
}

// ---- classification ----

std::uint32_t DomRenderer::typeBits(const Component& component) const {
    const std::type_info* type = &typeid(component);
    TypeSlot& slot = typeSlots_[(reinterpret_cast<std::uintptr_t>(type) >> 3) % typeSlots_.size()];
    if (slot.type == type) return slot.bits;
    auto it = partBitsOfType_.find(type);
    if (it == partBitsOfType_.end()) {
        const Component* p = &component;
        std::uint32_t b = 0;
        if (dynamic_cast<const engine::Text*>(p)) b |= PartText;
        if (dynamic_cast<const engine::Image*>(p)) b |= PartImage;
        if (dynamic_cast<const engine::Button*>(p)) b |= PartButton;
        if (dynamic_cast<const engine::Toggle*>(p)) b |= PartToggle;
        if (dynamic_cast<const engine::InputField*>(p)) b |= PartInput;
        if (dynamic_cast<const engine::Dropdown*>(p)) b |= PartSelect;
        if (dynamic_cast<const engine::Slider*>(p)) b |= PartSlider;
        if (dynamic_cast<const engine::ScrollView*>(p)) b |= PartScroll;
        if (dynamic_cast<const engine::Animator*>(p)) b |= PartAnimator;
        it = partBitsOfType_.emplace(type, b).first;
    }
    slot = {type, it->second};
    return it->second;
}

std::uint32_t DomRenderer::partBits(const ScreenObject& obj) const {
    std::uint32_t bits = 0;
    for (auto& c : obj.components()) bits |= typeBits(*c);
    return bits;
}

// The first component of each kind, as ScreenObject::get would find it.
DomRenderer::Parts DomRenderer::parts(const ScreenObject& obj) const {
    Parts out;
    for (auto& c : obj.components()) {
        std::uint32_t b = typeBits(*c) & ~out.bits;
        if (!b) continue;
        Component* p = c.get();
        if (b & PartText) out.text = dynamic_cast<engine::Text*>(p);
        if (b & PartImage) out.image = dynamic_cast<engine::Image*>(p);
        if (b & PartButton) out.button = dynamic_cast<engine::Button*>(p);
        if (b & PartToggle) out.toggle = dynamic_cast<engine::Toggle*>(p);
        if (b & PartInput) out.field = dynamic_cast<engine::InputField*>(p);
        if (b & PartSelect) out.dropdown = dynamic_cast<engine::Dropdown*>(p);
        if (b & PartSlider) out.slider = dynamic_cast<engine::Slider*>(p);
        if (b & PartAnimator) out.animator = dynamic_cast<engine::Animator*>(p);
        out.bits |= b;
    }
    return out;
}

Kind DomRenderer::kindOf(const ScreenObject& obj) const {
    std::uint32_t b = partBits(obj);
    if (b & PartToggle) return KindToggle;
    if (b & PartButton) return KindButton;
    if (b & PartInput) return KindInput;
    if (b & PartSelect) return KindSelect;
    if (b & PartSlider) return KindSlider;
    if (b & PartScroll) return KindScroll;
    if (b & PartImage) return obj.childCount() || (b & PartText) ? KindImageBox : KindImage;
    return KindBox;
}

bool DomRenderer::insideClone(const ScreenObject* obj) {
    for (; obj; obj = obj->parent())
        if (obj->templateId()) return true;
    return false;
}

ScreenObject* DomRenderer::scrollOwner(const ScreenObject& content) const {
    for (ScreenObject* p = content.parent(); p; p = p->parent())
        if (partBits(*p) & PartScroll) return p->get<engine::ScrollView>()->content.get() == &content ? p : nullptr;
    return nullptr;
}

bool DomRenderer::measuredObject(const ScreenObject& obj) const {
    if (partBits(obj) & PartScroll) return true;
    for (const ScreenObject* o = &obj; o; o = o->parent()) {
        if (o->templateId()) return false;
        if (scrollOwner(*o)) return true;
    }
    return false;
}

// ---- the frame ----

bool DomRenderer::render() {
    ++pass_;
    // The page has applied the last stream: a large one (the first frame of a
    // big board) gives its buffers back instead of keeping them for good.
    if (words_.capacity() > kKeepWords) std::vector<std::uint32_t>().swap(words_);
    if (strings_.capacity() > kKeepBytes) std::string().swap(strings_);
    words_.clear();
    strings_.clear();
    stringUnits_ = 0;
    for (auto id : world_.takeDestroyed()) destroyed(id);
    if (reset_) {
        op(OpReset);
        reset_ = false;
        rootsDirty_ = true;
        for (auto& r : world_.roots()) ensure(*r);
    }
    for (auto [id, bits] : world_.takeDirty()) {
        ScreenObject* obj = world_.findById(id);
        if (!obj) continue;
        auto it = byObject_.find(id);
        if (it == byObject_.end()) {
            if (!obj->parent()) rootsDirty_ = true;
            ensure(*obj);
            continue;
        }
        std::uint32_t h = it->second;
        if (!obj->parent() || nodes_[h].parent == 0) rootsDirty_ = true;
        if (nodes_[h].pass == pass_) continue;
        syncBits(*obj, h, bits);
    }
    if (rootsDirty_) {
        syncRoots();
        rootsDirty_ = false;
    }
    flushDetach();
    return !words_.empty();
}

// ---- nodes ----

std::uint32_t DomRenderer::allocHandle() {
    if (!freeHandles_.empty()) {
        std::uint32_t h = freeHandles_.back();
        freeHandles_.pop_back();
        return h;
    }
    nodes_.emplace_back();
    return std::uint32_t(nodes_.size() - 1);
}

std::uint32_t DomRenderer::intern(const std::string& s) {
    auto [it, added] = nameIds_.emplace(s, std::uint32_t(names_.size()));
    if (added) names_.push_back(s);
    return it->second;
}

DomRenderer::Control& DomRenderer::control(Node& n) {
    if (!n.control) n.control = std::make_unique<Control>();
    return *n.control;
}

std::uint32_t DomRenderer::createNode(ScreenObject& obj, Kind kind) {
    std::uint32_t h = allocHandle();
    Node& n = nodes_[h];
    n = Node{};
    n.inUse = true;
    n.kind = kind;
    n.objectId = obj.id();
    n.templateId = obj.templateId();
    byObject_[obj.id()] = h;
    ++live_;
    std::uint32_t flags = 0;
    if (obj.templateId() && obj.parent() && !insideClone(obj.parent())) flags |= FlagItem;
    op(OpCreate);
    word(h);
    word(kind);
    word(flags);
    return h;
}

std::uint32_t DomRenderer::ensure(ScreenObject& obj) {
    if (auto it = byObject_.find(obj.id()); it != byObject_.end()) return it->second;
    Kind kind = kindOf(obj);
    if (obj.templateId()) {
        auto pool = pools_.find(obj.templateId());
        if (pool != pools_.end() && pool->second.size) {
            std::uint64_t key = mix(contentKey(obj), obj.parent() ? obj.parent()->id() : 0);
            if (std::uint32_t h = takePooled(pool->second, key, kind)) {
                bindPooled(obj, h);
                return h;
            }
        }
    }
    std::uint32_t h = createNode(obj, kind);
    fullSync(obj, h, nullptr);
    return h;
}

void DomRenderer::bindPooled(ScreenObject& obj, std::uint32_t h) {
    Node& n = nodes_[h];
    n.objectId = obj.id();
    n.templateId = obj.templateId();
    byObject_[obj.id()] = h;
    std::vector<std::uint32_t> old = std::move(n.children);
    n.children.clear();
    fullSync(obj, h, &old);
}

void DomRenderer::fullSync(ScreenObject& obj, std::uint32_t h, const std::vector<std::uint32_t>* reuse) {
    nodes_[h].pass = pass_;
    syncNameClass(obj, nodes_[h], h);
    syncActive(obj, nodes_[h], h);
    syncContent(obj, h);
    bool measured = measuredObject(obj);
    if (measured != nodes_[h].measured) {
        nodes_[h].measured = measured;
        op(OpMeasure);
        word(h);
        word(measured);
    }
    syncChildren(obj, h, reuse);
    if (obj.rect().anchoredPosition.y != 0 && scrollOwner(obj)) syncScroll(obj);
}

void DomRenderer::syncBits(ScreenObject& obj, std::uint32_t h, std::uint32_t bits) {
    if (bits & (engine::DirtyContent | engine::DirtyChildren)) {
        std::uint32_t nh = replaceIfKindChanged(obj, h);
        if (nh != h) return;
    }
    if (bits & engine::DirtyName) syncNameClass(obj, nodes_[h], h);
    if (bits & engine::DirtyActive) syncActive(obj, nodes_[h], h);
    if (bits & engine::DirtyContent) syncContent(obj, h);
    if (bits & engine::DirtyChildren) {
        bool measured = measuredObject(obj);  // it may have moved
        if (measured != nodes_[h].measured) {
            nodes_[h].measured = measured;
            op(OpMeasure);
            word(h);
            word(measured);
        }
        syncChildren(obj, h, nullptr);
    }
    if ((bits & engine::DirtyRect) && scrollOwner(obj)) syncScroll(obj);
}

std::uint32_t DomRenderer::replaceIfKindChanged(ScreenObject& obj, std::uint32_t h) {
    Kind kind = kindOf(obj);
    if (compatible(nodes_[h].kind, kind)) return h;
    std::uint32_t parent = nodes_[h].parent;
    bool wasRoot = std::find(roots_.begin(), roots_.end(), h) != roots_.end();
    byObject_.erase(obj.id());
    nodes_[h].objectId = 0;
    nodes_[h].templateId = 0;
    nodes_[h].children.clear();
    std::uint32_t nh = createNode(obj, kind);
    fullSync(obj, nh, nullptr);  // moves the children's elements over
    nodes_[nh].parent = parent;
    if (parent) {
        auto& list = nodes_[parent].children;
        std::replace(list.begin(), list.end(), h, nh);
        op(OpChildren);
        word(parent);
        word(std::uint32_t(list.size()));
        for (auto c : list) word(c);
    } else if (wasRoot) {
        std::replace(roots_.begin(), roots_.end(), h, nh);
        op(OpRoots);
        word(std::uint32_t(roots_.size()));
        for (auto c : roots_) word(c);
    }
    flushDetach();
    op(OpFree);
    word(h);
    freeTree(h);
    return nh;
}

// ---- properties ----

void DomRenderer::syncNameClass(ScreenObject& obj, Node& n, std::uint32_t h) {
    if (obj.name() != names_[n.name]) {
        n.name = intern(obj.name());
        op(OpName);
        word(h);
        text(obj.name());
    }
    if (obj.styleClass() != names_[n.cls]) {
        n.cls = intern(obj.styleClass());
        op(OpClass);
        word(h);
        text(obj.styleClass());
    }
}

void DomRenderer::syncActive(ScreenObject& obj, Node& n, std::uint32_t h) {
    if (obj.activeSelf() == n.active) return;
    n.active = obj.activeSelf();
    op(OpActive);
    word(h);
    word(n.active);
}

void DomRenderer::syncContent(ScreenObject& obj, std::uint32_t h) {
    Node* n = &nodes_[h];
    const Kind kind = n->kind;
    const Parts part = parts(obj);
    if (kind != KindInput && kind != KindSelect) {
        auto label = part.text;
        const std::string& s = label ? label->text() : std::string();
        if (s != n->text) {
            n->text = s;
            op(OpText);
            word(h);
            text(s);
        }
        std::uint64_t color = label && label->color() != engine::Color{0, 0, 0, 255} ? rgba(label->color()) : kNoColor;
        if (color != n->textColor) {
            n->textColor = color;
            op(OpTextColor);
            word(h);
            word(color != kNoColor);
            word(std::uint32_t(color));
        }
    }
    if (auto image = part.image) {
        std::uint32_t picture = pictureIndex(image->picture());
        n = &nodes_[h];
        if (picture != n->picture) {
            n->picture = picture;
            op(OpPicture);
            word(h);
            word(picture);
        }
        std::uint64_t tint = image->color() != engine::Color{} ? rgba(image->color()) : kNoColor;
        if (tint != n->tint) {
            n->tint = tint;
            op(OpTint);
            word(h);
            word(tint != kNoColor);
            word(std::uint32_t(tint));
        }
    } else if (n->picture || n->tint != kNoColor) {
        n->picture = 0;
        n->tint = kNoColor;
        op(OpPicture);
        word(h);
        word(0);
        op(OpTint);
        word(h);
        word(0);
        word(0);
    }
    bool enabled = true, pressed = false;
    if (auto toggle = part.toggle) {
        enabled = toggle->interactable;
        pressed = toggle->isOn();
    } else if (auto button = part.button) {
        enabled = button->interactable();
    }
    if (enabled != n->enabled) {
        n->enabled = enabled;
        op(OpEnabled);
        word(h);
        word(enabled);
    }
    if (pressed != n->pressed) {
        n->pressed = pressed;
        op(OpPressed);
        word(h);
        word(pressed);
    }
    bool repeat = part.button && part.button->repeatWhileHeld;
    if (repeat != n->repeat) {
        n->repeat = repeat;
        op(OpRepeat);
        word(h);
        word(repeat);
    }
    if (auto field = part.field) {
        Control& c = control(*n);
        std::uint32_t flags = (field->numeric ? std::uint32_t(InputNumeric) : 0u) | (field->nextOnEnter ? std::uint32_t(InputNext) : 0u);
        if (flags != c.inputFlags || field->placeholder != c.placeholder) {
            c.inputFlags = flags;
            c.placeholder = field->placeholder;
            op(OpInputConfig);
            word(h);
            word(flags);
            text(c.placeholder);
        }
        if (field->text() != c.value) {
            c.value = field->text();
            op(OpValue);
            word(h);
            text(c.value);
        }
    }
    if (auto dropdown = part.dropdown) {
        Control& c = control(*n);
        bool optionsChanged = dropdown->options != c.options;
        if (optionsChanged) {
            c.options = dropdown->options;
            op(OpOptions);
            word(h);
            word(std::uint32_t(c.options.size()));
            for (auto& o : c.options) text(o);
        }
        if (optionsChanged || dropdown->value() != c.selected) {
            c.selected = dropdown->value();
            op(OpSelected);
            word(h);
            word(std::uint32_t(c.selected));
        }
    }
    if (auto slider = part.slider) {
        Control& c = control(*n);
        float span = slider->maxValue() - slider->minValue();
        float p = span > 0 ? std::clamp((slider->value() - slider->minValue()) / span, 0.0f, 1.0f) : 0.0f;
        if (p != c.progress) {
            c.progress = p;
            op(OpProgress);
            word(h);
            real(p);
        }
    }
    if (auto animator = part.animator) {
        Control& c = control(*n);
        if (animator->plays() != c.animPlays || animator->state() != c.anim) {
            c.animPlays = animator->plays();
            c.anim = animator->state();
            op(OpAnimate);
            word(h);
            text(c.anim);
            word(c.animPlays);
        }
    }
}

std::uint32_t DomRenderer::pictureIndex(const engine::Picture* p) {
    if (!p) return 0;
    auto it = pictures_.find(p);
    if (it != pictures_.end()) return it->second;
    auto index = std::uint32_t(pictures_.size() + 1);
    pictures_[p] = index;
    op(OpPictureDef);
    word(index);
    text("data/" + p->file);
    text(p->name);
    return index;
}

void DomRenderer::syncChildren(ScreenObject& obj, std::uint32_t h, const std::vector<std::uint32_t>* reuse) {
    std::vector<std::uint32_t> want;
    want.reserve(obj.childCount());
    std::vector<char> used(reuse ? reuse->size() : 0, 0);
    const auto& children = obj.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        ScreenObject& c = *children[i];
        std::uint32_t ch = handleOf(c.id());
        if (!ch && reuse && i < reuse->size()) {
            std::uint32_t r = (*reuse)[i];
            const Node& rn = nodes_[r];
            if (!rn.objectId && rn.templateId == c.templateId() && compatible(rn.kind, kindOf(c))) {
                used[i] = 1;
                bindPooled(c, r);
                ch = r;
            }
        }
        if (!ch) ch = ensure(c);
        want.push_back(ch);
    }
    if (reuse)
        for (std::size_t i = 0; i < reuse->size(); ++i)
            if (!used[i] && !nodes_[(*reuse)[i]].objectId) {
                nodes_[(*reuse)[i]].parent = 0;
                release((*reuse)[i], obj.id());
            }
    Node& n = nodes_[h];
    // A reused element still holds its old children: no command when they stay as they are.
    if (want == n.children || (reuse && want == *reuse)) {
        for (auto c : want) nodes_[c].parent = h;
        n.children = std::move(want);
        return;
    }
    op(OpChildren);
    word(h);
    word(std::uint32_t(want.size()));
    for (auto c : want) {
        word(c);
        nodes_[c].parent = h;
    }
    nodes_[h].children = std::move(want);
}

void DomRenderer::syncRoots() {
    std::vector<std::uint32_t> want;
    for (auto& r : world_.roots())
        if (!r->destroyed()) want.push_back(ensure(*r));
    if (want == roots_) return;
    op(OpRoots);
    word(std::uint32_t(want.size()));
    for (auto c : want) {
        word(c);
        nodes_[c].parent = 0;
    }
    roots_ = std::move(want);
}

void DomRenderer::syncScroll(ScreenObject& content) {
    ScreenObject* owner = scrollOwner(content);
    if (!owner) return;
    std::uint32_t h = ensure(*owner);
    op(OpScroll);
    word(h);
    real(std::max(0.0f, content.rect().anchoredPosition.y));
}

// ---- destruction and reuse ----

void DomRenderer::destroyed(std::uint32_t objectId) {
    std::uint32_t h = handleOf(objectId);
    if (!h) return;
    Node& n = nodes_[h];
    std::uint32_t parentObject = 0;
    if (n.parent) {
        auto& list = nodes_[n.parent].children;
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
        parentObject = nodes_[n.parent].objectId;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), h), roots_.end());
    }
    n.parent = 0;
    unbind(h);
    release(h, parentObject);
}

void DomRenderer::unbind(std::uint32_t h) {
    Node& n = nodes_[h];
    if (n.objectId) {
        byObject_.erase(n.objectId);
        n.objectId = 0;
    }
    auto children = n.children;
    for (auto c : children) {
        Node& cn = nodes_[c];
        if (cn.objectId && world_.findById(cn.objectId)) {
            // Moved out of the destroyed subtree this frame: it lives on elsewhere.
            auto& list = nodes_[h].children;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
            cn.parent = 0;
            op(OpDetach);
            word(c);
            continue;
        }
        unbind(c);
    }
}


std::uint64_t DomRenderer::contentKey(const ScreenObject& root) const {
    std::uint64_t key = kKeySeed;
    std::vector<const ScreenObject*> stack{&root};
    while (!stack.empty()) {
        const ScreenObject* o = stack.back();
        stack.pop_back();
        if (auto image = (partBits(*o) & PartImage) ? parts(*o).image : nullptr; image && image->picture()) {
            auto it = pictures_.find(image->picture());
            key = mix(key, it == pictures_.end() ? 0xFFFFFFFFu : it->second);  // never shown: matches nothing kept
        }
        const auto& children = o->children();
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(c->get());
    }
    return key;
}

std::uint64_t DomRenderer::contentKey(std::uint32_t h) const {
    std::uint64_t key = kKeySeed;
    std::vector<std::uint32_t> stack{h};
    while (!stack.empty()) {
        const Node& n = nodes_[stack.back()];
        stack.pop_back();
        if (n.picture) key = mix(key, n.picture);
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back(*c);
    }
    return key;
}

// A kept subtree for a new clone of the pool's template: one that showed the
// same pictures below the same parent, else the oldest; null when none fits (incompatible ones are freed).
std::uint32_t DomRenderer::takePooled(Pool& pool, std::uint64_t content, Kind kind) {
    auto take = [&](PoolEntry e) -> std::uint32_t {
        Node& n = nodes_[e.first];
        if (n.pooled != e.second) return 0;  // taken already
        n.pooled = 0;
        --pool.size;
        if (compatible(n.kind, kind)) return e.first;
        flushDetach();
        op(OpFree);
        word(e.first);
        freeTree(e.first);
        return 0;
    };
    std::uint32_t h = 0;
    if (auto bucket = pool.byContent.find(content); bucket != pool.byContent.end()) {
        auto& b = bucket->second;
        while (!h && b.next < b.entries.size()) h = take(b.entries[b.next++]);
        if (b.next == b.entries.size()) pool.byContent.erase(bucket);
    }
    while (!h && !pool.order.empty()) {
        PoolEntry e = pool.order.front();
        pool.order.pop_front();
        h = take(e);
    }
    if (!pool.size) {
        pool.order.clear();
        pool.byContent.clear();
    } else if (pool.order.size() > 2 * pool.size + 64) {
        compact(pool);
    }
    return h;
}

// Drops the entries of subtrees that were taken the other way.
void DomRenderer::compact(Pool& pool) {
    auto stale = [&](const PoolEntry& e) { return nodes_[e.first].pooled != e.second; };
    pool.order.erase(std::remove_if(pool.order.begin(), pool.order.end(), stale), pool.order.end());
    for (auto it = pool.byContent.begin(); it != pool.byContent.end();) {
        auto& list = it->second.entries;
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(it->second.next));
        it->second.next = 0;
        list.erase(std::remove_if(list.begin(), list.end(), stale), list.end());
        it = list.empty() ? pool.byContent.erase(it) : std::next(it);
    }
}

void DomRenderer::release(std::uint32_t h, std::uint32_t parentObject) {
    if (std::uint32_t t = nodes_[h].templateId) {
        auto& pool = pools_[t];
        if (pool.size < kPoolLimit) {
            if (++poolStamp_ == 0) ++poolStamp_;
            PoolEntry e{h, poolStamp_};
            nodes_[h].pooled = poolStamp_;
            pool.order.push_back(e);
            pool.byContent[mix(contentKey(h), parentObject)].entries.push_back(e);
            ++pool.size;
            detachLater_.push_back(h);
            return;
        }
    }
    flushDetach();
    op(OpFree);
    word(h);
    freeTree(h);
}

// Pooled subtrees leave the page at the end of the frame, or before an
// element that may hold them is freed; those a new clone took back this frame
// stay and are only moved, by their new parent's child list.
void DomRenderer::flushDetach() {
    for (auto h : detachLater_) {
        if (!nodes_[h].pooled) continue;
        op(OpDetach);
        word(h);
    }
    detachLater_.clear();
}

void DomRenderer::freeTree(std::uint32_t h) {
    auto children = std::move(nodes_[h].children);
    for (auto c : children) freeTree(c);
    if (nodes_[h].objectId) byObject_.erase(nodes_[h].objectId);
    nodes_[h] = Node{};
    freeHandles_.push_back(h);
    --live_;
}

void DomRenderer::typedIntoField(std::uint32_t handle, const std::string& text) {
    if (handle == 0 || handle >= nodes_.size() || !object(handle)) return;
    control(nodes_[handle]).value = text;
}

void DomRenderer::applyMeasured(std::uint32_t handle, float left, float top, float width, float height) {
    ScreenObject* obj = object(handle);
    if (!obj) return;
    engine::Rect r = obj->rect();
    r.size = {width, height};
    r.anchoredPosition = {left + r.pivot.x * width, -(top + (1 - r.pivot.y) * height)};
    obj->setRectFromHost(r);
}

}  // namespace web
