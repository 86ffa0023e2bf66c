// The roster screen from the hub: a row for each owned character and each
// weapon copy with its levels, searched and sorted like the catalogue,
// redrawn when the roster changes, Set a goal opening the editor at the
// roster's levels, and an empty roster saying how to fill it.
#include <gtest/gtest.h>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "browsers/catalogue_filter.h"
#include "goals/goal_editor.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planner/exchange.h"
#include "roster/import_sheet.h"
#include "roster/roster_keeper.h"
#include "roster/roster_screen.h"

namespace {

using Json = nlohmann::json;
using planner::ExchangeSection;
using Names = std::vector<std::string>;

// Three characters of two rarities at three levels, and two copies of one weapon beside two others.
planner::Roster smallRoster() {
    // Stored in an order that matches none of the sorts: by level the characters run Amber,
    // Rosaria, Diluc, by name Amber, Diluc, Rosaria, by rarity Diluc, Amber, Rosaria. A screen
    // that merely kept the stored order would fail in each of them.
    planner::Roster r;
    r.characters = {{"Rosaria", 80, 5, {6, 8, 8}, 2}, {"Diluc", 20, 0, {1, 1, 1}, 0}, {"Amber", 90, 6, {10, 9, 10}, 6}};
    // The two AmosBow copies differ in level, phase and refinement, so a test can tell which copy
    // a row shows although both rows carry the same name.
    r.weapons = {{"AmosBow", 40, 1, 2}, {"Messenger", 70, 4, 5}, {"AmosBow", 90, 6, 1}, {"AlleyHunter", 50, 2, 3}};
    return r;
}

// Googletest builds a new fixture, and so a new host, for each test. The app has to be launched
// first, by launchWith or by the host directly, then openFromHub shows the screen; the accessors
// below look objects up in that running app.
struct RosterFixture : ::testing::Test {
    NativeHost host;

    // The roster goes into the store before the launch, so that the app starts with it as saved
    // data. ASSERT_EQ needs the void return type, and on failure it leaves this helper, not the
    // calling test.
    void launchWith(const planner::Roster& roster) {
        host.store.values[RosterKeeper::kRosterKey] = "s:" + planner::encodeRoster(roster);
        host.launch();
        // Comparing the whole roster here catches an entry that was dropped or altered on loading,
        // before it shows up as a puzzling difference in the rows.
        ASSERT_EQ(RosterKeeper::i->roster(), roster) << "every entry of the fixture can be held";
    }
    void openFromHub() {
        host.tap("AddButton");
        host.tap("SelectionMenu/Choices/OpenRoster");
        ASSERT_TRUE(host.shown("RosterMenu"));
    }
    RosterScreen& screen() { return *host.require("RosterMenu").get<RosterScreen>(); }
    CatalogueFilter& filter() { return *host.require("RosterFilters").get<CatalogueFilter>(); }
    // The list's children in their display order, hidden ones included; shown() is the one that
    // leaves out inactive rows.
    std::vector<engine::ScreenObject*> rows() { return engine::liveChildren(screen().list); }
    // The rows shown, as the player reads them: name, levels, details.
    std::vector<Names> shown() {
        // Keeps the order of the list, so comparing the result with a literal checks the sorting
        // as well as the texts.
        std::vector<Names> out;
        for (auto* o : rows())
            if (o->activeSelf()) {
                auto r = o->get<RosterRow>();
                out.push_back({r->subjectName->text(), r->levels->text(), r->details->text()});
            }
        return out;
    }
    Names shownNames() {
        Names out;
        for (auto& r : shown()) out.push_back(r[0]);
        return out;
    }
    // Matches the displayed name, such as "Amos' Bow", not the key "AmosBow". Hidden rows are
    // searched too, and of two copies with one name the first in the list is returned. It returns
    // a reference, so a missing row has to throw.
    RosterRow& rowOf(const std::string& name) {
        for (auto* o : rows())
            if (auto r = o->get<RosterRow>(); r->subjectName->text() == name) return *r;
        throw std::runtime_error("no row for " + name);
    }
    // The control's value is the enum's number. The frame after it lets the screen redraw before a
    // test reads the rows.
    void sortBy(RosterScreen::Sort by) {
        screen().sort->setValue(static_cast<int>(by));
        host.frame();
    }
};

}  // namespace

