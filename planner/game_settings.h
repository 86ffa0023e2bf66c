// What the player tells the planner about their own game: where they play
// (the server region, or the day rollover chosen by hand), how far they are
// (adventure rank, a world level one lower), how much resin they spend in a
// day and how, and the values the plan uses where the facts only estimate.
// Plain data; the schedule reads it, the "My game" sheet edits it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace planner {

struct ScheduleFacts;

struct GameSettings {
    static constexpr int kFormat = 1;

    // A server region by the facts' name ("America", "Europe", "Asia", "TW, HK, MO"); empty: the
    // day turns at 04:00 in the time the About sheet chose (local time or a fixed UTC offset).
    std::string region;
    std::int32_t adventureRank = 60;  // 1 ... 60
    bool lowerWorldLevel = false;     // one world level below what the rank gives (from world level 5)
    std::int32_t resinPerDay = 180;   // with refills or fragile resin the player adds
    bool useCondensed = true;         // condensed resin, held up to the facts' limit
    std::int32_t weeklyBossClaims = 3;  // weekly-boss claims the player makes in a week

    // Where the facts only estimate: the value the plan uses; unset, the facts' value.
    std::optional<double> weeklyMaterialPerClaim;  // a weekly boss's talent materials per claim, together
    std::optional<double> worldBossMaterialAtTop;  // boss materials per world-boss claim at world level 9
    std::optional<double> localSpecialtyPerRound;  // of one local specialty in one gathering round

    bool operator==(const GameSettings&) const = default;
};

// ---- what the settings are checked and shown against (from the schedule facts) ----

struct ServerRegion {
    std::string name;                 // the facts' name
    std::int32_t utcOffsetMinutes = 0;  // server time, no daylight saving
};

struct SettingsFacts {
    std::vector<ServerRegion> regions;
    // worldLevelFrom[n]: the adventure rank that gives world level n.
    std::vector<std::int32_t> worldLevelFrom;
    std::int32_t lowerFromWorldLevel = 5;  // a player may play one lower from this world level
    std::int32_t resinPerDay = 180;
    std::int32_t maxWeeklyClaims = 0;      // the weekly bosses there are: each once a week
    // The facts' planning values where they only estimate; none: the facts give no number.
    std::optional<double> weeklyMaterialPerClaim;
    std::optional<double> worldBossMaterialAtTop;
    std::optional<double> localSpecialtyPerRound;

    const ServerRegion* region(const std::string& name) const;
};

// Ranges of what the player may set.
constexpr std::int32_t kMinAdventureRank = 1, kMaxAdventureRank = 60;
constexpr std::int32_t kMaxResinPerDay = 2000;
constexpr double kMaxEstimate = 1000;  // an estimate is above 0 and at most this

// What the settings are checked against and shown with, from the schedule facts
// (already checked by their reader); maxWeeklyClaims comes from the catalogue (its weekly bosses).
SettingsFacts settingsFactsOf(const ScheduleFacts& schedule, std::int32_t weeklyBosses);

// The world level the rank gives, and the one played (one lower when chosen and allowed).
std::int32_t worldLevelOfRank(const SettingsFacts& facts, std::int32_t adventureRank);
bool mayLowerWorldLevel(const SettingsFacts& facts, std::int32_t adventureRank);
std::int32_t worldLevel(const SettingsFacts& facts, const GameSettings& s);

// The value the plan uses: the player's, else the facts' (none when neither says).
std::optional<double> weeklyMaterialPerClaim(const SettingsFacts& facts, const GameSettings& s);
std::optional<double> worldBossMaterialAtTop(const SettingsFacts& facts, const GameSettings& s);
std::optional<double> localSpecialtyPerRound(const SettingsFacts& facts, const GameSettings& s);

// The UTC offset the day turns at for the chosen region; none without one (or one the facts do not name).
std::optional<std::int32_t> regionOffset(const SettingsFacts& facts, const GameSettings& s);

// ---- the stored form: {"format":1, ...} ----

std::string encodeGameSettings(const GameSettings& s);

struct GameSettingsRead {
    GameSettings value;                  // every usable field; the defaults for the rest
    std::vector<std::string> problems;   // one line per field left out; empty when all was read
    bool unusable = false;               // not a stored settings document: nothing in it was read
};
// The document as the save store reads it (an object, parsed without
// recursion; nothing here copies or prints a tree). A later format is read as
// far as its known fields go.
GameSettingsRead decodeGameSettings(const nlohmann::json& doc, const SettingsFacts& facts);

// Three ways, field by field: a field this run changed since base keeps its
// value, any other takes theirs (another open copy's).
GameSettings mergeGameSettings(const GameSettings& base, const GameSettings& ours, const GameSettings& theirs);

}  // namespace planner
