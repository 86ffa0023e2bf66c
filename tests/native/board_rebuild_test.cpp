// Rebuilding the board from the tracked panels, delete-all and the full reset,
// through their operations and through the board's confirmation overlays.
#include <gtest/gtest.h>

#include "app/plan_keeper.h"

#include "app/game_asset.h"
#include "board/open_panel.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "board/tracking_undo.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

namespace {

using Names = std::vector<std::string>;

// Follows the board from tracked data to what is on screen and in the store. Setup tracks four
// materials, one of which is also listed on three weekdays, and closes the tutorial. Tests then
// change the tracked data, run an operation or tap its button, and compare the visible board, the
// weekday lists and the stored lists. A deletion changes the data at once, while the screen
// follows with the next rebuild, so the order of calls and frames matters. The expected sizes come
// from this setup: four panels and five headers, or five headers and a hint once empty.
struct BoardRebuild : ::testing::Test {
    NativeHost host;
    void SetUp() override {
        host.launch();
        track({"VayudaTurquoiseSliver", "TeachingsOfBallad", "HurricaneSeed", "CallaLily"});
        host.tap("TutoMenu/Card/CloseTuto");
    }

    // Looked up on each call and not kept, so that tests which reopen or reset the app read the
    // current instance.
    GameAsset& ga() { return *GameAsset::i; }
    OpenPanel& open() { return *ga().GameMaster->get<OpenPanel>(); }

    void track(const Names& objectNames) { host.track(objectNames); }

    // The board's shown children after the frame: header names and "name: have / need" per panel.
    Names board() {
        Names out;
        for (auto& c : ga().VerticalLayout->children()) {
            // Hidden children are left out, which is why the empty hint counts only when the board
            // has no panels.
            if (!c->activeSelf()) continue;
            auto p = c->get<Panel>();
            out.push_back(p ? p->material->materialName + ": " + p->quantity->text() : c->name());
        }
        return out;
    }
    std::size_t dayPanels() {
        std::size_t n = 0;
        for (int d = 0; d < 7; ++d) n += ga().dayLayout(d)->childCount();
        return n;
    }
    int shownWrappers() {
        int n = 0;
        // The flag adds 1 for a shown wrapper and 0 for a hidden one.
        for (int d = 0; d < 7; ++d) n += ga().dayLayoutScroll(d)->activeSelf();
        return n;
    }
};

}  // namespace

TEST_F(BoardRebuild, RebuildShowsTheTrackedCopiesAsTheyAreNow) {
    Names before = board();
    // This copy of the list keeps the old panels alive, so they can still be asked whether they
    // were destroyed.
    auto entries = ga().panelList;
    // Changed through the saved material and not through its panel, so the text on the board is
    // out of date until the rebuild.
    ga().savedMaterialList[1]->currentQuantity = 12;  // changed on the information panel
    ga().savedMaterialList[1]->maxQuantity = 20;
    MenuManager::i->LoadSelectionMenu();
    // A leftover selection and the open selection menu give the rebuild something to clear and to
    // leave.
    ga().SelectedObjectList.push_back(std::make_shared<ObjectSelection>());

    open().RedoPanelList();
    host.frame();

    Names after = before;
    // The expected board is the old one with a single line replaced, so order and all other texts
    // must be unchanged. Finding the name at position 0 is a prefix test.
    for (auto& line : after)
        if (line.rfind(ga().savedMaterialList[1]->materialName, 0) == 0) line = ga().savedMaterialList[1]->materialName + ": 12 / 20";
    EXPECT_EQ(board(), after);
    EXPECT_EQ(ga().panelList, entries);  // the entries are kept
    // The changed copy's panel is built again; the others' panels stay as they are.
    for (std::size_t k = 0; k < entries.size(); ++k) EXPECT_EQ(entries[k]->destroyed(), k == 1) << k;
    EXPECT_EQ(ga().panelListTemp, entries);
    // All three weekday copies belong to the second material; the next test finds none once it is
    // deleted.
    EXPECT_EQ(dayPanels(), 3u);
    EXPECT_EQ(shownWrappers(), 3);
    auto stored = host.app().store().getList("materialListSave");
    ASSERT_EQ(stored->size(), 4u);
    EXPECT_EQ((*stored)[1]["currentQuantity"], 12);  // the rebuild stores the changed copy
    EXPECT_TRUE(host.shown("DefaultMenu"));
    EXPECT_FALSE(host.shown("SelectionMenu"));
    EXPECT_TRUE(ga().SelectedObjectList.empty());

    // A second rebuild, in the same frame or the next, gives the same board.
    open().RedoPanelList();
    // The second call runs before a frame has passed, when panels replaced by the first may still
    // be waiting for destruction. They must not be counted twice.
    open().RedoPanelList();
    host.frame();
    EXPECT_EQ(board(), after);
    EXPECT_EQ(dayPanels(), 3u);
}

