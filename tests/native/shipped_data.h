// The shipped data read once, for tests that need no screens: the catalogue,
// the planning tables, the plan's facts, the schedule facts (also as the JSON
// tree they were read from) and the exchange format's key table.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/plan_facts.h"
#include "catalogue/catalogue.h"
#include "engine/assets.h"
#include "engine/screen_loader.h"
#include "planner/exchange.h"
#include "planner/plan.h"
#include "planner/plan_data.h"
#include "planner/schedule_facts.h"

struct ShippedData {
    static inline const std::string kData = std::string(FP_SOURCE_DIR) + "/data/";
    engine::AssetLibrary assets;
    Catalogue catalogue;
    planner::PlanData data;
    planner::Facts facts;
    nlohmann::json scheduleDoc;
    planner::ScheduleFacts schedule;
    planner::ExchangeKeys exchangeKeys;
    ShippedData() {
        assets.loadIndex(kData + "pictures/index.json");
        catalogue = Catalogue::load(kData + "catalogue/catalogue.json", assets);
        data = planner::PlanData::parse(engine::readFile(kData + "catalogue/planning.json"));
        facts = planFacts(catalogue);
        scheduleDoc = nlohmann::json::parse(engine::readFile(kData + "catalogue/schedule.json"));
        schedule = planner::ScheduleFacts::read(scheduleDoc);
        exchangeKeys = planner::ExchangeKeys::parse(engine::readFile(kData + "catalogue/exchange_keys.json"));
    }
};

inline const ShippedData& shipped() {
    static const ShippedData s;
    return s;
}
