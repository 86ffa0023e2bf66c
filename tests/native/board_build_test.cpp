// Building the board: placement under the source headers, weekday lists and
// their wrappers, batch creation, and the restore at start-up.
#include <gtest/gtest.h>

#include <functional>

#include "app/game_asset.h"
#include "board/open_panel.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

namespace {

using Names = std::vector<std::string>;
// Position is the weekday index that dayLayout and dayLayoutScroll take, 0 for Monday to 6 for
// Sunday, so reordering the names would mislabel what shownDays() reports.
const char* const kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Each test starts on a freshly launched app. The helpers go through ga() on each call and return
// names or numbers instead of objects, so a result taken before host.reopen() can still be
// compared with one taken after it.
struct BoardBuild : ::testing::Test {
    NativeHost host;
    void SetUp() override { host.launch(); }

    GameAsset& ga() { return *GameAsset::i; }
    // Hands out the catalogue's own record, not a copy. A test that changes a flag or a list on it
    // before tracking therefore changes what the tracked copy is made from.
    std::shared_ptr<GameMaterial> record(const std::string& n) { return host.app().catalogue().material(n); }

    // Fills the selection by hand, for a test that calls PanelConstructor itself. The ASSERT
    // inside ends this helper at an unknown name but not the test that called it.
    void select(const Names& objectNames) {
        auto holder = host.world().create("Selection");
        for (auto& n : objectNames) {
            auto entry = holder->add<ObjectSelection>();
            entry->gameMaterial = record(n);
            ASSERT_TRUE(entry->gameMaterial) << n;
            ga().SelectedObjectList.push_back(entry);
        }
    }
    // One call is one batch, however many names it carries; an empty list counts as a batch too.
    void track(const Names& objectNames) { host.track(objectNames); }

    // The board's shown children: header names, and the material name of each panel.
    Names board() {
        Names out;
        for (auto& c : ga().VerticalLayout->children()) {
            // Objects marked for destruction are still among the children, so without this check
            // panels already removed would be listed beside their replacements.
            if (c->pendingDestroy() || !c->activeSelf()) continue;
            auto p = c->get<Panel>();
            out.push_back(p ? p->material->materialName : c->name());
        }
        return out;
    }
    // Lists in child order and, unlike board(), includes inactive children. Each child that is not
    // pending destruction must carry a Panel, since the result of get is used unchecked.
    Names dayList(int mondayFirst) {
        Names out;
        for (auto& c : ga().dayLayout(mondayFirst)->children())
            if (!c->pendingDestroy()) out.push_back(c->get<Panel>()->material->materialName);
        return out;
    }
    // The weekdays whose wrapper is shown.
    Names shownDays() {
        Names out;
        // Looks at the wrapper's own active flag, so the answer does not depend on whether the
        // objects above it are shown.
        for (int d = 0; d < 7; ++d)
            if (ga().dayLayoutScroll(d)->activeSelf()) out.push_back(kWeekdays[d]);
        return out;
    }
    // Day panels anywhere but in a weekday list.
    int strayDayPanels() {
        int n = 0;
        // inList says whether the direct parent is one of the seven weekday lists. It is worked
        // out afresh at each level, so a day panel nested deeper inside a list would count as
        // stray. The walk starts from the world's roots to catch panels left outside the board as
        // well.
        std::function<void(engine::ScreenObject&, bool)> walk = [&](engine::ScreenObject& o, bool inList) {
            if (o.name() == "panelDay(Clone)" && !inList && !o.pendingDestroy()) ++n;
            bool list = false;
            for (int d = 0; d < 7; ++d) list |= ga().dayLayout(d).get() == &o;
            for (auto& c : o.children()) walk(*c, list);
        };
        for (auto& r : host.world().roots()) walk(*r, false);
        return n;
    }
    std::string name(const std::string& objectName) { return record(objectName)->materialName; }
};

}  // namespace

