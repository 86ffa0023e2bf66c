#include "planning/object_selection.h"

#include <algorithm>

#include "app/game_asset.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "browsers/character_panel.h"
#include "browsers/material_panel.h"
#include "browsers/weapon_panel.h"
#include "navigation/menu_manager.h"
#include "planning/menu_configurations.h"
#include "sound/sound.h"

void ObjectSelection::describe(engine::TypeBuilder<ObjectSelection>& t) {
    t.field("selected", &ObjectSelection::selected)
        .field("gameMaterial", &ObjectSelection::gameMaterial)
        .field("gameCharacter", &ObjectSelection::gameCharacter)
        .field("gameWeapon", &ObjectSelection::gameWeapon)
        .field("selectionAuthorized", &ObjectSelection::selectionAuthorized)
        .field("justGotClicked", &ObjectSelection::justGotClicked)
        .op("ClickedOnObjet", &ObjectSelection::ClickedOnObjet)
        .op("CreateMaterialFromCraftedMaterial", &ObjectSelection::CreateMaterialFromCraftedMaterial);
}

namespace {
void click() {
    if (Sound::Instance && !Sound::Instance->disable) Sound::Instance->PlayTabClickSounds();
}

void showMark(const std::shared_ptr<engine::Image>& mark, bool shown) {
    if (mark && mark->object()) mark->object()->setActive(shown);
}

// One listed entry gets the given portrait; none or several all get the edit picture.
void portraitsForList(GameAsset& ga, const engine::Picture* portrait) {
    auto& list = ga.SelectedObjectList;
    if (list.size() == 1) {
        if (list[0] && list[0]->gameMaterial) list[0]->gameMaterial->objectToAscend = portrait;
        return;
    }
    for (auto& entry : list)
        if (entry && entry->gameMaterial) entry->gameMaterial->objectToAscend = ga.editImage;
}

// Turns the selection into tracked panels and shows the board.
void creationTail(GameAsset& ga) {
    if (auto pc = ga.get<PanelConstructor>()) pc->CreatePanelByList();
    if (MenuManager::i) MenuManager::i->LoadDefaultMenu();
    ga.SelectedObjectList.clear();
    ga.saveTrackedList();
}

bool is(const std::shared_ptr<engine::ScreenObject>& current, const std::shared_ptr<engine::ScreenObject>& menu) {
    return current && current == menu;
}
}  // namespace

void ObjectSelection::toggle(const engine::Picture* portrait, bool withPortrait) {
    GameAsset& ga = *GameAsset::i;
    auto card = get<MaterialPanel>();
    auto mark = card ? card->check : nullptr;
    auto& list = ga.SelectedObjectList;
    if (selected) {
        showMark(mark, false);
        auto me = std::find_if(list.begin(), list.end(), [this](auto& e) { return e.get() == this; });
        if (me != list.end()) list.erase(me);
        selected = false;
    } else {
        showMark(mark, true);
        if (withPortrait && gameMaterial) gameMaterial->objectToAscend = portrait;
        list.push_back(self<ObjectSelection>());
        selected = true;
    }
}

void ObjectSelection::ClickedOnObjet() {
    if (!selectionAuthorized) return;
    GameAsset* ga = GameAsset::i;
    MenuManager* mm = MenuManager::i;
    if (!ga || !mm || !mm->CurrentMenu || !object()) return;
    const auto& current = mm->CurrentMenu;
    auto materialCard = get<MaterialPanel>();
    auto characterCard = get<CharacterPanel>();
    auto characterMenu = mm->CharacterMenu ? mm->CharacterMenu->get<::CharacterMenu>() : nullptr;

    if (is(current, mm->MaterialMenu)) {
        click();
        if (materialCard) gameMaterial = materialCard->material;
        toggle(nullptr, false);
    } else if (is(current, mm->CharacterSelectionMenu)) {
        if (characterCard) gameCharacter = characterCard->Character;
        click();
        for (auto& entry : ga->SelectedObjectList)
            if (entry)
                if (auto other = entry->get<CharacterPanel>()) showMark(other->check, false);
        ga->SelectedObjectList.clear();
        if (characterCard) showMark(characterCard->check, true);
        ga->SelectedObjectList.push_back(self<ObjectSelection>());
        selected = true;
        // As with a weapon, the picked character's materials open at once.
        if (auto config = current->get<MenuConfigurations>()) config->CheckIfForCharacterToAscendSelection();
    } else if (is(current, mm->CharacterMenu) && !(characterMenu && characterMenu->selectedForPanelGoal)) {
        click();
        if (characterCard) gameCharacter = characterCard->Character;
        const engine::Picture* picture = gameCharacter ? gameCharacter->characterImage : nullptr;
        if (auto& p = ga->selectedPanel) {
            if (p->objectToAscend) p->objectToAscend->setPicture(picture);
            if (p->material) p->material->objectToAscend = picture;
            GameAsset::trackedMaterialChanged();
        }
        mm->LoadPanelEditMenu();
    } else if (is(current, mm->CharacterMenu)) {
        click();
        if (characterCard) gameCharacter = characterCard->Character;
        portraitsForList(*ga, gameCharacter ? gameCharacter->characterImage : nullptr);
        creationTail(*ga);
    } else if (is(current, mm->WeaponSelectionMenu) && !ga->weaponPrefabIsToChangeObjectToAscend) {
        if (auto weaponCard = get<WeaponPanel>()) gameWeapon = weaponCard->gameWeapon;
        portraitsForList(*ga, gameWeapon ? gameWeapon->weaponImage : nullptr);
        creationTail(*ga);
    } else if (is(current, mm->WeaponSelectionMenu)) {
        // The weapon card handles this tap itself.
    } else if (is(current, mm->WeaponInfoMenu)) {
        click();
        if (materialCard) gameMaterial = materialCard->material;
        const engine::Picture* picture = ga->WeaponSelected ? ga->WeaponSelected->weaponImage : nullptr;
        toggle(picture, ga->WeaponSelected != nullptr);
    } else if (is(current, mm->CharacterInfoMenu)) {
        click();
        if (materialCard) gameMaterial = materialCard->material;
        const engine::Picture* picture = ga->CharacterSelected ? ga->CharacterSelected->characterImage : nullptr;
        toggle(picture, ga->CharacterSelected != nullptr);
    }
}

void ObjectSelection::CreateMaterialFromCraftedMaterial() {
    GameAsset* ga = GameAsset::i;
    auto panel = get<Panel>();
    if (!ga || !panel || !panel->material) return;
    gameMaterial = panel->material->craftMaterial;
    if (!gameMaterial) return;
    ga->SelectedObjectList.push_back(self<ObjectSelection>());
    if (ga->GameMaster)
        if (auto pc = ga->GameMaster->get<PanelConstructor>()) pc->CreatePanelByListWithoutObjectToAscend();
    if (MenuManager::i) MenuManager::i->LoadDefaultMenu();
}