TEST_F(RosterFixture, ListsEachCharacterAndEveryWeaponCopyWithItsLevelsAndBackReturnsToTheHub) {
    launchWith(smallRoster());
    openFromHub();
    // The weapons are counted by copy: three different weapons, one of them held twice, make 4.
    EXPECT_EQ(host.text("RosterMode/Characters"), "3 characters");
    EXPECT_EQ(host.text("RosterMode/Weapons"), "4 weapons");
    // No sort has been chosen yet, so this also pins the order the screen opens with.
    EXPECT_EQ(shown(), (std::vector<Names>{{"Amber", "Lv 90 \u00B7 phase 6", "Talents 10 / 9 / 10 \u00B7 C6"},
                                           {"Rosaria", "Lv 80 \u00B7 phase 5", "Talents 6 / 8 / 8 \u00B7 C2"},
                                           {"Diluc", "Lv 20 \u00B7 phase 0", "Talents 1 / 1 / 1 \u00B7 C0"}}))
        << "highest level first";
    auto& catalogue = host.app().catalogue();
    EXPECT_EQ(rowOf("Rosaria").portrait->picture(), catalogue.character("Rosaria")->characterImage);
    EXPECT_FALSE(host.shown("RosterEmpty"));

    host.tap("RosterMode/Weapons");
    EXPECT_TRUE(screen().showsWeapons());
    // The two copies of one bow are not merged or kept side by side: at 90 and 40 they stand first
    // and last, with 70 and 50 between them.
    EXPECT_EQ(shown(), (std::vector<Names>{{"Amos' Bow", "Lv 90 \u00B7 phase 6", "R1"},
                                           {"Messenger", "Lv 70 \u00B7 phase 4", "R5"},
                                           {"Alley Hunter", "Lv 50 \u00B7 phase 2", "R3"},
                                           {"Amos' Bow", "Lv 40 \u00B7 phase 1", "R2"}}));
    EXPECT_EQ(rowOf("Messenger").portrait->picture(), catalogue.weapon("Messenger")->weaponImage);

    host.tap("RosterMenu/MenuHeader/BackButton");
    EXPECT_TRUE(host.shown("SelectionMenu"));
    EXPECT_FALSE(host.shown("RosterMenu"));
}

TEST_F(RosterFixture, ARosterChangedWhileShownIsRedrawnInTheRowsThereAndALongOneListsEveryEntry) {
    launchWith(smallRoster());
    openFromHub();
    // Pointers to the row objects, not their texts. Comparing them after the import shows whether
    // the screen kept its rows or built new ones.
    const auto before = rows();
    // An import raises Diluc and brings 120 weapon copies: the screen follows in the next frame.
    Json doc = {{"format", planner::kExchangeFormatTag}, {"version", 2}, {"source", "A test"}};
    auto& keys = host.app().exchangeKeys();
    // These numbers come back in the row: level 60 with ascension 3 reads "Lv 60 · phase 3", and
    // the talents auto, skill and burst read 2 / 3 / 4 in that order.
    doc["characters"] = Json::array({{{"key", keys.fileKey(ExchangeSection::Characters, "Diluc")},
                                      {"level", 60},
                                      {"ascension", 3},
                                      {"constellation", 1},
                                      {"talent", {{"auto", 2}, {"skill", 3}, {"burst", 4}}}}});
    Json weapons = Json::array();
    // Odd n gives Messenger and even n AlleyHunter, 60 copies of each. n % 20 runs from 0 to 19,
    // so the levels run from 1 to 20, all at ascension 0. Many copies are therefore alike and must
    // still get a row each.
    for (int n = 0; n < 120; ++n)
        weapons.push_back({{"key", keys.fileKey(ExchangeSection::Weapons, n % 2 ? "Messenger" : "AlleyHunter")},
                           {"level", 1 + n % 20},
                           {"ascension", 0},
                           {"refinement", 1},
                           {"location", ""},
                           {"lock", false}});
    doc["weapons"] = weapons;
    auto read = planner::readExchange(doc.dump(), host.app().planData(), keys);
    ASSERT_FALSE(read.refused);
    auto outcome = planner::planImport(PlanKeeper::i->plan(), RosterKeeper::i->roster(), read, {planner::Take::Keep, planner::Take::Replace});
    ASSERT_TRUE(RosterKeeper::i->import(outcome).ok());
    // The import changes the keeper; the open screen has caught up once this frame has run,
    // without being closed or reopened.
    host.frame();
    EXPECT_EQ(rowOf("Diluc").levels->text(), "Lv 60 \u00B7 phase 3");
    EXPECT_EQ(rowOf("Diluc").details->text(), "Talents 2 / 3 / 4 \u00B7 C1");
    EXPECT_EQ(rows(), before) << "the same rows, refilled";

    host.tap("RosterMode/Weapons");
    // Compared with the keeper's own count, so the test does not fix how many of the four earlier
    // copies remain. The check against 120 below keeps two short or empty lists from passing as
    // equal.
    EXPECT_EQ(shown().size(), RosterKeeper::i->roster().weapons.size());
    EXPECT_GE(shown().size(), 120u);
    EXPECT_EQ(host.text("RosterMode/Weapons"), std::to_string(RosterKeeper::i->roster().weapons.size()) + " weapons");
}

