/*
 * Draws the plan's goals as cards and one goal's materials as rows, and turns taps into changes of
 * the plan. Cards and rows carry only an id or a material key: a card's taps go to its GoalList, a
 * row's to the plan keeper or the material view. A change the keeper reports runs sync(), which
 * reads goals and shares afresh, keeps the screen objects while they match in number and order,
 * and otherwise clones them anew from a template. The list itself holds only screen state: the
 * goal in the detail, the removal awaiting an answer and the last removed goal.
 */
#include "goals/goal_list.h"

#include <algorithm>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "goals/goal_editor.h"
#include "goals/material_view.h"

namespace {

void clear(engine::World& world, const std::shared_ptr<engine::ScreenObject>& container) {
    for (auto* c : engine::liveChildren(container)) world.destroy(c);
}

// Expects a count of materials, not of items: 0 gives "Ready", 1 the singular, 2 or more the
// plural.
std::string progressText(std::size_t missing) {
    if (missing == 0) return "Ready";
    return std::to_string(missing) + (missing == 1 ? " material still missing" : " materials still missing");
}

}  // namespace

// Keys the plan's data does not know rank as {99, "", 0}, behind the kinds numbered below 99. They
// tie with each other, and the stable sort then leaves them in the order they came in.
void sortByKindFamilyTier(const planner::PlanData& data, std::vector<std::string>& keys) {
    auto rank = [&](const std::string& k) {
        auto* m = data.material(k);
        return m ? std::tuple{static_cast<int>(m->kind), m->family, m->tier} : std::tuple{99, std::string(), 0};
    };
    std::stable_sort(keys.begin(), keys.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
}

std::vector<std::string> goalMaterials(const planner::Plan& plan, planner::GoalId id) {
    std::vector<std::string> keys;
    for (auto& [key, n] : plan.needs(id).materials) keys.push_back(key);
    sortByKindFamilyTier(plan.data(), keys);
    return keys;
}

// A character the catalogue lacks goes straight to the fallback and is not looked up as a weapon.
const engine::Picture* goalSubjectPicture(const planner::Goal& goal) {
    auto& catalogue = AppRun::current().catalogue();
    if (goal.kind == planner::GoalKind::Character) {
        if (auto c = catalogue.character(goal.subject)) return c->characterImage;
    } else if (auto w = catalogue.weapon(goal.subject)) {
        return w->weaponImage;
    }
    return AppRun::current().assets().picture(goal.portrait);
}

// Follows the same lookup as goalSubjectPicture, but ends with the goal's raw subject key, so the
// result is still usable as a title when the catalogue has no entry.
std::string goalSubjectName(const planner::Goal& goal) {
    auto& catalogue = AppRun::current().catalogue();
    if (goal.kind == planner::GoalKind::Character) {
        if (auto c = catalogue.character(goal.subject)) return c->displayName;
    } else if (auto w = catalogue.weapon(goal.subject)) {
        return w->weaponName;
    }
    return goal.subject;
}

// ---- GoalCard ----

void GoalCard::describe(engine::TypeBuilder<GoalCard>& t) {
    t.field("list", &GoalCard::list)
        .field("goalId", &GoalCard::goalId)
        .field("portrait", &GoalCard::portrait)
        .field("subjectName", &GoalCard::subjectName)
        .field("levels", &GoalCard::levels)
        .field("talents", &GoalCard::talents)
        .field("progress", &GoalCard::progress)
        .field("up", &GoalCard::up)
        .field("down", &GoalCard::down)
        .op("Open", &GoalCard::Open)
        .op("MoveUp", &GoalCard::MoveUp)
        .op("MoveDown", &GoalCard::MoveDown)
        .op("Edit", &GoalCard::Edit)
        .op("Remove", &GoalCard::Remove);
}

void GoalCard::Open() {
    if (list) list->openDetail(planner::GoalId(goalId));
}
// A goal's place in the list is its priority, so -1 moves it towards the front, where it is more
// important.
void GoalCard::MoveUp() {
    if (list) list->move(planner::GoalId(goalId), -1);
}
void GoalCard::MoveDown() {
    if (list) list->move(planner::GoalId(goalId), 1);
}
void GoalCard::Edit() {
    if (list) list->edit(planner::GoalId(goalId));
}
void GoalCard::Remove() {
    if (list) list->askRemove(planner::GoalId(goalId));
}

// ---- GoalMaterialRow ----

void GoalMaterialRow::describe(engine::TypeBuilder<GoalMaterialRow>& t) {
    t.field("list", &GoalMaterialRow::list)
        .field("material", &GoalMaterialRow::material)
        .field("picture", &GoalMaterialRow::picture)
        .field("materialName", &GoalMaterialRow::materialName)
        .field("got", &GoalMaterialRow::got)
        .field("have", &GoalMaterialRow::have)
        .op("Open", &GoalMaterialRow::Open)
        .op("Minus", &GoalMaterialRow::Minus)
        .op("Plus", &GoalMaterialRow::Plus);
}

void GoalMaterialRow::Open() { openMaterialView(material); }
// Changes the inventory count that all goals share, so other goals' progress can change too. The
// row does not redraw itself; that is left to the list's listener.
void GoalMaterialRow::Minus() {
    if (PlanKeeper::i) PlanKeeper::i->addHave(material, -1);
}
void GoalMaterialRow::Plus() {
    if (PlanKeeper::i) PlanKeeper::i->addHave(material, 1);
}

// ---- GoalList ----

void GoalList::describe(engine::TypeBuilder<GoalList>& t) {
    t.field("list", &GoalList::list)
        .field("card", &GoalList::card)
        .field("emptyHint", &GoalList::emptyHint)
        .field("priorityHint", &GoalList::priorityHint)
        .field("confirm", &GoalList::confirm)
        .field("confirmBody", &GoalList::confirmBody)
        .field("undoBar", &GoalList::undoBar)
        .field("undoText", &GoalList::undoText)
        .field("editor", &GoalList::editor)
        .field("detail", &GoalList::detail)
        .field("detailPortrait", &GoalList::detailPortrait)
        .field("detailTitle", &GoalList::detailTitle)
        .field("detailProgress", &GoalList::detailProgress)
        .field("detailList", &GoalList::detailList)
        .field("row", &GoalList::row)
        .field("detailEmpty", &GoalList::detailEmpty)
        .op("RemoveConfirmed", &GoalList::RemoveConfirmed)
        .op("Undo", &GoalList::Undo)
        .op("CloseDetail", &GoalList::CloseDetail);
}

// The listener captures `this`, so it has to be gone before the object is; onDestroy ends it. It
// is not tied to onEnable, which only redraws.
void GoalList::awake() {
    if (PlanKeeper::i) PlanKeeper::i->listen(*this, [this](const planner::Change&) { sync(); });
}

void GoalList::onEnable() { sync(); }

void GoalList::onDestroy() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
}

