#include "browsers/change_order.h"

#include "app/game_asset.h"
#include "browsers/list_order.h"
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


void ChangeOrder::OrderByMaterialStars() {
    if (!GameAsset::i) return;
    order::stable(GameAsset::i->materialList, [](const auto& a, const auto& b) { return a->stars < b->stars; });
    ReconstructMaterialPanel();
}

void ChangeOrder::OrderByMaterialName() {
    if (!GameAsset::i) return;
    order::byText(GameAsset::i->materialList, [](const auto& m) { return m->materialName; }, world().platform().collator);
    ReconstructMaterialPanel();
}

void ChangeOrder::OrderByWeaponStars() {
    if (!GameAsset::i) return;
    order::stable(GameAsset::i->weaponList, [](const auto& a, const auto& b) { return a->stars < b->stars; });
    ReconstructWeaponPanel();
}

void ChangeOrder::OrderByWeaponName() {
    if (!GameAsset::i) return;
    order::byText(GameAsset::i->weaponList, [](const auto& w) { return w->weaponName; }, world().platform().collator);
    ReconstructWeaponPanel();
}

void ChangeOrder::OrderByCharacterStars() {
    if (!GameAsset::i) return;
    order::byText(GameAsset::i->characterList, [](const auto& c) { return c->stars; }, world().platform().collator);
    ReconstructCharacterPanel();
}

void ChangeOrder::OrderByCharacterName() {
    if (!GameAsset::i) return;
    order::byText(GameAsset::i->characterList, [](const auto& c) { return c->displayName; }, world().platform().collator);
    ReconstructCharacterPanel();
}

void ChangeOrder::OrderByCharacterElements() {
    if (!GameAsset::i) return;
    order::stable(GameAsset::i->characterList, [](const auto& a, const auto& b) {
        return static_cast<int>(a->characterElement) < static_cast<int>(b->characterElement);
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
