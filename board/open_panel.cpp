#include "board/open_panel.h"

#include "app/game_asset.h"
#include "board/panel_constructor.h"
#include "navigation/menu_manager.h"

void OpenPanel::describe(engine::TypeBuilder<OpenPanel>& t) {
    t.field("panelBouton", &OpenPanel::panelBouton)
        .field("SmallSelectCharacterWeaponMenu", &OpenPanel::SmallSelectCharacterWeaponMenu)
        .field("currentPanel", &OpenPanel::currentPanel)
        .op("RedoPanelList", &OpenPanel::RedoPanelList);
}

void OpenPanel::RedoPanelList() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    ga->panelListTemp = ga->panelList;

    // Destruction waits for the end of the frame, so the old objects stay
    // children while the containers are walked and rebuilt.
    if (auto& board = ga->VerticalLayout)
        for (auto& child : board->children())
            if (child->get<Panel>()) world().destroy(child.get());
    for (int d = 0; d < 7; ++d)
        if (auto& list = ga->dayLayout(d))
            for (auto& child : list->children()) world().destroy(child.get());
    for (int d = 0; d < 7; ++d)
        if (auto& wrapper = ga->dayLayoutScroll(d)) wrapper->setActive(false);

    ga->panelList = ga->panelListTemp;
    if (ga->GameMaster)
        if (auto pc = ga->GameMaster->get<PanelConstructor>()) pc->ReCreatePanelByList();
    if (MenuManager::i) MenuManager::i->LoadDefaultMenu();
}
