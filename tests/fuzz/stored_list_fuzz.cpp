// The stored tracked list as the app reads it at start-up, through the real
// code: the save store's list value, each record decoded over the shipped
// catalogue, and the board restored from what could be read. No input may
// crash or hang it, and no record may cost more screen objects than a panel,
// its stars and a week of day panels; what is read back must encode and decode
// to the same records; a value or record that cannot be read must be kept aside.
// A NUL byte in the input repeats the character after the next one
// 1,024 × (next byte + 1) times, so that inputs reach any depth and size.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "catalogue/catalogue.h"
#include "engine/memory_store.h"
#include "fuzz_input.h"

namespace {

using Store = engine::MemoryStore;

using fuzz::QuietLog;
using fuzz::expand;

// One run of the app with an empty board, kept for every input.
struct Run {
    Store store;
    QuietLog log;
    std::unique_ptr<AppRun> app;
    Run() {
        engine::Platform p;
        p.store = &store;
        p.log = &log;
        app = std::make_unique<AppRun>(p, FP_DATA_DIR);
        app->start();
        app->frame(1.0 / 60);
    }
    void clearBoard() {
        GameAsset& ga = *GameAsset::i;
        for (auto& c : ga.VerticalLayout->children())
            if (c->get<Panel>()) app->world().destroy(c.get());
        for (int d = 0; d < 7; ++d)
            for (auto& c : ga.dayLayout(d)->children()) app->world().destroy(c.get());
        ga.panelList.clear();
        ga.savedMaterialList.clear();
        app->frame(1.0 / 60);
    }
};

const std::string kKey = GameAsset::kTrackedListKey;
// Screen objects one restored record may add at most.
constexpr std::size_t kObjectsPerRecord = 250;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Run run;
    const std::string raw = expand(data, size);
    run.store.values.clear();
    // The input is the list's text; one that starts like a stored value is taken whole.
    const std::string stored = raw.rfind("l:", 0) == 0 ? raw : "l:" + raw;
    run.store.values[kKey] = stored;

    GameAsset& ga = *GameAsset::i;
    const std::size_t objectsBefore = run.app->world().objectCount();
    if (!ga.loadTrackedList()) std::abort();
    PanelConstructor::i->CreatePanelBySavedMaterialList();
    run.app->frame(1.0 / 60);
    if (run.app->world().objectCount() > objectsBefore + kObjectsPerRecord * ga.savedMaterialList.size()) std::abort();

    // The board holds one panel per material read back.
    if (ga.panelList.size() != ga.savedMaterialList.size()) std::abort();
    std::size_t onBoard = 0;
    for (auto& c : ga.VerticalLayout->children()) onBoard += c->get<Panel>() ? 1 : 0;
    if (onBoard != ga.savedMaterialList.size()) std::abort();

    // Read back, a record writes and reads again as the same record.
    const AppRun& app = *run.app;
    for (auto& m : ga.savedMaterialList) {
        engine::Json once = encodeMaterial(*m);
        std::shared_ptr<GameMaterial> again;
        try {
            again = decodeMaterial(once, app.catalogue(), app.assets());
        } catch (const engine::LoadError&) {
            std::abort();
        }
        if (encodeMaterial(*again) != once) std::abort();
    }

    // Whatever could not be read in full is kept aside, unchanged.
    std::size_t records = 0;
    engine::Json j = engine::Json::parse(stored.substr(2), nullptr, false);
    if (j.is_array()) records = j.size();
    if (!j.is_array() || records != ga.savedMaterialList.size()) {
        auto aside = run.store.read(kKey + ".unreadable");
        if (!aside || *aside != stored) std::abort();
    }
    run.clearBoard();
    return 0;
}
