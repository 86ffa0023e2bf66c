// The schedule against the simple method (what is missing ÷ the average drop
// per run × the run's cost ÷ the day's resin) for goals of different kinds on
// the shipped tables. Prints the table docs/SCHEDULE-COMPARISON.md shows, and
// checks that no goal is expected done earlier than its resin and its weekly
// claims allow. Regenerate: fp_tests --gtest_filter=ScheduleComparison.*
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/plan_facts.h"
#include "catalogue/catalogue.h"
#include "engine/assets.h"
#include "planner/schedule.h"
#include "shipped_data.h"

namespace {

using planner::Goal;
using planner::GoalKind;
using planner::MaterialKind;

constexpr std::int64_t kMonday = 1717372800 + 6 * 3600;  // 2024-06-03 06:00 UTC, a Monday's game day at UTC+0

double worth(const std::vector<double>& byTier) {
    double w = 0, scale = 1;
    for (double e : byTier) w += e * scale, scale *= 3;
    return w;
}

// The resin the simple method counts for the goals together, and two bounds
// no plan can beat: the resin with what runs bring besides (a domain's mora,
// a boss's gems) taken off, and the most claims one weekly boss needs.
struct Simple {
    double resin = 0;       // the simple method
    double leastResin = 0;  // with the side drops counted
    double weeklyClaims = 0;  // the most one weekly boss needs
    double weeklyTotal = 0;   // all weekly bosses together, each at its most
};

Simple simpleMethod(const std::vector<Goal>& goals, const planner::GameSettings& s) {
    auto& sh = shipped();
    auto& f = sh.schedule;
    const auto& talent = f.domainLevel(f.talentDomain, s.adventureRank);
    const auto& weapon = f.domainLevel(f.weaponDomain, s.adventureRank);
    const std::int32_t wl = f.worldLevel(s.adventureRank, s.lowerWorldLevel);
    const auto& wb = f.worldBoss[std::min<std::size_t>(wl, f.worldBoss.size() - 1)];
    const double bossDrop = wl >= f.worldBossTopLevel ? std::max(wb.bossMaterial, f.worldBossTopFloor) : wb.bossMaterial;
    const auto& ley = f.leyLine[std::min<std::size_t>(wl, f.leyLine.size() - 1)];

    std::map<std::string, double> lowest;  // a family's needs in its lowest tier, or an untiered material's count
    double mora = 0, exp = 0;
    for (auto& g : goals) {
        auto n = planner::needsOf(sh.data, g);
        mora += static_cast<double>(n.mora + n.expMora);
        if (g.kind == GoalKind::Character) exp += static_cast<double>(n.exp);
        for (auto& [key, count] : n.materials) {
            auto* info = sh.data.material(key);
            if (!info) continue;
            const bool tiered = sh.data.family(info->family) != nullptr;  // boss and weekly materials have no tiers
            lowest[tiered ? info->family : key] += count * std::pow(3.0, tiered ? info->tier - 1 : 0);
        }
    }
    Simple out;
    std::map<std::string, double> bossRuns, gemRuns, weeklyRuns;  // by monster, gem family, weekly boss
    std::map<std::string, int> weeklyMaterials;
    for (auto& [key, mf] : sh.facts)
        if (mf.farmable && mf.place == planner::PlaceKind::WeeklyBoss) ++weeklyMaterials[mf.placeName];
    double domainRuns = 0;
    for (auto& [id, count] : lowest) {
        const planner::Family* fam = sh.data.family(id);
        const std::string first = fam ? fam->tiers[0] : id;
        auto* info = sh.data.material(first);
        auto mf = sh.facts.find(first);
        if (!info || mf == sh.facts.end() || !mf->second.farmable) continue;
        switch (info->kind) {
            case MaterialKind::TalentBook:
            case MaterialKind::WeaponMaterial: {
                const double runs = count / worth(info->kind == MaterialKind::TalentBook ? talent.expectedByTier : weapon.expectedByTier);
                out.resin += runs * f.talentDomainResin;
                domainRuns += runs;
                mora -= runs * static_cast<double>((info->kind == MaterialKind::TalentBook ? talent : weapon).moraPerClaim);
                break;
            }
            case MaterialKind::Boss: {
                const double runs = count / bossDrop;
                out.resin += runs * f.worldBossResin;
                for (auto& m : mf->second.droppedBy) bossRuns[m] += runs;
                break;
            }
            case MaterialKind::Gem: {
                const double runs = count / worth(wb.gemByTier);
                out.resin += runs * f.worldBossResin;
                gemRuns[id] = runs;
                break;
            }
            case MaterialKind::WeeklyBoss: {
                const double claims = count / (f.weeklyMaterialsPerClaim / std::max(1, weeklyMaterials[mf->second.placeName]));
                out.resin += claims * f.weeklyDiscounted;
                auto& atBoss = weeklyRuns[mf->second.placeName];  // one claim brings each of its materials
                atBoss = std::max(atBoss, claims);
                break;
            }
            default: break;  // gathered, not paid with resin
        }
    }
    const double moraSimple = mora + domainRuns * talent.moraPerClaim;  // the simple method counts no domain mora
    out.resin += std::max(0.0, moraSimple) / static_cast<double>(ley.mora) * f.leyLineResin + exp / static_cast<double>(ley.characterExp) * f.leyLineResin;
    // The least: domains as counted, their mora off the ley lines, and bosses
    // paid once for a boss material and the gems that come with it.
    out.leastResin += domainRuns * f.talentDomainResin + std::max(0.0, mora) / static_cast<double>(ley.mora) * f.leyLineResin +
                      exp / static_cast<double>(ley.characterExp) * f.leyLineResin;
    for (auto& [boss, claims] : weeklyRuns) {
        out.weeklyClaims = std::max(out.weeklyClaims, claims);
        out.weeklyTotal += claims;
    }
    out.leastResin += out.weeklyTotal * f.weeklyDiscounted;
    double bossLeast = 0, gemLeft = 0;
    for (auto& [m, runs] : bossRuns) bossLeast += runs;
    for (auto& [id, runs] : gemRuns) gemLeft += runs;
    out.leastResin += std::max(bossLeast, gemLeft) * f.worldBossResin;
    return out;
}

Goal character(const std::string& key, int phase, int targetPhase, std::array<int, 3> talents, std::array<int, 3> targets) {
    auto& d = shipped().data;
    Goal g = planner::defaultGoal(d, GoalKind::Character, key);
    g.phase = phase;
    g.targetPhase = targetPhase;
    g.level = phase == 0 ? 1 : planner::levelsOfPhase(d, g, phase).second;
    g.targetLevel = planner::levelsOfPhase(d, g, targetPhase).second;
    g.talents = talents;
    g.targetTalents = targets;
    return g;
}

struct Case {
    const char* what;
    std::vector<Goal> goals;
};

std::vector<Case> cases() {
    auto& d = shipped().data;
    std::vector<Goal> ten;
    for (const char* key : {"HuTao", "Ganyu", "Xingqiu", "Bennett", "Keqing", "Zhongli"})
        ten.push_back(character(key, 0, 5, {1, 1, 1}, {8, 8, 8}));
    for (const char* key : {"AmosBow", "StaffOfHoma", "TheCatch", "FavoniusSword"}) {
        Goal w = planner::defaultGoal(d, GoalKind::Weapon, key);
        w.targetPhase = 5;
        w.targetLevel = 80;
        ten.push_back(w);
    }
    return {
        {"a character 1 to 90, talents 1 to 10 (Hu Tao)", {planner::defaultGoal(d, GoalKind::Character, "HuTao")}},
        {"talents only, 1 to 8 (Xingqiu)", {character("Xingqiu", 6, 6, {1, 1, 1}, {8, 8, 8})}},
        {"a weapon 1 to 90 (Amos' Bow)", {planner::defaultGoal(d, GoalKind::Weapon, "AmosBow")}},
        {"two characters 1 to 90 sharing the Pyro gem (Hu Tao, Bennett)",
         {character("HuTao", 0, 6, {1, 1, 1}, {1, 1, 1}), character("Bennett", 0, 6, {1, 1, 1}, {1, 1, 1})}},
        {"talents 6 to 9, weekly boss materials (Keqing)", {character("Keqing", 6, 6, {6, 6, 6}, {9, 9, 9})}},
        {"the benchmark's ten goals", ten},
    };
}

}  // namespace

