// Small view behaviours: the flexible grid, buttons inside scroll views and
// the toggle animation.
#include <gtest/gtest.h>

#include "app/components.h"
#include "engine/screen_loader.h"
#include "navigation/view_behaviours.h"
#include "tests/native/test_components.h"

using enginetest::Rig;
using engine::ScreenObject;
using engine::Vec2;
using Fit = FlexibleGridLayout::FitType;

namespace {

struct GridRig : Rig {
    std::shared_ptr<ScreenObject> box = world.create("Grid");
    std::shared_ptr<FlexibleGridLayout> grid;
    std::vector<std::shared_ptr<ScreenObject>> cells;

    GridRig(Vec2 size, int n) {
        world.layoutHook = [](ScreenObject& o) {
            if (auto g = o.get<engine::LayoutGroup>()) g->layout();
        };
        box->setSize(size);
        for (int k = 0; k < n; ++k) {
            cells.push_back(world.create("Cell" + std::to_string(k), box.get()));
            cells.back()->setRect({{-1, -1}, {7, 7}, {0.5f, 0.5f}});
        }
        grid = box->add<FlexibleGridLayout>();
    }
    void layout() { frame(); }
};

// Where a cell with centre pivot lands: its top-left corner and size, y measured down.
struct Cell {
    float x, y, w, h;
};
Cell placed(const ScreenObject& o) {
    const auto& r = o.rect();
    return {r.anchoredPosition.x - r.size.x / 2, -r.anchoredPosition.y - r.size.y / 2, r.size.x, r.size.y};
}

}  // namespace

TEST(ViewBehavioursGrid, ChoosesRowsAndColumnsAndFillsTheContainerRowByRow) {
    struct Case {
        Fit fit;
        int n, rowsIn, columnsIn;
        int rows, columns;
    };
    const Case cases[] = {
        // Uniform: the worked examples.
        {Fit::Uniform, 2, 0, 0, 1, 2},
        {Fit::Uniform, 3, 0, 0, 2, 2},
        {Fit::Uniform, 5, 0, 0, 2, 3},
        {Fit::Uniform, 7, 0, 0, 3, 3},
        {Fit::Uniform, 10, 0, 0, 3, 4},
        // Width keeps the square-root columns; Height keeps the square-root rows.
        {Fit::Width, 5, 0, 0, 2, 3},
        {Fit::Height, 5, 0, 0, 3, 2},
        {Fit::Width, 10, 9, 9, 3, 4},
        {Fit::Height, 10, 9, 9, 4, 3},
        // Fixed counts are kept and the other one computed.
        {Fit::FixedColumns, 9, 1, 4, 3, 4},
        {Fit::FixedColumns, 3, 7, 5, 1, 5},
        {Fit::FixedRows, 9, 2, 1, 2, 5},
        {Fit::FixedRows, 4, 4, 9, 4, 1},
    };
    for (const Case& k : cases) {
        GridRig rig({400, 300}, k.n);
        auto& g = *rig.grid;
        g.fitType = k.fit;
        g.rows = k.rowsIn;
        g.columns = k.columnsIn;
        g.fitX = g.fitY = true;
        g.paddingLeft = 10;
        g.paddingRight = 30;
        g.paddingTop = 5;
        g.paddingBottom = 15;
        g.spacing = {4, 6};
        rig.layout();
        SCOPED_TRACE(testing::Message() << "fit " << int(k.fit) << ", n " << k.n);
        ASSERT_EQ(g.rows, k.rows);
        ASSERT_EQ(g.columns, k.columns);

        // The cells and gaps fill the container between the paddings.
        EXPECT_NEAR(g.cellSize.x * k.columns + 4 * (k.columns - 1), 400 - 10 - 30, 1e-3);
        EXPECT_NEAR(g.cellSize.y * k.rows + 6 * (k.rows - 1), 300 - 5 - 15, 1e-3);
        for (int i = 0; i < k.n; ++i) {
            Cell c = placed(*rig.cells[i]);
            EXPECT_NEAR(c.x, 10 + (g.cellSize.x + 4) * (i % k.columns), 1e-3) << i;
            EXPECT_NEAR(c.y, 5 + (g.cellSize.y + 6) * (i / k.columns), 1e-3) << i;
            EXPECT_FLOAT_EQ(c.w, g.cellSize.x);
            EXPECT_FLOAT_EQ(c.h, g.cellSize.y);
        }
    }
}

