/*
 * Builds the inventory list and keeps it in step with the plan. itemsFor turns the plan into a
 * flat list of titles and materials; rebuild stores it in items_, with built_ and visible_
 * parallel to it by index, and make clones one template per index over several frames. Rows write
 * counts through PlanKeeper, and its change notice reaches sync, which refreshes the rows in place
 * or rebuilds when the materials differ. Filtering only changes visible_ and shows or hides what
 * is built.
 */
#include "inventory/inventory_screen.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "board/panel_editing.h"
#include "browsers/catalogue_filter.h"
#include "browsers/name_search.h"
#include "catalogue/catalogue.h"
#include "goals/goal_editor.h"

namespace {

// "DeepShadow" -> "Deep Shadow".
std::string words(const std::string& camel) {
    std::string out;
    for (std::size_t k = 0; k < camel.size(); ++k) {
        char c = camel[k];
        // Each capital gets its own space, so "ABc" gives "A Bc"; one already after a space gets
        // no second.
        if (k > 0 && c >= 'A' && c <= 'Z' && camel[k - 1] != ' ') out += ' ';
        out += c;
    }
    return out;
}

std::string materialName(const std::string& key) { return AppRun::current().countName(key); }

// Mora and the EXP items the inventory counts, in the order they are listed.
std::vector<std::string> reserveKeys(const planner::PlanData& data) {
    std::vector<std::string> out{planner::PlanData::kMora};
    for (auto* items : {&data.tables.characterExpItems, &data.tables.weaponExpItems}) {
        std::vector<const planner::ExpItem*> largest;
        for (auto& item : *items) largest.push_back(&item);
        // Sorting pointers, largest EXP first, leaves the plan's own tables in their order.
        std::sort(largest.begin(), largest.end(), [](auto* a, auto* b) { return a->exp > b->exp; });
        for (auto* item : largest) out.push_back(item->key);
    }
    return out;
}

// What the goals still miss of mora, or of the EXP an item gives (said on
// the largest item, in that item); empty when they need none.
std::string reserveMissing(const planner::Plan& plan, const std::string& key, bool& enough) {
    // enough stays untouched when the key is neither mora nor an EXP item, so the caller must
    // start it at false.
    if (key == planner::PlanData::kMora) {
        auto r = plan.mora();
        enough = r.need > 0 && r.missing() == 0;
        return r.need == 0 ? std::string() : enough ? "enough" : groupedNumber(r.missing()) + " missing";
    }
    bool weapon = false;
    auto* item = plan.data().expItem(key, &weapon);
    if (!item) return {};
    auto r = plan.exp(weapon);
    enough = r.need > 0 && r.missing() == 0;
    if (r.need == 0) return {};
    if (enough) return "enough";
    std::int64_t top = 0;
    for (auto& i : weapon ? plan.data().tables.weaponExpItems : plan.data().tables.characterExpItems) top = std::max(top, i.exp);
    // The items of one table share one need, so the smaller ones stay silent. The test of top also
    // keeps a zero out of the division.
    if (item->exp != top || top <= 0) return {};
    // Rounds up to whole items: 45,000 EXP missing with a top item of 20,000 gives (45,000 +
    // 19,999) / 20,000 = 3, where plain division would give 2 and fall short.
    return groupedNumber((r.missing() + top - 1) / top) + " missing";
}

}  // namespace

// ---- InventoryRow ----

void InventoryRow::describe(engine::TypeBuilder<InventoryRow>& t) {
    t.field("material", &InventoryRow::material)
        .field("picture", &InventoryRow::picture)
        .field("materialName", &InventoryRow::materialName)
        .field("count", &InventoryRow::count)
        .field("minus", &InventoryRow::minus)
        .field("plus", &InventoryRow::plus)
        .field("missing", &InventoryRow::missing)
        .field("problem", &InventoryRow::problem)
        .op("Minus", &InventoryRow::Minus)
        .op("Plus", &InventoryRow::Plus)
        .op("Typed", &InventoryRow::Typed);
}

void InventoryRow::Minus() { step(-1); }
void InventoryRow::Plus() { step(1); }

// Clears an old refusal, changes the plan, then shows what the plan now holds. There is no range
// check here: show turns minus off at 0 and plus off at kMaxCount.
void InventoryRow::step(std::int64_t by) {
    if (!PlanKeeper::i) return;
    say("");
    PlanKeeper::i->addHave(material, by);
    show(PlanKeeper::i->plan());
}

