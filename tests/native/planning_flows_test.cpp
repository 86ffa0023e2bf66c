// The planning flows as a player taps through them: hub, catalogue, lookup,
// goal, board.
#include <gtest/gtest.h>

#include "planning_test_helpers.h"

using namespace planningtest;

namespace {

// Drives whole planning routes through the running app, tapping controls by path and cards by the
// object name of the record they hold, then checks which menu is shown and what ended up tracked.
// The finders turn a list and a name into the card to tap, and tapBuilding is used where a tap
// also fills a list. What one menu leaves selected is what the next one acts on, so the order of
// taps matters. The results are read from savedMaterialList and panelList, which run in the same
// order.
struct PlanningFlows : AppFixture {
    // Objects without the wanted component are skipped and the first match wins. A missing card
    // throws with its name, which fails the test at once instead of tapping nothing. The returned
    // reference owns nothing, so look the card up again after its list is rebuilt.
    template <class Card, class Get>
    engine::ScreenObject& cardOf(const std::shared_ptr<engine::ScreenObject>& list, const std::string& objectName, Get get) {
        for (auto* c : live(list))
            if (auto card = c->get<Card>(); card && get(*card) == objectName) return *c;
        throw std::runtime_error("no card for " + objectName);
    }
    engine::ScreenObject& characterIn(const std::shared_ptr<engine::ScreenObject>& list, const std::string& n) {
        return cardOf<CharacterPanel>(list, n, [](CharacterPanel& p) { return p.Character->objectName; });
    }
    engine::ScreenObject& weaponIn(const std::string& n) {
        return cardOf<WeaponPanel>(ga().WeaponLayout, n, [](WeaponPanel& p) { return p.gameWeapon->objectName; });
    }
    engine::ScreenObject& materialIn(const std::shared_ptr<engine::ScreenObject>& list, const std::string& n) {
        return cardOf<MaterialPanel>(list, n, [](MaterialPanel& p) { return p.material->objectName; });
    }
    // Taps a control that builds a list; the build is immediate.
    void tapBuilding(const std::string& path) {
        // Has to come before the tap, because the tap is what starts the build.
        immediateBuild();
        host.tap(path);
        host.wait(0.5);
    }
    // Keeps the order of the tracked list, so comparing the result checks order and count too.
    // These are materialName values, while the card finders take objectName.
    Names trackedNames() {
        Names out;
        for (auto& m : ga().savedMaterialList) out.push_back(m->materialName);
        return out;
    }
};

}  // namespace

TEST_F(PlanningFlows, ACharactersMaterialsFromTheHubToTheBoard) {
    host.tap("AddButton");
    tapBuilding("SelectionMenu/Choices/PlanCharacter");
    ASSERT_TRUE(host.shown("CharacterSelectionMenu"));
    // This card only chooses whose materials are shown. The Venti card tapped further down comes
    // from another list, CharacterLayout, and names the goal.
    host.tap(characterIn(ga().CharacterLayoutSelection, "Venti"));
    ASSERT_TRUE(host.shown("CharacterInfoMenu"));
    EXPECT_EQ(ga().CharacterSelected, character("Venti"));

    // Every box names a material whose list names the character.
    auto& boxes = ga().MaterialToAscendCharacterLayout;
    Names found = materialNames(boxes);
    // With no boxes the loop below would pass without checking anything.
    ASSERT_FALSE(found.empty());
    for (auto& n : found) {
        auto& list = material(n)->characterList;
        EXPECT_NE(std::find(list.begin(), list.end(), GameMaterial::Character::Venti), list.end()) << n;
    }
    host.tap(materialIn(boxes, "Cecilia"));
    host.tap("CharacterInfoMenu/Actions/CharacterInfoForCharacter");
    host.wait(0.5);
    ASSERT_TRUE(host.shown("CharacterMenu"));
    host.tap(characterIn(ga().CharacterLayout, "Venti"));

    EXPECT_TRUE(host.shown("DefaultMenu"));
    // Only the tapped box may be tracked, not every material the character needs.
    EXPECT_EQ(trackedNames(), Names{material("Cecilia")->materialName});
    EXPECT_EQ(ga().panelList.at(0)->objectToAscend->picture(), picture("character/Venti"));
    EXPECT_EQ(ga().panelList.at(0)->object()->parent(), ga().VerticalLayout.get());
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 1u);
}