TEST(ScheduleComparison, AgainstTheSimpleMethodNoGoalIsDoneSoonerThanItsResinAllows) {
    auto& sh = shipped();
    const planner::GameSettings settings;  // rank 60, 180 resin a day, condensed resin, 3 weekly claims
    std::printf("| goals | simple method, days | least the resin and weekly claims allow, days | this plan: expected day | 10th-90th |\n"
                "|---|---|---|---|---|\n");
    for (auto& c : cases()) {
        SCOPED_TRACE(c.what);
        planner::Plan plan(sh.data, sh.facts);
        for (auto& g : c.goals) ASSERT_TRUE(plan.addGoal(g).ok());
        planner::ScheduleOptions o;  // 1,000 players, no mora or EXP at hand
        const auto s = planner::planSchedule(plan, sh.schedule, settings, kMonday, 0, o);
        const Simple simple = simpleMethod(c.goals, settings);

        std::int32_t expected = 0, early = 0, late = 0;
        for (auto& g : s.goals) {
            ASSERT_GE(g.expectedDay, 0);
            ASSERT_GE(g.lateDay, 0);
            expected = std::max(expected, g.expectedDay);
            early = std::max(early, g.earlyDay);
            late = std::max(late, g.lateDay);
        }
        // Days 0 ... expected bring (expected + 1) days of resin; weekly claims come once a week each.
        EXPECT_GE((expected + 1.0) * settings.resinPerDay, simple.leastResin);
        // From a Monday, a boss's k-th claim comes on day 7 (k - 1) at the soonest.
        // and no more weekly claims a week than the settings say.
        if (simple.weeklyClaims > 0) {
            EXPECT_GE(expected, (std::ceil(simple.weeklyClaims - 1e-9) - 1) * 7);
            EXPECT_GE(expected, (std::ceil(simple.weeklyTotal / settings.weeklyBossClaims - 1e-9) - 1) * 7);
        }
        double least = simple.leastResin / settings.resinPerDay;
        if (simple.weeklyClaims > 0)
            least = std::max({least, (std::ceil(simple.weeklyClaims - 1e-9) - 1) * 7 + 1,
                              (std::ceil(simple.weeklyTotal / settings.weeklyBossClaims - 1e-9) - 1) * 7 + 1});
        std::printf("| %s | %.1f | %.1f | day %d | %d-%d |\n", c.what, simple.resin / settings.resinPerDay, least, expected + 1,
                    early + 1, late + 1);
    }
    std::fflush(stdout);
}
