// Interface elements: images, labels, controls, scroll views, layout groups,
// the animator and pointer notifications. They hold state; the hosts draw it
// (web) or lay it out deterministically (native).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"

namespace engine {

// ---- control bindings ----------------------------------------------------

// One operation of one component, invoked by a control. A binding with a
// fixed argument ignores the control's value; one without takes it.
struct Binding {
    std::shared_ptr<Component> target;
    const OperationInfo* op = nullptr;
    Arg arg;
    bool fixedArg = false;
};
using Event = std::vector<Binding>;
void invoke(const Event& event, const Arg& value = {});

template <>
struct FieldCodec<Binding> {
    static void load(Binding& b, const Json& j, LoadContext& ctx);
    static Json inspect(const Binding& b);
};
template <>
struct RefKind<Binding> {
    static constexpr bool scene = true;
    static void remap(Binding& b, const RefMap& m) { RefKind<std::shared_ptr<Component>>::remap(b.target, m); }
};

// ---- pointer notifications ------------------------------------------------

struct PointerEvent {
    Vec2 position;
    Vec2 delta;
    int pointerId = 0;
};

enum PointerKind : std::uint32_t {
    PointerEnter = 1u << 0,
    PointerExit = 1u << 1,
    PointerDown = 1u << 2,
    PointerUp = 1u << 3,
    PointerClick = 1u << 4,
    BeginDrag = 1u << 5,
    Drag = 1u << 6,
    EndDrag = 1u << 7,
};

// Mix-in for components that take pointer notifications.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual std::uint32_t pointerKinds() const = 0;
    virtual void onPointer(PointerKind kind, const PointerEvent& event) = 0;
};

// Delivers a notification to the handlers of the nearest object, from target
// up through its ancestors, that takes this kind. Returns false when none did.
bool sendPointer(ScreenObject& target, PointerKind kind, const PointerEvent& event = {});
// A whole tap as a finger makes it: enter, down, up, click, exit.
void tap(ScreenObject& target);

// ---- elements --------------------------------------------------------------

class Image : public Behaviour<Image> {
public:
    static constexpr const char* kTypeName = "Image";
    static void describe(TypeBuilder<Image>& t);
    const Picture* picture() const { return picture_; }
    void setPicture(const Picture* p);
    Color color() const { return color_; }
    void setColor(Color c);

private:
    const Picture* picture_ = nullptr;
    Color color_;
};

class Text : public Behaviour<Text> {
public:
    static constexpr const char* kTypeName = "Text";
    static void describe(TypeBuilder<Text>& t);
    const std::string& text() const { return text_; }
    void setText(std::string s);
    Color color() const { return color_; }
    void setColor(Color c);

private:
    std::string text_;
    Color color_{0, 0, 0, 255};
};

class Button : public Behaviour<Button>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Button";
    static void describe(TypeBuilder<Button>& t);
    bool interactable() const { return interactable_; }
    void setInteractable(bool v);
    // A click: runs the bindings when the button is active and interactable.
    void press();
    Event onClick;
    // The host repeats the click while the button is held down (a stepper's
    // − and +): one click for a short press, none extra on release.
    bool repeatWhileHeld = false;

    std::uint32_t pointerKinds() const override { return PointerClick; }
    void onPointer(PointerKind kind, const PointerEvent&) override {
        if (kind == PointerClick) press();
    }

private:
    bool interactable_ = true;
};

class Toggle : public Behaviour<Toggle>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Toggle";
    static void describe(TypeBuilder<Toggle>& t);
    bool isOn() const { return isOn_; }
    void setIsOn(bool v);  // runs onValueChanged when the value changes
    bool interactable = true;
    Event onValueChanged;  // bool
    std::uint32_t pointerKinds() const override { return PointerClick; }
    void onPointer(PointerKind kind, const PointerEvent&) override {
        if (kind == PointerClick && interactable && isActive()) setIsOn(!isOn_);
    }

private:
    bool isOn_ = false;
};

class Dropdown : public Behaviour<Dropdown> {
public:
    static constexpr const char* kTypeName = "Dropdown";
    static void describe(TypeBuilder<Dropdown>& t);
    std::vector<std::string> options;
    int value() const { return value_; }
    void setValue(int v);  // runs onValueChanged when the index changes
    Event onValueChanged;  // int

private:
    std::int32_t value_ = 0;
};

class Slider : public Behaviour<Slider> {
public:
    static constexpr const char* kTypeName = "Slider";
    static void describe(TypeBuilder<Slider>& t);
    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setValue(float v);
    void setMinValue(float v);
    void setMaxValue(float v);

private:
    float value_ = 0, min_ = 0, max_ = 1;
};