// Each new panel goes directly under its header and pushes the earlier ones down. Under
// BossMaterial the first batch leaves HurricaneSeed above VayudaTurquoiseSliver, and the second
// batch then puts VayudaTurquoiseFragment above both.
TEST_F(BoardBuild, PanelsSitDirectlyBelowTheirHeaderNewestFirst) {
    track({"VayudaTurquoiseSliver", "TeachingsOfBallad", "HurricaneSeed"});
    track({"CallaLily", "FirmArrowhead", "VayudaTurquoiseFragment"});
    EXPECT_EQ(board(), (Names{"BossMaterial", name("VayudaTurquoiseFragment"), name("HurricaneSeed"),
                              name("VayudaTurquoiseSliver"), "TempleMaterial", name("TeachingsOfBallad"),
                              "LocalSpecialtyMaterial", name("CallaLily"), "MonsterMaterial", name("FirmArrowhead"),
                              "WeeklySection"}));
}

// The boss flag wins over the monster flag, so a material with both gets one panel, under
// BossMaterial. A material with no source flag is still placed, under MonsterMaterial, and leaves
// one log line.
TEST_F(BoardBuild, SourceFlagsPickTheHeaderInOrder) {
    auto both = record("FirmArrowhead");
    both->bossMaterial = true;  // boss and monster drop
    auto none = record("CallaLily");
    none->localSpecialty = false;
    // Drops the lines logged during launch, so that the checks below see just what tracking
    // writes.
    host.log.lines.clear();
    track({"FirmArrowhead"});
    EXPECT_TRUE(host.log.lines.empty());
    track({"CallaLily"});
    EXPECT_EQ(board(), (Names{"BossMaterial", both->materialName, "TempleMaterial", "LocalSpecialtyMaterial",
                              "MonsterMaterial", none->materialName, "WeeklySection"}));
    EXPECT_EQ(host.log.lines, Names{"Material is not assigned to a drop" + none->objectName});
}

TEST_F(BoardBuild, NewPanelsStartAtZeroOfOneWithStarsColourAndPicture) {
    auto gem = record("VayudaTurquoiseGemstone");  // five stars
    ASSERT_EQ(gem->stars, 5);
    track({"VayudaTurquoiseGemstone"});
    auto p = ga().panelList.at(0);
    EXPECT_NE(p->material, gem);  // a tracked copy
    EXPECT_EQ(p->material->currentQuantity, 0);
    EXPECT_EQ(p->material->maxQuantity, 1);
    EXPECT_EQ(p->quantity->text(), "0 / 1");
    // One child per star, so five here.
    EXPECT_EQ(p->StarParent->childCount(), 5u);
    EXPECT_EQ(p->color->color(), (engine::Color{237, 127, 55, 255}));
    EXPECT_EQ(p->materialImage->picture(), gem->materialImage);
    EXPECT_EQ(p->materialName->text(), gem->materialName);
    EXPECT_EQ(p->source->text(), gem->source);
    EXPECT_EQ(p->object()->name(), "panel(Clone)");
}

// Weekday lists grow at the end, oldest first, the opposite of the board. The boss material in the
// middle of the batch has no weekday and enters none of them.
TEST_F(BoardBuild, WeekdayMaterialsGetADayPanelInEachOfTheirLists) {
    EXPECT_TRUE(shownDays().empty());
    track({"TeachingsOfBallad", "VayudaTurquoiseSliver", "GuideToBallad"});
    Names both{name("TeachingsOfBallad"), name("GuideToBallad")};  // oldest first
    EXPECT_EQ(dayList(2), both);                                   // Wednesday
    EXPECT_EQ(dayList(5), both);                                   // Saturday
    EXPECT_EQ(dayList(6), both);                                   // Sunday
    EXPECT_EQ(shownDays(), (Names{"Wednesday", "Saturday", "Sunday"}));
    EXPECT_EQ(strayDayPanels(), 0);

    // Child 1 is the second weekday material, which was tracked third and so sits at index 2 of
    // the saved list. The index in a day list and the index in savedMaterialList differ as soon as
    // a material without weekdays is tracked.
    auto* day = ga().WednesdayLayout->child(1);
    auto dp = day->get<Panel>();
    EXPECT_EQ(day->name(), "panelDay(Clone)");
    // The day panel points at the same tracked copy as the saved list, not at a further copy of
    // its own.
    EXPECT_EQ(dp->material, ga().savedMaterialList[2]);
    EXPECT_EQ(dp->StarParent->childCount(), std::size_t(dp->material->stars));
    EXPECT_EQ(dp->color->color(), (engine::Color{76, 102, 255, 255}));  // three stars
    EXPECT_EQ(dp->cost->text(), std::to_string(dp->material->cost));
}

