// The character and weapon lookups: the showcase card and one material box per
// matching entry, the alert when nothing matches, and clearing between lookups.
#include <gtest/gtest.h>

#include <algorithm>

#include "planning/material_lookup.h"
#include "planning/menu_configurations.h"
#include "planning_test_helpers.h"

using namespace planningtest;
using C = GameMaterial::Character;

namespace {

// Runs the character and weapon lookups on a launched app. Each test fills ga().materialList with
// hand-made records, opens an information menu and reads back the boxes, the alert label, the
// showcase or the log. Characters go through pickAndConfirm, which taps a real selection card and
// confirms, while weapons are put into ga().WeaponSelected before LoadWeaponInfoMenu. The boxes
// come in materialList order, one per matching entry inside a record, so a record that lists the
// same character twice gives two boxes.
struct PlanningLookup : AppFixture {
    std::shared_ptr<GameMaterial> made(const std::string& n, std::vector<C> characters,
                                       std::vector<std::shared_ptr<GameWeapon>> weapons = {}) {
        auto m = std::make_shared<GameMaterial>();
        // Both names get the same text: materialNames() reports objectName, so the boxes can be
        // compared with the names given here.
        m->objectName = m->materialName = n;
        m->stars = 2;
        m->characterList = std::move(characters);
        m->weaponAscensionUsage = std::move(weapons);
        return m;
    }
    // Picks the character in the character selection and confirms, as the player does.
    void pickAndConfirm(const std::shared_ptr<GameCharacter>& c) {
        mm().LoadCharacterSelectionMenu();
        host.wait(0.5);
        // The constructor builds from its character field, so that is set first. The new card is
        // then the last child of the selection layout.
        CharacterPanelConstructor::i->character = c;
        CharacterPanelConstructor::i->CreateCharacterPanel();
        entryOf(last(ga().CharacterLayoutSelection))->ClickedOnObjet();
        // The confirm works on the pick made by the tap above; in picking mode with nothing picked
        // it opens no menu.
        mm().CharacterSelectionMenu->get<MenuConfigurations>()->CheckIfForCharacterToAscendSelection();
        host.frame();
    }
    engine::ScreenObject& alert(const std::shared_ptr<engine::ScreenObject>& list) { return *list->findChild("textAlert"); }
    // live() leaves out stars already marked for destruction, so those of an earlier showcase are
    // not counted with the new ones.
    int starCount(const char* showcase) { return int(live(host.require(showcase).findChild("Body")->findChild("Stars")->shared()).size()); }
};

}  // namespace

TEST_F(PlanningLookup, CharacterBoxesFollowTheMaterialsCharacterLists) {
    // Venti is in the first record twice and in the last once, so the lookup gives Twice, Twice,
    // Shared and passes over Other.
    ga().materialList = {made("Twice", {C::Venti, C::Venti}), made("Other", {C::Amber}), made("Shared", {C::HuTao, C::Venti})};
    auto& boxes = ga().MaterialToAscendCharacterLayout;

    pickAndConfirm(character("Venti"));
    EXPECT_EQ(current(), "CharacterInfoMenu");
    EXPECT_EQ(materialNames(boxes), (Names{"Twice", "Twice", "Shared"}));
    EXPECT_FALSE(alert(boxes).activeSelf());
    EXPECT_TRUE(boxes->get<FindMaterialForCharacter>()->foundMaterial);
    EXPECT_EQ(host.text("CharacterShowcase/Body/Name"), "Venti");
    // A character's stars are stored as text, hence the conversion; a weapon's stars are compared
    // directly as a number.
    EXPECT_EQ(starCount("CharacterShowcase"), std::stoi(character("Venti")->stars));
    EXPECT_TRUE(ga().SelectedObjectList.empty());  // later taps select boxes only
    EXPECT_TRUE(ga().MaterialToAscendWeaponLayout->childCount() == 1);  // only its alert

    // A second character replaces the boxes and the stars; the alert label survives the clearing.
    pickAndConfirm(character("Amber"));
    EXPECT_EQ(materialNames(boxes), Names{"Other"});
    EXPECT_EQ(starCount("CharacterShowcase"), std::stoi(character("Amber")->stars));
    EXPECT_EQ(&alert(boxes), boxes->findChild("textAlert"));
    EXPECT_FALSE(alert(boxes).pendingDestroy());
}

