/*
 * Builds the weapon list, handles a click on a weapon card and fills the weapon showcase card.
 * WeaponPanelConstrutor writes a weapon into a template and clones it into WeaponLayout; buildList
 * runs either of two card makers over the whole list in steps. Flags in GameAsset::i decide what a
 * click does: change the picture of the selected panel, or store the weapon in WeaponSelected and
 * open its information menu. The showcase then reads WeaponSelected.
 */
#include "browsers/weapon_panel.h"

#include "app/game_asset.h"
#include "board/panel.h"
#include "board/star_colors.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

// GenerateStars is overloaded, so its registration needs the cast to name the version without
// parameters.
void WeaponPanel::describe(engine::TypeBuilder<WeaponPanel>& t) {
    t.field("gameWeapon", &WeaponPanel::gameWeapon)
        .field("stars", &WeaponPanel::stars)
        .field("StarParent", &WeaponPanel::StarParent)
        .field("weaponImage", &WeaponPanel::weaponImage)
        .field("weaponName", &WeaponPanel::weaponName)
        .field("fourStar", &WeaponPanel::fourStar)
        .field("fiveStar", &WeaponPanel::fiveStar)
        .op("GenerateColor", &WeaponPanel::GenerateColor)
        .op("GenerateStars", static_cast<void (WeaponPanel::*)()>(&WeaponPanel::GenerateStars))
        .op("ButtonClicked", &WeaponPanel::ButtonClicked);
}

// Ratings 4 and 5 use the card's own colours and the rest ask starColor; a 3-star card gets
// starColor(3), and a rating without a colour keeps its tint.
void WeaponPanel::GenerateColor() {
    auto image = get<engine::Image>();
    if (!image) return;
    if (stars == 4) image->setColor(fourStar);
    else if (stars == 5) image->setColor(fiveStar);
    else if (auto c = starColor(stars)) image->setColor(*c);
}

void WeaponPanel::GenerateStars() { GenerateStars({1, 1}); }

void WeaponPanel::GenerateStars(engine::Vec2 sizeMultiplyer) {
    // Old stars go first, so the showcase card can be reused for one weapon after another.
    cards::destroyChildren(StarParent.get());
    cards::addStars(StarParent.get(), stars, sizeMultiplyer);
}

void WeaponPanel::ButtonClicked() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !gameWeapon) return;
    // This mode wins if both flags are set. With neither set, a click does nothing.
    if (ga->weaponPrefabIsToChangeObjectToAscend) {
        if (auto& p = ga->selectedPanel) {
            if (p->objectToAscend) p->objectToAscend->setPicture(gameWeapon->weaponImage);
            // The picture is written both to the visible panel and to its material record, and the
            // change is announced only after both hold the new one.
            if (p->material) p->material->objectToAscend = gameWeapon->weaponImage;
            GameAsset::trackedMaterialChanged();
        }
        // Cleared even when no panel is selected, so the mode lasts for a single click.
        ga->weaponPrefabIsToChangeObjectToAscend = false;
        if (MenuManager::i) MenuManager::i->LoadPanelEditMenu();
    } else if (ga->selectedForSelectionWeapon) {
        // Set before the menu is loaded, because the showcase returns early while WeaponSelected
        // is null.
        ga->WeaponSelected = gameWeapon;
        if (MenuManager::i) MenuManager::i->LoadWeaponInfoMenu();
        if (auto entry = get<ObjectSelection>()) entry->selectionAuthorized = false;
    }
}

// ---- list builder ----

void WeaponPanelConstrutor::describe(engine::TypeBuilder<WeaponPanelConstrutor>& t) {
    t.field("gameWeapon", &WeaponPanelConstrutor::gameWeapon)
        .field("weaponPanel", &WeaponPanelConstrutor::weaponPanel)
        .op("CreateWeaponPanel", &WeaponPanelConstrutor::CreateWeaponPanel)
        .op("CreateWeaponPanelForPanelGoal", &WeaponPanelConstrutor::CreateWeaponPanelForPanelGoal)
        .op("CreateWeaponPanelByList", &WeaponPanelConstrutor::CreateWeaponPanelByList)
        .op("CreateWeaponPanelByListForPanelGoal", &WeaponPanelConstrutor::CreateWeaponPanelByListForPanelGoal)
        .op("KillWeapon", &WeaponPanelConstrutor::KillWeapon);
}

namespace {
// Writes the weapon's values into the template.
void fillTemplate(WeaponPanel& t, const std::shared_ptr<GameWeapon>& w) {
    t.gameWeapon = w;
    if (t.weaponName) t.weaponName->setText(w->weaponName);
    if (t.weaponImage) t.weaponImage->setPicture(w->weaponImage);
    t.stars = w->stars;
}

// Expects a filled template with a valid object and an existing GameAsset, which both makers check
// before calling; only the layout is tested here. Stars and tint are made on the clone, from its
// own values.
void cloneCard(WeaponPanel& t) {
    GameAsset* ga = GameAsset::i;
    if (!ga->WeaponLayout) return;
    auto clone = t.world().clone(*t.object(), ga->WeaponLayout.get());
    auto card = clone->get<WeaponPanel>();
    card->GenerateStars();
    card->GenerateColor();
}
}  // namespace

