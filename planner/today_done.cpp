/*
 * Turns ticked claims into JSON and back, carries a record forward to a given game day and week,
 * and merges two copies against a common base. Decoding checks numbers against a range before
 * narrowing them; a bad claim costs only itself and a line in the problems, while a bad format or
 * moment empties the whole record. Nothing in tickedInto looks at dates, so its record must have
 * gone through todayDoneOn first. mergeTodayDone makes that call for its three inputs itself, so
 * that the lists it compares belong to the same day and week.
 */
#include "planner/today_done.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace planner {

namespace {

using Json = nlohmann::json;

// A name's index is cast to and from ClaimKind, so the order here must match the enum. The name
// itself is what gets stored: after a rename, claims saved under the old name are left out on
// reading.
constexpr std::array<const char*, 6> kKinds = {"talentDomain", "weaponDomain", "worldBoss",
                                               "weeklyBoss",   "leyLineMora",  "leyLineExp"};
constexpr std::size_t kMaxClaims = 200;  // a day's ticks; more is not a record this app wrote
constexpr std::size_t kMaxYields = 16;
constexpr std::size_t kMaxText = 200;

// Accepts only integers from lo to hi and leaves out untouched on failure; 5.0 is refused because
// it is a floating-point number. Unsigned values above INT64_MAX are turned away first, since
// converting them would wrap to a negative number that could fall inside the range.
bool whole(const Json& j, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return false;
    const std::int64_t v = j.get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// The limit counts bytes, not characters, so text outside ASCII reaches it sooner. On failure out
// keeps its old value.
bool text(const Json& j, std::string& out, bool mayBeEmpty) {
    if (!j.is_string()) return false;
    auto s = j.get<std::string>();
    if ((!mayBeEmpty && s.empty()) || s.size() > kMaxText) return false;
    out = std::move(s);
    return true;
}

Json encodeClaim(const DoneClaim& c) {
    Json yields = Json::array();
    for (auto& y : c.expected) yields.push_back({{"what", y.what}, {"count", y.count}});
    return {{"kind", kKinds[static_cast<std::size_t>(c.kind)]},
            {"place", c.place},
            {"family", c.family},
            {"goal", c.goal},
            {"times", c.times},
            {"resin", c.resin},
            {"condensed", c.condensed},
            {"expected", yields}};
}

// A claim as stored, or the reason it cannot be used.
std::string decodeClaim(const Json& j, DoneClaim& c) {
    if (!j.is_object()) return "not a claim";
    auto field = [&](const char* name) -> const Json* {
        auto it = j.find(name);
        return it == j.end() ? nullptr : &*it;
    };
    const Json* kind = field("kind");
    // A missing kind, one that is not a string and an unknown name all end up as end(), so the
    // single test below covers them.
    auto k = kind && kind->is_string()
                 ? std::find(kKinds.begin(), kKinds.end(), kind->get<std::string>())
                 : kKinds.end();
    if (k == kKinds.end()) return "no kind of claim this build knows";
    c.kind = static_cast<ClaimKind>(k - kKinds.begin());
    if (!field("place") || !text(*field("place"), c.place, false)) return "no place";
    // The family may be absent or empty, unlike the place; absent leaves the default empty text.
    if (const Json* f = field("family"); f && !text(*f, c.family, true)) return "the family is not a text";
    std::int64_t v = 0;
    if (!field("goal") || !whole(*field("goal"), 0, UINT32_MAX, v)) return "no goal";
    c.goal = static_cast<GoalId>(v);
    // The upper bounds here and below fit in 32 bits, so the narrowing casts lose nothing.
    if (!field("times") || !whole(*field("times"), 1, 10000, v)) return "times is not a whole number from 1 to 10000";
    c.times = static_cast<std::int32_t>(v);
    if (!field("resin") || !whole(*field("resin"), 0, 100000, v)) return "resin is not a whole number from 0 to 100000";
    c.resin = static_cast<std::int32_t>(v);
    // Absence means 0, the default; a field that is present but null is still refused.
    if (const Json* f = field("condensed"); f) {
        if (!whole(*f, 0, 1000, v)) return "condensed is not a whole number from 0 to 1000";
        c.condensed = static_cast<std::int32_t>(v);
    }
    if (const Json* e = field("expected"); e) {
        if (!e->is_array() || e->size() > kMaxYields) return "what it gives is not a short list";
        for (auto& y : *e) {
            Yield out;
            // The order matters: operator[] on a const object needs the key to exist, so contains
            // is asked before each access.
            if (!y.is_object() || !y.contains("what") || !text(y["what"], out.what, false) || !y.contains("count") ||
                !y["count"].is_number())
                return "what it gives is not a list of materials and counts";
            out.count = y["count"].get<double>();
            if (!std::isfinite(out.count) || out.count < 0 || out.count > 1e9) return "a count it gives is out of range";
            c.expected.push_back(std::move(out));
        }
    }
    return {};
}

// Three ways over lists of equal claims: theirs, with what ours added since base and without what ours took away.
std::vector<DoneClaim> mergeList(const std::vector<DoneClaim>& base, const std::vector<DoneClaim>& ours,
                                 const std::vector<DoneClaim>& theirs) {
    auto count = [](const std::vector<DoneClaim>& v, const DoneClaim& c) {
        return std::count(v.begin(), v.end(), c);
    };
    std::vector<DoneClaim> out, seen;
    // Handles each distinct claim once, at its first appearance, and writes its surviving copies
    // next to each other.
    auto consider = [&](const DoneClaim& c) {
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) return;
        seen.push_back(c);
        // With one copy in base, two in ours and one in theirs, 1 + 2 - 1 keeps two: our addition
        // survives. If both sides removed the only copy, 0 + 0 - 1 is negative and is raised to 0.
        const auto n = std::max<std::ptrdiff_t>(0, count(theirs, c) + count(ours, c) - count(base, c));
        for (std::ptrdiff_t k = 0; k < n; ++k) out.push_back(c);
    };
    // Going through theirs first keeps their order, with claims found only in ours after them.
    // Claims found only in base need no visit, as their count cannot be above 0.
    for (auto& c : theirs) consider(c);
    for (auto& c : ours) consider(c);
    return out;
}

}  // namespace

