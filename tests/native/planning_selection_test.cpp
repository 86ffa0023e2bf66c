// What a tap on a card means in each menu, the portrait rule, the creation
// tail, the confirm of the character choice and the greyed-out confirm button.
#include <gtest/gtest.h>

#include "planning/menu_configurations.h"
#include "planning_test_helpers.h"
#include "sound/sound.h"

using namespace planningtest;

namespace {

// Checks selection rules one at a time by setting the state by hand and calling ClickedOnObjet on
// a card's entry, without walking the whole route. What a tap does depends on the manager's
// CurrentMenu, on a few flags and on the entry's own authorisation, so a case opens its menu
// first, then sets flags and fetches the card. SelectedObjectList is the state the cases share
// with the app: preselect fills it without a tap, and the tests check whether a tap adds to it,
// empties it or leaves it alone. Loops over cases relaunch the app for each one, because
// portraits, tracked copies and selections would otherwise carry over.
struct PlanningSelection : AppFixture {
    // Shows a menu the way its loader does, with the flags the case needs.
    void open(const std::shared_ptr<engine::ScreenObject>& menu) {
        // Hiding everything first keeps the previous menu from staying shown beside the new one.
        // SetActiveCurrentMenu takes no argument, so CurrentMenu must be assigned before it.
        mm().DisableAllMenu();
        mm().CurrentMenu = menu;
        mm().SetActiveCurrentMenu();
    }
    // A material already selected in the catalogue (its own card and entry).
    std::shared_ptr<ObjectSelection> preselect(const std::string& n) {
        // Material, selected flag and list membership are set together, as a tap would leave them.
        // The check mark is not set here, so a test that needs it shows it itself.
        auto entry = entryOf(materialCard(n));
        entry->gameMaterial = material(n);
        entry->selected = true;
        ga().SelectedObjectList.push_back(entry);
        return entry;
    }
    // A new run on an empty store.
    void fresh() {
        // The store is cleared after the close, so that anything written while closing is dropped
        // too. Cards, entries and records fetched before this call belong to the old run and must
        // be fetched again.
        host.close();
        host.store.values.clear();
        host.launch();
    }
    bool markShown(engine::ScreenObject& card) { return card.findChild("Check")->activeSelf(); }
    // A running total since the launch, so compare it before and after a tap.
    std::size_t plays() { return host.audio.plays.size(); }
};

// Box is a material's card inside a weapon's or character's information menu; Material is the one
// in the catalogue.
enum class Card { Material, Box, Character, Weapon };
// Toggled adds the tapped entry to the selection, PickedOne opens the tapped character's
// materials, PanelGoal changes the goal of the selected panel, and Tracked saves the selected
// materials with the tapped card as their goal.
enum class Outcome { Toggled, PickedOne, PanelGoal, Tracked, Nothing };

struct BranchCase {
    const char* name;
    // A pointer to the manager's member and not to a menu, because each row runs in a new launch
    // with new menu objects.
    std::shared_ptr<engine::ScreenObject> MenuManager::*menu;
    bool flag;  // selectedForPanelGoal or weaponPrefabIsToChangeObjectToAscend, where the row reads one
    Card card;
    bool authorized;
    Outcome outcome;
    // Kept apart from the outcome because the two don't follow each other: naming a weapon as the
    // goal tracks a material but plays nothing.
    bool sound;
};

}  // namespace

