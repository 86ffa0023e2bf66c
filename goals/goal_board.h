// The goals' panels on the board: one per material any goal needs, under the
// material's source header after the hand-tracked panels, and a small one in
// each weekday list the material drops on. A panel shows the one count
// against what all goals need of it, what is still missing after crafting,
// the source, costs and weekdays as a tracked panel says them, and the
// portraits of the goals sharing it in priority order (a tap on one opens
// that goal); a tap on the panel opens the material view; + and - change the
// one count; a finished material looks finished. The panels follow the
// plan's changes and are never stored: they are derived from the goals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"

class GoalLink;

class GoalBoardPanel : public engine::Behaviour<GoalBoardPanel> {
public:
    static constexpr const char* kTypeName = "GoalBoardPanel";
    static void describe(engine::TypeBuilder<GoalBoardPanel>& t);

    std::string material;
    std::string baseClass;  // the authored classes; "done" is added to them
    std::shared_ptr<engine::Image> tint;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::ScreenObject> stars;
    std::shared_ptr<engine::Text> source;
    std::shared_ptr<engine::Text> weekdays;
    std::shared_ptr<engine::ScreenObject> cost1, cost2, sigils, mora;
    std::shared_ptr<engine::Text> note;
    std::shared_ptr<engine::Image> portrait;           // weekday entries: the first goal's
    std::shared_ptr<engine::ScreenObject> portraits;   // board panels: one link per goal
    std::shared_ptr<GoalLink> portraitLink;            // template of one
    std::shared_ptr<engine::Text> quantity;            // board panels only

    // Opens the material view.
    void Open();
    void Minus();
    void Plus();
};

class GoalBoard : public engine::Behaviour<GoalBoard> {
public:
    static constexpr const char* kTypeName = "GoalBoard";
    static void describe(engine::TypeBuilder<GoalBoard>& t);

    std::shared_ptr<GoalBoardPanel> panel;     // template of a board panel
    std::shared_ptr<GoalBoardPanel> dayPanel;  // template of a weekday list entry

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The materials with a panel, in board order (by the first goal needing each).
    std::vector<std::string> materials() const;

private:
    struct Entry {
        std::string material;
        std::shared_ptr<engine::ScreenObject> board;
        std::vector<std::shared_ptr<engine::ScreenObject>> days;
    };
    void sync();
    Entry make(const std::string& material);
    void placeOnBoard();
    void placeInDayLists();
    std::vector<Entry> entries_;
    bool stale_ = true;
};
