// The material panel on the real board: quantity rules, cost elements, the
// star row and colour, the board's plus and minus buttons, and deletion.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "app/game_asset.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "hosts/native/native_host.h"
#include "planning/object_selection.h"

namespace {

// Checks the panels of tracked materials against a launched native host. Tests get board panels by
// filling the selection list and running the panel constructor, then act on them through direct
// calls or taps. Board entries and information panels meet in one shared GameMaterial, so a change
// made through one can be read through the other. The constructor and the game asset are reached
// through static pointers, so the host is launched before either helper runs. The deletion tests
// compare the panel list, the saved materials and the stored lists separately, because their sizes
// can differ.
struct BoardPanel : ::testing::Test {
    NativeHost host;
    void SetUp() override { host.launch(); }

    GameAsset& ga() { return *GameAsset::i; }

    // Tracks catalogue materials as a confirmed selection does; returns their board panels.
    std::vector<std::shared_ptr<Panel>> track(const std::vector<std::string>& objectNames) {
        // The entries live on a temporary object, which has to stay until the panels have been
        // built from SelectedObjectList.
        auto holder = host.world().create("Selection");
        for (auto& n : objectNames) {
            auto entry = holder->add<ObjectSelection>();
            entry->gameMaterial = host.app().catalogue().material(n);
            EXPECT_TRUE(entry->gameMaterial) << n;
            ga().SelectedObjectList.push_back(entry);
        }
        // The old length marks where this call's panels begin, so a second call in one test does
        // not return the first call's panels again.
        std::size_t before = ga().panelList.size();
        PanelConstructor::i->CreatePanelByList();
        // Emptied before the holder is destroyed, so that the list keeps no entries of a dead
        // object.
        ga().SelectedObjectList.clear();
        host.world().destroy(holder.get());
        host.frame();
        return {ga().panelList.begin() + std::ptrdiff_t(before), ga().panelList.end()};
    }

    // An information panel for a tracked copy, cloned from the real template.
    std::shared_ptr<Panel> infoPanel(const std::shared_ptr<GameMaterial>& m) {
        auto clone = host.world().clone(*PanelConstructor::i->panelInfo->object());
        auto p = clone->get<Panel>();
        // The pointer is shared, not the contents copied: an edit through this panel changes the
        // quantities that the board panel holds too.
        p->material = m;
        return p;
    }
};

}  // namespace

