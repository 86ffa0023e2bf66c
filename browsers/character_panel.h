// The character catalogue: the card, the list builder (a single instance) and
// the showcase card of the character information menu.
#pragma once

#include <memory>

#include "browsers/card_build.h"
#include "catalogue/records.h"
#include "engine/ui.h"

class MenuManager;

class CharacterPanel : public engine::Behaviour<CharacterPanel> {
public:
    static constexpr const char* kTypeName = "CharacterPanel";
    static void describe(engine::TypeBuilder<CharacterPanel>& t);

    engine::Color fourStar{149, 104, 226, 255};
    engine::Color fiveStar{237, 127, 55, 255};
    std::shared_ptr<GameCharacter> Character;
    std::int32_t stars = 0;
    std::shared_ptr<engine::ScreenObject> StarParent;
    std::shared_ptr<engine::Image> characterImage;
    std::shared_ptr<engine::Text> characterName;
    std::shared_ptr<engine::Text> characterNameShadow;
    std::shared_ptr<engine::Image> element;
    std::shared_ptr<engine::Image> check;

    // Tints the card's own image: 5 stars fiveStar, 4 stars fourStar, others unchanged.
    void GenerateColor();
    void GenerateElement();
    // Replaces the star pictures in StarParent by `stars` new ones.
    void GenerateStars();
};

class CharacterPanelConstructor : public engine::Behaviour<CharacterPanelConstructor> {
public:
    static constexpr const char* kTypeName = "CharacterPanelConstructor";
    static void describe(engine::TypeBuilder<CharacterPanelConstructor>& t);
    static CharacterPanelConstructor* i;

    std::shared_ptr<GameCharacter> character;
    std::shared_ptr<CharacterPanel> panel;
    std::shared_ptr<MenuManager> menuManager;

    void awake() override;
    void onDestroy() override;

    // One card for `character`: into the selection list while the character
    // selection or the hub is current (selectable), else into the character menu's list.
    void CreateCharacterPanel();
    // The whole list: the first screenful at once, the rest over the next frames.
    void CreateCharacterPanelByList();
    void KillCharacters();
    bool building() const { return steps_.running(world()); }

private:
    cards::StepBuild steps_;
};

class CharacterShowcasePanelConstructor : public engine::Behaviour<CharacterShowcasePanelConstructor> {
public:
    static constexpr const char* kTypeName = "CharacterShowcasePanelConstructor";
    static void describe(engine::TypeBuilder<CharacterShowcasePanelConstructor>& t);

    std::shared_ptr<GameCharacter> gameCharacter;
    std::shared_ptr<CharacterPanel> characterPanel;

    // Shows the character of the first selected entry on the showcase card.
    void CreateCharacterPanel();
};

// The character on the card of a selected entry (its card's, or the entry's own once the card is gone).
class ObjectSelection;
std::shared_ptr<GameCharacter> characterOfEntry(const ObjectSelection& entry);
