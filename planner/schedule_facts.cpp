/*
 * Turns a JSON document into ScheduleFacts and answers lookups by adventure rank and region name.
 * Reading goes down the document through Node, which pairs each value with its path so that a
 * thrown DataError can name the field. Ranges, list lengths and level order are checked as the
 * values are copied, and the first problem throws, so a caller gets a whole result or none. The
 * lookups repeat none of this: they count on level lists that are not empty and run from the
 * lowest rank to the highest.
 */
#include "planner/schedule_facts.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace planner {

namespace {

using nlohmann::json;

// A field of the document by its path, for messages.
struct Node {
    // A reference, not a copy, so the parsed document must outlive each Node made from it.
    const json& j;
    std::string path;

    // The child's path grows with each step, as in schedule.resin.cap, which is the form the error
    // messages show.
    Node at(const std::string& key) const {
        if (!j.is_object() || !j.contains(key)) throw DataError(path + ": missing " + key);
        return {j.at(key), path + "." + key};
    }
    // Does not check for a list itself; callers go through size() first, which throws DataError
    // when the value is not one.
    Node at(std::size_t i) const { return {j.at(i), path + "[" + std::to_string(i) + "]"}; }
    bool has(const std::string& key) const { return j.is_object() && j.contains(key); }
    std::size_t size() const {
        if (!j.is_array()) throw DataError(path + ": not a list");
        return j.size();
    }
    // Only the lower bound is checked here. A field with an upper limit, such as a region's
    // offset, is compared by the caller afterwards.
    double number(double lowest = 0) const {
        if (!j.is_number()) throw DataError(path + ": not a number");
        double v = j.get<double>();
        if (!std::isfinite(v) || v < lowest) throw DataError(path + ": " + j.dump() + " is below " + json(lowest).dump());
        return v;
    }
    // A number written with a fraction or exponent, even 3.0, is stored by the JSON library as
    // floating point and refused here. The value is read as 64 bits and held to 1,000,000,000
    // before the cast, so it fits in 32 bits.
    std::int32_t whole(std::int32_t lowest = 0) const {
        if (!j.is_number_integer()) throw DataError(path + ": not a whole number");
        auto v = j.get<std::int64_t>();
        if (v < lowest || v > 1'000'000'000) throw DataError(path + ": " + j.dump() + " is out of range");
        return static_cast<std::int32_t>(v);
    }
    std::int64_t whole64() const {
        if (!j.is_number_integer() || j.get<std::int64_t>() < 0) throw DataError(path + ": not a whole number from 0");
        return j.get<std::int64_t>();
    }
    std::string text() const {
        if (!j.is_string()) throw DataError(path + ": not text");
        return j.get<std::string>();
    }
    // Takes the key rather than being called on the child, because a missing flag is allowed and
    // reads as false. One that is present but not a boolean still throws.
    bool flag(const std::string& key) const {
        if (!has(key)) return false;
        if (!j.at(key).is_boolean()) throw DataError(path + "." + key + ": not true or false");
        return j.at(key).get<bool>();
    }
    // The length must match exactly, so code that indexes the result by tier can go up to count
    // without checking again.
    std::vector<double> numbers(std::size_t count) const {
        if (size() != count)
            throw DataError(path + ": " + std::to_string(size()) + " tiers, expected " + std::to_string(count));
        std::vector<double> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(at(i).number());
        return out;
    }
};

// The basis text is required in each section that calls this; the flag and the note may be left
// out.
Basis basisOf(const Node& n) {
    Basis b;
    b.basis = n.at("basis").text();
    b.uncertain = n.flag("uncertain");
    if (n.has("note")) b.note = n.at("note").text();
    return b;
}

// Reads one domain's levels, whose expected drops and drop structure describe the same claim twice
// and must agree. Each level is added only after its checks pass, so back() is the level below
// while the next one is being read.
DomainFacts domainOf(const Node& n, std::size_t tiers) {
    DomainFacts d;
    d.basis = basisOf(n);
    Node levels = n.at("levels");
    if (levels.size() == 0) throw DataError(levels.path + ": no levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Node lv = levels.at(i);
        DomainLevel l;
        l.level = lv.at("level").whole(1);
        if (l.level != static_cast<std::int32_t>(i) + 1) throw DataError(lv.path + ": levels are not 1..n");
        l.fromAdventureRank = lv.at("fromAdventureRank").whole(1);
        // Ranks must rise strictly, because domainLevel() takes the last level whose rank is
        // reached.
        if (i > 0 && l.fromAdventureRank <= d.levels.back().fromAdventureRank)
            throw DataError(lv.path + ": opens before the level below");
        l.adventureRankUncertain = lv.flag("adventureRankUncertain");
        l.moraPerClaim = lv.at("moraPerClaim").whole64();
        l.expectedByTier = lv.at("expectedByTier").numbers(tiers);
        l.tier1Base = lv.at("tier1Base").number();
        l.draws = lv.at("draws").number();
        l.drawTiers = lv.at("drawTiers").numbers(tiers);
        double sum = 0;
        for (double s : l.drawTiers) sum += s;
        // The shares are decimal fractions added as doubles, so their sum is compared with a small
        // tolerance rather than exactly.
        if (std::abs(sum - 1) > 1e-6) throw DataError(lv.path + ".drawTiers: the shares do not add up to 1");
        for (std::size_t k = 0; k < tiers; ++k) {
            // The fixed base goes to the lowest tier only. With a base of 1, 2.2 draws and shares
            // 0.5, 0.3 and 0.2, the tiers give 2.1, 0.66 and 0.44. The tolerance of 0.001 lets
            // expected figures rounded to three decimals pass.
            double made = l.draws * l.drawTiers[k] + (k == 0 ? l.tier1Base : 0);
            if (std::abs(made - l.expectedByTier[k]) > 1e-3)
                throw DataError(lv.path + ".expectedByTier: tier " + std::to_string(k + 1) + " is " +
                                json(l.expectedByTier[k]).dump() + ", the drop structure gives " + json(made).dump());
        }
        d.levels.push_back(std::move(l));
    }
    return d;
}

}  // namespace

ScheduleFacts ScheduleFacts::read(const json& doc) {
    Node root{doc, "schedule"};
    if (root.at("format").whole() != 1) throw DataError("schedule.format: not format 1");
    ScheduleFacts f;

    Node resin = root.at("resin");
    f.resinBasis = basisOf(resin);
    // The small positive minimum keeps zero out, so a unit of resin always takes some time.
    f.minutesPerResin = resin.at("minutesPerUnit").number(0.001);
    f.resinPerDay = resin.at("perDay").whole(1);
    f.resinCap = resin.at("cap").whole(1);
    Node cond = resin.at("condensed");
    f.condensedCost = cond.at("craftCost").whole(1);
    f.condensedRewards = cond.at("rewardsPerUse").whole(1);
    f.condensedHoldMax = cond.at("holdMax").whole(0);
    f.condensedHoldMaxUncertain = cond.flag("holdMaxUncertain");

    Node claims = root.at("claims");
    f.claimsBasis = basisOf(claims);
    f.talentDomainResin = claims.at("talentDomain").whole(1);
    f.weaponDomainResin = claims.at("weaponDomain").whole(1);
    f.leyLineResin = claims.at("leyLine").whole(1);
    f.worldBossResin = claims.at("worldBoss").whole(1);
    Node weekly = claims.at("weeklyBoss");
    f.weeklyDiscounted = weekly.at("discounted").whole(1);
    f.weeklyFull = weekly.at("full").whole(1);
    // Zero is accepted and means no discounted claims in a week, while the limit per boss must be
    // at least 1.
    f.weeklyDiscountedPerWeek = weekly.at("discountedPerWeek").whole(0);
    f.weeklyPerBossPerWeek = weekly.at("perBossPerWeek").whole(1);
    if (f.weeklyDiscounted > f.weeklyFull) throw DataError(weekly.path + ": the discount costs more than the full claim");

    Node resets = root.at("resets");
    f.resetsBasis = basisOf(resets);
    f.dailyResetHour = resets.at("dailyHour").whole(0);
    f.weeklyResetWeekday = resets.at("weeklyWeekday").whole(0);
    if (f.dailyResetHour > 23 || f.weeklyResetWeekday > 6) throw DataError(resets.path + ": no such hour or weekday");
    Node regions = resets.at("regions");
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // Offsets may be negative and fractional, so this uses number() with its own minimum
        // instead of whole().
        Region r{regions.at(i).at("name").text(), regions.at(i).at("utcOffsetHours").number(-12)};
        if (r.utcOffsetHours > 14) throw DataError(regions.at(i).path + ": no such UTC offset");
        f.regions.push_back(std::move(r));
    }