TEST_F(BoardPanel, QuantityRules) {
    auto board = track({"VayudaTurquoiseSliver"}).at(0);
    auto info = infoPanel(board->material);
    // Tells which text the operation has to refresh: the board's joint "have / need" text, or one
    // of the information panel's two separate numbers.
    enum Label { BoardText, Have, Need };
    struct Case {
        const char* name;
        std::function<void()> op;
        std::int32_t h, n;          // before
        std::int32_t wantH, wantN;  // after
        Label label;
        std::string text;
    };
    // Raising have past need lifts need with it: 1 / 1 becomes 2 / 2. Raising need while it is
    // still below have pulls have down instead: 5 / 2 becomes 3 / 3. Lowering need leaves have
    // alone, so 5 / 3 becomes 5 / 2. Steps stop at 0 and at INT32_MAX without wrapping, and a
    // minus from INT32_MIN lands on 0. Typed values follow looser rules: 50 / 10, -4 / 10 and 8 /
    // 3 are all kept as entered.
    const Case cases[] = {
        {"plus at 1 / 1", [&] { board->AddToQuantity(); }, 1, 1, 2, 2, BoardText, "2 / 2"},
        {"plus below need", [&] { board->AddToQuantity(); }, 3, 12, 4, 12, BoardText, "4 / 12"},
        {"minus at 0 / 5", [&] { board->SubstractToQuantity(); }, 0, 5, 0, 5, BoardText, "0 / 5"},
        {"minus", [&] { board->SubstractToQuantity(); }, 4, 5, 3, 5, BoardText, "3 / 5"},
        {"plus at the largest value", [&] { board->AddToQuantity(); }, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX,
         BoardText, "2147483647 / 2147483647"},
        {"minus at the smallest value", [&] { board->SubstractToQuantity(); }, INT32_MIN, 4, 0, 4, BoardText,
         "0 / 4"},
        {"have plus reaching need", [&] { info->AddToQuantity2(); }, 5, 5, 6, 6, Have, "6"},
        {"have plus at the largest value", [&] { info->AddToQuantity2(); }, INT32_MAX, 9, INT32_MAX, INT32_MAX, Have,
         "2147483647"},
        {"have minus at 0", [&] { info->SubstractToQuantity2(); }, 0, 3, 0, 3, Have, "0"},
        {"need minus below have", [&] { info->SubstractToMaxQuantity(); }, 5, 3, 5, 2, Need, "2"},
        {"need plus below have", [&] { info->AddToMaxQuantity(); }, 5, 2, 3, 3, Need, "3"},
        {"need minus at 0", [&] { info->SubstractToMaxQuantity(); }, 0, 0, 0, 0, Need, "0"},
        {"need plus at the largest value", [&] { info->AddToMaxQuantity(); }, 1, INT32_MAX, 1, INT32_MAX, Need,
         "2147483647"},
        {"need minus at the smallest value", [&] { info->SubstractToMaxQuantity(); }, 0, INT32_MIN, 0, 0, Need, "0"},
        {"typed have above need", [&] { info->UpdateQuantity(50); }, 1, 10, 50, 10, Have, "50"},
        {"typed negative have", [&] { info->UpdateQuantity(-4); }, 1, 10, -4, 10, Have, "-4"},
        {"typed need below have", [&] { info->UpdateMaxQuantity(3); }, 8, 10, 8, 3, Need, "3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the fields directly does not touch the labels, so they still show an earlier
        // case. The row "minus at 0 / 5" therefore also proves that an operation which changes no
        // number rewrites its text, since the board last showed "4 / 12".
        board->material->currentQuantity = c.h;
        board->material->maxQuantity = c.n;
        c.op();
        EXPECT_EQ(board->material->currentQuantity, c.wantH);
        EXPECT_EQ(board->material->maxQuantity, c.wantN);
        switch (c.label) {
            case BoardText:
                EXPECT_EQ(board->quantity->text(), c.text);
                // The shadow is a separate text object and has to be updated together with the
                // main one.
                EXPECT_EQ(board->quantityShadow->text(), c.text);
                break;
            case Have: EXPECT_EQ(info->quantity->text(), c.text); break;
            case Need: EXPECT_EQ(info->quantityMax->text(), c.text); break;
        }
    }
}

TEST_F(BoardPanel, PlusAndMinusButtonsChangeTheSharedTrackedCopy) {
    auto panel = track({"TeachingsOfBallad"}).at(0);
    auto* counter = panel->object()->findChild("Counter");
    ASSERT_NE(counter, nullptr);
    // A newly tracked material starts with none owned and one needed. Two taps on Plus give 1 / 1
    // and then 2 / 2, as the second one passes the need and raises it.
    EXPECT_EQ(panel->quantity->text(), "0 / 1");
    host.tap(*counter->findChild("Plus"));
    host.tap(*counter->findChild("Plus"));
    EXPECT_EQ(panel->quantity->text(), "2 / 2");
    host.tap(*counter->findChild("Minus"));
    // Minus lowers have alone; the need that Plus raised to 2 stays.
    EXPECT_EQ(panel->quantity->text(), "1 / 2");
    EXPECT_EQ(panel->quantityShadow->text(), "1 / 2");
    // The day panels show the same tracked copy.
    auto* wednesday = ga().WednesdayLayout->child(0);
    ASSERT_NE(wednesday, nullptr);
    // Compares the pointers, so an equal but separate copy on the weekday list would fail.
    EXPECT_EQ(wednesday->get<Panel>()->material, panel->material);
    EXPECT_EQ(panel->material->currentQuantity, 1);
    EXPECT_EQ(panel->material->maxQuantity, 2);
}

TEST_F(BoardPanel, CostElementsShowTheFirstCostOfEachKind) {
    auto panel = track({"VayudaTurquoiseSliver"}).at(0);
    struct Case {
        const char* name;
        std::int32_t cost, cost2, anemo, geo, stardust, starglitter, mora;
        // Shown amounts ("" = hidden) and the currency pictures of the two shared elements.
        std::string cost1, costTwo, sigil, sigilPicture, money, moneyPicture;
    };
    // Two elements are shared between currencies and show the first cost that is not zero. With
    // anemo 5 and geo 7 the sigil element shows 5 and the anemo picture. The money element tries
    // stardust, then starglitter, then mora, so 2000 mora appears only when the other two are 0.
    const Case cases[] = {
        {"no costs", 0, 0, 0, 0, 0, 0, 0, "", "", "", "", "", ""},
        {"resin costs", 40, 60, 0, 0, 0, 0, 0, "40", "60", "", "", "", ""},
        {"both sigils", 0, 0, 5, 7, 0, 0, 0, "", "", "5", "currency_anemo_sigil", "", ""},
        {"geo sigil", 0, 0, 0, 7, 0, 0, 0, "", "", "7", "currency_geo_sigil", "", ""},
        {"stardust and mora", 0, 0, 0, 0, 100, 0, 2000, "", "", "", "", "100", "currency_masterless_stardust"},
        {"starglitter and mora", 0, 0, 0, 0, 0, 10, 2000, "", "", "", "", "10", "currency_masterless_starglitter"},
        {"mora", 20, 0, 0, 0, 0, 0, 2000, "20", "", "", "", "2000", "currency_mora"},
    };
    // An inactive element reads as "", whatever text it still carries from an earlier case.
    auto shown = [](const std::shared_ptr<engine::ScreenObject>& e) -> std::string {
        return e->activeSelf() ? e->getInChildren<engine::Text>()->text() : "";
    };
    // The picture is looked up before the active check, so the element needs its first child and
    // an image below it even while hidden.
    auto picture = [](const std::shared_ptr<engine::ScreenObject>& e) -> std::string {
        auto* p = e->child(0)->getInChildren<engine::Image>()->picture();
        return e->activeSelf() && p ? p->id : "";
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = *panel->material;
        // All seven costs are written for each case, so no amount is carried over from the row
        // before.
        m.cost = c.cost, m.cost2 = c.cost2, m.anemoSigilCost = c.anemo, m.geoSigilCost = c.geo;
        m.masterlessStardust = c.stardust, m.masterlessStarglitterCost = c.starglitter, m.moraCost = c.mora;
        // One panel serves all the rows, so elements also have to be hidden again: cost1 shows 40
        // in the second row and must be gone in the third.
        panel->UpdatePricing();
        EXPECT_EQ(shown(panel->cost1), c.cost1);
        EXPECT_EQ(shown(panel->cost2), c.costTwo);
        EXPECT_EQ(shown(panel->anemoGeoSigilCost), c.sigil);
        EXPECT_EQ(picture(panel->anemoGeoSigilCost), c.sigilPicture);
        EXPECT_EQ(shown(panel->moraCost), c.money);
        EXPECT_EQ(picture(panel->moraCost), c.moneyPicture);
    }
}

TEST_F(BoardPanel, StarRowAndColourFollowTheRating) {
    auto panel = track({"VayudaTurquoiseSliver"}).at(0);
    // A tint that no rating produces, so a rating without a colour can be told from one that sets
    // its own.
    const engine::Color unchanged{1, 2, 3, 255};
    struct Case {
        std::int32_t stars;
        std::size_t pictures;
        engine::Color tint;
    };
    // Ratings 0 to 5 have a colour, 0 and 1 sharing the same grey. Outside that range the tint
    // stays as it was, yet 6 still gets six pictures, while -1 gets none.
    const Case cases[] = {
        {-1, 0, unchanged},
        {0, 0, {149, 158, 177, 255}},
        {1, 1, {149, 158, 177, 255}},
        {2, 2, {49, 197, 158, 255}},
        {3, 3, {76, 102, 255, 255}},
        {4, 4, {149, 104, 226, 255}},
        {5, 5, {237, 127, 55, 255}},
        {6, 6, unchanged},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.stars);
        panel->color->setColor(unchanged);
        panel->stars = c.stars;
        panel->GenerateStars();
        panel->GenerateStars();  // the old row goes first
        panel->GenerateColor();
        // Removed stars may still be attached until the frame has run, so the row is counted after
        // it.
        host.frame();
        EXPECT_EQ(panel->StarParent->childCount(), c.pictures);
        for (auto& star : panel->StarParent->children()) EXPECT_EQ(star->name(), "star(Clone)");
        EXPECT_EQ(panel->color->color(), c.tint);
    }
}

