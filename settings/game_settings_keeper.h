// Keeps the player's game settings (planner::GameSettings) across runs, under
// gameSettings as versioned JSON text: read at wake, the fields it cannot use
// left out and the stored value kept aside; each change stored at once. A
// chosen server region sets the game day's rollover (GameDay asks here).
// Another open copy's change is taken up field by field.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ui.h"
#include "planner/game_settings.h"

class GameSettingsKeeper : public engine::Behaviour<GameSettingsKeeper> {
public:
    static constexpr const char* kTypeName = "GameSettingsKeeper";
    static void describe(engine::TypeBuilder<GameSettingsKeeper>& t);
    static GameSettingsKeeper* i;

    static constexpr const char* kKey = "gameSettings";

    void awake() override;
    void onDestroy() override;

    const planner::GameSettings& settings() const { return settings_; }
    const planner::SettingsFacts& facts() const;
    // Stores it now (nothing when it is the same); the game day follows a region.
    void change(const planner::GameSettings& next);
    // The chosen region's UTC offset in minutes; none without a region.
    std::optional<std::int32_t> regionOffset() const;

    // Another open copy stored other settings since this run read or wrote
    // them: merged (a field changed here keeps this run's value), stored when
    // that differs from what is stored, and the day read again.
    void takeUp();

    // Goes up with every change of the settings, so that screens showing them redraw.
    std::uint64_t revision() const { return revision_; }

private:
    void read();
    void changed();
    planner::GameSettings settings_;
    std::uint64_t revision_ = 1;
};
