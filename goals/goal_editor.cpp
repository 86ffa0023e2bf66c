/*
 * Edits a working copy of one goal and shows what reaching it takes. Opening loads the copy, its
 * limits and a snapshot to compare with; each change then alters the copy, clears any earlier
 * refusal and redraws the whole editor from it. The plan is touched only by Commit, which adds,
 * edits or restores the goal, so leaving before that has nothing to undo. Skip rows hold a key and
 * pass taps to the editor, which hands them their new look on the redraw.
 */
#include "goals/goal_editor.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "browsers/character_panel.h"
#include "catalogue/catalogue.h"
#include "goals/goal_list.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"
#include "roster/roster_keeper.h"

// The item count adds up pieces, not kinds: materials of 3 and 9 give "12 items". Mora for EXP is
// merged into the one mora figure. "EXP not known" appears only when there are no EXP items to
// list and expKnown is false, so a goal that needs no EXP says nothing about it.
std::string needsSummary(const planner::Needs& needs) {
    std::int64_t count = 0;
    for (auto& [key, n] : needs.materials) count += n;
    std::string line = groupedNumber(count) + (count == 1 ? " item" : " items");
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

// ---- GoalSkip ----

void GoalSkip::describe(engine::TypeBuilder<GoalSkip>& t) {
    t.field("editor", &GoalSkip::editor)
        .field("key", &GoalSkip::key)
        .field("skipLabel", &GoalSkip::skipLabel)
        .field("unskipLabel", &GoalSkip::unskipLabel)
        .field("label", &GoalSkip::label)
        .field("picture", &GoalSkip::picture)
        .field("materialName", &GoalSkip::materialName)
        .field("note", &GoalSkip::note)
        .op("Toggle", &GoalSkip::Toggle);
}

void GoalSkip::Toggle() {
    if (editor && !key.empty()) editor->toggleSkipped(key);
}

namespace {
// Adds or removes one word of an object's classes.
void markClass(engine::ScreenObject& o, const std::string& word, bool on) {
    // The class list is rebuilt without the word, which is then appended if wanted, so it cannot
    // occur twice: "skipped row" switched on becomes "row skipped". The style is written only if
    // the text differs.
    std::string out, w;
    std::istringstream in(o.styleClass());
    while (in >> w)
        if (w != word) out += (out.empty() ? "" : " ") + w;
    if (on) out += (out.empty() ? "" : " ") + word;
    if (out != o.styleClass()) o.setStyleClass(out);
}
}  // namespace

void GoalSkip::show(bool skipped, const std::string& noteText) {
    // The label names what a tap will do, not the present state, so a skipped row shows
    // unskipLabel.
    if (label) label->setText(skipped ? unskipLabel : skipLabel);
    if (note) {
        note->setText(noteText);
        note->object()->setActive(!noteText.empty());
    }
    if (object()) markClass(*object(), "skipped", skipped);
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
        .field("discard", &GoalEditor::discard)
        .field("duplicate", &GoalEditor::duplicate)
        .field("duplicateTitle", &GoalEditor::duplicateTitle)
        .field("skipSection", &GoalEditor::skipSection)
        .field("skipList", &GoalEditor::skipList)
        .field("skipRow", &GoalEditor::skipRow)
        .op("Discard", &GoalEditor::Discard)
        .op("KeepEditing", &GoalEditor::KeepEditing)
        .op("OpenExisting", &GoalEditor::OpenExisting)
        .op("AddAnother", &GoalEditor::AddAnother)
        .op("OpenForCharacter", &GoalEditor::OpenForCharacter)
        .op("OpenForWeapon", &GoalEditor::OpenForWeapon)
        .op("Commit", &GoalEditor::Commit);
}

void GoalEditor::OpenForCharacter() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    auto c = ga->CharacterSelected;
    // Without a selected character, the first entry of the selection list is tried; if that yields
    // none either, the editor stays closed.
    if (!c && !ga->SelectedObjectList.empty() && ga->SelectedObjectList.front()) c = characterOfEntry(*ga->SelectedObjectList.front());
    if (!c) return;
    openNew(planner::GoalKind::Character, c->objectName, c->characterImage ? c->characterImage->id : "");
}

void GoalEditor::OpenForWeapon() {
    GameAsset* ga = GameAsset::i;
    if (!ga || !ga->WeaponSelected) return;
    auto& w = ga->WeaponSelected;
    openNew(planner::GoalKind::Weapon, w->objectName, w->weaponImage ? w->weaponImage->id : "");
}