void InventoryRow::Typed() {
    if (!PlanKeeper::i || !count) return;
    const std::string typed = count->text();
    std::string why = count->overLimit().value_or("");
    // A reason from overLimit skips the parse. If the parse fails and why is still empty, the
    // range message below stands in.
    auto q = why.empty() ? readTypedCount(typed, why) : std::nullopt;
    // Tests whether a count was read, not its value, so a 0 is stored like any other count.
    if (q) {
        say("");
        PlanKeeper::i->setHave(material, *q);
    } else {
        say(why.empty() ? "Type a count from 0 to 2,147,483,647." : why);
    }
    // Runs on both paths: after a refusal it puts the plan's count back in place of the typed
    // text.
    show(PlanKeeper::i->plan());
}

void InventoryRow::say(const std::string& why) {
    if (!problem) return;
    problem->setText(why);
    problem->object()->setActive(!why.empty());
}

void InventoryRow::show(const planner::Plan& plan) {
    std::int64_t have = plan.have(material);
    if (count) count->setText(std::to_string(have));
    if (minus) minus->setInteractable(have > 0);
    if (plus) plus->setInteractable(have < planner::Plan::kMaxCount);
    std::string need;
    bool enough = false;
    auto& all = plan.materials();
    // A key without material data is treated as mora or an EXP item. A material that no goal needs
    // leaves the text empty.
    if (!plan.data().material(material)) {
        need = reserveMissing(plan, material, enough);
    } else if (auto it = all.find(material); it != all.end() && it->second.need > 0) {
        enough = it->second.missing <= 0;
        need = enough ? "enough" : groupedNumber(it->second.missing) + " missing";
    }
    if (missing) {
        missing->setText(need);
        missing->object()->setStyleClass(enough ? "inventory-missing enough" : "inventory-missing");
    }
}

// ---- InventoryScreen ----

void InventoryScreen::describe(engine::TypeBuilder<InventoryScreen>& t) {
    t.field("list", &InventoryScreen::list)
        .field("row", &InventoryScreen::row)
        .field("header", &InventoryScreen::header)
        .field("filter", &InventoryScreen::filter)
        .field("kindNames", &InventoryScreen::kindNames)
        .field("needed", &InventoryScreen::needed)
        .field("everything", &InventoryScreen::everything)
        .field("emptyHint", &InventoryScreen::emptyHint)
        .op("ShowNeeded", &InventoryScreen::ShowNeeded)
        .op("ShowEverything", &InventoryScreen::ShowEverything)
        .op("Apply", &InventoryScreen::Apply)
        .op("ClearFilters", &InventoryScreen::ClearFilters);
}

// The listener stays registered while the screen is closed. sync ignores changes then, and
// onEnable builds from the current plan, so none is lost.
void InventoryScreen::awake() {
    if (PlanKeeper::i) PlanKeeper::i->listen(*this, [this](const planner::Change&) { sync(); });
}

void InventoryScreen::onEnable() {
    if (!PlanKeeper::i) return;
    // Chosen afresh at each opening: without goals the list starts with the whole catalogue.
    everything_ = PlanKeeper::i->plan().goals().empty();
    syncToggles();
    rebuild(itemsFor(PlanKeeper::i->plan(), everything_));
}

void InventoryScreen::onDisable() {
    // Stopped first, so no waiting step clones a row into the closed list. The vectors below share
    // one index and are emptied together.
    steps_.stop(world());
    cards::destroyChildren(list.get());
    items_.clear();
    built_.clear();
    visible_.clear();
}

void InventoryScreen::onDestroy() {
    if (PlanKeeper::i) PlanKeeper::i->stopListening(*this);
}

void InventoryScreen::ShowNeeded() {
    // syncing_ is set while syncToggles moves the toggles; a call arriving then is not a tap and
    // must not change the mode.
    if (!syncing_) setMode(false);
}

void InventoryScreen::ShowEverything() {
    if (!syncing_) setMode(true);
}

void InventoryScreen::setMode(bool all) {
    bool changed = all != everything_;
    everything_ = all;
    syncToggles();  // a tap on the chosen one keeps it chosen
    if (changed && PlanKeeper::i) rebuild(itemsFor(PlanKeeper::i->plan(), everything_));
}