TEST(ViewBehavioursGrid, StretchesOnlyTheFittedAxesExceptWhereTheFitForcesBoth) {
    {  // The worked example: three columns of 300 with gaps of 10.
        GridRig rig({300, 50}, 3);
        rig.grid->fitType = Fit::FixedRows;
        rig.grid->rows = 1;
        rig.grid->spacing = {10, 0};
        rig.grid->fitX = true;
        rig.grid->cellSize = {1, 20};
        rig.layout();
        EXPECT_NEAR(rig.grid->cellSize.x, 100 - 20.0f / 3, 1e-4);
        EXPECT_NEAR(placed(*rig.cells[2]).x + rig.grid->cellSize.x, 300, 1e-3);
        EXPECT_EQ(rig.grid->cellSize.y, 20);  // not fitted: kept and used
        EXPECT_EQ(placed(*rig.cells[1]).h, 20);
    }
    {  // FixedColumns with 4 columns and 9 children, fitY off.
        GridRig rig({200, 500}, 9);
        rig.grid->fitType = Fit::FixedColumns;
        rig.grid->columns = 4;
        rig.grid->fitX = true;
        rig.grid->cellSize = {0, 33};
        rig.layout();
        EXPECT_EQ(rig.grid->rows, 3);
        EXPECT_EQ(rig.grid->cellSize.x, 50);
        EXPECT_EQ(rig.grid->cellSize.y, 33);
        EXPECT_EQ(placed(*rig.cells[8]).y, 66);
    }
    {  // Uniform turns both fits on and writes them back.
        GridRig rig({90, 60}, 4);
        rig.grid->fitType = Fit::Uniform;
        rig.layout();
        EXPECT_TRUE(rig.grid->fitX);
        EXPECT_TRUE(rig.grid->fitY);
        EXPECT_EQ(rig.grid->cellSize, (Vec2{45, 30}));
    }
}

TEST(ViewBehavioursGrid, HiddenChildrenCountButAreNotPlaced) {
    GridRig rig({300, 200}, 5);
    rig.cells[1]->setActive(false);
    rig.grid->fitType = Fit::Uniform;
    rig.layout();
    EXPECT_EQ(rig.grid->rows, 2);
    EXPECT_EQ(rig.grid->columns, 3);
    EXPECT_EQ(rig.cells[1]->rect().anchoredPosition, (Vec2{-1, -1}));  // untouched
    // The four shown children take the first four cells in child order.
    const int shown[] = {0, 2, 3, 4};
    for (int slot = 0; slot < 4; ++slot) {
        Cell c = placed(*rig.cells[shown[slot]]);
        EXPECT_EQ(c.x, 100 * (slot % 3));
        EXPECT_EQ(c.y, 100 * (slot / 3));
    }
}

TEST(ViewBehavioursGrid, EmptyContainersAndMissingCountsPlaceNothing) {
    struct Case {
        Fit fit;
        int n, rows, columns;
    };
    for (Case k : {Case{Fit::Uniform, 0, 3, 3}, Case{Fit::FixedColumns, 4, 2, 0}, Case{Fit::FixedRows, 4, -1, 2}}) {
        GridRig rig({300, 200}, k.n);
        rig.grid->fitType = k.fit;
        rig.grid->rows = k.rows;
        rig.grid->columns = k.columns;
        rig.layout();
        for (auto& c : rig.cells) EXPECT_EQ(c->rect().anchoredPosition, (Vec2{-1, -1})) << int(k.fit);
    }
    // Children added later are laid out on the next pass.
    GridRig rig({300, 200}, 0);
    rig.layout();
    auto a = rig.world.create("A", rig.box.get());
    auto b = rig.world.create("B", rig.box.get());
    rig.layout();
    EXPECT_EQ(rig.grid->columns, 2);
    EXPECT_EQ(placed(*b).x, 150);
    EXPECT_EQ(placed(*b).w, 150);
}

