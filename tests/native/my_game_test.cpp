// The My game sheet: reached from the About sheet, each setting stored as it
// changes, a damaged stored value kept aside, the region turning the game
// day, and the settings in the backup and the full reset.
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "app/game_day.h"
#include "app/plan_backup.h"
#include "app/plan_keeper.h"
#include "engine/ui.h"
#include "hosts/native/native_host.h"
#include "settings/game_settings_keeper.h"

namespace {

using planner::GameSettings;
// Path from the screen root down to the sheet's body. It ends in a slash, so a row's path such as
// "Resin/ResinRow" is appended as it is.
const std::string kBody = "MyGameMenu/MyGameScroll/MyGameBody/";

// Starts from the board, since the first tap is the board's button for the About sheet. A failed
// ASSERT here returns from this helper and not from the test, so a caller goes on and fails again
// further down.
void openSheet(NativeHost& host) {
    host.tap("DisclaimerButton");
    host.tap("DisclaimerMenu/Card/MyGameButton");
    ASSERT_TRUE(host.shown("MyGameMenu"));
    ASSERT_FALSE(host.shown("DisclaimerMenu"));
}

// The Today card's title, read on the board (where the card is), then back to the sheet.
std::string todayTitle(NativeHost& host) {
    // Needs the sheet to be open: it goes back through the About sheet, closes that, and runs a
    // frame before the title is read. Because openSheet follows, the caller carries on with a
    // freshly opened sheet, which tests the sheet's opening state as well.
    host.tap("MyGameMenu/MenuHeader/BackButton");
    host.tap("DisclaimerMenu/Card/CloseDisclaimer");
    host.frame();
    std::string title = host.text("TodayCard/Title");
    openSheet(host);
    return title;
}

// Looked up on each call, so the caller gets the widget of the present run even after reopen() or
// a restore.
engine::Dropdown& regionChoice(NativeHost& host) {
    return *host.require(kBody + "Server/RegionRow/RegionChoice").get<engine::Dropdown>();
}

// The row is given with its section, as in "Progress/RankRow"; a bare row name would not complete
// the path.
engine::InputField& field(NativeHost& host, const std::string& row) {
    return *host.require(kBody + row + "/Field/Input").get<engine::InputField>();
}

// Replaces the whole text, ends the edit as a player leaving the field would, and runs a frame, so
// callers can look at the labels and the store straight away.
void type(NativeHost& host, const std::string& row, const std::string& text) {
    auto& f = field(host, row);
    f.setText(text);
    f.endEdit();
    host.frame();
}

// What is stored now, read as the app reads it.
GameSettings stored(NativeHost& host) {
    // Reads the store itself and not the keeper, so a setting changed in memory but not written is
    // caught. The first two characters are the type tag, so "s:{...}" is parsed from the brace on.
    auto it = host.store.values.find(GameSettingsKeeper::kKey);
    // No stored value gives the defaults, so comparing with defaults can't tell "nothing stored"
    // from "defaults stored". Where that matters, the tests count the key instead.
    if (it == host.store.values.end()) return {};
    auto r = planner::decodeGameSettings(engine::Json::parse(it->second.substr(2)), host.app().settingsFacts());
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(r.problems.empty()) << it->second;
    return r.value;
}

}  // namespace

