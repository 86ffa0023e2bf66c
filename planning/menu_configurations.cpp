#include "planning/menu_configurations.h"

#include "app/game_asset.h"
#include "board/panel.h"
#include "browsers/character_panel.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

void MenuConfigurations::describe(engine::TypeBuilder<MenuConfigurations>& t) {
    t.field("Selectable", &MenuConfigurations::Selectable)
        .field("menuForCharacterToAscendSelection", &MenuConfigurations::menuForCharacterToAscendSelection)
        .field("panelToEdit", &MenuConfigurations::panelToEdit)
        .op("CheckIfForCharacterToAscendSelection", &MenuConfigurations::CheckIfForCharacterToAscendSelection);
}

void MenuConfigurations::CheckIfForCharacterToAscendSelection() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    if (ga->selectedForSelectionCharacter) {
        auto& list = ga->SelectedObjectList;
        if (list.empty() || !list.front()) return;
        ga->CharacterSelected = characterOfEntry(*list.front());
        if (MenuManager::i) MenuManager::i->LoadCharacterInfoMenu();
    } else if (menuForCharacterToAscendSelection) {
        menuForCharacterToAscendSelection = false;
    } else if (MenuManager::i) {
        MenuManager::i->LoadCharacterInfoMenu();
    }
}

void DisableWhileSelectionListEmpty::update() {
    auto button = get<engine::Button>();
    if (button && GameAsset::i) button->setInteractable(!GameAsset::i->SelectedObjectList.empty());
}
