#include "goals/today_section.h"

#include <array>
#include <vector>

#include "app/app_run.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "planner/plan.h"

void TodayRow::describe(engine::TypeBuilder<TodayRow>& t) {
    t.field("material", &TodayRow::material)
        .field("picture", &TodayRow::picture)
        .field("materialName", &TodayRow::materialName)
        .field("missing", &TodayRow::missing);
}

void TodaySection::describe(engine::TypeBuilder<TodaySection>& t) {
    t.field("card", &TodaySection::card)
        .field("title", &TodaySection::title)
        .field("list", &TodaySection::list)
        .field("row", &TodaySection::row)
        .field("nothingLeft", &TodaySection::nothingLeft);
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

void TodaySection::sync(int weekday) {
    static constexpr std::array<const char*, 7> kNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                           "Friday", "Saturday", "Sunday"};
    if (!PlanKeeper::i || !object()) return;
    auto& plan = PlanKeeper::i->plan();
    if (card) card->setActive(!plan.goals().empty());
    if (plan.goals().empty()) return;
    if (title) title->setText(std::string("Today \u00B7 ") + kNames[std::size_t(weekday) % 7]);

    auto items = planner::today(plan, weekday);
    std::vector<engine::ScreenObject*> rows;
    if (list)
        for (auto& c : list->children())
            if (!c->pendingDestroy()) rows.push_back(c.get());
    bool same = rows.size() == items.size();
    for (std::size_t k = 0; same && k < items.size(); ++k) {
        auto r = rows[k]->get<TodayRow>();
        same = r && r->material == items[k].material;
    }
    if (!same && list && row) {
        for (auto* o : rows) world().destroy(o);
        rows.clear();
        for (auto& item : items) {
            auto clone = world().clone(*row->object(), list.get());
            clone->get<TodayRow>()->material = item.material;
            clone->setActive(true);
            rows.push_back(clone.get());
        }
    }
    auto& catalogue = AppRun::current().catalogue();
    for (std::size_t k = 0; k < rows.size() && k < items.size(); ++k) {
        auto r = rows[k]->get<TodayRow>();
        auto m = catalogue.material(items[k].material);
        if (r->picture) r->picture->setPicture(m ? m->materialImage : nullptr);
        if (r->materialName) r->materialName->setText(m ? m->materialName : items[k].material);
        if (r->missing) r->missing->setText(std::to_string(items[k].missing) + " missing");
    }
    if (list) list->setActive(!items.empty());
    if (nothingLeft) nothingLeft->setActive(items.empty());
}
