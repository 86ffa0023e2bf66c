/*
 * Turns a planned schedule into the text of an iCalendar file. toICalendar walks the days and, for
 * each one with a claim or a counted material, writes an event whose title comes from summaryOf
 * and whose body comes from descriptionOf; one repeating event for the weekly reset follows. Free
 * text goes through icalEscape first, then each content line through icalFold, which also ends it.
 * The clock is not read: the current time is a parameter.
 */
#include "planner/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "planner/words.h"

namespace planner {

namespace {

// Ends every UID. With another value, events written later would not match those already imported,
// and a calendar would show both.
constexpr const char* kUidDomain = "farm-planner";
constexpr std::int64_t kDay = 86400;

// Rounds down where plain division rounds towards zero, so times before 1970 land on the right
// day: floorDiv(-1, 86400) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string materialName(const CalendarNames& names, const std::string& key) {
    // Calling an unset std::function throws, so it is tested first; an empty result falls through
    // to the names below.
    if (names.material) {
        std::string n = names.material(key);
        if (!n.empty()) return n;
    }
    if (key == "mora") return "Mora";
    if (key == "characterExp") return "Character EXP";
    return key;
}

std::string goalName(const CalendarNames& names, GoalId id) {
    if (names.goal) {
        std::string n = names.goal(id);
        if (!n.empty()) return n;
    }
    return "Goal " + std::to_string(id);
}

// Expected counts: whole from 10 up, one decimal from 1, two significant digits below.
std::string amount(double v) {
    // 12.6 gives "13", 0.256 gives "0.26", and 9.96 is printed as "10.0" and then cut to "10".
    if (std::fabs(v) >= 10) return groupedNumber(std::llround(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(v) >= 1 ? "%.1f" : "%.2g", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// The kind is part of the label, so summaryOf, which merges by label, keeps mora and EXP claims at
// one place apart.
std::string placeLabel(const Claim& c) {
    switch (c.kind) {
        case ClaimKind::LeyLineMora: return c.place + " (mora)";
        case ClaimKind::LeyLineExp: return c.place + " (EXP)";
        default: return c.place;
    }
}

// Null means no bracket after the place: placeLabel has already said what a ley line gives.
const char* kindLabel(ClaimKind k) {
    switch (k) {
        case ClaimKind::TalentDomain: return "talent domain";
        case ClaimKind::WeaponDomain: return "weapon domain";
        case ClaimKind::WorldBoss: return "world boss";
        case ClaimKind::WeeklyBoss: return "weekly boss";
        case ClaimKind::LeyLineMora:
        case ClaimKind::LeyLineExp: return nullptr;
    }
    return nullptr;
}

// A day whose gathered materials are all uncounted gets no event, even though descriptionOf would
// list them.
bool hasEvent(const Day& d) {
    return !d.claims.empty() || std::any_of(d.gathered.begin(), d.gathered.end(), [](const Gathered& g) { return g.counted; });
}

std::string summaryOf(const Day& d, const CalendarNames& names) {
    std::vector<std::pair<std::string, std::int32_t>> places;  // in the order first claimed
    for (const Claim& c : d.claims) {
        // Claims at one place for different goals are added up: 2 at A, 1 at B and 3 at A read
        // "Farm: 5 × A, 1 × B".
        const std::string label = placeLabel(c);
        auto it = std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.first == label; });
        if (it == places.end()) places.emplace_back(label, c.times);
        else it->second += c.times;
    }
    std::string s = "Farm: ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i) s += ", ";
        s += std::to_string(places[i].second) + " \xC3\x97 " + places[i].first;
    }
    // toICalendar passes only days that hasEvent accepts, so without claims at least one gathered
    // material is counted and this list is not empty.
    if (places.empty()) {
        s += "gather ";
        bool first = true;
        for (const Gathered& g : d.gathered) {
            if (!g.counted) continue;
            if (!first) s += ", ";
            first = false;
            s += materialName(names, g.material);
        }
    }
    return s;
}

std::string descriptionOf(const Day& d, const ScheduleFacts& facts, const CalendarNames& names) {
    std::vector<std::string> lines;
    // One line per claim, not merged as in the title, because each has its own goal and expected
    // yield.
    for (const Claim& c : d.claims) {
        std::string l = std::to_string(c.times) + " \xC3\x97 " + placeLabel(c);
        if (const char* k = kindLabel(c.kind)) l += std::string(" (") + k + ")";
        if (c.condensed) {
            // Rounds up, since a partly used condensed resin is still spent: 5 claims at 2 each
            // take (5 + 1) / 2 = 3. The lower bound of 1 prevents a division by zero.
            const std::int32_t per = std::max(1, facts.condensedRewards);
            const std::int32_t uses = (c.times + per - 1) / per;
            l += ", " + std::to_string(uses) + " condensed resin";
        } else {
            l += ", " + std::to_string(c.resin) + " resin";
        }
        l += ", for " + goalName(names, c.goal);
        if (!c.expected.empty()) {
            l += ": about ";
            for (std::size_t i = 0; i < c.expected.size(); ++i) {
                if (i) l += ", ";
                l += amount(c.expected[i].count) + " " + materialName(names, c.expected[i].what);
            }
        }
        lines.push_back(std::move(l));
    }
    std::string counted, found;
    for (const Gathered& g : d.gathered) {
        // A counted material whose count is zero goes to the "as found" list, without a number.
        std::string& to = g.counted && g.count > 0 ? counted : found;
        if (!to.empty()) to += ", ";
        to += g.counted && g.count > 0 ? amount(g.count) + " " + materialName(names, g.material) : materialName(names, g.material);
    }
    if (!counted.empty()) lines.push_back("Gather: " + counted);
    if (!found.empty()) lines.push_back("Gather as found: " + found);

    std::string resin = "Resin: " + std::to_string(d.resinIn) + " in, " + std::to_string(d.resinSpent) + " spent";
    // The condensed and wasted figures appear only when they are not zero; in, spent and left are
    // written even at zero.
    if (d.condensedMade) resin += ", " + std::to_string(d.condensedMade) + " condensed made";
    if (d.condensedUsed) resin += ", " + std::to_string(d.condensedUsed) + " condensed used";
    if (d.resinWasted) resin += ", " + std::to_string(d.resinWasted) + " wasted past the cap";
    resin += ", " + std::to_string(d.resinLeft) + " left";
    lines.push_back(std::move(resin));

    if (!d.finished.empty()) {
        std::string done = "Done today: ";
        for (std::size_t i = 0; i < d.finished.size(); ++i) {
            if (i) done += ", ";
            done += goalName(names, d.finished[i]);
        }
        lines.push_back(std::move(done));
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

std::string trigger(std::int32_t minutesBefore) {
    // A negative duration fires before the start: 15 gives "-PT15M". Zero or less gives "PT0S",
    // the start itself.
    return minutesBefore > 0 ? "-PT" + std::to_string(minutesBefore) + "M" : "PT0S";
}

}  // namespace

std::string icalEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // A carriage return falls under the dropped controls, so a CRLF in the text becomes one
    // escaped newline.
    for (char ch : text) {
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += ch; break;
            default:
                // Where char is signed, the bytes of a UTF-8 character are negative; without the
                // cast they would fail the comparison and be lost.
                if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) out += ch;  // other controls are not allowed
        }
    }
    return out;
}

