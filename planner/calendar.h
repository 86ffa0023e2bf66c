// The farming schedule as an iCalendar file (RFC 5545) a calendar app imports:
// one event per farming day at its reset with a reminder, what to claim and
// gather in its description, and the weekly reset repeating every week.
// Plain C++, no engine include.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "planner/schedule.h"
#include "planner/schedule_facts.h"

namespace planner {

// Display names the planner does not know. Either may be empty, or return an
// empty name: a material then shows its key ("Mora" and "Character EXP" for
// "mora" and "characterExp"), a goal "Goal <id>".
struct CalendarNames {
    std::function<std::string(const std::string& materialKey)> material;
    std::function<std::string(GoalId)> goal;
};

struct CalendarOptions {
    std::int32_t eventMinutes = 30;     // a farming day's event length
    std::int32_t reminderMinutes = 0;   // the reminder this long before the event starts
    std::int32_t resetEventMinutes = 15;
};

// The whole file, CRLF line endings, lines folded at 75 octets. Times are
// written in UTC; `utcOffsetMinutes` is the server day's offset the schedule
// was planned with, `facts` give its reset hour and weekly reset day, and `now`
// is the file's DTSTAMP. Each event's UID comes from its day's reset, so
// importing a newer plan replaces the days instead of adding copies. The same
// inputs give the same text.
std::string toICalendar(const Schedule& schedule, const ScheduleFacts& facts, const CalendarNames& names,
                        std::int32_t utcOffsetMinutes, std::int64_t now, const CalendarOptions& options = {});

// ---- small pieces, also for tests ----

// A TEXT value escaped: backslash, semicolon, comma and newline.
std::string icalEscape(const std::string& text);
// One content line folded at 75 octets (never inside a UTF-8 character), each
// physical line ending in CRLF.
std::string icalFold(const std::string& line);
// Unix seconds as a UTC date-time: 20240603T040000Z.
std::string icalUtc(std::int64_t unixSeconds);

}  // namespace planner
