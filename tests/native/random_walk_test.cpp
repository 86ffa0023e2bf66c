// Seeded random walks through the real screens: taps on whatever controls are
// shown, typed text, sort picks, drags, the back key, waits, pauses, reloads,
// kills, a full storage, damaged stored lists and another open copy's writes. After every step the tracked
// list, the live panels and the board must agree; after every reload the
// board must come back as it was saved.
//
// FP_WALK_STEPS (steps per seed) and FP_WALK_SEEDS (how many seeds, from 1)
// make longer walks; FP_WALK_TRACE=1 prints every action. A failure names its
// seed and step and the actions that led there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "board/confirm_dialog.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "board/panel_editing.h"
#include "catalogue/catalogue.h"
#include "engine/save_store.h"
#include "goals/goal_board.h"
#include "inventory/inventory_screen.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "hosts/native/native_host.h"
#include "planner/plan_store.h"

namespace {

using engine::ScreenObject;

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Texts a player might type, paste or have typed for them.
std::string typedText(std::mt19937& rng) {
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto number = [&] {
        switch (pick(4)) {
            case 0: return std::to_string(pick(200));
            case 1: return std::to_string(std::int32_t(rng()));
            case 2: return std::string(pick(2) ? "2147483647" : "-2147483648");
            default: return std::string(pick(2) ? "2147483648" : "-2147483649");
        }
    };
    switch (pick(12)) {
        case 0: return number();
        case 1: return "  " + number() + "\t";
        case 2: return "+" + std::to_string(pick(1000));
        case 3: return "";
        case 4: return "1.5";
        case 5: return "1,000";
        case 6: return "<b>7</b>";
        case 7: return "<img src=x onerror=alert(1)>";
        case 8: return std::string(1 + pick(20000), char('0' + pick(10)));  // far over the field's limit
        case 9: return std::string("1\0" "2", 3);
        case 10: return "\xF0\x9F\x8D\x8E 12";
        default: {
            std::string s;
            for (int k = pick(30); k > 0; --k) s += char(1 + pick(126));
            return s;
        }
    }
}

// Material names of a list, for failure messages.
template <class M>
std::string names(const std::vector<M*>& list) {
    std::string out;
    for (auto* m : list) out += (out.empty() ? "" : ", ") + (m ? m->materialName : std::string("(none)"));
    return "[" + out + "]";
}

// What the walk did, for the report and for a failure's context.
struct Tally {
    std::map<std::string, int> actions;
    int steps = 0, goalBoardsChecked = 0, checkedWhileRestoring = 0, rebuildsChecked = 0, reloadsChecked = 0, damagedStarts = 0, typedInvalid = 0, typedValid = 0;
};

class Walker {
public:
    Walker(unsigned seed, Tally& tally) : rng_(seed), seed_(seed), tally_(tally) {
        home_ = std::filesystem::temp_directory_path() / ("fp_walk_" + std::to_string(seed));
        std::filesystem::create_directories(home_);
        host_ = fresh();
        host_->launch();
        // A returning player: a board of 30 materials, weekday ones among them, and a goal.
        engine::Json list = engine::Json::array();
        const auto& all = catalogue().materials;
        for (std::size_t k = 0; k < 30; ++k) {
            GameMaterial copy = *all[(k * 37 + seed) % all.size()];
            copy.objectName = copy.materialName;
            copy.currentQuantity = int(k % 7);
            copy.maxQuantity = int(5 + k % 11);
            list.push_back(encodeMaterial(copy));
        }
        host_->close();
        engine::SaveStore stored(host_->store, nullptr, nullptr);
        stored.setList(GameAsset::kTrackedListKey, list);
        stored.setString(PlanKeeper::kGoalsKey,
                         R"({"format":1,"goals":[{"id":1,"kind":"character","subject":"Amber","level":1,"phase":0,)"
                         R"("targetLevel":90,"targetPhase":6,"talents":[1,1,1],"targetTalents":[10,10,10]}]})");
        host_->launch();
    }
    ~Walker() {
        host_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // One random step and the checks after it; false once something failed.
    bool step(int n) {
        step_ = n;
        beforeRebuilds_ = PanelConstructor::i ? PanelConstructor::i->rebuilds() : 0;
        beforeSaved_ = saved();
        int runs = host_->runs();
        const int roll = int(rng_() % 1000);
        bool restarted = false;
        // A shown text field or sort list is used more often than its share of the
        // controls would give it.
        const bool fields = !shownWith([](ScreenObject& o) { return bool(o.get<engine::InputField>()); }).empty();
        const bool lists = !shownWith([](ScreenObject& o) { return bool(o.get<engine::Dropdown>()); }).empty();
        if (roll < 620 && fields && rng_() % 4 == 0) typeSomething();
        else if (roll < 620 && lists && rng_() % 4 == 0) pickSomething();
        else if (roll < 620) tapSomething();
        else if (roll < 700) typeSomething();
        else if (roll < 750) pickSomething();
        else if (roll < 790) dragSomething();
        else if (roll < 840) pressBack();
        else if (roll < 930) waitSome();
        else if (roll < 950) pauseAndResume();
        else if (roll < 965) { reopen(); restarted = true; }
        else if (roll < 973) { kill(); restarted = true; }
        else if (roll < 988) toggleFullStorage();
        else if (roll < 991) { damageStoredList(); restarted = true; }
        else if (roll < 999) anotherCopyWrites();
        else nextDay();
        ++tally_.steps;
        if (host_->runs() != runs) restarted = true;  // the full reset quits and starts again
        if (::testing::Test::HasFailure()) return false;
        return checkAfter(restarted);
    }

private:
    std::unique_ptr<NativeHost> fresh() {
        auto h = std::make_unique<NativeHost>();
        h->system.home = home_.string();
        return h;
    }

    void note(const std::string& what) {
        ++tally_.actions[what.substr(0, what.find(' '))];
        recent_.push_back("step " + std::to_string(step_) + ": " + what);
        if (std::getenv("FP_WALK_TRACE")) std::printf("%d %s | saved %zu\n", step_, what.c_str(), saved().size());
        if (recent_.size() > 25) recent_.pop_front();
    }
    std::string context() const {
        std::ostringstream s;
        s << "seed " << seed_ << ", step " << step_ << "; the last actions:\n";
        for (auto& r : recent_) s << "  " << r << "\n";
        return s.str();
    }

    GameAsset& ga() const { return *GameAsset::i; }
    const Catalogue& catalogue() const { return host_->app().catalogue(); }
    std::vector<GameMaterial*> saved() const {
        std::vector<GameMaterial*> out;
        if (GameAsset::i)
            for (auto& m : ga().savedMaterialList) out.push_back(m.get());
        return out;
    }

    template <class F>
    void eachShown(ScreenObject& o, F&& f) {
        if (!o.activeInHierarchy() || o.pendingDestroy()) return;
        f(o);
        for (auto& c : std::vector(o.children())) eachShown(*c, f);
    }
    std::vector<ScreenObject*> shownWith(bool (*wanted)(ScreenObject&)) {
        std::vector<ScreenObject*> out;
        for (auto& r : std::vector(host_->world().roots()))
            eachShown(*r, [&](ScreenObject& o) {
                if (wanted(o)) out.push_back(&o);
            });
        return out;
    }
    static bool tappable(ScreenObject& o) {
        for (auto& c : o.components())
            if (auto* h = dynamic_cast<engine::PointerHandler*>(c.get()); h && (h->pointerKinds() & engine::PointerClick))
                return true;
        return false;
    }
    static std::string pathOf(const ScreenObject& o) {
        std::string p = o.name();
        for (auto* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
        return p;
    }
    template <class T>
    T& any(std::vector<T>& v) {
        return v[rng_() % v.size()];
    }

    // ---- actions ----

    // Controls tapped less often so far are more likely, so the walk gets
    // past the controls that are always on screen; confirming a delete-all or
    // a full reset is rarer, so boards get the time to grow.
    void tapSomething() {
        auto targets = shownWith(tappable);
        if (targets.empty()) return waitSome();
        std::vector<double> weights;
        std::vector<std::string> keys;
        for (auto* o : targets) {
            std::string key = pathOf(*o);
            for (std::size_t at; (at = key.find("(Clone)")) != std::string::npos;) key.erase(at, 7);
            keys.push_back(key);
            bool destructive = o->name() == "Confirm" && o->getInParent<ConfirmDialog>();
            weights.push_back((destructive ? 0.05 : 1.0) / (1.0 + tapped_[key]));
        }
        std::size_t k = std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(rng_);
        ++tapped_[keys[k]];
        note("tap " + pathOf(*targets[k]));
        host_->tap(*targets[k]);
    }

    void typeSomething() {
        auto fields = shownWith([](ScreenObject& o) { return bool(o.get<engine::InputField>()); });
        if (fields.empty()) return tapSomething();
        ScreenObject* o = any(fields);
        auto field = o->get<engine::InputField>();
        std::string text = typedText(rng_);
        note("type " + std::to_string(text.size()) + " bytes into " + pathOf(*o));
        std::vector<engine::Json> before;
        for (auto* m : saved()) before.push_back(encodeMaterial(*m));
        auto editor = o->get<UpdateText>();
        std::shared_ptr<GameMaterial> edited = editor && editor->panel ? editor->panel->material : nullptr;
        engine::Json editedBefore = edited ? encodeMaterial(*edited) : engine::Json();
        // An inventory row's field sets its material's one count.
        std::string countedKey = edited ? GameAsset::materialKey(*edited) : std::string();
        for (auto* up = o->parent(); up && countedKey.empty(); up = up->parent())
            if (auto row = up->get<InventoryRow>()) countedKey = row->material;

        field->setText(text);
        EXPECT_EQ(field->text(), text) << "the field keeps the whole text\n" << context();
        bool overLimit = field->overLimit().has_value();
        field->endEdit();
        host_->frame();

        // Text over the field's limit is refused unread; otherwise what counts is what
        // the field holds (the stored count again after a refused entry).
        auto value = overLimit ? std::nullopt : parseTypedQuantity(field->text());
        auto now = saved();
        if (!value) {
            ++tally_.typedInvalid;
            ASSERT_EQ(now.size(), before.size()) << context();
            for (std::size_t k = 0; k < now.size(); ++k) {
                ASSERT_EQ(encodeMaterial(*now[k]), before[k]) << "invalid text changed a material\n" << context();
            }
            if (edited) {
                ASSERT_EQ(encodeMaterial(*edited), editedBefore) << context();
            }
        } else {
            ++tally_.typedValid;
            for (std::size_t k = 0; k < now.size(); ++k) {
                if (now[k] != edited.get()) {
                    engine::Json expected = before[k];
                    // Every copy of the edited material takes up its one count and, when
                    // that moves it, needs at least that many.
                    auto have = edited ? edited->currentQuantity
                                       : static_cast<std::int32_t>(PlanKeeper::i->plan().have(countedKey));
                    if (!countedKey.empty() && GameAsset::materialKey(*now[k]) == countedKey &&
                        expected["currentQuantity"].get<std::int32_t>() != have) {
                        expected["currentQuantity"] = have;
                        if (expected["maxQuantity"].get<std::int32_t>() < have) expected["maxQuantity"] = have;
                    }
                    ASSERT_EQ(encodeMaterial(*now[k]), expected) << context();
                }
            }
            if (edited) {
                ASSERT_TRUE(edited->currentQuantity == *value || edited->maxQuantity == *value)
                    << "typed " << *value << "\n" << context();
            }
        }
    }

    void pickSomething() {
        auto lists = shownWith([](ScreenObject& o) { return bool(o.get<engine::Dropdown>()); });
        if (lists.empty()) return tapSomething();
        ScreenObject* o = any(lists);
        auto d = o->get<engine::Dropdown>();
        int v = d->options.empty() ? 0 : int(rng_() % d->options.size());
        note("pick " + std::to_string(v) + " in " + pathOf(*o));
        d->setValue(v);
        host_->frame();
    }

    void dragSomething() {
        auto views = shownWith([](ScreenObject& o) { return bool(o.get<engine::ScrollView>()); });
        if (views.empty()) return waitSome();
        ScreenObject* o = any(views);
        note("drag " + pathOf(*o));
        float dy = float(int(rng_() % 1200) - 600);
        engine::sendPointer(*o, engine::BeginDrag);
        for (int k = 0; k < 3; ++k) {
            engine::sendPointer(*o, engine::Drag, {{0, 0}, {0, dy / 3}, 0});
            host_->frame();
        }
        engine::sendPointer(*o, engine::EndDrag);
        host_->frame();
    }

    void pressBack() {
        int frames = 1 + int(rng_() % 3);
        note("back " + std::to_string(frames) + " frames");
        host_->system.backHeld = true;
        host_->frames(frames);
        host_->system.backHeld = false;
        host_->frame();
    }

    void waitSome() {
        int frames = 1 + int(rng_() % 40);
        note("wait " + std::to_string(frames) + " frames");
        host_->frames(frames);
    }

    void pauseAndResume() {
        note("pause");
        host_->world().pause(true);
        host_->world().pause(false);
        host_->frame();
    }

    void nextDay() {
        note("day");
        auto& d = host_->clock.date;
        host_->clock.setDate(d.year, d.month, d.day % 28 + 1);
        host_->frame();
    }

    void toggleFullStorage() {
        host_->store.full = !host_->store.full;
        note(host_->store.full ? "storage full" : "storage free");
        host_->frame();
    }

    // The player leaves and comes back: the quit saves, the start restores.
    void reopen() {
        note("reopen");
        std::vector<engine::Json> before;
        for (auto* m : saved()) before.push_back(encodeMaterial(*m));
        bool couldSave = !host_->store.full;
        host_->reopen();
        if (couldSave) {
            auto now = saved();
            ASSERT_EQ(now.size(), before.size()) << "a reload lost materials\n" << context();
            for (std::size_t k = 0; k < now.size(); ++k)
                ASSERT_EQ(encodeMaterial(*now[k]), before[k]) << "a reload changed a material\n" << context();
        }
    }

    // The app is killed: no quit notification, only what was saved survives.
    void kill() {
        note("kill");
        relaunchWith(host_->store.values);
    }

    // A stored list damaged in the ways storage can damage it, then a kill.
    void damageStoredList() {
        auto values = host_->store.values;
        std::string& v = values[GameAsset::kTrackedListKey];
        switch (rng_() % 6) {
            case 0: v = v.substr(0, v.size() / 2); break;     // cut short
            case 1: v = "l:[{\"materialName\": 12}]"; break;  // wrong kind of value
            case 2: v = "garbage \x01\x02"; break;             // not ours at all
            default: {  // one more record names a picture that no longer exists
                auto j = v.rfind("l:", 0) == 0 ? engine::Json::parse(v.substr(2), nullptr, false) : engine::Json();
                if (!j.is_array()) j = engine::Json::array();
                j.push_back(encodeMaterial(*catalogue().materials[0]));
                j.back()["materialImage"] = "material/Lost";
                v = "l:" + j.dump();
            }
        }
        note("damage the stored list");
        relaunchWith(values);
    }

    // Another open copy on the same storage writes its change (a count, a
    // need, a material tracked or untracked, a goal), sometimes while this
    // copy holds a + of its own not stored yet; this copy hears of it or finds
    // it when it writes. Nothing restarts, and once stored this copy shows
    // what the store holds: the other's change and its own +.
    void anotherCopyWrites() {
        if (host_->store.full || host_->app().store().writeFailing()) return;
        host_->frames(2);  // this copy's earlier changes are stored
        auto values = host_->store.values;
        auto list = engine::SaveStore::parseList(values.count(GameAsset::kTrackedListKey)
                                                     ? std::optional<std::string>(values[GameAsset::kTrackedListKey])
                                                     : std::nullopt);
        if (!list) return;  // a damaged list: that copy would not have it either
        auto inventoryDoc = engine::SaveStore::parseObject(
            values.count(PlanKeeper::kInventoryKey) ? std::optional<std::string>(values[PlanKeeper::kInventoryKey]) : std::nullopt);
        std::map<std::string, std::int64_t> have = PlanKeeper::i->plan().inventory();
        auto key = [](const engine::Json& r) {
            auto id = r.value("materialImage", std::string());
            return id.rfind("material/", 0) == 0 ? id.substr(9) : std::string();
        };
        auto setCount = [&](const std::string& k, std::int64_t n) {
            if (n) have[k] = n;
            else have.erase(k);
            for (auto& r : *list)
                if (key(r) == k) {
                    r["currentQuantity"] = n;
                    if (n > r.value("maxQuantity", 0)) r["maxQuantity"] = n;
                }
        };
        const auto& all = catalogue().materials;
        std::string what;
        switch (rng_() % 5) {
            case 0: {
                auto k = list->empty() ? all[rng_() % all.size()]->objectName : key((*list)[rng_() % list->size()]);
                if (k.empty()) return;
                setCount(k, std::int64_t(rng_() % 60));
                what = "count of " + k;
                break;
            }
            case 1:
                if (list->empty()) return;
                (*list)[rng_() % list->size()]["maxQuantity"] = int(1 + rng_() % 90);
                what = "a need";
                break;
            case 2: {
                GameMaterial copy = *all[rng_() % all.size()];
                copy.objectName = copy.materialName;
                copy.currentQuantity = int(PlanKeeper::i->plan().have(GameAsset::materialKey(copy)));
                copy.maxQuantity = std::max(copy.currentQuantity, 9);
                list->push_back(encodeMaterial(copy));
                what = "tracks " + copy.materialName;
                break;
            }
            case 3:
                if (list->empty()) return;
                list->erase(list->begin() + std::ptrdiff_t(rng_() % list->size()));
                what = "untracks one";
                break;
            default: {
                auto goals = PlanKeeper::i->plan().goals();
                const char* who[] = {"Xiao", "HuTao", "Keqing", "Bennett"};
                auto g = planner::defaultGoal(host_->app().planData(), planner::GoalKind::Character, who[rng_() % 4]);
                g.id = PlanKeeper::i->plan().nextId() + 100;
                goals.push_back(g);
                values[PlanKeeper::kGoalsKey] = "s:" + planner::encodeGoals(goals);
                what = "a goal";
            }
        }
        // This copy's own + on a material the other left alone, not stored yet.
        std::string mine;
        if (rng_() % 2 && !ga().panelList.empty()) {
            auto& p = ga().panelList[rng_() % ga().panelList.size()];
            auto k = p && p->material ? GameAsset::materialKey(*p->material) : std::string();
            bool touched = what == "count of " + k;
            if (!k.empty() && !touched && p->material->currentQuantity < 1000) {
                mine = k;
                p->AddToQuantity();
            }
        }
        const std::int64_t mineWant = mine.empty() ? 0 : PlanKeeper::i->plan().have(mine);
        (void)inventoryDoc;
        values[GameAsset::kTrackedListKey] = "l:" + list->dump();
        values[PlanKeeper::kInventoryKey] = "s:" + planner::encodeInventory(have);
        for (const char* k : {GameAsset::kTrackedListKey, PlanKeeper::kInventoryKey, PlanKeeper::kGoalsKey})
            if (values.count(k)) host_->store.values[k] = values[k];
        const bool hears = rng_() % 2;
        note("another copy writes " + what + (mine.empty() ? "" : ", this copy taps + on " + mine) +
             (hears ? "" : " (not heard)"));
        const int runs = host_->runs();
        if (hears) host_->app().store().storeChanged("");
        host_->frames(3);
        ASSERT_EQ(host_->runs(), runs) << "another copy's change restarted this one\n" << context();
        if (!mine.empty()) ASSERT_EQ(PlanKeeper::i->plan().have(mine), mineWant) << "this copy's + was lost\n" << context();
        if (!hears) {  // the page checks again when it comes to the front
            host_->app().store().storeChanged("");
            host_->frames(2);
        }
        // This copy and the store agree: counts, goals and the board.
        auto read = [&](const char* k) { return host_->store.read(k); };
        auto invDoc = engine::SaveStore::parseObject(read(PlanKeeper::kInventoryKey));
        ASSERT_TRUE(invDoc || PlanKeeper::i->plan().inventory().empty()) << context();
        if (invDoc)
            ASSERT_EQ(planner::decodeInventory(*invDoc, host_->app().planData()).value, PlanKeeper::i->plan().inventory()) << context();
        auto goalsDoc = engine::SaveStore::parseObject(read(PlanKeeper::kGoalsKey));
        ASSERT_TRUE(goalsDoc || PlanKeeper::i->plan().goals().empty()) << context();
        if (goalsDoc)
            ASSERT_EQ(planner::decodeGoals(*goalsDoc, host_->app().planData()).value, PlanKeeper::i->plan().goals()) << context();
        auto storedList = engine::SaveStore::parseList(read(GameAsset::kTrackedListKey));
        ASSERT_TRUE(storedList) << context();
        auto& stored = *storedList;
        ASSERT_EQ(stored.size(), saved().size()) << context();
        for (std::size_t k = 0; k < stored.size(); ++k)
            ASSERT_EQ(encodeMaterial(*decodeMaterial(stored[k], catalogue(), host_->app().assets())), encodeMaterial(*saved()[k]))
                << context();
        // A board changed there is built again whole; other changes leave the board as it was drawn.
        while (restoring()) host_->frame();
        if (what.rfind("tracks", 0) == 0 || what.rfind("untracks", 0) == 0) {
            expectExactBoard(true);
            exact_ = true;
        } else if (exact_) {
            expectExactBoard(false);
        }
    }

    void relaunchWith(std::map<std::string, std::string> values) {
        auto clock = host_->clock;
        host_.reset();  // no quit notifications
        host_ = fresh();
        host_->store.values = std::move(values);
        host_->clock = clock;
        host_->launch();
    }

    // ---- checks ----

    const ScreenObject* headerOf(const GameMaterial& m) const {
        if (m.bossMaterial) return ga().BossMaterial.get();
        if (m.templeMaterial) return ga().TempleMaterial.get();
        if (m.localSpecialty) return ga().LocalSpecialtyMaterial.get();
        return ga().MonsterMaterial.get();
    }

    // The board as the tracked list says it must be: each section newest
    // first, each weekday list oldest first, wrappers shown for lists in use.
    void expectExactBoard(bool withQuantities) {
        auto list = saved();
        std::vector<const GameMaterial*> expected, shown;
        const ScreenObject* current = nullptr;
        std::map<const ScreenObject*, std::vector<const GameMaterial*>> bySection;
        for (auto* m : list) bySection[headerOf(*m)].push_back(m);
        for (auto& c : ga().VerticalLayout->children()) {
            if (c->pendingDestroy()) continue;
            auto p = c->get<Panel>();
            if (!p) {
                current = c.get();
                auto it = bySection.find(current);
                if (it != bySection.end()) expected.insert(expected.end(), it->second.rbegin(), it->second.rend());
                continue;
            }
            shown.push_back(p->material.get());
            if (withQuantities && p->quantity) {
                ASSERT_EQ(p->quantity->text(), std::to_string(p->material->currentQuantity) + " / " +
                                                   std::to_string(p->material->maxQuantity))
                    << p->material->materialName << "\n" << context();
            }
        }
        ASSERT_TRUE(shown == expected) << "the board shows " << names(shown) << "\ninstead of " << names(expected) << "\n"
                                       << context();
        for (int d = 0; d < 7; ++d) {
            std::vector<const GameMaterial*> want, got;
            for (auto* m : list)
                for (auto day : m->dayTimeList)
                    if (int(day) - 2 == d) want.push_back(m);
            for (auto& c : ga().dayLayout(d)->children())
                if (!c->pendingDestroy())
                    if (auto p = c->get<Panel>()) got.push_back(p->material.get());
            ASSERT_TRUE(got == want) << "weekday list " << d << " shows " << names(got) << " instead of " << names(want)
                                     << "\n" << context();
            bool goalEntries = false;
            for (auto& c : ga().dayLayout(d)->children())
                goalEntries |= !c->pendingDestroy() && c->get<GoalBoardPanel>() != nullptr;
            ASSERT_EQ(ga().dayLayoutScroll(d)->activeSelf(), !want.empty() || goalEntries)
                << "wrapper " << d << "\n" << context();
        }
    }

    void expectGoalPanels() {
        auto& plan = PlanKeeper::i->plan();
        std::vector<std::string> want, got;
        std::set<std::string> seen;
        for (auto& g : plan.goals())
            for (auto& key : goalMaterials(plan, g.id)) {
                if (!seen.insert(key).second) continue;
                auto& m = plan.materials().at(key);
                want.push_back(key + " " + groupedNumber(m.have) + " / " + groupedNumber(m.need));
            }
        for (auto& c : ga().VerticalLayout->children())
            if (auto p = c->get<GoalBoardPanel>(); p && !c->pendingDestroy())
                got.push_back(p->material + " " + p->quantity->text());
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want) << context();
        if (!got.empty()) ++tally_.goalBoardsChecked;
    }

    static bool restoring() { return PanelConstructor::i && PanelConstructor::i->restoring(); }

    bool checkAfter(bool restarted) {
        [&] {
            ASSERT_TRUE(host_->running()) << context();
            ASSERT_NE(GameAsset::i, nullptr) << context();
            // A restored board is built over several frames: half the starts are
            // checked once it is whole, the others go on while it is built.
            if (restarted && restoring() && ++restoresSeen_ % 2)
                while (restoring()) host_->frame();
            const bool building = restoring();
            if (building) restarted = false, exact_ = false, ++tally_.checkedWhileRestoring;
            auto list = saved();
            // The live panels name the tracked copies, in the same order (those built so far).
            std::vector<GameMaterial*> panels;
            for (auto& p : ga().panelList) panels.push_back(p ? p->material.get() : nullptr);
            std::vector<GameMaterial*> built;
            for (auto* m : list)
                if (!building || std::find(panels.begin(), panels.end(), m) != panels.end()) built.push_back(m);
            ASSERT_TRUE(panels == built) << "panelList " << names(panels) << "\nsavedMaterialList " << names(list)
                                         << "\n" << context();
            // Every tracked copy built has exactly one board panel (deleted ones may linger until a rebuild).
            std::map<const GameMaterial*, int> onBoard;
            for (auto& c : ga().VerticalLayout->children())
                if (auto p = c->get<Panel>(); p && !c->pendingDestroy()) ++onBoard[p->material.get()];
            for (auto* m : built) ASSERT_EQ(onBoard[m], 1) << m->materialName << "\n" << context();
            // While the board is shown, its goal panels are the plan's: one per goal and
            // material, goals by priority, each with what its goal gets of what it needs.
            if (ga().VerticalLayout->activeInHierarchy()) expectGoalPanels();
            // Only the configured addresses are ever opened.
            const Settings& s = host_->app().settings();
            for (auto& url : host_->system.opened) {
                ASSERT_TRUE(url == s.storePageUrl || url == s.privacyPolicyUrl || url == s.codeRedemptionUrl)
                    << url << "\n" << context();
                ASSERT_EQ(url.rfind("https://", 0), 0u) << url;
            }

            if (restarted) {
                // A start restores exactly what the store holds (or starts empty and keeps a
                // damaged value aside).
                ++tally_.reloadsChecked;
                auto raw = host_->store.read(GameAsset::kTrackedListKey);
                std::vector<engine::Json> readable;
                bool damaged = false;
                if (raw) {
                    auto j = raw->rfind("l:", 0) == 0 ? engine::Json::parse(raw->substr(2), nullptr, false)
                                                       : engine::Json();
                    damaged = !j.is_array();
                    if (j.is_array())
                        for (auto& e : j) {
                            try {
                                readable.push_back(encodeMaterial(*decodeMaterial(e, catalogue(), host_->app().assets())));
                            } catch (const engine::LoadError&) {
                                damaged = true;
                            }
                        }
                }
                ASSERT_EQ(list.size(), readable.size()) << "the start did not restore the readable materials\n" << context();
                for (std::size_t k = 0; k < list.size(); ++k) ASSERT_EQ(encodeMaterial(*list[k]), readable[k]) << context();
                if (damaged) {
                    // Nothing is lost: the whole stored value is kept aside (or, while the
                    // storage is full, stays where it is until it can be).
                    bool keptAside = false;
                    for (auto& [k, v] : host_->store.values)
                        keptAside |= k.rfind(std::string(GameAsset::kTrackedListKey) + ".unreadable", 0) == 0 && v == *raw;
                    ASSERT_TRUE(keptAside || host_->store.full) << "a damaged stored list was not kept aside\n" << context();
                    ++tally_.damagedStarts;
                }
                expectExactBoard(true);
                exact_ = true;
                return;
            }

            if (building) return;  // exact once whole: checked by the next rebuild
            // The board was built again (its unchanged panels kept).
            bool rebuilt = PanelConstructor::i->rebuilds() != beforeRebuilds_;
            bool onlyAdded = beforeSaved_.size() <= list.size() &&
                             std::equal(beforeSaved_.begin(), beforeSaved_.end(), list.begin());
            if (rebuilt) {
                ++tally_.rebuildsChecked;
                expectExactBoard(true);
                exact_ = true;
            } else if (!onlyAdded) {
                exact_ = false;  // a deletion shows with the next rebuild
            } else if (exact_) {
                expectExactBoard(false);
            }
        }();
        return !::testing::Test::HasFailure();
    }

    std::mt19937 rng_;
    unsigned seed_;
    int restoresSeen_ = 0;
    std::size_t beforeRebuilds_ = 0;
    Tally& tally_;
    std::filesystem::path home_;
    std::unique_ptr<NativeHost> host_;
    std::deque<std::string> recent_;
    std::map<std::string, int> tapped_;
    int step_ = 0;
    bool exact_ = true;
    std::vector<GameMaterial*> beforeSaved_;
};

}  // namespace

TEST(RandomWalk, TheBoardAndTheTrackedListAgreeAfterEveryStep) {
    const int steps = envInt("FP_WALK_STEPS", 2200);
    const int seeds = envInt("FP_WALK_SEEDS", 3);
    Tally tally;
    for (int seed = 1; seed <= seeds; ++seed) {
        Walker walker(unsigned(seed), tally);
        for (int n = 0; n < steps; ++n)
            if (!walker.step(n)) return;
    }
    std::ostringstream s;
    s << tally.steps << " steps:";
    for (auto& [what, count] : tally.actions) s << " " << what << " " << count << ",";
    s << " typed " << tally.typedValid << " valid and " << tally.typedInvalid << " invalid texts, "
      << tally.rebuildsChecked << " rebuilds and " << tally.reloadsChecked << " starts checked in full ("
      << tally.damagedStarts << " from a damaged stored list), goal panels checked on " << tally.goalBoardsChecked
      << " steps, " << tally.checkedWhileRestoring << " steps checked while a restored board was being built";
    RecordProperty("walk", s.str());
    std::printf("%s\n", s.str().c_str());
    EXPECT_GT(tally.rebuildsChecked, 0);
    EXPECT_GT(tally.reloadsChecked, 0);
    EXPECT_GT(tally.goalBoardsChecked, 0);
    EXPECT_GT(tally.checkedWhileRestoring, 0);
}
