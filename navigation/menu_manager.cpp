/*
 * Shows one menu screen at a time and decides where back leads. CurrentMenu names the screen; the
 * Load methods set selection flags, switch at once or after a delay, and turn the board's add
 * button on or off. The way back is kept apart, in GoalEditReturn, PanelEditReturn,
 * openedFromBoard_ and myGameFromPlan_, and BackFromMenu picks among these by what CurrentMenu is.
 */
#include "navigation/menu_manager.h"

#include "app/game_asset.h"
#include "board/open_panel.h"
#include "browsers/character_panel.h"
#include "browsers/weapon_panel.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "goals/material_view.h"
#include "planning/object_selection.h"

MenuManager* MenuManager::i = nullptr;

void MenuManager::describe(engine::TypeBuilder<MenuManager>& t) {
    t.field("CurrentMenu", &MenuManager::CurrentMenu)
        .field("DefaultMenu", &MenuManager::DefaultMenu)
        .field("SelectionMenu", &MenuManager::SelectionMenu)
        .field("WeaponSelectionMenu", &MenuManager::WeaponSelectionMenu)
        .field("WeaponInfoMenu", &MenuManager::WeaponInfoMenu)
        .field("MaterialMenu", &MenuManager::MaterialMenu)
        .field("CharacterMenu", &MenuManager::CharacterMenu)
        .field("CharacterSelectionMenu", &MenuManager::CharacterSelectionMenu)
        .field("PanelEditMenu", &MenuManager::PanelEditMenu)
        .field("CharacterInfoMenu", &MenuManager::CharacterInfoMenu)
        .field("TutoMenu", &MenuManager::TutoMenu)
        .field("DisclaimerMenu", &MenuManager::DisclaimerMenu)
        .field("GoalEditMenu", &MenuManager::GoalEditMenu)
        .field("GoalsMenu", &MenuManager::GoalsMenu)
        .field("GoalEditReturn", &MenuManager::GoalEditReturn)
        .field("PanelEditReturn", &MenuManager::PanelEditReturn)
        .field("InventoryMenu", &MenuManager::InventoryMenu)
        .field("MyGameMenu", &MenuManager::MyGameMenu)
        .field("PlanMenu", &MenuManager::PlanMenu)
        .field("RosterMenu", &MenuManager::RosterMenu)
        .op("LoadDefaultMenu", &MenuManager::LoadDefaultMenu)
        .op("LoadSelectionMenu", &MenuManager::LoadSelectionMenu)
        .op("LoadMaterialMenu", &MenuManager::LoadMaterialMenu)
        .op("LoadWeaponSelectionMenu", &MenuManager::LoadWeaponSelectionMenu)
        .op("LoadWeaponSelectionMenuWithPanelGoal", &MenuManager::LoadWeaponSelectionMenuWithPanelGoal)
        .op("LoadWeaponInfoMenu", &MenuManager::LoadWeaponInfoMenu)
        .op("LoadCharacterSelectionMenu", &MenuManager::LoadCharacterSelectionMenu)
        .op("LoadCharacterMenu", &MenuManager::LoadCharacterMenu)
        .op("LoadCharacterMenuWithPanelGoal", &MenuManager::LoadCharacterMenuWithPanelGoal)
        .op("LoadCharacterInfoMenu", &MenuManager::LoadCharacterInfoMenu)
        .op("LoadPanelEditMenu", &MenuManager::LoadPanelEditMenu)
        .op("LoadDisclaimerMenu", &MenuManager::LoadDisclaimerMenu)
        .op("LoadGoalEditMenu", &MenuManager::LoadGoalEditMenu)
        .op("LoadGoalsMenu", &MenuManager::LoadGoalsMenu)
        .op("LoadInventoryMenu", &MenuManager::LoadInventoryMenu)
        .op("LoadInventoryMenuFromBoard", &MenuManager::LoadInventoryMenuFromBoard)
        .op("LoadMyGameMenu", &MenuManager::LoadMyGameMenu)
        .op("LoadPlanMenu", &MenuManager::LoadPlanMenu)
        .op("LoadPlanMenuFromBoard", &MenuManager::LoadPlanMenuFromBoard)
        .op("LoadRosterMenu", &MenuManager::LoadRosterMenu)
        .op("LoadMyGameMenuFromPlan", &MenuManager::LoadMyGameMenuFromPlan)
        .op("CloseTutoMenu", &MenuManager::CloseTutoMenu)
        .op("CloseDisclaimerMenu", &MenuManager::CloseDisclaimerMenu)
        .op("BackFromMenu", &MenuManager::BackFromMenu)
        .op("SetActiveCurrentMenu", &MenuManager::SetActiveCurrentMenu)
        .op("SetActiveCurrenMenuDelay", &MenuManager::SetActiveCurrenMenuDelay)
        .op("DisableAllMenu", &MenuManager::DisableAllMenu)
        .op("EnablePanelButton", &MenuManager::EnablePanelButton)
        .op("DisablePanelButton", &MenuManager::DisablePanelButton);
}

