// The game day (it turns at 04:00, in local time or at the offset the player
// picks) and the board's Today card, which lists what the goals still miss
// that can be farmed on it, one row per place.
#include <gtest/gtest.h>

#include <set>

#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "engine/ui.h"
#include "goals/goal_list.h"
#include "goals/today_section.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "schedule/plan_screen.h"
#include "schedule/schedule_keeper.h"
#include "schedule/today_done_keeper.h"
#include "settings/game_settings_keeper.h"

namespace {

// Counts from Monday as 0 to Sunday as 6, the numbering GameDay::weekday() returns, so the names
// compare with its result directly. Reordering them would break the expectations below.
enum Day { Mon, Tue, Wed, Thu, Fri, Sat, Sun };

struct Moment {
    int day, hour, minute, second;  // in January 2021
};

struct GameDayCase {
    const char* what;
    // nullopt leaves the key unwritten, which means local time; "i:0" is a real choice of UTC and
    // gives another answer on a device that is not at UTC.
    std::optional<std::string> stored;  // dayRolloverOffset
    std::int32_t deviceOffset;          // minutes
    Moment local;                       // on the device
    int weekday;
};

}  // namespace

TEST(GameDay, TheDayTurnsAt0400InLocalTimeOrAtTheChosenOffset) {
    // The 21st is a Thursday. At "i:480" a UTC device showing 19:59 on the 20th stands at 03:59 on
    // the 21st, which still belongs to Wednesday; a minute later it is Thursday. At "i:840", 14:00
    // on the 21st becomes 04:00 on the 22nd, hence Friday. In the last case 09:00 at UTC+9 is
    // 00:00 UTC, so Wednesday, where local time would say Thursday.
    const GameDayCase cases[] = {
        {"local, a minute before 04:00", std::nullopt, 0, {21, 3, 59, 59}, Wed},
        {"local, at 04:00", std::nullopt, 0, {21, 4, 0, 0}, Thu},
        {"local at UTC+9, before 04:00", std::nullopt, 540, {21, 3, 59, 0}, Wed},
        {"local at UTC+9, at 04:00", std::nullopt, 540, {21, 4, 0, 0}, Thu},
        {"local midnight is not the turn", std::nullopt, -300, {21, 0, 0, 1}, Wed},
        {"UTC+8 from a UTC device: 19:59 is 03:59 there", "i:480", 0, {20, 19, 59, 0}, Wed},
        {"UTC+8 from a UTC device: 20:00 is 04:00 there", "i:480", 0, {20, 20, 0, 0}, Thu},
        {"UTC-5 from UTC+1: 09:59 is 03:59 there", "i:-300", 60, {21, 9, 59, 0}, Wed},
        {"UTC-5 from UTC+1: 10:00 is 04:00 there", "i:-300", 60, {21, 10, 0, 0}, Thu},
        {"UTC+14 runs a day ahead", "i:840", 0, {21, 14, 0, 0}, Fri},
        {"UTC-12 runs behind", "i:-720", 0, {21, 15, 59, 0}, Wed},
        {"UTC+0 is not local", "i:0", 540, {21, 9, 0, 0}, Wed},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost host;
        // The stored choice, the device's offset and the date are all in place before launch, so
        // the first weekday read already rests on them.
        if (c.stored) host.store.values[GameDay::kRolloverKey] = *c.stored;
        host.clock.offsetMinutes = c.deviceOffset;
        host.clock.setDate(2021, 1, c.local.day, c.local.hour, c.local.minute, c.local.second);
        host.launch();
        ASSERT_NE(GameDay::i, nullptr);
        EXPECT_EQ(GameDay::i->weekday(), c.weekday);
    }
}

TEST(GameDay, TheDayTurnsWhileTheAppRuns) {
    NativeHost host;
    host.clock.setDate(2021, 1, 21, 3, 59, 59);
    host.launch();
    EXPECT_EQ(GameDay::i->weekday(), Wed);
    // One second on is exactly 04:00:00, but the weekday keeps its value until a frame has run.
    // Code that moves the clock must run a frame before it reads the day.
    host.clock.setUnix(host.clock.unix + 1);
    EXPECT_EQ(GameDay::i->weekday(), Wed) << "read once a frame";
    host.frame();
    // The calendar date was the 21st on both sides of the turn, so it is the hour and not the date
    // that moves the game day.
    EXPECT_EQ(host.clock.date.day, 21);
    EXPECT_EQ(GameDay::i->weekday(), Thu);
}

