// The farming plan as an iCalendar file: the file's structure (nesting, folded
// lines, CRLF), TEXT escaping, the days' and the weekly reset's times for
// several server offsets, the summaries and descriptions, and repeatability.
// With FP_CALENDAR_OUT set to a folder, the fixed and the shipped plan's files
// are written there for tests/browser/calendar.test.mjs to parse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/plan_facts.h"
#include "catalogue/catalogue.h"
#include "engine/assets.h"
#include "planner/calendar.h"
#include "shipped_data.h"

namespace {

using planner::Claim;
using planner::ClaimKind;
using planner::Day;

// Serves as `now` in most of these tests. It is 07:00 at UTC-5 and 20:00 at UTC+8, so at each
// tested offset it lies past the 04:00 reset and the game day is still Wednesday.
constexpr std::int64_t kWednesdayNoon = 1717588800;  // 2024-06-05 12:00 UTC

// A content line: its name (with parameters) and its value, unfolded.
struct Property {
    // `value` is still escaped here; components() unescapes it when it stores the property.
    std::string name, value;
};

// Unfolds the text into its content lines; fails the test on a line that is
// not CRLF-terminated or longer than 75 octets.
std::vector<Property> parse(const std::string& text) {
    std::vector<std::string> physical;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        // The unterminated rest is reported but not kept, and the break is needed because `end +
        // 2` would wrap around.
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end in CRLF: " << text.substr(pos);
            break;
        }
        physical.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    std::vector<std::string> logical;
    for (const std::string& l : physical) {
        EXPECT_LE(l.size(), 75u) << l;
        // The split already took out each CRLF pair, so a CR or LF still in the line stands alone.
        EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "a bare CR or LF: " << l;
        // A leading space marks a continuation. Only that one space is removed, so a second one
        // belongs to the content and survives the unfolding.
        if (!l.empty() && l[0] == ' ') {
            if (logical.empty()) ADD_FAILURE() << "continuation first";
            else logical.back() += l.substr(1);
        } else {
            logical.push_back(l);
        }
    }
    std::vector<Property> out;
    for (const std::string& l : logical) {
        // The first colon separates name from value, since values hold colons too: "SUMMARY:Farm:
        // 9" gives the name "SUMMARY" and the value "Farm: 9".
        const std::size_t colon = l.find(':');
        EXPECT_NE(colon, std::string::npos) << l;
        // Without a colon the whole line becomes the name with an empty value, and parsing goes on
        // after the recorded failure. The test for npos matters: `colon + 1` would wrap to 0 and
        // repeat the line as its value.
        out.push_back({l.substr(0, colon), colon == std::string::npos ? "" : l.substr(colon + 1)});
    }
    return out;
}

// Reverses TEXT escaping in one pass from left to right, taking a backslash and its successor as a
// pair. Two backslashes followed by n therefore give one backslash and an n, not a line break. A
// lone backslash at the end is kept.
std::string unescape(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const char n = v[++i];
        out += (n == 'n' || n == 'N') ? '\n' : n;
    }
    return out;
}

// The components in the order they close, each with its properties; checks
// that BEGIN and END pair up and the file is one VCALENDAR.
struct Component {
    std::string kind;
    std::map<std::string, std::string> props;  // unescaped values of the properties it holds directly
    // Kinds of the components nested directly in this one, in the order they close.
    std::vector<std::string> children;
};
// Keeps the open components on a stack and moves each to `done` at its END. The outermost closes
// last, so in a well-formed file the calendar itself is the last element. A mismatched END stops
// the walk and returns what has closed so far.
std::vector<Component> components(const std::string& text) {
    auto props = parse(text);
    std::vector<Component> stack, done;
    for (std::size_t i = 0; i < props.size(); ++i) {
        const auto& p = props[i];
        if (p.name == "BEGIN") {
            if (i == 0) EXPECT_EQ(p.value, "VCALENDAR");
            else EXPECT_FALSE(stack.empty()) << "BEGIN:" << p.value << " after the calendar ended";
            stack.push_back({p.value, {}, {}});
        } else if (p.name == "END") {
            if (stack.empty() || stack.back().kind != p.value) {
                ADD_FAILURE() << "END:" << p.value << " does not close " << (stack.empty() ? "anything" : stack.back().kind);
                return done;
            }
            done.push_back(stack.back());
            stack.pop_back();
            // The parent learns of a child only when the child closes. If no parent is left, the
            // calendar has just ended and this must be the last line.
            if (!stack.empty()) stack.back().children.push_back(p.value);
            else EXPECT_EQ(i + 1, props.size()) << "lines after END:VCALENDAR";
        } else if (stack.empty()) {
            ADD_FAILURE() << p.name << " outside the calendar";
        } else {
            // The map holds one value per name and the assignment below overwrites, so a repeated
            // property has to be caught here.
            EXPECT_EQ(stack.back().props.count(p.name), 0u) << p.name << " twice in " << stack.back().kind;
            stack.back().props[p.name] = unescape(p.value);
        }
    }
    EXPECT_TRUE(stack.empty()) << "unclosed " << (stack.empty() ? "" : stack.back().kind);
    return done;
}

