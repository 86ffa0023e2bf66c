#include "goals/goal_editor.h"

#include <algorithm>
#include <functional>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "browsers/character_panel.h"
#include "goals/goal_list.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

std::string groupedNumber(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return n < 0 ? "-" + out : out;
}

std::string needsSummary(const planner::Needs& needs) {
    std::int64_t count = 0;
    for (auto& [key, n] : needs.materials) count += n;
    std::string line = groupedNumber(count) + (count == 1 ? " material" : " materials");
    line += " \u00B7 " + groupedNumber(needs.mora + needs.expMora) + " mora";
    if (!needs.expItems.empty()) {
        std::string items;
        for (auto& e : needs.expItems) items += (items.empty() ? "" : ", ") + groupedNumber(e.count) + " " + e.name;
        line += " \u00B7 " + items;
    } else if (!needs.expKnown) {
        line += " \u00B7 EXP not known";
    }
    return line;
}

// ---- GoalStepper ----

void GoalStepper::describe(engine::TypeBuilder<GoalStepper>& t) {
    t.field("editor", &GoalStepper::editor)
        .field("value", &GoalStepper::value)
        .field("display", &GoalStepper::display)
        .field("input", &GoalStepper::input)
        .op("Minus", &GoalStepper::Minus)
        .op("Plus", &GoalStepper::Plus)
        .op("Typed", &GoalStepper::Typed);
}

void GoalStepper::Minus() {
    auto* v = editor ? editor->slot(value) : nullptr;
    if (!v) return;
    auto [lo, hi] = editor->range(value);
    *v = std::clamp(*v - 1, lo, hi);
    editor->changed();
}

void GoalStepper::Plus() {
    auto* v = editor ? editor->slot(value) : nullptr;
    if (!v) return;
    auto [lo, hi] = editor->range(value);
    *v = std::clamp(*v + 1, lo, hi);
    editor->changed();
}

void GoalStepper::Typed() {
    auto* v = editor ? editor->slot(value) : nullptr;
    if (!v || !input) return;
    const std::string& text = input->text();
    std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    bool digits = b != std::string::npos;
    std::int64_t n = 0;
    for (std::size_t k = b; digits && k <= e; ++k) {
        if (text[k] < '0' || text[k] > '9') digits = false;
        else n = std::min<std::int64_t>(n * 10 + (text[k] - '0'), 1'000'000);
    }
    auto [lo, hi] = editor->range(value);
    if (auto why = input->overLimit()) {
        editor->refuse(*why);
    } else if (!digits) {
        editor->refuse("Type a number with digits only.");
    } else if (n < lo || n > hi) {
        editor->refuse("Type a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ".");
    } else {
        *v = static_cast<std::int32_t>(n);
        editor->changed();
        return;
    }
    show(*v);
}

void GoalStepper::show(std::int32_t v) {
    auto s = std::to_string(v);
    if (display) display->setText(s);
    if (input) input->setText(s);
}

// ---- GoalEditor ----

void GoalEditor::describe(engine::TypeBuilder<GoalEditor>& t) {
    t.field("portrait", &GoalEditor::portrait)
        .field("subjectName", &GoalEditor::subjectName)
        .field("title", &GoalEditor::title)
        .field("talents", &GoalEditor::talents)
        .field("problem", &GoalEditor::problem)
        .field("summary", &GoalEditor::summary)
        .field("commit", &GoalEditor::commit)
        .field("commitLabel", &GoalEditor::commitLabel)
        .op("OpenForCharacter", &GoalEditor::OpenForCharacter)
        .op("OpenForWeapon", &GoalEditor::OpenForWeapon)
        .op("Commit", &GoalEditor::Commit);
}

void GoalEditor::OpenForCharacter() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    auto c = ga->CharacterSelected;
    if (!c && !ga->SelectedObjectList.empty() && ga->SelectedObjectList.front()) c = characterOfEntry(*ga->SelectedObjectList.front());
    if (!c) return;
    // A subject the tables lack opens too: the editor says why it cannot be planned.
    auto goal = planner::defaultGoal(AppRun::current().planData(), planner::GoalKind::Character, c->objectName);
    if (c->characterImage) goal.portrait = c->characterImage->id;
    open(std::move(goal), false);
}

void GoalEditor::OpenForWeapon() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !ga->WeaponSelected) return;
    auto& w = ga->WeaponSelected;
    auto goal = planner::defaultGoal(AppRun::current().planData(), planner::GoalKind::Weapon, w->objectName);
    if (w->weaponImage) goal.portrait = w->weaponImage->id;
    open(std::move(goal), false);
}