TEST(GameDay, AnUnusableStoredSettingIsKeptAsideAndLocalTimeIsUsed) {
    // In order: not a number, a number under the text tag, a value in range that is not a whole
    // hour, 15 hours (past +14), -13 hours (past -12), and the lowest 32-bit integer.
    for (const char* stored : {"i:abc", "s:480", "i:90", "i:900", "i:-780", "i:-2147483648"}) {
        SCOPED_TRACE(stored);
        NativeHost host;
        host.store.values[GameDay::kRolloverKey] = stored;
        host.clock.setDate(2021, 1, 21, 3, 0);  // Wednesday's game day locally; any listed offset from +1 on says Thursday
        host.launch();
        // Needed beside the weekday: -13 hours would put 03:00 on the 21st at 14:00 on the 20th,
        // which is Wednesday too, so the weekday alone would not show that the value had been
        // taken.
        EXPECT_FALSE(GameDay::i->fixedOffset());
        EXPECT_EQ(GameDay::i->weekday(), Wed);
        EXPECT_EQ(host.store.values[std::string(GameDay::kRolloverKey) + ".unreadable"], stored);
    }
}

TEST(GameDay, TheAboutSheetSetsTheOffsetAndItIsRemembered) {
    NativeHost host;
    host.clock.setDate(2021, 1, 20, 22, 0);  // UTC device: Wednesday, 06:00 Thursday at UTC+8
    host.launch();
    host.tap("DisclaimerButton");
    ASSERT_TRUE(host.shown("DayRollover/DayRolloverChoice"));
    EXPECT_EQ(host.text("DayRollover/Caption"), "The day turns at 04:00 in");
    auto& dropdown = *host.require("DayRollover/DayRolloverChoice").get<engine::Dropdown>();
    // Local time plus the 27 whole hours from -12 to +14. The index is therefore the hour plus 13:
    // UTC+0 is 13, UTC+8 is 21 and UTC+14 is 27.
    ASSERT_EQ(dropdown.options.size(), 28u);
    EXPECT_EQ(dropdown.options.front(), "Local time");
    // The label uses the minus sign U+2212, not a hyphen, so a comparison with a typed "-" would
    // fail.
    EXPECT_EQ(dropdown.options[1], "UTC\u221212:00");
    EXPECT_EQ(dropdown.options[13], "UTC+00:00");
    EXPECT_EQ(dropdown.options.back(), "UTC+14:00");
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(GameDay::i->weekday(), Wed);

    // 21 - 13 = 8 hours, stored in minutes as 480. The clock's 22:00 on Wednesday is then 06:00 on
    // Thursday.
    dropdown.setValue(21);  // UTC+08:00
    host.frame();
    EXPECT_EQ(host.store.values[GameDay::kRolloverKey], "i:480");
    EXPECT_EQ(GameDay::i->weekday(), Thu);

    host.reopen();
    EXPECT_EQ(GameDay::i->weekday(), Thu);
    host.tap("DisclaimerButton");
    // Looked up again after the reopen, because the earlier reference belongs to the run that
    // ended.
    auto& again = *host.require("DayRollover/DayRolloverChoice").get<engine::Dropdown>();
    EXPECT_EQ(again.value(), 21);
    again.setValue(0);
    host.frame();
    // count() rather than [], which would insert the very key whose absence is being checked.
    EXPECT_EQ(host.store.values.count(GameDay::kRolloverKey), 0u) << "local time is the key's absence";
    EXPECT_EQ(GameDay::i->weekday(), Wed);
}