void GoalEditor::openNew(planner::GoalKind kind, const std::string& subject, const std::string& portrait) {
    // A subject the tables lack opens too: the editor says why it cannot be planned.
    static const planner::Roster kNone;
    auto goal = planner::goalFromRoster(AppRun::current().planData(), RosterKeeper::i ? RosterKeeper::i->roster() : kNone,
                                        kind, subject);
    goal.portrait = portrait;
    open(std::move(goal), false);
}

void GoalEditor::openGoal(planner::GoalId id) {
    if (!PlanKeeper::i) return;
    if (auto* g = PlanKeeper::i->plan().goal(id)) open(*g, true);
}

void GoalEditor::open(planner::Goal goal, bool editing) {
    goal_ = std::move(goal);
    // The default goal supplies the upper bounds: range reads its target level and phase. It is
    // built from goal_, so goal_ has to be assigned first.
    limits_ = planner::defaultGoal(AppRun::current().planData(), goal_.kind, goal_.subject);
    editing_ = editing;
    // The snapshot serves Discard, which restores it.
    opened_ = goal_;
    refused_.reset();
    existing_ = 0;
    // Only a new goal is checked for a twin, since a goal being edited would find itself. The
    // first match in plan order wins, and 0 means there is none.
    if (!editing && PlanKeeper::i)
        for (auto& g : PlanKeeper::i->plan().goals())
            if (g.kind == goal_.kind && g.subject == goal_.subject) {
                existing_ = g.id;
                break;
            }
    if (discard && discard->object()) discard->object()->setActive(false);
    if (duplicate) duplicate->setActive(existing_ != 0);
    if (duplicateTitle && existing_) duplicateTitle->setText(goalSubjectName(goal_) + " already has a goal.");
    bool character = goal_.kind == planner::GoalKind::Character;
    if (portrait) portrait->setPicture(goalSubjectPicture(goal_));
    if (subjectName) subjectName->setText(goalSubjectName(goal_));
    if (title) title->setText(editing ? "Edit goal" : "New goal");
    if (commitLabel) commitLabel->setText(editing ? "Save" : "Add goal");
    if (talents) talents->setActive(character);
    if (MenuManager::i) MenuManager::i->LoadGoalEditMenu();
    redraw();
}

// Hands out a pointer into goal_, so a write through it changes the draft at once, but the
// matching level or phase and the display follow only when changed is called. "targetTalent2"
// gives goal_.targetTalents[2]; an unknown name gives null.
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
    // Any other name ends up here, which is how the talent values get their bounds of 1 to 10.
    return {1, 10};
}

void GoalEditor::changed(const std::string& value) {
    auto& data = AppRun::current().planData();
    using planner::GoalEnd;
    // The value just edited leads and its partner at the same end follows, so a new phase moves
    // the level and a new level moves the phase. The other end is left alone, and talent values
    // have no partner.
    if (value == "phase") planner::levelFollowsPhase(data, goal_, GoalEnd::Current);
    else if (value == "targetPhase") planner::levelFollowsPhase(data, goal_, GoalEnd::Target);
    else if (value == "level") planner::phaseFollowsLevel(data, goal_, GoalEnd::Current);
    else if (value == "targetLevel") planner::phaseFollowsLevel(data, goal_, GoalEnd::Target);
    refused_.reset();
    redraw();
}

void GoalEditor::toggleSkipped(const std::string& key) {
    planner::setSkipped(goal_, key, !planner::skips(goal_, key));
    refused_.reset();
    redraw();
}

// False lets the player leave and true keeps the editor open. The duplicate question is dealt with
// first and never blocks leaving; an open discard question is closed, as if the player chose to
// keep editing; otherwise unsaved changes open that question.
bool GoalEditor::back() {
    if (duplicate && duplicate->activeSelf()) {
        duplicate->setActive(false);  // leaving without a second goal
        return false;
    }
    if (discard && discard->object() && discard->object()->activeSelf()) {
        discard->Cancel();
        return true;
    }
    if (!changedSinceOpened() || !discard) return false;
    discard->Open();
    return true;
}

void GoalEditor::Discard() {
    // The draft is put back before the menu is left, so a check for unsaved changes on the way out
    // has nothing to find.
    goal_ = opened_;
    if (discard) discard->Cancel();
    if (MenuManager::i) MenuManager::i->BackFromMenu();
}

void GoalEditor::KeepEditing() {
    if (discard) discard->Cancel();
}

void GoalEditor::OpenExisting() {
    auto id = existing_;
    if (duplicate) duplicate->setActive(false);
    // This swaps the new draft for the stored goal in editing mode, so Commit will then edit that
    // goal instead of adding one.
    if (id) openGoal(id);
}

void GoalEditor::AddAnother() {
    // Hiding the question is enough: the new draft is already loaded behind it, and Commit will
    // add it.
    if (duplicate) duplicate->setActive(false);
}

void GoalEditor::refuse(const std::string& message) {
    refused_ = message;
    redraw();
}

