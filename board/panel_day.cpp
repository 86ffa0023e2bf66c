#include "board/panel_day.h"

#include "app/game_day.h"

#include <array>
#include <string_view>

void PanelDay::describe(engine::TypeBuilder<PanelDay>& t) {
    t.field("day", &PanelDay::day)
        .field("imageElement1", &PanelDay::imageElement1)
        .field("imageElement2", &PanelDay::imageElement2)
        .field("dayText", &PanelDay::dayText)
        .op("TurnToGreen", &PanelDay::TurnToGreen)
        .op("TurnToWhite", &PanelDay::TurnToWhite);
}

int PanelDay::dayNumber(const std::string& name) {
    static constexpr std::array<std::string_view, 7> kNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                               "Thursday", "Friday", "Saturday"};
    for (std::size_t n = 0; n < kNames.size(); ++n)
        if (name == kNames[n]) return int(n);
    return -1;
}

void PanelDay::update() {
    int number = dayNumber(day);
    if (number < 0) return;
    if (!GameDay::i) return;
    if ((GameDay::i->weekday() + 1) % 7 == number) TurnToGreen();  // game weekdays start on Monday
    else TurnToWhite();
}

void PanelDay::paint(engine::Color c) {
    if (dayText) dayText->setColor(c);
    if (imageElement1) imageElement1->setColor(c);
    if (imageElement2) imageElement2->setColor(c);
}

void PanelDay::TurnToGreen() { paint(kToday); }

void PanelDay::TurnToWhite() { paint(kOtherDay); }

void PanelMaterialGroup::describe(engine::TypeBuilder<PanelMaterialGroup>& t) {
    t.field("PanelMonday", &PanelMaterialGroup::PanelMonday)
        .field("PanelTuesday", &PanelMaterialGroup::PanelTuesday)
        .field("PanelWednesday", &PanelMaterialGroup::PanelWednesday)
        .field("PanelThursday", &PanelMaterialGroup::PanelThursday)
        .field("PanelFriday", &PanelMaterialGroup::PanelFriday)
        .field("PanelSaturday", &PanelMaterialGroup::PanelSaturday)
        .field("PanelSunday", &PanelMaterialGroup::PanelSunday);
}
