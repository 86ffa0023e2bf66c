/*
 * Turns the goals of the plan into panels cloned from two templates, one for the board and one for
 * the weekday lists. A plan change only raises a flag; the next update then runs sync, which
 * reuses, makes or destroys entries, rewrites their counts, notes and portraits, and finally
 * reorders the board and the lists. What depends on the material alone is filled in once, when a
 * panel is made. Plus and Minus change the plan and not the panel, whose text follows with a later
 * sync.
 */
#include "goals/goal_board.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "board/star_colors.h"
#include "browsers/card_build.h"
#include "catalogue/catalogue.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "goals/material_view.h"
#include "navigation/menu_manager.h"

void GoalBoardPanel::describe(engine::TypeBuilder<GoalBoardPanel>& t) {
    t.field("material", &GoalBoardPanel::material)
        .field("baseClass", &GoalBoardPanel::baseClass)
        .field("tint", &GoalBoardPanel::tint)
        .field("picture", &GoalBoardPanel::picture)
        .field("materialName", &GoalBoardPanel::materialName)
        .field("stars", &GoalBoardPanel::stars)
        .field("source", &GoalBoardPanel::source)
        .field("weekdays", &GoalBoardPanel::weekdays)
        .field("cost1", &GoalBoardPanel::cost1)
        .field("cost2", &GoalBoardPanel::cost2)
        .field("sigils", &GoalBoardPanel::sigils)
        .field("mora", &GoalBoardPanel::mora)
        .field("note", &GoalBoardPanel::note)
        .field("portrait", &GoalBoardPanel::portrait)
        .field("portraits", &GoalBoardPanel::portraits)
        .field("portraitLink", &GoalBoardPanel::portraitLink)
        .field("quantity", &GoalBoardPanel::quantity)
        .op("Open", &GoalBoardPanel::Open)
        .op("Minus", &GoalBoardPanel::Minus)
        .op("Plus", &GoalBoardPanel::Plus);
}

void GoalBoardPanel::Open() { openMaterialView(material); }

void GoalBoardPanel::Minus() {
    if (PlanKeeper::i) PlanKeeper::i->addHave(material, -1);
}

void GoalBoardPanel::Plus() {
    if (PlanKeeper::i) PlanKeeper::i->addHave(material, 1);
}

void GoalBoard::describe(engine::TypeBuilder<GoalBoard>& t) {
    t.field("panel", &GoalBoard::panel).field("dayPanel", &GoalBoard::dayPanel);
}

void GoalBoard::awake() {
    // The listener only sets a flag, so several changes in one frame cost a single sync, and no
    // panel is made or destroyed inside the notification. stale_ starts true, so the first update
    // fills the board without waiting for a change.
    if (PlanKeeper::i) PlanKeeper::i->listen(*this, [this](const planner::Change&) { stale_ = true; });
}

void GoalBoard::onDestroy() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
}

void GoalBoard::update() {
    if (!stale_) return;
    // Cleared before sync runs, so a change reported during sync raises the flag again and gets
    // its own pass in a later update.
    stale_ = false;
    sync();
}

std::vector<std::string> GoalBoard::materials() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.material);
    return out;
}