void WeaponPanelConstrutor::CreateWeaponPanel() {
    if (!GameAsset::i || !weaponPanel || !weaponPanel->object() || !gameWeapon) return;
    fillTemplate(*weaponPanel, gameWeapon);
    cloneCard(*weaponPanel);
}

void WeaponPanelConstrutor::CreateWeaponPanelForPanelGoal() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !weaponPanel || !weaponPanel->object() || !gameWeapon) return;
    fillTemplate(*weaponPanel, gameWeapon);
    // Set on the template ahead of cloning, whereas the character builder sets it on the finished
    // clone.
    if (auto entry = weaponPanel->get<ObjectSelection>()) entry->selectionAuthorized = true;
    // Turns off the picture-changing mode, so a click on these cards goes on to the
    // selectedForSelectionWeapon test. It is repeated for each card of a list.
    ga->weaponPrefabIsToChangeObjectToAscend = false;
    cloneCard(*weaponPanel);
}

void WeaponPanelConstrutor::CreateWeaponPanelByList() { buildList(&WeaponPanelConstrutor::CreateWeaponPanel); }

void WeaponPanelConstrutor::CreateWeaponPanelByListForPanelGoal() {
    buildList(&WeaponPanelConstrutor::CreateWeaponPanelForPanelGoal);
}

// `maker` is the method that turns gameWeapon into one card, which lets both public list methods
// share clearing, copying and pacing.
void WeaponPanelConstrutor::buildList(void (WeaponPanelConstrutor::*maker)()) {
    // Both makers clone into WeaponLayout, so cards of either kind, and a build still adding them,
    // have to go before a new list starts.
    KillWeapon();
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    if (cards::animatedBuildDrawn(world())) {
        Yes(maker);
        return;
    }
    // The steps own this copy, so sorting weaponList meanwhile neither skips nor repeats a weapon.
    // `count` is taken before the copy is moved into the lambda.
    auto list = ga->weaponList;
    std::size_t count = list.size();
    steps_.startInFrames(*this, count, cards::kFirstCards, cards::kCardsPerFrame, cards::kFirstPaintPause,
                         [this, maker, list = std::move(list)](std::size_t n) {
                             // The maker has no parameter and reads this field, so it must be set
                             // before the call.
                             gameWeapon = list[n];
                             (this->*maker)();
                         });
}

// Relies on buildList for the GameAsset check and the clearing. Makes one card per timed step, and
// the captured copies of the list and holder outlive this call.
void WeaponPanelConstrutor::Yes(void (WeaponPanelConstrutor::*maker)()) {
    GameAsset* ga = GameAsset::i;
    auto list = ga->weaponList;
    auto holder = ga->WeaponLayoutScroll;
    std::size_t count = list.size();
    steps_.start(
        *this, count, kStepWait,
        [this, list = std::move(list), maker](std::size_t n) {
            gameWeapon = list[n];
            (this->*maker)();
        },
        [holder] { cards::holdScroll(holder, 0); });
}

void WeaponPanelConstrutor::KillWeapon() {
    // Stops the steps before emptying the layout; in the reverse order a pending step could still
    // add a card.
    steps_.stop(world());
    if (GameAsset::i) cards::emptyList(GameAsset::i->WeaponLayout.get());
}

// ---- showcase ----

void WeaponShowcasePanelConstructor::describe(engine::TypeBuilder<WeaponShowcasePanelConstructor>& t) {
    t.field("gameWeapon", &WeaponShowcasePanelConstructor::gameWeapon)
        .field("weaponPanel", &WeaponShowcasePanelConstructor::weaponPanel)
        .op("CreateWeaponPanel", &WeaponShowcasePanelConstructor::CreateWeaponPanel);
}

// Updates the fixed showcase card in place, without cloning. It changes nothing until a weapon has
// been chosen.
void WeaponShowcasePanelConstructor::CreateWeaponPanel() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !ga->WeaponSelected || !weaponPanel) return;
    const auto& w = ga->WeaponSelected;
    gameWeapon = w;
    weaponPanel->gameWeapon = w;
    if (weaponPanel->weaponName) weaponPanel->weaponName->setText(w->weaponName);
    if (weaponPanel->weaponImage) weaponPanel->weaponImage->setPicture(w->weaponImage);
    weaponPanel->stars = w->stars;
    // Doubles the star size in both directions compared with the {1, 1} used on list cards.
    weaponPanel->GenerateStars({2, 2});
}
