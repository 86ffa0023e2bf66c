/*
 * Marks the heading of the current game day and keeps the weekday lists in order from that day on.
 * Each update compares the heading's own day with GameDay, repaints it, and rewrites its text and
 * reorders the lists only when its state has changed. Days are matched by their English names,
 * both for the heading and for the objects that hold the lists.
 */
#include "board/panel_day.h"

#include "app/game_day.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>
#include <string_view>

void PanelDay::describe(engine::TypeBuilder<PanelDay>& t) {
    t.field("day", &PanelDay::day)
        .field("imageElement1", &PanelDay::imageElement1)
        .field("imageElement2", &PanelDay::imageElement2)
        .field("dayText", &PanelDay::dayText)
        .op("TurnToGreen", &PanelDay::TurnToGreen)
        .op("TurnToWhite", &PanelDay::TurnToWhite);
}

namespace {
// By the clock's day-of-week number (0 = Sunday).
constexpr std::array<std::string_view, 7> kNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
}  // namespace

// The match is exact, including capitals. Any other text gives -1, and update then leaves the
// heading alone.
int PanelDay::dayNumber(const std::string& name) {
    for (std::size_t n = 0; n < kNames.size(); ++n)
        if (name == kNames[n]) return int(n);
    return -1;
}

void PanelDay::update() {
    int number = dayNumber(day);
    if (number < 0) return;
    if (!GameDay::i) return;
    // Shifts from Monday as 0 to Sunday as 0: Monday 0 becomes 1, and Sunday 6 wraps to 0.
    const int todayNumber = (GameDay::i->weekday() + 1) % 7;  // game weekdays start on Monday
    bool today = todayNumber == number;
    if (today) TurnToGreen();
    else TurnToWhite();
    // The colour is painted on every update, but the text and the order only when this heading
    // becomes or stops being today's.
    if (shownAsToday_ == today) return;
    shownAsToday_ = today;
    // Said in words too, not by colour alone.
    if (dayText) dayText->setText(today ? day + " \u00b7 Today" : day);
    putWeekFromToday(todayNumber);
}

// The weekday lists in week order from today: today's first, after the
// section's header.
void PanelDay::putWeekFromToday(int number) {
    // The section is two levels above this object; without it there is nothing to reorder.
    engine::ScreenObject* wrapper = object() ? object()->parent() : nullptr;
    engine::ScreenObject* section = wrapper ? wrapper->parent() : nullptr;
    if (!section) return;
    std::vector<engine::ScreenObject*> days;  // in week order from today
    // Ends as the lowest position held by any day list, so whatever stands before the lists stays
    // there.
    int place = INT32_MAX;
    for (int k = 0; k < 7; ++k) {
        const std::string name = std::string(kNames[(number + k) % 7]) + "LayoutScroll";
        for (auto& c : section->children())
            if (c->name() == name) {
                days.push_back(c.get());
                place = std::min(place, c->siblingIndex());
            }
    }
    // With the lists at positions 1 to 7 on a Wednesday, Wednesday goes to 1, Thursday to 2 and
    // Tuesday to 7. Running it again gives the same order.
    for (auto* d : days) d->setSiblingIndex(place++);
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
