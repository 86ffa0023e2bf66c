/*
 * Builds and drives one run of the app. The constructor loads pictures, sounds, catalogue and
 * planning data from the data folder, opens the store, creates the world, builds the screens and
 * hands the catalogue lists to the GameAsset components in them. The host then calls start() once
 * and frame() repeatedly. Each frame steps the world first, then deals with writes that failed and
 * with a store that another window has replaced. Components reach the run through current().
 */
#include "app/app_run.h"

#include <set>

#include "app/components.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "app/plan_facts.h"
#include "app/stored_keys.h"
#include "engine/screen_loader.h"
#include "engine/ui.h"
#include "roster/roster_keeper.h"
#include "schedule/today_done_keeper.h"
#include "settings/game_settings_keeper.h"

// Defined here so that app_run.h needs only a forward declaration. The unique_ptr to it requires
// the full type where AppRun is destroyed, so ~AppRun must stay in a file that sees this class.
class ScreenLoaderHolder {
public:
    ScreenLoaderHolder(engine::World& w, const engine::AssetLibrary& a, engine::RecordResolver r)
        : loader(w, a, std::move(r)) {}
    engine::ScreenLoader loader;
};

namespace {
AppRun* g_current = nullptr;

std::vector<std::string> screenFiles(const std::string& dataDir) {
    std::string index = dataDir + "/screens/index.json";
    engine::Json j;
    try {
        // Only parse errors are reworded here; an error thrown by readFile passes through as it
        // is.
        j = engine::Json::parse(engine::readFile(index));
    } catch (const engine::Json::parse_error& e) {
        throw engine::LoadError(index + ": not valid JSON: " + e.what());
    }
    if (!j.contains("files") || !j["files"].is_array()) throw engine::LoadError(index + ": must hold {\"files\": [...]}");
    std::vector<std::string> files;
    for (auto& f : j["files"]) {
        if (!f.is_string()) throw engine::LoadError(index + ": \"files\" must list file names");
        // Index order is kept, and a listed "a.json" becomes dataDir + "/screens/a.json". An empty
        // list is accepted and yields no files.
        files.push_back(dataDir + "/screens/" + f.get<std::string>());
    }
    return files;
}

// The planning tables, checked to cover every catalogue material.
planner::PlanData loadPlan(const std::string& path, const Catalogue& catalogue) {
    try {
        auto plan = planner::PlanData::parse(engine::readFile(path));
        // A missing entry is thrown inside the try, so it gets the same path prefix as a parse
        // error.
        for (auto& m : catalogue.materials)
            if (!plan.material(m->objectName)) throw planner::DataError("no entry for material " + m->objectName);
        return plan;
    } catch (const planner::DataError& e) {
        throw engine::LoadError(path + ": " + e.what());
    }
}

// The weekly bosses the catalogue knows: the weekly claims a player can make go up to them.
std::int32_t weeklyBossCount(const Catalogue& catalogue) {
    // Several materials can name the same source, so the set counts each boss once: two records
    // with "Weekly boss: A" and one with "Weekly boss: B" give 2.
    std::set<std::string> weeklyBosses;
    for (auto& m : catalogue.materials)
        if (m->source.rfind("Weekly boss: ", 0) == 0) weeklyBosses.insert(m->source);
    return static_cast<std::int32_t>(weeklyBosses.size());
}

planner::ScheduleFacts loadSchedule(const std::string& path) {
    try {
        return planner::ScheduleFacts::parse(engine::readFile(path));
    } catch (const planner::DataError& e) {
        throw engine::LoadError(path + ": " + e.what());
    }
}
planner::ExchangeKeys loadExchangeKeys(const std::string& path) {
    try {
        return planner::ExchangeKeys::parse(engine::readFile(path));
    } catch (const planner::DataError& e) {
        std::string why = e.what();
        // 20 is the length of the prefix tested here, colon and space included; change the two
        // together.
        if (why.rfind("exchange_keys.json: ", 0) == 0) why.erase(0, 20);  // the path names the file
        throw engine::LoadError(path + ": " + why);
    }
}
}  // namespace

// Valid only while a run exists: the pointer is set partway through the constructor and
// dereferenced unchecked.
AppRun& AppRun::current() { return *g_current; }

std::string AppRun::countName(const std::string& key) const {
    if (auto m = catalogue_.material(key)) return m->materialName;
    if (key == planner::PlanData::kMora) return "Mora";
    if (auto* item = planData_.expItem(key)) return item->name;
    return key;
}

const engine::Picture* AppRun::countPicture(const std::string& key) const {
    if (auto m = catalogue_.material(key)) return m->materialImage;
    if (key == planner::PlanData::kMora) return assets_.picture("currency_mora");
    if (planData_.expItem(key)) return assets_.picture("exp/" + key);
    return nullptr;
}

