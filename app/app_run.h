// One run of the app: the assets, the catalogue, the settings and the world
// with the authored screens loaded from the data folder. Both hosts use it;
// a quit ends the run and the host starts a new one.
#pragma once

#include <memory>
#include <string>

#include "app/settings.h"
#include "catalogue/catalogue.h"
#include "engine/assets.h"
#include "engine/save_store.h"
#include "engine/world.h"
#include "planner/exchange.h"
#include "planner/game_settings.h"
#include "planner/plan.h"
#include "planner/plan_data.h"
#include "planner/schedule_facts.h"

class AppRun {
public:
    // Loads everything below dataDir; throws engine::LoadError naming the file,
    // the record and the field when anything cannot be used.
    AppRun(engine::Platform platform, const std::string& dataDir);
    ~AppRun();

    // Brings the screens to life (all components wake); the first frame starts them.
    void start();
    // One frame. When another open copy of the app changed what is stored, the
    // run asks to quit after the frame (it writes nothing more), so that the
    // host starts a fresh run that shows what is stored now.
    void frame(double seconds);

    // Another open copy stored the plan (tracked board, goals, counts) since
    // this run read or wrote it: taken up in place, the goals and counts
    // merged first (PlanKeeper::takeUp), then the board (GameAsset::takeUp).
    // The owners call it before they write; the store calls it when the host
    // says another copy wrote.
    void takeUpOtherCopies();

    engine::World& world() { return *world_; }
    engine::SaveStore& store() { return *store_; }
    const engine::AssetLibrary& assets() const { return assets_; }
    const Catalogue& catalogue() const { return catalogue_; }
    const planner::PlanData& planData() const { return planData_; }
    // The facts of farming in time (data/catalogue/schedule.json) the schedule plans with.
    const planner::ScheduleFacts& scheduleFacts() const { return scheduleFacts_; }
    // The exchange format's keys onto the catalogue's (data/catalogue/exchange_keys.json).
    const planner::ExchangeKeys& exchangeKeys() const { return exchangeKeys_; }
    // The player's goals and inventory; changed only through its commands (see PlanKeeper).
    planner::Plan& plan() { return *plan_; }
    const Settings& settings() const { return settings_; }
    // What the player's game settings are checked and shown against (from the schedule facts).
    const planner::SettingsFacts& settingsFacts() const { return settingsFacts_; }
    const std::string& dataDir() const { return dataDir_; }
    // The name and picture of anything the inventory counts: a material, mora
    // or an EXP item (the key itself and no picture for any other key).
    std::string countName(const std::string& key) const;
    const engine::Picture* countPicture(const std::string& key) const;
    // Nothing of the app was stored when this run began (a new player, or after a full reset).
    bool firstStart() const { return firstStart_; }

    // The run in progress (the components reach the store, catalogue and settings here).
    static AppRun& current();

private:
    std::string dataDir_;
    engine::AssetLibrary assets_;
    Catalogue catalogue_;
    planner::PlanData planData_;
    planner::ScheduleFacts scheduleFacts_;
    planner::ExchangeKeys exchangeKeys_;
    std::unique_ptr<planner::Plan> plan_;
    Settings settings_;
    planner::SettingsFacts settingsFacts_;
    std::unique_ptr<engine::SaveStore> store_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<class ScreenLoaderHolder> screens_;
    bool replaced_ = false;
    bool takingUp_ = false;
    double retryAt_ = 0;
    bool firstStart_ = false;
};