TEST(ViewBehavioursGrid, LoadsFromAuthoredScreensWithItsOwnSpacing) {
    registerAllComponents();
    Rig rig;
    engine::AssetLibrary assets;
    engine::ScreenLoader loader{rig.world, assets, [](std::type_index, const std::string&) { return nullptr; }};
    loader.buildDocuments({{"grid.json", R"({"objects": [{"name": "Grid", "components": [
        {"type": "FlexibleGridLayout", "fitType": "FixedColumns", "columns": 3, "spacing": [4, 8],
         "cellSize": [20, 30], "paddingLeft": 2}]}]})"_json}});
    auto grid = rig.world.find("Grid")->get<FlexibleGridLayout>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->fitType, Fit::FixedColumns);
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->spacing, (Vec2{4, 8}));
    EXPECT_EQ(grid->cellSize, (Vec2{20, 30}));
    EXPECT_EQ(grid->paddingLeft, 2);
}

// ---- MenuButton ----

namespace {

struct ButtonRig : Rig {
    std::shared_ptr<ScreenObject> view = world.create("View");
    std::shared_ptr<ScreenObject> content = world.create("Content", view.get());
    std::shared_ptr<ScreenObject> row = world.create("Row", content.get());
    std::shared_ptr<ScreenObject> button = world.create("Button", row.get());
    std::shared_ptr<engine::ScrollView> scroll = view->add<engine::ScrollView>();
    std::shared_ptr<MenuButton> menuButton;
    std::vector<MenuButton::ClickEvent::Id> added;
    std::vector<std::string> clicks;

    ButtonRig() {
        view->setSize({100, 200});
        content->setRect({{0, 0}, {100, 1000}, {0, 1}});
        scroll->content = content;
        scroll->inertia = false;
        button->add<engine::Button>();
        menuButton = button->add<MenuButton>();
        frame();
    }
    ~ButtonRig() {
        for (auto id : added) MenuButton::OnClick.remove(id);
    }
    void listen(std::string name) { added.push_back(MenuButton::OnClick.add([this, name] { clicks.push_back(name); })); }
    void send(ScreenObject& o, engine::PointerKind kind, float dy = 0) {
        engine::PointerEvent e;
        e.delta = {0, dy};
        engine::sendPointer(o, kind, e);
    }
};

}  // namespace

TEST(ViewBehavioursMenuButton, ClicksOnlyWhenReleasedOverTheButton) {
    using namespace engine;
    struct Case {
        const char* what;
        std::vector<PointerKind> events;
        int clicks;
    };
    const Case cases[] = {
        {"press and release", {PointerEnter, PointerDown, PointerUp, PointerExit}, 1},
        {"slide off before release", {PointerEnter, PointerDown, PointerExit, PointerUp}, 0},
        {"slide off and back", {PointerEnter, PointerDown, PointerExit, PointerEnter, PointerUp}, 1},
        {"drag, then release over it", {PointerEnter, PointerDown, BeginDrag, Drag, EndDrag, PointerUp}, 1},
        {"drag away, then release", {PointerEnter, PointerDown, BeginDrag, Drag, PointerExit, EndDrag, PointerUp}, 0},
        {"release without entering", {PointerDown, PointerUp}, 0},
    };
    for (const Case& k : cases) {
        ButtonRig rig;
        rig.listen("a");
        for (auto kind : k.events) rig.send(*rig.button, kind, 5);
        EXPECT_EQ(int(rig.clicks.size()), k.clicks) << k.what;
    }
}

