// Runtime costs: an idle frame over a large tree, and cloning a panel-sized template.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"

namespace {

using engine::ScreenObject;
using engine::World;

const engine::Picture kStar{"star", "Star", "pictures/star.svg"};

// ~2,000 objects in menus of rows, each row with a picture and a caption; no per-frame hooks.
void buildIdleTree(World& w) {
    for (int m = 0; m < 10; ++m) {
        auto menu = w.create("Menu" + std::to_string(m));
        // Only Menu0 stays active, so nine tenths of the rows sit under inactive menus. Each row
        // makes three objects: 10 + 10 * 66 * 3 = 1,990 in all.
        if (m > 0) menu->setActive(false);
        for (int r = 0; r < 66; ++r) {
            auto row = w.create("Row" + std::to_string(r), menu.get());
            row->add<engine::Image>()->setPicture(&kStar);
            auto caption = w.create("Caption", row.get());
            caption->add<engine::Text>()->setText("Row " + std::to_string(r));
            auto icon = w.create("Icon", row.get());
            icon->add<engine::Image>();
        }
    }
}

void BM_IdleFrame(benchmark::State& state) {
    World w({});
    buildIdleTree(w);
    // The first step and the emptying of the dirty set come before the timing, so that the work
    // left over from building the tree is not counted as idle cost.
    w.step(1.0 / 60);
    w.takeDirty();
    for (auto _ : state) {
        w.step(1.0 / 60);
        // Without this the compiler could drop a result nobody reads.
        benchmark::DoNotOptimize(w.frame());
    }
    state.counters["objects"] = double(w.objectCount());
}
BENCHMARK(BM_IdleFrame);

// A board panel: header (picture, title, close button), ten entries of
// picture + count text, a button bar; buttons bound to components inside.
std::shared_ptr<ScreenObject> buildPanel(World& w) {
    auto panel = w.create("Panel");
    panel->setActive(false);
    panel->add<engine::Image>();
    auto anim = panel->add<engine::Animator>();
    auto header = w.create("Header", panel.get());
    header->add<engine::Image>()->setPicture(&kStar);
    auto title = w.create("Title", header.get());
    title->add<engine::Text>()->setText("Title");
    auto close = w.create("Close", header.get());
    close->add<engine::Image>();
    auto closeButton = close->add<engine::Button>();
    // One binding, copied into all five buttons. Its target is the animator on the panel itself,
    // so it points inside the tree that gets cloned, as does the scroll view's content below.
    engine::Binding play;
    play.target = anim;
    play.op = engine::Animator::type().operation("Play");
    play.arg = std::string("Close");
    play.fixedArg = true;
    closeButton->onClick.push_back(play);
    auto list = w.create("List", panel.get());
    auto layout = list->add<engine::VerticalLayoutGroup>();
    layout->spacing = 4;
    for (int i = 0; i < 10; ++i) {
        auto entry = w.create("Entry" + std::to_string(i), list.get());
        entry->add<engine::Image>()->setPicture(&kStar);
        entry->add<engine::Text>()->setText(std::to_string(i));
    }
    auto bar = w.create("Bar", panel.get());
    bar->add<engine::HorizontalLayoutGroup>();
    for (const char* n : {"Edit", "Delete", "Done", "More"}) {
        auto b = w.create(n, bar.get());
        b->add<engine::Image>();
        auto button = b->add<engine::Button>();
        button->onClick.push_back(play);
    }
    w.create("Note", panel.get())->add<engine::Text>()->setText("Farm on Monday");
    auto scroll = panel->add<engine::ScrollView>();
    scroll->content = list->shared();
    return panel;
}

void BM_ClonePanel(benchmark::State& state) {
    World w({});
    auto panel = buildPanel(w);
    auto holder = w.create("Board");
    // Plain pointers: the clones stay alive as children of holder, not through this list, so it
    // must be cleared once they are destroyed.
    std::vector<ScreenObject*> made;
    for (auto _ : state) {
        auto c = w.clone(*panel, holder.get());
        // The template is inactive and so is its copy; switching it on is part of the measured
        // cost.
        c->setActive(true);
        made.push_back(c.get());
        // Clones go in batches of 256, outside the timing, so that the board does not grow with
        // the number of iterations. The step is needed because destruction waits for the end of a
        // frame; the two take calls then empty what the batch has piled up.
        if (made.size() == 256) {
            state.PauseTiming();
            for (auto* o : made) w.destroy(o);
            w.step(1.0 / 60);
            w.takeDirty();
            w.takeDestroyed();
            made.clear();
            state.ResumeTiming();
        }
    }
    // Counts the template's objects with a stack instead of recursion: the panel, 3 for the
    // header, 11 for the list and its entries, 5 for the bar and its buttons, and the note make
    // 21.
    int objects = 0;
    std::vector<const ScreenObject*> stack{panel.get()};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        ++objects;
        for (auto& c : o->children()) stack.push_back(c.get());
    }
    state.counters["objects_per_clone"] = objects;
}
BENCHMARK(BM_ClonePanel);

}  // namespace

BENCHMARK_MAIN();