TEST_F(BoardBuild, EntriesThatNameNoWeekdayLeaveNoStrayPanel) {
    using D = GameMaterial::DayTime;
    auto odd = record("TeachingsOfBallad");
    // Four entries give two panels: each Monday adds one, even when repeated, while None and
    // Weekly add nothing to any list.
    odd->dayTimeList = {D::None, D::Monday, D::Weekly, D::Monday};
    track({"TeachingsOfBallad"});
    EXPECT_EQ(dayList(0), (Names{odd->materialName, odd->materialName}));
    EXPECT_EQ(shownDays(), Names{"Monday"});
    EXPECT_EQ(strayDayPanels(), 0);

    // The same after a rebuild and after a restore.
    ga().GameMaster->get<PanelConstructor>()->ReCreatePanelByList();
    host.frame();
    EXPECT_EQ(strayDayPanels(), 0);
    host.reopen();
    EXPECT_EQ(dayList(0).size(), 2u);
    EXPECT_EQ(strayDayPanels(), 0);
}

// The wrappers are forced on first, to show that a build also hides them and does not merely show
// the ones it fills. A batch with no weekday material must leave all seven hidden.
TEST_F(BoardBuild, EveryBuildHidesTheWrappersOfEmptyLists) {
    for (int d = 0; d < 7; ++d) ga().dayLayoutScroll(d)->setActive(true);
    track({"VayudaTurquoiseSliver"});
    EXPECT_TRUE(shownDays().empty());
    track({"TeachingsOfBallad"});
    EXPECT_EQ(shownDays(), (Names{"Wednesday", "Saturday", "Sunday"}));
}

TEST_F(BoardBuild, BatchCreationCopiesEachSelectedMaterialAndCountsOneBatch) {
    auto sliver = record("VayudaTurquoiseSliver");
    // Set on the record before tracking, because the panel takes its goal picture from there.
    sliver->objectToAscend = host.app().assets().picture("character/Venti");
    ASSERT_NE(sliver->objectToAscend, nullptr);
    track({"VayudaTurquoiseSliver", "CallaLily", "TeachingsOfBallad"});
    ASSERT_EQ(ga().savedMaterialList.size(), 3u);
    Names names;
    for (std::size_t n = 0; n < 3; ++n) {
        auto& copy = ga().savedMaterialList[n];
        names.push_back(copy->objectName);
        EXPECT_EQ(ga().panelList[n]->material, copy);
        EXPECT_EQ(copy->currentQuantity, 0);
        EXPECT_EQ(copy->maxQuantity, 1);
    }
    // The copy's objectName is compared with the record's materialName: a tracked copy does not
    // keep the record's objectName in that field.
    EXPECT_EQ(names, (Names{name("VayudaTurquoiseSliver"), name("CallaLily"), name("TeachingsOfBallad")}));
    EXPECT_EQ(ga().panelList[0]->objectToAscend->picture(), sliver->objectToAscend);
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 3u);
    // Counts batches, not panels: three materials raise it from 0 to 1.
    EXPECT_EQ(ga().nbPanelCreated, 1);
    EXPECT_TRUE(host.shown("TutoMenu"));  // the first batch ever

    // Closes the tutorial from the first batch, so that the check below can tell whether the
    // second batch opened it again.
    host.tap("TutoMenu/Card/CloseTuto");
    track({"CallaLily"});
    EXPECT_EQ(ga().nbPanelCreated, 2);
    EXPECT_FALSE(host.shown("TutoMenu"));
    EXPECT_EQ(ga().savedMaterialList.size(), 4u);
}

