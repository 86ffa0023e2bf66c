#include "board/tracking_undo.h"

#include <algorithm>

#include "app/game_asset.h"
#include "board/panel_constructor.h"
#include "engine/world.h"

TrackingUndo* TrackingUndo::i = nullptr;

void TrackingUndo::describe(engine::TypeBuilder<TrackingUndo>& t) {
    t.field("undoBar", &TrackingUndo::undoBar).field("undoText", &TrackingUndo::undoText).op("Undo", &TrackingUndo::Undo);
}

void TrackingUndo::awake() { engine::claimInstance(i, *this); }

void TrackingUndo::onDestroy() { engine::releaseInstance(i, *this); }

void TrackingUndo::offer(std::shared_ptr<GameMaterial> copy, std::size_t at) {
    if (!copy) return;
    removed_ = std::move(copy);
    removedAt_ = at;
    if (undoText) undoText->setText("Stopped tracking " + removed_->materialName);
    if (undoBar) undoBar->setActive(true);
    world().cancel(task_);
    task_ = world().after(*this, kUndoSeconds, engine::TimeBase::Frame, [this] { withdraw(); });
}

void TrackingUndo::Undo() {
    GameAsset* ga = GameAsset::i;
    if (!removed_ || !ga || !PanelConstructor::i) return withdraw();
    auto& saved = ga->savedMaterialList;
    if (std::find(saved.begin(), saved.end(), removed_) == saved.end()) {
        GameAsset::countFromPlan(*removed_);  // the count may have moved while it was off the board
        saved.insert(saved.begin() + std::ptrdiff_t(std::min(removedAt_, saved.size())), removed_);
        PanelConstructor::i->putBack(removed_);
        ga->saveTrackedList();
        ga->savePanelNames();
    }
    withdraw();
}

void TrackingUndo::withdraw() {
    world().cancel(task_);
    task_ = 0;
    removed_.reset();
    if (undoBar) undoBar->setActive(false);
}
