// The goals screen: one card per goal in priority order, what each still
// misses, moving, editing and removing goals (with a moment to undo), and a
// goal's materials with the shared inventory counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/confirm_dialog.h"
#include "engine/ui.h"
#include "planner/plan.h"

class GoalEditor;
class GoalList;

class GoalCard : public engine::Behaviour<GoalCard> {
public:
    static constexpr const char* kTypeName = "GoalCard";
    static void describe(engine::TypeBuilder<GoalCard>& t);

    std::shared_ptr<GoalList> list;
    std::int32_t goalId = 0;
    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Text> subjectName;
    std::shared_ptr<engine::Text> levels;
    std::shared_ptr<engine::Text> talents;
    std::shared_ptr<engine::Text> progress;
    std::shared_ptr<engine::Button> up;
    std::shared_ptr<engine::Button> down;

    void Open();
    void MoveUp();
    void MoveDown();
    void Edit();
    void Remove();
};

// One material of the goal shown in the detail.
class GoalMaterialRow : public engine::Behaviour<GoalMaterialRow> {
public:
    static constexpr const char* kTypeName = "GoalMaterialRow";
    static void describe(engine::TypeBuilder<GoalMaterialRow>& t);

    std::shared_ptr<GoalList> list;
    std::string material;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::Text> got;   // "got / need" for the goal
    std::shared_ptr<engine::Text> have;  // the shared inventory count

    void Open();  // the material view
    void Minus();
    void Plus();
};

class GoalList : public engine::Behaviour<GoalList> {
public:
    static constexpr const char* kTypeName = "GoalList";
    static void describe(engine::TypeBuilder<GoalList>& t);

    static constexpr double kUndoSeconds = 6.0;

    std::shared_ptr<engine::ScreenObject> list;
    std::shared_ptr<GoalCard> card;  // template
    std::shared_ptr<engine::ScreenObject> emptyHint;
    std::shared_ptr<engine::ScreenObject> priorityHint;  // shown while there are goals to order
    std::shared_ptr<ConfirmDialog> confirm;
    std::shared_ptr<engine::Text> confirmBody;
    std::shared_ptr<engine::ScreenObject> undoBar;
    std::shared_ptr<engine::Text> undoText;
    std::shared_ptr<GoalEditor> editor;
    std::shared_ptr<engine::ScreenObject> detail;
    std::shared_ptr<engine::Image> detailPortrait;
    std::shared_ptr<engine::Text> detailTitle;
    std::shared_ptr<engine::Text> detailProgress;
    std::shared_ptr<engine::ScreenObject> detailList;
    std::shared_ptr<GoalMaterialRow> row;  // template
    std::shared_ptr<engine::ScreenObject> detailEmpty;

    void awake() override;
    void onEnable() override;
    void onDestroy() override;

    void RemoveConfirmed();
    void Undo();
    void CloseDetail();
    // The back key: closes the confirmation or the detail; false when neither was open.
    bool back();

    void move(planner::GoalId id, int by);
    void edit(planner::GoalId id);
    void askRemove(planner::GoalId id);
    void openDetail(planner::GoalId id);
    planner::GoalId detailGoal() const { return detailGoal_; }

    // Materials whose share for the goal is short, after crafting.
    static std::size_t missingCount(const std::map<std::string, planner::MaterialPlan>& materials, planner::GoalId id);

private:
    void sync();
    void syncCards(const std::map<std::string, planner::MaterialPlan>& materials);
    void syncDetail(const std::map<std::string, planner::MaterialPlan>& materials);
    void hideUndo();
    planner::GoalId pendingRemove_ = 0;
    planner::GoalId detailGoal_ = 0;
    planner::Goal removed_;
    std::size_t removedAt_ = 0;
    bool canUndo_ = false;
    engine::TaskId undoTask_ = 0;
};

// Materials in a steady order: by kind, family and tier.
void sortByKindFamilyTier(const planner::PlanData& data, std::vector<std::string>& keys);
// A goal's materials in a steady order: by kind, family and tier.
std::vector<std::string> goalMaterials(const planner::Plan& plan, planner::GoalId id);
// "Hu Tao" or "Amos' Bow": the goal's subject as the catalogue names it.
std::string goalSubjectName(const planner::Goal& goal);
// The character's or weapon's picture; the goal's portrait when the catalogue has neither.
const engine::Picture* goalSubjectPicture(const planner::Goal& goal);