namespace {

// Fills what a panel shows of its material once, when it is made.
void fillOnce(GoalBoardPanel& p, const GameMaterial& m) {
    // Remembers the classes as authored, before sync adds "done". Each later class string is built
    // from this one, so "done" neither piles up nor sticks.
    if (p.baseClass.empty() && p.object()) p.baseClass = p.object()->styleClass();
    if (p.picture) p.picture->setPicture(m.materialImage);
    setText(p.materialName, m.materialName);
    setText(p.source, m.source);
    if (p.weekdays) {
        auto days = weekdaysText(m);
        p.weekdays->setText(days);
        p.weekdays->object()->setActive(!days.empty());
    }
    showCosts(m, p.cost1, p.cost2, p.sigils, p.mora);
    if (p.tint)
        if (auto c = starColor(m.stars)) p.tint->setColor(*c);
    cards::addStars(p.stars.get(), m.stars);
}

// The goals sharing the material, in priority order: one portrait each.
void showGoals(GoalBoardPanel& p, const planner::Plan& plan, const planner::MaterialPlan* m) {
    // A null m leaves this list empty, which clears the portrait and removes the links below. A
    // share whose goal the plan does not know is passed over.
    std::vector<const planner::Goal*> goals;
    if (m)
        for (auto& s : m->shares)
            if (auto* g = plan.goal(s.goal)) goals.push_back(g);
    if (p.portrait) p.portrait->setPicture(goals.empty() ? nullptr : goalSubjectPicture(*goals.front()));
    if (!p.portraits || !p.portraitLink) return;
    std::vector<engine::ScreenObject*> links;
    // Destroyed objects stay among the children until the end of the frame, so without this test a
    // second pass could reuse a link that is about to vanish.
    for (auto& c : p.portraits->children())
        if (!c->pendingDestroy()) links.push_back(c.get());
    std::size_t k = 0;
    for (auto* g : goals) {
        // Links are matched to goals by position and cloned only when they run out. With links for
        // goals 3, 4 and 5 and only goals 3 and 5 left, the first is kept, the second is switched
        // to 5 and the third is destroyed after the loop.
        if (k == links.size()) {
            auto clone = p.world().clone(*p.portraitLink->object(), p.portraits.get());
            clone->setActive(true);
            links.push_back(clone.get());
        }
        auto link = links[k++]->get<GoalLink>();
        if (link->goal == std::int32_t(g->id)) continue;
        link->goal = std::int32_t(g->id);
        if (link->portrait) link->portrait->setPicture(goalSubjectPicture(*g));
        links[k - 1]->setName("Goal" + std::to_string(g->id));
    }
    for (; k < links.size(); ++k) p.world().destroy(links[k]);
}

}  // namespace

// Relies on sync having checked PlanKeeper::i. Without a GameAsset or a catalogue entry the result
// holds the key but no objects, so code that walks entries_ must allow for a null board.
GoalBoard::Entry GoalBoard::make(const std::string& key) {
    Entry e{key, nullptr, {}};
    GameAsset* ga = GameAsset::i;
    auto& plan = PlanKeeper::i->plan();
    auto m = AppRun::current().catalogue().material(key);
    if (!ga || !m) return e;
    auto build = [&](const std::shared_ptr<GoalBoardPanel>& tmpl, engine::ScreenObject* parent) {
        auto clone = world().clone(*tmpl->object(), parent);
        auto p = clone->get<GoalBoardPanel>();
        p->material = key;
        fillOnce(*p, *m);
        clone->setActive(true);
        return clone;
    };
    if (panel && ga->VerticalLayout) e.board = build(panel, ga->VerticalLayout.get());
    auto facts = plan.facts().find(key);
    // Bit d of the mask stands for the list dayLayout(d): a mask of 18, binary 10010, gives
    // entries in lists 1 and 4. A material without facts gets 0 and so no weekday entry.
    std::uint8_t weekdays = facts == plan.facts().end() ? 0 : facts->second.weekdays;
    if (dayPanel)
        for (int d = 0; d < 7; ++d)
            if (weekdays & (1u << d))
                if (auto& list = ga->dayLayout(d)) e.days.push_back(build(dayPanel, list.get()));
    return e;
}

void GoalBoard::sync() {
    GameAsset* ga = GameAsset::i;
    if (!PlanKeeper::i || !ga) return;
    auto& plan = PlanKeeper::i->plan();
    auto& catalogue = AppRun::current().catalogue();
    const auto& materials = plan.materials();

    // The old entries are parked by key. Whatever the goals still need is moved back with its
    // screen objects intact, so what remains in the map afterwards has no goal left and is
    // destroyed.
    std::map<std::string, Entry> old;
    for (auto& e : entries_) old.emplace(e.material, std::move(e));
    entries_.clear();
    std::unordered_set<std::string> placed;
    // The first goal to need a material fixes its place, and insert rejects repeats. Goals needing
    // a, b and then b, c give the order a, b, c.
    for (auto& g : plan.goals())
        for (auto& key : goalMaterials(plan, g.id)) {
            if (!catalogue.material(key) || !placed.insert(key).second) continue;
            auto it = old.find(key);
            if (it != old.end()) {
                entries_.push_back(std::move(it->second));
                old.erase(it);
            } else {
                entries_.push_back(make(key));
            }
        }
    for (auto& [k, e] : old) {
        if (e.board) world().destroy(e.board.get());
        for (auto& d : e.days) world().destroy(d.get());
    }

    for (auto& e : entries_) {
        auto it = materials.find(e.material);
        const planner::MaterialPlan* m = it == materials.end() ? nullptr : &it->second;
        const std::int64_t need = m ? m->need : 0, have = m ? m->have : 0;
        const std::int64_t missing = m ? m->missing : 0, crafted = m ? m->crafted : 0;
        // Being done follows from missing, not from have reaching need. With need 9, have 3,
        // missing 0 and crafted 6, the board panel says "done · 6 to craft" beside "3 / 9", while
        // a weekday entry says just "Done".
        const bool done = missing == 0;
        std::string state = done ? "done" : groupedNumber(missing) + " missing";
        if (crafted > 0) state += " \u00B7 " + groupedNumber(crafted) + " to craft";
        auto show = [&](const std::shared_ptr<engine::ScreenObject>& o, bool onBoard) {
            auto p = o ? o->get<GoalBoardPanel>() : nullptr;
            if (!p) return;
            o->setStyleClass(done ? p->baseClass + " done" : p->baseClass);
            setText(p->quantity, groupedNumber(have) + " / " + groupedNumber(need));
            setText(p->note, onBoard || !done ? state : "Done");
            showGoals(*p, plan, m);
        };
        show(e.board, true);
        for (auto& d : e.days) show(d, false);
    }
    placeOnBoard();
    placeInDayLists();
    if (PanelConstructor::i) PanelConstructor::i->CheckActiveScrollDay();
}

