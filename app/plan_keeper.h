// Keeps the player's plan (goals and inventory) across runs and is the one
// way the screens change it: each command goes to the plan, the change is
// told to the listeners, and what changed is stored in the frame after the one
// that shows it (at once when the page is hidden or closed).
// At start it reads the stored plan, keeping aside whatever it cannot use;
// on the first start after goals came, a board tracked before them gives the
// inventory its counts.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui.h"
#include "planner/plan.h"
#include "planner/roster.h"

class PlanKeeper : public engine::Behaviour<PlanKeeper> {
public:
    static constexpr const char* kTypeName = "PlanKeeper";
    static void describe(engine::TypeBuilder<PlanKeeper>& t);
    static PlanKeeper* i;

    static constexpr const char* kGoalsKey = "planGoals";
    static constexpr const char* kInventoryKey = "planInventory";

    void awake() override;
    void start() override;
    void update() override;
    void onPause(bool pauseStatus) override;
    void onQuit() override;
    void onDestroy() override;

    const planner::Plan& plan() const;

    // ---- commands ----
    planner::Result addGoal(planner::Goal goal);
    planner::Result editGoal(const planner::Goal& goal);
    planner::Result removeGoal(planner::GoalId id);
    planner::Result restoreGoal(const planner::Goal& goal, std::size_t position);
    planner::Result moveGoal(planner::GoalId id, std::size_t position);
    planner::Result setHave(const std::string& material, std::int64_t count);
    // Steps the one count by `by`, staying within 0 .. Plan::kMaxCount.
    planner::Result addHave(const std::string& material, std::int64_t by);
    planner::Result craft(const std::string& material, std::int64_t count);
    // An import (planner::applyImport): the plan through Plan::takeImport, then
    // the roster; both stored now. RosterKeeper holds the roster and calls these.
    planner::Imported takeImport(planner::Roster& roster, const planner::ImportOutcome& outcome);
    planner::Result undoImport(planner::Roster& roster, const planner::ImportUndo& undo);

    // Another open copy stored goals or counts since this run read or wrote
    // them: merged into this run's plan (planner::mergePlans), the screens
    // told, and what then differs from what is stored is marked to be stored.
    // The player is told of each own change the other copy's replaced.
    void takeUp();
    // Stores what changed now (before the next frame).
    void store();

    // Hears every change until the owner stops listening (in its onDestroy at the latest).
    using Listener = std::function<void(const planner::Change&)>;
    void listen(const engine::Component& owner, Listener listener);
    void stopListening(const engine::Component& owner);

private:
    planner::Result told(planner::Result r);
    planner::Result importTold(planner::Result r);
    void read();
    bool read_ = false;
    bool goalsChanged_ = false;
    bool inventoryChanged_ = false;
    engine::TaskId storeTask_ = 0;
    std::vector<std::pair<const engine::Component*, Listener>> listeners_;
};