// An empty batch still stores its empty list and raises the count to 1, so the next batch makes it
// 2. This differs from restoring an empty list at start-up, which leaves the count alone.
TEST_F(BoardBuild, EmptyAndSingleSelections) {
    track({});
    EXPECT_TRUE(host.shown("EmptyHint"));
    EXPECT_TRUE(ga().savedMaterialList.empty());
    EXPECT_TRUE(ga().panelList.empty());
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 0u);
    EXPECT_EQ(ga().nbPanelCreated, 1);
    track({"CallaLily"});
    EXPECT_FALSE(host.shown("EmptyHint"));
    EXPECT_EQ(ga().savedMaterialList.size(), 1u);
    EXPECT_EQ(ga().nbPanelCreated, 2);
}

// One count per material: a second copy has its own need and goal but shows
// the material's one inventory count, and + or - on either changes both.
TEST_F(BoardBuild, TrackingATrackedMaterialAgainGivesACopyThatSharesItsCount) {
    track({"CallaLily"});
    ga().panelList[0]->material->maxQuantity = 5;
    track({"CallaLily"});
    ASSERT_EQ(ga().panelList.size(), 2u);
    auto older = ga().panelList[0], newer = ga().panelList[1];
    EXPECT_NE(older->material, newer->material);
    host.tap(*newer->object()->findChild("Counter")->findChild("Plus"));
    host.tap(*newer->object()->findChild("Counter")->findChild("Plus"));
    // The newer copy started at 0 / 1. Two taps bring the count to 2, and its goal rises with it
    // from 1 to 2, while the older copy keeps its goal of 5.
    EXPECT_EQ(newer->quantity->text(), "2 / 2");
    EXPECT_EQ(older->quantity->text(), "2 / 5");
    host.tap(*older->object()->findChild("Counter")->findChild("Minus"));
    // Minus takes the shared count from 2 to 1 but lowers neither goal.
    EXPECT_EQ(newer->quantity->text(), "1 / 2");
    EXPECT_EQ(older->quantity->text(), "1 / 5");
    EXPECT_EQ(host.app().plan().have("CallaLily"), 1);
    // A third copy starts from the count.
    track({"CallaLily"});
    EXPECT_EQ(ga().panelList.at(2)->quantity->text(), "1 / 1");
}

TEST_F(BoardBuild, TrackingWithoutAGoalShowsTheEditPicture) {
    auto lily = record("CallaLily");
    select({"CallaLily"});
    PanelConstructor::i->CreatePanelByListWithoutObjectToAscend();
    auto edit = host.app().assets().picture("edit");
    EXPECT_EQ(ga().panelList.at(0)->objectToAscend->picture(), edit);
    EXPECT_EQ(ga().savedMaterialList.at(0)->objectToAscend, edit);
    EXPECT_EQ(lily->objectToAscend, edit);  // the catalogue record keeps it for the run
}

TEST_F(BoardBuild, ReopeningRestoresTheBoardAsTheUserLeftIt) {
    track({"VayudaTurquoiseSliver", "TeachingsOfBallad", "VayudaTurquoiseFragment"});
    auto venti = host.app().assets().picture("character/Venti");
    auto& saved = ga().savedMaterialList;
    // Written straight to the tracked copies, with the panels left as they were, so the texts
    // checked after reopening must come from the stored values. The first count is above its goal
    // on purpose: 7 of 5 has to come back unchanged.
    saved[0]->currentQuantity = 7, saved[0]->maxQuantity = 5;
    saved[1]->currentQuantity = 2, saved[1]->maxQuantity = 9;
    saved[1]->objectToAscend = venti;
    Names before = board();
    const std::string portrait = venti->id;  // the pictures go with the run
    host.reopen();

    EXPECT_EQ(board(), before);
    ASSERT_EQ(ga().panelList.size(), 3u);
    // Panel n and saved material n must still belong together after a restore, since other tests
    // and the panels' own material look-ups pair the two lists by index.
    for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(ga().panelList[n]->material, ga().savedMaterialList[n]);
    EXPECT_EQ(ga().panelList[0]->quantity->text(), "7 / 5");
    EXPECT_EQ(ga().panelList[1]->quantity->text(), "2 / 9");
    EXPECT_EQ(ga().panelList[1]->objectToAscend->picture()->id, portrait);
    EXPECT_EQ(dayList(2), Names{name("TeachingsOfBallad")});
    EXPECT_EQ(ga().WednesdayLayout->child(0)->get<Panel>()->objectToAscend->picture()->id, portrait);
    EXPECT_EQ(shownDays(), (Names{"Wednesday", "Saturday", "Sunday"}));
    EXPECT_EQ(strayDayPanels(), 0);
}