// `expected` follows the player's changes one by one and is compared as a whole, so a change that
// also disturbs another setting fails the test.
TEST(MyGame, TheSheetEditsAndStoresEachSettingAtOnce) {
    NativeHost host;
    host.launch();
    openSheet(host);
    auto& region = regionChoice(host);
    // An ASSERT, as the lines below index the list. Positions 0 to 3 are regions, 4 is local time
    // and 5 a fixed offset; the other tests pick by these numbers.
    ASSERT_EQ(region.options.size(), 6u);
    EXPECT_EQ(region.options[0], "America (UTC\u221205:00)");
    EXPECT_EQ(region.options[3], "TW, HK, MO (UTC+08:00)");
    EXPECT_EQ(region.options[4], "Local time");
    EXPECT_EQ(region.options[5], "Fixed offset\u2026");
    // With nothing stored the day follows the device, so the choice starts on local time.
    EXPECT_EQ(region.value(), 4);
    EXPECT_EQ(field(host, "Progress/RankRow").text(), "60");
    EXPECT_EQ(host.text(kBody + "Progress/RankRow/Field/WorldLevel"), "World level 9");
    EXPECT_EQ(field(host, "Resin/ResinRow").text(), "180");
    EXPECT_EQ(field(host, "Estimates/WeeklyRow").text(), "2");
    EXPECT_EQ(host.text(kBody + "Estimates/WeeklyRow/Tag"), "estimate");
    EXPECT_FALSE(host.shown(kBody + "Estimates/WeeklyRow/Field/Reset")) << "the usual value is in use";
    EXPECT_EQ(field(host, "Estimates/SpecialtyRow").text(), "") << "the facts give no number";
    EXPECT_EQ(host.store.values.count(GameSettingsKeeper::kKey), 0u) << "opening the sheet stores nothing";

    GameSettings expected;
    region.setValue(1);
    host.frame();
    expected.region = "Europe";
    EXPECT_EQ(stored(host), expected);

    // The spaces around the number are dropped: " 45 " is stored as 45, and the field is rewritten
    // as "45".
    type(host, "Progress/RankRow", " 45 ");
    expected.adventureRank = 45;
    EXPECT_EQ(stored(host), expected);
    EXPECT_EQ(field(host, "Progress/RankRow").text(), "45");
    EXPECT_EQ(host.text(kBody + "Progress/RankRow/Field/WorldLevel"), "World level 6");
    // Rank 45 gives world level 6, where the switch is offered; one tap makes the label 5. The row
    // has to be there before it can be tapped.
    ASSERT_TRUE(host.shown(kBody + "Progress/LowerRow"));
    host.tap(kBody + "Progress/LowerRow/LowerToggle");
    expected.lowerWorldLevel = true;
    EXPECT_EQ(stored(host), expected);
    EXPECT_EQ(host.text(kBody + "Progress/RankRow/Field/WorldLevel"), "World level 5 (one lower)");
    // Below world level 5 the switch goes, and with it the lower level.
    type(host, "Progress/RankRow", "39");
    expected.adventureRank = 39;
    expected.lowerWorldLevel = false;
    EXPECT_EQ(stored(host), expected);
    EXPECT_FALSE(host.shown(kBody + "Progress/LowerRow"));
    EXPECT_EQ(host.text(kBody + "Progress/RankRow/Field/WorldLevel"), "World level 4");

    type(host, "Resin/ResinRow", "240");
    expected.resinPerDay = 240;
    host.tap(kBody + "Resin/CondensedRow/CondensedToggle");
    expected.useCondensed = false;
    // Two steps up and one down that end on 4 exercise both buttons; the stored value is compared
    // further down, together with the other changes.
    host.tap(kBody + "Resin/ClaimsRow/Stepper/Plus");
    host.tap(kBody + "Resin/ClaimsRow/Stepper/Plus");
    host.tap(kBody + "Resin/ClaimsRow/Stepper/Minus");
    expected.weeklyBossClaims = 4;
    EXPECT_EQ(host.text(kBody + "Resin/ClaimsRow/Stepper/Value"), "4");
    // A decimal comma is taken like a point, so "2,5" is stored as 2.5.
    type(host, "Estimates/WeeklyRow", "2,5");
    expected.weeklyMaterialPerClaim = 2.5;
    type(host, "Estimates/SpecialtyRow", "12");
    expected.localSpecialtyPerRound = 12;
    EXPECT_EQ(stored(host), expected);
    EXPECT_TRUE(host.shown(kBody + "Estimates/WeeklyRow/Field/Reset"));
    // Reset empties the optional instead of storing the usual number. The field shows 2 again
    // because that is the usual value, and the button goes since the player has no value of their
    // own left.
    host.tap(kBody + "Estimates/WeeklyRow/Field/Reset");
    expected.weeklyMaterialPerClaim.reset();
    EXPECT_EQ(stored(host), expected);
    EXPECT_EQ(field(host, "Estimates/WeeklyRow").text(), "2");
    EXPECT_FALSE(host.shown(kBody + "Estimates/WeeklyRow/Field/Reset"));

    // Back returns to the About sheet; a new run shows what was stored.
    host.tap("MyGameMenu/MenuHeader/BackButton");
    EXPECT_TRUE(host.shown("DisclaimerMenu"));
    EXPECT_FALSE(host.shown("MyGameMenu"));
    host.reopen();
    // The keeper is reached through its static pointer again, and the choice below is looked up
    // again: `region` was taken in the earlier run.
    EXPECT_EQ(GameSettingsKeeper::i->settings(), expected);
    openSheet(host);
    EXPECT_EQ(regionChoice(host).value(), 1);
    EXPECT_EQ(field(host, "Progress/RankRow").text(), "39");
    EXPECT_EQ(field(host, "Resin/ResinRow").text(), "240");
    EXPECT_EQ(field(host, "Estimates/SpecialtyRow").text(), "12");
    EXPECT_EQ(host.text(kBody + "Resin/ClaimsRow/Stepper/Value"), "4");
    EXPECT_FALSE(host.require(kBody + "Resin/CondensedRow/CondensedToggle").get<engine::Toggle>()->isOn());
    // The back key returns to the About sheet too.
    host.system.backHeld = true;
    // One frame with the key down is the press; it is let go afterwards so that it isn't held into
    // later frames.
    host.frame();
    host.system.backHeld = false;
    EXPECT_TRUE(host.shown("DisclaimerMenu"));
}