namespace {
template <class T>
void eachOf(engine::ScreenObject& o, const std::function<void(T&)>& fn) {
    if (auto s = o.get<T>()) fn(*s);
    for (auto& c : o.children()) eachOf<T>(*c, fn);
}

}  // namespace

void GoalEditor::redraw() {
    if (!object()) return;
    NumberStepper::showAll(*object(), *this);
    auto& data = AppRun::current().planData();
    // A refused entry changed nothing: its reason shows beside the summary of the goal as it is.
    auto invalid = planner::checkGoal(data, goal_);
    // A refusal takes precedence in the text, but only invalid disables commit and hides the
    // summary. A valid goal that the plan refused thus shows the reason and can be committed
    // again.
    auto why = refused_ ? refused_ : invalid;
    if (problem) {
        problem->setText(why.value_or(""));
        problem->object()->setActive(why.has_value());
    }
    if (summary) {
        summary->setText(invalid ? "" : needsSummary(planner::needsOf(data, goal_)));
        summary->object()->setActive(!invalid);
    }
    if (commit) commit->setInteractable(!invalid);
    if (talents)
        eachOf<GoalSkip>(*talents, [&](GoalSkip& s) { s.show(planner::skips(goal_, s.key), ""); });
    syncSkipRows();
}

// The goal's materials, each to leave out or take back; kept as they are
// while the goal cannot be planned.
void GoalEditor::syncSkipRows() {
    auto& data = AppRun::current().planData();
    if (planner::checkGoal(data, goal_)) return;
    auto keys = planner::materialsOf(data, goal_);
    sortByKindFamilyTier(data, keys);
    auto rows = engine::liveChildren(skipList);
    // Rows are kept only if they match the keys one for one in the same order; any difference
    // rebuilds them all. Rows for a, c against keys a, b, c differ in number, so both are
    // destroyed and three are cloned.
    bool same = rows.size() == keys.size();
    for (std::size_t k = 0; same && k < keys.size(); ++k) {
        auto r = rows[k]->get<GoalSkip>();
        same = r && r->key == keys[k];
    }
    if (!same && skipList && skipRow) {
        for (auto* r : rows) world().destroy(r);
        rows.clear();
        for (auto& key : keys) {
            auto clone = world().clone(*skipRow->object(), skipList.get());
            clone->get<GoalSkip>()->key = key;
            clone->setActive(true);
            rows.push_back(clone.get());
        }
    }
    planner::Goal whole = goal_;
    // Keys starting with "talent:" stay and the others are erased, so the amounts below are worked
    // out as if no material were left out, while skipped talents still are. Whether a row counts
    // as skipped is read from goal_, not from this copy.
    std::erase_if(whole.skipped, [](const std::string& k) { return k.rfind("talent:", 0) != 0; });
    auto needs = planner::needsOf(data, whole);
    auto& catalogue = AppRun::current().catalogue();
    for (auto* o : rows) {
        auto r = o->get<GoalSkip>();
        auto m = catalogue.material(r->key);
        if (r->picture) r->picture->setPicture(m ? m->materialImage : nullptr);
        if (r->materialName) r->materialName->setText(m ? m->materialName : r->key);
        bool skipped = planner::skips(goal_, r->key);
        auto it = needs.materials.find(r->key);
        std::int64_t n = it == needs.materials.end() ? 0 : it->second;
        r->show(skipped, skipped ? "Left out: you have it already" : groupedNumber(n) + " needed");
    }
    if (skipSection) skipSection->setActive(!keys.empty());
}

// The goal being edited changed in another open copy: the player is told
// before saving replaces that change (the editor keeps what it shows).
void GoalEditor::start() {
    if (!PlanKeeper::i) return;
    PlanKeeper::i->listen(*this, [this](const planner::Change& c) {
        // Only a change from elsewhere to the goal shown on screen is reported. The draft is not
        // reloaded, which is why the message offers a choice between saving and going back.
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
    // An edited goal may have been removed in the meantime, and then it is restored instead of
    // edited. The position passed is the current number of goals: with 4 left it is 4, just past
    // the last index.
    const bool gone = editing_ && !PlanKeeper::i->plan().goal(goal_.id);
    auto r = gone      ? PlanKeeper::i->restoreGoal(goal_, PlanKeeper::i->plan().goals().size())
             : editing_ ? PlanKeeper::i->editGoal(goal_)
                        : PlanKeeper::i->addGoal(goal_);
    // On refusal the draft stays as it is and the editor remains open with the reason; only
    // success moves on to the goals menu.
    if (!r.ok()) {
        refuse(*r.refused);
        return;
    }
    if (MenuManager::i) MenuManager::i->LoadGoalsMenu();
}