TEST_F(PlanningLookup, ANameThatIsNoIdentifierFindsNothingAndLogsTheSupportAddress) {
    ga().materialList = {made("Shared", {C::HuTao, C::Venti})};
    // The same record name, but the name written with a space.
    auto spaced = std::make_shared<GameCharacter>(*character("HuTao"));
    // The record in materialList still lists C::HuTao. Only the space keeps the name from matching
    // that identifier, so no box may appear.
    spaced->characterName = "Hu Tao";
    std::replace(ga().characterList.begin(), ga().characterList.end(), character("HuTao"), spaced);
    auto& boxes = ga().MaterialToAscendCharacterLayout;

    pickAndConfirm(spaced);
    EXPECT_TRUE(materialNames(boxes).empty());
    EXPECT_TRUE(alert(boxes).activeSelf());
    EXPECT_FALSE(boxes->get<FindMaterialForCharacter>()->foundMaterial);
    const std::string contact = host.app().settings().supportContact;
    // With an empty contact the log check below would accept a message that gives no address.
    ASSERT_FALSE(contact.empty());
    EXPECT_TRUE(host.log.contains(
        "No info found. The information to find the necessary ascension materials for this weapon are still unknown "
        "in the game. If you think there is an error and there is known ascension materials for this weapon, please "
        "let me know by sending me a message at " + contact +
        ". You can still manually select the materials you want to track with the button at the bottom of the screen."));

    // A found result hides the alert again; an empty catalogue shows it.
    pickAndConfirm(character("Venti"));
    EXPECT_EQ(materialNames(boxes), Names{"Shared"});
    EXPECT_FALSE(alert(boxes).activeSelf());
    // Venti is picked again right after a successful lookup, so the emptied list alone accounts
    // for the change from one box to none.
    ga().materialList.clear();
    pickAndConfirm(character("Venti"));
    EXPECT_TRUE(materialNames(boxes).empty());
    EXPECT_TRUE(alert(boxes).activeSelf());
}

TEST_F(PlanningLookup, OpeningTheMenuWithNothingPickedChangesNothing) {
    ga().materialList = {made("Twice", {C::Venti, C::Venti})};
    pickAndConfirm(character("Venti"));
    mm().LoadDefaultMenu();
    // The menu is left and opened again without a new pick. The two boxes must be neither cleared
    // nor doubled to four.
    mm().LoadCharacterInfoMenu();
    host.frame();
    EXPECT_EQ(materialNames(ga().MaterialToAscendCharacterLayout), (Names{"Twice", "Twice"}));
    EXPECT_EQ(host.text("CharacterShowcase/Body/Name"), "Venti");
}

TEST_F(PlanningLookup, WeaponBoxesFollowTheMaterialsWeaponUsage) {
    auto amos = weapon("AmosBow");
    auto namesake = std::make_shared<GameWeapon>(*amos);  // same name, another record
    // Only objectName differs and weaponName stays equal, so matching by the shown name would
    // wrongly mix the boxes of the two weapons.
    namesake->objectName = "AmosBowReplica";
    ga().materialList = {made("Twice", {}, {amos, amos}), made("Replica", {}, {namesake}), made("Once", {C::Venti}, {amos})};
    auto& boxes = ga().MaterialToAscendWeaponLayout;
    auto keep = std::make_shared<ObjectSelection>();
    ga().SelectedObjectList.push_back(keep);
    // Taken before the first lookup, so the last check covers all three weapons, including the one
    // that finds nothing.
    std::size_t logLines = host.log.lines.size();

    ga().WeaponSelected = amos;
    mm().LoadWeaponInfoMenu();
    host.frame();
    EXPECT_EQ(materialNames(boxes), (Names{"Twice", "Twice", "Once"}));
    // Once also lists Venti, yet a weapon lookup fills the weapon layout only.
    EXPECT_TRUE(materialNames(ga().MaterialToAscendCharacterLayout).empty());
    EXPECT_FALSE(alert(boxes).activeSelf());
    EXPECT_EQ(host.text("WeaponShowcase/Body/Name"), amos->weaponName);
    EXPECT_EQ(starCount("WeaponShowcase"), amos->stars);
    for (auto* star : live(host.require("WeaponShowcase/Body/Stars").shared()))
        EXPECT_EQ(star->localScale, (engine::Vec2{2, 2}));
    EXPECT_EQ(ga().SelectedObjectList.size(), 1u);  // this menu leaves the selection alone

    ga().WeaponSelected = namesake;
    mm().LoadWeaponInfoMenu();
    host.frame();
    EXPECT_EQ(materialNames(boxes), Names{"Replica"});
    EXPECT_EQ(starCount("WeaponShowcase"), namesake->stars);

    // No record lists this bow, so the Replica box has to go and the alert has to come back.
    ga().WeaponSelected = weapon("HuntersBow");
    mm().LoadWeaponInfoMenu();
    host.frame();
    EXPECT_TRUE(materialNames(boxes).empty());
    EXPECT_TRUE(alert(boxes).activeSelf());
    EXPECT_FALSE(boxes->get<FindMaterialForWeapon>()->foundMaterial);
    EXPECT_EQ(host.log.lines.size(), logLines);  // no log line for weapons
}