TEST_F(BoardRebuild, ADeletionShowsAfterTheRebuild) {
    // Holding the pointer keeps the panel's material readable after the entry has left the list.
    auto book = ga().panelList[1];
    ga().selectedPanel = book;
    book->DeletePanel();
    host.frame();
    EXPECT_EQ(dayPanels(), 3u);  // still on screen

    open().RedoPanelList();
    host.frame();
    for (auto& line : board()) EXPECT_EQ(line.find(book->material->materialName), std::string::npos) << line;
    // Three remaining panels and five headers; the hint stays hidden while anything is tracked.
    EXPECT_EQ(board().size(), 3u + 5u);
    EXPECT_EQ(dayPanels(), 0u);
    EXPECT_EQ(shownWrappers(), 0);
}

// Stopping tracking through the edit screen, then Undo on the board: the
// board, its weekday lists and the store are exactly as before; without Undo
// the offer ends after its time.
TEST_F(BoardRebuild, UndoAfterStoppingTrackingBringsTheBoardAndTheStoreBackExactly) {
    auto weekday = [&] {
        Names out;
        for (int d = 0; d < 7; ++d)
            for (auto& c : ga().dayLayout(d)->children())
                if (!c->pendingDestroy()) out.push_back(std::to_string(d) + " " + c->get<Panel>()->material->materialName);
        return out;
    };
    auto stopTracking = [&](std::size_t k) {
        auto& entry = *ga().panelList.at(k);
        for (auto& c : ga().VerticalLayout->children())
            if (auto p = c->get<Panel>(); p && p->material == entry.material) {
                host.tap(*c->findChild("Open"));
                break;
            }
        host.tap("PanelEditMenu/PanelInfo(Clone)/Delete");
        host.frame();
    };
    const Names board0 = board(), days0 = weekday();
    const auto stored0 = host.store.values;
    const std::string book = ga().panelList[1]->material->materialName;

    stopTracking(1);
    ASSERT_TRUE(host.shown("DefaultMenu"));
    ASSERT_NE(board(), board0);
    ASSERT_TRUE(host.shown("TrackUndoBar"));
    EXPECT_EQ(host.text("TrackUndoBar/UndoText"), "Stopped tracking " + book);
    host.tap("TrackUndoBar/UndoStopTracking");
    host.frame();
    EXPECT_EQ(board(), board0);
    EXPECT_EQ(weekday(), days0);
    for (auto& [k, v] : stored0)
        if (k != "nbTimeOpened") EXPECT_EQ(host.store.values[k], v) << k;  // opening the edit screen counts
    EXPECT_FALSE(host.shown("TrackUndoBar"));

    // The count moved while the material was off the board (a goal's panel,
    // another window): the copy put back shows the one count, and so does the store.
    const std::string key = GameAsset::materialKey(*ga().panelList[1]->material);
    stopTracking(1);
    const auto have = PlanKeeper::i->plan().have(key) + 4;
    ASSERT_TRUE(PlanKeeper::i->setHave(key, have).ok());
    host.tap("TrackUndoBar/UndoStopTracking");
    host.frames(2);
    std::size_t shown = 0;
    for (auto& m : ga().savedMaterialList)
        if (GameAsset::materialKey(*m) == key) {
            EXPECT_EQ(m->currentQuantity, have);
            ++shown;
        }
    EXPECT_EQ(shown, 1u);
    for (auto& r : engine::Json::parse(host.store.values[GameAsset::kTrackedListKey].substr(2)))
        if (r["materialImage"] == "material/" + key) EXPECT_EQ(r["currentQuantity"], have);

    stopTracking(1);
    host.wait(TrackingUndo::kUndoSeconds + 0.1);
    EXPECT_FALSE(host.shown("TrackUndoBar"));
    EXPECT_EQ(ga().savedMaterialList.size(), 3u);
}

TEST_F(BoardRebuild, DeleteAllEmptiesTheBoardAndTheStoredLists) {
    // These two keys differ from panelListSave in spelling. They are created here so that their
    // removal can be seen.
    host.app().store().setList("PanelListSave", engine::Json::array());
    host.app().store().setList("PaneListSave", engine::Json::array());
    std::int32_t opened = ga().nbTimeOpened, batches = ga().nbPanelCreated;
    std::size_t catalogue = ga().materialList.size();

    ga().DeleteAll();
    host.frame();

    // The older keys disappear entirely, while the two current lists stay as empty arrays.
    EXPECT_FALSE(host.store.values.count("PanelListSave"));
    EXPECT_FALSE(host.store.values.count("PaneListSave"));
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 0u);
    EXPECT_EQ(host.app().store().getList("panelListSave")->size(), 0u);
    EXPECT_TRUE(ga().savedMaterialList.empty());
    EXPECT_TRUE(ga().panelList.empty());
    EXPECT_EQ(board(), (Names{"EmptyHint", "BossMaterial", "TempleMaterial", "LocalSpecialtyMaterial",
                              "MonsterMaterial", "WeeklySection"}));
    EXPECT_EQ(dayPanels(), 0u);
    EXPECT_EQ(shownWrappers(), 0);
    // Clearing the board leaves the usage counters and the catalogue as they were.
    EXPECT_EQ(ga().nbTimeOpened, opened);
    EXPECT_EQ(ga().nbPanelCreated, batches);
    EXPECT_EQ(ga().materialList.size(), catalogue);

    // Without the older keys it is just as quiet, and the board stays empty next time.
    ga().DeleteAll();
    // Starting again reads the stored lists, so this shows that the empty board was really saved.
    host.reopen();
    EXPECT_TRUE(ga().panelList.empty());
    EXPECT_EQ(dayPanels(), 0u);
}