std::string icalFold(const std::string& line) {
    std::string out;
    std::size_t pos = 0;
    std::size_t room = 75;  // octets on this physical line; a continuation's leading space takes one
    while (line.size() - pos > room) {
        // 200 ASCII octets are cut into 75, 74 and 51. line[cut] is the first octet of the next
        // piece; while it continues a character, the cut moves back to that character's start.
        std::size_t cut = pos + room;
        while (cut > pos && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        out.append(line, pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = 74;
    }
    out.append(line, pos, std::string::npos);
    out += "\r\n";
    return out;
}

std::string icalUtc(std::int64_t t) {
    // Rounding down keeps secs from 0 to 86399 for negative times too: -1 is day -1, second 86399,
    // written 19691231T235959Z.
    const std::int64_t days = floorDiv(t, kDay);
    const std::int64_t secs = t - days * kDay;
    // Civil date from days since 1970-01-01.
    const std::int64_t z = days + 719468;
    // Years are counted from 1 March, which puts the leap day last, in eras of 400 years or 146097
    // days. Day 19877 gives z 739345, era 5, doe 8860, yoe 24, doy 94 and mp 3, which is 3 June
    // 2024.
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    // mp is 0 for March and 11 for February, so January and February belong to the next calendar
    // year, which the year line below adds.
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04lld%02lld%02lldT%02lld%02lld%02lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    return buf;
}

std::string toICalendar(const Schedule& schedule, const ScheduleFacts& facts, const CalendarNames& names,
                        std::int32_t utcOffsetMinutes, std::int64_t now, const CalendarOptions& options) {
    std::string out;
    // Folds but does not escape: a value holding free text has to pass through icalEscape before
    // it gets here.
    auto line = [&](const std::string& name, const std::string& value) { out += icalFold(name + ":" + value); };
    const std::string stamp = icalUtc(now);

    line("BEGIN", "VCALENDAR");
    line("VERSION", "2.0");
    line("PRODID", "-//Farm Planner//Farming plan//EN");
    line("CALSCALE", "GREGORIAN");
    line("METHOD", "PUBLISH");
    line("X-WR-CALNAME", "Farm Planner");

    for (const Day& d : schedule.days) {
        if (!hasEvent(d)) continue;
        const std::string summary = icalEscape(summaryOf(d, names));
        line("BEGIN", "VEVENT");
        // The day's start is the identity of the event, so two days must not share one. A start at
        // 04:00 UTC on 3 June 2024 gives day-20240603T040000Z@farm-planner.
        line("UID", "day-" + icalUtc(d.start) + "@" + kUidDomain);
        line("DTSTAMP", stamp);
        line("DTSTART", icalUtc(d.start));
        line("DURATION", "PT" + std::to_string(std::max(1, options.eventMinutes)) + "M");
        line("SUMMARY", summary);
        line("DESCRIPTION", icalEscape(descriptionOf(d, facts, names)));
        // Keeps the event from marking its time as busy.
        line("TRANSP", "TRANSPARENT");
        line("BEGIN", "VALARM");
        line("ACTION", "DISPLAY");
        line("DESCRIPTION", summary);
        line("TRIGGER", trigger(options.reminderMinutes));
        line("END", "VALARM");
        line("END", "VEVENT");
    }

    // The first weekly reset from today's reset on. Server offsets are fixed,
    // so a week is always 7 × 86400 s; the rule has no BYDAY since the reset's
    // weekday in UTC may differ from the server's.
    const std::int64_t today = gameDayStart(now, utcOffsetMinutes, facts.dailyResetHour);
    // Moves the reset to the server's own midnight before counting days; the UTC date could be a
    // day off. With offset 60 and reset hour 4, a reset at 03:00 UTC becomes 00:00 of the server's
    // day.
    const std::int64_t serverDay = floorDiv(today + utcOffsetMinutes * 60 - facts.dailyResetHour * 3600, kDay);
    const std::int64_t weekday = ((serverDay + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday; 0 Monday
    // Zero to six days ahead, zero when today is the reset day. From a Thursday (3) to a Monday
    // (0), -3 % 7 is -3, and adding 7 gives 4 days.
    const std::int64_t reset = today + ((facts.weeklyResetWeekday - weekday) % 7 + 7) % 7 * kDay;
    line("BEGIN", "VEVENT");
    // A fixed UID, so a later import moves this one series instead of adding a second.
    line("UID", std::string("weekly-reset@") + kUidDomain);
    line("DTSTAMP", stamp);
    line("DTSTART", icalUtc(reset));
    line("DURATION", "PT" + std::to_string(std::max(1, options.resetEventMinutes)) + "M");
    line("RRULE", "FREQ=WEEKLY");
    line("SUMMARY", icalEscape("Weekly reset: weekly bosses are back"));
    line("TRANSP", "TRANSPARENT");
    line("END", "VEVENT");

    line("END", "VCALENDAR");
    return out;
}

}  // namespace planner
