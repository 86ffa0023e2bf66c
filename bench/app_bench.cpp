// The app's costs with 10 to 10,000 tracked materials, through the real screens:
// start-up with the board restored, the restore alone, a board rebuild, a batch
// of 10 new materials, writing and reading the tracked list, an idle frame, a
// frame with every per-frame component of the board at work, and cloning each
// template. Each figure also gives its cost per tracked material.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_asset.h"
#include "board/open_panel.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "catalogue/catalogue.h"
#include "engine/save_store.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

namespace {

const int kSizes[] = {10, 100, 1000, 10000};

// Catalogue materials in the order the tracked lists use them: one of each
// source in turn, and among the weekday materials one of each set of weekdays
// in turn, so that even ten materials fill all seven weekday lists.
std::vector<std::shared_ptr<GameMaterial>> mixedOrder(const Catalogue& c) {
    std::vector<std::vector<std::shared_ptr<GameMaterial>>> bySource(4);
    std::map<std::vector<GameMaterial::DayTime>, std::vector<std::shared_ptr<GameMaterial>>> byDays;
    for (auto& m : c.materials) {
        if (!m->dayTimeList.empty()) byDays[m->dayTimeList].push_back(m);
        else bySource[m->bossMaterial ? 0 : m->localSpecialty ? 1 : m->monsterDropMaterial ? 2 : 3].push_back(m);
    }
    // Weekday materials, one pattern after the other.
    for (std::size_t k = 0;; ++k) {
        bool any = false;
        for (auto& [days, list] : byDays)
            if (k < list.size()) {
                bySource[3].push_back(list[k]);
                any = true;
            }
        if (!any) break;
    }
    std::vector<std::shared_ptr<GameMaterial>> out;
    for (std::size_t k = 0; out.size() < c.materials.size(); ++k)
        for (auto* list : {&bySource[3], &bySource[0], &bySource[1], &bySource[2]})
            if (k < list->size()) out.push_back((*list)[k]);
    return out;
}

// A stored tracked list of n copies of catalogue materials, with varied
// quantities and character portraits.
engine::Json trackedList(const Catalogue& c, int n) {
    auto order = mixedOrder(c);
    engine::Json list = engine::Json::array();
    for (int k = 0; k < n; ++k) {
        GameMaterial copy = *order[std::size_t(k) % order.size()];
        copy.objectName = copy.materialName;
        copy.currentQuantity = k % 50;
        copy.maxQuantity = 20 + k % 80;
        copy.objectToAscend = c.characters[std::size_t(k) % c.characters.size()]->characterImage;
        list.push_back(encodeMaterial(copy));
    }
    return list;
}

}  // namespace

// jemalloc's control interface when the host links it (a null weak symbol otherwise).
extern "C" int mallctl(const char*, void*, std::size_t*, void*, std::size_t) __attribute__((weak));