// Three good values go in first, each different from the starting 60, 180 and 2, so "It stays 45"
// can't be met by a default.
TEST(MyGame, TypedTextThatCannotBeUsedIsRefusedWithAReasonAndTheValueKept) {
    NativeHost host;
    host.launch();
    openSheet(host);
    type(host, "Progress/RankRow", "45");
    type(host, "Resin/ResinRow", "200");
    type(host, "Estimates/WeeklyRow", "1.5");
    // The stored text itself is kept for comparison, so a refused entry may not change even how
    // the value is written.
    const auto before = host.store.values.at(GameSettingsKeeper::kKey);
    struct Case {
        const char* row;
        const char* text;
        const char* reason;
    };
    // The numbers sit just past the limits: 0 and 61 for a rank of 1 to 60, 2001 for resin, 1001
    // for the weekly estimate. "45.0" is refused although it equals the present value, and the
    // very long number gets the length reason instead of the range one.
    const Case cases[] = {
        {"Progress/RankRow", "61", "Type a whole number from 1 to 60. It stays 45."},
        {"Progress/RankRow", "0", "Type a whole number from 1 to 60. It stays 45."},
        {"Progress/RankRow", "", "Type a whole number from 1 to 60. It stays 45."},
        {"Progress/RankRow", "4 5", "Type a whole number from 1 to 60. It stays 45."},
        {"Progress/RankRow", "45.0", "Type a whole number from 1 to 60. It stays 45."},
        {"Progress/RankRow", "-3", "Type a whole number from 1 to 60. It stays 45."},
        {"Progress/RankRow", "9999999999999999999999", "Type at most 6 characters. It stays 45."},
        {"Resin/ResinRow", "2001", "Type a whole number from 0 to 2,000. It stays 200."},
        {"Resin/ResinRow", "lots", "Type a whole number from 0 to 2,000. It stays 200."},
        {"Estimates/WeeklyRow", "0", "Type a number above 0 and at most 1,000, like 2 or 2.5. It stays 1.5."},
        {"Estimates/WeeklyRow", "1.2.3", "Type a number above 0 and at most 1,000, like 2 or 2.5. It stays 1.5."},
        {"Estimates/WeeklyRow", "NaN", "Type a number above 0 and at most 1,000, like 2 or 2.5. It stays 1.5."},
        {"Estimates/WeeklyRow", "1001", "Type a number above 0 and at most 1,000, like 2 or 2.5. It stays 1.5."},
        {"Estimates/WeeklyRow", ".", "Type a number above 0 and at most 1,000, like 2 or 2.5. It stays 1.5."},
    };
    // The cases share one run. As a refused entry leaves the value alone, each case on a row still
    // expects the same "It stays" number, whatever was typed before it.
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " \"" + c.text + "\"");
        type(host, c.row, c.text);
        EXPECT_EQ(host.text(kBody + c.row + "/Refused"), c.reason);
        EXPECT_EQ(field(host, c.row).text(), c.text) << "what was typed stays to be put right";
        EXPECT_EQ(host.store.values.at(GameSettingsKeeper::kKey), before);
    }
    // A good entry clears the reason.
    type(host, "Progress/RankRow", "50");
    EXPECT_EQ(host.text(kBody + "Progress/RankRow/Refused"), "");
    EXPECT_EQ(stored(host).adventureRank, 50);
}