void MenuManager::awake() { engine::claimInstance(i, *this); }

void MenuManager::onDestroy() { engine::releaseInstance(i, *this); }

void MenuManager::start() {
    // Runs before CurrentMenu is overwritten, so a menu already named there is hidden too.
    DisableAllMenu();
    CurrentMenu = DefaultMenu;
    SetActiveCurrentMenu();
    EnablePanelButton();
}

void MenuManager::update() {
    // There is no edge test: each frame in which the platform reports the key takes one step back,
    // so the platform decides how long a press counts.
    if (auto* sys = world().platform().system; sys && sys->backKeyHeld()) BackFromMenu();
}

namespace {
void show(const std::shared_ptr<engine::ScreenObject>& o, bool v) {
    if (o) o->setActive(v);
}
void clearSelection() {
    if (GameAsset::i) GameAsset::i->SelectedObjectList.clear();
}
}  // namespace

void MenuManager::DisableAllMenu() {
    // Needed besides the list in hideMenusBut, because DisclaimerMenu can be current but is not in
    // that list.
    show(CurrentMenu, false);
    hideMenusBut(nullptr);
}

// A null kept hides every menu listed. TutoMenu and DisclaimerMenu are not listed and keep their
// state. A new screen has to be added here, or DisableAllMenu hides it only while it is
// CurrentMenu.
void MenuManager::hideMenusBut(const ObjRef& kept) {
    for (auto* m : {&DefaultMenu, &SelectionMenu, &WeaponSelectionMenu, &WeaponInfoMenu, &MaterialMenu, &CharacterMenu,
                    &CharacterSelectionMenu, &PanelEditMenu, &CharacterInfoMenu, &GoalEditMenu, &GoalsMenu,
                    &InventoryMenu, &MyGameMenu, &PlanMenu, &RosterMenu})
        if (!kept || *m != kept) show(*m, false);
}

void MenuManager::SetActiveCurrentMenu() { show(CurrentMenu, true); }

void MenuManager::immediateSwitch(const ObjRef& menu) {
    // The board already shown stays shown: hiding and showing it again would
    // walk every object of a large board twice for nothing (nothing on it
    // acts on being shown; other menus rebuild their lists when shown).
    if (menu && menu == DefaultMenu && menu == CurrentMenu && menu->activeSelf()) {
        hideMenusBut(menu);
        return;
    }
    // DisableAllMenu must still see the old CurrentMenu, so the assignment comes after it.
    DisableAllMenu();
    CurrentMenu = menu;
    SetActiveCurrentMenu();
}

void MenuManager::delayedSwitch(const ObjRef& menu) {
    // Changes at once while the old screen stays visible until the delay ends, so a back press in
    // between already acts on the new menu.
    CurrentMenu = menu;
    OpenMenuDelay(kMenuDelay);
}

