/*
 * Opens the material screen and a goal's detail for callers that hold only a key or a goal number.
 * A material with a live board panel opens through that panel's own menu. Any other gets a new
 * copy of its catalogue record, with the plan's count written in, shown in a new info panel.
 */
#include "goals/material_view.h"

#include <algorithm>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "board/open_panel.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "catalogue/catalogue.h"
#include "goals/goal_list.h"
#include "navigation/menu_manager.h"

namespace {

// The live board panel of the hand-tracked copy of a material; null when it is not tracked by hand.
std::shared_ptr<Panel> trackedPanel(const std::string& key) {
    GameAsset* ga = GameAsset::i;
    if (!ga || !ga->VerticalLayout) return nullptr;
    for (auto& c : ga->VerticalLayout->children()) {
        // A panel waiting to be destroyed is still among the children, so it is passed over here.
        if (c->pendingDestroy()) continue;
        auto p = c->get<Panel>();
        if (p && p->material && GameAsset::materialKey(*p->material) == key) return p;
    }
    return nullptr;
}

}  // namespace

// Compares addresses, not keys: a second copy of a saved material still counts as opened for the
// goals. Null gives false.
bool materialViewIsForGoals(const GameMaterial* shown) {
    GameAsset* ga = GameAsset::i;
    if (!ga || !shown) return false;
    return std::none_of(ga->savedMaterialList.begin(), ga->savedMaterialList.end(),
                        [&](const std::shared_ptr<GameMaterial>& m) { return m.get() == shown; });
}

bool openMaterialView(const std::string& key) {
    GameAsset* ga = GameAsset::i;
    MenuManager* mm = MenuManager::i;
    if (!ga || !mm || !PanelConstructor::i) return false;
    // trackedPanel searches the layout's children, so a restore in progress is finished first; a
    // panel not yet rebuilt could be missed.
    if (PanelConstructor::i->restoring()) PanelConstructor::i->FinishRestore();
    // Read before the calls below, which may change the current menu.
    const auto from = mm->CurrentMenu;
    if (auto tracked = trackedPanel(key)) {
        if (auto open = tracked->object()->get<OpenPanel>()) open->OpenMenu();
    } else {
        auto record = AppRun::current().catalogue().material(key);
        if (!record) return false;
        auto copy = std::make_shared<GameMaterial>(*record);
        copy->objectToAscend = nullptr;
        const auto have = PlanKeeper::i ? PlanKeeper::i->plan().have(key) : 0;
        // The plan counts in 64 bits, so the cap is applied before narrowing to 32.
        copy->currentQuantity = static_cast<std::int32_t>(std::min<std::int64_t>(have, planner::Plan::kMaxCount));
        copy->maxQuantity = copy->currentQuantity;
        auto view = PanelConstructor::i->CreateInfoPanel(copy);
        ga->selectedPanel = view ? view->get<Panel>() : nullptr;
        mm->LoadPanelEditMenu();
    }
    // When already on the edit screen, the earlier return target is kept; otherwise Back would
    // lead to the same screen.
    if (from && from != mm->PanelEditMenu) mm->PanelEditReturn = from;
    return true;
}

void openGoalDetail(std::int32_t goal) {
    MenuManager* mm = MenuManager::i;
    if (!mm || !mm->GoalsMenu) return;
    mm->LoadGoalsMenuFromBoard();
    if (auto list = mm->GoalsMenu->get<GoalList>()) list->openDetail(planner::GoalId(goal));
}

void GoalLink::describe(engine::TypeBuilder<GoalLink>& t) {
    t.field("goal", &GoalLink::goal)
        .field("portrait", &GoalLink::portrait)
        .field("label", &GoalLink::label)
        .op("Open", &GoalLink::Open);
}

void GoalLink::Open() { openGoalDetail(goal); }