namespace {

// Launches the app on a Wednesday with an empty plan for each test. The helpers change goals
// through PlanKeeper, run a frame so the card follows, then read the card from the live object
// tree.
struct TodayCard : ::testing::Test {
    NativeHost host;
    void SetUp() override {
        host.clock.setDate(2021, 1, 20, 10, 0);  // a Wednesday
        host.launch();
    }
    const planner::Plan& plan() { return PlanKeeper::i->plan(); }
    planner::GoalId add(planner::Goal g) {
        auto r = PlanKeeper::i->addGoal(g);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(r.ok()) << r.refused.value_or("");
        host.frame();
        // Takes the id from the end of the list, which relies on addGoal appending the new goal.
        return plan().goals().back().id;
    }
    // Talent 1 -> 2 of the first ability: one talent book and one common drop.
    planner::GoalId addTalentGoal(const std::string& character) {
        planner::Goal g;
        g.subject = character;
        // Level and phase equal their targets, so the one talent step is all the goal asks for.
        g.level = g.targetLevel = 50;
        g.phase = g.targetPhase = 2;  // talent level 2 needs phase 2
        g.talents = {1, 1, 1};
        g.targetTalents = {2, 1, 1};
        g.portrait = "character/" + character;
        return add(g);
    }
    // Ascension 4 -> 5: gems, the boss drop, a local specialty and a common drop.
    planner::GoalId addAscensionGoal(const std::string& character) {
        // Starts from the default goal for the character and then fixes each range by hand. The
        // talents equal their targets, so that only the level and phase steps need materials.
        planner::Goal g = planner::defaultGoal(plan().data(), planner::GoalKind::Character, character);
        g.level = 70;
        g.targetLevel = 80;
        g.phase = 4;
        g.targetPhase = 5;
        g.talents = g.targetTalents = {1, 1, 1};
        return add(g);
    }
    // A destroyed child can still be listed under its parent for a while, so those marked for
    // destruction are skipped; counting them would give too many rows after a rebuild. The
    // pointers do not own the objects, so fetch them again after a frame that may rebuild the
    // card.
    std::vector<engine::ScreenObject*> live(engine::ScreenObject& parent) {
        std::vector<engine::ScreenObject*> out;
        for (auto& c : parent.children())
            if (!c->pendingDestroy()) out.push_back(c.get());
        return out;
    }
    std::vector<engine::ScreenObject*> rows() { return live(host.require("TodayCard/TodayList")); }
    // A row as the player reads it.
    struct Shown {
        // Holds copies of the texts, so a card read before a change can be compared with one read
        // after it, even when the rows themselves were replaced.
        std::string what, cost, cls;
        bool tick = false, done = false;
        std::vector<std::pair<std::string, std::string>> chips;  // material, line
        std::vector<const engine::Picture*> faces;
    };
    std::vector<Shown> card() {
        std::vector<Shown> out;
        for (auto* o : rows()) {
            auto& r = *o->get<TodayRow>();
            // activeSelf looks at the tick's own switch. A row folded away would make
            // activeInHierarchy false even for a claim that has a tick.
            Shown s{r.placeName->text(), r.cost->text(), o->styleClass(), r.tick->object()->activeSelf(), r.done, {}, {}};
            for (auto* c : live(*r.materials))
                s.chips.emplace_back(c->get<TodayMaterial>()->material, c->get<TodayMaterial>()->missing->text());
            for (auto* f : live(*r.portraits)) s.faces.push_back(f->get<engine::Image>()->picture());
            out.push_back(std::move(s));
        }
        return out;
    }
    // Folded rows stay in the list but are inactive, so this can be less than rows().size().
    std::size_t shownRows() {
        std::size_t n = 0;
        for (auto* r : rows()) n += r->activeInHierarchy();
        return n;
    }
};

}  // namespace

TEST_F(TodayCard, HiddenWhileThePlanHasNoGoals) {
    host.frame();
    EXPECT_FALSE(host.shown("TodayCard"));
    auto id = addTalentGoal("Fischl");
    EXPECT_TRUE(host.shown("TodayCard"));
    PlanKeeper::i->removeGoal(id);
    host.frame();
    EXPECT_FALSE(host.shown("TodayCard"));
}

