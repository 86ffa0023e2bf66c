#include "goals/today_section.h"

#include <array>

#include "app/app_run.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "goals/goal_list.h"
#include "goals/material_view.h"
#include "planner/plan.h"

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
        .field("placeName", &TodayRow::placeName)
        .field("cost", &TodayRow::cost)
        .field("materials", &TodayRow::materials)
        .field("portraits", &TodayRow::portraits);
}

void TodaySection::describe(engine::TypeBuilder<TodaySection>& t) {
    t.field("card", &TodaySection::card)
        .field("title", &TodaySection::title)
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
}

void TodaySection::onDestroy() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
}

void TodaySection::update() {
    int weekday = GameDay::i ? GameDay::i->weekday() : 0;
    if (!stale_ && weekday == weekday_) return;
    stale_ = false;
    weekday_ = weekday;
    sync(weekday);
}

void TodaySection::ToggleFold() {
    expanded_ = !expanded_;
    showFold();
}

std::vector<engine::ScreenObject*> TodaySection::rows() const {
    std::vector<engine::ScreenObject*> out;
    if (list)
        for (auto& c : list->children())
            if (!c->pendingDestroy()) out.push_back(c.get());
    return out;
}

void TodaySection::showFold() {
    auto all = rows();
    for (std::size_t k = 0; k < all.size(); ++k) all[k]->setActive(expanded_ || k < kFolded);
    if (fold) fold->setActive(all.size() > kFolded);
    if (foldLabel)
        foldLabel->setText(expanded_ ? std::string("Show fewer") : "Show all (" + std::to_string(all.size()) + " places)");
}

namespace {

std::string costText(const planner::TodayPlace& p) {
    switch (p.kind) {
        case planner::PlaceKind::Domain: return "Domain \u00B7 " + std::to_string(p.resin) + " resin per run";
        case planner::PlaceKind::Boss: return "Boss \u00B7 " + std::to_string(p.resin) + " resin per run";
        case planner::PlaceKind::WeeklyBoss: return "Weekly boss \u00B7 " + std::to_string(p.resin) + " resin per run";
        default: return "Any day \u00B7 no resin";
    }
}

// What a row is built from: a row is made again when any of it differs.
std::string shapeOf(const planner::TodayPlace& p) {
    std::string s = p.name;
    for (auto& m : p.materials) s += "|" + m.material;
    s += "|";
    for (auto g : p.goals) s += "|" + std::to_string(g);
    return s;
}

}  // namespace

void TodaySection::sync(int weekday) {
    if (!PlanKeeper::i || !object()) return;
    auto& plan = PlanKeeper::i->plan();
    if (card) card->setActive(!plan.goals().empty());
    if (plan.goals().empty()) return;
    if (title) title->setText(std::string("Today \u00B7 ") + planner::weekdayName(weekday));

    auto places = planner::todayPlaces(plan, weekday);
    auto current = rows();
    bool same = current.size() == places.size();
    for (std::size_t k = 0; same && k < places.size(); ++k) same = shapes_[k] == shapeOf(places[k]);
    auto& catalogue = AppRun::current().catalogue();
    if (!same && list && row) {
        for (auto* o : current) world().destroy(o);
        current.clear();
        shapes_.clear();
        for (auto& p : places) {
            auto clone = world().clone(*row->object(), list.get());
            auto r = clone->get<TodayRow>();
            r->place = p.name;
            if (r->placeName) r->placeName->setText(p.name);
            if (r->cost) r->cost->setText(costText(p));
            if (r->materials && material)
                for (auto& item : p.materials) {
                    auto chip = world().clone(*material->object(), r->materials.get());
                    auto c = chip->get<TodayMaterial>();
                    c->material = item.material;
                    auto m = catalogue.material(item.material);
                    if (c->picture) c->picture->setPicture(m ? m->materialImage : nullptr);
                    if (c->materialName) c->materialName->setText(m ? m->materialName : item.material);
                    chip->setActive(true);
                }
            if (r->portraits && portrait)
                for (auto id : p.goals)
                    if (auto* g = plan.goal(id)) {
                        auto face = world().clone(*portrait->object(), r->portraits.get());
                        face->get<engine::Image>()->setPicture(goalSubjectPicture(*g));
                        face->setActive(true);
                    }
            clone->setActive(true);
            current.push_back(clone.get());
            shapes_.push_back(shapeOf(p));
        }
    }
    // Counts move without changing a row's shape.
    for (std::size_t k = 0; k < current.size() && k < places.size(); ++k) {
        auto r = current[k]->get<TodayRow>();
        if (!r || !r->materials) continue;
        std::size_t i = 0;
        for (auto& c : r->materials->children()) {
            if (c->pendingDestroy() || i >= places[k].materials.size()) continue;
            if (auto chip = c->get<TodayMaterial>(); chip && chip->missing)
                chip->missing->setText(std::to_string(places[k].materials[i].missing) + " missing");
            ++i;
        }
    }
    if (list) list->setActive(!places.empty());
    if (nothingLeft) nothingLeft->setActive(places.empty());
    showFold();
    if (fold && places.empty()) fold->setActive(false);
}
