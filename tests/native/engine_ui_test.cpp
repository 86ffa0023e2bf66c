// Interface elements: controls and their events, pointer delivery, scroll
// views and layout groups.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/native/test_components.h"

using namespace enginetest;
using engine::ScreenObject;

namespace {

engine::Binding binding(const std::shared_ptr<Probe>& p, const char* op) { return {p, Probe::type().operation(op)}; }

}  // namespace

TEST(EngineControls, ButtonPressesOnlyWhenInteractableAndShown) {
    struct Case {
        bool interactable, parentShown, selfShown;
        int presses;
    };
    for (Case k : {Case{true, true, true, 1}, Case{false, true, true, 0}, Case{true, false, true, 0},
                   Case{true, true, false, 0}}) {
        Rig rig;
        auto sink = rig.withProbe("Sink");
        auto parent = rig.world.create("Parent");
        auto obj = rig.world.create("Button", parent.get());
        auto caption = rig.world.create("Caption", obj.get());
        auto button = obj->add<engine::Button>();
        button->onClick.push_back(binding(sink, "Bump"));
        button->setInteractable(k.interactable);
        parent->setActive(k.parentShown);
        obj->setActive(k.selfShown);
        engine::tap(*caption);  // reaches the button from a child
        button->press();
        EXPECT_EQ(sink->count, 2 * k.presses) << k.interactable << k.parentShown << k.selfShown;
    }
}

TEST(EngineControls, PointerNotificationsGoToTheNearestHandlerOnly) {
    Rig rig;
    auto sink = rig.withProbe("Sink");
    auto outer = rig.world.create("Outer");
    auto outerButton = outer->add<engine::Button>();
    outerButton->onClick.push_back(binding(sink, "Bump"));
    auto inner = rig.world.create("Inner", outer.get());
    auto toggle = inner->add<engine::Toggle>();
    auto leaf = rig.world.create("Leaf", inner.get());

    EXPECT_TRUE(engine::sendPointer(*leaf, engine::PointerClick));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(sink->count, 0);  // the toggle took it; the outer button did not
    // No handler of that kind anywhere up the chain.
    EXPECT_FALSE(engine::sendPointer(*leaf, engine::BeginDrag));
    // A hidden handler swallows nothing and passes nothing on.
    inner->setActive(false);
    EXPECT_FALSE(engine::sendPointer(*leaf, engine::PointerClick));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(sink->count, 0);
    inner->setActive(true);
    toggle->interactable = false;
    engine::tap(*leaf);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(sink->count, 0);
}

TEST(EngineControls, ValueEventsFireOnChangeWithTheValue) {
    Rig rig;
    auto sink = rig.withProbe("Sink");
    auto obj = rig.world.create("Controls");

    auto toggle = obj->add<engine::Toggle>();
    toggle->onValueChanged.push_back(binding(sink, "SetFlag"));
    engine::tap(*obj);
    EXPECT_TRUE(sink->flag);
    sink->flag = false;
    toggle->setIsOn(true);  // unchanged: silent
    EXPECT_FALSE(sink->flag);
    toggle->setIsOn(false);
    toggle->setIsOn(true);
    EXPECT_TRUE(sink->flag);

    auto dropdown = rig.world.create("Dropdown")->add<engine::Dropdown>();
    dropdown->options = {"a", "b", "c"};
    dropdown->onValueChanged.push_back(binding(sink, "Add"));
    dropdown->setValue(2);
    dropdown->setValue(9);  // clamped to 2: unchanged
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(sink->count, 2);
    dropdown->setValue(-4);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(sink->count, 2);  // Add(0)

    auto input = rig.world.create("Input")->add<engine::InputField>();
    auto ended = rig.withProbe("Ended");
    input->onValueChanged.push_back(binding(sink, "Rename"));
    input->onEndEdit.push_back(binding(ended, "Rename"));
    input->setText("Mora");
    EXPECT_EQ(sink->label, "Mora");
    EXPECT_EQ(ended->label, "Ended");
    input->endEdit();
    EXPECT_EQ(ended->label, "Mora");
}