// The list stored at quit with nothing on the board is no batch: the
// tutorial waits for the player's own first one.
TEST_F(BoardBuild, AStoredEmptyListBuildsNothingAndIsNoBatch) {
    // The store is edited between close and launch, so the closing run cannot overwrite the values
    // and the next one reads them.
    host.close();
    host.store.values["materialListSave"] = "l:[]";
    host.store.values["nbPanelCreatedKey"] = "i:4";
    host.launch();
    EXPECT_TRUE(ga().panelList.empty());
    EXPECT_EQ(board(), (Names{"EmptyHint", "BossMaterial", "TempleMaterial", "LocalSpecialtyMaterial",
                              "MonsterMaterial", "WeeklySection"}));
    EXPECT_TRUE(shownDays().empty());
    EXPECT_EQ(ga().nbPanelCreated, 4);
    EXPECT_FALSE(host.shown("TutoMenu"));
    host.close();
    // With the count at 0 a restore wrongly taken for a batch would open the tutorial, which the
    // earlier start at 4 could not show.
    host.store.values["nbPanelCreatedKey"] = "i:0";  // a second start with an empty board
    host.launch();
    EXPECT_FALSE(host.shown("TutoMenu"));
    host.track({"SlimeCondensate"});
    EXPECT_TRUE(host.shown("TutoMenu"));
}