TEST_F(TodayCard, OneRowPerClaimOfTodaysPlanThenTheGathering) {
    addTalentGoal("Fischl");  // Teachings of Ballad: Wednesday, Saturday, Sunday
    addTalentGoal("Amber");   // Teachings of Freedom: Monday, Thursday, Sunday
    EXPECT_EQ(host.text("TodayCard/Title"), "Today \u00B7 Wednesday");
    ASSERT_NE(ScheduleKeeper::i->schedule(), nullptr);
    EXPECT_FALSE(ScheduleKeeper::i->rangeReady()) << "the card never runs the range";
    auto& s = *ScheduleKeeper::i->schedule();
    auto& day = s.days.at(0);
    // Must hold before front() is called on the next line.
    ASSERT_FALSE(day.claims.empty());
    EXPECT_EQ(day.claims.front().place, "Forsaken Rift") << "Fischl's book opens today, Amber's tomorrow";

    auto list = card();
    // Strictly more rows than claims: this makes list[k] valid for each claim and guarantees at
    // least one gathering row after them.
    ASSERT_GT(list.size(), day.claims.size());
    auto& catalogue = host.app().catalogue();
    std::string claims;
    for (std::size_t k = 0; k < day.claims.size(); ++k) {
        auto& c = day.claims[k];
        auto& r = list[k];
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.what, claimWhat(c, s));
        // rfind from position 0 is a prefix test: the row may add more text after the claim's
        // cost.
        EXPECT_EQ(r.cost.rfind(claimCost(c), 0), 0u) << r.cost;
        EXPECT_TRUE(r.tick) << "a claim has its tick";
        EXPECT_FALSE(r.done);
        ASSERT_EQ(r.faces.size(), 1u);
        EXPECT_EQ(r.faces[0], goalSubjectPicture(*plan().goal(c.goal)));
        for (auto& [key, line] : r.chips) {
            // A chip may show only what this claim is expected to give; the line below ties its
            // number to the plan's own missing count.
            EXPECT_TRUE(std::any_of(c.expected.begin(), c.expected.end(), [&](auto& y) { return y.what == key; })) << key;
            EXPECT_TRUE(line.ends_with(std::to_string(plan().materials().at(key).missing) + " missing")) << line;
        }
        // Rebuilds the summary piece by piece in the schedule's order, as "claim for name, claim
        // for name", so the text compared below also proves the order of the claims.
        claims += (k ? ", " : "") + claimText(c, s) + " for " + goalSubjectName(*plan().goal(c.goal));
    }
    // Cuts the text before the first space, so the number of runs is left open and only the place
    // and its level are fixed.
    EXPECT_EQ(list[0].what.substr(list[0].what.find(' ')), " \u00D7 Forsaken Rift (IV)");
    ASSERT_EQ(list[0].chips.size(), 1u);
    EXPECT_EQ(list[0].chips[0].first, "TeachingsOfBallad");
    EXPECT_EQ(catalogue.material("TeachingsOfBallad")->materialName, "Teachings of Ballad");
    EXPECT_TRUE(list[0].chips[0].second.starts_with("about ")) << list[0].chips[0].second;
    EXPECT_EQ(host.text("TodayCard/TodaySummary"),
              claims + " \u00B7 " + std::to_string(day.resinSpent) + " of 180 resin");
    // After the claims, the gathering: no tick, no resin.
    for (std::size_t k = day.claims.size(); k < list.size(); ++k) {
        EXPECT_TRUE(list[k].what == "Gather" || list[k].what == "From enemies") << list[k].what;
        EXPECT_FALSE(list[k].tick);
        EXPECT_TRUE(list[k].cost.starts_with("No resin")) << list[k].cost;
        EXPECT_FALSE(list[k].chips.empty());
    }
    EXPECT_FALSE(host.shown("TodayCard/NothingLeft"));
    EXPECT_FALSE(host.shown("TodayCard/TodayTickHint"));

    // Thursday's game day begins at 04:00: the card follows.
    host.clock.setDate(2021, 1, 21, 3, 59, 59);
    host.frames(2);
    EXPECT_EQ(card()[0].chips.at(0).first, "TeachingsOfBallad");
    host.clock.setDate(2021, 1, 21, 4, 0, 0);
    host.frames(2);
    EXPECT_EQ(host.text("TodayCard/Title"), "Today \u00B7 Thursday");
    list = card();
    // Searched by place, since the row's position in Thursday's plan is not fixed. The place is
    // the same as on Wednesday, and the chip is what tells the two days apart.
    auto rift = std::find_if(list.begin(), list.end(), [](auto& r) { return r.what.ends_with(" \u00D7 Forsaken Rift (IV)"); });
    ASSERT_NE(rift, list.end()) << "the same domain gives Amber's book on Thursdays";
    ASSERT_EQ(rift->chips.size(), 1u);
    EXPECT_EQ(rift->chips[0].first, "TeachingsOfFreedom");
}