TEST(EngineControls, InputFieldKeepsItsWholeTextAndCountsItsLimitInCharacters) {
    Rig rig;
    auto input = rig.world.create("Input")->add<engine::InputField>();
    struct Case {
        int limit;
        std::string typed;
        bool over;
    };
    for (Case k : {Case{3, "abc", false}, Case{3, "abcd", true}, Case{3, "Zhō", false}, Case{3, "Zhōn", true},
                   Case{2, "☆☆", false}, Case{2, "☆☆☆", true}, Case{1, "😀", false}, Case{1, "😀x", true},
                   Case{2, std::string("7\0", 2), false}, Case{2, std::string("7\0" "5", 3), true},
                   Case{0, std::string(5000, '7'), false}}) {
        input->setText("");
        input->characterLimit = k.limit;
        input->setText(k.typed);
        EXPECT_EQ(input->text(), k.typed) << k.typed << " limit " << k.limit;
        EXPECT_EQ(input->overLimit().has_value(), k.over) << k.typed << " limit " << k.limit;
    }
    input->characterLimit = 12;
    input->setText("0000000000007");
    EXPECT_EQ(input->overLimit(), "Type at most 12 characters.");
}

TEST(EngineControls, SliderKeepsItsValueWithinItsRange) {
    Rig rig;
    struct Case {
        float min, max, set, value;
    };
    for (Case k : {Case{0, 1, 0.5f, 0.5f}, Case{0, 1, 2, 1}, Case{0, 1, -1, 0}, Case{-5, 5, -7, -5},
                   Case{10, 20, 15, 15}}) {
        auto slider = rig.world.create("Slider")->add<engine::Slider>();
        slider->setMaxValue(k.max);
        slider->setMinValue(k.min);
        slider->setValue(k.set);
        EXPECT_EQ(slider->value(), k.value) << k.min << ".." << k.max << " set " << k.set;
    }
    // Narrowing the range moves the value into it.
    auto s = rig.world.create("Slider")->add<engine::Slider>();
    s->setMaxValue(100);
    s->setValue(80);
    s->setMaxValue(50);
    EXPECT_EQ(s->value(), 50);
    s->setMinValue(60);  // above the maximum: pinned to the minimum
    EXPECT_EQ(s->value(), 60);
}

namespace {

// A 200-pixel viewport over 1000 pixels of content, pinned at the top.
struct ScrollRig : Rig {
    std::shared_ptr<ScreenObject> view = world.create("View");
    std::shared_ptr<ScreenObject> content = world.create("Content", view.get());
    std::shared_ptr<engine::ScrollView> scroll = view->add<engine::ScrollView>();
    ScrollRig() {
        view->setSize({100, 200});
        content->setRect({{0, 0}, {100, 1000}, {0, 1}});
        scroll->content = content;
        frame();
    }
    void drag(float dy, int steps) {
        engine::sendPointer(*content, engine::BeginDrag);
        for (int i = 0; i < steps; ++i) {
            engine::PointerEvent e;
            e.delta = {0, dy};
            engine::sendPointer(*content, engine::Drag, e);
            frame();
        }
        engine::sendPointer(*content, engine::EndDrag);
    }
};

}  // namespace

TEST(EngineScrollView, NormalisedPositionIsOneAtTheTopAndClamps) {
    ScrollRig rig;
    EXPECT_EQ(rig.scroll->maxScrollOffset(), 800);
    EXPECT_EQ(rig.scroll->verticalNormalizedPosition(), 1);
    struct Case {
        float set, offset, normalised;
    };
    for (Case k : {Case{0, 800, 0}, Case{0.25f, 600, 0.25f}, Case{1, 0, 1}, Case{1.5f, 0, 1}, Case{-2, 800, 0}}) {
        rig.scroll->setVerticalNormalizedPosition(k.set);
        EXPECT_FLOAT_EQ(rig.scroll->scrollOffset(), k.offset) << k.set;
        EXPECT_FLOAT_EQ(rig.scroll->verticalNormalizedPosition(), k.normalised) << k.set;
    }
    // Content shorter than the view: nothing to scroll, always at the top.
    rig.content->setSize({100, 150});
    EXPECT_EQ(rig.scroll->maxScrollOffset(), 0);
    rig.scroll->setVerticalNormalizedPosition(0);
    EXPECT_EQ(rig.scroll->verticalNormalizedPosition(), 1);
}

