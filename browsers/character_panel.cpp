/*
 * Fills the character catalogue with cards and puts the first selected character on a fixed
 * showcase card. CharacterPanelConstructor writes a character into one template card, clones the
 * template into a list and lets the clone draw its own stars, tint and element picture. Whole
 * lists are built in steps that hand their characters over through the shared `character` field,
 * so a new build first stops the old one. The lists and element pictures come from GameAsset::i,
 * and without it no card is made.
 */
#include "browsers/character_panel.h"

#include "app/game_asset.h"
#include "browsers/card_build.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

void CharacterPanel::describe(engine::TypeBuilder<CharacterPanel>& t) {
    t.field("fourStar", &CharacterPanel::fourStar)
        .field("fiveStar", &CharacterPanel::fiveStar)
        .field("Character", &CharacterPanel::Character)
        .field("stars", &CharacterPanel::stars)
        .field("StarParent", &CharacterPanel::StarParent)
        .field("characterImage", &CharacterPanel::characterImage)
        .field("characterName", &CharacterPanel::characterName)
        .field("characterNameShadow", &CharacterPanel::characterNameShadow)
        .field("element", &CharacterPanel::element)
        .field("check", &CharacterPanel::check)
        .op("GenerateColor", &CharacterPanel::GenerateColor)
        .op("GenerateElement", &CharacterPanel::GenerateElement)
        .op("GenerateStars", &CharacterPanel::GenerateStars);
}

// Works from `stars` as it stands, so that value has to be set first; CreateCharacterPanel sets it
// on the template and then calls this on the clone.
void CharacterPanel::GenerateColor() {
    auto image = get<engine::Image>();
    if (!image) return;
    if (stars == 5) image->setColor(fiveStar);
    else if (stars == 4) image->setColor(fourStar);
}

void CharacterPanel::GenerateElement() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !element || !Character) return;
    using E = GameCharacter::Element;
    const engine::Picture* picture = nullptr;
    switch (Character->characterElement) {
        case E::Anemo: picture = ga->Element_Anemo; break;
        case E::Cryo: picture = ga->Element_Cryo; break;
        case E::Electro: picture = ga->Element_Electro; break;
        case E::Dendro: picture = ga->Element_Dendro; break;
        case E::Geo: picture = ga->Element_Geo; break;
        case E::Hydro: picture = ga->Element_Hydro; break;
        case E::Pyro: picture = ga->Element_Pyro; break;
        // An element without a case leaves the icon as it was, so a new element needs a case here
        // and a picture in GameAsset.
        default: return;
    }
    element->setPicture(picture);
}

void CharacterPanel::GenerateStars() {
    // Clearing first lets one card be redrawn: going from 5 stars to 4 ends with 4 pictures, where
    // adding alone would end with 9.
    cards::destroyChildren(StarParent.get());
    cards::addStars(StarParent.get(), stars);
}

// ---- list builder ----

CharacterPanelConstructor* CharacterPanelConstructor::i = nullptr;

void CharacterPanelConstructor::describe(engine::TypeBuilder<CharacterPanelConstructor>& t) {
    t.field("character", &CharacterPanelConstructor::character)
        .field("panel", &CharacterPanelConstructor::panel)
        .field("menuManager", &CharacterPanelConstructor::menuManager)
        .op("CreateCharacterPanel", &CharacterPanelConstructor::CreateCharacterPanel)
        .op("CreateCharacterPanelByList", &CharacterPanelConstructor::CreateCharacterPanelByList)
        .op("KillCharacters", &CharacterPanelConstructor::KillCharacters);
}

// `i` is null until an instance is claimed, so code that reads it has to allow for null.
void CharacterPanelConstructor::awake() { engine::claimInstance(i, *this); }

void CharacterPanelConstructor::onDestroy() { engine::releaseInstance(i, *this); }

