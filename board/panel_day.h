// The weekday lists' headers: green on today's game weekday (the day turns at
// 04:00, see GameDay), pale teal otherwise;
// and two companions of the weekday sections.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ui.h"

class PanelDay : public engine::Behaviour<PanelDay> {
public:
    static constexpr const char* kTypeName = "PanelDay";
    static void describe(engine::TypeBuilder<PanelDay>& t);

    std::string day;  // "Monday" .. "Sunday", spelled exactly so
    std::shared_ptr<engine::Image> imageElement1;
    std::shared_ptr<engine::Image> imageElement2;
    std::shared_ptr<engine::Text> dayText;

    static constexpr engine::Color kToday{0, 255, 0, 255};
    static constexpr engine::Color kOtherDay{124, 201, 197, 255};

    // The clock's day-of-week number (0 = Sunday) of an exact day name, or -1.
    static int dayNumber(const std::string& name);

    void update() override;
    void TurnToGreen();
    void TurnToWhite();

private:
    void paint(engine::Color c);
    void putWeekFromToday(int number);
    std::optional<bool> shownAsToday_;
};

// References to the seven weekday sections of the board.
class PanelMaterialGroup : public engine::Behaviour<PanelMaterialGroup> {
public:
    static constexpr const char* kTypeName = "PanelMaterialGroup";
    static void describe(engine::TypeBuilder<PanelMaterialGroup>& t);

    using ObjRef = std::shared_ptr<engine::ScreenObject>;
    ObjRef PanelMonday, PanelTuesday, PanelWednesday, PanelThursday, PanelFriday, PanelSaturday, PanelSunday;
};

// Marks a weekday list's scroller; no behaviour.
class ScrollerDay : public engine::Behaviour<ScrollerDay> {
public:
    static constexpr const char* kTypeName = "ScrollerDay";
    static void describe(engine::TypeBuilder<ScrollerDay>&) {}
};