TEST_F(RosterFixture, SearchFindsNamesAsTheCatalogueDoesAndEachSortOrdersTheRows) {
    launchWith(smallRoster());
    openFromHub();
    struct Case {
        bool weapons;
        RosterScreen::Sort by;
        Names names;
    };
    using S = RosterScreen::Sort;
    // Each row names the mode, the sort and the names expected from top to bottom. Under Rarity
    // the weapons tie like the characters do: both bows of the higher rarity come first, then
    // Alley Hunter and Messenger by name.
    const Case cases[] = {
        {false, S::Level, {"Amber", "Rosaria", "Diluc"}},
        {false, S::Name, {"Amber", "Diluc", "Rosaria"}},
        {false, S::Rarity, {"Diluc", "Amber", "Rosaria"}},  // 5 stars, then 4 by name
        {true, S::Level, {"Amos' Bow", "Messenger", "Alley Hunter", "Amos' Bow"}},
        {true, S::Name, {"Alley Hunter", "Amos' Bow", "Amos' Bow", "Messenger"}},
        {true, S::Rarity, {"Amos' Bow", "Amos' Bow", "Alley Hunter", "Messenger"}},
    };
    // The cases share one open screen, so each also checks switching mode and sort from the state
    // the case before left. The last case leaves the weapons showing, which the check after the
    // loop relies on.
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.weapons ? "weapons " : "characters ") + std::to_string(int(c.by)));
        host.tap(c.weapons ? "RosterMode/Weapons" : "RosterMode/Characters");
        sortBy(c.by);
        EXPECT_EQ(shownNames(), c.names);
    }
    // Copies of one weapon by name: the furthest first.
    sortBy(S::Name);
    // Row 0 is Alley Hunter, so row 1 is the first of the two bows, and index 1 within it is the
    // levels text. The copy at 90 has to come before the one at 40.
    EXPECT_EQ(shown()[1][1], "Lv 90 \u00B7 phase 6");

    host.tap("RosterMode/Characters");
    // Upper case on purpose: the name holds "Rosa", so a search that minded case would find
    // nothing.
    filter().query->setText("ROSA");
    host.frame();
    EXPECT_EQ(shownNames(), Names{"Rosaria"}) << "case folded, as the catalogue searches";
    // Besides keeping the search, this leaves the sort at Level, which the order expected after
    // the filters are cleared depends on.
    sortBy(S::Level);
    EXPECT_EQ(shownNames(), Names{"Rosaria"}) << "a new order keeps the search";
    filter().query->setText("nobody here");
    host.frame();
    // The roster still has entries and the search hides them, so the hint is RosterNoMatch, which
    // quotes the query, and not the RosterEmpty one.
    EXPECT_TRUE(shownNames().empty());
    EXPECT_TRUE(host.shown("RosterNoMatch"));
    EXPECT_EQ(host.text("RosterNoMatch/Label"), "Nothing matches \u201Cnobody here\u201D.");
    // Clearing brings back all three rows in level order: the search is dropped, the chosen sort
    // stays.
    host.tap("RosterNoMatch/ClearFilters");
    EXPECT_EQ(shownNames(), (Names{"Amber", "Rosaria", "Diluc"}));
    EXPECT_FALSE(host.shown("RosterNoMatch"));
}

