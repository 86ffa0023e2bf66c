// The stored goals and inventory as the app reads them at start, through the
// real code: PlanKeeper's start read of planGoals and planInventory beside a
// tracked board of two materials whose counts are known. No input may crash or
// hang it; every goal the plan then holds must be plannable, with its own id,
// and read back as itself once stored; every count must name a catalogue
// material and lie in 0 .. Plan::kMaxCount, and where the inventory or one
// count of it cannot be read the board's count must stand in; a value that
// was not read in full must be kept aside unchanged, and the backup's check
// must call a value readable exactly when the start read it in full.
// The input is split at its first 0x01 byte: the goals before it, the
// inventory after. An empty half is a key not stored; a half that starts like
// a stored value ("x:") is stored as it is, any other as text ("s:" + half).
// A NUL byte repeats the character after the next one 1,024 × (next byte + 1)
// times, so that inputs reach any depth and size.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_backup.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "engine/memory_store.h"
#include "fuzz_input.h"
#include "planner/plan_store.h"

namespace {

using Store = engine::MemoryStore;
using Counts = std::map<std::string, std::int64_t>;

using fuzz::QuietLog;
using fuzz::expand;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "stored plan: %s\n", what);
    std::abort();
}

const std::string kGoals = PlanKeeper::kGoalsKey, kInventory = PlanKeeper::kInventoryKey;
const std::string kBoard = GameAsset::kTrackedListKey;

// One run of the app, kept for every input (a fresh run costs about a tenth of
// a second here): each input is read by the keeper's start again, the read
// the first frame makes, with only the board stored beside it.
struct Run {
    Store store;
    QuietLog log;
    std::unique_ptr<AppRun> app;
    std::string board;  // the stored tracked list
    Counts boardCounts;
    Run() {
        engine::Platform p;
        p.store = &store;
        p.log = &log;
        app = std::make_unique<AppRun>(p, FP_DATA_DIR);
        engine::Json list = engine::Json::array();
        for (std::int32_t n : {0, 1}) {
            GameMaterial copy = *app->catalogue().materials.at(n);
            copy.currentQuantity = 5 + 4 * n;
            list.push_back(encodeMaterial(copy));
            boardCounts[copy.objectName] = copy.currentQuantity;
        }
        board = "l:" + list.dump();
        store.values[kBoard] = board;
        app->start();
        app->frame(1.0 / 60);
        // With no plan stored, the counts are the board's.
        if (app->plan().inventory() != boardCounts || !app->plan().goals().empty()) fail("the board's counts were not taken");
    }
};

std::optional<std::string> storedValue(const std::string& half) {
    if (half.empty()) return std::nullopt;
    if (half.size() >= 2 && half[1] == ':' && std::isalpha(static_cast<unsigned char>(half[0]))) return half;
    return "s:" + half;
}

// The counts the start must hold, read from the document independently: the
// board's where the inventory as a whole cannot be used; else every count
// that reads, and the board's for a material whose count does not.
Counts expectedCounts(const std::optional<engine::Json>& doc, const Catalogue& catalogue, const Counts& board) {
    if (!doc) return board;
    auto format = doc->find("format"), have = doc->find("have");
    if (format == doc->end() || !format->is_number_integer() || format->get<std::int64_t>() != planner::kStoreFormat ||
        have == doc->end() || !have->is_object())
        return board;
    Counts out;
    for (auto& [key, value] : have->items()) {
        if (!catalogue.material(key)) continue;
        const bool count = value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                           value.get<std::int64_t>() <= planner::Plan::kMaxCount;
        if (count && value.get<std::int64_t>() > 0) out[key] = value.get<std::int64_t>();
        if (!count && board.count(key)) out[key] = board.at(key);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Run run;
    const std::string raw = expand(data, size);
    const std::size_t cut = raw.find('\x01');
    const std::optional<std::string> goalsValue = storedValue(raw.substr(0, cut)),
                                     inventoryValue = storedValue(cut == std::string::npos ? "" : raw.substr(cut + 1));
    run.store.values.clear();
    run.store.values[kBoard] = run.board;
    if (goalsValue) run.store.values[kGoals] = *goalsValue;
    if (inventoryValue) run.store.values[kInventory] = *inventoryValue;

    PlanKeeper::i->start();  // reads the plan
    const AppRun& app = *run.app;
    const planner::Plan& plan = run.app->plan();
    const planner::PlanData& tables = app.planData();
    plan.materials();  // what the goals' panels are drawn from

    // What the start holds: plannable goals with their own ids, and counts.
    std::set<planner::GoalId> ids;
    for (auto& g : plan.goals())
        if (planner::checkGoal(tables, g) || !ids.insert(g.id).second) fail("a goal held cannot be planned or repeats an id");
    for (auto& [key, count] : plan.inventory())
        if (!app.catalogue().material(key) || count < 0 || count > planner::Plan::kMaxCount)
            fail("a count held is out of range or names no catalogue material");

    // Each value read in full gives every record; one that was not is kept
    // aside byte for byte; the backup's check agrees with the start.
    const backup::Readers readers{app.catalogue(), app.assets(), tables};
    std::optional<engine::Json> inventoryDoc;
    for (auto* key : {&kGoals, &kInventory}) {
        const auto& value = *key == kGoals ? goalsValue : inventoryValue;
        auto aside = run.store.read(*key + ".unreadable");
        if (!value) {
            if (aside) fail("a value not stored was kept aside");
            continue;
        }
        if (run.store.read(*key) != value) fail("the stored value changed");
        auto doc = engine::SaveStore::parseObject(value);
        bool whole = false;
        if (doc && *key == kGoals) {
            auto r = planner::decodeGoals(*doc, tables);
            whole = r.problems.empty();
            if (whole && plan.goals().size() != doc->at("goals").size()) fail("goals read in full are not all held");
        } else if (doc) {
            whole = planner::decodeInventory(*doc, tables).problems.empty();
            inventoryDoc = std::move(doc);
        }
        if (whole ? aside.has_value() : aside != value)
            fail(whole ? "a value read in full was kept aside" : "a value not read in full was not kept aside unchanged");
        if (backup::valueProblem(*key, *value, readers).empty() != whole)
            fail("the backup's check and the start disagree on whether a value reads");
    }

    // Where the inventory, or a count of it, could not be read, the board's count stands.
    if (plan.inventory() != expectedCounts(inventoryDoc, app.catalogue(), run.boardCounts))
        fail("the counts held are not those stored, with the board's where a count cannot be read");

    // The goals read back as themselves once stored.
    auto again = planner::decodeGoals(*engine::SaveStore::parseObject("s:" + planner::encodeGoals(plan.goals())), tables);
    if (!again.problems.empty() || again.value != plan.goals()) fail("a goal held does not read back as itself once stored");
    return 0;
}