// `stored` is the raw value with its type tag; `rank` and `resin` are what the sheet should show
// after reading as much of it as possible.
TEST(MyGame, ADamagedStoredValueIsKeptAsideAndTheSheetShowsWhatCouldBeRead) {
    struct Case {
        const char* what;
        std::string stored;
        int rank, resin;
    };
    // One bad field costs just that field: rank "x" falls back to 60 while 300 resin is kept. A
    // value that can't be parsed, or has the wrong tag, falls back to 60 and 180. The long bracket
    // runs check that depth alone doesn't bring the reader down: closed, they spoil the region and
    // leave the resin readable.
    const Case cases[] = {
        {"not JSON", "s:{\"format\":1,", 60, 180},
        {"not text", "i:5", 60, 180},
        {"one field unusable", R"(s:{"format":1,"adventureRank":"x","resinPerDay":300})", 60, 300},
        {"nested deep", "s:{\"format\":1,\"resinPerDay\":300,\"region\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
         60, 300},
        {"nested too deep to close", "s:" + std::string(100000, '{'), 60, 180},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost host;
        // Put in before launch, because the copy aside is expected as soon as the app has started,
        // before the sheet is opened.
        host.store.values[GameSettingsKeeper::kKey] = c.stored;
        host.launch();
        EXPECT_EQ(host.store.values[std::string(GameSettingsKeeper::kKey) + ".unreadable"], c.stored);
        openSheet(host);
        EXPECT_EQ(field(host, "Progress/RankRow").text(), std::to_string(c.rank));
        EXPECT_EQ(field(host, "Resin/ResinRow").text(), std::to_string(c.resin));
        // The next change stores what is used, and the copy aside stays.
        type(host, "Progress/RankRow", "30");
        EXPECT_EQ(stored(host).adventureRank, 30);
        EXPECT_EQ(stored(host).resinPerDay, c.resin);
        EXPECT_EQ(host.store.values[std::string(GameSettingsKeeper::kKey) + ".unreadable"], c.stored);
    }
}