// Yields are compared in order and their counts exactly, so two claims that differ in one expected
// count are separate claims to the merge.
bool DoneClaim::operator==(const DoneClaim& o) const {
    if (kind != o.kind || place != o.place || family != o.family || goal != o.goal || times != o.times ||
        resin != o.resin || condensed != o.condensed || expected.size() != o.expected.size())
        return false;
    for (std::size_t k = 0; k < expected.size(); ++k)
        if (expected[k].what != o.expected[k].what || expected[k].count != o.expected[k].count) return false;
    return true;
}

DoneClaim doneClaimOf(const Claim& c, std::int32_t condensedRewards) {
    DoneClaim d;
    d.kind = c.kind;
    d.place = c.place;
    d.family = c.family;
    d.goal = c.goal;
    d.times = c.times;
    // A condensed claim records no original resin, so it adds to only one of the two sums in
    // tickedInto.
    d.resin = c.condensed ? 0 : c.resin;
    // Five times at two rewards each gives 5 / 2 = 2 condensed; one time gives 0, raised to 1. The
    // test for a positive condensedRewards also guards the division.
    d.condensed = c.condensed && condensedRewards > 0 ? std::max(1, c.times / condensedRewards) : 0;
    d.expected = c.expected;
    return d;
}

std::int64_t gameWeekStart(std::int64_t dayStart, std::int32_t weekday, std::int32_t resetWeekday) {
    // The remainder can be negative in C++, hence the added 7: weekday 0 with reset weekday 3
    // gives -3, then 4, so the week began four days earlier. Equal weekdays give 0 and return
    // dayStart itself.
    return dayStart - std::int64_t(((weekday - resetWeekday) % 7 + 7) % 7) * 86400;
}

TodayDone todayDoneOn(const TodayDone& r, std::int64_t day, std::int64_t week) {
    TodayDone out;
    out.day = day;
    out.week = week;
    if (r.week == week) out.weekly = r.weekly;
    if (r.day == day) {
        out.claims = r.claims;
        return out;
    }
    // An earlier day of this week: its weekly bosses stay claimed.
    if (r.day >= week && r.day < day)
        for (auto& c : r.claims)
            if (c.kind == ClaimKind::WeeklyBoss) out.weekly.push_back(c);
    return out;
}