    Node wl = root.at("worldLevels");
    f.worldLevelBasis = basisOf(wl);
    Node levels = wl.at("levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        WorldLevel w{levels.at(i).at("worldLevel").whole(0), levels.at(i).at("fromAdventureRank").whole(1),
                     levels.at(i).flag("uncertain")};
        // The level must equal its place in the list, so the list can be indexed by world level.
        if (w.worldLevel != static_cast<std::int32_t>(i)) throw DataError(levels.at(i).path + ": world levels are not 0..n");
        if (i > 0 && w.fromAdventureRank <= f.worldLevels.back().fromAdventureRank)
            throw DataError(levels.at(i).path + ": opens before the level below");
        f.worldLevels.push_back(w);
    }
    if (f.worldLevels.empty()) throw DataError(levels.path + ": no world levels");
    // At least 1, so the step down in worldLevel() cannot go below 0.
    f.lowerWorldLevelFrom = wl.at("lowerFrom").whole(1);

    // The second argument is the family's number of tiers, which both lists in each level must
    // match.
    f.talentDomain = domainOf(root.at("talentDomain"), 3);
    f.weaponDomain = domainOf(root.at("weaponDomain"), 4);

    Node boss = root.at("worldBoss");
    f.worldBossBasis = basisOf(boss);
    Node bossLevels = boss.at("byWorldLevel");
    for (std::size_t i = 0; i < bossLevels.size(); ++i) {
        Node b = bossLevels.at(i);
        WorldBossLevel l{b.at("worldLevel").whole(0), b.at("bossMaterial").number(), b.at("gemByTier").numbers(4)};
        if (l.worldLevel != static_cast<std::int32_t>(i)) throw DataError(b.path + ": world levels are not 0..n");
        f.worldBoss.push_back(std::move(l));
    }
    if (f.worldBoss.empty()) throw DataError(bossLevels.path + ": no world levels");
    f.worldBossTopLevel = boss.at("top").at("worldLevel").whole(0);
    f.worldBossTopFloor = boss.at("top").at("bossMaterialFloor").number();

    Node wb = root.at("weeklyBoss");
    f.weeklyBasis = basisOf(wb);
    f.weeklyMaterialsPerClaim = wb.at("materialsPerClaim").number();

    Node ley = root.at("leyLine");
    f.leyLineBasis = basisOf(ley);
    Node leyLevels = ley.at("byWorldLevel");
    for (std::size_t i = 0; i < leyLevels.size(); ++i) {
        Node l = leyLevels.at(i);
        LeyLine line{l.at("worldLevel").whole(0), l.at("mora").whole64(), l.at("characterExp").whole64()};
        if (line.worldLevel != static_cast<std::int32_t>(i)) throw DataError(l.path + ": world levels are not 0..n");
        f.leyLine.push_back(line);
    }
    if (f.leyLine.empty()) throw DataError(leyLevels.path + ": no world levels");

    Node local = root.at("localSpecialty");
    f.localSpecialtyBasis = basisOf(local);
    f.localSpecialtyRespawnHours = local.at("respawnHours").number(1);
    f.localSpecialtySpawnsKnown = local.flag("spawnPointsKnown");
    // Only the basis is kept for enemy drops, but the section must be present, since at() throws
    // without it.
    f.enemyDropsBasis = basisOf(root.at("enemyDrops"));

    // Every world level the ranks reach has boss and ley line figures, or is the floor's level.
    const auto top = static_cast<std::int32_t>(f.worldLevels.size()) - 1;
    if (static_cast<std::int32_t>(f.worldBoss.size()) < top && f.worldBossTopLevel != top)
        throw DataError("schedule.worldBoss: no figures for world level " + std::to_string(top));
    return f;
}

