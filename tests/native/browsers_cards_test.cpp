// Catalogue cards: stars and tints, element pictures, where character cards
// go, goal cards, the weapon card's tap, rebuilding lists and the material
// menu's buttons.
#include <gtest/gtest.h>

#include "browsers/change_order.h"
#include "planning_test_helpers.h"

using namespace planningtest;

namespace {

// Builds catalogue cards from templates and checks what ends up on them, where they are placed and
// what tapping them does. A constructor takes its input from a field or from a catalogue list,
// clones its template and adds the card to a layout. Templates and the flags in the game asset
// keep their state between calls, so many tests set them first and check afterwards whether they
// were changed or used up. Layouts are read after a frame or after pending builds have finished.
const engine::Color kMarker{1, 2, 3, 255};  // a template tint no rating gives
const engine::Color kGrey{149, 158, 177, 255}, kGreen{49, 197, 158, 255}, kBlue{76, 102, 255, 255},
    kPurple{149, 104, 226, 255}, kOrange{237, 127, 55, 255};

struct BrowsersCards : AppFixture {
    // Counts the star pictures on the card itself and not the number in its data, so the two can
    // be compared.
    int stars(engine::ScreenObject& card) { return int(live(card.findChild("Stars")->shared()).size()); }
    engine::Color tint(engine::ScreenObject& card) { return card.get<engine::Image>()->color(); }
};

}  // namespace

TEST_F(BrowsersCards, StarsAndTintsFollowTheRating) {
    struct Case {
        int stars;
        engine::Color material, weapon;  // tints
    };
    // Ratings 0 and 1 share grey. 6 has no colour of its own, so the card keeps the marker cloned
    // from the template, yet it still gets six stars.
    const Case cases[] = {{0, kGrey, kGrey},     {1, kGrey, kGrey},     {2, kGreen, kGreen}, {3, kBlue, kBlue},
                          {4, kPurple, kPurple}, {5, kOrange, kOrange}, {6, kMarker, kMarker}};
    auto builder = master().get<MaterialPanelConstructor>();
    auto weapons = master().get<WeaponPanelConstrutor>();
    // Set on the templates before any card is made, as cards start with the template's tint.
    builder->panelSmall->object()->get<engine::Image>()->setColor(kMarker);
    weapons->weaponPanel->object()->get<engine::Image>()->setColor(kMarker);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // A copy, so that changing the stars leaves the catalogue entry alone.
        auto m = std::make_shared<GameMaterial>(*material("CallaLily"));
        m->stars = c.stars;
        // The constructor has no parameter for this: the field must be set before the call.
        builder->material = m;
        builder->CreateMaterialPanel();
        auto w = std::make_shared<GameWeapon>(*weapon("AmosBow"));
        w->stars = c.stars;
        weapons->gameWeapon = w;
        weapons->CreateWeaponPanel();
        host.frame();
        // Cards from earlier cases stay in the layout, so the newest is the last one.
        auto& card = last(ga().MaterialLayout);
        auto& weaponCard = last(ga().WeaponLayout);
        EXPECT_EQ(stars(card), c.stars);
        EXPECT_EQ(tint(card), c.material);
        EXPECT_EQ(stars(weaponCard), c.stars);
        EXPECT_EQ(tint(weaponCard), c.weapon);
        auto panel = card.get<MaterialPanel>();
        // The card holds the very object it was built from, not a copy of it.
        EXPECT_EQ(panel->material, m);
        EXPECT_EQ(panel->materialName->text(), m->materialName);
        EXPECT_EQ(panel->materialImage->picture(), m->materialImage);
        EXPECT_EQ(weaponCard.get<WeaponPanel>()->weaponName->text(), w->weaponName);
    }
    // Each card keeps its own stars: the template's star row stays empty.
    EXPECT_TRUE(builder->panelSmall->StarParent->children().empty());
}

