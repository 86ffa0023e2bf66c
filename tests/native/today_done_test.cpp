// What the player ticked as done today: the stored record (round trip, what
// cannot be used left out, the day's and the week's turn, the merge of two
// open copies) and TodayDoneKeeper, which keeps it under todayDone.
#include <gtest/gtest.h>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "hosts/native/native_host.h"
#include "planner/today_done.h"
#include "schedule/today_done_keeper.h"

namespace {

using nlohmann::json;
using planner::ClaimKind;
using planner::DoneClaim;
using planner::TodayDone;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kWeek = 1611028800;  // Tuesday 2021-01-19 04:00 UTC; any moment will do
constexpr std::int64_t kToday = kWeek + 2 * kDay;

// Runs are derived from the resin at 20 a run and held at 1 or more: 120 gives 6, 40 gives 2, and
// 30 or 0 gives 1. A caller that needs another count sets times afterwards, as sample() does for
// its condensed run.
DoneClaim claim(ClaimKind kind, const std::string& place, std::int32_t resin, planner::GoalId goal = 1) {
    DoneClaim c;
    c.kind = kind;
    c.place = place;
    c.goal = goal;
    c.times = resin / 20 > 0 ? resin / 20 : 1;
    c.resin = resin;
    return c;
}

// The numbers here carry the totals checked further down: resin 120 + 30 + 0 = 150 and one
// condensed. Azhdaha stands among the day's claims while Andrius already stands in weekly, so both
// places a weekly boss can be held are covered.
TodayDone sample() {
    TodayDone r;
    r.day = kToday;
    r.week = kWeek;
    auto domain = claim(ClaimKind::TalentDomain, "Forsaken Rift", 120);
    domain.family = "Ballad";
    // 12.0 / 7 has no finite decimal form and 10800 is whole, so the round trip meets both kinds
    // of number.
    domain.expected = {{"TeachingsOfBallad", 13.2}, {"GuideToBallad", 12.0 / 7}, {"mora", 10800}};
    auto condensed = claim(ClaimKind::WeaponDomain, "Cecilia Garden", 0, 2);
    condensed.times = 3;
    condensed.condensed = 1;
    r.claims = {domain, claim(ClaimKind::WeeklyBoss, "Azhdaha", 30, 2), condensed};
    r.weekly = {claim(ClaimKind::WeeklyBoss, "Andrius", 30)};
    return r;
}

// Parsed back to JSON so that a case can spoil one field of an otherwise valid record.
json stored(const TodayDone& r) { return json::parse(planner::encodeTodayDone(r)); }

}  // namespace