// Each goal panel goes at the end of its source section, after the
// hand-tracked panels there; everything else keeps its place.
void GoalBoard::placeOnBoard() {
    GameAsset* ga = GameAsset::i;
    engine::ScreenObject* board = ga ? ga->VerticalLayout.get() : nullptr;
    if (!board) return;
    auto& catalogue = AppRun::current().catalogue();
    std::unordered_map<engine::ScreenObject*, std::vector<engine::ScreenObject*>> sections;
    for (auto* h : {ga->BossMaterial.get(), ga->TempleMaterial.get(), ga->LocalSpecialtyMaterial.get(),
                    ga->MonsterMaterial.get()})
        if (h) sections[h];
    std::unordered_set<engine::ScreenObject*> ours;
    std::vector<engine::ScreenObject*> homeless;  // their header is not on the board: at the end
    for (auto& e : entries_) {
        auto m = catalogue.material(e.material);
        if (!e.board || !m) continue;
        ours.insert(e.board.get());
        auto it = sections.find(ga->headerFor(*m));
        (it != sections.end() && it->first->parent() == board ? it->second : homeless).push_back(e.board.get());
    }
    std::vector<engine::ScreenObject*> order;
    order.reserve(board->childCount());
    std::vector<engine::ScreenObject*>* open = nullptr;
    auto close = [&] {
        if (open) order.insert(order.end(), open->begin(), open->end());
        open = nullptr;
    };
    // Goal panels are skipped where they stand and put back by close, which runs before each child
    // that is neither a Panel nor pending destruction, and once after the loop. Header A, panel 1,
    // header B, with goal panel x belonging to A, becomes A, 1, x, B.
    for (auto& c : board->children()) {
        if (ours.count(c.get())) continue;
        if (c->pendingDestroy() || c->get<Panel>()) {
            order.push_back(c.get());
            continue;
        }
        close();
        if (auto it = sections.find(c.get()); it != sections.end()) open = &it->second;
        order.push_back(c.get());
    }
    close();
    order.insert(order.end(), homeless.begin(), homeless.end());
    board->setChildOrder(order);
}

// In a weekday list the goals' entries follow the hand-tracked ones, in board order.
void GoalBoard::placeInDayLists() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return;
    for (int d = 0; d < 7; ++d) {
        auto& list = ga->dayLayout(d);
        if (!list) continue;
        std::vector<engine::ScreenObject*> mine;
        // An entry does not record which weekday each of its objects is for; the parent tells, so
        // only those cloned into this list are picked.
        for (auto& e : entries_)
            for (auto& o : e.days)
                if (o->parent() == list.get()) mine.push_back(o.get());
        std::unordered_set<engine::ScreenObject*> ours(mine.begin(), mine.end());
        std::vector<engine::ScreenObject*> order;
        order.reserve(list->childCount());
        for (auto& c : list->children())
            if (!ours.count(c.get())) order.push_back(c.get());
        order.insert(order.end(), mine.begin(), mine.end());
        list->setChildOrder(order);
    }
}