TEST_F(PlanningFlows, AWeaponsMaterialsThroughTheWeaponLookup) {
    host.tap("AddButton");
    tapBuilding("SelectionMenu/Choices/PlanWeapon");
    ASSERT_TRUE(host.shown("WeaponSelectionMenu"));
    host.tap(weaponIn("AmosBow"));
    ASSERT_TRUE(host.shown("WeaponInfoMenu"));
    // A reference to the field, so lookups after the menu is reopened use whatever list it holds
    // then.
    auto& boxes = ga().MaterialToAscendWeaponLayout;
    ASSERT_EQ(host.text("WeaponShowcase/Body/Name"), weapon("AmosBow")->weaponName);
    Names found = materialNames(boxes);
    // Both found[0] and found[1] are tapped below.
    ASSERT_GE(found.size(), 2u);
    host.tap(materialIn(boxes, found[0]));
    host.tap(materialIn(boxes, found[1]));
    host.tap(materialIn(boxes, found[1]));  // changed the player's mind

    // The back control returns to the list for planning, then the weapon again.
    tapBuilding("WeaponInfoMenu/MenuHeader/BackButton");
    ASSERT_TRUE(host.shown("WeaponSelectionMenu"));
    host.tap(weaponIn("AmosBow"));
    ASSERT_TRUE(host.shown("WeaponInfoMenu"));
    // The second visit must start with nothing selected. A selection kept from the first would
    // either be switched off by this tap or be tracked beside it, and the single name expected
    // below would not match.
    host.tap(materialIn(boxes, found[0]));
    tapBuilding("WeaponInfoMenu/Actions/WeaponInfoForWeapon");
    // Weapons use one menu for both steps: the first tap on AmosBow opened its materials, the next
    // one names it as the goal.
    ASSERT_TRUE(host.shown("WeaponSelectionMenu"));
    host.tap(weaponIn("AmosBow"));

    EXPECT_TRUE(host.shown("DefaultMenu"));
    EXPECT_EQ(trackedNames(), Names{material(found[0])->materialName});
    EXPECT_EQ(ga().panelList.at(0)->objectToAscend->picture(), picture("weapon/AmosBow"));
}

TEST_F(PlanningFlows, MaterialsPickedDirectlyFromTheCatalogue) {
    host.tap("AddButton");
    tapBuilding("SelectionMenu/Choices/PickMaterials");
    ASSERT_TRUE(host.shown("MaterialMenu"));
    host.tap(materialIn(ga().MaterialLayout, "CallaLily"));
    host.tap(materialIn(ga().MaterialLayout, "Cecilia"));
    ASSERT_TRUE(host.shown("MaterialMenu/Actions/allSelected"));
    host.tap("MaterialMenu/Actions/allSelected");
    EXPECT_TRUE(host.shown("DefaultMenu"));
    EXPECT_EQ(trackedNames(), (Names{material("CallaLily")->materialName, material("Cecilia")->materialName}));
    // No goal was named on this route, so the panels carry the edit picture instead of a portrait.
    for (auto& p : ga().panelList) EXPECT_EQ(p->objectToAscend->picture(), picture("edit"));

    // One material, then a character as its goal.
    host.tap("AddButton");
    tapBuilding("SelectionMenu/Choices/PickMaterials");
    host.tap(materialIn(ga().MaterialLayout, "SlimeCondensate"));
    tapBuilding("MaterialMenu/Actions/CharacterEvolve");
    ASSERT_TRUE(host.shown("CharacterMenu"));
    host.tap(characterIn(ga().CharacterLayout, "Lisa"));
    EXPECT_TRUE(host.shown("DefaultMenu"));
    // Two materials from the first round plus one now. New copies go to the end, so index 2 is
    // SlimeCondensate.
    ASSERT_EQ(ga().savedMaterialList.size(), 3u);
    EXPECT_EQ(ga().savedMaterialList[2]->objectToAscend, picture("character/Lisa"));
}

TEST_F(PlanningFlows, ABoardPanelsGoalChangedThroughTheCharacterMenuAndTheWeaponList) {
    track({"Cecilia"});
    // The same tracked object is checked after both goal changes, so a change has to act on it and
    // not on a replacement.
    auto copy = ga().savedMaterialList.at(0);
    const std::string info = "PanelEditMenu/PanelInfo(Clone)";
    host.tap("VerticalLayout/panel(Clone)/Open");
    host.tap(info + "/Goal/ChangeGoal");
    tapBuilding(info + "/SmallSelectCharacterWeaponMenu/ChooseCharacter");
    ASSERT_TRUE(host.shown("CharacterMenu"));
    host.tap(characterIn(ga().CharacterLayout, "Venti"));
    // Opened from a panel, the character menu returns to the panel editor. On the planning route
    // the same tap leads to the board.
    EXPECT_TRUE(host.shown("PanelEditMenu"));
    EXPECT_EQ(copy->objectToAscend, picture("character/Venti"));

    // As after an earlier goal list: the weapon cards take selection taps too.
    master().get<WeaponPanelConstrutor>()->weaponPanel->get<ObjectSelection>()->selectionAuthorized = true;
    host.tap(info + "/Goal/ChangeGoal");
    tapBuilding(info + "/SmallSelectCharacterWeaponMenu/ChooseWeapon");
    ASSERT_TRUE(host.shown("WeaponSelectionMenu"));
    // With selection taps on, this one tap can also reach the code that tracks materials for a
    // goal, which must stay out of it while a panel's goal is being changed.
    host.tap(weaponIn("AmosBow"));
    EXPECT_TRUE(host.shown("PanelEditMenu"));
    EXPECT_EQ(copy->objectToAscend, picture("weapon/AmosBow"));
    EXPECT_EQ(trackedNames().size(), 1u);  // nothing tracked on the way
}
