#include "hosts/web/dom_renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/ui.h"

namespace web {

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
    for (auto& [t, pool] : pools_) n += pool.size();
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

Kind DomRenderer::kindOf(const ScreenObject& obj) {
    if (obj.get<engine::Toggle>()) return KindToggle;
    if (obj.get<engine::Button>()) return KindButton;
    if (obj.get<engine::InputField>()) return KindInput;
    if (obj.get<engine::Dropdown>()) return KindSelect;
    if (obj.get<engine::Slider>()) return KindSlider;
    if (obj.get<engine::ScrollView>()) return KindScroll;
    if (obj.get<engine::Image>()) return obj.childCount() || obj.get<engine::Text>() ? KindImageBox : KindImage;
    return KindBox;
}

bool DomRenderer::insideClone(const ScreenObject* obj) {
    for (; obj; obj = obj->parent())
        if (obj->templateId()) return true;
    return false;
}

ScreenObject* DomRenderer::scrollOwner(const ScreenObject& content) {
    for (ScreenObject* p = content.parent(); p; p = p->parent())
        if (auto sv = p->get<engine::ScrollView>()) return sv->content.get() == &content ? p : nullptr;
    return nullptr;
}

bool DomRenderer::measuredObject(const ScreenObject& obj) {
    if (obj.get<engine::ScrollView>()) return true;
    for (const ScreenObject* o = &obj; o; o = o->parent()) {
        if (o->templateId()) return false;
        if (scrollOwner(*o)) return true;
    }
    return false;
}

// ---- the frame ----

bool DomRenderer::render() {
    ++pass_;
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
        while (pool != pools_.end() && !pool->second.empty()) {
            std::uint32_t h = pool->second.front();
            pool->second.pop_front();
            if (compatible(nodes_[h].kind, kind)) {
                bindPooled(obj, h);
                return h;
            }
            op(OpFree);
            word(h);
            freeTree(h);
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
    op(OpFree);
    word(h);
    freeTree(h);
    return nh;
}

// ---- properties ----

void DomRenderer::syncNameClass(ScreenObject& obj, Node& n, std::uint32_t h) {
    if (obj.name() != n.name) {
        n.name = obj.name();
        op(OpName);
        word(h);
        text(n.name);
    }
    if (obj.styleClass() != n.cls) {
        n.cls = obj.styleClass();
        op(OpClass);
        word(h);
        text(n.cls);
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
    if (kind != KindInput && kind != KindSelect) {
        auto label = obj.get<engine::Text>();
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
    if (auto image = obj.get<engine::Image>()) {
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
    if (auto toggle = obj.get<engine::Toggle>()) {
        enabled = toggle->interactable;
        pressed = toggle->isOn();
    } else if (auto button = obj.get<engine::Button>()) {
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
    if (auto field = obj.get<engine::InputField>()) {
        std::uint32_t flags = field->numeric ? std::uint32_t(InputNumeric) : 0u;
        auto maxLength = std::uint32_t(std::max<std::int32_t>(0, field->characterLimit));
        if (flags != n->inputFlags || maxLength != n->maxLength || field->placeholder != n->placeholder) {
            n->inputFlags = flags;
            n->maxLength = maxLength;
            n->placeholder = field->placeholder;
            op(OpInputConfig);
            word(h);
            word(flags);
            word(maxLength);
            text(n->placeholder);
        }
        if (field->text() != n->value) {
            n->value = field->text();
            op(OpValue);
            word(h);
            text(n->value);
        }
    }
    if (auto dropdown = obj.get<engine::Dropdown>()) {
        bool optionsChanged = dropdown->options != n->options;
        if (optionsChanged) {
            n->options = dropdown->options;
            op(OpOptions);
            word(h);
            word(std::uint32_t(n->options.size()));
            for (auto& o : n->options) text(o);
        }
        if (optionsChanged || dropdown->value() != n->selected) {
            n->selected = dropdown->value();
            op(OpSelected);
            word(h);
            word(std::uint32_t(n->selected));
        }
    }
    if (auto slider = obj.get<engine::Slider>()) {
        float span = slider->maxValue() - slider->minValue();
        float p = span > 0 ? std::clamp((slider->value() - slider->minValue()) / span, 0.0f, 1.0f) : 0.0f;
        if (p != n->progress) {
            n->progress = p;
            op(OpProgress);
            word(h);
            real(p);
        }
    }
    if (auto animator = obj.get<engine::Animator>()) {
        if (animator->plays() != n->animPlays || animator->state() != n->anim) {
            n->animPlays = animator->plays();
            n->anim = animator->state();
            op(OpAnimate);
            word(h);
            text(n->anim);
            word(n->animPlays);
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
                release((*reuse)[i]);
            }
    Node& n = nodes_[h];
    if (want == n.children) return;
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
    if (n.parent) {
        auto& list = nodes_[n.parent].children;
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), h), roots_.end());
    }
    n.parent = 0;
    unbind(h);
    release(h);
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

void DomRenderer::release(std::uint32_t h) {
    if (std::uint32_t t = nodes_[h].templateId) {
        auto& pool = pools_[t];
        if (pool.size() < kPoolLimit) {
            pool.push_back(h);
            op(OpDetach);
            word(h);
            return;
        }
    }
    op(OpFree);
    word(h);
    freeTree(h);
}

void DomRenderer::freeTree(std::uint32_t h) {
    auto children = std::move(nodes_[h].children);
    for (auto c : children) freeTree(c);
    if (nodes_[h].objectId) byObject_.erase(nodes_[h].objectId);
    nodes_[h] = Node{};
    freeHandles_.push_back(h);
    --live_;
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