// Alarms close before the event around them but are filtered out, so the events come back in file
// order, which the tests rely on when they index them.
std::vector<Component> events(const std::string& text) {
    std::vector<Component> out;
    for (auto& c : components(text))
        if (c.kind == "VEVENT") out.push_back(c);
    return out;
}

Claim claim(ClaimKind kind, std::string place, std::int32_t times, std::int32_t resin, planner::GoalId goal,
            std::vector<planner::Yield> expected, bool condensed = false) {
    Claim c;
    c.kind = kind;
    c.place = std::move(place);
    c.times = times;
    c.resin = resin;
    c.goal = goal;
    c.expected = std::move(expected);
    c.condensed = condensed;
    return c;
}

// Three days at UTC+8 from Wednesday 2024-06-05: claims; nothing counted (no
// event); a counted specialty only. Names with the characters TEXT escapes.
planner::Schedule fixedSchedule() {
    planner::Schedule s;
    const std::int64_t start = 1717531200;  // 2024-06-04 20:00 UTC: Wednesday 04:00 at UTC+8
    for (int i = 0; i < 3; ++i) {
        Day d;
        d.index = i;
        // The starts are 20:00 UTC on 4, 5 and 6 June, each the 04:00 reset of the following date
        // at UTC+8.
        d.start = start + i * 86400;
        // Weekdays count from Monday as 0, so Wednesday is 2 and the three days get 2, 3 and 4.
        d.weekday = 2 + i;
        d.resinIn = 180;
        s.days.push_back(d);
    }
    auto& d0 = s.days[0];
    // The first and third claims share a place but differ in goal and in how they are paid. The
    // summary must merge them into 6 + 3 = 9 runs, while the description keeps a line for each.
    d0.claims = {claim(ClaimKind::TalentDomain, "Forsaken Rift", 6, 120, 1, {{"freedom1", 14.2}, {"freedom2", 5.14}, {"mora", 10800}}),
                 claim(ClaimKind::WorldBoss, "Boss, North; Gate\nTwo", 1, 40, 2, {{"boss", 2.5}, {"gem4", 0.043}}),
                 claim(ClaimKind::TalentDomain, "Forsaken Rift", 3, 0, 2, {{"freedom1", 7.1}}, true)};
    // Matches the claims: 120 + 40 + 0 = 160 spent of the 180 coming in, which leaves 20. The
    // condensed claim costs no plain resin.
    d0.resinSpent = 160;
    d0.resinLeft = 20;
    d0.condensedUsed = 1;
    d0.gathered = {{"lily", 0, false}};
    d0.finished = {2};
    // This entry is not counted and the day has no claims, so the day must yield no event. The 12
    // counted qingxin on the next day are enough for one.
    s.days[1].gathered = {{"lily", 0, false}};
    s.days[2].gathered = {{"qingxin", 12, true}};
    return s;
}

// Both lookups return an empty string for what they do not know. "gem4" and "lily" are left out of
// the table, so the expected text shows their bare keys.
planner::CalendarNames fixedNames() {
    planner::CalendarNames n;
    n.material = [](const std::string& k) -> std::string {
        static const std::map<std::string, std::string> names = {
            {"freedom1", "Teachings of Freedom"}, {"freedom2", "Guide to Freedom"}, {"boss", "Ember, \"Hot\"; Core"}, {"qingxin", "Qingxin"}};
        auto it = names.find(k);
        return it == names.end() ? "" : it->second;
    };
    n.goal = [](planner::GoalId id) -> std::string { return id == 1 ? "Hu Tao: talents" : id == 2 ? "Diluc, to 90" : ""; };
    return n;
}

