#include "goals/today_section.h"

#include <algorithm>
#include <cmath>

#include "app/app_run.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "goals/material_view.h"
#include "planner/plan.h"
#include "planner/words.h"
#include "schedule/plan_screen.h"
#include "schedule/schedule_keeper.h"
#include "schedule/today_done_keeper.h"

void TodayMaterial::describe(engine::TypeBuilder<TodayMaterial>& t) {
    t.field("material", &TodayMaterial::material)
        .field("picture", &TodayMaterial::picture)
        .field("materialName", &TodayMaterial::materialName)
        .field("missing", &TodayMaterial::missing)
        .op("Open", &TodayMaterial::Open);
}

void TodayMaterial::Open() { openMaterialView(material); }

void TodayRow::describe(engine::TypeBuilder<TodayRow>& t) {
    t.field("place", &TodayRow::place)
        .field("claim", &TodayRow::claim)
        .field("done", &TodayRow::done)
        .field("placeName", &TodayRow::placeName)
        .field("cost", &TodayRow::cost)
        .field("tick", &TodayRow::tick)
        .field("materials", &TodayRow::materials)
        .field("portraits", &TodayRow::portraits)
        .field("section", &TodayRow::section)
        .op("Tick", &TodayRow::Tick);
}

void TodayRow::Tick() {
    if (section) section->ticked(*this);
}

void TodaySection::describe(engine::TypeBuilder<TodaySection>& t) {
    t.field("card", &TodaySection::card)
        .field("title", &TodaySection::title)
        .field("summary", &TodaySection::summary)
        .field("hint", &TodaySection::hint)
        .field("list", &TodaySection::list)
        .field("row", &TodaySection::row)
        .field("material", &TodaySection::material)
        .field("portrait", &TodaySection::portrait)
        .field("nothingLeft", &TodaySection::nothingLeft)
        .field("fold", &TodaySection::fold)
        .field("foldLabel", &TodaySection::foldLabel)
        .op("ToggleFold", &TodaySection::ToggleFold);
}

void TodaySection::awake() {
    if (PlanKeeper::i) PlanKeeper::i->listen(*this, [this](const planner::Change&) { stale_ = true; });
    if (ScheduleKeeper::i)
        ScheduleKeeper::i->listen(
            *this,
            [this] {  // drawn at once: a new day 0 shows in the frame it is made
                stale_ = true;
                if (object() && object()->activeInHierarchy()) update();
            },
            ScheduleKeeper::Needs::ExpectedOnly);
}

void TodaySection::onDestroy() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
    if (ScheduleKeeper::i) ScheduleKeeper::i->stopListening(*this);
}

void TodaySection::update() {
    int weekday = GameDay::i ? GameDay::i->weekday() : 0;
    const std::uint64_t done = TodayDoneKeeper::i ? TodayDoneKeeper::i->revision() : 0;
    if (!stale_ && weekday == weekday_ && done == drawnDone_) return;
    stale_ = false;
    weekday_ = weekday;
    drawnDone_ = done;
    sync(weekday);
}

void TodaySection::ToggleFold() {
    expanded_ = !expanded_;
    showFold();
}

void TodaySection::showFold() {
    auto all = engine::liveChildren(list);
    for (std::size_t k = 0; k < all.size(); ++k) all[k]->setActive(expanded_ || k < kFolded);
    if (fold) fold->setActive(all.size() > kFolded);
    if (foldLabel)
        foldLabel->setText(expanded_ ? std::string("Show fewer")
                                     : "Show all (" + std::to_string(claimRows_) + (claimRows_ == 1 ? " claim" : " claims") +
                                           (gathering_ ? " and gathering)" : ")"));
}

void TodaySection::ticked(TodayRow& r) {
    auto* keeper = TodayDoneKeeper::i;
    if (drawing_ || !keeper || !r.tick || r.claim < 0) return;
    if (r.done) {
        if (!r.tick->isOn()) keeper->untick(std::size_t(r.claim));
        return;
    }
    const planner::Schedule* s = ScheduleKeeper::i ? ScheduleKeeper::i->schedule() : nullptr;
    if (!r.tick->isOn() || !s || s->days.empty() || std::size_t(r.claim) >= s->days[0].claims.size()) return;
    keeper->tick(s->days[0].claims[std::size_t(r.claim)]);
}