TEST_F(BoardRebuild, ClearingTheBoardAsksFirst) {
    ASSERT_TRUE(host.shown("FloatingButtons/edit"));
    host.tap("FloatingButtons/edit");
    EXPECT_TRUE(host.shown("DeleteAllConfirm"));
    host.tap("DeleteAllConfirm/Card/Actions/Cancel");
    EXPECT_FALSE(host.shown("DeleteAllConfirm"));
    EXPECT_EQ(ga().savedMaterialList.size(), 4u);
    EXPECT_EQ(board().size(), 4u + 5u);

    host.tap("FloatingButtons/edit");
    host.tap("DeleteAllConfirm/Card/Actions/Confirm");
    EXPECT_FALSE(host.shown("DeleteAllConfirm"));
    EXPECT_TRUE(ga().savedMaterialList.empty());
    EXPECT_EQ(board().size(), 6u);  // the headers and the hint
    EXPECT_TRUE(host.shown("DefaultMenu"));
}

TEST_F(BoardRebuild, TheFullResetAsksFirst) {
    host.tap("DefaultMenu/TopBar/ResetButton");
    EXPECT_TRUE(host.shown("ResetConfirm"));
    host.tap("ResetConfirm/Card/Actions/Cancel");
    EXPECT_FALSE(host.shown("ResetConfirm"));
    // Cancel must not restart the app: the count is still the first run.
    EXPECT_EQ(host.runs(), 1);
    EXPECT_EQ(ga().savedMaterialList.size(), 4u);

    // A setting unrelated to tracking; its absence after the reset shows that more than the lists
    // was erased.
    host.app().store().setBool("SoundSwitch", true);
    host.tap("DefaultMenu/TopBar/ResetButton");
    host.tap("ResetConfirm/Card/Actions/Confirm");
    host.frame();
    EXPECT_EQ(host.runs(), 2);
    EXPECT_FALSE(host.app().store().hasKey("SoundSwitch"));
    EXPECT_TRUE(GameAsset::i->panelList.empty());
    EXPECT_EQ(board().size(), 6u);
}

// A rebuilt panel replaces the one its copy had; a count that changes in the
// plan afterwards (a goal's panel, another window) shows on the panel on the board.
TEST_F(BoardRebuild, ACountChangedAfterARebuildShowsOnTheRebuiltPanel) {
    auto copy = ga().panelList[0]->material;
    copy->maxQuantity += 5;
    open().RedoPanelList();
    host.frame();
    const std::string key = GameAsset::materialKey(*copy);
    ASSERT_TRUE(PlanKeeper::i->setHave(key, copy->maxQuantity + 2).ok());
    host.frame();
    int shown = 0;
    for (auto& c : ga().VerticalLayout->children())
        if (auto p = c->get<Panel>(); p && !c->pendingDestroy() && p->material == copy) {
            EXPECT_EQ(p->quantity->text(), std::to_string(copy->currentQuantity) + " / " + std::to_string(copy->maxQuantity));
            ++shown;
        }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(copy->currentQuantity, copy->maxQuantity);

    // Its own − on the board, then + on its edit screen: the copy is as the panel was
    // built again, and back on the board the panel shows it.
    open().RedoPanelList();
    host.frame();
    for (auto& c : ga().VerticalLayout->children())
        if (auto p = c->get<Panel>(); p && !c->pendingDestroy() && p->material == copy) {
            host.tap(*c->findChild("Counter")->findChild("Minus"));
            host.tap(*c->findChild("Open"));
            break;
        }
    host.tap("PanelEditMenu/PanelInfo(Clone)/Have/Plus");
    host.tap("PanelEditMenu/Back");
    host.frame();
    auto expectShown = [&] {
        for (auto& c : ga().VerticalLayout->children())
            if (auto p = c->get<Panel>(); p && !c->pendingDestroy() && p->material == copy)
                EXPECT_EQ(p->quantity->text(), std::to_string(copy->currentQuantity) + " / " + std::to_string(copy->maxQuantity));
    };
    expectShown();

    // On the edit screen: need +1, have +1 (the shared count draws the board
    // panel then), have -1 and need -1 again. The copy is as its panel was
    // built, but the panel last drew the count with the higher need.
    for (auto& c : ga().VerticalLayout->children())
        if (auto p = c->get<Panel>(); p && !c->pendingDestroy() && p->material == copy) {
            host.tap(*c->findChild("Open"));
            break;
        }
    for (auto* step : {"Need/Plus", "Have/Plus", "Have/Minus", "Need/Minus"})
        host.tap(std::string("PanelEditMenu/PanelInfo(Clone)/") + step);
    host.tap("PanelEditMenu/Back");
    host.frame();
    expectShown();
}
