// The farming schedule: the schedule facts' reader, and the plan of the days
// built from the shipped tables: open days and levels, the resin ledger,
// weekly bosses, priority, monotony, the range and what cannot be done.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/plan_facts.h"
#include "broken_start.h"
#include "catalogue/catalogue.h"
#include "engine/screen_loader.h"
#include "hosts/native/native_host.h"
#include "planner/schedule.h"
#include "planner/today_done.h"
#include "shipped_data.h"

namespace {

using nlohmann::json;
using planner::ClaimKind;
using planner::Goal;
using planner::GoalKind;

const std::string& kData = ShippedData::kData;
// Six in the morning lies past the 04:00 start of the game day. A time between midnight and 04:00
// would still belong to Sunday, and the tests that expect Monday's domains on day 0 would fail.
constexpr std::int64_t kMonday = 1717372800 + 6 * 3600;  // 2024-06-03 06:00 UTC: a Monday's game day at UTC+0

// A character goal over a few steps: phases and talents from..to.
Goal character(const std::string& key, int phase, int targetPhase, std::array<int, 3> talents, std::array<int, 3> targets) {
    // The start is the highest level of its phase and the target the lowest of the target phase,
    // so little is asked beyond the ascensions. From phase 0 to 4 that is level 20 to 60.
    Goal g = planner::defaultGoal(shipped().data, GoalKind::Character, key);
    g.phase = phase;
    g.targetPhase = targetPhase;
    g.level = planner::levelsOfPhase(shipped().data, g, phase).second;
    // The max matters when both phases are the same: phase 6 spans 80 to 90, so the level is 90
    // and the target would be 80, below the start. With it the target stays 90 and no levels are
    // asked for.
    g.targetLevel = std::max(g.level, planner::levelsOfPhase(shipped().data, g, targetPhase).first);
    g.talents = talents;
    g.targetTalents = targets;
    return g;
}

// Talents only, no levels: books, commons, mora (and weekly items from level 7).
Goal talents(const std::string& key, int from, int to) { return character(key, 6, 6, {from, from, from}, {to, to, to}); }

// Mora and character EXP (500 Hero's Wit) at hand unless a case says otherwise.
planner::Plan planOf(std::vector<Goal> goals, std::map<std::string, std::int64_t> have = {}) {
    // Goals get the ids 1, 2 and so on in the order given, while Schedule::goals is indexed from
    // 0. The tests use both, so goal id 1 is goals[0].
    planner::Plan p(shipped().data, shipped().facts);
    for (auto& g : goals) {
        auto r = p.addGoal(g);
        EXPECT_TRUE(r.ok()) << g.subject << ": " << r.refused.value_or("");
    }
    // try_emplace leaves a count the case has given, so a case can pass {"Mora", 0} to start with
    // none. Plain assignment would overwrite it.
    have.try_emplace("Mora", 10'000'000);
    have.try_emplace("HerosWit", 500);
    for (auto& [k, v] : have) EXPECT_TRUE(p.setHave(k, v).ok()) << k;
    return p;
}

// A small number of simulated players keeps the tests quick. It bears on the early and late days,
// not on the expected plan, so 0 is enough where only the days' claims matter.
planner::ScheduleOptions quick(int players = 40) {
    planner::ScheduleOptions o;
    o.players = players;
    return o;
}

// Declared ahead because tickedOf calls it. The default arguments belong here alone: the language
// forbids repeating them at the definition below.
planner::Schedule schedule(const planner::Plan& plan, const planner::GameSettings& s = {},
                           const planner::ScheduleOptions& o = quick(), std::int64_t now = kMonday);

// Today's claims at `picked` (indexes into day 0 of the unticked plan) as ticked.
planner::TodayDone tickedOf(const planner::Plan& plan, const planner::GameSettings& s, std::vector<std::size_t> picked,
                            std::int64_t now = kMonday) {
    // The indexes refer to the plan made with nothing ticked, so this plan has to use the same
    // goals, settings and time as the one under test. An index past the day's claims throws from
    // at().
    const auto plain = schedule(plan, s, quick(0), now);
    planner::TodayDone done;
    // The record is tied to a game day by that day's start, not by the moment of ticking; its week
    // is left unset here.
    done.day = plain.days.at(0).start;
    for (auto k : picked) done.claims.push_back(planner::doneClaimOf(plain.days[0].claims.at(k), shipped().schedule.condensedRewards));
    return done;
}

planner::ScheduleOptions tickedOptions(const planner::Plan& plan, const planner::GameSettings& s,
                                       std::vector<std::size_t> picked, std::int64_t now = kMonday) {
    // Starts from the quick options and writes today's ticks into them, so the schedule built with
    // them plans the rest of the day.
    auto o = quick();
    planner::tickedInto(tickedOf(plan, s, std::move(picked), now), o);
    return o;
}

planner::Schedule schedule(const planner::Plan& plan, const planner::GameSettings& s,
                           const planner::ScheduleOptions& o, std::int64_t now) {
    // The 0 is the offset from UTC in minutes, which is what makes kMonday fall on a Monday's game
    // day.
    return planner::planSchedule(plan, shipped().schedule, s, now, 0, o);
}

// Mixed plans the rule checks run over.
struct PlanCase {
    const char* what;
    std::vector<Goal> goals;
    planner::GameSettings settings;
};
std::vector<PlanCase> planCases() {
    // Each variation changes what it names and keeps the other defaults, so a failing case points
    // at the setting behind it.
    planner::GameSettings low;
    low.adventureRank = 30;  // talent domain level 2, weapon level 3
    low.resinPerDay = 120;
    planner::GameSettings noCondensed;
    noCondensed.useCondensed = false;
    noCondensed.weeklyBossClaims = 1;
    // 420 a day is more than twice the 200 that can be held, so resin cannot simply pile up from
    // one day to the next and the ledger's cap is put to use.
    planner::GameSettings refills;
    refills.resinPerDay = 420;
    refills.weeklyBossClaims = 5;
    // Chosen to need several kinds of claim at once: talents bring domains, those going past level
    // 6 weekly bosses, and Ganyu's ascensions a world boss. The rule tests count domain and weekly
    // claims and would fail on a plan without them.
    const std::vector<Goal> mixed = {talents("HuTao", 1, 8), character("Ganyu", 0, 4, {1, 1, 1}, {1, 1, 1}),
                                     talents("Xingqiu", 4, 8), talents("Bennett", 6, 9), talents("Keqing", 6, 9)};
    return {{"five goals, the defaults", mixed, {}},
            {"low rank and resin", mixed, low},
            {"no condensed resin, one weekly claim", mixed, noCondensed},
            {"refills and five weekly claims", mixed, refills}};
}

std::uint8_t weekdaysOfFamily(const std::string& family) {
    // A bit for each weekday, bit 0 being Monday. The facts are kept by material, so the family's
    // lowest tier stands for all of it; an unknown family or material ends the test with an error.
    return shipped().facts.at(shipped().data.family(family)->tiers[0]).weekdays;
}

}  // namespace

