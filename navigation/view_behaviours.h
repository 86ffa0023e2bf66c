// Small view behaviours attached to authored controls: buttons that hand drags
// to the scroll view around them, two-state controls that play an animation,
// and a grid layout that fits its children into rows and columns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui.h"

// Passes drags that start on a button on to the enclosing scroll view, and
// raises the shared click event on release only while the pointer is still over it.
class MenuButton : public engine::Behaviour<MenuButton>, public engine::PointerHandler {
public:
    static constexpr const char* kTypeName = "MenuButton";
    static void describe(engine::TypeBuilder<MenuButton>& t);

    using ClickHandler = std::function<void()>;

    // One event shared by every MenuButton. Handlers run in the order they
    // were added; add returns the id that removes the handler again.
    class ClickEvent {
    public:
        using Id = std::uint64_t;
        Id add(ClickHandler handler);
        void remove(Id id);
        bool empty() const { return handlers_.empty(); }
        // Runs the handlers present when it is raised; one may add or remove others.
        void raise() const;

    private:
        std::vector<std::pair<Id, ClickHandler>> handlers_;
        Id last_ = 0;
    };
    static ClickEvent OnClick;

    bool OnHover = false;
    std::shared_ptr<engine::ScrollView> ScrollRectParent;

    void awake() override;
    std::uint32_t pointerKinds() const override;
    void onPointer(engine::PointerKind kind, const engine::PointerEvent& event) override;
};

// Plays the entry or the exit animation when its two-state control changes.
class ToggleAnimation : public engine::Behaviour<ToggleAnimation> {
public:
    static constexpr const char* kTypeName = "ToggleAnimation";
    static void describe(engine::TypeBuilder<ToggleAnimation>& t);

    std::shared_ptr<engine::Animator> animator;
    std::string entryAnimation;
    std::string exitAnimation;
    std::shared_ptr<engine::ScreenObject> objectt;

    void start() override;
    void toggleAnimation(bool newValue);
};

// Lays its children out in a grid of rows and columns, optionally stretching
// the cells to fill the container. All the work is done while measuring the
// vertical axis, after the base has collected the layout children.
class FlexibleGridLayout : public engine::Behaviour<FlexibleGridLayout, engine::LayoutGroup> {
public:
    static constexpr const char* kTypeName = "FlexibleGridLayout";
    static void describe(engine::TypeBuilder<FlexibleGridLayout>& t);

    enum class FitType : std::int32_t { Uniform = 0, Width = 1, Height = 2, FixedRows = 3, FixedColumns = 4 };

    FitType fitType = FitType::Uniform;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    engine::Vec2 cellSize;
    engine::Vec2 spacing;
    bool fitX = false;
    bool fitY = false;

    void calculateLayoutInputVertical() override;
    void setLayoutHorizontal() override {}
    void setLayoutVertical() override {}
};

template <>
struct engine::EnumNames<FlexibleGridLayout::FitType> {
    static constexpr bool defined = true;
    static std::vector<std::pair<std::string, int>> list() {
        return {{"Uniform", 0}, {"Width", 1}, {"Height", 2}, {"FixedRows", 3}, {"FixedColumns", 4}};
    }
};