namespace {
// A board of n tracked materials from every section and weekday, with counts.
struct LargeBoard : BoardBuild {
    static constexpr int kSize = 70;
    Names names;
    void SetUp() override {
        BoardBuild::SetUp();
        auto& all = host.app().catalogue().materials;
        // Steps through the catalogue seven records at a time, taking 0, 7, 14 and so on, and
        // wraps round at its end. This mixes the sections.
        for (int k = 0; k < kSize; ++k) names.push_back(all[std::size_t(k * 7) % all.size()]->objectName);
        track(names);
        // Gives each tracked material its own goal, 1 for the first up to 70 for the last, so that
        // a panel paired with the wrong material shows up in its text.
        for (std::size_t k = 0; k < ga().savedMaterialList.size(); ++k) ga().savedMaterialList[k]->maxQuantity = int(k) + 1;
    }
    // Holds names alone, so a board from one run can be compared with that of the next. Counts and
    // goals are not part of it and need their own check.
    struct Shown {
        Names board;
        std::vector<Names> days;
        Names shownDays;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() {
        Shown s{board(), {}, shownDays()};
        for (int d = 0; d < 7; ++d) s.days.push_back(dayList(d));
        return s;
    }
    bool restored() { return !PanelConstructor::i->restoring(); }
    void restore() {
        while (!restored()) host.frame();
    }
};
}  // namespace

TEST_F(LargeBoard, ARestoreShowsTheTopOfTheBoardFirstAndEndsAsBuildingAllAtOnce) {
    host.frame();
    host.frames(2);
    const Shown whole = shown();
    host.reopen();

    // The first frame holds the panels at the top of the board, in their places.
    ASSERT_FALSE(restored());
    // No frame has run since the reopen, so these panels were built during launch itself.
    EXPECT_EQ(ga().panelList.size(), PanelConstructor::kRestoreFirst);
    // Removes headers and cards, so that a half-built board can be compared with the top of the
    // whole one by its panels alone.
    auto panelsOf = [](const Names& shown) {
        const Names others = {"TodayCard",      "EmptyHint",       "BossMaterial", "TempleMaterial",
                              "LocalSpecialtyMaterial", "MonsterMaterial", "WeeklySection"};
        Names out;
        for (auto& n : shown)
            if (std::find(others.begin(), others.end(), n) == others.end()) out.push_back(n);
        return out;
    };
    Names top = panelsOf(whole.board);
    top.resize(PanelConstructor::kRestoreFirst);
    // The first panels are chosen by their place on the board, not by the order in which they were
    // tracked.
    EXPECT_EQ(panelsOf(board()), top);

    int frames = 0;
    while (!restored()) host.frame(), ++frames;
    // Rounds up, as a last partial group still takes a frame: 10 panels left at 4 a frame would
    // give (10 + 4 - 1) / 4 = 3.
    EXPECT_EQ(frames, int((kSize - PanelConstructor::kRestoreFirst + PanelConstructor::kRestorePerFrame - 1) /
                          PanelConstructor::kRestorePerFrame));
    EXPECT_TRUE(shown() == whole);
    // Although the panels were built from the top of the board down, panelList must end in
    // tracking order, with "0 / 1" first and "0 / 70" last.
    for (std::size_t n = 0; n < ga().panelList.size(); ++n) {
        EXPECT_EQ(ga().panelList[n]->material, ga().savedMaterialList[n]);
        EXPECT_EQ(ga().panelList[n]->quantity->text(), "0 / " + std::to_string(n + 1));
    }
}

TEST_F(LargeBoard, ChangesDuringARestoreFinishItFirstAndLoseNothing) {
    host.frame();
    const Shown whole = shown();

    // Paused in the middle: every tracked material is stored.
    host.reopen();
    ASSERT_FALSE(restored());
    // Pausing while just some of the panels exist must not shorten the stored list to those
    // already built. The reopen that follows would then bring back a smaller board.
    host.world().pause(true);
    host.reopen();
    restore();
    EXPECT_TRUE(shown() == whole);

    // Tracking more, a rebuild, stopping one, clearing: each on a half-built board.
    struct Case {
        // The expected count of tracked materials after the action, which must also match the
        // panel list and the panels on the board, both at once and after another reopen.
        const char* what;
        std::function<void()> act;
        std::size_t tracked;
    };
    const Case cases[] = {
        {"track", [&] { track({"TeachingsOfBallad"}); }, std::size_t(kSize) + 1},
        {"rebuild", [&] { ga().GameMaster->get<OpenPanel>()->RedoPanelList(); }, std::size_t(kSize)},
        {"stop tracking",
         [&] {
             // The front of the list as it stands in mid-restore; which material it is does not
             // matter, as the check is on the number left.
             auto p = ga().panelList.front();
             ga().selectedPanel = p;
             p->DeletePanel();
             ga().GameMaster->get<OpenPanel>()->RedoPanelList();
         },
         std::size_t(kSize) - 1},
        {"clear", [&] { ga().DeleteAll(); }, 0},
    };
    for (auto& c : cases) {
        host.reopen();
        ASSERT_FALSE(restored()) << c.what;
        c.act();
        host.frame();
        // A single frame after the action the restore must be over, so the action has to finish it
        // and not leave the rest to later frames.
        EXPECT_TRUE(restored()) << c.what;
        EXPECT_EQ(ga().savedMaterialList.size(), c.tracked) << c.what;
        EXPECT_EQ(ga().panelList.size(), c.tracked) << c.what;
        // Counts the panel objects in the layout separately from panelList, which catches a panel
        // built twice or left behind without an entry in the list.
        std::size_t onBoard = 0;
        for (auto& o : ga().VerticalLayout->children()) onBoard += !o->pendingDestroy() && o->get<Panel>();
        EXPECT_EQ(onBoard, c.tracked) << c.what;
        host.reopen();
        restore();
        EXPECT_EQ(ga().panelList.size(), c.tracked) << c.what << " after a reopen";
        // Clearing comes last in the table, so there is no further case to rebuild the board for.
        if (c.tracked == 0) break;
        // Back to the whole board for the next case.
        host.close();
        host.launch();
        // The case before has changed the stored list, so it is emptied and tracked anew. The
        // fresh copies start with a goal of 1, which is why the goals are numbered again below.
        ga().DeleteAll();
        track(names);
        for (std::size_t k = 0; k < ga().savedMaterialList.size(); ++k) ga().savedMaterialList[k]->maxQuantity = int(k) + 1;
        host.frame();
    }
}
