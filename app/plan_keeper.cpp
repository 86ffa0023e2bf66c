#include "app/plan_keeper.h"

#include <algorithm>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "planner/plan_merge.h"
#include "planner/plan_store.h"

PlanKeeper* PlanKeeper::i = nullptr;

void PlanKeeper::describe(engine::TypeBuilder<PlanKeeper>&) {}

void PlanKeeper::awake() { engine::claimInstance(i, *this); }

void PlanKeeper::onDestroy() { engine::releaseInstance(i, *this); }

const planner::Plan& PlanKeeper::plan() const { return AppRun::current().plan(); }

void PlanKeeper::start() { read(); }

namespace {

void logProblems(engine::World& world, const char* what, const std::vector<std::string>& problems) {
    for (auto& p : problems) world.log(std::string("Stored ") + what + ": " + p);
}

// Material key and count of each copy in the stored tracked list (the
// picture id names the catalogue record: "material/<Key>").
std::vector<std::pair<std::string, std::int64_t>> storedCopies(engine::SaveStore& store) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    if (!store.hasKey(GameAsset::kTrackedListKey)) return out;
    auto list = store.getList(GameAsset::kTrackedListKey);
    if (!list) return out;
    for (auto& m : *list) {
        if (!m.is_object() || !m.contains("materialImage") || !m["materialImage"].is_string() || !m.contains("currentQuantity") ||
            !m["currentQuantity"].is_number_integer())
            continue;
        auto id = m["materialImage"].get<std::string>();
        if (id.rfind("material/", 0) != 0) continue;
        out.emplace_back(id.substr(9), m["currentQuantity"].get<std::int64_t>());
    }
    return out;
}

}  // namespace

// A count is never taken from a value that could not be read: where the stored
// inventory (or one count of it) cannot be used, the board's counts stand in,
// as they do for a board from before goals.
void PlanKeeper::read() {
    auto& run = AppRun::current();
    auto& store = run.store();
    std::vector<planner::Goal> goals;
    if (store.hasKey(kGoalsKey)) {
        if (auto doc = store.getObject(kGoalsKey)) {
            auto r = planner::decodeGoals(*doc, run.planData());
            goals = std::move(r.value);
            if (!r.problems.empty()) {
                logProblems(world(), "goals", r.problems);
                store.setAside(kGoalsKey, "some stored goals cannot be used");
            }
        }
    }
    std::map<std::string, std::int64_t> board;
    for (auto& [key, count] : planner::inventoryFromCopies(storedCopies(store)))
        if (run.planData().material(key)) board[key] = count;
    std::map<std::string, std::int64_t> have;
    bool fromBoard = true;
    if (store.hasKey(kInventoryKey)) {
        if (auto doc = store.getObject(kInventoryKey)) {
            auto r = planner::decodeInventory(*doc, run.planData());
            if (!r.problems.empty()) {
                logProblems(world(), "inventory", r.problems);
                store.setAside(kInventoryKey, "some stored counts cannot be used");
            }
            if (!r.unusable) {
                fromBoard = false;
                have = std::move(r.value);
                for (auto& key : r.unread)
                    if (auto it = board.find(key); it != board.end()) have[key] = it->second;
            }
        }
    }
    if (fromBoard) have = std::move(board);
    run.plan().load(std::move(goals), std::move(have));
    read_ = true;
    // Counts taken from the board are stored as the inventory now, once.
    if (fromBoard && (store.hasKey(kInventoryKey) || !run.plan().inventory().empty())) inventoryChanged_ = true;
}

namespace {

// A stored plan document as the one reader gives it; empty when absent or unusable.
struct StoredPlan {
    std::vector<planner::Goal> goals;
    std::map<std::string, std::int64_t> have;
};

StoredPlan storedPlan(const std::optional<std::string>& goals, const std::optional<std::string>& inventory,
                      const planner::PlanData& data) {
    StoredPlan out;
    if (auto doc = engine::SaveStore::parseObject(goals)) out.goals = planner::decodeGoals(*doc, data).value;
    if (auto doc = engine::SaveStore::parseObject(inventory)) out.have = planner::decodeInventory(*doc, data).value;
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t n = 0; n < names.size(); ++n) out += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
    return out;
}

}  // namespace