namespace {

// Bytes in use on the heap, whichever allocator the host links.
double heapMegabytes() {
    std::size_t bytes = 0;
    if (mallctl) {
        std::uint64_t epoch = 1;
        std::size_t len = sizeof(epoch);
        mallctl("epoch", &epoch, &len, &epoch, len);  // refreshes the statistics
        len = sizeof(bytes);
        if (mallctl("stats.allocated", &bytes, &len, nullptr, 0) != 0) bytes = 0;
    } else {
        bytes = mallinfo2().uordblks;
    }
    return double(bytes) / (1024.0 * 1024.0);
}

// One board at a time (the app's single instances are class-wide), kept
// between benchmarks of the same size; a benchmark that leaves it changed
// drops it.
struct Board {
    int size = -1;
    std::unique_ptr<NativeHost> host;
    engine::Json stored;
    double heapMB = 0;
};
Board g_board;

void dropBoard();

// A launch, then the frames that restore the whole board (it is built over several).
void launchWholeBoard(NativeHost& host) {
    host.launch();
    while (PanelConstructor::i->restoring()) host.frame();
}

NativeHost& boardWith(int n) {
    if (g_board.host && g_board.size == n) return *g_board.host;
    g_board.host.reset();
    double before = heapMegabytes();
    auto host = std::make_unique<NativeHost>();
    host->enableLayout();  // the native host's own layout pass is part of each frame
    host->launch();
    // The board goes at exit before the component types it uses, which the
    // first launch made: otherwise its destructor would run after theirs.
    static const bool dropAtExit = (std::atexit(dropBoard), true);
    (void)dropAtExit;
    g_board.stored = trackedList(host->app().catalogue(), n);
    host->close();
    engine::SaveStore(host->store, nullptr, nullptr).setList(GameAsset::kTrackedListKey, g_board.stored);
    launchWholeBoard(*host);
    host->frames(2);
    g_board.heapMB = heapMegabytes() - before;
    g_board.size = n;
    g_board.host = std::move(host);
    return *g_board.host;
}

void dropBoard() {
    g_board.host.reset();
    g_board.size = -1;
}

void perMaterial(benchmark::State& state, int n) {
    state.counters["per_material"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every board panel and day panel goes at the end of the frame.
void clearBoard(NativeHost& host) {
    auto* ga = GameAsset::i;
    for (auto& child : ga->VerticalLayout->children())
        if (child->get<Panel>()) host.world().destroy(child.get());
    for (int d = 0; d < 7; ++d)
        for (auto& child : ga->dayLayout(d)->children()) host.world().destroy(child.get());
    ga->panelList.clear();
    host.frame();
}

std::size_t boardPanels() {
    std::size_t count = 0;
    for (auto& child : GameAsset::i->VerticalLayout->children())
        if (child->get<Panel>()) ++count;
    return count;
}

// Launching the app with n stored materials: data, screens, the restore and the first frame.
void BM_StartUp(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    for (auto _ : state) {
        state.PauseTiming();
        host.close();
        state.ResumeTiming();
        launchWholeBoard(host);
    }
    if (boardPanels() != std::size_t(n)) state.SkipWithError("the board was not restored");
    state.counters["heap_MB"] = g_board.heapMB;
    perMaterial(state, n);
    dropBoard();  // its run counter moved on
}

// The restore alone: reading the stored list, building the board, the next frame.
void BM_Restore(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    for (auto _ : state) {
        state.PauseTiming();
        clearBoard(host);
        state.ResumeTiming();
        GameAsset::i->loadTrackedList();
        PanelConstructor::i->CreatePanelBySavedMaterialList();
        host.frame();
    }
    if (boardPanels() != std::size_t(n)) state.SkipWithError("the board was not restored");
    perMaterial(state, n);
}

// A board rebuild and the frame that removes the old panels.
void BM_Rebuild(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    auto open = GameAsset::i->get<OpenPanel>();
    for (auto _ : state) {
        open->RedoPanelList();
        host.frame();
    }
    if (boardPanels() != std::size_t(n)) state.SkipWithError("the rebuild lost panels");
    perMaterial(state, n);
}

// Ten selected materials become tracked panels (the list is saved once); they
// are taken away again outside the timing.
void BM_BatchOf10(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    auto* ga = GameAsset::i;
    auto order = mixedOrder(host.app().catalogue());
    auto holder = host.world().create("BenchSelection");
    holder->setActive(false);
    std::vector<std::shared_ptr<ObjectSelection>> selection;
    for (int k = 0; k < 10; ++k) {
        auto entry = holder->add<ObjectSelection>();
        entry->gameMaterial = order[std::size_t(k * 7) % order.size()];
        selection.push_back(entry);
    }
    for (auto _ : state) {
        ga->SelectedObjectList = selection;
        PanelConstructor::i->CreatePanelByList();
        host.frame();
        state.PauseTiming();
        std::set<GameMaterial*> added;
        for (std::size_t k = std::size_t(n); k < ga->savedMaterialList.size(); ++k)
            added.insert(ga->savedMaterialList[k].get());
        auto goes = [&](engine::ScreenObject& o) {
            auto p = o.get<Panel>();
            return p && added.count(p->material.get());
        };
        for (auto& child : ga->VerticalLayout->children())
            if (goes(*child)) host.world().destroy(child.get());
        for (int d = 0; d < 7; ++d)
            for (auto& child : ga->dayLayout(d)->children())
                if (goes(*child)) host.world().destroy(child.get());
        ga->savedMaterialList.resize(std::size_t(n));
        ga->panelList.resize(std::size_t(n));
        ga->SelectedObjectList.clear();
        ga->saveTrackedList();
        host.frame();
        state.ResumeTiming();
    }
    host.world().destroy(holder.get());
    host.frame();
    if (boardPanels() != std::size_t(n)) state.SkipWithError("the batch was not taken away");
    perMaterial(state, n);
}

void BM_SaveTrackedList(benchmark::State& state, int n) {
    boardWith(n);
    for (auto _ : state) GameAsset::i->saveTrackedList();
    auto raw = g_board.host->store.read(GameAsset::kTrackedListKey);
    state.counters["stored_bytes"] = raw ? double(raw->size()) : 0;
    perMaterial(state, n);
}

void BM_ReadTrackedList(benchmark::State& state, int n) {
    boardWith(n);
    for (auto _ : state) GameAsset::i->loadTrackedList();
    if (GameAsset::i->savedMaterialList.size() != std::size_t(n)) state.SkipWithError("the list did not read back");
    perMaterial(state, n);
    dropBoard();  // the panels no longer share the tracked copies
}

// The first board panel's control at path (names of children under the panel).
engine::ScreenObject& firstPanelPart(const std::vector<const char*>& path) {
    for (auto& child : GameAsset::i->VerticalLayout->children()) {
        if (!child->get<Panel>()) continue;
        engine::ScreenObject* o = child.get();
        for (const char* name : path) o = o ? o->findChild(name) : nullptr;
        if (o) return *o;
    }
    throw std::runtime_error("no board panel");
}

// A tap on + of a board panel and the frame that shows and stores it.
void BM_PlusTap(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    auto& plus = firstPanelPart({"Counter", "Plus"});
    for (auto _ : state) {
        host.tap(plus);
        host.frame();
    }
    perMaterial(state, n);
}

// The first + tap after a start, once the board is restored, and its frame.
void BM_FirstPlusTap(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    for (auto _ : state) {
        state.PauseTiming();
        host.close();
        launchWholeBoard(host);
        host.frame();
        auto& plus = firstPanelPart({"Counter", "Plus"});
        state.ResumeTiming();
        host.tap(plus);
        host.frame();
    }
    perMaterial(state, n);
    dropBoard();  // its run counter moved on
}

// A tap on a board panel (the edit screen opens, one frame), then back to the
// board (the rebuild that shows its edits, one frame).
void BM_EditAndBack(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    for (auto _ : state) {
        host.tap(firstPanelPart({"Open"}));
        host.frame();
        host.tap("PanelEditMenu/Back");
        host.frame();
    }
    if (boardPanels() != std::size_t(n)) state.SkipWithError("the board lost panels");
    perMaterial(state, n);
}

// A frame of the shown board with no input.
void BM_IdleFrame(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    for (auto _ : state) host.frame();
    state.counters["objects"] = double(host.world().objectCount());
    perMaterial(state, n);
}

// A frame with the board scrolling: the seven weekday headers, the scroll
// view's inertia, the floating buttons that follow it, the back key and the
// menu manager all at work.
void BM_BusyFrame(benchmark::State& state, int n) {
    NativeHost& host = boardWith(n);
    auto view = MenuManager::i->DefaultMenu->getInChildren<engine::ScrollView>();
    int shownDays = 0;
    for (int d = 0; d < 7; ++d) shownDays += GameAsset::i->dayLayoutScroll(d)->activeInHierarchy() ? 1 : 0;
    if (shownDays != 7) state.SkipWithError("not every weekday list is shown");
    for (auto _ : state) {
        view->setVelocity({0, -600});
        host.frame();
    }
    view->setVelocity({});
    host.frames(2);
    perMaterial(state, n);
}

// Cloning one template (with its stars or cards' pieces as authored) and
// destroying the clones outside the timing.
void BM_Clone(benchmark::State& state, int n, std::string name) {
    NativeHost& host = boardWith(n);
    engine::ScreenObject& original = host.require("Templates/" + name);
    auto holder = host.world().create("BenchClones");
    holder->setActive(false);
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.world().clone(original, holder.get()));
        if (++made == 256) {
            state.PauseTiming();
            for (auto& c : holder->children()) host.world().destroy(c.get());
            host.frame();
            made = 0;
            state.ResumeTiming();
        }
    }
    host.world().destroy(holder.get());
    host.frame();
    perMaterial(state, n);
}

const char* kTemplates[] = {"star",         "panel",       "panelDay",  "PanelInfo",    "MonsterSprite",
                            "CharacterCard", "WeaponCard", "MaterialCard", "MaterialBox"};

// Grouped by size, so that each board is built once per benchmark that keeps it.
const bool kRegistered = [] {
    auto add = [](const std::string& name, auto fn, int n) {
        benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(), fn, n)->Unit(benchmark::kMicrosecond);
    };
    for (int n : kSizes) {
        add("IdleFrame", BM_IdleFrame, n);
        add("BusyFrame", BM_BusyFrame, n);
        for (const char* t : kTemplates)
            benchmark::RegisterBenchmark(("Clone/" + std::string(t) + "/" + std::to_string(n)).c_str(), BM_Clone, n,
                                         std::string(t))
                ->Unit(benchmark::kMicrosecond);
        add("Rebuild", BM_Rebuild, n);
        add("PlusTap", BM_PlusTap, n);
        add("EditAndBack", BM_EditAndBack, n);
        add("BatchOf10", BM_BatchOf10, n);
        add("Restore", BM_Restore, n);
        add("SaveTrackedList", BM_SaveTrackedList, n);
        add("ReadTrackedList", BM_ReadTrackedList, n);
        // A launch per iteration, outside the timing: a few are enough.
        benchmark::RegisterBenchmark(("FirstPlusTap/" + std::to_string(n)).c_str(), BM_FirstPlusTap, n)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(n >= 10000 ? 5 : 20);
        add("StartUp", BM_StartUp, n);
    }
    return true;
}();

}  // namespace