TEST(EngineScrollView, HostScrollingUpdatesTheModelWithoutRedrawingIt) {
    ScrollRig rig;
    rig.world.takeDirty();
    rig.scroll->hostScrolled(400, {0, 0});
    EXPECT_EQ(rig.scroll->scrollOffset(), 400);
    EXPECT_FLOAT_EQ(rig.scroll->verticalNormalizedPosition(), 0.5f);
    for (auto [id, bits] : rig.world.takeDirty()) EXPECT_NE(id, rig.content->id());
}

TEST(EngineScrollView, DraggingMovesWithinRangeAndInertiaCarriesOnThenStops) {
    ScrollRig rig;
    rig.drag(-20, 5);
    float afterDrag = rig.scroll->scrollOffset();
    EXPECT_GT(afterDrag, 0);
    EXPECT_FALSE(rig.scroll->dragging());
    ASSERT_NE(rig.scroll->velocity().y, 0);
    rig.frame();
    float moved = rig.scroll->scrollOffset();
    EXPECT_GT(moved, afterDrag);  // carries on in the drag's direction
    for (int i = 0; i < 600 && rig.scroll->velocity().y != 0; ++i) rig.frame();
    EXPECT_EQ(rig.scroll->velocity().y, 0);  // comes to rest
    float rest = rig.scroll->scrollOffset();
    rig.frame();
    EXPECT_EQ(rig.scroll->scrollOffset(), rest);

    // Far past the end: clamped, both while dragging and afterwards.
    rig.drag(-500, 4);
    EXPECT_EQ(rig.scroll->scrollOffset(), 800);
    for (int i = 0; i < 30; ++i) rig.frame();
    EXPECT_EQ(rig.scroll->scrollOffset(), 800);
    rig.drag(500, 4);
    EXPECT_EQ(rig.scroll->scrollOffset(), 0);

    // Without inertia the view stops with the finger.
    rig.scroll->inertia = false;
    rig.drag(-20, 2);
    float stopped = rig.scroll->scrollOffset();
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.scroll->scrollOffset(), stopped);
}

TEST(EngineScrollView, InertiaCoversTheSameDistanceAtAnyFrameRate) {
    auto travel = [](double fps) {
        ScrollRig rig;
        rig.scroll->setVelocity({0, 600});
        for (int i = 0; i < int(fps / 2); ++i) rig.frame(1 / fps);  // half a second
        return rig.scroll->scrollOffset();
    };
    float at60 = travel(60), at30 = travel(30), at120 = travel(120);
    EXPECT_GT(at60, 100);
    EXPECT_NEAR(at30, at60, at60 * 0.05);
    EXPECT_NEAR(at120, at60, at60 * 0.05);
}

TEST(EngineScrollView, HorizontalOnlyViewNeverScrollsVertically) {
    ScrollRig rig;
    rig.scroll->vertical = false;
    rig.scroll->horizontal = true;
    rig.drag(-30, 3);
    for (int i = 0; i < 30; ++i) rig.frame();
    EXPECT_EQ(rig.scroll->scrollOffset(), 0);
}

namespace {

struct LayoutRig : Rig {
    LayoutRig() {
        world.layoutHook = [](ScreenObject& o) {
            if (auto g = o.get<engine::LayoutGroup>()) g->layout();
        };
    }
    std::shared_ptr<ScreenObject> item(ScreenObject& parent, const char* name, engine::Vec2 size) {
        auto o = world.create(name, &parent);
        o->setSize(size);
        return o;
    }
};

}  // namespace