TEST_F(BoardPanel, DeletionWithDuplicateEntriesRemovesTheLaterOne) {
    auto first = track({"VayudaTurquoiseSliver"}).at(0);
    // A second entry for the same tracked copy: another panel showing it.
    auto second = host.world().clone(*first->object())->get<Panel>();
    ga().panelList.push_back(second);
    // The selected panel is the earlier entry, yet the later one is expected to go: the selection
    // does not decide which duplicate is removed.
    ga().selectedPanel = first;
    // Drops earlier output so that the count below covers the deletion alone, with one "found" for
    // each matching entry.
    host.log.lines.clear();

    infoPanel(first->material)->DeletePanel();

    EXPECT_EQ(std::count(host.log.lines.begin(), host.log.lines.end(), "found"), 2);
    ASSERT_EQ(ga().panelList.size(), 1u);
    EXPECT_EQ(ga().panelList[0], first);
    // The material leaves the saved list although one entry for it remains, hence 0 stored
    // materials beside 1 stored panel.
    EXPECT_TRUE(ga().savedMaterialList.empty());
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 0u);
    EXPECT_EQ(host.app().store().getList("panelListSave")->size(), 1u);
    // Nothing leaves the screen until the board is rebuilt.
    host.frame();
    EXPECT_FALSE(first->object()->destroyed());
}