void PlanKeeper::takeUp() {
    if (!read_) return;
    auto& run = AppRun::current();
    auto& store = run.store();
    if (!store.changedElsewhere(kGoalsKey) && !store.changedElsewhere(kInventoryKey)) return;
    const StoredPlan base = storedPlan(store.view(kGoalsKey), store.view(kInventoryKey), run.planData());
    store.takeUp(kGoalsKey);
    store.takeUp(kInventoryKey);
    const auto goalsText = store.view(kGoalsKey), inventoryText = store.view(kInventoryKey);
    const StoredPlan theirs = storedPlan(goalsText, inventoryText, run.planData());
    auto& plan = run.plan();
    auto merged = planner::mergePlans({base.goals, base.have}, {plan.goals(), plan.inventory()}, {theirs.goals, theirs.have});
    auto lostCounts = std::move(merged.lostCounts);
    auto lostGoals = merged.lostGoals.size();
    auto taken = plan.takeIn(std::move(merged.goals), std::move(merged.have));
    taken.change.clashed = lostCounts;
    told(std::move(taken));
    // What this run holds now that is not stored yet: its own changes, merged.
    goalsChanged_ = goalsChanged_ || !goalsText || "s:" + planner::encodeGoals(plan.goals()) != *goalsText;
    inventoryChanged_ = inventoryChanged_ || !inventoryText || "s:" + planner::encodeInventory(plan.inventory()) != *inventoryText;
    if (!goalsText && plan.goals().empty()) goalsChanged_ = false;
    if (!inventoryText && plan.inventory().empty()) inventoryChanged_ = false;
    auto* system = world().platform().system;
    if (!system || (lostCounts.empty() && lostGoals == 0)) return;
    std::vector<std::string> names;
    for (auto& key : lostCounts) names.push_back(run.countName(key));
    std::string what = names.empty() ? std::string() : "your count of " + joined(names);
    if (lostGoals) what += std::string(what.empty() ? "" : " and ") + (lostGoals == 1 ? "a goal" : "goals");
    system->notify("Farm Planner is open in another window too, and " + what +
                   " changed there at the same time, so it now shows what was stored there. Your change here was not "
                   "saved: make it again if you still want it.");
}

void PlanKeeper::store() {
    if (!read_) return;  // nothing of this run's own to store yet
    auto& run = AppRun::current();
    run.takeUpOtherCopies();
    if (goalsChanged_) {
        goalsChanged_ = false;
        run.store().setString(kGoalsKey, planner::encodeGoals(run.plan().goals()));
    }
    if (inventoryChanged_) {
        inventoryChanged_ = false;
        run.store().setString(kInventoryKey, planner::encodeInventory(run.plan().inventory()));
    }
    // The board's copies carry the counts too: stored in the same moment, so
    // that a page killed between two frames never keeps one without the other.
    if (GameAsset::i) GameAsset::i->saveIfChanged();
}

void PlanKeeper::update() {
    if ((goalsChanged_ || inventoryChanged_) && !world().pending(storeTask_))
        storeTask_ = world().after(*this, 0, engine::TimeBase::Frame, [this] { store(); });
}
void PlanKeeper::onPause(bool pauseStatus) {
    if (pauseStatus) store();
}
void PlanKeeper::onQuit() { store(); }

planner::Result PlanKeeper::told(planner::Result r) {
    if (!r.ok() || r.change.empty()) return r;
    if (r.change.goals) goalsChanged_ = true;
    else inventoryChanged_ = true;
    auto listeners = listeners_;  // a listener may stop listening
    for (auto& [owner, listener] : listeners) listener(r.change);
    return r;
}

planner::Result PlanKeeper::addGoal(planner::Goal goal) { return told(AppRun::current().plan().addGoal(std::move(goal))); }
planner::Result PlanKeeper::editGoal(const planner::Goal& goal) { return told(AppRun::current().plan().editGoal(goal)); }
planner::Result PlanKeeper::removeGoal(planner::GoalId id) { return told(AppRun::current().plan().removeGoal(id)); }
planner::Result PlanKeeper::restoreGoal(const planner::Goal& goal, std::size_t position) {
    return told(AppRun::current().plan().restoreGoal(goal, position));
}
planner::Result PlanKeeper::moveGoal(planner::GoalId id, std::size_t position) {
    return told(AppRun::current().plan().moveGoal(id, position));
}
planner::Result PlanKeeper::setHave(const std::string& material, std::int64_t count) {
    return told(AppRun::current().plan().setHave(material, count));
}
planner::Result PlanKeeper::addHave(const std::string& material, std::int64_t by) {
    std::int64_t now = plan().have(material);
    std::int64_t next = std::clamp<std::int64_t>(now + by, 0, planner::Plan::kMaxCount);
    if (next == now) return {};
    return setHave(material, next);
}
planner::Result PlanKeeper::craft(const std::string& material, std::int64_t count) {
    return told(AppRun::current().plan().craft(material, count));
}

planner::Imported PlanKeeper::takeImport(planner::Roster& roster, const planner::ImportOutcome& outcome) {
    auto imported = planner::applyImport(AppRun::current().plan(), roster, outcome);
    imported.result = importTold(std::move(imported.result));
    return imported;
}

planner::Result PlanKeeper::undoImport(planner::Roster& roster, const planner::ImportUndo& undo) {
    return importTold(planner::undoImport(AppRun::current().plan(), roster, undo));
}

// Both goals and counts are stored: the goals' current levels may follow the roster.
planner::Result PlanKeeper::importTold(planner::Result r) {
    if (r.ok() && !r.change.empty()) goalsChanged_ = inventoryChanged_ = true;
    r = told(std::move(r));
    store();
    return r;
}

void PlanKeeper::listen(const engine::Component& owner, Listener listener) {
    listeners_.emplace_back(&owner, std::move(listener));
}

void PlanKeeper::stopListening(const engine::Component& owner) {
    std::erase_if(listeners_, [&](auto& l) { return l.first == &owner; });
}