TEST(MyGame, ARegionTurnsTheGameDayAtItsOffset) {
    NativeHost host;
    host.clock.setDate(2021, 1, 20, 22, 0);  // a UTC device: Wednesday; 06:00 Thursday at UTC+8, 17:00 Wednesday at UTC-5
    host.launch();
    PlanKeeper::i->addGoal(planner::defaultGoal(host.app().planData(), planner::GoalKind::Character, "Amber"));
    host.frames(2);
    ASSERT_TRUE(host.shown("TodayCard"));
    EXPECT_EQ(host.text("TodayCard/Title"), "Today \u00B7 Wednesday");
    openSheet(host);
    // The order makes each step change the title: it starts on Wednesday, then Thursday,
    // Wednesday, Thursday. It also ends on choice 3, which the checks after the loop rely on.
    const std::pair<int, const char*> regions[] = {{2, "Thursday"}, {0, "Wednesday"}, {3, "Thursday"}};
    for (auto [choice, day] : regions) {
        regionChoice(host).setValue(choice);
        host.frame();
        // The choice doubles as an index into the facts' regions. That holds for 0 to 3 and not
        // for local time or a fixed offset.
        EXPECT_EQ(GameDay::i->offset(), host.app().settingsFacts().regions[std::size_t(choice)].utcOffsetMinutes);
        EXPECT_EQ(todayTitle(host), std::string("Today \u00B7 ") + day);
    }
    EXPECT_EQ(host.text(kBody + "Server/DayNote"), "The day turns at 04:00 and the week on Monday at 04:00, UTC+08:00.");
    EXPECT_FALSE(host.shown(kBody + "Server/OffsetRow"));

    // The About sheet shows the region's offset; a choice there is by hand and replaces the region.
    host.tap("MyGameMenu/MenuHeader/BackButton");
    auto& about = *host.require("DayRollover/DayRolloverChoice").get<engine::Dropdown>();
    // Offsets are in minutes, so 480 is 8 * 60 for UTC+08:00, and the -300 below is UTC-05:00.
    EXPECT_EQ(about.value(), GameDay::choiceOf(480));
    EXPECT_EQ(stored(host).region, "TW, HK, MO") << "showing it changes nothing";
    about.setValue(GameDay::choiceOf(-300));
    host.frame();
    // Choosing by hand empties the region, so the day no longer follows it.
    EXPECT_EQ(stored(host).region, "");
    EXPECT_EQ(GameDay::i->offset(), -300);

    // In the sheet that is a fixed offset, kept when the region list is left for it.
    host.tap("DisclaimerMenu/Card/MyGameButton");
    // At UTC-5 the clock stands at 17:00 on Wednesday, past the 04:00 turn.
    EXPECT_EQ(todayTitle(host), "Today \u00B7 Wednesday");
    EXPECT_EQ(regionChoice(host).value(), 5);
    ASSERT_TRUE(host.shown(kBody + "Server/OffsetRow"));
    auto& offset = *host.require(kBody + "Server/OffsetRow/OffsetChoice").get<engine::Dropdown>();
    EXPECT_EQ(offset.options[std::size_t(offset.value())], "UTC\u221205:00");
    // The position is the hour plus 12, so 8 + 12 = 20 picks UTC+08:00, stored below as 8 * 60 =
    // 480 minutes.
    offset.setValue(8 + 12);  // UTC+08:00
    host.frame();
    EXPECT_EQ(host.store.values[GameDay::kRolloverKey], "i:480");
    EXPECT_EQ(todayTitle(host), "Today \u00B7 Thursday");
    // From a region, "Fixed offset…" starts at the region's offset: the day does not move.
    regionChoice(host).setValue(0);
    host.frame();
    regionChoice(host).setValue(5);
    host.frame();
    // The last fixed offset was 480, so finding -300 shows that the region left behind sets the
    // start and not the older choice.
    EXPECT_EQ(host.store.values[GameDay::kRolloverKey], "i:-300");
    EXPECT_EQ(stored(host).region, "");
    regionChoice(host).setValue(4);  // local time
    host.frame();
    // Local time is stored as no key at all and read as an empty offset, which differs from an
    // offset of 0, meaning UTC.
    EXPECT_EQ(host.store.values.count(GameDay::kRolloverKey), 0u);
    EXPECT_FALSE(GameDay::i->offset());
    EXPECT_FALSE(host.shown(kBody + "Server/OffsetRow"));
    EXPECT_EQ(todayTitle(host), "Today \u00B7 Wednesday");
    // A region survives a new run.
    regionChoice(host).setValue(2);
    host.reopen();
    EXPECT_EQ(GameDay::i->offset(), 480);
    // Weekdays count from Monday as 0, so 3 is Thursday: 22:00 on Wednesday plus 8 hours is 06:00
    // the next day.
    EXPECT_EQ(GameDay::i->weekday(), 3);
}

