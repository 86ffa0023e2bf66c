// What the player tells the planner about their own game: where they play
// (the server region, or the day rollover chosen by hand), how far they are
// (adventure rank, a world level one lower), how much resin they spend in a
// day and how, and the values the plan uses where the facts only estimate.
// Plain data; the schedule reads it, the "My game" sheet edits it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace planner {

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
    std::optional<double> weeklyMaterialPerClaim;  // one weekly-boss material per claim
    std::optional<double> worldBossMaterialAtTop;  // boss materials per world-boss claim at world level 9
    std::optional<double> localSpecialtyPerRound;  // of one local specialty in one gathering round

    bool operator==(const GameSettings&) const = default;
};

}  // namespace planner
