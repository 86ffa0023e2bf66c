// The selectable entry on every card the player can pick, and (through
// GameAsset::SelectedObjectList) the selection: entries in the order they
// joined, duplicates allowed. An entry whose card is destroyed stays readable.
#pragma once

#include <memory>

#include "catalogue/records.h"
#include "engine/ui.h"

class ObjectSelection : public engine::Behaviour<ObjectSelection> {
public:
    static constexpr const char* kTypeName = "ObjectSelection";
    static void describe(engine::TypeBuilder<ObjectSelection>& t);

    bool selected = false;
    std::shared_ptr<GameMaterial> gameMaterial;
    std::shared_ptr<GameCharacter> gameCharacter;
    std::shared_ptr<GameWeapon> gameWeapon;
    bool selectionAuthorized = false;
    bool justGotClicked = false;

    // A tap on the card; what it means depends on the current menu.
    void ClickedOnObjet();
    // Tracks what the material of the panel on this object is crafted from.
    void CreateMaterialFromCraftedMaterial();

private:
    // Selects or deselects a material card; a portrait is given on selecting only.
    void toggle(const engine::Picture* portrait, bool withPortrait);
};
