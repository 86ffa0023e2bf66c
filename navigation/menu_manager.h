// Switches between the full-screen menus, at once or after a short delay, sets
// the selection-mode flags on the way, shows the add button only on the board,
// and steps back when the back key is held.
#pragma once

#include <memory>
#include <unordered_set>

#include "engine/ui.h"

class MenuManager : public engine::Behaviour<MenuManager> {
public:
    static constexpr const char* kTypeName = "MenuManager";
    static void describe(engine::TypeBuilder<MenuManager>& t);
    static MenuManager* i;

    using ObjRef = std::shared_ptr<engine::ScreenObject>;
    ObjRef CurrentMenu;
    ObjRef DefaultMenu;
    ObjRef SelectionMenu;
    ObjRef WeaponSelectionMenu;
    ObjRef WeaponInfoMenu;
    ObjRef MaterialMenu;
    ObjRef CharacterMenu;
    ObjRef CharacterSelectionMenu;
    ObjRef PanelEditMenu;
    ObjRef CharacterInfoMenu;
    ObjRef TutoMenu;
    ObjRef DisclaimerMenu;
    ObjRef GoalEditMenu;
    ObjRef GoalsMenu;
    ObjRef GoalEditReturn;  // the menu the goal editor was opened from
    ObjRef PanelEditReturn;  // the menu a material view for the goals was opened from (openMaterialView)
    ObjRef InventoryMenu;
    ObjRef MyGameMenu;  // the player's game settings, from the About sheet
    ObjRef PlanMenu;    // the plan day by day, from the hub or the board's Today card
    ObjRef RosterMenu;  // the characters and weapons the player owns, from the hub

    // A delayed switch shows its menu on the next frame: the list it opens has
    // built its first screenful in the tap's frame, so the screen appears whole.
    static constexpr float kMenuDelay = 0.0f;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void LoadDefaultMenu();
    void LoadSelectionMenu();
    void LoadMaterialMenu();
    void LoadWeaponSelectionMenu();
    void LoadWeaponSelectionMenuWithPanelGoal();
    void LoadWeaponInfoMenu();
    void LoadCharacterSelectionMenu();
    void LoadCharacterMenu();
    void LoadCharacterMenuWithPanelGoal();
    void LoadCharacterInfoMenu();
    void LoadPanelEditMenu();
    void LoadDisclaimerMenu();
    void LoadGoalEditMenu();
    void LoadGoalsMenu();
    // The goals screen opened from a goal's panel: back returns to the board.
    void LoadGoalsMenuFromBoard();
    // The inventory screen from the hub or from the board's header: back returns there.
    void LoadInventoryMenu();
    void LoadInventoryMenuFromBoard();
    // The My game sheet from the About sheet: back returns there.
    void LoadMyGameMenu();
    // The plan screen from the hub or from the board: back returns there.
    void LoadPlanMenu();
    void LoadPlanMenuFromBoard();
    // The roster screen from the hub: back returns there.
    void LoadRosterMenu();
    // The My game sheet from the plan screen: back returns to the plan.
    void LoadMyGameMenuFromPlan();
    void CloseTutoMenu();
    void CloseDisclaimerMenu();
    void BackFromMenu();
    void SetActiveCurrentMenu();
    void SetActiveCurrenMenuDelay(float delay);
    void DisableAllMenu();
    void EnablePanelButton();
    void DisablePanelButton();

private:
    // Screens reached from both the hub and the board go back to the one they came from.
    std::unordered_set<const engine::ScreenObject*> openedFromBoard_;
    void openFrom(const ObjRef& menu, bool fromBoard);
    bool openedFromBoard(const ObjRef& menu) const;
    void backToWhereOpened(const ObjRef& menu);
    bool myGameFromPlan_ = false;
    void hideMenusBut(const ObjRef& kept);
    void immediateSwitch(const ObjRef& menu);
    void delayedSwitch(const ObjRef& menu);
    engine::TaskId OpenMenuDelay(float delay);
};

// Puts the board's scroll view back at its top.
class AdaptiveScroll : public engine::Behaviour<AdaptiveScroll> {
public:
    static constexpr const char* kTypeName = "AdaptiveScroll";
    static void describe(engine::TypeBuilder<AdaptiveScroll>& t);
    std::shared_ptr<engine::ScrollView> scrollView;
    void start() override { SetScrollViewTop(); }
    void SetScrollViewTop();
};

// Remembers whether the character menu was opened to choose the goal of the
// materials just selected.
class CharacterMenu : public engine::Behaviour<CharacterMenu> {
public:
    static constexpr const char* kTypeName = "CharacterMenu";
    static void describe(engine::TypeBuilder<CharacterMenu>& t);
    bool selectedForPanelGoal = false;
    void ye() { selectedForPanelGoal = true; }
};

// While its object is active, each frame with the back key held opens the selection hub.
class back : public engine::Behaviour<back> {
public:
    static constexpr const char* kTypeName = "back";
    static void describe(engine::TypeBuilder<back>&) {}
    void update() override;
};
