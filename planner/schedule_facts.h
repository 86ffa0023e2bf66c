// The facts of farming in time, as data/catalogue/schedule.json ships them:
// resin, claim costs, resets, world levels, expected drops per claim and
// respawns, each section with its basis and whether it is only an estimate.
// Plain data with no engine include; read once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "planner/plan_data.h"

namespace planner {

// Where a section's figures come from; `uncertain`: show them as an estimate.
struct Basis {
    std::string basis;
    bool uncertain = false;
    std::string note;
};

struct DomainLevel {
    std::int32_t level = 1;
    std::int32_t fromAdventureRank = 1;
    bool adventureRankUncertain = false;
    std::int64_t moraPerClaim = 0;
    std::vector<double> expectedByTier;  // one per tier of the family, lowest first
    // How a claim is rolled: tier1Base of tier 1, then `draws` items, each of a
    // tier drawn by drawTiers. A fractional count is rolled: 2.2 is 2, or 3 with 20%.
    double tier1Base = 0, draws = 0;
    std::vector<double> drawTiers;
};

struct DomainFacts {
    Basis basis;
    std::vector<DomainLevel> levels;  // level 1 first
};

struct WorldBossLevel {
    std::int32_t worldLevel = 0;
    double bossMaterial = 0;
    std::vector<double> gemByTier;  // 4 tiers
};

struct ScheduleFacts {
    Basis resinBasis;
    double minutesPerResin = 8;
    std::int32_t resinPerDay = 180, resinCap = 200;
    std::int32_t condensedCost = 60, condensedRewards = 3, condensedHoldMax = 5;
    bool condensedHoldMaxUncertain = false;

    Basis claimsBasis;
    std::int32_t talentDomainResin = 20, weaponDomainResin = 20, leyLineResin = 20, worldBossResin = 40;
    std::int32_t weeklyDiscounted = 30, weeklyFull = 60, weeklyDiscountedPerWeek = 3, weeklyPerBossPerWeek = 1;

    struct Region {
        std::string name;
        double utcOffsetHours = 0;
    };
    Basis resetsBasis;
    std::int32_t dailyResetHour = 4;
    std::int32_t weeklyResetWeekday = 0;  // 0 Monday
    std::vector<Region> regions;

    struct WorldLevel {
        std::int32_t worldLevel = 0, fromAdventureRank = 1;
        bool uncertain = false;
    };
    Basis worldLevelBasis;
    std::vector<WorldLevel> worldLevels;  // 0 first
    std::int32_t lowerWorldLevelFrom = 5;

    DomainFacts talentDomain, weaponDomain;

    Basis worldBossBasis;
    std::vector<WorldBossLevel> worldBoss;  // by world level, 0 first
    std::int32_t worldBossTopLevel = 9;     // the level after the averages
    double worldBossTopFloor = 3;           // boss materials per claim there, at least

    Basis weeklyBasis;
    double weeklyMaterialsPerClaim = 2;  // of the boss's talent materials together

    struct LeyLine {
        std::int32_t worldLevel = 0;
        std::int64_t mora = 0, characterExp = 0;
    };
    Basis leyLineBasis;
    std::vector<LeyLine> leyLine;  // by world level, 0 first

    Basis localSpecialtyBasis;
    double localSpecialtyRespawnHours = 48;
    bool localSpecialtySpawnsKnown = false;
    Basis enemyDropsBasis;

    // Reads schedule.json; throws DataError naming the field on the first problem.
    static ScheduleFacts read(const nlohmann::json& doc);
    static ScheduleFacts parse(const std::string& text);

    // What an adventure rank opens: its world level (one lower when asked and
    // allowed) and the highest domain level.
    std::int32_t worldLevel(std::int32_t adventureRank, bool lower) const;
    const DomainLevel& domainLevel(const DomainFacts& d, std::int32_t adventureRank) const;
    // A server region's offset in minutes; false when no region has that name.
    bool regionOffset(const std::string& name, std::int32_t& minutes) const;
};

}  // namespace planner
