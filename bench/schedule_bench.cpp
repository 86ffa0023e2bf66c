// The farming schedule with ten goals on the shipped tables: the expected-value
// plan alone, and with the range of 1,000 simulated players.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/plan_facts.h"
#include "catalogue/catalogue.h"
#include "engine/assets.h"
#include "planner/schedule.h"

namespace {

// Members are destroyed in reverse order, so the plan goes before the data and the catalogue it
// was built from.
struct Inputs {
    engine::AssetLibrary assets;
    Catalogue catalogue;
    planner::PlanData data;
    planner::ScheduleFacts facts;
    std::unique_ptr<planner::Plan> plan;
    // Order matters: the picture index is loaded before the catalogue, whose load takes the asset
    // library, and the plan is built from the parsed data and the catalogue's facts before goals
    // are added.
    Inputs() {
        const std::string dir = std::string(FP_DATA_DIR) + "/";
        assets.loadIndex(dir + "pictures/index.json");
        catalogue = Catalogue::load(dir + "catalogue/catalogue.json", assets);
        data = planner::PlanData::parse(engine::readFile(dir + "catalogue/planning.json"));
        facts = planner::ScheduleFacts::parse(engine::readFile(dir + "catalogue/schedule.json"));
        plan = std::make_unique<planner::Plan>(data, planFacts(catalogue));
        // Six characters from level 1 to 80 with talents to 8, four weapons to 80.
        for (const char* key : {"HuTao", "Ganyu", "Xingqiu", "Bennett", "Keqing", "Zhongli"}) {
            // Only the targets are replaced; where the goal starts from is left to defaultGoal.
            auto g = planner::defaultGoal(data, planner::GoalKind::Character, key);
            g.targetPhase = 5;
            g.targetLevel = 80;
            g.targetTalents = {8, 8, 8};
            plan->addGoal(g);
        }
        for (const char* key : {"AmosBow", "StaffOfHoma", "TheCatch", "FavoniusSword"}) {
            auto g = planner::defaultGoal(data, planner::GoalKind::Weapon, key);
            g.targetPhase = 5;
            g.targetLevel = 80;
            plan->addGoal(g);
        }
    }
};

// Built on the first call and shared by both benchmarks. run() calls it before its timing loop, so
// file reading and parsing stay out of the figures.
const Inputs& inputs() {
    static const Inputs in;
    return in;
}

void run(benchmark::State& state, std::int32_t players) {
    auto& in = inputs();
    planner::GameSettings settings;
    planner::ScheduleOptions options;
    options.players = players;
    std::int32_t days = 0, last = 0;
    for (auto _ : state) {
        // Each iteration plans the same goals with the same fixed arguments, so only the number of
        // players separates the two benchmarks.
        auto s = planner::planSchedule(*in.plan, in.facts, settings, 1717394400, 60, options);
        days = static_cast<std::int32_t>(s.days.size());
        // back() needs at least one goal in the schedule. Both figures are overwritten each time
        // round, so the counters report the last iteration.
        last = s.goals.back().lateDay;
        benchmark::DoNotOptimize(s);
    }
    state.counters["goals"] = static_cast<double>(in.plan->goals().size());
    state.counters["days"] = days;
    state.counters["late_day_last_goal"] = last;
}

// With 0 players only the expected-value plan is worked out.
void BM_ScheduleExpected(benchmark::State& state) { run(state, 0); }
void BM_ScheduleRange1000(benchmark::State& state) { run(state, 1000); }

}  // namespace

BENCHMARK(BM_ScheduleExpected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleRange1000)->Unit(benchmark::kMillisecond);