void tickedInto(const TodayDone& r, ScheduleOptions& options) {
    // The totals start over on each call, so taking in a record twice does not count it twice.
    options.resinDoneToday = 0;
    options.condensedDoneToday = 0;
    options.weeklyDoneThisWeek.clear();
    for (auto& c : r.claims) {
        options.resinDoneToday += c.resin;
        options.condensedDoneToday += c.condensed;
    }
    // Both lists are needed: a weekly boss ticked today is still in claims and moves to weekly
    // only once its day has passed.
    for (auto* list : {&r.weekly, &r.claims})
        for (auto& c : *list)
            if (c.kind == ClaimKind::WeeklyBoss) options.weeklyDoneThisWeek.push_back(c.place);
}

std::string encodeTodayDone(const TodayDone& r) {
    Json claims = Json::array(), weekly = Json::array();
    for (auto& c : r.claims) claims.push_back(encodeClaim(c));
    for (auto& c : r.weekly) weekly.push_back(encodeClaim(c));
    return Json{{"format", TodayDone::kFormat}, {"day", r.day}, {"week", r.week}, {"claims", claims}, {"weekly", weekly}}
        .dump();
}

TodayDoneRead decodeTodayDone(const Json& doc) {
    TodayDoneRead out;
    // Clears whatever was already read, so a refused document never returns half a record.
    auto refuse = [&](std::string why) {
        out.problems.push_back(std::move(why));
        out.unusable = true;
        out.value = {};
        return out;
    };
    if (!doc.is_object()) return refuse("not a record of ticked claims");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer()) return refuse("not a record of ticked claims (no format)");
    if (format->is_number_unsigned() ? format->get<std::uint64_t>() == 0 : format->get<std::int64_t>() < 1)
        return refuse("written in format " + format->dump() + ", which no build writes");
    // Signed and unsigned numbers are compared in their own type, so a huge format number still
    // counts as later instead of wrapping.
    const bool later = format->is_number_unsigned() ? format->get<std::uint64_t>() > std::uint64_t(TodayDone::kFormat)
                                                    : format->get<std::int64_t>() > TodayDone::kFormat;
    for (const char* key : {"day", "week"}) {
        auto it = doc.find(key);
        std::int64_t v = 0;
        // Halving the limits keeps the difference between any two accepted moments within int64.
        if (it == doc.end() || !whole(*it, INT64_MIN / 2, INT64_MAX / 2, v))
            return refuse(std::string(key) + ": not a moment, so no tick in it can be placed");
        (std::string(key) == "day" ? out.value.day : out.value.week) = v;
    }
    for (const char* key : {"claims", "weekly"}) {
        auto it = doc.find(key);
        if (it == doc.end()) continue;
        if (!it->is_array() || it->size() > kMaxClaims) {
            out.problems.push_back(std::string(key) + ": not a list of claims, left out");
            continue;
        }
        auto& into = std::string(key) == "claims" ? out.value.claims : out.value.weekly;
        std::size_t n = 0;
        for (auto& j : *it) {
            // Counts refused entries too, so the number in a problem line is the claim's position
            // in the stored list, starting at 1.
            ++n;
            DoneClaim c;
            auto why = decodeClaim(j, c);
            if (why.empty() && &into == &out.value.weekly && c.kind != ClaimKind::WeeklyBoss) why = "not a weekly boss";
            if (!why.empty()) {
                out.problems.push_back(std::string(key) + " " + std::to_string(n) + ": left out (" + why + ")");
                continue;
            }
            into.push_back(std::move(c));
        }
    }
    // A later format may well have fields unknown here, so they are reported only for the current
    // one.
    if (!later)
        for (auto& [key, v] : doc.items())
            if (key != "format" && key != "day" && key != "week" && key != "claims" && key != "weekly")
                out.problems.push_back("unknown field \"" + (key.size() > 40 ? key.substr(0, 40) + "…" : key) + "\" left out");
    return out;
}

TodayDone mergeTodayDone(const TodayDone& base, const TodayDone& ours, const TodayDone& theirs) {
    TodayDone out;
    // Taking the latest day and week means an older copy cannot bring back passed claims. A boss
    // that base and theirs ticked yesterday moves to weekly in both; if ours already has it there,
    // 1 + 1 - 1 keeps one.
    out.day = std::max({base.day, ours.day, theirs.day});
    out.week = std::max({base.week, ours.week, theirs.week});
    const TodayDone b = todayDoneOn(base, out.day, out.week), o = todayDoneOn(ours, out.day, out.week),
                    t = todayDoneOn(theirs, out.day, out.week);
    out.claims = mergeList(b.claims, o.claims, t.claims);
    out.weekly = mergeList(b.weekly, o.weekly, t.weekly);
    return out;
}

}  // namespace planner