void CharacterPanelConstructor::CreateCharacterPanel() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !panel || !panel->object() || !character) return;
    CharacterPanel& t = *panel;
    const GameCharacter& c = *character;
    // The template is filled before it is cloned, because the calls on the clone below read
    // `stars` and `Character` from the clone itself.
    t.Character = character;
    if (t.characterImage) t.characterImage->setPicture(c.characterImage);
    if (t.characterName) t.characterName->setText(c.displayName);
    if (t.characterNameShadow) t.characterNameShadow->setText(c.displayName);
    t.stars = cards::parseStars(c.stars);

    // Without a menu manager `current` is null, which makes `selection` false before menuManager
    // is dereferenced; the card then goes to the character menu's list.
    const auto& current = menuManager ? menuManager->CurrentMenu : nullptr;
    bool selection = current && (current == menuManager->CharacterSelectionMenu || current == menuManager->SelectionMenu);
    engine::ScreenObject* container = selection ? ga->CharacterLayoutSelection.get() : ga->CharacterLayout.get();
    if (!container) return;

    auto clone = world().clone(*t.object(), container);
    auto card = clone->get<CharacterPanel>();
    card->GenerateStars();
    card->GenerateColor();
    card->GenerateElement();
    if (selection)
        if (auto entry = clone->get<ObjectSelection>()) entry->selectionAuthorized = true;
}

void CharacterPanelConstructor::CreateCharacterPanelByList() {
    // Has to come first: a build still running would go on adding its cards among the new ones.
    KillCharacters();
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    // The steps work on their own copy, so re-sorting characterList during the build cannot shift
    // the indices. The size is read before the lambda moves the copy away.
    auto list = ga->characterList;
    std::size_t count = list.size();
    steps_.startInFrames(*this, count, cards::kFirstCards, cards::kCardsPerFrame, cards::kFirstPaintPause,
                         [this, list = std::move(list)](std::size_t n) {
                             // CreateCharacterPanel takes its input from this field and picks the
                             // target list anew for each card, from the menu current at that step.
                             character = list[n];
                             CreateCharacterPanel();
                         });
}

void CharacterPanelConstructor::KillCharacters() {
    // Stopping precedes emptying, so no later step refills the lists. Both are emptied whichever
    // menu is current, since the cards may have gone to either.
    steps_.stop(world());
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    cards::emptyList(ga->CharacterLayout.get());
    cards::emptyList(ga->CharacterLayoutSelection.get());
}

// ---- showcase ----

void CharacterShowcasePanelConstructor::describe(engine::TypeBuilder<CharacterShowcasePanelConstructor>& t) {
    t.field("gameCharacter", &CharacterShowcasePanelConstructor::gameCharacter)
        .field("characterPanel", &CharacterShowcasePanelConstructor::characterPanel)
        .op("CreateCharacterPanel", &CharacterShowcasePanelConstructor::CreateCharacterPanel);
}

// Falls back to the entry's own character also when the card exists but holds none. The result can
// still be null, so callers have to test it.
std::shared_ptr<GameCharacter> characterOfEntry(const ObjectSelection& entry) {
    if (auto card = entry.get<CharacterPanel>(); card && card->Character) return card->Character;
    return entry.gameCharacter;
}

void CharacterShowcasePanelConstructor::CreateCharacterPanel() {
    GameAsset* ga = GameAsset::i;
    // The empty() test must stay ahead of front(), which is undefined on an empty list.
    if (!ga || ga->SelectedObjectList.empty() || !ga->SelectedObjectList.front() || !characterPanel) return;
    auto c = characterOfEntry(*ga->SelectedObjectList.front());
    if (!c) return;
    gameCharacter = c;
    // Writes straight into the one showcase card instead of cloning it; GenerateStars removes the
    // previous character's stars.
    CharacterPanel& s = *characterPanel;
    if (s.characterName) s.characterName->setText(c->displayName);
    if (s.characterImage) s.characterImage->setPicture(c->characterImage);
    s.stars = cards::parseStars(c->stars);
    s.GenerateStars();
}
