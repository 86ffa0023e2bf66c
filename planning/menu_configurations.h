// The confirm of the character selection, and the button that stays greyed
// out while nothing is selected.
#pragma once

#include <memory>

#include "engine/ui.h"

class Panel;

class MenuConfigurations : public engine::Behaviour<MenuConfigurations> {
public:
    static constexpr const char* kTypeName = "MenuConfigurations";
    static void describe(engine::TypeBuilder<MenuConfigurations>& t);

    bool Selectable = false;
    bool menuForCharacterToAscendSelection = false;
    std::shared_ptr<Panel> panelToEdit;

    // Records the picked character and opens its information menu.
    void CheckIfForCharacterToAscendSelection();
};

class DisableWhileSelectionListEmpty : public engine::Behaviour<DisableWhileSelectionListEmpty> {
public:
    static constexpr const char* kTypeName = "DisableWhileSelectionListEmpty";
    static void describe(engine::TypeBuilder<DisableWhileSelectionListEmpty>&) {}
    void update() override;
};