// Covers both ways another copy's write is met: this run is told of it, or finds it when it next
// writes.
TEST(MyGame, AnotherOpenCopysSettingsAreTakenUpWithoutLosingThisOnesChange) {
    NativeHost host;
    host.clock.setDate(2021, 1, 20, 22, 0);
    host.launch();
    openSheet(host);
    type(host, "Progress/RankRow", "45");
    // Another copy (the same start) chose Asia and 300 resin.
    GameSettings theirs;
    theirs.region = "Asia";
    theirs.resinPerDay = 300;
    // Written straight into the store, past this run, then announced through storeChanged; the
    // frame after lets the app and the open sheet take it up.
    host.store.values[GameSettingsKeeper::kKey] = "s:" + planner::encodeGameSettings(theirs);
    host.app().store().storeChanged("");
    host.frame();
    EXPECT_EQ(host.runs(), 1) << "nothing restarts";
    auto now = GameSettingsKeeper::i->settings();
    EXPECT_EQ(now.region, "Asia");
    EXPECT_EQ(now.resinPerDay, 300);
    EXPECT_EQ(now.adventureRank, 60) << "their value: this run's 45 was stored before and they changed it since";
    EXPECT_EQ(regionChoice(host).value(), 2) << "the open sheet shows it";
    EXPECT_EQ(field(host, "Resin/ResinRow").text(), "300");
    EXPECT_EQ(GameDay::i->offset(), 480);

    // This run's change not yet seen there, their write found at this run's next write: both kept.
    GameSettings again = theirs;
    again.weeklyBossClaims = 1;
    host.store.values[GameSettingsKeeper::kKey] = "s:" + planner::encodeGameSettings(again);
    // No storeChanged this time. The last settings both sides share have 300 resin; they changed
    // the boss claims to 1 and this run changes the resin to 250. A plain overwrite would lose the
    // 1.
    type(host, "Resin/ResinRow", "250");
    EXPECT_EQ(host.runs(), 1);
    auto merged = stored(host);
    EXPECT_EQ(merged.weeklyBossClaims, 1);
    EXPECT_EQ(merged.resinPerDay, 250);
    EXPECT_EQ(merged.region, "Asia");
}

TEST(MyGame, TheBackupCarriesTheSettingsAndTheFullResetErasesThem) {
    GameSettings made;
    std::map<std::string, std::string> values;
    {
        NativeHost host;  // one run at a time: the app's single instances are class-wide
        host.launch();
        openSheet(host);
        regionChoice(host).setValue(0);
        host.frame();
        type(host, "Progress/RankRow", "52");
        type(host, "Estimates/WorldBossRow", "3.5");
        // Both are copied out before the block ends, since the keeper and the backup object belong
        // to the run that ends with it.
        made = GameSettingsKeeper::i->settings();
        values = PlanBackup::i->currentValues();
    }
    ASSERT_TRUE(values.count(GameSettingsKeeper::kKey));
    const auto file = backup::writeBackup(values, 1611144000);

    // Restored on another device: the settings come back.
    NativeHost other;
    other.launch();
    PlanBackup::i->offer(file);
    ASSERT_TRUE(other.shown("RestoreConfirm")) << (other.system.notices.empty() ? "" : other.system.notices.back());
    other.tap("RestoreConfirm/Card/Actions/Confirm");
    // Confirming starts a second run, so the checks below read what that run loaded. The offset of
    // -300 comes from the restored America region.
    EXPECT_EQ(other.runs(), 2);
    EXPECT_EQ(GameSettingsKeeper::i->settings(), made);
    EXPECT_EQ(GameDay::i->offset(), -300);

    // A backup whose settings cannot be read is refused whole.
    auto bad = values;
    // Rank 99 is outside 1 to 60. At launch one bad field would cost just itself, but in a backup
    // it refuses the file, and the problem has to say which part was at fault.
    bad[GameSettingsKeeper::kKey] = R"(s:{"format":1,"adventureRank":99})";
    auto read = backup::readBackup(backup::writeBackup(bad, 1611144000),
                                   {other.app().catalogue(), other.app().assets(), other.app().planData(),
                                    &other.app().settingsFacts()});
    EXPECT_FALSE(read.backup);
    EXPECT_NE(read.problem.find("your game settings"), std::string::npos) << read.problem;

    // The full reset erases them; what was kept aside stays.
    other.store.values[std::string(GameSettingsKeeper::kKey) + ".unreadable"] = "s:{";
    // die() is the full reset, and the new run is there after the next frame: launch was run 1,
    // the restore 2 and this is 3.
    GameAsset::i->die();
    other.frame();
    EXPECT_EQ(other.runs(), 3);
    EXPECT_EQ(other.store.values.count(GameSettingsKeeper::kKey), 0u);
    EXPECT_EQ(GameSettingsKeeper::i->settings(), GameSettings{});
    EXPECT_FALSE(GameDay::i->offset());
    EXPECT_EQ(other.store.values[std::string(GameSettingsKeeper::kKey) + ".unreadable"], "s:{");
}