TEST_F(TodayCard, CountsAndSettingsMoveTheCardInTheNextFrame) {
    addTalentGoal("Fischl");
    const std::string key = "TeachingsOfBallad";
    const auto need = plan().materials().at(key).need;
    // Reads the card anew on each call and returns a copy, so each check after a frame sees the
    // current rows. No value means the row is gone.
    auto domainRow = [&]() -> std::optional<Shown> {
        for (auto& r : card())
            if (r.what.ends_with("Forsaken Rift (IV)")) return r;
        return std::nullopt;
    };
    ASSERT_TRUE(domainRow());
    // The edge of the count: need - 1 leaves 1 missing and keeps the row, and need itself leaves 0
    // and removes it.
    PlanKeeper::i->setHave(key, need - 1);
    host.frame();
    ASSERT_TRUE(domainRow()) << "one short";
    EXPECT_TRUE(domainRow()->chips.at(0).second.ends_with(" 1 missing")) << domainRow()->chips.at(0).second;
    PlanKeeper::i->setHave(key, need);
    host.frame();
    EXPECT_FALSE(domainRow()) << "covered";

    // No resin a day: nothing to claim, the gathering still shows.
    auto settings = GameSettingsKeeper::i->settings();
    // Changes a copy and hands the whole set back through change(), which is what makes the card
    // follow in the next frame.
    settings.resinPerDay = 0;
    GameSettingsKeeper::i->change(settings);
    host.frame();
    EXPECT_EQ(host.text("TodayCard/TodaySummary"), "Nothing to spend resin on today: gather below");
    auto list = card();
    ASSERT_FALSE(list.empty());
    for (auto& r : list) EXPECT_FALSE(r.tick) << r.what;
    // Everything in hand: nothing left at all.
    const auto materials = plan().materials();  // a copy: each change clears the plan's
    for (auto& [k, m] : materials) PlanKeeper::i->setHave(k, m.need);
    host.frame();
    EXPECT_TRUE(card().empty());
    EXPECT_EQ(host.text("TodayCard/TodaySummary"), "Nothing to spend resin on today");
    // The card itself stays, because the goals still exist; it hides only when the plan has none.
    // The list and the fold button give way to the line for nothing left.
    EXPECT_TRUE(host.shown("TodayCard"));
    EXPECT_FALSE(host.shown("TodayCard/TodayList"));
    EXPECT_FALSE(host.shown("TodayCard/TodayFold"));
    EXPECT_TRUE(host.shown("TodayCard/NothingLeft"));
}

TEST_F(TodayCard, FoldsToThreeRowsAndShowsAllOnRequestForTheRun) {
    addAscensionGoal("KaedeharaKazuha");  // Maguu Kenki with the gems, Gather
    addAscensionGoal("HuTao");            // Pyro gems and Hu Tao's boss, Gather
    addTalentGoal("Fischl");              // Forsaken Rift
    addTalentGoal("Noelle");              // Taishan Mansion on Wednesdays
    const auto all = rows().size();
    const auto claims = ScheduleKeeper::i->schedule()->days[0].claims.size();
    // Without more rows than the fold keeps there would be no fold button, and the checks below
    // would have nothing to test.
    ASSERT_GT(all, TodaySection::kFolded);
    EXPECT_EQ(shownRows(), TodaySection::kFolded);
    // Checks which rows stay as well as how many: the first ones in order, so the top of today's
    // plan remains visible.
    for (std::size_t k = 0; k < rows().size(); ++k) EXPECT_EQ(rows()[k]->activeInHierarchy(), k < TodaySection::kFolded);
    ASSERT_TRUE(host.shown("TodayCard/TodayFold"));
    // The number counts claims and not rows, because gathering rows are named in the text but not
    // counted.
    const auto label = "Show all (" + std::to_string(claims) + " claims and gathering)";
    EXPECT_EQ(host.text("TodayCard/TodayFold"), label);

    host.tap("TodayCard/TodayFold");
    EXPECT_EQ(shownRows(), all);
    EXPECT_EQ(host.text("TodayCard/TodayFold"), "Show fewer");

    // A change that builds the rows again keeps them all shown.
    PlanKeeper::i->setHave(plan().materials().begin()->first, 1);
    addTalentGoal("Amber");
    host.frame();
    // Compared with the present number of rows rather than with the earlier one, as the new goal
    // may have changed it.
    EXPECT_EQ(shownRows(), rows().size());
    EXPECT_EQ(host.text("TodayCard/TodayFold"), "Show fewer");

    host.tap("TodayCard/TodayFold");
    EXPECT_EQ(shownRows(), TodaySection::kFolded);
    EXPECT_TRUE(host.text("TodayCard/TodayFold").starts_with("Show all (")) << host.text("TodayCard/TodayFold");
}

