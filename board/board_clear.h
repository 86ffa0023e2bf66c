// The board's Clear question: it names what the board holds and lets the
// player choose what goes, the hand-tracked materials, the goals or both.
// Goals go through the plan's commands; the player is told how many went.
#pragma once

#include <memory>

#include "board/confirm_dialog.h"
#include "engine/ui.h"

class BoardClear : public engine::Behaviour<BoardClear> {
public:
    static constexpr const char* kTypeName = "BoardClear";
    static void describe(engine::TypeBuilder<BoardClear>& t);

    std::shared_ptr<ConfirmDialog> dialog;          // its Confirm clears the tracked materials
    std::shared_ptr<engine::Text> body;
    std::shared_ptr<engine::ScreenObject> confirm;  // the tracked materials only
    std::shared_ptr<engine::Text> confirmLabel;
    std::shared_ptr<engine::ScreenObject> clearAll;    // the tracked materials and every goal
    std::shared_ptr<engine::ScreenObject> clearGoals;  // every goal, when nothing is tracked

    void Open();
    void ClearGoals();
    void ClearAll();
};