engine::TaskId MenuManager::OpenMenuDelay(float delay) {
    // The task shows whatever menu is current when it fires.
    std::weak_ptr<MenuManager> self = this->self<MenuManager>();
    // Two quick switches leave two tasks, and both show the later menu. An immediate switch made
    // meanwhile survives as well, though its menu is hidden and shown once more. The weak pointer
    // makes the task do nothing once the manager is gone.
    return world().after(*this, delay, engine::TimeBase::Frame, [self] {
        if (auto m = self.lock()) {
            m->DisableAllMenu();
            m->SetActiveCurrentMenu();
        }
    });
}

void MenuManager::SetActiveCurrenMenuDelay(float delay) { OpenMenuDelay(delay); }

// The add button belongs to the board: LoadDefaultMenu turns it on, and the methods that open
// another screen turn it off.
void MenuManager::EnablePanelButton() {
    if (GameAsset::i) show(GameAsset::i->AddButton, true);
}

void MenuManager::DisablePanelButton() {
    if (GameAsset::i) show(GameAsset::i->AddButton, false);
}

// A full return to the board, which also scrolls to the top and drops the selection. BackFromMenu
// switches to DefaultMenu directly where the scroll position must survive.
void MenuManager::LoadDefaultMenu() {
    if (GameAsset::i) GameAsset::i->weaponPrefabIsToChangeObjectToAscend = false;
    immediateSwitch(DefaultMenu);
    if (DefaultMenu)
        if (auto scroll = DefaultMenu->get<AdaptiveScroll>()) scroll->SetScrollViewTop();
    EnablePanelButton();
    clearSelection();
}

void MenuManager::LoadSelectionMenu() {
    immediateSwitch(SelectionMenu);
    DisablePanelButton();
}

void MenuManager::LoadMaterialMenu() {
    delayedSwitch(MaterialMenu);
    DisablePanelButton();
}

void MenuManager::LoadWeaponSelectionMenu() {
    // False and a delayed switch here, true and an immediate one in the WithPanelGoal variant. The
    // flag is set first, so it holds by the time the menu appears.
    if (GameAsset::i) GameAsset::i->selectedForSelectionWeapon = false;
    delayedSwitch(WeaponSelectionMenu);
    DisablePanelButton();
}

void MenuManager::LoadWeaponSelectionMenuWithPanelGoal() {
    if (GameAsset::i) GameAsset::i->selectedForSelectionWeapon = true;
    immediateSwitch(WeaponSelectionMenu);
    DisablePanelButton();
}

void MenuManager::LoadWeaponInfoMenu() {
    immediateSwitch(WeaponInfoMenu);
    DisablePanelButton();
}

void MenuManager::LoadCharacterSelectionMenu() {
    // For characters the flag runs the other way: true here, false in
    // LoadCharacterMenuWithPanelGoal.
    if (GameAsset::i) GameAsset::i->selectedForSelectionCharacter = true;
    delayedSwitch(CharacterSelectionMenu);
    DisablePanelButton();
}

void MenuManager::LoadCharacterMenu() {
    DisableAllMenu();
    CurrentMenu = CharacterMenu;
    // The flag is cleared before the menu is shown. The leading :: picks the class, because inside
    // MenuManager the plain name is the field.
    if (CharacterMenu)
        if (auto c = CharacterMenu->get<::CharacterMenu>()) c->selectedForPanelGoal = false;
    SetActiveCurrentMenu();
    DisablePanelButton();
}

void MenuManager::LoadCharacterMenuWithPanelGoal() {
    if (GameAsset::i) GameAsset::i->selectedForSelectionCharacter = false;
    if (CharacterMenu)
        if (auto c = CharacterMenu->get<::CharacterMenu>()) c->selectedForPanelGoal = true;
    immediateSwitch(CharacterMenu);
    DisablePanelButton();
}

void MenuManager::LoadCharacterInfoMenu() {
    immediateSwitch(CharacterInfoMenu);
    DisablePanelButton();
}

// Clearing PanelEditReturn drops a target left from an earlier visit; while it is null, back ends
// on the board.
void MenuManager::LoadPanelEditMenu() {
    PanelEditReturn = nullptr;  // openMaterialView says where it came from after this
    immediateSwitch(PanelEditMenu);
    DisablePanelButton();
}

