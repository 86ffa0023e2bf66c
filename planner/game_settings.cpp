/*
 * Turns the schedule facts into the limits and fallback values that a player's settings are
 * checked against, and moves those settings to and from their stored JSON. Decoding starts from
 * the defaults and replaces a field when its stored value passes its check, so the facts must be
 * built first. The small lookups then combine facts and settings into the world level, the
 * estimates and the day's offset. Nothing is shared between calls: each works on its arguments and
 * returns a new value.
 */
#include "planner/game_settings.h"

#include <cmath>

#include "planner/plan_data.h"
#include "planner/schedule_facts.h"

namespace planner {

namespace {

using Json = nlohmann::json;

// A short picture of a stored value for a problem line: never the tree itself.
std::string shown(const Json& j) {
    // An array or object is named by its type alone, so a large or deep one is never printed.
    if (j.is_structured()) return j.type_name();
    if (j.is_string()) {
        auto s = j.get<std::string>();
        return s.size() > 40 ? "a long text" : "\"" + s + "\"";
    }
    return j.dump();
}

// Writes `out` on success alone, so a refused value leaves the field's default standing. A number
// stored as 60.0 is a float and fails. The range must fit 32 bits, because the cast at the end
// relies on it.
bool wholeNumber(const Json& j, std::int64_t lo, std::int64_t hi, std::int32_t& out) {
    if (!j.is_number_integer()) return false;
    // Above INT64_MAX only as unsigned: compared as such, never cast.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return false;
    const std::int64_t v = j.get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool estimate(const Json& j, double& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // NaN would slip past both comparisons, hence the separate finite test. Zero is refused, 1000
    // itself is accepted.
    if (!std::isfinite(v) || v <= 0 || v > kMaxEstimate) return false;
    out = v;
    return true;
}

std::optional<double> orFacts(const std::optional<double>& own, const std::optional<double>& facts) {
    return own ? own : facts;
}

}  // namespace

// Matches the exact name. The pointer leads into `regions`, so it holds only while that vector is
// left unchanged.
const ServerRegion* SettingsFacts::region(const std::string& name) const {
    for (auto& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

SettingsFacts settingsFactsOf(const ScheduleFacts& schedule, std::int32_t weeklyBosses) {
    SettingsFacts f;
    f.maxWeeklyClaims = weeklyBosses;
    // Hours may be fractional: 5.5 becomes 330 minutes. Rounding keeps a product a hair under a
    // whole minute from losing that minute.
    for (auto& r : schedule.regions)
        f.regions.push_back({r.name, static_cast<std::int32_t>(std::lround(r.utcOffsetHours * 60))});
    // The position in the list becomes the world level, so the schedule's order must be kept.
    for (auto& w : schedule.worldLevels) f.worldLevelFrom.push_back(w.fromAdventureRank);
    f.lowerFromWorldLevel = schedule.lowerWorldLevelFrom;
    f.resinPerDay = schedule.resinPerDay;
    f.weeklyMaterialPerClaim = schedule.weeklyMaterialsPerClaim;
    f.worldBossMaterialAtTop = schedule.worldBossTopFloor;
    // The facts give no number for one gathering round of a local specialty.
    return f;
}

// The last threshold reached wins, so the list is expected to rise. With thresholds 0, 20 and 25,
// rank 22 passes the first two and gives level 1. An empty list, or a rank below them all, gives
// 0.
std::int32_t worldLevelOfRank(const SettingsFacts& facts, std::int32_t adventureRank) {
    std::int32_t level = 0;
    for (std::size_t n = 0; n < facts.worldLevelFrom.size(); ++n)
        if (adventureRank >= facts.worldLevelFrom[n]) level = static_cast<std::int32_t>(n);
    return level;
}

bool mayLowerWorldLevel(const SettingsFacts& facts, std::int32_t adventureRank) {
    // Judged by the level the rank gives, not the one played: with a limit of 5, a player at level
    // 5 who plays at 4 may still lower.
    return worldLevelOfRank(facts, adventureRank) >= facts.lowerFromWorldLevel;
}

std::int32_t worldLevel(const SettingsFacts& facts, const GameSettings& s) {
    std::int32_t level = worldLevelOfRank(facts, s.adventureRank);
    // The permission is tested again here, so a flag left set beside a rank too low for it has no
    // effect.
    return s.lowerWorldLevel && mayLowerWorldLevel(facts, s.adventureRank) ? level - 1 : level;
}

std::optional<double> weeklyMaterialPerClaim(const SettingsFacts& facts, const GameSettings& s) {
    return orFacts(s.weeklyMaterialPerClaim, facts.weeklyMaterialPerClaim);
}
std::optional<double> worldBossMaterialAtTop(const SettingsFacts& facts, const GameSettings& s) {
    return orFacts(s.worldBossMaterialAtTop, facts.worldBossMaterialAtTop);
}
std::optional<double> localSpecialtyPerRound(const SettingsFacts& facts, const GameSettings& s) {
    return orFacts(s.localSpecialtyPerRound, facts.localSpecialtyPerRound);
}

// The result is in minutes, and 0 is a real offset (UTC): callers must test whether there is a
// value, not whether it is zero.
std::optional<std::int32_t> regionOffset(const SettingsFacts& facts, const GameSettings& s) {
    if (s.region.empty()) return std::nullopt;
    const ServerRegion* r = facts.region(s.region);
    if (!r) return std::nullopt;
    return r->utcOffsetMinutes;
}

std::string encodeGameSettings(const GameSettings& s) {
    Json j = {{"format", GameSettings::kFormat},
              {"region", s.region},
              {"adventureRank", s.adventureRank},
              {"lowerWorldLevel", s.lowerWorldLevel},
              {"resinPerDay", s.resinPerDay},
              {"useCondensed", s.useCondensed},
              {"weeklyBossClaims", s.weeklyBossClaims}};
    // An estimate left to the facts is not written: a later change of the facts' value reaches the player.
    if (s.weeklyMaterialPerClaim) j["weeklyMaterialPerClaim"] = *s.weeklyMaterialPerClaim;
    if (s.worldBossMaterialAtTop) j["worldBossMaterialAtTop"] = *s.worldBossMaterialAtTop;
    if (s.localSpecialtyPerRound) j["localSpecialtyPerRound"] = *s.localSpecialtyPerRound;
    return j.dump();
}

GameSettingsRead decodeGameSettings(const Json& doc, const SettingsFacts& facts) {
    GameSettingsRead out;
    // Used only before any field is read, so a refused document carries the defaults as its value.
    auto refuse = [&](std::string why) {
        out.problems.push_back(std::move(why));
        out.unusable = true;
        return out;
    };
    if (!doc.is_object()) return refuse("not stored settings");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer()) return refuse("not stored settings (no format)");
    // Compared in the type it is stored in, since a huge unsigned number cast to signed could turn
    // negative.
    if (format->is_number_unsigned() ? format->get<std::uint64_t>() == 0 : format->get<std::int64_t>() < 1)
        return refuse("written in format " + format->dump() + ", which no build writes");
    // The JSON parser stores a non-negative whole number as unsigned, so a later format in parsed
    // text arrives that way. The flag just silences unknown fields; known ones are checked as
    // usual.
    const bool later = format->is_number_unsigned() && format->get<std::uint64_t>() > std::uint64_t(GameSettings::kFormat);

    GameSettings& s = out.value;
    auto leftOut = [&](const std::string& key, const Json& v, const std::string& why) {
        out.problems.push_back(key + ": " + shown(v) + " left out (" + why + ")");
    };
    // A bad field costs only itself and a problem line, such as "resinPerDay: 2500 left out (…)".
    // A missing field keeps its default without a line.
    for (auto& [key, v] : doc.items()) {
        if (key == "format") continue;
        if (key == "region") {
            if (!v.is_string()) leftOut(key, v, "not a text");
            else if (!v.get<std::string>().empty() && !facts.region(v.get<std::string>()))
                leftOut(key, v, "not a server region the facts name");
            else s.region = v.get<std::string>();
        } else if (key == "adventureRank") {
            if (!wholeNumber(v, kMinAdventureRank, kMaxAdventureRank, s.adventureRank))
                leftOut(key, v, "not a whole number from 1 to 60");
        } else if (key == "resinPerDay") {
            if (!wholeNumber(v, 0, kMaxResinPerDay, s.resinPerDay)) leftOut(key, v, "not a whole number from 0 to 2000");
        } else if (key == "weeklyBossClaims") {
            // The upper limit comes from the facts, so the same document may pass with one set of
            // facts and lose this field with another.
            if (!wholeNumber(v, 0, facts.maxWeeklyClaims, s.weeklyBossClaims))
                leftOut(key, v, "not a whole number from 0 to " + std::to_string(facts.maxWeeklyClaims));
        } else if (key == "lowerWorldLevel" || key == "useCondensed") {
            if (!v.is_boolean()) leftOut(key, v, "not true or false");
            else (key == "useCondensed" ? s.useCondensed : s.lowerWorldLevel) = v.get<bool>();
        } else if (key == "weeklyMaterialPerClaim" || key == "worldBossMaterialAtTop" || key == "localSpecialtyPerRound") {
            auto& slot = key == "weeklyMaterialPerClaim" ? s.weeklyMaterialPerClaim
                         : key == "worldBossMaterialAtTop" ? s.worldBossMaterialAtTop
                                                           : s.localSpecialtyPerRound;
            // Holds the number until it has passed, so a bad one leaves the slot unset. A stored
            // null also means unset, and is no problem.
            double e = 0;
            if (v.is_null()) slot.reset();
            else if (!estimate(v, e)) leftOut(key, v, "not a number above 0, at most 1000");
            else slot = e;
        } else if (!later) {
            // A later format's fields are its own; in this one a stray field is named.
            out.problems.push_back("unknown field \"" + (key.size() > 40 ? key.substr(0, 40) + "…" : key) + "\" left out");
        }
    }
    // Read after the rank, whatever the order of the fields.
    if (s.lowerWorldLevel && !mayLowerWorldLevel(facts, s.adventureRank)) {
        // A rank that was missing or left out counts as the default here, 60.
        s.lowerWorldLevel = false;
        out.problems.push_back("lowerWorldLevel: left out (world level " + std::to_string(worldLevelOfRank(facts, s.adventureRank)) +
                               " cannot be lowered)");
    }
    return out;
}

GameSettings mergeGameSettings(const GameSettings& base, const GameSettings& ours, const GameSettings& theirs) {
    GameSettings out = theirs;
    // With base 160, ours 200 and theirs 180 the result is 200; had ours stayed 160, it would be
    // 180. Clearing an estimate counts as a change too, so it ends unset even where theirs has a
    // number.
    auto keep = [](auto& to, const auto& b, const auto& o) {
        if (o != b) to = o;
    };
    // Every field needs its own line here: one without it would always take theirs, losing this
    // run's change.
    keep(out.region, base.region, ours.region);
    keep(out.adventureRank, base.adventureRank, ours.adventureRank);
    keep(out.lowerWorldLevel, base.lowerWorldLevel, ours.lowerWorldLevel);
    keep(out.resinPerDay, base.resinPerDay, ours.resinPerDay);
    keep(out.useCondensed, base.useCondensed, ours.useCondensed);
    keep(out.weeklyBossClaims, base.weeklyBossClaims, ours.weeklyBossClaims);
    keep(out.weeklyMaterialPerClaim, base.weeklyMaterialPerClaim, ours.weeklyMaterialPerClaim);
    keep(out.worldBossMaterialAtTop, base.worldBossMaterialAtTop, ours.worldBossMaterialAtTop);
    keep(out.localSpecialtyPerRound, base.localSpecialtyPerRound, ours.localSpecialtyPerRound);
    // The rank and the lowering flag may now come from different sides and not fit together;
    // `worldLevel` allows for that.
    return out;
}

}  // namespace planner