TEST(TodayDoneRecord, ReadsBackWhatItStoresAndLeavesOutWhatItCannotUse) {
    const auto r = sample();
    auto back = planner::decodeTodayDone(stored(r));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(back.problems.empty()) << back.problems.front();
    EXPECT_EQ(back.value, r);

    struct Case {
        const char* what;
        json doc;
        std::size_t claims, weekly;  // read
        const char* problem;         // in the first line; empty: none
        bool unusable;
    };
    // Works on a fresh copy per call, so one case's damage does not reach the next.
    auto with = [&](auto change) {
        json d = stored(r);
        change(d);
        return d;
    };
    // The JSON index counts from 0 but the reported position from 1: spoiling claims[0] must be
    // reported as "claims 1". One bad claim leaves the other two and the weekly list standing,
    // while a missing day or format makes the whole record unusable. The same stray field is
    // reported in the first "mood" case and passed over in silence under format 2.
    const Case cases[] = {
        {"not an object", json::array(), 0, 0, "not a record", true},
        {"no format", with([](json& d) { d.erase("format"); }), 0, 0, "no format", true},
        {"format 0", with([](json& d) { d["format"] = 0; }), 0, 0, "format 0", true},
        {"no day", with([](json& d) { d.erase("day"); }), 0, 0, "day: not a moment", true},
        {"a day as text", with([](json& d) { d["day"] = "today"; }), 0, 0, "day: not a moment", true},
        {"an unknown kind", with([](json& d) { d["claims"][0]["kind"] = "spiralAbyss"; }), 2, 1, "claims 1: left out (no kind", false},
        {"no times", with([](json& d) { d["claims"][1]["times"] = 0; }), 2, 1, "claims 2: left out (times", false},
        {"negative resin", with([](json& d) { d["claims"][0]["resin"] = -20; }), 2, 1, "claims 1: left out (resin", false},
        {"a goal as text", with([](json& d) { d["claims"][2]["goal"] = "Amber"; }), 2, 1, "claims 3: left out (no goal", false},
        {"what it gives not a list", with([](json& d) { d["claims"][0]["expected"] = 5; }), 2, 1, "claims 1: left out (what it gives", false},
        {"a count it gives below 0", with([](json& d) { d["claims"][0]["expected"][0]["count"] = -1; }), 2, 1, "claims 1: left out (a count", false},
        {"a domain among the weekly bosses", with([](json& d) { d["weekly"][0]["kind"] = "talentDomain"; }), 3, 0,
         "weekly 1: left out (not a weekly boss)", false},
        {"claims not a list", with([](json& d) { d["claims"] = "all"; }), 0, 1, "claims: not a list", false},
        {"a stray field", with([](json& d) { d["mood"] = 1; }), 3, 1, "unknown field \"mood\"", false},
        {"a later format's field", with([](json& d) { d["format"] = 2; d["mood"] = 1; }), 3, 1, "", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = planner::decodeTodayDone(c.doc);
        EXPECT_EQ(read.value.claims.size(), c.claims);
        EXPECT_EQ(read.value.weekly.size(), c.weekly);
        EXPECT_EQ(read.unusable, c.unusable);
        if (*c.problem) {
            // An ASSERT, because the next line reads front(). It ends the whole test, so the cases
            // after a failing one are not run.
            ASSERT_FALSE(read.problems.empty());
            EXPECT_NE(read.problems.front().find(c.problem), std::string::npos) << read.problems.front();
        } else {
            EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        }
    }
}

TEST(TodayDoneRecord, ADayThatPassedLeavesItsWeeklyBossesForTheWeek) {
    const auto r = sample();
    struct Case {
        const char* what;
        std::int64_t day, week;
        std::size_t claims;
        std::vector<std::string> weekly;
    };
    // On the next day the claims are emptied but Azhdaha moves behind Andrius in weekly, since a
    // weekly boss counts until the week turns. In the last case the new day is also the first of
    // its week, so both lists end empty.
    const Case cases[] = {
        {"the same day", kToday, kWeek, 3, {"Andrius"}},
        {"the next day", kToday + kDay, kWeek, 0, {"Andrius", "Azhdaha"}},
        {"the next week", kWeek + 7 * kDay, kWeek + 7 * kDay, 0, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto now = planner::todayDoneOn(r, c.day, c.week);
        EXPECT_EQ(now.day, c.day);
        EXPECT_EQ(now.claims.size(), c.claims);
        std::vector<std::string> weekly;
        for (auto& w : now.weekly) weekly.push_back(w.place);
        EXPECT_EQ(weekly, c.weekly);
        planner::ScheduleOptions o;
        planner::tickedInto(now, o);
        // 120 + 30 + 0 from the three claims. Once the day has passed nothing counts against
        // today's resin, though the bosses are still held for the week.
        EXPECT_EQ(o.resinDoneToday, c.claims ? 150 : 0);
        EXPECT_EQ(o.condensedDoneToday, c.claims ? 1 : 0);
        // A boss counts from either list: on the same day Andrius from weekly plus Azhdaha from
        // the claims make 2, and on the next day both come from weekly, again 2.
        EXPECT_EQ(o.weeklyDoneThisWeek.size(), c.weekly.size() + (c.claims ? 1 : 0));
    }
    // The second argument is the weekday counted from Monday as 0, so 3 goes back three days and 0
    // stays where it is.
    EXPECT_EQ(planner::gameWeekStart(kToday, 3, 0), kToday - 3 * kDay) << "Thursday: three days after Monday";
    EXPECT_EQ(planner::gameWeekStart(kToday, 0, 0), kToday);
}

TEST(TodayDoneRecord, TwoCopiesTicksMergeClaimByClaim) {
    const auto base = sample();
    auto ours = base, theirs = base;
    ours.claims.erase(ours.claims.begin());                                  // taken back here
    ours.claims.push_back(claim(ClaimKind::WorldBoss, "Maguu Kenki", 40));  // ticked here
    theirs.claims.push_back(claim(ClaimKind::LeyLineMora, "Ley line", 20));  // ticked there
    // A three-way merge: base tells a removal from an addition. Forsaken Rift is still in theirs,
    // but base had it and ours dropped it, so it stays out. The result follows theirs' order, with
    // the claim new in ours at the end.
    auto merged = planner::mergeTodayDone(base, ours, theirs);
    std::vector<std::string> places;
    for (auto& c : merged.claims) places.push_back(c.place);
    EXPECT_EQ(places, (std::vector<std::string>{"Azhdaha", "Cecilia Garden", "Ley line", "Maguu Kenki"}));
    EXPECT_EQ(merged.weekly, base.weekly);
    // A copy still on yesterday's record: its day's claims are not today's.
    auto yesterday = base;
    yesterday.day -= kDay;
    // Ours equals its base here, so it brings no change of its own, and the four claims of the
    // later day come back in their order.
    EXPECT_EQ(planner::mergeTodayDone(yesterday, yesterday, theirs).claims, theirs.claims);
}

namespace {

// Today's game day and week on a Wednesday (the day turns at 04:00, the week on Monday).
std::pair<std::int64_t, std::int64_t> todayOf(const NativeHost& h) {
    // Offset 0 and a turn at hour 4: at 10:00 on the 20th the game day began at 04:00 that same
    // date. The 2 on the next line is Wednesday counted from Monday, which puts the week's start
    // two days earlier.
    const auto day = planner::gameDayStart(h.clock.unix, 0, 4);
    return {day, planner::gameWeekStart(day, 2, 0)};
}

struct Keeper : ::testing::Test {
    NativeHost host;
    // Wednesday 2021-01-20 10:00 UTC; the device at UTC.
    void launch() {
        host.clock.setDate(2021, 1, 20, 10, 0);
        host.launch();
    }
};

}  // namespace

TEST(TodayDoneKeeper, AStoredRecordIsReadAtWakeAndWhatCannotBeUsedIsKeptAside) {
    struct Case {
        const char* what;
        // A function rather than a string, because day and week come from the host's clock, which
        // is set only inside the loop.
        std::function<std::string(std::int64_t day, std::int64_t week)> stored;
        std::size_t claims, weekly;
        bool aside;
    };
    auto record = [](std::int64_t day, std::int64_t week) {
        TodayDone r;
        r.day = day;
        r.week = week;
        r.claims = {claim(ClaimKind::TalentDomain, "Forsaken Rift", 40), claim(ClaimKind::WeeklyBoss, "Azhdaha", 30)};
        return r;
    };
    // The "s:" and "i:" prefixes are the store's type tags for text and integer. Yesterday's
    // record is readable, so nothing is kept aside: its domain claim lapses and Azhdaha moves to
    // weekly, giving 0 and 1. With one bad claim the other is still used, yet the full stored text
    // is kept aside.
    const Case cases[] = {
        {"today's", [&](auto d, auto w) { return "s:" + planner::encodeTodayDone(record(d, w)); }, 2, 0, false},
        {"yesterday's", [&](auto d, auto w) { return "s:" + planner::encodeTodayDone(record(d - kDay, w)); }, 0, 1, false},
        {"one claim unusable",
         [&](auto d, auto w) {
             auto j = json::parse(planner::encodeTodayDone(record(d, w)));
             j["claims"][0]["times"] = "six";
             return "s:" + j.dump();
         },
         1, 0, true},
        {"not text", [](auto, auto) { return std::string("i:5"); }, 0, 0, true},
        {"not JSON", [](auto, auto) { return std::string("s:{\"format\":1,"); }, 0, 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost h;
        h.clock.setDate(2021, 1, 20, 10, 0);
        const auto [day, week] = todayOf(h);
        const auto stored = c.stored(day, week);
        // Written before launch, because the keeper reads its record as the app comes up.
        h.store.values[TodayDoneKeeper::kKey] = stored;
        h.launch();
        ASSERT_NE(TodayDoneKeeper::i, nullptr);
        auto& done = TodayDoneKeeper::i->done();
        EXPECT_EQ(done.day, day);
        EXPECT_EQ(done.claims.size(), c.claims);
        EXPECT_EQ(done.weekly.size(), c.weekly);
        const auto aside = h.store.values.find(std::string(TodayDoneKeeper::kKey) + ".unreadable");
        EXPECT_EQ(aside != h.store.values.end(), c.aside);
        // EXPECT does not stop the test, so the iterator is checked again before it is read.
        if (c.aside && aside != h.store.values.end()) EXPECT_EQ(aside->second, stored);
    }
}

TEST_F(Keeper, AnotherCopysTicksAreTakenUpAndThisOnesKept) {
    launch();
    planner::Claim mine;
    mine.kind = ClaimKind::WorldBoss;
    mine.place = "Maguu Kenki";
    mine.times = 1;
    mine.resin = 40;
    TodayDoneKeeper::i->tick(mine);
    // Taken after this copy's own tick, so that tick cannot account for the rise checked below.
    const auto revision = TodayDoneKeeper::i->revision();
    // The other copy took this one's tick up and ticked a domain before it.
    TodayDone theirs = TodayDoneKeeper::i->done();
    theirs.claims.insert(theirs.claims.begin(), claim(ClaimKind::TalentDomain, "Forsaken Rift", 40));
    // Writes past the keeper, straight into the store, as another copy would. The keeper hears of
    // it through storeChanged, and the frame after that lets the merge happen before the checks.
    host.store.values[TodayDoneKeeper::kKey] = "s:" + planner::encodeTodayDone(theirs);
    host.app().store().storeChanged(TodayDoneKeeper::kKey);
    host.frame();
    auto& done = TodayDoneKeeper::i->done();
    ASSERT_EQ(done.claims.size(), 2u);
    EXPECT_EQ(done.claims[0].place, "Forsaken Rift");
    EXPECT_EQ(done.claims[1].place, "Maguu Kenki");
    EXPECT_GT(TodayDoneKeeper::i->revision(), revision);
    // substr(2) drops the "s:" type tag so that the rest parses as JSON.
    auto back = planner::decodeTodayDone(json::parse(host.store.values.at(TodayDoneKeeper::kKey).substr(2)));
    EXPECT_EQ(back.value, done) << "the merge is stored";
}