// Six characters' talents and two weapons with the shipped tables and the catalogue's names.
struct ShippedPlan {
    planner::Schedule schedule;
    planner::CalendarNames names;
};
ShippedPlan shippedPlan(std::int32_t offset, std::int64_t now) {
    auto& s = shipped();
    planner::Plan plan(s.data, planFacts(s.catalogue));
    for (const char* key : {"HuTao", "Xingqiu", "Keqing"}) {
        auto g = planner::defaultGoal(s.data, planner::GoalKind::Character, key);
        g.targetLevel = 80;
        g.targetPhase = 5;
        g.targetTalents = {8, 8, 8};
        EXPECT_TRUE(plan.addGoal(g).ok()) << key;
    }
    auto w = planner::defaultGoal(s.data, planner::GoalKind::Weapon, "AmosBow");
    EXPECT_TRUE(plan.addGoal(w).ok());
    EXPECT_TRUE(plan.setHave("Mora", 10'000'000).ok());
    EXPECT_TRUE(plan.setHave("HerosWit", 500).ok());
    planner::ScheduleOptions o;
    o.players = 0;
    ShippedPlan out;
    // Works from the plan as it stands, so goals and stocks have to be entered before this call.
    out.schedule = planner::planSchedule(plan, s.schedule, {}, now, offset, o);
    std::map<planner::GoalId, std::string> goals;
    for (auto& g : plan.goals()) {
        auto c = s.catalogue.character(g.subject);
        auto wp = s.catalogue.weapon(g.subject);
        // Takes the character's display name, then the weapon's name, and falls back to the
        // subject key when the catalogue has neither.
        goals[g.id] = c ? c->displayName : wp ? wp->weaponName : g.subject;
    }
    out.names.material = [](const std::string& k) {
        auto m = shipped().catalogue.material(k);
        return m ? m->materialName : std::string();
    };
    // Captures the map by value, because the local one is gone by the time the returned names are
    // used.
    out.names.goal = [goals](planner::GoalId id) { return goals.count(id) ? goals.at(id) : std::string(); };
    return out;
}

// Does nothing when the variable is unset or empty, so a plain test run leaves no files. Binary
// mode keeps each CRLF as it is on platforms whose text mode would expand the LF again.
void writeForNode(const std::string& file, const std::string& text) {
    const char* dir = std::getenv("FP_CALENDAR_OUT");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    std::ofstream(std::filesystem::path(dir) / file, std::ios::binary) << text;
}

}  // namespace

// ---- small pieces ----------------------------------------------------------------

