// Turns one tracked material into its panels: a board panel under its source
// header and a day panel in each of its weekday lists. A restored board is
// built in board order: what a phone shows first in the start frame, the rest
// a slice per frame; anything that changes the tracked list finishes it first.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "board/panel.h"

class PanelConstructor : public engine::Behaviour<PanelConstructor> {
public:
    static constexpr const char* kTypeName = "PanelConstructor";
    static void describe(engine::TypeBuilder<PanelConstructor>& t);
    static PanelConstructor* i;

    std::shared_ptr<GameMaterial> gameMaterial;
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Panel> panelDay;
    std::shared_ptr<Panel> panelInfo;

    // Panels the start frame builds (more than a tall screen shows), then per frame.
    static constexpr std::size_t kRestoreFirst = 8;
    static constexpr std::size_t kRestorePerFrame = 24;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Restores savedMaterialList over the next frames, the first panels now.
    void RestoreSavedMaterialList();
    bool restoring() const { return !restoreQueue_.empty(); }
    // Builds what the restore has left, at once.
    void FinishRestore();

    void CreatePanel(const std::shared_ptr<GameMaterial>& newMaterial);
    // A copy the tracked list holds again (undo): its panels, in their places.
    void putBack(const std::shared_ptr<GameMaterial>& copy);
    void CreatePanelBySavedMaterial();
    void ReCreatePanel(const std::shared_ptr<GameMaterial>& newMaterial);
    void CheckActiveScrollDay();
    void CreatePanelBySavedMaterialList();
    void CreatePanelByList();
    void CreatePanelByListWithoutObjectToAscend();
    void ReCreatePanelByList();
    // The tracked list was replaced as a whole (another open copy's board):
    // every hand-tracked panel is built again from it at once; the goals'
    // panels stay.
    void rebuildBoard();
    // Builds again the panels of every tracked material but those kept.
    void rebuildExcept(const std::unordered_set<const GameMaterial*>& kept);
    std::size_t rebuilds() const { return rebuilds_; }
    // The edit screen's panel for a copy; returns it (null when there is no edit screen).
    std::shared_ptr<engine::ScreenObject> CreateInfoPanel(const std::shared_ptr<GameMaterial>& materialSelected);

private:
    void beginRestore();
    void restoreSome(std::size_t count);
    std::vector<std::shared_ptr<GameMaterial>> restoreQueue_;  // board order, the next last
    bool restoreBegan_ = false;
    std::size_t rebuilds_ = 0;  // in this frame: its first panels are all it builds
};
