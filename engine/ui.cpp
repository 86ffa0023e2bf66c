/*
 * Implements the screen components: event bindings, pointer delivery, pictures, text, controls,
 * scrolling, layout and sound. Each describe lists the fields and operations known by name, and
 * registerEngineTypes puts the types in the registry where a binding looks up its target. Input
 * climbs from the touched object to a pointer handler, and controls pass their events through
 * invoke to operations on other components. The controls' setters return early when nothing
 * changes, so a handler that sets the same value back ends the chain instead of looping.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- bindings ----

void invoke(const Event& event, const Arg& value) {
    // Copy: a handler may rebuild the screen that holds the event.
    auto copy = event;
    for (auto& b : copy) {
        // Tested before each call, not once up front, because an earlier handler of the same event
        // may have destroyed a later target.
        if (!b.target || !b.op || b.target->destroyed()) continue;
        // An argument fixed in the screen file wins over the event's own value: a toggle binding
        // with "arg": true passes true even when the toggle goes off.
        b.op->call(*b.target, b.fixedArg ? b.arg : value);
    }
}

void FieldCodec<Binding>::load(Binding& b, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("op") || !j["target"].is_string() ||
        !j["op"].is_string())
        badValue("a binding {\"target\": \"Object:Type\", \"op\": \"Operation\"}", j);
    std::string target = j["target"].get<std::string>();
    // The last colon separates the type, so object names may contain colons: "Menu:A/Box:Toggle"
    // is path "Menu:A/Box" and type Toggle.
    auto colon = target.rfind(':');
    if (colon == std::string::npos) throw LoadError("binding target \"" + target + "\" must name a component as Object:Type");
    std::string typeName = target.substr(colon + 1);
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) throw LoadError("binding target \"" + target + "\": no component type " + typeName);
    b.target = ctx.component(target.substr(0, colon), *type);
    std::string opName = j["op"].get<std::string>();
    b.op = b.target->typeInfo().operation(opName);
    if (!b.op) throw LoadError("binding: " + typeName + " has no operation " + opName);
    b.fixedArg = j.contains("arg");
    if (b.fixedArg) {
        const Json& a = j["arg"];
        // A wrong kind stops the load here, before any event can fire with it. 1.0 is refused for
        // Int, while 2 is accepted for Float. "arg": null counts as given and is refused whatever
        // the operation takes.
        switch (b.op->arg) {
            case ArgKind::Bool:
                if (!a.is_boolean()) badValue("true or false for " + opName, a);
                b.arg = a.get<bool>();
                break;
            case ArgKind::Int:
                if (!a.is_number_integer()) badValue("an integer for " + opName, a);
                b.arg = a.get<std::int32_t>();
                break;
            case ArgKind::Float:
                if (!a.is_number()) badValue("a number for " + opName, a);
                b.arg = a.get<float>();
                break;
            case ArgKind::String:
                if (!a.is_string()) badValue("a text for " + opName, a);
                b.arg = a.get<std::string>();
                break;
            case ArgKind::None: throw LoadError("binding: " + opName + " takes no argument");
        }
    }
}

// Names the target's object without its parents and leaves out the fixed argument, so the result
// describes a binding but is not the full form that load reads.
Json FieldCodec<Binding>::inspect(const Binding& b) {
    Json out;
    out["target"] = b.target && b.target->object() ? Json(b.target->object()->name() + ":" + b.target->typeInfo().name)
                                                   : Json(nullptr);
    out["op"] = b.op ? b.op->name : "";
    return out;
}

// ---- pointer ----

bool sendPointer(ScreenObject& target, PointerKind kind, const PointerEvent& event) {
    // Climbs to the nearest object with a handler for this kind, and only that object gets the
    // event. Components that do not take the kind are passed over, so a label can let a click
    // through to what surrounds it.
    for (ScreenObject* o = &target; o; o = o->parent()) {
        // Collected before the first call and held as shared pointers, so a handler that changes
        // the object's components cannot disturb the loop or free one still to be called.
        std::vector<std::shared_ptr<Component>> handlers;
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerKinds() & kind)) handlers.push_back(c);
        if (handlers.empty()) continue;
        // An inactive taker ends the search: the event does not go on to an object further up.
        if (!o->activeInHierarchy()) return false;
        for (auto& c : handlers)
            if (!c->destroyed()) dynamic_cast<PointerHandler*>(c.get())->onPointer(kind, event);
        return true;
    }
    return false;
}

void tap(ScreenObject& target) {
    // Holds the object through the whole sequence, so target can still be used and asked whether
    // it is destroyed after a handler removed it.
    auto keep = target.shared();
    sendPointer(target, PointerEnter);
    sendPointer(target, PointerDown);
    sendPointer(target, PointerUp);
    sendPointer(target, PointerClick);
    if (!target.destroyed()) sendPointer(target, PointerExit);
}

// ---- elements ----

void Image::describe(TypeBuilder<Image>& t) { t.field("picture", &Image::picture_).field("color", &Image::color_); }
// Compared by address, which is enough because picture assets live for the whole run.
void Image::setPicture(const Picture* p) {
    if (p == picture_) return;
    picture_ = p;
    if (object()) object()->markDirty(DirtyContent);
}
void Image::setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    if (object()) object()->markDirty(DirtyContent);
}

void Text::describe(TypeBuilder<Text>& t) { t.field("text", &Text::text_).field("color", &Text::color_); }
void Text::setText(std::string s) {
    if (s == text_) return;
    text_ = std::move(s);
    if (object()) object()->markDirty(DirtyContent);
}
void Text::setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    if (object()) object()->markDirty(DirtyContent);
}

// The strings are the names used in screen files; "Press" is what a binding gives as its "op" to
// press this button.
void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable_)
        .field("onClick", &Button::onClick)
        .field("repeatWhileHeld", &Button::repeatWhileHeld)
        .op("Press", &Button::press);
}
void Button::setInteractable(bool v) {
    if (v == interactable_) return;
    interactable_ = v;
    if (object()) object()->markDirty(DirtyContent);
}
// The test sits here so that a press coming from a binding obeys it too.
void Button::press() {
    if (!interactable_ || !isActive()) return;
    invoke(onClick);
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.field("isOn", &Toggle::isOn_).field("interactable", &Toggle::interactable).field("onValueChanged", &Toggle::onValueChanged);
}
// The new value is stored before the event goes out, so handlers that read the toggle see it.
// interactable is not asked: code can still set a toggle with it off.
void Toggle::setIsOn(bool v) {
    if (v == isOn_) return;
    isOn_ = v;
    if (object()) object()->markDirty(DirtyContent);
    invoke(onValueChanged, Arg{v});
}

void Dropdown::describe(TypeBuilder<Dropdown>& t) {
    t.field("options", &Dropdown::options).field("value", &Dropdown::value_).field("onValueChanged", &Dropdown::onValueChanged);
}
// With three options, 7 becomes 2 and -1 becomes 0. No options is a case of its own because the
// upper bound would be -1, below the lower one, which std::clamp does not allow. Comparing after
// the clamp means a request that lands on the current choice fires nothing.
void Dropdown::setValue(int v) {
    if (options.empty()) v = 0;
    else v = std::clamp(v, 0, int(options.size()) - 1);
    if (v == value_) return;
    value_ = v;
    if (object()) object()->markDirty(DirtyContent);
    invoke(onValueChanged, Arg{std::int32_t(v)});
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("value", &Slider::value_).field("minValue", &Slider::min_).field("maxValue", &Slider::max_);
}
void Slider::setValue(float v) {
    // The inner max keeps the bounds in order while the limits are crossed, as can happen between
    // setting one and the other: minimum 10 with maximum 5 gives 10.
    v = std::clamp(v, min_, std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    if (object()) object()->markDirty(DirtyContent);
}
void Slider::setMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    if (object()) object()->markDirty(DirtyContent);
    // Pulls the value into the new range: 3 becomes 5 when the minimum rises to 5.
    setValue(value_);
}
void Slider::setMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    if (object()) object()->markDirty(DirtyContent);
    setValue(value_);
}

void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("text", &InputField::text_)
        .field("numeric", &InputField::numeric)
        .field("nextOnEnter", &InputField::nextOnEnter)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .field("onSelect", &InputField::onSelect);
}
// The character limit is not applied here: longer text is stored whole, and overLimit reports it.
void InputField::setText(std::string s) {
    if (s == text_) return;
    text_ = std::move(s);
    if (object()) object()->markDirty(DirtyContent);
    invoke(onValueChanged, Arg{text_});
}
std::optional<std::string> InputField::overLimit() const {
    // A limit of zero or less means no limit.
    if (characterLimit <= 0) return std::nullopt;
    // UTF-8 characters: every byte but continuation bytes.
    std::int64_t chars = 0;
    // "é" is the bytes C3 A9: C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, which makes
    // one character.
    for (unsigned char c : text_) chars += (c & 0xC0) != 0x80;
    if (chars <= characterLimit) return std::nullopt;
    return "Type at most " + std::to_string(characterLimit) + (characterLimit == 1 ? " character." : " characters.");
}
// Fires even when the text is the same as before the edit, unlike setText.
void InputField::endEdit() { invoke(onEndEdit, Arg{text_}); }

// ---- scroll view ----

void ScrollView::describe(TypeBuilder<ScrollView>& t) {
    t.field("content", &ScrollView::content)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .field("inertia", &ScrollView::inertia)
        .field("decelerationRate", &ScrollView::decelerationRate);
}

// Content 500 high in a view 300 high can scroll by 200. Content that fits gives 0, never less,
// which the clamps in this class need as their upper bound.
float ScrollView::maxScrollOffset() const {
    if (!content || !object()) return 0;
    return std::max(0.0f, content->rect().size.y - object()->rect().size.y);
}

float ScrollView::scrollOffset() const {
    if (!content) return 0;
    // The content is pinned by its top edge: its y position is the offset.
    return content->rect().anchoredPosition.y;
}

// Stores y as given and leaves x alone; callers that need the offset in range clamp it first.
void ScrollView::setScrollOffset(float y) {
    if (!content) return;
    Vec2 p = content->rect().anchoredPosition;
    p.y = y;
    content->setAnchoredPosition(p);
}

// 1 is the top and 0 the bottom: offset 50 of 200 gives 0.75. Content that fits reports 1, which
// also avoids dividing by zero.
float ScrollView::verticalNormalizedPosition() const {
    float max = maxScrollOffset();
    if (max <= 0) return 1;
    return 1 - std::clamp(scrollOffset() / max, 0.0f, 1.0f);
}

// The reverse of the getter: 0.75 with a range of 200 gives offset 50.
void ScrollView::setVerticalNormalizedPosition(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    setScrollOffset((1 - v) * maxScrollOffset());
    if (object()) object()->markDirty(DirtyContent);
}

// The host's velocity replaces the one kept here, and a later update moves on from it.
void ScrollView::hostScrolled(float offset, Vec2 velocity) {
    velocity_ = velocity;
    if (!content) return;
    Rect r = content->rect();
    r.anchoredPosition.y = offset;
    // Reported by the host: update the model without asking the host to scroll back.
    content->setRectFromHost(r);
}

void ScrollView::update() {
    if (dragging_ || (velocity_.x == 0 && velocity_.y == 0)) return;
    // Without inertia, the speed left over from a drag is dropped, so the content stays where it
    // was released.
    if (!inertia) {
        velocity_ = {};
        return;
    }
    // Frame-rate independent movement and deceleration; stops below one pixel per second.
    const float dt = float(world().deltaTime());
    if (vertical) setScrollOffset(std::clamp(scrollOffset() + velocity_.y * dt, 0.0f, maxScrollOffset()));
    // decelerationRate is the share of speed left after one second. At 0.25, half a second leaves
    // 0.5, and two steps of a quarter second leave the same.
    float k = std::pow(decelerationRate, dt);
    velocity_ = {velocity_.x * k, velocity_.y * k};
    // Compares squares to avoid a root. Multiplying by a factor only shrinks the speed, so this
    // cut is what brings update back to its early return.
    if (velocity_.x * velocity_.x + velocity_.y * velocity_.y < 1.0f) velocity_ = {};
}

void ScrollView::onPointer(PointerKind kind, const PointerEvent& e) {
    switch (kind) {
        case BeginDrag:
            dragging_ = true;
            velocity_ = {};
            break;
        case Drag: {
            if (!vertical) break;  // only vertical scrolling moves the content
            setScrollOffset(std::clamp(scrollOffset() - e.delta.y, 0.0f, maxScrollOffset()));
            float dt = float(world().deltaTime());
            // Speed of the latest move: a delta of -10 over 0.02 s gives 500 pixels per second. A
            // zero frame time counts as a sixtieth of a second, to avoid dividing by zero.
            velocity_ = {0, -e.delta.y / (dt > 0 ? dt : 1.0f / 60.0f)};
            break;
        }
        // velocity_ is kept, so update lets the content glide on from the last drag speed.
        case EndDrag: dragging_ = false; break;
        default: break;
    }
}

// ---- layout ----

void LayoutGroup::describe(TypeBuilder<LayoutGroup>& t) {
    t.field("paddingLeft", &LayoutGroup::paddingLeft)
        .field("paddingRight", &LayoutGroup::paddingRight)
        .field("paddingTop", &LayoutGroup::paddingTop)
        .field("paddingBottom", &LayoutGroup::paddingBottom)
        .field("spacing", &LayoutGroup::spacing);
}

void LayoutGroup::onEnable() {
    if (object()) world().requestLayout(*object());
}

bool LayoutGroup::activityHooksIdle() const { return !world().layoutHook; }

// The first step gathers rectChildren_, which the placing steps read, so it must come first.
// VerticalLayoutGroup places both axes in the last step, HorizontalLayoutGroup both in the second.
void LayoutGroup::layout() {
    calculateLayoutInputHorizontal();
    setLayoutHorizontal();
    calculateLayoutInputVertical();
    setLayoutVertical();
}

// Children that are switched off or about to be destroyed take no room. activeSelf looks at the
// child's own flag, so a group below a hidden object can still be laid out.
void LayoutGroup::collectRectChildren() const {
    rectChildren_.clear();
    if (!object()) return;
    for (auto& c : object()->children())
        if (c->activeSelf() && !c->pendingDestroy()) rectChildren_.push_back(c.get());
}

// Collected afresh: a kept list would name destroyed children, or a template's after cloning.
const std::vector<ScreenObject*>& LayoutGroup::rectChildren() const {
    collectRectChildren();
    return rectChildren_;
}

void LayoutGroup::calculateLayoutInputHorizontal() { collectRectChildren(); }

// pos is the distance from the parent's left or top edge to the child's near edge, turned here
// into a pivot position. With pos 10, size 40 and pivot 0.5, x becomes 30 and y becomes -30, as y
// runs upwards.
void LayoutGroup::setChildAlongAxis(ScreenObject& child, int axis, float pos, float size) {
    Rect r = child.rect();
    if (axis == 0) {
        r.size.x = size;
        r.anchoredPosition.x = pos + size * r.pivot.x;
    } else {
        r.size.y = size;
        r.anchoredPosition.y = -(pos + size * (1 - r.pivot.y));
    }
    child.setRect(r);
}

// Needs an object; the callers test for one first.
void LayoutGroup::fitSize(int axis, float size) {
    Rect r = object()->rect();
    float& current = axis == 0 ? r.size.x : r.size.y;
    // Ends the chain of requests: the parent is asked for a new layout only when the size really
    // changed, otherwise nested groups could go on asking for ever.
    if (current == size) return;
    current = size;
    object()->setRect(r);
    // A group around this one places it again with its new size.
    if (object()->parent()) world().requestLayout(*object()->parent());
}

void VerticalLayoutGroup::describe(TypeBuilder<VerticalLayoutGroup>& t) {
    t.inherit<LayoutGroup>().field("fitContent", &VerticalLayoutGroup::fitContent);
}

// Children keep their height and take the group's inner width. With top padding 5, heights 20 and
// 30, spacing 4 and bottom padding 6, the tops lie at 5 and 29 and the fitted height is 65.
// Spacing goes between children, not after the last.
void VerticalLayoutGroup::setLayoutVertical() {
    if (!object()) return;
    float width = object()->rect().size.x - float(paddingLeft + paddingRight);
    float y = float(paddingTop);
    for (std::size_t i = 0; i < rectChildren_.size(); ++i) {
        ScreenObject& c = *rectChildren_[i];
        setChildAlongAxis(c, 0, float(paddingLeft), width);
        setChildAlongAxis(c, 1, y, c.rect().size.y);
        y += c.rect().size.y + (i + 1 < rectChildren_.size() ? spacing : 0);
    }
    if (fitContent) fitSize(1, y + float(paddingBottom));
}

void HorizontalLayoutGroup::describe(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.inherit<LayoutGroup>().field("fitContent", &HorizontalLayoutGroup::fitContent);
}

// The same with the axes swapped: children keep their width, take the inner height and run from
// left to right.
void HorizontalLayoutGroup::setLayoutHorizontal() {
    if (!object()) return;
    float height = object()->rect().size.y - float(paddingTop + paddingBottom);
    float x = float(paddingLeft);
    for (std::size_t i = 0; i < rectChildren_.size(); ++i) {
        ScreenObject& c = *rectChildren_[i];
        setChildAlongAxis(c, 0, x, c.rect().size.x);
        setChildAlongAxis(c, 1, float(paddingTop), height);
        x += c.rect().size.x + (i + 1 < rectChildren_.size() ? spacing : 0);
    }
    if (fitContent) fitSize(0, x + float(paddingRight));
}

// ---- animator and audio ----

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("state", &Animator::state_).op("Play", &Animator::play);
}
// No early return for an equal state: plays_ grows each time, so playing the same state again can
// be told from no change.
void Animator::play(const std::string& state) {
    state_ = state;
    ++plays_;
    if (object()) object()->markDirty(DirtyContent);
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip).field("pitch", &AudioSource::pitch).op("Play", &AudioSource::play);
}
// Does nothing when no clip is set or the platform has no audio.
void AudioSource::play() {
    if (clip && world().platform().audio) world().platform().audio->play(*clip, pitch);
}

// A binding can name only types in the registry; for any other name its load stops with a
// LoadError.
void registerEngineTypes(TypeRegistry& r) {
    r.add<Image>();
    r.add<Text>();
    r.add<Button>();
    r.add<Toggle>();
    r.add<Dropdown>();
    r.add<Slider>();
    r.add<InputField>();
    r.add<ScrollView>();
    r.add<LayoutGroup>();
    r.add<VerticalLayoutGroup>();
    r.add<HorizontalLayoutGroup>();
    r.add<Animator>();
    r.add<AudioSource>();
}

}  // namespace engine