class InputField : public Behaviour<InputField> {
public:
    static constexpr const char* kTypeName = "InputField";
    static void describe(TypeBuilder<InputField>& t);
    const std::string& text() const { return text_; }
    void setText(std::string s);  // the whole text; runs onValueChanged when it changes
    void endEdit();               // runs onEndEdit with the current text
    // Why a reader refuses the text unread: it has more characters than the
    // limit ("Type at most 12 characters."). Nothing when within it.
    std::optional<std::string> overLimit() const;
    bool numeric = false;         // the host offers a number keypad
    // Enter (the keyboard's "next" key) ends the edit and moves to the next
    // shown field that has this flag, in screen order.
    bool nextOnEnter = false;
    std::string placeholder;
    std::int32_t characterLimit = 0;  // characters (not bytes) a reader takes; 0: any number
    Event onValueChanged;         // string
    Event onEndEdit;              // string
    Event onSelect;               // focus

private:
    std::string text_;
};

// A scrolling viewport over its content object. Offsets are in pixels from
// the top (0) downwards; the vertical normalised position is 1 at the top and
// 0 at the bottom. Velocity is in pixels per second.
class ScrollView : public Behaviour<ScrollView>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "ScrollView";
    static void describe(TypeBuilder<ScrollView>& t);
    std::shared_ptr<ScreenObject> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;

    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    float scrollOffset() const;  // content offset from the top, pixels
    void setScrollOffset(float y);
    float maxScrollOffset() const;
    // The web host reports the browser's own scrolling here.
    void hostScrolled(float offset, Vec2 velocity);
    bool dragging() const { return dragging_; }

    void update() override;
    std::uint32_t pointerKinds() const override { return BeginDrag | Drag | EndDrag; }
    void onPointer(PointerKind kind, const PointerEvent& event) override;

private:
    Vec2 velocity_;
    bool dragging_ = false;
};

// Base of layout groups: padding, the layout children and per-axis placement.
// A pass runs, in order: horizontal measuring (collects the children),
// horizontal placement, vertical measuring, vertical placement.
class LayoutGroup : public Behaviour<LayoutGroup> {
public:
    static constexpr const char* kTypeName = "LayoutGroup";
    static void describe(TypeBuilder<LayoutGroup>& t);
    std::int32_t paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;

    void layout();
    // The children the pass places: shown and not being destroyed (always current).
    const std::vector<ScreenObject*>& rectChildren() const;
    virtual void calculateLayoutInputHorizontal();
    virtual void setLayoutHorizontal() {}
    virtual void calculateLayoutInputVertical() {}
    virtual void setLayoutVertical() {}
    // Places child along axis 0 (x) or 1 (y) at pos from the top-left corner with size.
    static void setChildAlongAxis(ScreenObject& child, int axis, float pos, float size);
    void onEnable() override;
    // Its hook asks for a layout: nothing to hear where the host lays out itself (no layout hook).
    bool activityHooksIdle() const override;

protected:
    void collectRectChildren() const;
    // Fits the container along axis 0 (x) or 1 (y) to size.
    void fitSize(int axis, float size);
    mutable std::vector<ScreenObject*> rectChildren_;
};

// Stacks children top to bottom (vertical) or left to right (horizontal),
// keeping their own sizes along the stacking axis, and fits the container to them.
class VerticalLayoutGroup : public Behaviour<VerticalLayoutGroup, LayoutGroup> {
public:
    static constexpr const char* kTypeName = "VerticalLayoutGroup";
    static void describe(TypeBuilder<VerticalLayoutGroup>& t);
    bool fitContent = true;
    void setLayoutVertical() override;
};

class HorizontalLayoutGroup : public Behaviour<HorizontalLayoutGroup, LayoutGroup> {
public:
    static constexpr const char* kTypeName = "HorizontalLayoutGroup";
    static void describe(TypeBuilder<HorizontalLayoutGroup>& t);
    bool fitContent = false;
    void setLayoutHorizontal() override;
};

class Animator : public Behaviour<Animator> {
public:
    static constexpr const char* kTypeName = "Animator";
    static void describe(TypeBuilder<Animator>& t);
    void play(const std::string& state);
    const std::string& state() const { return state_; }
    std::uint32_t plays() const { return plays_; }

private:
    std::string state_;
    std::int32_t plays_ = 0;
};

// A sound player bound to a clip, with a pitch.
class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr const char* kTypeName = "AudioSource";
    static void describe(TypeBuilder<AudioSource>& t);
    const AudioClip* clip = nullptr;
    float pitch = 1;
    void play();
};

void registerEngineTypes(TypeRegistry& registry);

// Sets a text that may be absent (an optional part of a screen).
inline void setText(const std::shared_ptr<Text>& t, const std::string& s) {
    if (t) t->setText(s);
}

}  // namespace engine
