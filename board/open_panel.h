// Opens a panel's edit menu and its portrait choosers, and rebuilds the whole
// board from the tracked panels.
#pragma once

#include <memory>

#include "board/panel.h"

class OpenPanel : public engine::Behaviour<OpenPanel> {
public:
    static constexpr const char* kTypeName = "OpenPanel";
    static void describe(engine::TypeBuilder<OpenPanel>& t);

    std::shared_ptr<engine::Button> panelBouton;
    std::shared_ptr<engine::ScreenObject> SmallSelectCharacterWeaponMenu;
    std::shared_ptr<Panel> currentPanel;

    // Destroys every board panel and day panel, builds them again from
    // panelList and shows the board.
    void RedoPanelList();

    // Opens the edit menu for the panel on this object.
    void OpenMenu();
    void OpenPanelSelectWeapon();
    void ClosePanelSelectWeapon();
    // Open the character menu or the weapon list to pick currentPanel's portrait.
    void OpenMenuCharacter();
    void OpenMenuWeapon();
};