void MenuManager::LoadDisclaimerMenu() {
    immediateSwitch(DisclaimerMenu);
    DisablePanelButton();
}

void MenuManager::LoadGoalEditMenu() {
    // Reopening the editor from itself keeps the first origin; otherwise back would lead from the
    // editor to the editor.
    if (CurrentMenu != GoalEditMenu) GoalEditReturn = CurrentMenu;
    immediateSwitch(GoalEditMenu);
    DisablePanelButton();
}

// The set holds, by address, the menus whose latest opening came from the board. If PlanMenu is
// opened from the board and later from the selection menu, its entry is erased and back goes to
// the selection menu.
void MenuManager::openFrom(const ObjRef& menu, bool fromBoard) {
    if (fromBoard) openedFromBoard_.insert(menu.get());
    else openedFromBoard_.erase(menu.get());
    immediateSwitch(menu);
    DisablePanelButton();
}

bool MenuManager::openedFromBoard(const ObjRef& menu) const { return openedFromBoard_.count(menu.get()) > 0; }

void MenuManager::backToWhereOpened(const ObjRef& menu) {
    // menu may be a reference to CurrentMenu, as BackFromMenu passes it, and the Load calls below
    // reassign that. So the origin is read and erased before either runs.
    const bool board = openedFromBoard(menu);
    openedFromBoard_.erase(menu.get());
    if (board) LoadDefaultMenu();
    else LoadSelectionMenu();
}

void MenuManager::LoadGoalsMenu() { openFrom(GoalsMenu, false); }

void MenuManager::LoadGoalsMenuFromBoard() { openFrom(GoalsMenu, true); }

void MenuManager::LoadInventoryMenu() { openFrom(InventoryMenu, false); }

void MenuManager::LoadInventoryMenuFromBoard() { openFrom(InventoryMenu, true); }

void MenuManager::LoadMyGameMenu() {
    myGameFromPlan_ = false;
    immediateSwitch(MyGameMenu);
    DisablePanelButton();
}

void MenuManager::LoadPlanMenu() { openFrom(PlanMenu, false); }

void MenuManager::LoadPlanMenuFromBoard() { openFrom(PlanMenu, true); }

void MenuManager::LoadRosterMenu() { openFrom(RosterMenu, false); }

void MenuManager::LoadMyGameMenuFromPlan() {
    // Must come first, because LoadMyGameMenu clears myGameFromPlan_.
    LoadMyGameMenu();
    myGameFromPlan_ = true;
}

void MenuManager::CloseTutoMenu() { show(TutoMenu, false); }

void MenuManager::CloseDisclaimerMenu() { show(DisclaimerMenu, false); }