TEST(CalendarParts, EscapeFoldAndUtcTimes) {
    EXPECT_EQ(planner::icalEscape("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
    EXPECT_EQ(planner::icalEscape("tab\there\r, bell\x07"), "tab\there\\, bell");  // CR and other controls dropped

    // Exactly 75 octets still fit on one line; the CRLF is not part of the limit.
    EXPECT_EQ(planner::icalFold(std::string(75, 'x')), std::string(75, 'x') + "\r\n");
    // Two-octet characters: no physical line ends inside one, and unfolding gives the line back.
    std::string line = "SUMMARY:";
    // Each round adds one multiplication sign, two octets in UTF-8, so the line has 8 + 200 = 208
    // octets.
    for (int i = 0; i < 100; ++i) line += "\xC3\x97";
    const std::string folded = planner::icalFold(line);
    std::string unfolded;
    std::size_t pos = 0;
    int physical = 0;
    while (pos < folded.size()) {
        const std::size_t end = folded.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        std::string l = folded.substr(pos, end - pos);
        EXPECT_LE(l.size(), 75u);
        // The counter rises after the test, so the first line is exempt from the leading space
        // that each later one must have.
        if (physical++) {
            ASSERT_EQ(l[0], ' ');
            l.erase(0, 1);
            // UTF-8 continuation bytes have 10 as their top two bits. One right after the folding
            // space would mean the character was split across lines.
            EXPECT_NE(static_cast<unsigned char>(l[0]) & 0xC0, 0x80) << "cut inside a character on line " << physical;
        }
        unfolded += l;
        pos = end + 2;
    }
    EXPECT_EQ(unfolded, line);
    EXPECT_EQ(physical, 3);  // 208 octets: 75 + 74 + 59, or a little more where a character is kept whole

    EXPECT_EQ(planner::icalUtc(0), "19700101T000000Z");
    // A time before the epoch must round down to the previous day: -1 is second 86399 of 31
    // December, not a negative time on 1 January.
    EXPECT_EQ(planner::icalUtc(-1), "19691231T235959Z");
    // 3723 seconds are 1 h 2 min 3 s past midnight.
    EXPECT_EQ(planner::icalUtc(951782400 + 3723), "20000229T010203Z");  // a leap day
    EXPECT_EQ(planner::icalUtc(1717531200), "20240604T200000Z");
}

// ---- a fixed schedule --------------------------------------------------------------

TEST(Calendar, FixedScheduleGivesItsEventsTextAndReminders) {
    const auto s = fixedSchedule();
    const std::string text = planner::toICalendar(s, shipped().schedule, fixedNames(), 480, kWednesdayNoon);
    writeForNode("fixed.ics", text);
    // The same input must give the same bytes, which works because the time stamp comes from the
    // `now` argument and not from the system clock.
    EXPECT_EQ(text, planner::toICalendar(s, shipped().schedule, fixedNames(), 480, kWednesdayNoon));

    auto all = components(text);
    ASSERT_FALSE(all.empty());
    const auto& cal = all.back();
    EXPECT_EQ(cal.kind, "VCALENDAR");
    EXPECT_EQ(cal.props.at("VERSION"), "2.0");
    EXPECT_NE(cal.props.at("PRODID").find("Farm Planner"), std::string::npos);

    auto ev = events(text);
    ASSERT_EQ(ev.size(), 3u);  // day 0, day 2 (a counted specialty), the weekly reset; day 1 gathers nothing counted
    EXPECT_EQ(ev[0].props.at("DTSTART"), "20240604T200000Z");
    // The UID is made from the day's start, while DTSTAMP below carries `now`.
    EXPECT_EQ(ev[0].props.at("UID"), "day-20240604T200000Z@farm-planner");
    EXPECT_EQ(ev[0].props.at("DTSTAMP"), "20240605T120000Z");
    EXPECT_EQ(ev[0].props.at("DURATION"), "PT30M");
    // Claims at one place add up, in the order first claimed.
    EXPECT_EQ(ev[0].props.at("SUMMARY"), "Farm: 9 \xC3\x97 Forsaken Rift, 1 \xC3\x97 Boss, North; Gate\nTwo");
    // Amounts are shortened for reading: 14.2 becomes 14, 5.14 becomes 5.1, 0.043 stays, and 10800
    // gets a thousands separator. Commas and line breaks appear plain here because components()
    // has unescaped the value.
    EXPECT_EQ(ev[0].props.at("DESCRIPTION"),
              "6 \xC3\x97 Forsaken Rift (talent domain), 120 resin, for Hu Tao: talents: about 14 Teachings of Freedom, "
              "5.1 Guide to Freedom, 10,800 Mora\n"
              "1 \xC3\x97 Boss, North; Gate\nTwo (world boss), 40 resin, for Diluc, to 90: about 2.5 Ember, \"Hot\"; Core, 0.043 gem4\n"
              "3 \xC3\x97 Forsaken Rift (talent domain), 1 condensed resin, for Diluc, to 90: about 7.1 Teachings of Freedom\n"
              "Gather as found: lily\n"
              "Resin: 180 in, 160 spent, 1 condensed used, 20 left\n"
              "Done today: Diluc, to 90");
    // The raw text keeps the escapes: no unescaped separator inside the summary's value.
    EXPECT_NE(text.find("SUMMARY:Farm: 9 \xC3\x97 Forsaken Rift\\, 1 \xC3\x97 Boss\\, North\\; Gate\\nTwo"), std::string::npos);
    ASSERT_EQ(ev[0].children, std::vector<std::string>{"VALARM"});
    for (auto& c : all)
        if (c.kind == "VALARM") {
            EXPECT_EQ(c.props.at("ACTION"), "DISPLAY");
            EXPECT_EQ(c.props.at("TRIGGER"), "PT0S");
            EXPECT_FALSE(c.props.at("DESCRIPTION").empty());
        }

    EXPECT_EQ(ev[1].props.at("DTSTART"), "20240606T200000Z");
    EXPECT_EQ(ev[1].props.at("SUMMARY"), "Farm: gather Qingxin");
    // With no claims, condensed resin or finished goals, those parts are left out and only the
    // gathering and resin lines remain.
    EXPECT_EQ(ev[1].props.at("DESCRIPTION"), "Gather: 12 Qingxin\nResin: 180 in, 0 spent, 0 left");

    EXPECT_EQ(ev[2].props.at("SUMMARY"), "Weekly reset: weekly bosses are back");
    EXPECT_EQ(ev[2].props.at("RRULE"), "FREQ=WEEKLY");
    EXPECT_EQ(ev[2].props.at("DTSTART"), "20240609T200000Z");  // Monday 2024-06-10 04:00 at UTC+8
    // The weekly event carries no reminder, unlike the day events.
    EXPECT_TRUE(ev[2].children.empty());

    planner::CalendarOptions longer;
    longer.eventMinutes = 45;
    longer.reminderMinutes = 10;
    auto ev2 = components(planner::toICalendar(s, shipped().schedule, {}, 480, kWednesdayNoon, longer));
    // A set folds equal triggers together, so comparing it with a single element shows that there
    // is at least one alarm and that all of them use the new lead time.
    std::set<std::string> triggers;
    for (auto& c : ev2) {
        if (c.kind == "VALARM") triggers.insert(c.props.at("TRIGGER"));
        // A recurrence rule is what tells the weekly reset from a day's event; the length is
        // checked for day events only.
        if (c.kind == "VEVENT" && !c.props.count("RRULE")) {
            EXPECT_EQ(c.props.at("DURATION"), "PT45M");
        }
        // Without names: keys, and "Goal <id>".
        if (c.kind == "VEVENT" && c.props.at("DTSTART") == "20240604T200000Z") {
            EXPECT_NE(c.props.at("DESCRIPTION").find("for Goal 1: about 14 freedom1"), std::string::npos);
        }
    }
    EXPECT_EQ(triggers, std::set<std::string>{"-PT10M"});
}

TEST(Calendar, WeeklyResetIsTheNextMondayResetInTheServersTime) {
    struct Case {
        const char* what;
        std::int32_t offset;
        std::int64_t now;
        const char* reset;
    };
    // The reset is Monday 04:00 in server time, so UTC time is 04:00 minus the offset: at UTC+8
    // that is 20:00 on Sunday, at UTC-5 it is 09:00 on Monday. The Monday rows test the boundary:
    // one minute before it the reset is still to come, and at 04:00 exactly the answer is that
    // same moment, not a week later.
    const Case cases[] = {
        {"UTC, Wednesday", 0, kWednesdayNoon, "20240610T040000Z"},
        {"UTC+1, Wednesday", 60, kWednesdayNoon, "20240610T030000Z"},
        {"UTC+8, Wednesday: Sunday evening in UTC", 480, kWednesdayNoon, "20240609T200000Z"},
        {"UTC-5, Wednesday", -300, kWednesdayNoon, "20240610T090000Z"},
        {"UTC, Monday 03:59: still Sunday's game day", 0, 1717372800 + 3 * 3600 + 59 * 60, "20240603T040000Z"},
        {"UTC, Monday 04:00: today's reset", 0, 1717372800 + 4 * 3600, "20240603T040000Z"},
        {"UTC-5, Monday 08:59 UTC: Sunday in the server's day", -300, 1717372800 + 8 * 3600 + 59 * 60, "20240603T090000Z"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ev = events(planner::toICalendar({}, shipped().schedule, {}, c.offset, c.now));
        ASSERT_EQ(ev.size(), 1u);  // nothing to farm: the weekly reset alone
        EXPECT_EQ(ev[0].props.at("DTSTART"), c.reset);
        EXPECT_EQ(ev[0].props.at("RRULE"), "FREQ=WEEKLY");
    }
}

// ---- the shipped tables ------------------------------------------------------------

TEST(Calendar, ShippedPlanHasAnEventAtEachFarmingDaysReset) {
    struct Case {
        std::int32_t offset;
        const char* time;  // 04:00 in the server's time, in UTC
    };
    for (auto c : {Case{0, "T040000Z"}, Case{480, "T200000Z"}, Case{-300, "T090000Z"}, Case{60, "T030000Z"}}) {
        SCOPED_TRACE(c.offset);
        auto p = shippedPlan(c.offset, kWednesdayNoon);
        const std::string text = planner::toICalendar(p.schedule, shipped().schedule, p.names, c.offset, kWednesdayNoon);
        if (c.offset == 480) writeForNode("shipped.ics", text);
        auto ev = events(text);

        std::vector<const Day*> farming;
        for (auto& d : p.schedule.days)
            if (!d.claims.empty()) farming.push_back(&d);
        // Guards the loops below, which would pass without checking anything if the plan had no
        // farming days.
        ASSERT_GT(farming.size(), 20u);
        // A lower bound, because a day with only counted gathering also gets an event. The extra
        // one is the weekly reset.
        ASSERT_GE(ev.size(), farming.size() + 1);
        std::set<std::string> uids;
        // Points into `ev`, so that vector must not change while the map is in use.
        std::map<std::string, const Component*> byStart;
        for (auto& e : ev) {
            EXPECT_TRUE(uids.insert(e.props.at("UID")).second) << e.props.at("UID");
            const std::string& start = e.props.at("DTSTART");
            // Dropping the eight date digits leaves the time: "20240604T200000Z" gives "T200000Z".
            // The weekly reset has to pass this as well.
            EXPECT_EQ(start.substr(8), c.time) << start;
            // The weekly reset can start at the same moment as a Monday's farming event and would
            // replace it in the map, so it is kept out.
            if (!e.props.count("RRULE")) {
                byStart[start] = &e;
                EXPECT_EQ(e.children, std::vector<std::string>{"VALARM"});
            }
        }
        for (const Day* d : farming) {
            auto it = byStart.find(planner::icalUtc(d->start));
            ASSERT_NE(it, byStart.end()) << "day " << d->index;
            const std::string& summary = it->second->props.at("SUMMARY");
            const std::string& desc = it->second->props.at("DESCRIPTION");
            for (auto& cl : d->claims) {
                EXPECT_NE(summary.find(cl.place), std::string::npos) << summary;
                EXPECT_NE(desc.find(p.names.goal(cl.goal)), std::string::npos) << desc;
                for (auto& y : cl.expected)
                    if (y.what != "mora" && y.what != "characterExp") {
                        EXPECT_NE(desc.find(p.names.material(y.what)), std::string::npos) << y.what << " in " << desc;
                    }
            }
        }
    }
}

// Calendar programs match events by UID, so a day present in both plans must keep its UID even
// though its claims and time stamp may differ.
TEST(Calendar, APlanMadeTheNextDayKeepsTheSameDaysUids) {
    auto today = shippedPlan(0, kWednesdayNoon);
    auto tomorrow = shippedPlan(0, kWednesdayNoon + 86400);
    const auto a = events(planner::toICalendar(today.schedule, shipped().schedule, today.names, 0, kWednesdayNoon));
    const auto b = events(planner::toICalendar(tomorrow.schedule, shipped().schedule, tomorrow.names, 0, kWednesdayNoon + 86400));
    std::map<std::string, std::string> uidOf;
    for (auto& e : a)
        if (!e.props.count("RRULE")) uidOf[e.props.at("DTSTART")] = e.props.at("UID");
    int shared = 0;
    for (auto& e : b) {
        if (e.props.count("RRULE")) {
            // This UID holds no date, so a later file updates the one weekly series instead of
            // adding another.
            EXPECT_EQ(e.props.at("UID"), "weekly-reset@farm-planner");
            continue;
        }
        auto it = uidOf.find(e.props.at("DTSTART"));
        // The plans start a day apart, so a day may appear in only one of them and has nothing to
        // compare with.
        if (it == uidOf.end()) continue;
        ++shared;
        EXPECT_EQ(it->second, e.props.at("UID"));
    }
    // Makes sure the comparison really took place on more than ten days, since a loop without
    // matches would pass silently.
    EXPECT_GT(shared, 10);
}