// Counts the goal's short shares, whatever the size of the gap: shares of 5/8, 0/40 and 12/12 give
// 2. A goal without shares gives 0 and so reads as "Ready".
std::size_t GoalList::missingCount(const std::map<std::string, planner::MaterialPlan>& materials, planner::GoalId id) {
    std::size_t n = 0;
    for (auto& [key, m] : materials)
        for (auto& s : m.shares)
            if (s.goal == id && s.got < s.need) ++n;
    return n;
}

// Both halves draw from the same material figures, so a card and the open detail agree on what is
// missing.
void GoalList::sync() {
    if (!PlanKeeper::i || !object()) return;
    const auto& materials = PlanKeeper::i->plan().materials();
    syncCards(materials);
    syncDetail(materials);
}

// Cards are compared with the goals by id and position. A changed level or count keeps them and
// only rewrites their texts; adding, removing or moving a goal rebuilds them all.
void GoalList::syncCards(const std::map<std::string, planner::MaterialPlan>& materials) {
    auto& goals = PlanKeeper::i->plan().goals();
    auto cards = engine::liveChildren(list);
    bool same = cards.size() == goals.size();
    for (std::size_t k = 0; same && k < goals.size(); ++k) {
        auto c = cards[k]->get<GoalCard>();
        same = c && planner::GoalId(c->goalId) == goals[k].id;
    }
    if (!same && list && card) {
        clear(world(), list);
        // The old pointers lead to objects just handed over for destruction, so they must go
        // before the clones are added.
        cards.clear();
        for (std::size_t k = 0; k < goals.size(); ++k) {
            auto clone = world().clone(*card->object(), list.get());
            clone->setActive(true);
            cards.push_back(clone.get());
        }
    }
    // Bounded by both sizes, because without a container or template the cards are not rebuilt and
    // their number can differ from the goals'.
    for (std::size_t k = 0; k < cards.size() && k < goals.size(); ++k) {
        auto c = cards[k]->get<GoalCard>();
        auto& g = goals[k];
        // A fresh clone gets its goal here. The card's taps and the comparison in the next sync
        // both depend on this id.
        c->goalId = std::int32_t(g.id);
        if (c->portrait) c->portrait->setPicture(goalSubjectPicture(g));
        setText(c->subjectName, goalSubjectName(g));
        // Reads, for example, "Lv 20 → 90 · phase 1 → 6".
        setText(c->levels, "Lv " + std::to_string(g.level) + " \u2192 " + std::to_string(g.targetLevel) + " \u00B7 phase " +
                               std::to_string(g.phase) + " \u2192 " + std::to_string(g.targetPhase));
        bool character = g.kind == planner::GoalKind::Character;
        if (c->talents) {
            auto t = [](const std::array<std::int32_t, 3>& a) {
                return std::to_string(a[0]) + "-" + std::to_string(a[1]) + "-" + std::to_string(a[2]);
            };
            c->talents->setText(character ? "Talents " + t(g.talents) + " \u2192 " + t(g.targetTalents) : "");
            c->talents->object()->setActive(character);
        }
        setText(c->progress, progressText(missingCount(materials, g.id)));
        // The first card cannot go up nor the last one down: of three goals, k = 2 fails 3 < 3. A
        // single goal has both buttons off. move() checks the same limits again.
        if (c->up) c->up->setInteractable(k > 0);
        if (c->down) c->down->setInteractable(k + 1 < goals.size());
    }
    if (emptyHint) emptyHint->setActive(goals.empty());
    if (priorityHint) priorityHint->setActive(!goals.empty());
}

