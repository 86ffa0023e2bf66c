// The game's day: it turns at 04:00, in the device's local time or at a fixed
// UTC offset the player picks (their server's). Keeps the setting, stored
// under dayRolloverOffset (minutes; absent: local time), and today's game
// weekday, read from the clock once a frame. A server region chosen in the
// player's game settings (GameSettingsKeeper) comes first: its offset is the
// day's, and the week's reset (Monday 04:00) follows the same offset.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui.h"

class GameDay : public engine::Behaviour<GameDay> {
public:
    static constexpr const char* kTypeName = "GameDay";
    static void describe(engine::TypeBuilder<GameDay>& t);
    static GameDay* i;

    static constexpr const char* kRolloverKey = "dayRolloverOffset";
    static constexpr int kMinHours = -12;
    static constexpr int kMaxHours = 14;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // A fixed offset in minutes, or none for the device's local time.
    std::optional<std::int32_t> fixedOffset() const { return fixed_; }
    void setFixedOffset(std::optional<std::int32_t> minutes);  // stores it
    // The offset the day turns at: the region's, else the fixed one; none for local time.
    std::optional<std::int32_t> offset() const;
    // The region changed: today is read again.
    void dayChanged();
    // Reads the stored setting again (another open copy may have changed it).
    void reread();

    // Today's game weekday, 0 Monday ... 6 Sunday (read this frame).
    int weekday();

    // The setting's choices: "Local time", then "UTC−12:00" ... "UTC+14:00".
    static std::vector<std::string> choices();
    static int choiceOf(std::optional<std::int32_t> minutes);
    static std::optional<std::int32_t> offsetOf(int choice);

private:
    void read();
    std::optional<std::int32_t> fixed_;
    int weekday_ = -1;
    std::uint64_t readFrame_ = 0;
};

// The UTC offset in minutes the game day turns at now: the region's or the
// fixed one (GameDay::offset), else the device's; 0 without a clock.
std::int32_t gameDayOffset(const engine::Clock* clock);

// The setting's dropdown: shows the stored choice and stores a new one.
class DayRolloverChoice : public engine::Behaviour<DayRolloverChoice> {
public:
    static constexpr const char* kTypeName = "DayRolloverChoice";
    static void describe(engine::TypeBuilder<DayRolloverChoice>& t);

    std::shared_ptr<engine::Dropdown> dropdown;

    void awake() override;
    void onEnable() override;
    void Choose();
};
