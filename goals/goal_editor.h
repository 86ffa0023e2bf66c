// The goal editor: one goal of a character or a weapon, from its current
// level, phase and talents to the targets, checked as the player changes it.
// It adds the goal to the plan, or saves an existing one in place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "board/confirm_dialog.h"
#include "engine/ui.h"
#include "goals/number_stepper.h"
#include "planner/goals.h"
#include "planner/words.h"

class GoalEditor;

// One talent or material the goal may leave out: a talent row ("I don't need
// this talent") or a material row of the editor ("I have this already").
// `key` is the goal's skipped key: a material key or "talent:<name>".
class GoalSkip : public engine::Behaviour<GoalSkip> {
public:
    static constexpr const char* kTypeName = "GoalSkip";
    static void describe(engine::TypeBuilder<GoalSkip>& t);

    std::shared_ptr<GoalEditor> editor;
    std::string key;
    std::string skipLabel;    // the button's words while it is needed
    std::string unskipLabel;  // and while it is left out
    std::shared_ptr<engine::Text> label;
    std::shared_ptr<engine::Image> picture;       // material rows
    std::shared_ptr<engine::Text> materialName;   // material rows
    std::shared_ptr<engine::Text> note;           // how many, or that it is left out

    void Toggle();
    void show(bool skipped, const std::string& noteText);
};

class GoalEditor : public engine::Behaviour<GoalEditor>, public SteppedNumbers {
public:
    static constexpr const char* kTypeName = "GoalEditor";
    static void describe(engine::TypeBuilder<GoalEditor>& t);

    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Text> subjectName;
    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::ScreenObject> talents;  // hidden for weapons
    std::shared_ptr<engine::Text> problem;          // why it cannot be planned
    std::shared_ptr<engine::Text> summary;          // what it needs
    std::shared_ptr<engine::Button> commit;
    std::shared_ptr<engine::Text> commitLabel;
    std::shared_ptr<ConfirmDialog> discard;            // "Discard changes?"
    std::shared_ptr<engine::ScreenObject> duplicate;  // "… already has a goal."
    std::shared_ptr<engine::Text> duplicateTitle;
    std::shared_ptr<engine::ScreenObject> skipSection;  // the goal's materials, each to leave out
    std::shared_ptr<engine::ScreenObject> skipList;
    std::shared_ptr<GoalSkip> skipRow;  // template

    // From the character or weapon information screens: a new goal (openNew).
    void OpenForCharacter();
    void OpenForWeapon();
    // A new goal for a subject, from the roster's levels where the player owns it.
    void openNew(planner::GoalKind kind, const std::string& subject, const std::string& portrait);
    // An existing goal, saved in place.
    void openGoal(planner::GoalId id);
    // Adds or saves the goal, then shows the goals. A goal removed meanwhile
    // in another open copy is put back as edited here.
    void Commit();
    // Back: with unsaved changes it asks first (true: the editor stays); an
    // open question is closed.
    bool back();
    void Discard();      // drops the changes and goes back
    void KeepEditing();
    // The subject already has a goal: open that one, or go on with a new one.
    void OpenExisting();
    void AddAnother();

    void start() override;
    void onDestroy() override;

    const planner::Goal& goal() const { return goal_; }
    bool editing() const { return editing_; }

    // Steppers' access to the numbers: the slot `value` names, and its range.
    std::int32_t* slot(const std::string& value) override;
    std::pair<std::int32_t, std::int32_t> range(const std::string& value) const override;
    void changed(const std::string& value) override;  // a number changed: the others follow, check again, redraw
    void refuse(const std::string& message) override;
    void toggleSkipped(const std::string& key);
    bool changedSinceOpened() const { return goal_ != opened_; }

private:
    void open(planner::Goal goal, bool editing);
    void redraw();
    void syncSkipRows();
    planner::Goal goal_;
    planner::Goal opened_;  // as it was opened: Back asks only when it differs
    planner::Goal limits_;  // the subject's default: the highest level and phase
    bool editing_ = false;
    std::optional<std::string> refused_;
    planner::GoalId existing_ = 0;  // the subject's goal a new one would repeat
};

using planner::groupedNumber;
// What a valid goal needs, in one line: the count of items, the mora of
// ascension, talents and EXP, and the EXP items ("707 items · 7,050,030 mora · 418 Hero's Wit, …").
// The first figure sums the counts, so it says items, not materials (kinds).
std::string needsSummary(const planner::Needs& needs);