// Two separate steps show here. Panel entries are matched by the deleted panel's own material,
// which nothing on the board shares, so both entries stay and nothing is logged. The saved
// material is taken from selectedPanel, so the second one goes and the first is left.
TEST_F(BoardPanel, DeletionWithoutAMatchingEntryStillRemovesTheSelectedMaterial) {
    auto kept = track({"VayudaTurquoiseSliver", "TeachingsOfBallad"});
    ga().selectedPanel = kept[1];
    auto stranger = infoPanel(std::make_shared<GameMaterial>());
    host.log.lines.clear();
    stranger->DeletePanel();
    EXPECT_TRUE(host.log.lines.empty());
    EXPECT_EQ(ga().panelList.size(), 2u);
    ASSERT_EQ(ga().savedMaterialList.size(), 1u);
    EXPECT_EQ(ga().savedMaterialList[0], kept[0]->material);
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 1u);
    EXPECT_EQ(host.app().store().getList("panelListSave")->size(), 2u);
}

// Near-full storage: stopping tracking shrinks the tracked list and never
// needs room for a second copy of the board.
TEST_F(BoardPanel, StoppingTrackingOnAlmostFullStorageIsSavedWithoutAnAlarm) {
    auto panels = track({"VayudaTurquoiseSliver", "TeachingsOfBallad", "AgnidusAgateGemstone", "JuvenileJade"});
    // Set after tracking, when the four materials are already stored, which leaves 16 bytes to
    // spare. Saving the shorter list has to fit by replacing the old one.
    host.store.quota = host.store.bytes() + 16;
    ga().selectedPanel = panels[1];
    infoPanel(panels[1]->material)->DeletePanel();
    EXPECT_TRUE(host.system.notices.empty());
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 3u);
    EXPECT_FALSE(host.app().store().writeFailing());
    // The panel names are small; were there no room for them, they would go instead.
    auto names = host.app().store().getList("panelListSave");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->size(), 3u);
    // Panel entries are stored as plain strings, not as objects like the materials.
    EXPECT_TRUE((*names)[0].is_string());
}