// Malformed text is rethrown as DataError with the parser's own message, so callers handle it like
// a bad field. The document can be local because read() copies what it keeps.
ScheduleFacts ScheduleFacts::parse(const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw DataError(std::string("not valid JSON: ") + e.what());
    }
    return read(doc);
}

// Keeps the last level whose rank is reached: with levels from ranks 1, 20 and 25, rank 22 gives
// level 1. A rank below the first entry gives 0. When lowering starts from 5, level 5 becomes 4
// but level 4 stays.
std::int32_t ScheduleFacts::worldLevel(std::int32_t adventureRank, bool lower) const {
    std::int32_t wl = 0;
    for (auto& w : worldLevels)
        if (adventureRank >= w.fromAdventureRank) wl = w.worldLevel;
    if (lower && wl >= lowerWorldLevelFrom) --wl;
    return wl;
}

// Starts from the first level, so a rank too low for any still gets that one. The list must not be
// empty, and the reference returned points into d, so it lasts only as long as d's levels stay
// unchanged.
const DomainLevel& ScheduleFacts::domainLevel(const DomainFacts& d, std::int32_t adventureRank) const {
    const DomainLevel* best = &d.levels.front();
    for (auto& l : d.levels)
        if (adventureRank >= l.fromAdventureRank) best = &l;
    return *best;
}

// Leaves minutes untouched when no name matches, so the caller's earlier value survives. The match
// is exact and the first one wins.
bool ScheduleFacts::regionOffset(const std::string& name, std::int32_t& minutes) const {
    for (auto& r : regions)
        if (r.name == name) {
            // Rounds to the nearest minute, so 5.5 hours gives 330 and -3.5 gives -210.
            minutes = static_cast<std::int32_t>(std::lround(r.utcOffsetHours * 60));
            return true;
        }
    return false;
}

}  // namespace planner
