// "I have this character" / "I have this weapon": the roster's sheet, opened
// from a character's or weapon's screen. The player sets its level, phase and
// talents (and constellation or refinement) as they are in the game, or takes
// it out; saved through RosterKeeper::change, the subject's goals follow as
// after an import and new goals start from these levels. OwnedButton, the
// screen's button that opens it, says whether the roster holds the subject.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui.h"
#include "goals/number_stepper.h"
#include "planner/roster.h"

class OwnedSheet : public engine::Behaviour<OwnedSheet>, public SteppedNumbers {
public:
    static constexpr const char* kTypeName = "OwnedSheet";
    static void describe(engine::TypeBuilder<OwnedSheet>& t);

    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Text> subjectName;
    std::shared_ptr<engine::ScreenObject> talents;  // hidden for weapons
    std::shared_ptr<engine::Text> extraCaption;     // "Constellation" or "Refinement"
    std::shared_ptr<engine::Text> problem;          // why it cannot be held, or a typed number not used
    std::shared_ptr<engine::ScreenObject> removeButton;  // shown when the roster holds it

    // From the character or weapon screens: the subject shown there, at the
    // roster's levels when it holds it, else at level 1.
    void OpenForCharacter();
    void OpenForWeapon();
    void open(planner::GoalKind kind, const std::string& key);
    void Save();
    void Remove();
    void Close();

    std::int32_t* slot(const std::string& value) override;
    std::pair<std::int32_t, std::int32_t> range(const std::string& value) const override;
    void changed(const std::string& value) override;
    void refuse(const std::string& message) override;

    // The entry as the sheet holds it now.
    planner::OwnedCharacter character() const;
    planner::OwnedWeapon weapon() const;

private:
    void redraw();
    std::optional<std::string> invalid() const;
    void take(bool owned);
    planner::Goal entry_;   // the levels as a goal's current end; the target holds the highest
    std::int32_t extra_ = 0;  // constellation or refinement
    std::optional<std::string> refused_;
};

// The button on a character's or weapon's screen: "I have this character",
// or, once the roster holds it, its levels ("Mine · Lv 80 · phase 5").
class OwnedButton : public engine::Behaviour<OwnedButton> {
public:
    static constexpr const char* kTypeName = "OwnedButton";
    static void describe(engine::TypeBuilder<OwnedButton>& t);

    std::string kind;  // "character" or "weapon"
    std::shared_ptr<engine::Text> label;

    void onEnable() override;
    void update() override;

private:
    std::string subject() const;
    void draw();
    std::string drawnFor_;
    std::uint64_t drawnAt_ = 0;
};

// "Lv 80 · phase 5", as the goal cards say it
std::string ownedLevels(std::int32_t level, std::int32_t phase);