TEST_F(BrowsersCards, CharacterCardsShowTheirStarsTintAndElement) {
    struct Case {
        const char* stars;
        GameCharacter::Element element;
        engine::Color tint;
        const char* picture;
    };
    // Character cards tint only 4 and 5 here. A rating of 3 keeps the template's marker, where
    // material and weapon cards turn blue.
    const Case cases[] = {{"3", GameCharacter::Element::Anemo, kMarker, "element_anemo"},
                          {"4", GameCharacter::Element::Cryo, kPurple, "element_cryo"},
                          {"5", GameCharacter::Element::Dendro, kOrange, "element_dendro"},
                          {"4", GameCharacter::Element::Pyro, kPurple, "element_pyro"},
                          {"5", GameCharacter::Element::Geo, kOrange, "element_geo"}};
    CharacterPanelConstructor::i->panel->object()->get<engine::Image>()->setColor(kMarker);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto ch = std::make_shared<GameCharacter>(*character("Venti"));
        ch->stars = c.stars;
        ch->characterElement = c.element;
        CharacterPanelConstructor::i->character = ch;
        CharacterPanelConstructor::i->CreateCharacterPanel();
        host.frame();
        auto& card = last(ga().CharacterLayout);
        auto panel = card.get<CharacterPanel>();
        // A character's rating is text, so it is converted before it is compared with the number
        // of pictures.
        EXPECT_EQ(stars(card), std::stoi(c.stars));
        EXPECT_EQ(tint(card), c.tint);
        EXPECT_EQ(panel->element->picture(), picture(c.picture));
        EXPECT_EQ(panel->characterName->text(), ch->characterName);
        EXPECT_EQ(panel->characterNameShadow->text(), ch->characterName);
        EXPECT_EQ(panel->characterImage->picture(), ch->characterImage);
    }
}

TEST_F(BrowsersCards, TheCurrentMenuDecidesWhereCharacterCardsGo) {
    struct Case {
        // A pointer to the member function that opens the menu, so that one loop body can serve
        // all four menus.
        void (MenuManager::*open)();
        bool selection;
    };
    for (const Case& c : {Case{&MenuManager::LoadCharacterSelectionMenu, true}, Case{&MenuManager::LoadSelectionMenu, true},
                          Case{&MenuManager::LoadCharacterMenuWithPanelGoal, false},
                          Case{&MenuManager::LoadDefaultMenu, false}}) {
        (mm().*c.open)();
        // Traced after the menu has opened, so a failure names the menu that is really current.
        SCOPED_TRACE(current());
        // The template can keep the value from the round before. Starting from false means that a
        // selectable card got its flag from this build.
        CharacterPanelConstructor::i->panel->get<ObjectSelection>()->selectionAuthorized = false;
        immediateBuild();
        CharacterPanelConstructor::i->CreateCharacterPanelByList();
        finishBuilds();
        Names expected;
        for (auto& ch : ga().characterList) expected.push_back(ch->objectName);
        auto& filled = c.selection ? ga().CharacterLayoutSelection : ga().CharacterLayout;
        auto& empty = c.selection ? ga().CharacterLayout : ga().CharacterLayoutSelection;
        EXPECT_EQ(characterNames(filled), expected);
        // Cards must not appear in both lists, and those of the previous menu's build must be gone
        // from the other one.
        EXPECT_TRUE(live(empty).empty());
        // Cards in the selection list accept selection taps; those in the ordinary list do not.
        for (auto* card : live(filled)) EXPECT_EQ(card->get<ObjectSelection>()->selectionAuthorized, c.selection);
    }
    // An empty catalogue leaves both lists empty.
    ga().characterList.clear();
    // With no entries the build still has to clear the cards left by the last menu.
    CharacterPanelConstructor::i->CreateCharacterPanelByList();
    host.frame();
    EXPECT_TRUE(live(ga().CharacterLayout).empty());
    EXPECT_TRUE(live(ga().CharacterLayoutSelection).empty());
}

TEST_F(BrowsersCards, GoalCardsMakeTheTemplateAndLaterPlainCardsSelectable) {
    auto builder = master().get<WeaponPanelConstrutor>();
    // Has to come before the goal card, which changes the template that later cards are cloned
    // from.
    auto& plain = weaponCard("AmosBow");
    EXPECT_FALSE(entryOf(plain)->selectionAuthorized);
    ga().weaponPrefabIsToChangeObjectToAscend = true;
    auto& goal = weaponCard("AmosBow", true);
    EXPECT_TRUE(entryOf(goal)->selectionAuthorized);
    // The request is used up by building the goal card.
    EXPECT_FALSE(ga().weaponPrefabIsToChangeObjectToAscend);
    EXPECT_TRUE(builder->weaponPanel->get<ObjectSelection>()->selectionAuthorized);
    // A plain card again, but cloned after the template became selectable, so it is selectable
    // too.
    EXPECT_TRUE(entryOf(weaponCard("HuntersBow"))->selectionAuthorized);
}