void InventoryScreen::syncToggles() {
    syncing_ = true;
    if (needed) needed->setIsOn(!everything_);
    if (everything) everything->setIsOn(everything_);
    syncing_ = false;
}

std::string InventoryScreen::groupTitle(const planner::MaterialInfo& info) const {
    auto k = static_cast<std::size_t>(info.kind);
    // Option 0 belongs to no kind, so kind 2 reads options[3]; an unset or too short dropdown
    // falls back to the planner's name. A family "x:DeepShadow" then adds "Deep Shadow" after a
    // dot.
    std::string title = kindNames && k + 1 < kindNames->options.size() ? kindNames->options[k + 1] : planner::kindName(info.kind);
    // Kinds whose materials share one family name ("boss") have one group.
    if (auto colon = info.family.find(':'); colon != std::string::npos)
        title += " \u00B7 " + words(info.family.substr(colon + 1));
    return title;
}

std::vector<InventoryScreen::Item> InventoryScreen::itemsFor(const planner::Plan& plan, bool all,
                                                             const std::vector<std::string>& keep) const {
    auto& data = plan.data();
    auto& catalogue = AppRun::current().catalogue();
    // Starts from the rows the caller wants kept, even at a count of 0. Being a set, it lists a
    // key once though it is kept, owned and needed.
    std::set<std::string> keys(keep.begin(), keep.end());
    if (all) {
        for (auto& m : data.materials)
            if (catalogue.material(m.key)) keys.insert(m.key);
    } else {
        for (auto& [key, n] : plan.inventory())
            if (n > 0) keys.insert(key);
        for (auto& [key, m] : plan.materials())
            if (m.need > 0) keys.insert(key);
    }
    // Mora and EXP first, in their own order, where the goals need them or the player holds them.
    const bool mora = all || plan.mora().need > 0, characterExp = all || plan.exp(false).need > 0,
               weaponExp = all || plan.exp(true).need > 0;
    std::vector<std::string> reserves;
    for (auto& key : reserveKeys(data)) {
        bool weapon = false;
        const bool item = data.expItem(key, &weapon) != nullptr;
        const bool wanted = item ? (weapon ? weaponExp : characterExp) : mora;
        if (wanted || keys.count(key)) reserves.push_back(key);
        // Taken out whether listed or not, so the loop over the remaining keys cannot list it
        // again under "Other".
        keys.erase(key);
    }
    struct Ranked {
        std::tuple<int, std::string, int, std::string> rank;
        std::string key;
        const planner::MaterialInfo* info;
    };
    std::vector<Ranked> ranked;
    for (auto& key : keys) {
        auto* info = data.material(key);
        // Tuples compare from left to right: kind, family, tier, then name. A key without data
        // takes the kind count as its kind, which puts it last.
        ranked.push_back({info ? std::tuple{static_cast<int>(info->kind), info->family, info->tier, materialName(key)}
                               : std::tuple{planner::kMaterialKindCount, std::string(), 0, materialName(key)},
                          key, info});
    }
    std::sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.rank < b.rank; });
    std::vector<Item> out;
    if (!reserves.empty()) out.push_back({"", kReservesTitle, 0});
    for (auto& key : reserves) out.push_back({key, "", 0});
    std::string title;
    std::size_t group = 0;
    for (auto& r : ranked) {
        std::string t = r.info ? groupTitle(*r.info) : "Other";
        if (out.empty() || t != title) {
            title = t;
            // A title stores its own index as group, and its rows store the same one. With the
            // reserves title at 0 and two reserve rows, the first material title is item 3 and its
            // rows get group 3.
            group = out.size();
            out.push_back({"", title, group});
        }
        out.push_back({r.key, "", group});
    }
    return out;
}

// The caller does not own the result and must not keep it past a rebuild, which removes the rows.
InventoryRow* InventoryScreen::rowOf(const std::string& material) const {
    for (std::size_t k = 0; k < items_.size() && k < built_.size(); ++k)
        if (items_[k].material == material)
            if (auto o = built_[k].lock(); o && !o->pendingDestroy()) return o->get<InventoryRow>().get();
    return nullptr;
}

