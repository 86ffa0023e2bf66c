#include "browsers/change_order.h"

#include <algorithm>

#include "app/game_asset.h"
#include "browsers/character_panel.h"
#include "browsers/material_panel.h"
#include "browsers/weapon_panel.h"

void ChangeOrder::describe(engine::TypeBuilder<ChangeOrder>& t) {
    t.field("DropdownObject", &ChangeOrder::DropdownObject)
        .field("materialPanelConstructor", &ChangeOrder::materialPanelConstructor)
        .field("weaponPanelConstructor", &ChangeOrder::weaponPanelConstructor)
        .field("characterPanelConstructor", &ChangeOrder::characterPanelConstructor)
        .field("objectType", &ChangeOrder::objectType)
        .op("HandleInputData", &ChangeOrder::HandleInputData)
        .op("OrderByMaterialStars", &ChangeOrder::OrderByMaterialStars)
        .op("OrderByMaterialName", &ChangeOrder::OrderByMaterialName)
        .op("OrderByWeaponStars", &ChangeOrder::OrderByWeaponStars)
        .op("OrderByWeaponName", &ChangeOrder::OrderByWeaponName)
        .op("OrderByCharacterStars", &ChangeOrder::OrderByCharacterStars)
        .op("OrderByCharacterName", &ChangeOrder::OrderByCharacterName)
        .op("OrderByCharacterElements", &ChangeOrder::OrderByCharacterElements)
        .op("ReconstructMaterialPanel", &ChangeOrder::ReconstructMaterialPanel)
        .op("ReconstructWeaponPanel", &ChangeOrder::ReconstructWeaponPanel)
        .op("ReconstructCharacterPanel", &ChangeOrder::ReconstructCharacterPanel);
}

void ChangeOrder::HandleInputData() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    ga->SelectedObjectList.clear();
    auto dropdown = DropdownObject ? DropdownObject->get<engine::Dropdown>() : nullptr;
    if (!dropdown) return;
    int index = dropdown->value();
    switch (objectType) {
        case ObjectType::Material:
            if (index == 0) OrderByMaterialStars();
            else if (index == 1) OrderByMaterialName();
            break;
        case ObjectType::Weapon:
            if (index == 0) OrderByWeaponStars();
            else if (index == 1) OrderByWeaponName();
            break;
        case ObjectType::Character:
            if (index == 0) OrderByCharacterStars();
            else if (index == 1) OrderByCharacterName();
            else if (index == 2) OrderByCharacterElements();
            break;
    }
}

namespace {
// Sorts a copy stably by key and stores it back in place of the list.
template <class T, class Less>
void sortInto(std::vector<std::shared_ptr<T>>& list, Less less) {
    std::vector<std::shared_ptr<T>> sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
    list = std::move(sorted);
}

// The platform's culture-aware ordering.
struct TextLess {
    const engine::Collator* collator;
    bool operator()(const std::string& a, const std::string& b) const {
        return collator ? collator->compare(a, b) < 0 : a < b;
    }
};
}  // namespace

void ChangeOrder::OrderByMaterialStars() {
    if (!GameAsset::i) return;
    sortInto(GameAsset::i->materialList, [](const GameMaterial& a, const GameMaterial& b) { return a.stars < b.stars; });
    ReconstructMaterialPanel();
}

void ChangeOrder::OrderByMaterialName() {
    if (!GameAsset::i) return;
    TextLess less{world().platform().collator};
    sortInto(GameAsset::i->materialList,
             [&](const GameMaterial& a, const GameMaterial& b) { return less(a.materialName, b.materialName); });
    ReconstructMaterialPanel();
}

void ChangeOrder::OrderByWeaponStars() {
    if (!GameAsset::i) return;
    sortInto(GameAsset::i->weaponList, [](const GameWeapon& a, const GameWeapon& b) { return a.stars < b.stars; });
    ReconstructWeaponPanel();
}

void ChangeOrder::OrderByWeaponName() {
    if (!GameAsset::i) return;
    TextLess less{world().platform().collator};
    sortInto(GameAsset::i->weaponList,
             [&](const GameWeapon& a, const GameWeapon& b) { return less(a.weaponName, b.weaponName); });
    ReconstructWeaponPanel();
}

void ChangeOrder::OrderByCharacterStars() {
    if (!GameAsset::i) return;
    TextLess less{world().platform().collator};
    sortInto(GameAsset::i->characterList,
             [&](const GameCharacter& a, const GameCharacter& b) { return less(a.stars, b.stars); });
    ReconstructCharacterPanel();
}

void ChangeOrder::OrderByCharacterName() {
    if (!GameAsset::i) return;
    TextLess less{world().platform().collator};
    sortInto(GameAsset::i->characterList,
             [&](const GameCharacter& a, const GameCharacter& b) { return less(a.displayName, b.displayName); });
    ReconstructCharacterPanel();
}

void ChangeOrder::OrderByCharacterElements() {
    if (!GameAsset::i) return;
    sortInto(GameAsset::i->characterList, [](const GameCharacter& a, const GameCharacter& b) {
        return static_cast<int>(a.characterElement) < static_cast<int>(b.characterElement);
    });
    ReconstructCharacterPanel();
}

void ChangeOrder::ReconstructMaterialPanel() {
    if (!materialPanelConstructor) return;
    materialPanelConstructor->KillMaterials();
    materialPanelConstructor->CreateMaterialPanelByList();
}

void ChangeOrder::ReconstructWeaponPanel() {
    if (!weaponPanelConstructor) return;
    weaponPanelConstructor->KillWeapon();
    weaponPanelConstructor->CreateWeaponPanelByList();
}

void ChangeOrder::ReconstructCharacterPanel() {
    if (!characterPanelConstructor) return;
    characterPanelConstructor->KillCharacters();
    characterPanelConstructor->CreateCharacterPanelByList();
}
