// Opening the material view from wherever a material or a goal is shown: a
// goal's panel on the board, a goal's material row, a Today row. A material
// tracked by hand opens its tracked copy's edit screen; any other opens the
// same screen for the goals alone (the one count typed or stepped, each
// goal's share, source, drops, crafting), with nothing to untrack. Back
// returns to the screen it was opened from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui.h"

struct GameMaterial;

// key: the catalogue key the plan uses. False when the catalogue has no such material.
bool openMaterialView(const std::string& materialKey);
// The material view shows a copy the board does not track (opened for the goals).
bool materialViewIsForGoals(const GameMaterial* shown);
// Opens a goal's materials on the goals screen; Back returns to the board.
void openGoalDetail(std::int32_t goal);

// A portrait or a line that stands for one goal: a tap opens that goal.
class GoalLink : public engine::Behaviour<GoalLink> {
public:
    static constexpr const char* kTypeName = "GoalLink";
    static void describe(engine::TypeBuilder<GoalLink>& t);

    std::int32_t goal = 0;
    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Text> label;

    void Open();
};