void GoalEditor::openGoal(planner::GoalId id) {
    if (!PlanKeeper::i) return;
    if (auto* g = PlanKeeper::i->plan().goal(id)) open(*g, true);
}

void GoalEditor::open(planner::Goal goal, bool editing) {
    goal_ = std::move(goal);
    limits_ = planner::defaultGoal(AppRun::current().planData(), goal_.kind, goal_.subject);
    editing_ = editing;
    refused_.reset();
    bool character = goal_.kind == planner::GoalKind::Character;
    if (portrait) portrait->setPicture(goalSubjectPicture(goal_));
    if (subjectName) subjectName->setText(goalSubjectName(goal_));
    if (title) title->setText(editing ? "Edit goal" : "New goal");
    if (commitLabel) commitLabel->setText(editing ? "Save" : "Add goal");
    if (talents) talents->setActive(character);
    if (MenuManager::i) MenuManager::i->LoadGoalEditMenu();
    redraw();
}

std::int32_t* GoalEditor::slot(const std::string& v) {
    if (v == "level") return &goal_.level;
    if (v == "phase") return &goal_.phase;
    if (v == "targetLevel") return &goal_.targetLevel;
    if (v == "targetPhase") return &goal_.targetPhase;
    for (int t = 0; t < 3; ++t) {
        if (v == "talent" + std::to_string(t)) return &goal_.talents[t];
        if (v == "targetTalent" + std::to_string(t)) return &goal_.targetTalents[t];
    }
    return nullptr;
}

std::pair<std::int32_t, std::int32_t> GoalEditor::range(const std::string& v) const {
    if (v == "level" || v == "targetLevel") return {1, limits_.targetLevel};
    if (v == "phase" || v == "targetPhase") return {0, limits_.targetPhase};
    return {1, 10};
}

void GoalEditor::changed() {
    refused_.reset();
    redraw();
}

void GoalEditor::refuse(const std::string& message) {
    refused_ = message;
    redraw();
}

namespace {
void eachStepper(engine::ScreenObject& o, const std::function<void(GoalStepper&)>& fn) {
    if (auto s = o.get<GoalStepper>()) fn(*s);
    for (auto& c : o.children()) eachStepper(*c, fn);
}
}  // namespace

void GoalEditor::redraw() {
    if (!object()) return;
    eachStepper(*object(), [&](GoalStepper& s) {
        if (auto* v = slot(s.value)) s.show(*v);
    });
    auto& data = AppRun::current().planData();
    auto why = planner::checkGoal(data, goal_);
    if (refused_) why = refused_;
    if (problem) {
        problem->setText(why.value_or(""));
        problem->object()->setActive(why.has_value());
    }
    if (summary) {
        summary->setText(why ? "" : needsSummary(planner::needsOf(data, goal_)));
        summary->object()->setActive(!why);
    }
    if (commit) commit->setInteractable(!planner::checkGoal(data, goal_));
}

// The goal being edited changed in another open copy: the player is told
// before saving replaces that change (the editor keeps what it shows).
void GoalEditor::start() {
    if (!PlanKeeper::i) return;
    PlanKeeper::i->listen(*this, [this](const planner::Change& c) {
        if (!c.elsewhere || !editing_ || !object() || !object()->activeInHierarchy()) return;
        if (std::find(c.goalIds.begin(), c.goalIds.end(), goal_.id) == c.goalIds.end()) return;
        auto* system = world().platform().system;
        if (!system) return;
        system->notify(PlanKeeper::i->plan().goal(goal_.id)
                           ? "This goal was changed in another window where Farm Planner is open. Save to keep what you "
                             "see here instead, or go back to see the change."
                           : "This goal was removed in another window where Farm Planner is open. Save to keep it as you "
                             "see it here, or go back to leave it removed.");
    });
}

void GoalEditor::onDestroy() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
}

void GoalEditor::Commit() {
    if (!PlanKeeper::i || planner::checkGoal(AppRun::current().planData(), goal_)) return;
    const bool gone = editing_ && !PlanKeeper::i->plan().goal(goal_.id);
    auto r = gone      ? PlanKeeper::i->restoreGoal(goal_, PlanKeeper::i->plan().goals().size())
             : editing_ ? PlanKeeper::i->editGoal(goal_)
                        : PlanKeeper::i->addGoal(goal_);
    if (!r.ok()) {
        refuse(*r.refused);
        return;
    }
    if (MenuManager::i) MenuManager::i->LoadGoalsMenu();
}
