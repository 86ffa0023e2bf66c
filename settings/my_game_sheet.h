// The "My game" sheet: the player's game settings, each stored as it changes
// (GameSettingsKeeper). Reached from the About sheet; Back returns there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui.h"
#include "planner/game_settings.h"

// The server region (or local time, or a fixed offset), the world level the
// adventure rank gives, the lower world level and condensed resin.
class MyGameSheet : public engine::Behaviour<MyGameSheet> {
public:
    static constexpr const char* kTypeName = "MyGameSheet";
    static void describe(engine::TypeBuilder<MyGameSheet>& t);

    std::shared_ptr<engine::Dropdown> region;         // the regions, "Local time", "Fixed offset…"
    std::shared_ptr<engine::ScreenObject> offsetRow;  // shown for a fixed offset
    std::shared_ptr<engine::Dropdown> offset;         // "UTC−12:00" ... "UTC+14:00"
    std::shared_ptr<engine::Text> dayNote;            // when the day and the week turn
    std::shared_ptr<engine::Text> worldLevel;         // "World level 8"
    std::shared_ptr<engine::ScreenObject> lowerRow;   // from world level 5
    std::shared_ptr<engine::Toggle> lower;
    std::shared_ptr<engine::Toggle> condensed;

    void awake() override;
    void onEnable() override;
    void update() override;

    void ChooseRegion();
    void ChooseOffset();
    void ToggleLower();
    void ToggleCondensed();

    // The region dropdown's choices after the regions.
    int localChoice() const;
    int fixedChoice() const { return localChoice() + 1; }

private:
    void draw();
    std::uint64_t drawn_ = 0;
    bool drawing_ = false;
};

// One number of the settings, typed or stepped: `value` names it
// (adventureRank, resinPerDay, weeklyBossClaims, weeklyMaterialPerClaim,
// worldBossMaterialAtTop, localSpecialtyPerRound). Typed text that cannot be
// used is refused with the reason beside it, and the setting keeps its value.
class MyGameNumber : public engine::Behaviour<MyGameNumber> {
public:
    static constexpr const char* kTypeName = "MyGameNumber";
    static void describe(engine::TypeBuilder<MyGameNumber>& t);

    std::string value;
    std::shared_ptr<engine::InputField> input;
    std::shared_ptr<engine::Text> display;          // a stepper's number
    std::shared_ptr<engine::Text> problem;          // why the typed text was refused
    std::shared_ptr<engine::ScreenObject> reset;    // "Use the usual value", while the player's own is used
    std::shared_ptr<engine::Text> usual;            // the facts' value

    void onEnable() override;
    void update() override;

    void Typed();
    void Minus();
    void Plus();
    void Reset();

private:
    void draw();
    void refuse(const std::string& why);
    std::uint64_t drawn_ = 0;
};

// "2", "2.5", "0.33": at most two decimals, without trailing zeros.
std::string settingNumber(double v);