TEST_F(PlanningSelection, ATapFollowsTheBranchTableOfTheCurrentMenu) {
    const BranchCase cases[] = {
        {"material menu", &MenuManager::MaterialMenu, false, Card::Material, true, Outcome::Toggled, true},
        {"unauthorised card", &MenuManager::MaterialMenu, false, Card::Material, false, Outcome::Nothing, false},
        {"character selection", &MenuManager::CharacterSelectionMenu, false, Card::Character, true, Outcome::PickedOne, true},
        {"character menu for a panel", &MenuManager::CharacterMenu, false, Card::Character, true, Outcome::PanelGoal, true},
        {"character menu as goal", &MenuManager::CharacterMenu, true, Card::Character, true, Outcome::Tracked, true},
        {"weapon list as goal", &MenuManager::WeaponSelectionMenu, false, Card::Weapon, true, Outcome::Tracked, false},
        {"weapon list for a panel", &MenuManager::WeaponSelectionMenu, true, Card::Weapon, true, Outcome::Nothing, false},
        {"weapon information", &MenuManager::WeaponInfoMenu, false, Card::Box, true, Outcome::Toggled, true},
        {"character information", &MenuManager::CharacterInfoMenu, false, Card::Box, true, Outcome::Toggled, true},
        {"board", &MenuManager::DefaultMenu, false, Card::Material, true, Outcome::Nothing, false},
        {"panel editor", &MenuManager::PanelEditMenu, false, Card::Character, true, Outcome::Nothing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Every row gets a tracked panel, a chosen weapon and a chosen character, whether its
        // branch needs them or not. A tap that took the wrong branch would then have something to
        // change, and the checks would see it.
        track({"Cecilia"});
        ga().selectedPanel = ga().panelList.at(0);
        ga().WeaponSelected = weapon("AmosBow");
        ga().CharacterSelected = character("Venti");
        // The member access binds tighter than the pointer-to-member operator, so this reads as
        // mm().*(c.menu).
        open(mm().*c.menu);
        // The already selected material shows what happened to the list: two entries after a
        // toggle, this one alone when the tap does nothing, and this one saved when a goal is
        // named.
        auto other = preselect("CallaLily");
        auto otherCard = other->get<MaterialPanel>();
        otherCard->check->object()->setActive(true);
        mm().CharacterMenu->get<CharacterMenu>()->selectedForPanelGoal = c.flag;
        // Set on every row, so it is true only for the weapon list opened to change a panel's
        // goal. Without it the same tap counts as naming a goal and tracks the selection.
        ga().weaponPrefabIsToChangeObjectToAscend = c.menu == &MenuManager::WeaponSelectionMenu && c.flag;

        engine::ScreenObject* card = nullptr;
        switch (c.card) {
            case Card::Material: card = &materialCard("SlimeCondensate"); break;
            case Card::Box: card = &materialBox("SlimeCondensate", c.menu == &MenuManager::CharacterInfoMenu); break;
            case Card::Character: card = &characterCard("Venti"); break;
            case Card::Weapon: card = &weaponCard("AmosBow"); break;
        }
        auto entry = entryOf(*card);
        entry->selectionAuthorized = c.authorized;
        auto slime = material("SlimeCondensate");
        // One material is tracked already, so a Tracked row goes from 1 to 2 and the others stay
        // at 1.
        std::size_t savedBefore = ga().savedMaterialList.size();
        std::size_t playsBefore = plays();
        std::string menuBefore = current();

        entry->ClickedOnObjet();
        host.frame();

        auto& list = ga().SelectedObjectList;
        EXPECT_EQ(plays() - playsBefore, c.sound ? 1u : 0u);
        switch (c.outcome) {
            case Outcome::Toggled: {
                // Guards list[1] below. The tapped entry must come after the preselected one,
                // since the selection keeps the order of the taps.
                ASSERT_EQ(list.size(), 2u);
                EXPECT_EQ(list[1], entry);
                EXPECT_TRUE(entry->selected);
                EXPECT_EQ(entry->gameMaterial, slime);
                EXPECT_TRUE(markShown(*card));
                // In the catalogue no goal is known yet, so the record keeps no portrait. In an
                // information menu it takes the picture of the weapon or character whose materials
                // are shown.
                const engine::Picture* portrait = nullptr;
                if (c.menu == &MenuManager::WeaponInfoMenu) portrait = picture("weapon/AmosBow");
                if (c.menu == &MenuManager::CharacterInfoMenu) portrait = picture("character/Venti");
                EXPECT_EQ(slime->objectToAscend, portrait);
                EXPECT_EQ(current(), menuBefore);
                break;
            }
            case Outcome::PickedOne:  // its materials open at once, none picked yet
                EXPECT_TRUE(list.empty());
                EXPECT_EQ(entry->gameCharacter, character("Venti"));
                EXPECT_EQ(current(), "CharacterInfoMenu");
                EXPECT_EQ(ga().CharacterSelected, character("Venti"));
                break;
            case Outcome::PanelGoal:
                EXPECT_EQ(current(), "PanelEditMenu");
                EXPECT_EQ(ga().selectedPanel->objectToAscend->picture(), picture("character/Venti"));
                // The picture on the panel and the one in its material are separate values, and
                // both have to change.
                EXPECT_EQ(ga().selectedPanel->material->objectToAscend, picture("character/Venti"));
                EXPECT_EQ(list.size(), 1u);  // the list is not touched
                break;
            case Outcome::Tracked: {
                EXPECT_EQ(current(), "DefaultMenu");
                EXPECT_TRUE(list.empty());
                ASSERT_EQ(ga().savedMaterialList.size(), savedBefore + 1);
                auto copy = ga().savedMaterialList.back();
                // The tapped card supplies only the goal. What gets saved is the selected
                // CallaLily, not the SlimeCondensate record fetched above.
                EXPECT_EQ(copy->materialName, material("CallaLily")->materialName);
                auto goal = c.card == Card::Weapon ? picture("weapon/AmosBow") : picture("character/Venti");
                EXPECT_EQ(copy->objectToAscend, goal);
                EXPECT_EQ(host.app().store().getList("materialListSave")->size(), savedBefore + 1);
                break;
            }
            case Outcome::Nothing:
                EXPECT_EQ(list.size(), 1u);
                EXPECT_FALSE(entry->selected);
                EXPECT_EQ(ga().savedMaterialList.size(), savedBefore);
                EXPECT_EQ(current(), menuBefore);
                // The tracked Cecilia started without a goal, so any portrait here means that the
                // tap reached the panel.
                EXPECT_EQ(ga().selectedPanel->material->objectToAscend, nullptr);
                break;
        }
        // Emptying or leaving the list never unmarks a material card.
        EXPECT_TRUE(otherCard->check->object()->activeSelf());
    }
}

TEST_F(PlanningSelection, TwoTapsOnAMaterialCardLeaveItAsBefore) {
    open(mm().MaterialMenu);
    auto first = preselect("CallaLily");
    auto& card = materialCard("Cecilia");
    auto entry = entryOf(card);
    entry->ClickedOnObjet();
    entry->ClickedOnObjet();
    // The selection goes from CallaLily to CallaLily and Cecilia and back, so the second tap has
    // to remove its own entry and not simply the first one.
    ASSERT_EQ(ga().SelectedObjectList.size(), 1u);
    EXPECT_EQ(ga().SelectedObjectList[0], first);
    EXPECT_FALSE(entry->selected);
    EXPECT_FALSE(markShown(card));

    // Emptied elsewhere, a marked card stays marked; its next tap unmarks it and removes nothing.
    entry->ClickedOnObjet();
    // Changes only the list: the entry still has its selected flag, so the next tap takes the
    // deselecting path and looks for an entry that is no longer there.
    ga().SelectedObjectList.clear();
    ga().SelectedObjectList.push_back(first);
    entry->ClickedOnObjet();
    EXPECT_FALSE(markShown(card));
    // The CallaLily entry put back above must survive that failed search.
    EXPECT_EQ(ga().SelectedObjectList.size(), 1u);
}

TEST_F(PlanningSelection, PickingCharacterBAfterAShowsBsMaterials) {
    open(mm().CharacterSelectionMenu);
    auto a = entryOf(characterCard("Amber"));
    a->ClickedOnObjet();
    EXPECT_EQ(ga().CharacterSelected, character("Amber"));
    // The first pick has already moved on to the information menu, where a tap has another
    // meaning, so the choice has to be opened again.
    open(mm().CharacterSelectionMenu);
    auto& b = characterCard("Venti");
    entryOf(b)->ClickedOnObjet();
    // A picked character is kept in CharacterSelected and does not stay in the list of selected
    // materials.
    EXPECT_TRUE(ga().SelectedObjectList.empty());
    EXPECT_EQ(ga().CharacterSelected, character("Venti"));
    EXPECT_EQ(current(), "CharacterInfoMenu");
}

TEST_F(PlanningSelection, NamingTheGoalGivesOneMaterialThePortraitAndSeveralTheEditPicture) {
    struct Case {
        Names picked;
        bool weapon;
    };
    for (const Case& c : {Case{{"CallaLily"}, false}, Case{{"CallaLily", "Cecilia", "SlimeCondensate"}, false},
                          Case{{"Cecilia"}, true}, Case{{"CallaLily", "Cecilia"}, true}}) {
        SCOPED_TRACE(c.picked.size());
        fresh();
        // Selected before the goal menu is loaded, so the selection also has to survive the
        // opening of that menu.
        for (auto& n : c.picked) preselect(n);
        std::shared_ptr<ObjectSelection> goal;
        if (c.weapon) {
            mm().LoadWeaponSelectionMenu();
            goal = entryOf(weaponCard("AmosBow", true));
        } else {
            // The app's own loader is used here because open sets no flags, and a tap in the
            // character menu names a goal for the selection only when selectedForPanelGoal is set.
            mm().LoadCharacterMenuWithPanelGoal();
            goal = entryOf(characterCard("Venti"));
        }
        goal->ClickedOnObjet();
        // One picked material gives character/Venti or weapon/AmosBow; three for the character or
        // two for the weapon give the edit picture on each of them.
        const engine::Picture* expected =
            c.picked.size() > 1 ? picture("edit") : picture(c.weapon ? "weapon/AmosBow" : "character/Venti");
        ASSERT_EQ(ga().savedMaterialList.size(), c.picked.size());
        // Copies and panels are created in the order of picking, so one index serves all three
        // lists.
        for (std::size_t n = 0; n < c.picked.size(); ++n) {
            EXPECT_EQ(material(c.picked[n])->objectToAscend, expected);  // the catalogue record keeps it
            EXPECT_EQ(ga().savedMaterialList[n]->objectToAscend, expected);
            EXPECT_EQ(ga().panelList[n]->objectToAscend->picture(), expected);
        }
        EXPECT_EQ(current(), "DefaultMenu");
        EXPECT_TRUE(ga().SelectedObjectList.empty());
    }
}

TEST_F(PlanningSelection, NamingAWeaponWithNothingSelectedOnlyShowsTheBoardAndSaves) {
    ASSERT_FALSE(host.store.values.count("materialListSave"));  // a first run stores no list at start
    mm().LoadWeaponSelectionMenu();
    entryOf(weaponCard("AmosBow", true))->ClickedOnObjet();
    EXPECT_TRUE(ga().panelList.empty());
    EXPECT_EQ(current(), "DefaultMenu");
    // The key was absent before the tap, so its presence shows that saving ran even though there
    // was nothing to save.
    ASSERT_TRUE(host.app().store().hasKey("materialListSave"));
    EXPECT_TRUE(host.app().store().getList("materialListSave")->empty());
}

TEST_F(PlanningSelection, DeselectingABoxKeepsThePortraitItGot) {
    ga().WeaponSelected = weapon("AmosBow");
    open(mm().WeaponInfoMenu);
    auto& box = materialBox("SlimeCondensate", false);
    entryOf(box)->ClickedOnObjet();
    entryOf(box)->ClickedOnObjet();
    EXPECT_TRUE(ga().SelectedObjectList.empty());
    EXPECT_FALSE(markShown(box));
    // The portrait sits in the catalogue's material record, not in the box. The second tap takes
    // back the mark and the list entry but leaves the record as the first tap set it.
    EXPECT_EQ(material("SlimeCondensate")->objectToAscend, picture("weapon/AmosBow"));
}

TEST_F(PlanningSelection, ConfirmingTheCharacterChoice) {
    // A plain pointer to a component the menu owns, valid here because this test never relaunches
    // the app.
    auto* config = mm().CharacterSelectionMenu->get<MenuConfigurations>().get();
    ASSERT_NE(config, nullptr);

    // Picking mode with nothing picked: nothing happens.
    mm().LoadCharacterSelectionMenu();
    config->CheckIfForCharacterToAscendSelection();
    EXPECT_EQ(current(), "CharacterSelectionMenu");
    // Confirming without a pick must not choose a character by default either.
    EXPECT_EQ(ga().CharacterSelected, nullptr);

    // The tap alone already opens the information menu for Amber; the confirm after it must leave
    // both the choice and the menu as they are.
    entryOf(characterCard("Amber"))->ClickedOnObjet();
    config->CheckIfForCharacterToAscendSelection();
    EXPECT_EQ(ga().CharacterSelected, character("Amber"));
    EXPECT_EQ(current(), "CharacterInfoMenu");

    // Not picking, after a panel's character chooser: the flag is cleared and no menu opens.
    ga().selectedForSelectionCharacter = false;
    config->menuForCharacterToAscendSelection = true;
    // Starting from a different menu makes the result visible: the first confirm has to stay here,
    // the second has to leave.
    mm().LoadSelectionMenu();
    config->CheckIfForCharacterToAscendSelection();
    EXPECT_FALSE(config->menuForCharacterToAscendSelection);
    EXPECT_EQ(current(), "SelectionMenu");

    // Otherwise the information menu opens for the character already chosen.
    config->CheckIfForCharacterToAscendSelection();
    // Nothing was changed between the two confirms except the flag that the first one cleared, and
    // that alone decides whether the menu opens.
    EXPECT_EQ(current(), "CharacterInfoMenu");
    EXPECT_EQ(ga().CharacterSelected, character("Amber"));
}

// A list emptied for new content starts at the top: another weapon's
// materials, the catalogue in another order.
TEST_F(PlanningSelection, NewContentInAListStartsAtTheTop) {
    auto view = [&](const char* path) { return host.require(path).get<engine::ScrollView>(); };
    ga().WeaponSelected = weapon("AmosBow");
    open(mm().WeaponInfoMenu);
    auto materials = view("WeaponInfoMenu/WeaponMaterialsScroll");
    // Any offset other than zero will do; without it the check for zero below would prove nothing.
    materials->setScrollOffset(240);
    // The weapon has to differ from the first one, because it is the change of content that sends
    // the list back to the top.
    ga().WeaponSelected = weapon("SkywardHarp");
    open(mm().WeaponInfoMenu);
    EXPECT_EQ(materials->scrollOffset(), 0.0f);

    open(mm().WeaponSelectionMenu);
    host.frames(3);
    auto list = view("WeaponSelectionMenu/WeaponLayoutScroll");
    list->setScrollOffset(500);
    // Picks the second sort order by its index, which makes the open list build its cards again
    // without the menu being reopened.
    host.require("SortWeapons").get<engine::Dropdown>()->setValue(1);
    host.frame();
    EXPECT_EQ(list->scrollOffset(), 0.0f);
}