TEST_F(RosterFixture, SetAGoalOpensTheEditorAtTheRostersLevelsBackReturnsHereAndAddingShowsTheGoals) {
    launchWith(smallRoster());
    openFromHub();
    // Looked up once, before the menu is shown; the same editor object is then read after each
    // opening.
    auto editor = host.require("GoalEditMenu").get<GoalEditor>();
    // What the editor should hold after Set a goal. The talents are compared for characters alone,
    // so the 1s in the weapon's row are not checked.
    struct Case {
        bool weapons;
        const char* name;
        planner::GoalKind kind;
        std::string subject;
        std::int32_t level, phase;
        std::array<std::int32_t, 3> talents;
    };
    const Case cases[] = {
        {false, "Rosaria", planner::GoalKind::Character, "Rosaria", 80, 5, {6, 8, 8}},
        {true, "Messenger", planner::GoalKind::Weapon, "Messenger", 70, 4, {1, 1, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.tap(c.weapons ? "RosterMode/Weapons" : "RosterMode/Characters");
        // Each row has its own child named SetGoal, so the button is found from the row of the
        // wanted name and not by a path from the root.
        host.tap(*rowOf(c.name).object()->findChild("SetGoal"));
        ASSERT_TRUE(host.shown("GoalEditMenu"));
        // Not editing means the editor holds a new goal, filled from the roster, and not one
        // already in the plan.
        EXPECT_FALSE(editor->editing());
        auto& g = editor->goal();
        EXPECT_EQ(g.kind, c.kind);
        EXPECT_EQ(g.subject, c.subject);
        EXPECT_EQ(g.level, c.level);
        EXPECT_EQ(g.phase, c.phase);
        if (c.kind == planner::GoalKind::Character) EXPECT_EQ(g.talents, c.talents);
        // The goal above is the editor's data; this reads the input field, so a level that was set
        // but not drawn would be noticed.
        EXPECT_EQ(host.require("GoalEditMenu/GoalEditScroll/GoalEditBody/Ascension/LevelRow/Level/Input")
                      .get<engine::InputField>()
                      ->text(),
                  std::to_string(c.level));
        EXPECT_EQ(host.text("GoalEditMenu/GoalEditScroll/GoalEditBody/Subject/SubjectName"), c.name);
        host.tap("GoalEditMenu/MenuHeader/BackButton");
        EXPECT_TRUE(host.shown("RosterMenu")) << "back without adding: the roster again";
        EXPECT_EQ(screen().showsWeapons(), c.weapons) << "as it was left";
    }

    host.tap("RosterMode/Characters");
    host.tap(*rowOf("Rosaria").object()->findChild("SetGoal"));
    host.tap("GoalEditMenu/Actions/CommitGoal");
    EXPECT_TRUE(host.shown("GoalsMenu"));
    // Exactly one goal: the two openings that were left with the back button must have added
    // nothing.
    ASSERT_EQ(PlanKeeper::i->plan().goals().size(), 1u);
    auto& added = PlanKeeper::i->plan().goals().front();
    EXPECT_EQ(added.subject, "Rosaria");
    EXPECT_EQ(added.level, 80);
    EXPECT_EQ(added.phase, 5);
    EXPECT_EQ(added.talents, (std::array<std::int32_t, 3>{6, 8, 8}));
    host.tap("GoalsMenu/MenuHeader/BackButton");
    EXPECT_TRUE(host.shown("SelectionMenu")) << "the goals go back to the hub, as from there";
}

TEST_F(RosterFixture, AnEmptyRosterSaysHowToFillItAndItsButtonOpensTheImport) {
    // Launched without launchWith, so no roster is put in the store.
    host.launch();
    openFromHub();
    EXPECT_TRUE(host.shown("RosterEmpty"));
    // Matches the opening of the label only, so the rest of the hint can be reworded without
    // breaking the test.
    EXPECT_NE(host.text("RosterEmpty/Label").find("Your roster is empty. Bring your account in"), std::string::npos);
    EXPECT_FALSE(host.shown("RosterFilters")) << "nothing to search";
    EXPECT_FALSE(host.shown("RosterExchange")) << "the empty hint's button is the way in";
    EXPECT_TRUE(rows().empty());

    host.tap("RosterEmpty/BringInButton");
    ASSERT_TRUE(host.shown("ImportSheet/Card/Pick"));
    auto& keys = host.app().exchangeKeys();
    Json doc = {{"format", planner::kExchangeFormatTag}, {"version", 2}, {"source", "A test"}};
    doc["characters"] = Json::array({{{"key", keys.fileKey(ExchangeSection::Characters, "Rosaria")},
                                      {"level", 80},
                                      {"ascension", 5},
                                      {"constellation", 0},
                                      {"talent", {{"auto", 1}, {"skill", 1}, {"burst", 1}}}}});
    // Hands the text straight to the sheet, in place of picking a file. The frame after it comes
    // before the choice of what to do with the content is tapped.
    ImportSheet::i->offer(doc.dump());
    host.frame();
    host.tap("ImportSheet/Card/Choices/ReplaceMine");
    host.tap("ImportSheet/Card/Done/CloseDone");
    // From here each of the earlier checks turns round: one row instead of none, the hint gone,
    // and the search and the exchange buttons shown.
    EXPECT_TRUE(host.shown("RosterMenu")) << "the import closes back onto the roster";
    EXPECT_EQ(shownNames(), Names{"Rosaria"});
    EXPECT_FALSE(host.shown("RosterEmpty"));
    EXPECT_TRUE(host.shown("RosterFilters"));
    // Under a roster that lists something: another import, and the export.
    ASSERT_TRUE(host.shown("RosterExchange"));
    host.tap("RosterExchange/RosterBringIn");
    EXPECT_TRUE(host.shown("ImportSheet"));
    host.tap("ImportSheet/Card/Done/CloseDone");

    // Emptiness is judged per mode: the roster holds Rosaria but no weapon, so the weapons side
    // shows the hint with a text of its own.
    host.tap("RosterMode/Weapons");
    EXPECT_TRUE(host.shown("RosterEmpty"));
    EXPECT_EQ(host.text("RosterEmpty/Label"), "No weapons in your roster yet. Bring your account in to list them.");
}