TEST_F(TodayCard, AMaterialOpensItsMaterialViewAndBackReturnsToTheBoard) {
    addAscensionGoal("KaedeharaKazuha");
    auto current = [] { return MenuManager::i->CurrentMenu ? MenuManager::i->CurrentMenu->name() : ""; };
    // The second material of a row: a tap opens that one, not the row's first.
    engine::ScreenObject* chip = nullptr;
    // Stops at the first row with two or more chips and takes index 1, so that a tap wired to the
    // row's first material would open the wrong view and fail.
    for (auto* r : rows())
        if (auto chips = live(*r->get<TodayRow>()->materials); chips.size() >= 2) {
            chip = chips[1];
            break;
        }
    ASSERT_TRUE(chip);
    // The key is copied before the tap, so the check does not depend on the chip once the view has
    // changed.
    const auto key = chip->get<TodayMaterial>()->material;
    host.tap(*chip);
    EXPECT_EQ(current(), "PanelEditMenu");
    EXPECT_EQ(host.text("PanelEditMenu/PanelInfo(Clone)/Header/Body/MaterialName"), host.app().catalogue().material(key)->materialName);
    host.tap("PanelEditMenu/Back");
    EXPECT_EQ(current(), "DefaultMenu");
}

TEST_F(TodayCard, ATickMarksTheClaimDoneAndTheRestOfTodayIsPlannedOnTheResinLeft) {
    addTalentGoal("Fischl");
    addAscensionGoal("KaedeharaKazuha");
    const auto before = card();
    const auto summary = host.text("TodayCard/TodaySummary");
    const auto counts = plan().inventory();
    ASSERT_GE(before.size(), 2u);
    // Index 1 and not 0, so that the row's move to the top after the tick can be seen. Rows and
    // claims share their order at the start of the list, so row 1 is also claims.at(1) below.
    ASSERT_TRUE(before[1].tick);
    // A copy, because ticking makes the schedule plan today again and the claim leaves the planned
    // list.
    const auto ticked = ScheduleKeeper::i->schedule()->days[0].claims.at(1);

    host.tap(*rows()[1]->get<TodayRow>()->tick->object());
    host.frame();
    ASSERT_EQ(TodayDoneKeeper::i->done().claims.size(), 1u);
    EXPECT_EQ(TodayDoneKeeper::i->done().claims[0].place, ticked.place);
    EXPECT_NE(host.store.values.at(TodayDoneKeeper::kKey).find(ticked.place), std::string::npos) << "stored at once";
    auto after = card();
    EXPECT_TRUE(after[0].done) << "a ticked claim comes first";
    EXPECT_EQ(after[0].what, before[1].what);
    EXPECT_EQ(after[0].cost, "Done \u00B7 " + before[1].cost);
    EXPECT_EQ(after[0].cls, "today-row done");
    EXPECT_TRUE(rows()[0]->get<TodayRow>()->tick->isOn());
    EXPECT_TRUE(host.shown("TodayCard/TodayTickHint"));
    auto& day = ScheduleKeeper::i->schedule()->days[0];
    EXPECT_EQ(day.resinDone, ticked.resin);
    // If the ticked claim cost 40 of 180 resin, what is still planned may use 140 at most.
    EXPECT_LE(day.resinSpent, day.resinIn - ticked.resin) << "the rest of today on the resin left";
    const std::string resin = std::to_string(ticked.resin) + " of 180 resin spent";
    EXPECT_NE(host.text("TodayCard/TodaySummary").find(resin), std::string::npos) << host.text("TodayCard/TodaySummary");
    EXPECT_NE(host.text("TodayCard/TodaySummary"), summary);
    EXPECT_EQ(plan().inventory(), counts) << "a tick changes no count";

    // The plan screen's Today says the same.
    const auto spentToday = day.resinDone + day.resinSpent;
    host.tap("TodayCard/TodayWhen");
    host.frames(3);
    auto days = live(host.require("PlanDays"));
    ASSERT_FALSE(days.empty());
    auto& first = *days[0]->get<PlanDayRow>();
    EXPECT_EQ(first.title->text(), "Today");
    EXPECT_TRUE(first.claims->text().starts_with("\u2713 " + before[1].what)) << first.claims->text();
    EXPECT_TRUE(first.resin->text().starts_with("Resin " + std::to_string(spentToday) + " of 180")) << first.resin->text();
    host.tap("PlanMenu/MenuHeader/BackButton");
    ASSERT_TRUE(host.shown("TodayCard"));

    // Taken back: the card is as it was.
    host.tap(*rows()[0]->get<TodayRow>()->tick->object());
    host.frame();
    EXPECT_TRUE(TodayDoneKeeper::i->done().claims.empty());
    after = card();
    // Must match before the loop, which reads both lists by the same index.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].what, before[k].what);
        EXPECT_EQ(after[k].cost, before[k].cost);
        EXPECT_EQ(after[k].cls, "today-row");
    }
    EXPECT_EQ(host.text("TodayCard/TodaySummary"), summary);
}