AppRun::AppRun(engine::Platform platform, const std::string& dataDir) : dataDir_(dataDir) {
    // The order matters: the catalogue is read against the loaded assets, the planning tables are
    // checked against the catalogue, and the settings facts need both the schedule and the
    // catalogue.
    registerAllComponents();
    assets_.loadIndex(dataDir + "/pictures/index.json");
    assets_.loadIndex(dataDir + "/sounds/index.json");
    catalogue_ = Catalogue::load(dataDir + "/catalogue/catalogue.json", assets_);
    planData_ = loadPlan(dataDir + "/catalogue/planning.json", catalogue_);
    plan_ = std::make_unique<planner::Plan>(planData_, planFacts(catalogue_));
    scheduleFacts_ = loadSchedule(dataDir + "/catalogue/schedule.json");
    exchangeKeys_ = loadExchangeKeys(dataDir + "/catalogue/exchange_keys.json");
    settings_ = Settings::load(dataDir + "/settings.json");
    settingsFacts_ = planner::settingsFactsOf(scheduleFacts_, weeklyBossCount(catalogue_));
    store_ = std::make_unique<engine::SaveStore>(*platform.store, platform.log, platform.system);
    store_->checkUsable();
    store_->guard(isPlanStoredKey);
    store_->onChangedElsewhere([this] { takeUpOtherCopies(); });
    // Stays true only if no stored key is the app's own; foreign keys don't count. It is worked
    // out before any component runs, because GameAsset::start already writes a counter.
    firstStart_ = true;
    for (auto& key : platform.store->keys()) firstStart_ = firstStart_ && !isOwnStoredKey(key);
    world_ = std::make_unique<engine::World>(platform);
    // Set before the screens are built, so current() already answers while their components are
    // created.
    g_current = this;
    // Turns a record type and name into the catalogue's record; a type other than these four gives
    // null.
    engine::RecordResolver records = [this](std::type_index t, const std::string& name) -> std::shared_ptr<void> {
        if (t == typeid(GameMaterial)) return catalogue_.material(name);
        if (t == typeid(GameCharacter)) return catalogue_.character(name);
        if (t == typeid(GameWeapon)) return catalogue_.weapon(name);
        if (t == typeid(GameMonster)) return catalogue_.monster(name);
        return nullptr;
    };
    screens_ = std::make_unique<ScreenLoaderHolder>(*world_, assets_, records);
    screens_->loader.build(screenFiles(dataDir));
    // The catalogue lists of the application state, in the file's order.
    for (auto& root : screens_->loader.roots())
        if (auto state = root->getInChildren<GameAsset>()) {
            // The lists are copied, so the sorting in GameAsset::start leaves the catalogue's own
            // order alone.
            state->materialList = catalogue_.materials;
            state->characterList = catalogue_.characters;
            state->weaponList = catalogue_.weapons;
        }
}

AppRun::~AppRun() {
    // Member order would destroy screens_ before world_. The explicit reset takes the world down
    // first, while the store, the plan and current() are still there for its components.
    world_.reset();
    // A newer run may already have taken the pointer over; then it is left alone.
    if (g_current == this) g_current = nullptr;
}

void AppRun::start() { screens_->loader.activate(); }

void AppRun::takeUpOtherCopies() {
    // Owners call this before they write, as GameAsset::saveTrackedList does, so a save made
    // during a takeUp would come back in here; the flag stops that.
    if (takingUp_ || store_->stale()) return;
    takingUp_ = true;  // each owner takes up only its keys another copy changed
    if (PlanKeeper::i) PlanKeeper::i->takeUp();  // first: the board takes its counts from the plan
    if (GameAsset::i) GameAsset::i->takeUp();
    if (GameSettingsKeeper::i) GameSettingsKeeper::i->takeUp();
    if (TodayDoneKeeper::i) TodayDoneKeeper::i->takeUp();
    if (RosterKeeper::i) RosterKeeper::i->takeUp();
    takingUp_ = false;
}

void AppRun::frame(double seconds) {
    world_->step(seconds);
    // What could not be written is tried again every few seconds, so that it
    // is stored once storage works again even if nothing else changes.
    if (store_->writeFailing() && world_->platform().clock) {
        double now = world_->platform().clock->realSeconds();
        if (now >= retryAt_) {
            // The first failing frame only sets the time: at 100 seconds retryAt_ becomes 102, and
            // the first frame from 102 on retries and moves it on by 2. Zero means no retry is
            // planned.
            if (retryAt_ > 0) store_->retryUnsaved();
            retryAt_ = now + 2;
        }
    } else {
        retryAt_ = 0;
    }
    if (!store_->stale() || replaced_) return;
    // Latched so that later frames neither notify nor ask to quit again while the host winds the
    // run down.
    replaced_ = true;
    auto* system = world_->platform().system;
    if (!system) return;
    if (store_->lostChange())
        system->notify("Farm Planner is open in another window too, and your board was changed there, so it is shown "
                       "as stored now. Your last change here was not saved: make it again if you still want it.");
    system->quit();
}