// Also closes the detail when its goal has left the plan. The id is reset then, so undoing the
// removal brings back the card but does not reopen the detail.
void GoalList::syncDetail(const std::map<std::string, planner::MaterialPlan>& materials) {
    auto& plan = PlanKeeper::i->plan();
    const planner::Goal* g = detailGoal_ ? plan.goal(detailGoal_) : nullptr;
    if (!g) {
        detailGoal_ = 0;
        if (detail) detail->setActive(false);
        return;
    }
    if (detailPortrait) detailPortrait->setPicture(goalSubjectPicture(*g));
    setText(detailTitle, goalSubjectName(*g));
    setText(detailProgress, progressText(missingCount(materials, g->id)));
    auto keys = goalMaterials(plan, g->id);
    auto rows = engine::liveChildren(detailList);
    bool same = rows.size() == keys.size();
    for (std::size_t k = 0; same && k < keys.size(); ++k) {
        auto r = rows[k]->get<GoalMaterialRow>();
        same = r && r->material == keys[k];
    }
    if (!same && detailList && row) {
        clear(world(), detailList);
        rows.clear();
        for (auto& key : keys) {
            auto clone = world().clone(*row->object(), detailList.get());
            // The key must be set before the loop below, which reads it back from each row to find
            // the name, picture and counts.
            clone->get<GoalMaterialRow>()->material = key;
            clone->setActive(true);
            rows.push_back(clone.get());
        }
    }
    auto& catalogue = AppRun::current().catalogue();
    for (auto* o : rows) {
        auto r = o->get<GoalMaterialRow>();
        auto m = catalogue.material(r->material);
        if (r->picture) r->picture->setPicture(m ? m->materialImage : nullptr);
        setText(r->materialName, m ? m->materialName : r->material);
        // Stays at "0 / 0" if the plan has no share of this material for the goal. `got` is this
        // goal's part, while `have` is the whole shared count: with 10 owned, a goal may show 2 /
        // 5 because one before it takes 8.
        std::int64_t got = 0, need = 0;
        if (auto it = materials.find(r->material); it != materials.end())
            for (auto& s : it->second.shares)
                if (s.goal == g->id) got = s.got, need = s.need;
        setText(r->got, groupedNumber(got) + " / " + groupedNumber(need));
        setText(r->have, groupedNumber(plan.have(r->material)));
    }
    if (detailEmpty) detailEmpty->setActive(keys.empty());
}