// ---- the facts' reader -------------------------------------------------------

TEST(ScheduleFacts, ShippedFileGivesWhatTheRanksOpen) {
    auto& f = shipped().schedule;
    EXPECT_EQ(f.resinCap, 200);
    EXPECT_EQ(f.worldLevel(60, false), 9);
    EXPECT_EQ(f.worldLevel(60, true), 8);
    EXPECT_EQ(f.worldLevel(22, true), 1);  // too low to lower
    // The two domains open by ranks of their own: rank 44 still gives talent level 3 while the
    // lower rank 40 already gives weapon level 4.
    EXPECT_EQ(f.domainLevel(f.talentDomain, 44).level, 3);
    EXPECT_EQ(f.domainLevel(f.weaponDomain, 40).level, 4);
    EXPECT_TRUE(f.worldBossBasis.uncertain);
    EXPECT_TRUE(f.weeklyBasis.uncertain);
    std::int32_t minutes = 0;
    // The offset comes back through the second argument, in minutes: -300 is five hours behind
    // UTC. The return value tells whether the region is known.
    ASSERT_TRUE(f.regionOffset("America", minutes));
    EXPECT_EQ(minutes, -300);
    EXPECT_FALSE(f.regionOffset("Nowhere", minutes));
}

TEST(ScheduleFacts, BrokenFilesAreRefusedNamingTheField) {
    // breakIt spoils one thing in a good document, and expected is a part of the message that must
    // name the place. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char* what;
        void (*breakIt)(json&);
        const char* expected;
    };
    // Indexes in the messages count from 0 but tiers from 1: expectedByTier[3] is reported as tier
    // 4. In the case with too many tiers, pushing one value onto three gives "4 tiers, expected
    // 3".
    const Case cases[] = {
        {"missing field", [](json& d) { d["resin"].erase("cap"); }, "schedule.resin: missing cap"},
        {"negative cost", [](json& d) { d["claims"]["worldBoss"] = -40; }, "schedule.claims.worldBoss"},
        {"tiers not matching", [](json& d) { d["talentDomain"]["levels"][2]["expectedByTier"].push_back(0); },
         "talentDomain.levels[2].expectedByTier: 4 tiers, expected 3"},
        {"drops the structure does not give", [](json& d) { d["weaponDomain"]["levels"][3]["expectedByTier"][3] = 0.5; },
         "weaponDomain.levels[3].expectedByTier: tier 4"},
        {"shares beyond 1", [](json& d) { d["talentDomain"]["levels"][0]["drawTiers"][1] = 0.5; }, "drawTiers"},
        {"gem tiers short", [](json& d) { d["worldBoss"]["byWorldLevel"][4]["gemByTier"].erase(3); },
         "worldBoss.byWorldLevel[4].gemByTier"},
        {"world levels out of order", [](json& d) { std::swap(d["leyLine"]["byWorldLevel"][1], d["leyLine"]["byWorldLevel"][2]); },
         "leyLine.byWorldLevel[1]"},
        {"levels opening out of order", [](json& d) { d["talentDomain"]["levels"][3]["fromAdventureRank"] = 20; },
         "talentDomain.levels[3]"},
        {"no basis", [](json& d) { d["weeklyBoss"].erase("basis"); }, "schedule.weeklyBoss: missing basis"},
        {"text for a number", [](json& d) { d["resin"]["perDay"] = "180"; }, "schedule.resin.perDay"},
        {"newer format", [](json& d) { d["format"] = 2; }, "format"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so one breakage cannot hide behind the one before it.
        json doc = shipped().scheduleDoc;
        c.breakIt(doc);
        try {
            planner::ScheduleFacts::read(doc);
            // Reached only when read accepts the broken document. ADD_FAILURE records the failure
            // without throwing, so the catch below does not swallow it.
            ADD_FAILURE() << "accepted";
        } catch (const planner::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // The closing brace is missing, so this is not valid JSON at all. It must surface as a
    // DataError too, so callers have one type to catch.
    EXPECT_THROW(planner::ScheduleFacts::parse("{\"format\": 1"), planner::DataError);
}

TEST(ScheduleFacts, ABrokenFileStopsTheStartNamingIt) {
    json doc = shipped().scheduleDoc;
    doc["claims"].erase("leyLine");
    // The app's start adds the file's name in front of the field path, so the message leads to
    // both.
    const std::string message = startMessageWith("schedule.json", doc.dump());
    EXPECT_NE(message.find("schedule.json: schedule.claims: missing leyLine"), std::string::npos) << message;

    // The counterpart: with the shipped file the start succeeds and the app holds its facts, so
    // the failure above comes from the erased field.
    NativeHost good;
    good.launch();
    EXPECT_EQ(good.app().scheduleFacts().resinPerDay, 180);
}

// ---- small pieces -------------------------------------------------------------

TEST(ScheduleParts, DayStartAndRolledCounts) {
    // 03:59 UTC+8 on a Tuesday belongs to Monday's game day, which began Monday 04:00 UTC+8.
    const std::int64_t tuesday0359 = 1717444740;  // 2024-06-03 19:59 UTC
    EXPECT_EQ(planner::gameDayStart(tuesday0359, 480, 4), 1717358400);  // 2024-06-02 20:00 UTC
    // One minute later it is exactly 04:00, and the new day begins with that very second: the
    // result is the time itself.
    EXPECT_EQ(planner::gameDayStart(tuesday0359 + 60, 480, 4), tuesday0359 + 60);
    // One second before 1970 lies on 31 December at 23:59:59, whose game day began at 04:00, 72000
    // seconds before the epoch. Division rounding toward zero would land a day too late.
    EXPECT_EQ(planner::gameDayStart(-1, 0, 4), -86400 + 4 * 3600);
    struct Roll {
        double mean, u;
        std::int32_t count;
    };
    // The fraction of the mean is the chance of one more: 2.2 gives 3 when u is below 0.2, as 0.19
    // is, and 2 for 0.21. A whole mean of 3 stays 3 even at u = 0, so the comparison has to be
    // strict.
    for (auto r : {Roll{2.2, 0.19, 3}, Roll{2.2, 0.21, 2}, Roll{3, 0.0, 3}, Roll{0.062, 0.05, 1}, Roll{0.062, 0.07, 0}})
        EXPECT_EQ(planner::rollCount(r.mean, r.u), r.count) << r.mean << " " << r.u;
    // Sorted with -1 last, the list is 1, 2, 3, 5, -1, so 0.0 takes 1, 0.5 the middle value 3 and
    // 1.0 the -1. Sorting by plain value would make a goal that is not reached look like the
    // earliest.
    EXPECT_EQ(planner::percentileDay({5, 1, -1, 3, 2}, 0.0), 1);
    EXPECT_EQ(planner::percentileDay({5, 1, -1, 3, 2}, 1.0), -1);  // beyond the horizon sorts last
    EXPECT_EQ(planner::percentileDay({5, 1, -1, 3, 2}, 0.5), 3);
}

// ---- the rules every plan keeps ----------------------------------------------------

TEST(ScheduleRules, DomainsOnlyOnTheirDaysAtTheOpenLevel) {
    for (auto& c : planCases()) {
        SCOPED_TRACE(c.what);
        auto s = schedule(planOf(c.goals), c.settings);
        auto& f = shipped().schedule;
        const auto& talent = f.domainLevel(f.talentDomain, c.settings.adventureRank);
        EXPECT_EQ(s.talentDomainLevel, talent.level);
        // Counted so that a schedule without any domain claim cannot pass by having nothing to
        // check.
        int domainClaims = 0;
        for (auto& d : s.days)
            for (auto& claim : d.claims) {
                if (claim.kind != ClaimKind::TalentDomain && claim.kind != ClaimKind::WeaponDomain) continue;
                ++domainClaims;
                // Weekday 6 is Sunday, when every family can be farmed; on other days the family's
                // bit for that day must be set. The shift binds before the &, so this reads as
                // (mask >> weekday) & 1.
                EXPECT_TRUE(d.weekday == 6 || (weekdaysOfFamily(claim.family) >> d.weekday & 1))
                    << claim.family << " on weekday " << d.weekday;
                if (claim.kind == ClaimKind::TalentDomain) {  // the yields of the open level, tier by tier
                    ASSERT_FALSE(claim.expected.empty());
                    auto tiers = shipped().data.family(claim.family)->tiers;
                    for (auto& y : claim.expected) {
                        auto at = std::find(tiers.begin(), tiers.end(), y.what);
                        // The yields hold more than books. What is not one of the family's tiers
                        // has no expected value in the level's table and is passed over.
                        if (at == tiers.end()) continue;  // mora
                        // A claim can stand for several runs, so its yield is the table's average
                        // per run times claim.times.
                        EXPECT_NEAR(y.count, claim.times * talent.expectedByTier[at - tiers.begin()], 1e-6) << y.what;
                    }
                }
            }
        EXPECT_GT(domainClaims, 0);
    }
}

TEST(ScheduleRules, NoMoreResinSpentThanRegeneratedAndHeld) {
    // Replays each schedule as a ledger: held and condensed carry one day's closing stock into the
    // next, and each day's figures must follow from that stock, the day's income and the claims
    // listed.
    auto& f = shipped().schedule;
    for (auto& c : planCases()) {
        for (bool ticked : {false, true}) {
            SCOPED_TRACE(c.what + std::string(ticked ? ", today's first claim ticked" : ""));
            const auto plan = planOf(c.goals);
            auto options = quick();
            // Only day 0 can carry ticks, so the second round changes the opening day and shows
            // that the sums still hold from there on.
            if (ticked) options = tickedOptions(plan, c.settings, {0});
            auto s = schedule(plan, c.settings, options);
            std::int32_t held = 0, condensed = 0;
            for (auto& d : s.days) {
                SCOPED_TRACE(d.index);
                std::int32_t paid = 0, byCondensed = 0;
                for (auto& claim : d.claims) {
                    paid += claim.resin;
                    if (claim.condensed) {
                        // Runs are counted here, while condensedUsed counts pieces: one piece pays
                        // for condensedRewards runs. Such claims show no resin because it was paid
                        // when the piece was made.
                        byCondensed += claim.times;
                        EXPECT_EQ(claim.resin, 0);
                        EXPECT_NE(claim.kind, ClaimKind::WorldBoss);
                        EXPECT_NE(claim.kind, ClaimKind::WeeklyBoss);
                    }
                }
                EXPECT_EQ(paid, d.resinSpent);
                EXPECT_EQ(byCondensed, d.condensedUsed * f.condensedRewards);
                EXPECT_EQ(d.resinIn, std::max(0, c.settings.resinPerDay));
                EXPECT_EQ(d.resinDone, d.index == 0 ? options.resinDoneToday : 0);
                if (ticked && d.index == 0) EXPECT_GT(d.resinDone + d.condensedDone, 0);
                // A player can tick more than the day brings. With 120 coming in, nothing held and
                // 140 ticked, 120 is charged to the day and the other 20 counts as held from
                // before, so the balance does not go below zero.
                const std::int32_t done = std::min(d.resinDone, held + d.resinIn);  // beyond it: resin held before the plan
                EXPECT_LE(d.resinSpent + done, held + d.resinIn);
                // Compared with the stock at the start of the day, before today's are added:
                // condensed resin can be used from the day after it is made.
                EXPECT_LE(d.condensedUsed, condensed);
                // The day's balance: what was held and came in, less the ticked resin, the claims,
                // the condensed resin made and the waste. A day with 180 in that pays 170 for
                // claims has 10 left to account for.
                EXPECT_EQ(d.resinLeft, held + d.resinIn - done - d.resinSpent - d.condensedMade * f.condensedCost - d.resinWasted);
                EXPECT_EQ(d.condensedLeft, condensed + d.condensedMade - d.condensedUsed);
                EXPECT_LE(d.resinLeft, f.resinCap);
                // With condensed resin switched off the limit is 0, so not a single piece may be
                // made and kept.
                EXPECT_LE(d.condensedLeft, c.settings.useCondensed ? f.condensedHoldMax : 0);
                // The closing stock becomes the next day's opening stock; this has to come after
                // the day's checks, which still need the old values.
                held = d.resinLeft;
                condensed = d.condensedLeft;
            }
        }
    }
}

TEST(ScheduleRules, WeeklyBossesOnceAWeekTheFirstThreeDiscounted) {
    auto& f = shipped().schedule;
    for (auto& c : planCases()) {
        SCOPED_TRACE(c.what);
        auto s = schedule(planOf(c.goals), c.settings);
        std::set<std::string> bosses;
        int inWeek = 0, total = 0;
        for (auto& d : s.days) {
            // Weekday 0 is the reset. The schedule starts on a Monday, so the first week is a full
            // one as well.
            if (d.weekday == 0) {
                bosses.clear();
                inWeek = 0;
            }
            for (auto& claim : d.claims) {
                if (claim.kind != ClaimKind::WeeklyBoss) continue;
                ++total;
                EXPECT_TRUE(bosses.insert(claim.place).second) << claim.place << " twice in a week, day " << d.index;
                EXPECT_EQ(claim.times, 1);
                // inWeek still holds the number of claims before this one, so the price follows
                // the order within the week. With five claims a week, those at 0, 1 and 2 are
                // discounted and those at 3 and 4 cost the full amount.
                EXPECT_EQ(claim.resin, inWeek < f.weeklyDiscountedPerWeek ? f.weeklyDiscounted : f.weeklyFull) << d.index;
                ++inWeek;
                EXPECT_LE(inWeek, c.settings.weeklyBossClaims);
            }
        }
        EXPECT_GT(total, 0);
    }
}

TEST(ScheduleRules, MoreResinRankOrInventoryNeverMakesAGoalLater) {
    const std::vector<Goal> goals = {talents("HuTao", 1, 7), character("Ganyu", 0, 3, {1, 1, 1}, {1, 1, 1}),
                                     talents("Xingqiu", 2, 6)};
    planner::GameSettings base;
    base.adventureRank = 40;
    base.resinPerDay = 120;
    // Each row betters one thing against the base and leaves the goals alone, so no goal may
    // finish later than before.
    struct Better {
        const char* what;
        planner::GameSettings settings;
        std::map<std::string, std::int64_t> have;
    };
    auto more = base;
    more.resinPerDay = 300;
    auto higher = base;
    higher.adventureRank = 56;  // world level 8, talent domain level 4
    const Better rows[] = {
        {"more resin a day", more, {}},
        {"a higher world level", higher, {}},
        {"books at hand", base, {{"GuideToDiligence", 20}, {"TeachingsOfDiligence", 30}}},
        {"boss materials at hand", base, {{"HoarfrostCore", 10}}},
    };
    const auto before = schedule(planOf(goals), base);
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto after = schedule(planOf(goals, r.have), r.settings);
        for (std::size_t g = 0; g < goals.size(); ++g) {
            ASSERT_GE(before.goals[g].expectedDay, 0);
            // At most the same day, not strictly earlier: books for Hu Tao, for example, need not
            // move a goal that waits for something else.
            EXPECT_LE(after.goals[g].expectedDay, before.goals[g].expectedDay) << g;
        }
    }
    // Here the gain must be real. Xingqiu stops at level 6 and needs no weekly boss, so no weekly
    // limit holds the goal back and 300 resin instead of 120 has to show.
    EXPECT_LT(schedule(planOf(goals), more).goals[2].expectedDay, before.goals[2].expectedDay);  // no weekly items
}

TEST(ScheduleRules, AGoalTheInventoryCoversIsDoneToday) {
    const Goal g = talents("HuTao", 1, 3);
    // The goal's own needs are typed in as its inventory, so nothing is missing; planOf adds the
    // mora.
    auto needs = planner::needsOf(shipped().data, g);
    auto s = schedule(planOf({g}, needs.materials));
    ASSERT_EQ(s.goals.size(), 1u);
    EXPECT_EQ(s.goals[0].expectedDay, 0);
    EXPECT_EQ(s.goals[0].earlyDay, 0);
    EXPECT_EQ(s.goals[0].lateDay, 0);
    // A finished plan still has its day 0, without claims, and that day lists the goal by its id.
    ASSERT_EQ(s.days.size(), 1u);
    EXPECT_TRUE(s.days[0].claims.empty());
    EXPECT_EQ(s.days[0].finished, std::vector<planner::GoalId>{1});

    // Covered through crafting: 3 of the tier below for each book of the next.
    auto crafted = needs.materials;
    // The lower tier has to be raised before the higher one is erased, as the amount is read from
    // it. Needing 2 guides, say, adds 6 teachings.
    crafted["TeachingsOfDiligence"] += 3 * crafted["GuideToDiligence"];
    crafted.erase("GuideToDiligence");
    EXPECT_EQ(schedule(planOf({g}, crafted)).goals[0].expectedDay, 0);
    // Without the mora and EXP, ley lines make it up.
    auto poor = needs.materials;
    // An explicit 0 stays through planOf's defaults. With the books covered and no levels asked
    // for, mora is all that is missing, so the first claim has to be a ley line for it.
    poor["Mora"] = 0;
    auto s2 = schedule(planOf({g}, poor));
    EXPECT_GE(s2.goals[0].expectedDay, 0);
    ASSERT_FALSE(s2.days.empty());
    ASSERT_FALSE(s2.days[0].claims.empty());
    EXPECT_EQ(s2.days[0].claims[0].kind, ClaimKind::LeyLineMora);
}

// The range worked out a slice at a time (as the screens do, over frames) is the one planSchedule gives.
TEST(ScheduleRange, InSlicesItIsTheSameRange) {
    for (auto& c : planCases()) {
        SCOPED_TRACE(c.what);
        const auto plan = planOf(c.goals);
        const auto whole = schedule(plan, c.settings, quick(97));
        // Built with no players, so it has the expected plan and leaves the range for fill() to
        // write in.
        auto sliced = schedule(plan, c.settings, quick(0));
        planner::PlayerRange range(plan, shipped().schedule, c.settings, kMonday, 0, quick(97));
        int slices = 0;
        while (!range.step(10)) ++slices;
        // step returns true on the slice that finishes, and that one is not counted: nine slices
        // make 90 players and the tenth does the last 7.
        EXPECT_EQ(slices, 9) << "97 players, 10 a slice";
        EXPECT_TRUE(range.done());
        range.fill(sliced);
        ASSERT_EQ(sliced.goals.size(), whole.goals.size());
        for (std::size_t g = 0; g < whole.goals.size(); ++g) {
            EXPECT_EQ(sliced.goals[g].earlyDay, whole.goals[g].earlyDay) << g;
            EXPECT_EQ(sliced.goals[g].lateDay, whole.goals[g].lateDay) << g;
        }
    }
}

TEST(ScheduleRange, ContainsTheExpectedDayAndRepeats) {
    for (auto& c : planCases()) {
        SCOPED_TRACE(c.what);
        const auto plan = planOf(c.goals);
        // Two runs with the same options and seed must agree in the range and in the claims of
        // each day, otherwise a screen could show other numbers each time it is opened.
        const auto a = schedule(plan, c.settings, quick(200));
        const auto b = schedule(plan, c.settings, quick(200));
        for (std::size_t g = 0; g < a.goals.size(); ++g) {
            auto& f = a.goals[g];
            SCOPED_TRACE(g);
            ASSERT_GE(f.expectedDay, 0);
            ASSERT_GE(f.earlyDay, 0);
            // The expected day comes from average drops and the range from rolled ones, so nothing
            // but this check ties them together.
            EXPECT_LE(f.earlyDay, f.expectedDay);
            EXPECT_GE(f.lateDay, f.expectedDay);
            EXPECT_EQ(f.earlyDay, b.goals[g].earlyDay);
            EXPECT_EQ(f.lateDay, b.goals[g].lateDay);
            EXPECT_EQ(f.expectedDay, b.goals[g].expectedDay);
        }
        ASSERT_EQ(a.days.size(), b.days.size());
        for (std::size_t d = 0; d < a.days.size(); ++d) {
            ASSERT_EQ(a.days[d].claims.size(), b.days[d].claims.size()) << d;
            for (std::size_t i = 0; i < a.days[d].claims.size(); ++i) {
                EXPECT_EQ(a.days[d].claims[i].place, b.days[d].claims[i].place);
                EXPECT_EQ(a.days[d].claims[i].times, b.days[d].claims[i].times);
            }
        }
    }
    // Another seed may move the range, never the expected plan.
    const auto plan = planOf(planCases()[0].goals);
    // The seed feeds the simulated players' rolls alone. The expected day is worked out without
    // them and has to stay the same.
    auto other = quick(200);
    other.seed = 7;
    EXPECT_EQ(schedule(plan, {}, other).goals[0].expectedDay, schedule(plan, {}, quick(200)).goals[0].expectedDay);
}

TEST(SchedulePriority, ALowerGoalNeverDelaysAHigherOne) {
    // first is planned alone and then with the goals of after behind it. The cases let them
    // compete for different things: the same books, the day's resin, or the one weekly claim.
    struct Case {
        const char* what;
        Goal first;
        std::vector<Goal> after;
        planner::GameSettings settings;
    };
    planner::GameSettings oneWeekly;
    oneWeekly.weeklyBossClaims = 1;
    planner::GameSettings thin;
    thin.resinPerDay = 60;
    const Case cases[] = {
        {"the same books", talents("HuTao", 1, 8), {talents("Ganyu", 1, 8)}, {}},
        {"other domains and bosses", talents("Bennett", 1, 8), {character("Ganyu", 0, 5, {1, 1, 1}, {1, 1, 1}), talents("Keqing", 1, 8)}, {}},
        {"one weekly claim", talents("HuTao", 6, 9), {talents("Xingqiu", 6, 9), talents("Keqing", 6, 9)}, oneWeekly},
        {"little resin", character("HuTao", 0, 4, {1, 1, 1}, {4, 4, 4}), {talents("Keqing", 1, 6)}, thin},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto alone = schedule(planOf({c.first}), c.settings);
        std::vector<Goal> all = {c.first};
        all.insert(all.end(), c.after.begin(), c.after.end());
        const auto together = schedule(planOf(all), c.settings);
        ASSERT_GE(alone.goals[0].expectedDay, 0);
        // Sharing the plan may not cost the first goal a day. Finishing earlier is allowed, so
        // this does not ask for equality.
        EXPECT_LE(together.goals[0].expectedDay, alone.goals[0].expectedDay);
        // Priority must not starve the rest either: each lower goal still gets a day within the
        // horizon.
        for (std::size_t g = 1; g < together.goals.size(); ++g) EXPECT_GE(together.goals[g].expectedDay, 0) << g;
    }
}

TEST(SchedulePriority, TodaysDomainGoesToALowerGoalUnlessTheFirstKeepsTheResin) {
    // Monday: Prosperity (Keqing) open, Diligence (Hu Tao) closed until Tuesday.
    ASSERT_EQ(planner::gameWeekday(kMonday, 0), 0);
    auto& f = shipped().schedule;
    // Both cases have the same second goal and differ in how far Hu Tao's talents go, which
    // decides whether Monday's resin is worth keeping for Tuesday.
    struct Case {
        const char* what;
        int hutaoTo;
        bool keeps;  // Hu Tao needs more of Tuesday's domain than Tuesday's resin pays
    };
    for (auto c : {Case{"a little of tomorrow's domain", 3, false}, Case{"much of tomorrow's domain", 8, true}}) {
        SCOPED_TRACE(c.what);
        const auto s = schedule(planOf({talents("HuTao", 1, c.hutaoTo), talents("Keqing", 1, 6)}));
        ASSERT_GT(s.days.size(), 1u);
        int keqing = 0, hutaoTuesday = 0;
        for (auto& claim : s.days[0].claims) {
            EXPECT_FALSE(claim.goal == 1 && claim.kind == ClaimKind::TalentDomain);
            if (claim.kind == ClaimKind::TalentDomain && claim.goal == 2) keqing += claim.times;
        }
        // Tuesday's runs are valued at the normal price instead of by claim.resin, which is 0 for
        // runs paid with condensed resin. More than 180 shows that Monday's savings were really
        // used.
        for (auto& claim : s.days[1].claims)
            if (claim.goal == 1) hutaoTuesday += claim.times * f.talentDomainResin;
        // Condensed resin is turned back into the resin it cost, so the sum is what Monday passes
        // on in either form.
        const std::int32_t held = s.days[0].resinLeft + s.days[0].condensedLeft * f.condensedCost;
        if (c.keeps) {
            EXPECT_EQ(keqing, 0);
            // Also shows that nothing was wasted: what was not spent is all still there.
            EXPECT_EQ(held, 180 - s.days[0].resinSpent);  // all but Hu Tao's own weekly boss
            EXPECT_GT(hutaoTuesday, 180);
        } else {
            // Nine runs at 20 are 180, the whole of Monday's resin, so nothing is left to hold. Hu
            // Tao's goal ends at level 3 here and asks for no weekly boss.
            EXPECT_EQ(keqing, 9);
            EXPECT_EQ(held, 0);
        }
    }
}

TEST(ScheduleProblems, WhatCannotBeDoneIsSaidPerGoalAndMaterial) {
    // Finds a problem by goal id, material and kind, and also wants a reason in words: an entry
    // with an empty why counts as not found.
    auto find = [](const planner::Schedule& s, planner::GoalId goal, const std::string& what, planner::ProblemKind kind) {
        for (auto& p : s.problems)
            if (p.goal == goal && p.what == what && p.kind == kind) return !p.why.empty();
        return false;
    };
    using planner::ProblemKind;
    // The weekly slot item no boss drops and the crown; the rest still gets a day.
    auto s = schedule(planOf({talents("TravelerPyro", 8, 10)}));
    EXPECT_TRUE(find(s, 1, "TheCornerstoneOfStarsAndFlames", ProblemKind::NoSource));
    EXPECT_TRUE(find(s, 1, "CrownOfInsight", ProblemKind::NoSource));
    // A need without a source leaves the goal incomplete, yet it still gets the day on which
    // everything else is ready.
    EXPECT_FALSE(s.goals[0].complete);
    EXPECT_GE(s.goals[0].expectedDay, 0);
    EXPECT_TRUE(find(s, 1, "SaurianCrownedWarriorsGoldenWhistle", ProblemKind::NotCounted));  // enemy drops

    // Weapon EXP has no source; a local specialty without an amount per round is left out, with one it counts.
    Goal w = planner::defaultGoal(shipped().data, GoalKind::Weapon, "AmosBow");
    // Phase 1 at level 40 needs weapon EXP, which the plan cannot farm. The weapon is goal 1 here
    // and the character goal 2.
    w.targetPhase = 1;
    w.targetLevel = 40;
    const Goal ascend = character("HuTao", 0, 2, {1, 1, 1}, {1, 1, 1});
    auto s2 = schedule(planOf({w, ascend}));
    EXPECT_TRUE(find(s2, 1, "weaponExp", ProblemKind::NoSource));
    // Ores that cover it leave no problem.
    EXPECT_FALSE(find(schedule(planOf({w, ascend}, {{"MysticEnhancementOre", 100}})), 1, "weaponExp", ProblemKind::NoSource));
    EXPECT_TRUE(find(s2, 2, "SilkFlower", ProblemKind::NotCounted));
    // Unlike a missing source, a material that is merely not counted leaves the goal complete.
    EXPECT_TRUE(s2.goals[1].complete);
    planner::GameSettings picks;
    picks.localSpecialtyPerRound = 5;
    auto s3 = schedule(planOf({ascend}), picks);
    EXPECT_FALSE(find(s3, 1, "SilkFlower", ProblemKind::NotCounted));
    // 3 + 10 silk flowers at 5 a round every other day: the third round, day 4.
    EXPECT_GE(s3.goals[0].expectedDay, 4);
    // Checked before the days are indexed; the rounds of day 0 and day 1 are compared below.
    ASSERT_GT(s3.days.size(), 2u);
    ASSERT_FALSE(s3.days[0].gathered.empty());
    bool silk = false;
    for (auto& g : s3.days[0].gathered) silk = silk || (g.material == "SilkFlower" && g.counted && g.count == 5);
    EXPECT_TRUE(silk);
    // The day after a round must not list the flower again, or it would be counted before it has
    // grown back.
    for (auto& g : s3.days[1].gathered) EXPECT_NE(g.material, "SilkFlower");

    // No resin: nothing within the horizon.
    planner::GameSettings none;
    none.resinPerDay = 0;
    auto short_ = quick(20);
    // A short horizon keeps the case quick, and it is what the 60 days below come from: with
    // nothing to claim the plan runs to its end.
    short_.horizonDays = 60;
    auto s4 = schedule(planOf({talents("Keqing", 1, 4)}), none, short_);
    EXPECT_EQ(s4.goals[0].expectedDay, -1);
    EXPECT_EQ(s4.goals[0].lateDay, -1);
    // The material is empty because the problem concerns the goal as a whole.
    EXPECT_TRUE(find(s4, 1, "", ProblemKind::BeyondHorizon));
    EXPECT_EQ(s4.days.size(), 60u);
}

// ---- what the player ticked today ------------------------------------------------

namespace {

// Monday: Andrius for Keqing's weekly material (30), then Taishan Mansion for her books (7 runs, 140).
std::vector<Goal> tickedGoals() { return {talents("Keqing", 6, 9), character("Ganyu", 0, 4, {1, 1, 1}, {1, 1, 1})}; }

// The plan with what the ticked claims were expected to give typed in as counts.
planner::Plan withWhatTheyBrought(const std::vector<Goal>& goals, const planner::TodayDone& done) {
    // Averages are rounded up, as counts are whole: 2.2 becomes 3. The plan then holds at least
    // what the ticked claims were expected to bring, so no goal should finish later for it. Yields
    // that are not materials are skipped.
    auto plan = planOf(goals);
    for (auto& c : done.claims)
        for (auto& y : c.expected)
            if (shipped().data.material(y.what)) plan.setHave(y.what, plan.have(y.what) + std::int64_t(std::ceil(y.count)));
    return plan;
}

// The first day (from day 0) that claims the weekly boss, with what it cost; -1 when none.
std::pair<std::int32_t, std::int32_t> firstClaimOf(const planner::Schedule& s, const std::string& boss) {
    // Days and claims are read in order, so the first match is the earliest. The pair holds the
    // day and the price, which together show both the wait and the discount.
    for (auto& d : s.days)
        for (auto& c : d.claims)
            if (c.kind == ClaimKind::WeeklyBoss && c.place == boss) return {d.index, c.resin};
    return {-1, 0};
}

}  // namespace

TEST(ScheduleTicks, TodayPlansOnlyTheRestOfTheResinAndATickedWeeklyBossWaitsForTheReset) {
    const auto goals = tickedGoals();
    const auto plain = schedule(planOf(goals));
    // The cases below pick claims by index, 0 for Andrius and 1 for the domain. If the plan
    // changed, these checks would stop the test before it ticked the wrong ones.
    ASSERT_EQ(plain.days[0].claims.size(), 2u);
    ASSERT_EQ(plain.days[0].claims[0].place, "Andrius");
    ASSERT_EQ(plain.days[0].claims[1].kind, ClaimKind::TalentDomain);
    struct Case {
        const char* what;
        std::vector<std::size_t> ticked;
        std::int32_t done;  // resin ticked
    };
    const Case cases[] = {
        {"the weekly boss", {0}, 30},
        {"the domain, its books typed in", {1}, 140},
        {"both, in the order made", {0, 1}, 170},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The ticks are taken from the plan as it was before their yields were typed in; the
        // schedule afterwards uses the plan that has them.
        const auto done = tickedOf(planOf(goals), {}, c.ticked);
        auto options = quick();
        planner::tickedInto(done, options);
        EXPECT_EQ(options.resinDoneToday, c.done);
        const auto s = schedule(withWhatTheyBrought(goals, done), {}, options);
        const auto& today = s.days.at(0);
        EXPECT_EQ(today.resinDone, c.done);
        EXPECT_LE(today.resinSpent, today.resinIn - c.done) << "only the rest of today's resin";
        const bool weeklyTicked = std::count(c.ticked.begin(), c.ticked.end(), 0u) > 0;
        const auto [day, cost] = firstClaimOf(s, "Andrius");
        if (weeklyTicked) {
            // Day 0 is a Monday, so day 7 is the next one. The new week also starts its discounts
            // afresh, hence the lower price.
            EXPECT_EQ(day, 7) << "not again before next Monday's reset";
            EXPECT_EQ(cost, shipped().schedule.weeklyDiscounted);
        } else {
            EXPECT_EQ(day, 0);
        }
        // With what the ticks brought typed in, the rest of today is as planned and no goal is later.
        std::vector<std::pair<std::string, std::int32_t>> rest, planned;
        // The claims of the original day that were not ticked, in their order. With both ticked
        // this is empty, and the 10 resin left of 180 must not bring in a new claim.
        for (std::size_t k = 0; k < plain.days[0].claims.size(); ++k)
            if (std::find(c.ticked.begin(), c.ticked.end(), k) == c.ticked.end())
                rest.emplace_back(plain.days[0].claims[k].place, plain.days[0].claims[k].times);
        for (auto& claim : today.claims) planned.emplace_back(claim.place, claim.times);
        EXPECT_EQ(planned, rest);
        for (std::size_t g = 0; g < goals.size(); ++g) EXPECT_LE(s.goals[g].expectedDay, plain.goals[g].expectedDay) << g;
    }
    // Nothing ticked is the plan as it was.
    auto none = quick();
    // An empty record must leave the options without effect; the schedule is compared day by day
    // with the one made without it.
    planner::tickedInto({}, none);
    const auto same = schedule(planOf(goals), {}, none);
    ASSERT_EQ(same.days.size(), plain.days.size());
    for (std::size_t d = 0; d < same.days.size(); ++d) {
        ASSERT_EQ(same.days[d].claims.size(), plain.days[d].claims.size()) << d;
        EXPECT_EQ(same.days[d].resinSpent, plain.days[d].resinSpent) << d;
        for (std::size_t k = 0; k < same.days[d].claims.size(); ++k) {
            EXPECT_EQ(same.days[d].claims[k].place, plain.days[d].claims[k].place);
            EXPECT_EQ(same.days[d].claims[k].times, plain.days[d].claims[k].times);
        }
    }
    for (std::size_t g = 0; g < goals.size(); ++g) EXPECT_EQ(same.goals[g].expectedDay, plain.goals[g].expectedDay);
}

TEST(ScheduleTicks, WeeklyBossesTickedEarlierInTheWeekCountUntilTheReset) {
    auto& f = shipped().schedule;
    const auto goals = tickedGoals();
    const std::int64_t wednesday = kMonday + 2 * 86400;
    const auto monday = tickedOf(planOf(goals), {}, {0});  // Andrius ticked on Monday
    const std::int64_t week = planner::gameWeekStart(monday.day, 0, f.weeklyResetWeekday);
    // The week starts at the Monday's own day start, so for that day both values are the same
    // number.
    EXPECT_EQ(week, monday.day);
    // The facts list materials, and one boss can drop several, so a place is taken only when it is
    // not there yet. Three different ones are needed to use up the discounts.
    std::vector<std::string> others;  // weekly bosses Keqing does not need
    for (auto& [key, mf] : shipped().facts)
        if (mf.place == planner::PlaceKind::WeeklyBoss && mf.placeName != "Andrius" &&
            std::find(others.begin(), others.end(), mf.placeName) == others.end())
            others.push_back(mf.placeName);
    ASSERT_GE(others.size(), 3u);
    // Writes a record by hand, since the plan for these goals would not claim three other bosses
    // on one Monday. Unlike tickedOf it sets the week too.
    auto bossesDone = [&](std::vector<std::string> places) {
        planner::TodayDone r;
        r.day = monday.day;
        r.week = week;
        for (auto& p : places) {
            planner::DoneClaim c;
            c.kind = ClaimKind::WeeklyBoss;
            c.place = p;
            c.resin = 30;
            r.claims.push_back(c);
        }
        return r;
    };
    planner::GameSettings five;
    five.weeklyBossClaims = 5;
    struct Case {
        const char* what;
        planner::TodayDone record;
        planner::GameSettings settings;
        std::int32_t day, cost;  // Andrius's first claim from Wednesday
    };
    // Counted from Wednesday, day 5 is the next Monday. With three others done, a limit of five
    // still lets Andrius be claimed today, but as the fourth and at full price; a limit of three
    // makes it wait. Moved back seven days, Monday's record belongs to another week and has no
    // effect.
    const Case cases[] = {
        {"Andrius on Monday", monday, five, 5, f.weeklyDiscounted},
        {"three others on Monday, five claims a week", bossesDone({others[0], others[1], others[2]}), five, 0, f.weeklyFull},
        {"three others on Monday, three claims a week", bossesDone({others[0], others[1], others[2]}), {}, 5, f.weeklyDiscounted},
        {"ticked in another week", [&] { auto r = monday; r.day -= 7 * 86400; return r; }(), five, 0, f.weeklyDiscounted},
    };
    const std::int64_t wednesdayStart = monday.day + 2 * 86400;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings Monday's record to Wednesday: the claims are dropped, as they belong to that
        // day's resin, while the bosses done this week still have to reach the options.
        const auto now = planner::todayDoneOn(c.record, wednesdayStart, week);
        EXPECT_TRUE(now.claims.empty()) << "Monday's ticks are not Wednesday's";
        auto options = quick();
        planner::tickedInto(now, options);
        // Monday's resin must not be taken from Wednesday's, even though its weekly claims still
        // count.
        EXPECT_EQ(options.resinDoneToday, 0);
        const auto s = schedule(planOf(goals), c.settings, options, wednesday);
        EXPECT_EQ(s.days[0].resinDone, 0);
        EXPECT_EQ(firstClaimOf(s, "Andrius"), std::make_pair(c.day, c.cost));
    }
    // Next Monday the week is new.
    const auto next = planner::todayDoneOn(monday, monday.day + 7 * 86400, week + 7 * 86400);
    EXPECT_TRUE(next.claims.empty());
    EXPECT_TRUE(next.weekly.empty());
}
