/*
 * Recomputes the hint's visibility on every update from the tracked list and the goals; without a
 * PlanKeeper, goals count as none.
 */
#include "board/empty_hint.h"

#include "app/game_asset.h"
#include "app/plan_keeper.h"

void EmptyBoardHint::describe(engine::TypeBuilder<EmptyBoardHint>& t) { t.field("hint", &EmptyBoardHint::hint); }

void EmptyBoardHint::update() {
    if (!hint || !GameAsset::i) return;
    bool goals = PlanKeeper::i && !PlanKeeper::i->plan().goals().empty();
    hint->setActive(GameAsset::i->savedMaterialList.empty() && !goals);
}