void InventoryScreen::rebuild(std::vector<Item> items) {
    // The old steps work by index, so they stop before items_ changes. filterItems comes before
    // the new steps because make reads visible_.
    steps_.stop(world());
    cards::emptyList(list.get());
    items_ = std::move(items);
    built_.assign(items_.size(), {});
    filterItems();
    std::weak_ptr<InventoryScreen> self = this->self<InventoryScreen>();
    // The weak pointer lets a step that outlives the screen do nothing. 100 items are built as 24,
    // then 40, then 36.
    steps_.startInFrames(*this, items_.size(), kFirstItems, kItemsPerFrame, cards::kFirstPaintPause, [self](std::size_t i) {
        if (auto s = self.lock()) s->make(i);
    });
}

void InventoryScreen::make(std::size_t i) {
    if (!list || i >= items_.size()) return;
    auto& item = items_[i];
    std::shared_ptr<engine::ScreenObject> clone;
    if (item.material.empty()) {
        if (!header) return;
        clone = world().clone(*header->object(), list.get());
        setText(clone->get<engine::Text>(), item.title);
    } else {
        if (!row) return;
        clone = world().clone(*row->object(), list.get());
        auto r = clone->get<InventoryRow>();
        r->material = item.material;
        // Mora runs to ten digits: its field is wider.
        if (item.material == planner::PlanData::kMora) clone->setStyleClass(clone->styleClass() + " inventory-row-mora");
        if (r->picture) r->picture->setPicture(AppRun::current().countPicture(item.material));
        setText(r->materialName, materialName(item.material));
        r->say("");
        if (PlanKeeper::i) r->show(PlanKeeper::i->plan());
    }
    built_[i] = clone;
    // The filter may have changed since the rebuild, and showItem skips unbuilt items, so the
    // latest state is applied here.
    clone->setActive(visible_[i]);
}

void InventoryScreen::sync() {
    if (!PlanKeeper::i || !object() || !isActive()) return;
    auto& plan = PlanKeeper::i->plan();
    // Rows stay while the screen is open (a count typed down to 0 keeps its
    // row); materials a goal added elsewhere come in.
    std::vector<std::string> shown;
    for (auto& item : items_)
        if (!item.material.empty()) shown.push_back(item.material);
    // Passing the rows on screen as keep means a plan change can add materials to the open list
    // but not drop any.
    auto items = itemsFor(plan, everything_, shown);
    bool same = items.size() == items_.size();
    // Titles have an empty material, so they compare by position alone.
    for (std::size_t k = 0; same && k < items.size(); ++k) same = items[k].material == items_[k].material;
    if (!same) {
        rebuild(std::move(items));
        return;
    }
    // Items not built yet are skipped; make reads the plan when their turn comes.
    for (auto& weak : built_)
        if (auto o = weak.lock(); o && !o->pendingDestroy())
            if (auto r = o->get<InventoryRow>()) r->show(plan);
}

void InventoryScreen::Apply() {
    filterItems();
    for (std::size_t i = 0; i < items_.size(); ++i) showItem(i);
}

void InventoryScreen::ClearFilters() {
    if (filter) {
        if (filter->query) filter->query->setText("");
        if (filter->kind) filter->kind->setValue(0);
    }
    Apply();
}

void InventoryScreen::filterItems() {
    visible_.assign(items_.size(), false);
    const search::Query text(filter && filter->query ? filter->query->text() : std::string());
    auto& catalogue = AppRun::current().catalogue();
    std::size_t rows = 0, shown = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        if (item.material.empty()) continue;
        ++rows;
        auto m = catalogue.material(item.material);
        // A key outside the catalogue has no kind to test, so it passes only while no kind is
        // chosen and the text matches its name.
        bool pass = !filter || (m ? filter->passesMaterial(*m, text)
                                  : (!filter->kind || filter->kind->value() == 0) && text.matches(materialName(item.material)));
        visible_[i] = pass;
        if (pass) {
            // Titles start hidden; one passing row is enough to show its group's title.
            visible_[item.group] = true;
            ++shown;
        }
    }
    // No match needs rows that all failed, the empty hint needs no rows at all, so the two
    // conditions never hold together.
    if (filter) filter->showNoMatch(rows > 0 && shown == 0);
    if (emptyHint) emptyHint->setActive(rows == 0);
}

void InventoryScreen::showItem(std::size_t i) {
    if (i >= built_.size()) return;
    // Objects already in the right state are left alone.
    if (auto o = built_[i].lock(); o && !o->pendingDestroy() && o->activeSelf() != visible_[i]) o->setActive(visible_[i]);
}