namespace {

const char* const kDot = " \u00B7 ";

std::string about(double v) {
    if (v >= 10 || std::abs(v - std::round(v)) < 0.05) return groupedNumber(std::int64_t(std::llround(v)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

planner::Claim asClaim(const planner::DoneClaim& d) {
    planner::Claim c;
    c.kind = d.kind;
    c.place = d.place;
    c.family = d.family;
    c.goal = d.goal;
    c.times = d.times;
    c.condensed = d.condensed > 0;
    c.resin = d.resin;
    c.expected = d.expected;
    return c;
}

// A material chip as drawn: the material and its line.
struct Chip {
    std::string material, line;
};

// A row as drawn.
struct RowModel {
    std::string place, what, cost;
    std::int32_t claim = -1;
    bool done = false;
    std::vector<Chip> chips;
    std::vector<planner::GoalId> goals;
};

std::int64_t missingOf(const planner::Plan& plan, const std::string& key) {
    auto it = plan.materials().find(key);
    return it == plan.materials().end() ? 0 : it->second.missing;
}

std::string missingLine(const planner::Plan& plan, const std::string& key) {
    const std::int64_t missing = missingOf(plan, key);
    return missing > 0 ? groupedNumber(missing) + " missing" : "none missing";
}

RowModel claimRow(const planner::Claim& c, const planner::Schedule& s, const planner::Plan& plan, bool done) {
    RowModel r;
    r.place = c.place;
    r.what = claimWhat(c, s);
    r.done = done;
    std::vector<std::string> cost{claimCost(c)};
    // The materials it gives that the goals still miss (all it gives once nothing is missing, as after a tick).
    auto& catalogue = AppRun::current().catalogue();
    std::vector<const planner::Yield*> gives;
    for (auto& y : c.expected) {
        if (y.what == "mora" || y.what == "characterExp") {
            if (y.count > 0 && (c.kind == planner::ClaimKind::LeyLineMora || c.kind == planner::ClaimKind::LeyLineExp))
                cost.push_back("about " + yieldText(y.what, y.count));
            continue;
        }
        if (y.count >= 0.05 && catalogue.material(y.what)) gives.push_back(&y);
    }
    const bool missing = std::any_of(gives.begin(), gives.end(), [&](auto* y) { return missingOf(plan, y->what) > 0; });
    for (auto* y : gives)
        if (!missing || missingOf(plan, y->what) > 0)
            r.chips.push_back({y->what, "about " + about(y->count) + kDot + missingLine(plan, y->what)});
    r.cost = planner::joined(cost, kDot);
    if (done) r.cost = "Done" + std::string(kDot) + r.cost;
    if (plan.goal(c.goal)) r.goals.push_back(c.goal);
    return r;
}

// The goals still missing a material, by priority.
std::vector<planner::GoalId> missingFor(const planner::Plan& plan, const std::vector<std::string>& keys) {
    std::vector<planner::GoalId> out;
    for (auto& g : plan.goals())
        for (auto& key : keys) {
            auto it = plan.materials().find(key);
            if (it == plan.materials().end()) continue;
            bool lacks = false;
            for (auto& share : it->second.shares) lacks = lacks || (share.goal == g.id && share.got < share.need);
            if (lacks) {
                out.push_back(g.id);
                break;
            }
        }
    return out;
}

}  // namespace

void TodaySection::sync(int weekday) {
    if (!PlanKeeper::i || !object()) return;
    auto& plan = PlanKeeper::i->plan();
    if (card) card->setActive(!plan.goals().empty());
    if (plan.goals().empty()) return;
    engine::setText(title, std::string("Today \u00B7 ") + planner::weekdayName(weekday));
    const planner::Schedule* s = ScheduleKeeper::i ? ScheduleKeeper::i->schedule() : nullptr;
    const planner::Day* day = s && !s->days.empty() ? &s->days.front() : nullptr;
    // A schedule made for another day is not today's.
    if (day && (day->weekday != weekday || !TodayDoneKeeper::i || day->start != TodayDoneKeeper::i->today().first)) day = nullptr;
    if (!day) {
        engine::setText(summary, "Working out today\u2026");
        if (summary && summary->object()) summary->object()->setActive(true);
        return;
    }
    const auto& done = TodayDoneKeeper::i->done().claims;
    auto goalName = [&](planner::GoalId id) {
        auto* g = plan.goal(id);
        return g ? " for " + goalSubjectName(*g) : std::string();
    };

    // The rows: ticked claims first, in the order ticked, then the rest of the plan, then the gathering.
    std::vector<RowModel> rows;
    for (std::size_t k = 0; k < done.size(); ++k) {
        rows.push_back(claimRow(asClaim(done[k]), *s, plan, true));
        rows.back().claim = std::int32_t(k);
    }
    std::vector<std::string> planned;
    for (std::size_t k = 0; k < day->claims.size(); ++k) {
        auto& c = day->claims[k];
        rows.push_back(claimRow(c, *s, plan, false));
        rows.back().claim = std::int32_t(k);
        planned.push_back(claimText(c, *s) + goalName(c.goal));
    }
    claimRows_ = rows.size();
    auto& data = plan.data();
    RowModel pick, enemies;
    pick.place = pick.what = "Gather";
    pick.cost = "No resin \u00B7 they grow back in 48\u00A0hours";
    enemies.place = enemies.what = "From enemies";
    enemies.cost = "No resin \u00B7 any day";
    std::vector<std::string> pickKeys, enemyKeys;
    for (auto& g : day->gathered) {
        auto* m = data.material(g.material);
        const bool local = !m || m->kind == planner::MaterialKind::LocalSpecialty;
        std::string line = missingLine(plan, g.material);
        if (g.counted && g.count > 0) line = "about " + about(g.count) + " a round" + kDot + line;
        (local ? pick : enemies).chips.push_back({g.material, line});
        (local ? pickKeys : enemyKeys).push_back(g.material);
    }
    pick.goals = missingFor(plan, pickKeys);
    enemies.goals = missingFor(plan, enemyKeys);
    gathering_ = false;
    for (auto* r : {&pick, &enemies})
        if (!r->chips.empty()) {
            rows.push_back(*r);
            gathering_ = true;
        }

    // The summary: the rest of today's claims for their goals, and the resin.
    const std::int32_t spent = day->resinSpent, ticked = day->resinDone, in = day->resinIn;
    const std::int32_t condensed = day->condensedUsed + day->condensedDone;
    std::string resin;
    if (done.empty()) resin = groupedNumber(spent) + " of " + groupedNumber(in) + " resin";
    else {
        resin = groupedNumber(ticked) + " of " + groupedNumber(in) + " resin spent";
        if (spent > 0) resin += ", " + groupedNumber(spent) + " more to spend";
    }
    if (condensed > 0) resin += kDot + std::to_string(condensed) + " condensed resin";
    // The title names the weekday.
    std::string line;
    if (!planned.empty()) line = planner::joined(planned, ", ") + kDot + resin;
    else if (!done.empty()) line = std::string("Nothing more to claim") + kDot + resin;
    else {
        // Resin kept for a later day's claims, and what to pick up meanwhile.
        std::vector<std::string> why;
        for (auto& d : s->days)
            if (d.index > 0 && !d.claims.empty()) {
                why.push_back(std::string("it keeps for ") + (d.index == 1 ? "tomorrow" : planner::weekdayName(d.weekday)));
                break;
            }
        if (gathering_) why.push_back("gather below");
        line = "Nothing to spend resin on today" + (why.empty() ? std::string() : ": " + planner::joined(why, "; "));
    }
    engine::setText(summary, line);
    if (summary && summary->object()) summary->object()->setActive(true);
    if (hint && hint->object()) hint->object()->setActive(!done.empty());

    // Drawn into the rows kept from before: only what changed is written.
    drawing_ = true;
    auto& catalogue = AppRun::current().catalogue();
    auto objects = engine::clonesOf(world(), list, row ? row->object() : nullptr, rows.size());
    for (std::size_t k = 0; k < objects.size(); ++k) {
        auto r = objects[k]->get<TodayRow>();
        auto& m = rows[k];
        r->place = m.place;
        r->claim = m.claim;
        r->done = m.done;
        objects[k]->setStyleClass(m.done ? "today-row done" : "today-row");
        engine::setText(r->placeName, m.what);
        engine::setText(r->cost, m.cost);
        if (r->tick) {
            r->tick->object()->setActive(m.claim >= 0);
            r->tick->setIsOn(m.done);
        }
        auto chips = engine::clonesOf(world(), r->materials, material ? material->object() : nullptr, m.chips.size());
        for (std::size_t i = 0; i < chips.size(); ++i) {
            auto c = chips[i]->get<TodayMaterial>();
            c->material = m.chips[i].material;
            auto mat = catalogue.material(c->material);
            if (c->picture) c->picture->setPicture(mat ? mat->materialImage : nullptr);
            engine::setText(c->materialName, mat ? mat->materialName : c->material);
            engine::setText(c->missing, m.chips[i].line);
        }
        auto faces = engine::clonesOf(world(), r->portraits, portrait ? portrait->object() : nullptr, m.goals.size());
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (auto* g = plan.goal(m.goals[i])) faces[i]->get<engine::Image>()->setPicture(goalSubjectPicture(*g));
    }
    drawing_ = false;
    if (list) list->setActive(!rows.empty());
    if (nothingLeft) nothingLeft->setActive(rows.empty());
    showFold();
    if (fold && rows.empty()) fold->setActive(false);
}
