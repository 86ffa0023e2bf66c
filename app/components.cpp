/*
 * Fills the engine's type registry with the app's component types beside the engine's own.
 * AppRun's constructor calls it before anything else is loaded, so the types are known when the
 * screen loader builds the authored screens. Only types are passed here; what a screen may set or
 * call on a component is described by the type itself, as GameAsset::describe does with its fields
 * and ops.
 */
#include "app/components.h"

#include "app/game_asset.h"
#include "app/game_day.h"
#include "app/plan_backup.h"
#include "app/plan_keeper.h"
#include "board/panel.h"
#include "board/board_clear.h"
#include "board/confirm_dialog.h"
#include "board/empty_hint.h"
#include "board/info_view.h"
#include "board/open_panel.h"
#include "board/panel_constructor.h"
#include "board/panel_day.h"
#include "board/panel_editing.h"
#include "board/scroll_aids.h"
#include "browsers/catalogue_filter.h"
#include "browsers/change_order.h"
#include "browsers/character_panel.h"
#include "browsers/material_panel.h"
#include "browsers/weapon_panel.h"
#include "engine/ui.h"
#include "goals/goal_board.h"
#include "goals/goal_editor.h"
#include "board/tracking_undo.h"
#include "goals/goal_list.h"
#include "goals/material_view.h"
#include "goals/today_section.h"
#include "goals/material_plan_view.h"
#include "inventory/inventory_screen.h"
#include "navigation/menu_manager.h"
#include "navigation/view_behaviours.h"
#include "notices/notices.h"
#include "notices/reader.h"
#include "planning/material_lookup.h"
#include "planning/menu_configurations.h"
#include "planning/object_selection.h"
#include "roster/import_sheet.h"
#include "roster/owned_sheet.h"
#include "roster/roster_keeper.h"
#include "roster/roster_screen.h"
#include "schedule/plan_screen.h"
#include "schedule/schedule_keeper.h"
#include "schedule/today_done_keeper.h"
#include "settings/game_settings_keeper.h"
#include "settings/my_game_sheet.h"
#include "sound/sound.h"

void registerAllComponents() {
    // The registry is reached through instance() and does not belong to a run, so this function
    // works on it once for each AppRun constructed.
    auto& r = engine::TypeRegistry::instance();
    engine::registerEngineTypes(r);
    // Application state
    r.add<GameAsset>();
    // GameAsset finds this one through PlanKeeper::i and checks it for null. With no PlanKeeper in
    // the screens, the board still loads, but its counts stay as stored and adoptCounts does
    // nothing.
    r.add<PlanKeeper>();
    r.add<GameDay>();
    r.add<PlanBackup>();
    r.add<DayRolloverChoice>();
    // A component of its own, separate from the GameAsset::die op that erases the stored state:
    // its start() switches off the object it sits on.
    r.add<die>();
    // Board
    r.add<Panel>();
    // GameAsset::start looks for this with get<PanelConstructor>() on itself to restore the stored
    // board, while takeUp and DeleteAll go through PanelConstructor::i.
    r.add<PanelConstructor>();
    r.add<OpenPanel>();
    r.add<PanelDay>();
    r.add<PanelMaterialGroup>();
    r.add<ScrollerDay>();
    r.add<disappearOnScoll>();
    r.add<jumpto>();
    r.add<ConfirmDialog>();
    r.add<BoardClear>();
    r.add<EmptyBoardHint>();
    r.add<PanelSlider>();
    r.add<TextEdit>();
    r.add<UpdateText>();
    r.add<FindCraftingMaterial>();
    r.add<FindMonsterForMaterialDrop>();
    r.add<MonsterCard>();
    r.add<AdjustQuantity>();
    // Planning
    r.add<ObjectSelection>();
    r.add<MenuConfigurations>();
    r.add<DisableWhileSelectionListEmpty>();
    r.add<CharacterSelectionMenu>();
    r.add<FindMaterialForCharacter>();
    r.add<WeaponSelectionMenu>();
    r.add<FindMaterialForWeapon>();
    // Catalogue browsers
    r.add<CharacterPanel>();
    r.add<CharacterPanelConstructor>();
    r.add<CharacterShowcasePanelConstructor>();
    r.add<WeaponPanel>();
    r.add<WeaponPanelConstrutor>();
    r.add<WeaponShowcasePanelConstructor>();
    r.add<MaterialPanel>();
    r.add<MaterialPanelConstructor>();
    r.add<MaterialMenu>();
    r.add<ChangeOrder>();
    r.add<CatalogueFilter>();
    // Goals
    r.add<GoalEditor>();
    r.add<NumberStepper>();
    r.add<GoalSkip>();
    r.add<GoalList>();
    // GameAsset calls withdraw() on it before another window's board replaces the tracked copies
    // and before DeleteAll clears them.
    r.add<TrackingUndo>();
    r.add<TodayRow>();
    r.add<TodayMaterial>();
    r.add<TodaySection>();
    r.add<GoalCard>();
    r.add<GoalMaterialRow>();
    r.add<MaterialPlanView>();
    r.add<GoalBoard>();
    r.add<GoalBoardPanel>();
    r.add<GoalLink>();
    // Inventory
    r.add<InventoryScreen>();
    r.add<InventoryRow>();
    // My game
    r.add<GameSettingsKeeper>();
    r.add<MyGameSheet>();
    r.add<MyGameNumber>();
    // The plan day by day
    r.add<ScheduleKeeper>();
    // TodayDoneKeeper and RosterKeeper are also called by AppRun::takeUpOtherCopies, after the
    // plan, the board and the game settings. A new component that must follow changes stored by
    // another window needs a call there as well as a line here.
    r.add<TodayDoneKeeper>();
    r.add<RosterKeeper>();
    r.add<ImportSheet>();
    r.add<OwnedSheet>();
    r.add<OwnedButton>();
    r.add<RosterScreen>();
    r.add<RosterRow>();
    r.add<PlanScreen>();
    r.add<PlanGoalRow>();
    r.add<PlanChartRow>();
    r.add<PlanDayRow>();
    // Sound
    r.add<Sound>();
    r.add<SoundSwitch>();
    r.add<SimpleSound>();
    // Navigation
    r.add<MenuManager>();
    r.add<AdaptiveScroll>();
    r.add<CharacterMenu>();
    r.add<back>();
    r.add<MenuButton>();
    r.add<ToggleAnimation>();
    r.add<FlexibleGridLayout>();
    // Notices, links and diagnostics
    r.add<MenuUpdate>();
    r.add<CodeUpdate>();
    r.add<Clipboard>();
    r.add<CodeLabel>();
    r.add<RateApp>();
    r.add<Reader>();
}
