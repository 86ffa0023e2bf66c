/*
 * Asks what to clear from the board and carries out two of the answers. Open counts the tracked
 * materials and the goals, words the question from the two counts and shows the choices that fit
 * them. ClearGoals and ClearAll hide the dialog themselves and then remove, while clearing only
 * the tracked materials is left to the dialog's own Confirm.
 */
#include "board/board_clear.h"

#include <vector>

#include "app/game_asset.h"
#include "app/plan_keeper.h"

void BoardClear::describe(engine::TypeBuilder<BoardClear>& t) {
    t.field("dialog", &BoardClear::dialog)
        .field("body", &BoardClear::body)
        .field("confirm", &BoardClear::confirm)
        .field("confirmLabel", &BoardClear::confirmLabel)
        .field("clearAll", &BoardClear::clearAll)
        .field("clearGoals", &BoardClear::clearGoals)
        .op("Open", &BoardClear::Open)
        .op("ClearGoals", &BoardClear::ClearGoals)
        .op("ClearAll", &BoardClear::ClearAll);
}

namespace {
// Only 1 takes the singular: 1 gives "1 goal", 0 gives "0 goals".
std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

// A missing GameAsset or PlanKeeper counts as zero. With 3 tracked and 2 goals, confirm and
// clearAll show; with 0 and 2, only clearGoals; with 0 and 0, none of the three.
void BoardClear::Open() {
    const std::size_t tracked = GameAsset::i ? GameAsset::i->savedMaterialList.size() : 0;
    const std::size_t goals = PlanKeeper::i ? PlanKeeper::i->plan().goals().size() : 0;
    std::string says;
    if (tracked && goals)
        says = "The board shows " + counted(tracked, "tracked material", "tracked materials") + " and the materials of " +
               counted(goals, "goal", "goals") + ". What should go? This cannot be undone.";
    else if (goals)
        says = "The board shows only the materials of your " + counted(goals, "goal", "goals") +
               ". Removing the goals removes them; the counts you entered stay. This cannot be undone.";
    else if (tracked)
        says = "Every tracked material and its quantities will be removed. This cannot be undone.";
    else
        says = "The board is empty: there is nothing to clear.";
    if (body) body->setText(says);
    // Each control is set both ways on every Open, because its state from the previous opening
    // would otherwise remain.
    if (confirm) confirm->setActive(tracked > 0);
    if (confirmLabel) confirmLabel->setText(goals ? "Only the tracked materials" : "Delete all");
    if (clearAll) clearAll->setActive(tracked && goals);
    if (clearGoals) clearGoals->setActive(!tracked && goals);
    if (dialog) dialog->Open();
}

void BoardClear::ClearGoals() {
    if (dialog) dialog->Cancel();
    if (!PlanKeeper::i) return;
    // The ids are copied first, since removing goals while walking the plan's own list could
    // invalidate the loop.
    std::vector<planner::GoalId> ids;
    for (auto& g : PlanKeeper::i->plan().goals()) ids.push_back(g.id);
    std::size_t removed = 0;
    // Only removals that succeed are counted, so the notice gives the number that really went.
    for (auto id : ids)
        if (PlanKeeper::i->removeGoal(id).ok()) ++removed;
    if (auto* system = world().platform().system; system && removed)
        system->notify(counted(removed, "goal", "goals") + " removed.");
}

// Cancel only hides the overlay, so onConfirm does not run as well. ClearGoals cancels again,
// which changes nothing on a hidden dialog.
void BoardClear::ClearAll() {
    if (dialog) dialog->Cancel();
    if (GameAsset::i) GameAsset::i->DeleteAll();
    ClearGoals();
}