// The target index is signed so that one step up from 0 becomes -1 and is refused instead of
// wrapping to a huge number. With three goals, index 2 plus 1 is 3 and is refused as well.
void GoalList::move(planner::GoalId id, int by) {
    if (!PlanKeeper::i) return;
    auto& goals = PlanKeeper::i->plan().goals();
    auto it = std::find_if(goals.begin(), goals.end(), [&](auto& g) { return g.id == id; });
    if (it == goals.end()) return;
    auto at = static_cast<std::ptrdiff_t>(it - goals.begin()) + by;
    if (at < 0 || at >= static_cast<std::ptrdiff_t>(goals.size())) return;
    PlanKeeper::i->moveGoal(id, static_cast<std::size_t>(at));
}

void GoalList::edit(planner::GoalId id) {
    if (editor) editor->openGoal(id);
}

// Only stores the id and asks; RemoveConfirmed does the removal. An id is kept, not the pointer,
// since the plan can change while the question is open.
void GoalList::askRemove(planner::GoalId id) {
    if (!PlanKeeper::i || !confirm) return;
    auto* g = PlanKeeper::i->plan().goal(id);
    if (!g) return;
    pendingRemove_ = id;
    setText(confirmBody, "The goal for " + goalSubjectName(*g) + " will be removed. The counts you have stay.");
    confirm->Open();
}

void GoalList::RemoveConfirmed() {
    if (!PlanKeeper::i || !pendingRemove_) return;
    auto& goals = PlanKeeper::i->plan().goals();
    auto it = std::find_if(goals.begin(), goals.end(), [&](auto& g) { return g.id == pendingRemove_; });
    // Reset only after the search, whose lambda reads it, and before the early returns, so that
    // one confirmation cannot serve twice.
    pendingRemove_ = 0;
    if (it == goals.end()) return;
    // Goal and position are copied before the removal, which can invalidate the iterator. Undo
    // needs both to restore the goal at its old priority.
    planner::Goal goal = *it;
    std::size_t at = static_cast<std::size_t>(it - goals.begin());
    if (!PlanKeeper::i->removeGoal(goal.id).ok()) return;
    // There is one undo slot, so a second removal replaces the first, which can then no longer be
    // undone.
    removed_ = goal;
    removedAt_ = at;
    canUndo_ = true;
    setText(undoText, "Goal for " + goalSubjectName(goal) + " removed");
    if (undoBar) undoBar->setActive(true);
    // The previous timer has to stop first. With goals removed at 0 and 4 seconds, it would hide
    // the bar at 6, only 2 seconds after the second removal.
    world().cancel(undoTask_);
    undoTask_ = world().after(*this, kUndoSeconds, engine::TimeBase::Frame, [this] { hideUndo(); });
}

// hideUndo clears canUndo_, so a second tap cannot restore the same goal twice.
void GoalList::Undo() {
    if (!canUndo_ || !PlanKeeper::i) return;
    PlanKeeper::i->restoreGoal(removed_, removedAt_);
    world().cancel(undoTask_);
    hideUndo();
}

void GoalList::hideUndo() {
    canUndo_ = false;
    if (undoBar) undoBar->setActive(false);
}

// The id must be set before sync(), since syncDetail takes the goal to show from it and would hide
// the detail while it is 0.
void GoalList::openDetail(planner::GoalId id) {
    if (!PlanKeeper::i || !PlanKeeper::i->plan().goal(id)) return;
    detailGoal_ = id;
    if (detail) detail->setActive(true);
    sync();
}

void GoalList::CloseDetail() {
    detailGoal_ = 0;
    if (detail) detail->setActive(false);
    clear(world(), detailList);
}

// Closes one layer per press, the question before the detail beneath it. Clearing pendingRemove_
// makes a later RemoveConfirmed do nothing.
bool GoalList::back() {
    if (confirm && confirm->object() && confirm->object()->activeSelf()) {
        pendingRemove_ = 0;
        confirm->Cancel();
        return true;
    }
    if (!detail || !detail->activeSelf()) return false;
    CloseDetail();
    return true;
}
