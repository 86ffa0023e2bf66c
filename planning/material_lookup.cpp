#include "planning/material_lookup.h"

#include "app/app_run.h"
#include "app/game_asset.h"
#include "browsers/card_build.h"
#include "browsers/character_panel.h"
#include "browsers/material_panel.h"
#include "browsers/weapon_panel.h"
#include "planning/object_selection.h"

namespace {
constexpr const char* kAlertName = "textAlert";

// Removes the previous result, keeping the alert label.
void clearResult(engine::ScreenObject& list) {
    for (auto& c : list.children())
        if (c->name() != kAlertName) list.world().destroy(c.get());
    cards::scrollToTop(list);
}

void showAlert(const std::shared_ptr<engine::Text>& alert, bool shown) {
    if (alert && alert->object()) alert->object()->setActive(shown);
}
}  // namespace

// ---- character ----

void FindMaterialForCharacter::describe(engine::TypeBuilder<FindMaterialForCharacter>& t) {
    t.field("foundMaterial", &FindMaterialForCharacter::foundMaterial)
        .field("textAlert", &FindMaterialForCharacter::textAlert);
}

void FindMaterialForCharacter::FindMaterials(engine::ScreenObject& GameMaster) {
    GameAsset* ga = GameAsset::i;
    if (!ga || !object()) return;
    foundMaterial = false;
    clearResult(*object());
    const auto& list = ga->SelectedObjectList;
    auto chosen = list.empty() || !list.front() ? nullptr : characterOfEntry(*list.front());
    auto boxes = GameMaster.get<MaterialPanelConstructor>();
    if (chosen && boxes) {
        const auto materials = ga->materialList;
        const auto characters = ga->characterList;
        for (auto& m : materials)
            for (std::size_t n = 0; n < m->characterList.size(); ++n) {
                const std::string id = GameMaterial::characterIdentifier(m->characterList[n]);
                for (auto& c : characters)
                    if (id == c->characterName && c->objectName == chosen->objectName) {
                        boxes->CreateMaterialBoxByMaterial(m, true);
                        foundMaterial = true;
                    }
            }
    }
    if (foundMaterial) {
        showAlert(textAlert, false);
        return;
    }
    showAlert(textAlert, true);
    world().log(
        "No info found. The information to find the necessary ascension materials for this weapon are still unknown "
        "in the game. If you think there is an error and there is known ascension materials for this weapon, please "
        "let me know by sending me a message at " +
        AppRun::current().settings().supportContact +
        ". You can still manually select the materials you want to track with the button at the bottom of the "
        "screen.");
}

void CharacterSelectionMenu::describe(engine::TypeBuilder<CharacterSelectionMenu>& t) {
    t.field("CharacterShowCasePanel", &CharacterSelectionMenu::CharacterShowCasePanel)
        .field("GameMaster", &CharacterSelectionMenu::GameMaster)
        .field("findMaterials", &CharacterSelectionMenu::findMaterials);
}

void CharacterSelectionMenu::onEnable() {
    GameAsset* ga = GameAsset::i;
    if (!ga || ga->SelectedObjectList.empty() || !ga->SelectedObjectList.front() || !GameMaster) return;
    if (CharacterShowCasePanel) CharacterShowCasePanel->Character = characterOfEntry(*ga->SelectedObjectList.front());
    if (auto showcase = GameMaster->get<CharacterShowcasePanelConstructor>()) showcase->CreateCharacterPanel();
    if (findMaterials) findMaterials->FindMaterials(*GameMaster);
    ga->SelectedObjectList.clear();
}

// ---- weapon ----

void FindMaterialForWeapon::describe(engine::TypeBuilder<FindMaterialForWeapon>& t) {
    t.field("foundMaterial", &FindMaterialForWeapon::foundMaterial).field("textAlert", &FindMaterialForWeapon::textAlert);
}

void FindMaterialForWeapon::FindMaterials(engine::ScreenObject& GameMaster) {
    GameAsset* ga = GameAsset::i;
    if (!ga || !object()) return;
    foundMaterial = false;
    clearResult(*object());
    auto boxes = GameMaster.get<MaterialPanelConstructor>();
    if (ga->WeaponSelected && boxes) {
        const std::string& chosen = ga->WeaponSelected->objectName;
        const auto materials = ga->materialList;
        for (auto& m : materials)
            for (auto& w : m->weaponAscensionUsage)
                if (w && w->objectName == chosen) {
                    boxes->CreateMaterialBoxByMaterial(m, false);
                    foundMaterial = true;
                }
    }
    showAlert(textAlert, !foundMaterial);
}

void WeaponSelectionMenu::describe(engine::TypeBuilder<WeaponSelectionMenu>& t) {
    t.field("WeaponShowCasePanel", &WeaponSelectionMenu::WeaponShowCasePanel)
        .field("GameMaster", &WeaponSelectionMenu::GameMaster)
        .field("findMaterials", &WeaponSelectionMenu::findMaterials);
}

void WeaponSelectionMenu::onEnable() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !GameMaster) return;
    if (WeaponShowCasePanel) WeaponShowCasePanel->gameWeapon = ga->WeaponSelected;
    if (auto showcase = GameMaster->get<WeaponShowcasePanelConstructor>()) showcase->CreateWeaponPanel();
    if (findMaterials) findMaterials->FindMaterials(*GameMaster);
}