TEST(EngineLayout, VerticalGroupStacksShownChildrenWithPaddingAndSpacing) {
    LayoutRig rig;
    auto list = rig.world.create("List");
    list->setSize({200, 10});
    auto group = list->add<engine::VerticalLayoutGroup>();
    group->paddingLeft = 5;
    group->paddingRight = 15;
    group->paddingTop = 10;
    group->paddingBottom = 20;
    group->spacing = 4;
    auto a = rig.item(*list, "A", {50, 30});
    auto hidden = rig.item(*list, "Hidden", {50, 99});
    hidden->setActive(false);
    auto b = rig.item(*list, "B", {50, 40});
    b->setRect({{0, 0}, {50, 40}, {0.5f, 0}});  // bottom pivot
    rig.frame();

    EXPECT_EQ(group->rectChildren(), (std::vector<ScreenObject*>{a.get(), b.get()}));
    // Full width between the paddings; y measured down from the top (negative).
    EXPECT_EQ(a->rect().size, (engine::Vec2{180, 30}));
    EXPECT_EQ(a->rect().anchoredPosition, (engine::Vec2{5 + 90, -(10 + 15)}));
    EXPECT_EQ(b->rect().anchoredPosition, (engine::Vec2{5 + 90, -(10 + 30 + 4 + 40)}));
    EXPECT_EQ(list->rect().size.y, 10 + 30 + 4 + 40 + 20);

    // Content changes are laid out in the next frame; a child being destroyed no longer counts.
    rig.world.destroy(a.get());
    rig.frame();
    EXPECT_EQ(group->rectChildren(), (std::vector<ScreenObject*>{b.get()}));
    rig.frame();
    EXPECT_EQ(b->rect().anchoredPosition.y, -(10 + 40));
    EXPECT_EQ(list->rect().size.y, 10 + 40 + 20);
}

TEST(EngineLayout, HorizontalGroupPlacesLeftToRightAndFitsWhenAsked) {
    LayoutRig rig;
    auto bar = rig.world.create("Bar");
    bar->setSize({10, 60});
    auto group = bar->add<engine::HorizontalLayoutGroup>();
    group->paddingLeft = 2;
    group->paddingTop = 5;
    group->paddingBottom = 5;
    group->spacing = 3;
    group->fitContent = true;
    auto a = rig.item(*bar, "A", {20, 1});
    auto b = rig.item(*bar, "B", {30, 1});
    rig.frame();
    EXPECT_EQ(a->rect().anchoredPosition, (engine::Vec2{2 + 10, -(5 + 25)}));
    EXPECT_EQ(b->rect().anchoredPosition.x, 2 + 20 + 3 + 15);
    EXPECT_EQ(b->rect().size, (engine::Vec2{30, 50}));
    EXPECT_EQ(bar->rect().size.x, 2 + 20 + 3 + 30);
}

TEST(EngineLayout, ClonedGroupLaysOutItsOwnChildren) {
    LayoutRig rig;
    auto tpl = rig.world.create("Column");
    tpl->setSize({100, 0});
    tpl->add<engine::VerticalLayoutGroup>();
    rig.item(*tpl, "Row", {10, 25});
    rig.frame();
    auto copy = rig.world.clone(*tpl);
    auto group = copy->get<engine::VerticalLayoutGroup>();
    ASSERT_EQ(group->rectChildren().size(), 1u);
    EXPECT_EQ(group->rectChildren()[0], copy->child(0));
    rig.world.destroy(tpl.get());
    rig.item(*copy, "Extra", {10, 5});
    rig.frame();
    EXPECT_EQ(copy->rect().size.y, 30);
    EXPECT_EQ(copy->child(1)->rect().anchoredPosition.y, -(25 + 2.5f));
}

TEST(EngineLayout, NestedGroupsFollowAnInnerGroupThatGrows) {
    LayoutRig rig;
    auto column = rig.world.create("Column");
    column->setSize({100, 0});
    column->add<engine::VerticalLayoutGroup>();
    auto first = rig.world.create("First", column.get());
    auto second = rig.world.create("Second", column.get());
    for (auto* inner : {first.get(), second.get()}) {
        inner->add<engine::VerticalLayoutGroup>();
        rig.item(*inner, "Row", {10, 20});
    }
    rig.frame();
    EXPECT_EQ(second->rect().anchoredPosition.y, -(20 + 10));
    EXPECT_EQ(column->rect().size.y, 40);

    rig.item(*first, "More", {10, 30});  // First grows to 50
    rig.frame();
    EXPECT_EQ(first->rect().size.y, 50);
    EXPECT_EQ(second->rect().anchoredPosition.y, -(50 + 10));
    EXPECT_EQ(column->rect().size.y, 70);
}
