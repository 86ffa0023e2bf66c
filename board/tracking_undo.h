// Undo for stopping tracking: for a few seconds after a material leaves the
// board, a bar on the board offers to bring it back; Undo puts the same copy
// back at its place in the tracked list, so that the board and the stored
// list are exactly as before.
#pragma once

#include <cstddef>
#include <memory>

#include "catalogue/records.h"
#include "engine/ui.h"

class TrackingUndo : public engine::Behaviour<TrackingUndo> {
public:
    static constexpr const char* kTypeName = "TrackingUndo";
    static void describe(engine::TypeBuilder<TrackingUndo>& t);
    static constexpr double kUndoSeconds = 6.0;
    static TrackingUndo* i;

    std::shared_ptr<engine::ScreenObject> undoBar;
    std::shared_ptr<engine::Text> undoText;

    void awake() override;
    void onDestroy() override;

    // copy left the tracked list from index at.
    void offer(std::shared_ptr<GameMaterial> copy, std::size_t at);
    void Undo();
    // The offer ends (its time is up, or the board was cleared).
    void withdraw();

private:
    std::shared_ptr<GameMaterial> removed_;
    std::size_t removedAt_ = 0;
    engine::TaskId task_ = 0;
};
