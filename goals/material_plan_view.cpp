/*
 * Shows how the panel's material stands in the plan and crafts it from another material. The
 * panel's material gives a key, the key finds the plan's entry, and Refresh() redraws summary,
 * shares and craft button from that entry, both on enabling and on changes the keeper reports.
 * Craft() hands its count to the keeper and leaves the redraw of this view to that listener.
 */
#include "goals/material_plan_view.h"

#include <algorithm>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "board/info_view.h"
#include "board/panel.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "goals/material_view.h"

void MaterialPlanView::describe(engine::TypeBuilder<MaterialPlanView>& t) {
    t.field("panel", &MaterialPlanView::panel)
        .field("adjustQuantity", &MaterialPlanView::adjustQuantity)
        .field("content", &MaterialPlanView::content)
        .field("summary", &MaterialPlanView::summary)
        .field("shareList", &MaterialPlanView::shareList)
        .field("shareRow", &MaterialPlanView::shareRow)
        .field("trackedOnly", &MaterialPlanView::trackedOnly)
        .field("forGoalsOnly", &MaterialPlanView::forGoalsOnly)
        .field("craft", &MaterialPlanView::craft)
        .field("craftLabel", &MaterialPlanView::craftLabel)
        .op("Craft", &MaterialPlanView::Craft)
        .op("Refresh", &MaterialPlanView::Refresh);
}

// Listens only while enabled, so the direct Refresh() catches up on what changed in between.
void MaterialPlanView::onEnable() {
    if (PlanKeeper::i) PlanKeeper::i->listen(*this, [this](const planner::Change&) { Refresh(); });
    Refresh();
}

void MaterialPlanView::onDisable() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
}

// May run after onDisable has already ended the listening, so stopping twice must stay harmless.
void MaterialPlanView::onDestroy() { onDisable(); }

// An empty key stands for "no material"; Refresh() then hides the content.
std::string MaterialPlanView::key() const {
    return panel && panel->material ? GameAsset::materialKey(*panel->material) : std::string();
}

std::int64_t MaterialPlanView::craftCount() const { return PlanKeeper::i ? PlanKeeper::i->plan().craftable(key()) : 0; }

void MaterialPlanView::Refresh() {
    if (!PlanKeeper::i || !content) return;
    const bool forGoals = panel && materialViewIsForGoals(panel->material.get());
    // Set before the check for need, so these objects are right even when no goal needs the
    // material. Each is switched only if its state differs.
    for (auto& o : trackedOnly)
        if (o && o->activeSelf() == forGoals) o->setActive(!forGoals);
    for (auto& o : forGoalsOnly)
        if (o && o->activeSelf() != forGoals) o->setActive(forGoals);
    auto k = key();
    auto& plan = PlanKeeper::i->plan();
    auto& all = plan.materials();
    auto it = all.find(k);
    bool needed = !k.empty() && it != all.end() && it->second.need > 0;
    if (content->activeSelf() != needed) content->setActive(needed);
    if (!needed) return;
    auto& m = it->second;
    // With need 12, have 5, crafted 3 and missing 4 it reads "Your goals need 12 · you have 5 · 3
    // to craft · 4 still missing".
    std::string line = "Your goals need " + groupedNumber(m.need) + " \u00B7 you have " + groupedNumber(m.have);
    if (m.crafted > 0) line += " \u00B7 " + groupedNumber(m.crafted) + " to craft";
    line += m.missing > 0 ? " \u00B7 " + groupedNumber(m.missing) + " still missing" : " \u00B7 enough";
    if (summary) summary->setText(line);
    syncShares(m);
    std::int64_t n = craftCount();
    if (craft && craft->activeSelf() != (n > 0)) craft->setActive(n > 0);
    if (n > 0 && craftLabel) {
        // at() throws for an unknown key, so a craftable count above 0 must imply an entry in the
        // facts.
        auto& f = plan.facts().at(k);
        auto from = AppRun::current().catalogue().material(f.craftedFrom);
        // craftCount and craftMora are per crafted piece: 4 pieces at 3 each and 25 mora take 12
        // and cost 100.
        craftLabel->setText("Craft " + groupedNumber(n) + " from " + groupedNumber(n * f.craftCount) + " " +
                            (from ? from->materialName : f.craftedFrom) + " (" + groupedNumber(n * f.craftMora) + " mora)");
    }
}

// One line per goal in priority order: its portrait, what it gets of its need; a tap opens it.
void MaterialPlanView::syncShares(const planner::MaterialPlan& m) {
    // Reuses rows by position, so each field is written anew on every pass.
    if (!shareList || !shareRow) return;
    auto& plan = PlanKeeper::i->plan();
    std::vector<engine::ScreenObject*> rows;
    // Rows already marked for destruction can still be among the children and must not be reused.
    for (auto& c : shareList->children())
        if (!c->pendingDestroy()) rows.push_back(c.get());
    std::size_t k = 0;
    for (auto& s : m.shares) {
        auto* g = plan.goal(s.goal);
        // Skipped without advancing k, so a share whose goal is gone leaves no blank row.
        if (!g) continue;
        if (k == rows.size()) {
            auto clone = world().clone(*shareRow->object(), shareList.get());
            clone->setActive(true);
            rows.push_back(clone.get());
        }
        auto link = rows[k++]->get<GoalLink>();
        link->goal = static_cast<std::int32_t>(s.goal);
        if (link->portrait) link->portrait->setPicture(goalSubjectPicture(*g));
        std::string state = s.got >= s.need ? "done" : groupedNumber(s.need - s.got) + " missing";
        if (link->label)
            link->label->setText(goalSubjectName(*g) + ": " + groupedNumber(s.got) + " / " + groupedNumber(s.need) +
                                 " \u00B7 " + state);
    }
    // Drops surplus rows: with five rows and three shares, those at 3 and 4 go.
    for (; k < rows.size(); ++k) world().destroy(rows[k]);
}

void MaterialPlanView::Craft() {
    // Counted again at the tap, not taken from the label, so it fits the plan as it is now.
    std::int64_t n = craftCount();
    if (!PlanKeeper::i || n <= 0) return;
    auto result = PlanKeeper::i->craft(key(), n);
    if (!result.ok()) {
        // The reason replaces the summary until the next Refresh() writes over it.
        if (summary) summary->setText(*result.refused);
        return;
    }
    if (adjustQuantity) adjustQuantity->UpdateQuantities();
}