TEST_F(BrowsersCards, AWeaponTapChangesAPanelsGoalOrOpensTheWeaponsMaterials) {
    track({"SlimeCondensate"});
    auto panel = ga().panelList.at(0);

    // Changing a panel's goal wins over planning a weapon.
    ga().selectedPanel = panel;
    ga().weaponPrefabIsToChangeObjectToAscend = true;
    // Both requests are set at once to show which one is served first.
    ga().selectedForSelectionWeapon = true;
    auto& card = weaponCard("AmosBow");
    card.get<WeaponPanel>()->ButtonClicked();
    EXPECT_EQ(panel->objectToAscend->picture(), picture("weapon/AmosBow"));
    // The goal is changed on the material as well as in the panel's picture, so the data and the
    // screen agree.
    EXPECT_EQ(panel->material->objectToAscend, picture("weapon/AmosBow"));
    // Using up this request lets the next tap on the same card reach the planning branch, whose
    // own flag is still set.
    EXPECT_FALSE(ga().weaponPrefabIsToChangeObjectToAscend);
    EXPECT_EQ(current(), "PanelEditMenu");
    EXPECT_EQ(ga().WeaponSelected, nullptr);

    // Planning: the weapon becomes the one planned, its menu opens, the card stops taking selection taps.
    entryOf(card)->selectionAuthorized = true;
    card.get<WeaponPanel>()->ButtonClicked();
    EXPECT_EQ(ga().WeaponSelected, weapon("AmosBow"));
    EXPECT_EQ(current(), "WeaponInfoMenu");
    EXPECT_FALSE(entryOf(card)->selectionAuthorized);

    // Neither: nothing happens here.
    ga().selectedForSelectionWeapon = false;
    // Opens a menu that neither branch leads to, so that an unwanted menu change would be noticed.
    mm().LoadSelectionMenu();
    weaponCard("HuntersBow").get<WeaponPanel>()->ButtonClicked();
    EXPECT_EQ(current(), "SelectionMenu");
    // The earlier choice stays; tapping another weapon does not replace it without a request.
    EXPECT_EQ(ga().WeaponSelected, weapon("AmosBow"));
}

TEST_F(BrowsersCards, ImmediateRebuildsLeaveOneCardPerEntry) {
    auto materials = master().get<MaterialPanelConstructor>();
    auto weapons = master().get<WeaponPanelConstrutor>();
    for (int n = 0; n < 2; ++n) {
        // One scripted number for each of the two builds, both 0 so that neither is animated.
        host.random.scriptedInts = {0, 0};
        materials->CreateMaterialPanelByList();
        // No frame runs between the two rounds, so the second build starts while the cards of the
        // first are still fresh and has to replace them.
        weapons->CreateWeaponPanelByList();
    }
    finishBuilds();
    Names m, w;
    for (auto& x : ga().materialList) m.push_back(x->objectName);
    for (auto& x : ga().weaponList) w.push_back(x->objectName);
    EXPECT_EQ(materialNames(ga().MaterialLayout), m);
    EXPECT_EQ(weaponNames(), w);

    // Rebuilding from an empty list must also remove the cards already shown.
    ga().materialList.clear();
    immediateBuild();
    materials->CreateMaterialPanelByList();
    host.frame();
    EXPECT_TRUE(live(ga().MaterialLayout).empty());
}

TEST_F(BrowsersCards, TheMaterialMenuButtonsFollowTheNumberSelected) {
    mm().LoadMaterialMenu();
    host.wait(0.5);
    // Hidden buttons leave an empty string in their place, so one comparison checks all three,
    // including those that must not show.
    auto shown = [&] {
        return Names{host.shown("MaterialMenu/Actions/CharacterEvolve") ? "character" : "",
                     host.shown("MaterialMenu/Actions/weaponEvolve") ? "weapon" : "",
                     host.shown("MaterialMenu/Actions/allSelected") ? "all" : ""};
    };
    // With none or one selected the two goal buttons show; from the second selection on, the
    // single button for all takes their place.
    const Names goals{"character", "weapon", ""}, all{"", "", "all"};
    EXPECT_EQ(shown(), goals);
    auto a = entryOf(materialCard("CallaLily"));
    auto b = entryOf(materialCard("Cecilia"));
    a->ClickedOnObjet();
    host.frame();
    EXPECT_EQ(shown(), goals);
    b->ClickedOnObjet();
    host.frame();
    EXPECT_EQ(shown(), all);
    // Tapping a selected card again deselects it, which brings the number back to one and the goal
    // buttons with it.
    b->ClickedOnObjet();
    host.frame();
    EXPECT_EQ(shown(), goals);
}