void MenuManager::BackFromMenu() {
    // A reference, so after a switch m names the new menu. Each branch therefore returns or sits
    // in the else-if chain, and no test of m follows a switch.
    const ObjRef& m = CurrentMenu;
    // The goal screens keep the selection of the screen the editor came from.
    if (m && m == GoalEditMenu) {
        // Unsaved changes are asked about first.
        if (auto editor = GoalEditMenu->get<GoalEditor>(); editor && editor->back()) return;
        // Copied before GoalEditReturn is cleared; without an origin, back leads to SelectionMenu.
        auto to = GoalEditReturn ? GoalEditReturn : SelectionMenu;
        GoalEditReturn = nullptr;
        immediateSwitch(to);
        DisablePanelButton();
        return;
    }
    if (m && m == GoalsMenu) {
        // back() runs first and can use up the press inside the list. If the list was opened from
        // the board and detailGoal() is 0 after that, the same press goes on to leave the menu.
        auto list = GoalsMenu->get<GoalList>();
        // From the board, closing the goal's detail goes straight back to it.
        if (list && list->back() && !(openedFromBoard(GoalsMenu) && list->detailGoal() == 0)) return;
        backToWhereOpened(GoalsMenu);
        return;
    }
    if (m && m == MyGameMenu) {
        // Handing PlanMenu's own entry back to openFrom leaves it unchanged, so the next back
        // still goes where the plan was opened from.
        if (myGameFromPlan_) {
            // The plan screen, returning where it was opened from.
            openFrom(PlanMenu, openedFromBoard(PlanMenu));
        } else {
            LoadDisclaimerMenu();
        }
        myGameFromPlan_ = false;
        return;
    }
    if (m && (m == PlanMenu || m == InventoryMenu || m == RosterMenu)) {
        backToWhereOpened(m);
        return;
    }
    // The branches above return before this line; those that end in LoadDefaultMenu clear the
    // selection there.
    clearSelection();
    auto* master = GameAsset::i ? GameAsset::i->GameMaster.get() : nullptr;
    // A weapon's or a character's materials go back to the list they were picked from, ready to pick again.
    if (m && m == WeaponInfoMenu) {
        LoadWeaponSelectionMenuWithPanelGoal();
        if (auto list = master ? master->get<WeaponPanelConstrutor>() : nullptr) list->CreateWeaponPanelByList();
    } else if (m && m == CharacterInfoMenu) {
        // This switch is delayed, so the list is refilled before the menu is shown.
        LoadCharacterSelectionMenu();
        if (CharacterPanelConstructor::i) CharacterPanelConstructor::i->CreateCharacterPanelByList();
    } else if (m && m == SelectionMenu) LoadDefaultMenu();
    else if (m && (m == MaterialMenu || m == WeaponSelectionMenu || m == CharacterSelectionMenu)) LoadSelectionMenu();
    else if (m && m == PanelEditMenu) {
        // Serves one return only, so it is copied and cleared. GoalsMenu is the one value acted
        // on; anything else ends on the board, as null does.
        auto to = PanelEditReturn;
        PanelEditReturn = nullptr;
        auto* ga = GameAsset::i;
        const bool forGoals = ga && ga->selectedPanel && materialViewIsForGoals(ga->selectedPanel->material.get());
        // Edits of a tracked copy show on the board only after a rebuild, which ends on the board.
        auto rebuild = ga && ga->GameMaster ? ga->GameMaster->get<OpenPanel>() : nullptr;
        // The rebuild already ends on the board, so LoadDefaultMenu below serves the case without
        // an OpenPanel. A return to GoalsMenu switches once more after the rebuild.
        if (!forGoals && rebuild) rebuild->RedoPanelList();
        if (to && to == GoalsMenu) {
            immediateSwitch(GoalsMenu);
            DisablePanelButton();
        } else if (forGoals) {
            // The board as it was left, at the same place: the plan's listeners drew the count.
            immediateSwitch(DefaultMenu);
            // LoadPanelEditMenu hid the button; calling LoadDefaultMenu to restore it would also
            // scroll to the top.
            EnablePanelButton();
        } else if (!rebuild) {
            LoadDefaultMenu();
        }
    }
}

void AdaptiveScroll::describe(engine::TypeBuilder<AdaptiveScroll>& t) {
    t.field("scrollView", &AdaptiveScroll::scrollView).op("SetScrollViewTop", &AdaptiveScroll::SetScrollViewTop);
}

// The position is normalized, with 1 as the top.
void AdaptiveScroll::SetScrollViewTop() {
    if (scrollView) scrollView->setVerticalNormalizedPosition(1);
}

void CharacterMenu::describe(engine::TypeBuilder<CharacterMenu>& t) {
    t.field("selectedForPanelGoal", &CharacterMenu::selectedForPanelGoal).op("ye", &CharacterMenu::ye);
}

// Goes to SelectionMenu whatever screen is current, without the return state BackFromMenu
// consults. MenuManager::i is tested because the manager may not be awake yet or may be gone.
void back::update() {
    if (auto* sys = world().platform().system; sys && sys->backKeyHeld() && MenuManager::i)
        MenuManager::i->LoadSelectionMenu();
}