TEST_F(TodayCard, TicksStayForTheDayAndAWeeklyBossForTheWeek) {
    addTalentGoal("Fischl");
    // Kazuha's talents to 8: his weekly boss's material.
    planner::Goal g = planner::defaultGoal(plan().data(), planner::GoalKind::Character, "KaedeharaKazuha");
    // Level and phase are already at their targets, and all three talents go from 6 to 8, so the
    // materials come from the talents alone.
    g.level = g.targetLevel = 90;
    g.phase = g.targetPhase = 6;
    g.talents = {6, 6, 6};
    g.targetTalents = {8, 8, 8};
    add(g);
    // Returns the index of the first weekly row in the wanted state, or -1 when there is none. The
    // index also fits rows(), since card() walks the same list.
    auto weeklyRow = [&](bool done) -> int {
        auto list = card();
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k].what.starts_with("Weekly: ") && list[k].done == done) return int(k);
        return -1;
    };
    const int planned = weeklyRow(false);
    ASSERT_GE(planned, 0);
    const auto boss = card()[std::size_t(planned)].what;
    host.tap(*rows()[std::size_t(planned)]->get<TodayRow>()->tick->object());
    host.frame();
    // A ticked claim moves to the top, so the index itself is checked and not just that the row
    // exists.
    ASSERT_EQ(weeklyRow(true), 0);
    EXPECT_EQ(weeklyRow(false), -1) << "not claimed twice in a week";

    // Starts the app again on the same store, so the tick seen next must come from the saved
    // record.
    host.reopen();
    host.frames(2);
    EXPECT_EQ(weeklyRow(true), 0) << "kept that day";
    EXPECT_EQ(card()[0].what, boss);

    host.clock.setDate(2021, 1, 21, 4, 0, 0);  // Thursday
    host.frames(2);
    EXPECT_EQ(weeklyRow(true), -1) << "yesterday's ticks are not today's";
    EXPECT_EQ(weeklyRow(false), -1) << "the boss waits for Monday's reset";
    // The tick has left the day's claims but is held here, which is why the boss is neither shown
    // as done nor planned again.
    EXPECT_EQ(TodayDoneKeeper::i->done().weekly.size(), 1u);
    // An empty list has no object after its bracket, so this text is absent once the claims are
    // cleared.
    EXPECT_EQ(host.store.values.at(TodayDoneKeeper::kKey).find("\"claims\":[{"), std::string::npos) << "the passed day is cleared in the store";

    // The week turns at 04:00 on Monday the 25th, five days after the tick, so the boss is free to
    // be planned again.
    host.clock.setDate(2021, 1, 25, 4, 0, 0);  // Monday
    host.frames(2);
    EXPECT_TRUE(TodayDoneKeeper::i->done().weekly.empty());
    EXPECT_GE(weeklyRow(false), 0) << "a new week";
}

TEST_F(TodayCard, IdleFramesChangeNothingInTheCard) {
    addTalentGoal("Fischl");
    host.frames(3);
    std::set<std::uint32_t> card;
    // A std::function, because the lambda calls itself by name to walk the whole subtree. A change
    // is marked on the object it touches, so the card's own id would not be enough.
    std::function<void(engine::ScreenObject&)> collect = [&](engine::ScreenObject& o) {
        card.insert(o.id());
        for (auto& c : o.children()) collect(*c);
    };
    collect(host.require("TodayCard"));
    // Takes away the marks left by building the card, so that what is read after the 120 frames
    // was marked during them.
    host.world().takeDirty();
    host.frames(120);
    // Objects outside the card may change freely; only marks on the ids collected above count as a
    // failure.
    for (auto [id, bits] : host.world().takeDirty()) EXPECT_FALSE(card.count(id)) << "object " << id << " bits " << bits;
}
