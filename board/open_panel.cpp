/*
 * OpenMenu and the two portrait choosers record the selected panel in GameAsset, then have a menu
 * loaded and its content built. The board rebuild goes another way: it drops panels that no longer
 * match their material and has PanelConstructor build those again from panelList. Both paths reach
 * their helpers through singletons that may be null, so a missing one ends the method or skips its
 * step.
 */
#include "board/open_panel.h"

#include <unordered_set>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "board/panel_constructor.h"
#include "browsers/character_panel.h"
#include "browsers/weapon_panel.h"
#include "navigation/menu_manager.h"
#include "planning/menu_configurations.h"

void OpenPanel::describe(engine::TypeBuilder<OpenPanel>& t) {
    t.field("panelBouton", &OpenPanel::panelBouton)
        .field("SmallSelectCharacterWeaponMenu", &OpenPanel::SmallSelectCharacterWeaponMenu)
        .field("currentPanel", &OpenPanel::currentPanel)
        .op("RedoPanelList", &OpenPanel::RedoPanelList)
        .op("OpenMenu", &OpenPanel::OpenMenu)
        .op("OpenPanelSelectWeapon", &OpenPanel::OpenPanelSelectWeapon)
        .op("ClosePanelSelectWeapon", &OpenPanel::ClosePanelSelectWeapon)
        .op("OpenMenuCharacter", &OpenPanel::OpenMenuCharacter)
        .op("OpenMenuWeapon", &OpenPanel::OpenMenuWeapon);
}

// Finishes any running restore first so that panelList is complete, then decides which panels
// stay, then rebuilds the rest. Materials are matched by address, so two tracked copies with equal
// values are handled separately.
void OpenPanel::RedoPanelList() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    if (PanelConstructor::i) PanelConstructor::i->FinishRestore();
    ga->panelListTemp = ga->panelList;

    // Panels whose material is as it was when they were built stay; the others
    // are built again. Destruction waits for the end of the frame, so the old
    // objects stay children while the containers are walked and rebuilt. The
    // goals' panels are not the tracked list's and stay.
    std::unordered_set<const GameMaterial*> tracked, kept;
    for (auto& p : ga->panelList)
        if (p && p->material) tracked.insert(p->material.get());
    if (auto& board = ga->VerticalLayout)
        for (auto& child : board->children()) {
            auto p = child->get<Panel>();
            if (!p || child->pendingDestroy()) continue;
            // The kept check lets one board panel per material survive; a second one for the same
            // material is destroyed. A panel without a material is never in tracked, so it goes
            // too.
            if (tracked.count(p->material.get()) && !kept.count(p->material.get()) && p->showsAsBuilt()) {
                kept.insert(p->material.get());
                // A count drawn after it was built (the one count shared) may be newer than its copy is now.
                p->GenerateQuantity();
            } else
                world().destroy(child.get());
        }
    // Day panels get no comparison of their own: they stay or go with the board panel of the same
    // material.
    for (int d = 0; d < 7; ++d)
        if (auto& list = ga->dayLayout(d))
            for (auto& child : list->children())
                if (auto p = child->get<Panel>(); p && !kept.count(p->material.get())) world().destroy(child.get());

    ga->panelList = ga->panelListTemp;
    if (ga->GameMaster)
        if (auto pc = ga->GameMaster->get<PanelConstructor>()) {
            // Has to follow the destroys and the reset of panelList: rebuildExcept builds a panel
            // for each entry whose material is outside kept, and removes nothing itself.
            pc->rebuildExcept(kept);
            // Each build runs this too, but nothing is built when every panel was kept or none is
            // tracked, and the day lists may still have lost panels.
            pc->CheckActiveScrollDay();
        }
    if (MenuManager::i) MenuManager::i->LoadDefaultMenu();
}

void OpenPanel::OpenMenu() {
    GameAsset* ga = GameAsset::i;
    auto panel = get<Panel>();
    if (!ga || !panel) return;
    // Stops at INT32_MAX, since one more step would overflow a signed value.
    if (ga->nbTimeOpened < INT32_MAX) ga->nbTimeOpened += 1;
    ga->selectedPanel = panel;
    if (PanelConstructor::i) PanelConstructor::i->CreateInfoPanel(panel->material);
    if (MenuManager::i) MenuManager::i->LoadPanelEditMenu();
    AppRun::current().store().setInt(GameAsset::kTimesOpenedKey, ga->nbTimeOpened);
}

void OpenPanel::OpenPanelSelectWeapon() {
    if (SmallSelectCharacterWeaponMenu) SmallSelectCharacterWeaponMenu->setActive(true);
}

void OpenPanel::ClosePanelSelectWeapon() {
    if (SmallSelectCharacterWeaponMenu) SmallSelectCharacterWeaponMenu->setActive(false);
}

void OpenPanel::OpenMenuCharacter() {
    GameAsset* ga = GameAsset::i;
    MenuManager* mm = MenuManager::i;
    if (!ga || !mm) return;
    ga->selectedForSelectionCharacter = false;
    ga->selectedPanel = currentPanel;
    mm->LoadCharacterMenu();
    if (CharacterPanelConstructor::i) CharacterPanelConstructor::i->CreateCharacterPanelByList();
    if (mm->CharacterSelectionMenu)
        if (auto config = mm->CharacterSelectionMenu->get<MenuConfigurations>())
            config->menuForCharacterToAscendSelection = true;
}

void OpenPanel::OpenMenuWeapon() {
    GameAsset* ga = GameAsset::i;
    MenuManager* mm = MenuManager::i;
    if (!ga || !mm) return;
    ga->weaponPrefabIsToChangeObjectToAscend = true;
    ga->selectedPanel = currentPanel;
    mm->LoadWeaponSelectionMenu();
    if (ga->object())
        if (auto builder = ga->object()->get<WeaponPanelConstrutor>()) builder->CreateWeaponPanelByList();
}