TEST(ViewBehavioursMenuButton, OneSharedEventRunsItsHandlersInOrder) {
    ButtonRig rig;
    auto other = rig.world.create("Other");
    other->add<MenuButton>();
    rig.frame();

    engine::tap(*rig.button);  // no handlers: the release does nothing
    EXPECT_TRUE(rig.clicks.empty());

    rig.listen("first");
    rig.listen("second");
    engine::tap(*other);  // a handler added anywhere runs for every button
    EXPECT_EQ(rig.clicks, enginetest::seq("first", "second"));

    MenuButton::OnClick.remove(rig.added[0]);
    rig.clicks.clear();
    engine::tap(*rig.button);
    EXPECT_EQ(rig.clicks, enginetest::seq("second"));
}

TEST(ViewBehavioursMenuButton, DragsThatStartOnTheButtonScrollTheViewAround) {
    ButtonRig rig;
    EXPECT_EQ(rig.menuButton->ScrollRectParent, rig.scroll);  // found up through the ancestors
    rig.send(*rig.button, engine::BeginDrag);
    EXPECT_TRUE(rig.scroll->dragging());
    for (int i = 0; i < 3; ++i) {
        rig.send(*rig.button, engine::Drag, -40);
        rig.frame();
    }
    rig.send(*rig.button, engine::EndDrag);
    EXPECT_FALSE(rig.scroll->dragging());
    EXPECT_EQ(rig.scroll->scrollOffset(), 120);

    // A copy of the button placed in another list hands its drags to that list.
    auto otherView = rig.world.create("OtherView");
    auto otherContent = rig.world.create("OtherContent", otherView.get());
    auto otherScroll = otherView->add<engine::ScrollView>();
    otherView->setSize({100, 200});
    otherContent->setRect({{0, 0}, {100, 1000}, {0, 1}});
    otherScroll->content = otherContent;
    auto copy = rig.world.clone(*rig.button, otherContent.get());
    rig.frame();
    EXPECT_EQ(copy->get<MenuButton>()->ScrollRectParent, otherScroll);
    rig.send(*copy, engine::BeginDrag);
    rig.send(*copy, engine::Drag, -30);
    rig.send(*copy, engine::EndDrag);
    EXPECT_EQ(otherScroll->scrollOffset(), 30);
    EXPECT_EQ(rig.scroll->scrollOffset(), 120);
}

TEST(ViewBehavioursMenuButton, WithoutAScrollViewAboveDragsAreIgnored) {
    Rig rig;
    auto lone = rig.world.create("Lone");
    auto mb = lone->add<MenuButton>();
    rig.frame();
    EXPECT_FALSE(mb->ScrollRectParent);
    engine::PointerEvent e;
    e.delta = {0, -50};
    EXPECT_TRUE(engine::sendPointer(*lone, engine::BeginDrag, e));  // taken, and dropped
    EXPECT_TRUE(engine::sendPointer(*lone, engine::Drag, e));
    EXPECT_TRUE(engine::sendPointer(*lone, engine::EndDrag, e));
}

// ---- ToggleAnimation ----

TEST(ViewBehavioursToggle, PlaysTheEntryOrExitStateAndLogsTheValue) {
    Rig rig;
    auto obj = rig.world.create("Switch");
    auto toggle = obj->add<engine::Toggle>();
    auto animator = obj->add<engine::Animator>();
    auto anim = obj->add<ToggleAnimation>();
    anim->entryAnimation = "SwitchOn";
    anim->exitAnimation = "SwitchOff";
    toggle->onValueChanged.push_back({anim, ToggleAnimation::type().operation("toggleAnimation")});
    rig.frame();
    EXPECT_EQ(anim->animator, animator);

    engine::tap(*obj);
    EXPECT_EQ(animator->state(), "SwitchOn");
    engine::tap(*obj);
    EXPECT_EQ(animator->state(), "SwitchOff");
    EXPECT_EQ(animator->plays(), 2u);
    EXPECT_EQ(rig.log.lines, enginetest::seq("True", "False"));

    // Without an animator the value is still logged and nothing is played.
    auto bare = rig.world.create("Bare")->add<ToggleAnimation>();
    rig.frame();
    bare->toggleAnimation(true);
    EXPECT_FALSE(bare->animator);
    EXPECT_EQ(rig.log.lines.back(), "True");
}
