// The goals' panels on the board: one per goal and material it needs, under
// the material's source header after the hand-tracked panels, and a small one
// in each weekday list the material drops on. A panel shows what its goal
// gets of the one count against what it needs (by priority, after crafting),
// with the goal's portrait; + and - change the one count; a finished material
// looks finished. The panels follow the plan's changes and are never stored:
// they are derived from the goals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"

class GoalBoardPanel : public engine::Behaviour<GoalBoardPanel> {
public:
    static constexpr const char* kTypeName = "GoalBoardPanel";
    static void describe(engine::TypeBuilder<GoalBoardPanel>& t);

    std::int32_t goal = 0;
    std::string material;
    std::string baseClass;  // the authored classes; "done" is added to them
    std::shared_ptr<engine::Image> tint;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::ScreenObject> stars;
    std::shared_ptr<engine::Text> note;
    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Text> quantity;  // board panels only

    // Opens the goal with its materials on the goals screen.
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

private:
    struct Entry {
        std::int32_t goal;
        std::string material;
        std::shared_ptr<engine::ScreenObject> board;
        std::vector<std::shared_ptr<engine::ScreenObject>> days;
    };
    void sync();
    Entry make(std::int32_t goal, const std::string& material);
    void placeOnBoard();
    void placeInDayLists();
    std::vector<Entry> entries_;  // in board order: goals by priority, then materials
    bool stale_ = true;
};
