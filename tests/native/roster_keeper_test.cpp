// RosterKeeper: the roster and the last import's undo point kept under their
// own keys; an import and its undo through the one command; what cannot be
// used kept aside; another open copy's write taken up; both in the backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app_run.h"
#include "app/plan_backup.h"
#include "app/plan_keeper.h"
#include "app/stored_keys.h"
#include "broken_start.h"
#include "hosts/native/native_host.h"
#include "planner/exchange.h"
#include "planner/plan_store.h"
#include "roster/roster_keeper.h"

namespace {

using Json = nlohmann::json;
using planner::ExchangeSection;

// Asks the running app's own key table for the spelling, so the test files use the same keys that
// readExchange is given to look them up with.
std::string fileKey(NativeHost& h, ExchangeSection s, const std::string& key) {
    return h.app().exchangeKeys().fileKey(s, key);
}

// A file with two counts, a character and a weapon.
std::string exchangeFile(NativeHost& h, const std::string& mat, std::int64_t count) {
    // The tag comes from the planner's constant, while the version is written out here;
    // readExchange has to accept both or outcomeOf fails.
    Json doc = {{"format", planner::kExchangeFormatTag}, {"version", 2}, {"source", "A test"}};
    doc["materials"] = {{fileKey(h, ExchangeSection::Materials, mat), count},
                        {fileKey(h, ExchangeSection::Materials, planner::PlanData::kMora), 12345}};
    // Level 80 and the talents 6, 8 and 9 are what the roster should hold after an import; the
    // first test checks the level.
    doc["characters"] = Json::array({{{"key", fileKey(h, ExchangeSection::Characters, "Rosaria")},
                                      {"level", 80},
                                      {"ascension", 6},
                                      {"constellation", 1},
                                      {"talent", {{"auto", 6}, {"skill", 8}, {"burst", 9}}}}});
    doc["weapons"] = Json::array({{{"key", fileKey(h, ExchangeSection::Weapons, "CrescentPike")},
                                   {"level", 90},
                                   {"ascension", 6},
                                   {"refinement", 1},
                                   {"location", ""},
                                   {"lock", true}}});
    return doc.dump();
}

// Reads the text and plans the import against the plan and roster as they stand now, storing
// nothing. The host must be launched first, since both keepers are reached through their static
// pointers. EXPECT is used because gtest's ASSERT macros cannot return from a function that yields
// a value; the refusal is dereferenced only when the check fails.
planner::ImportOutcome outcomeOf(NativeHost& h, const std::string& text, planner::ImportChoice choice = {}) {
    auto read = planner::readExchange(text, h.app().planData(), h.app().exchangeKeys());
    EXPECT_FALSE(read.refused) << *read.refused;
    return planner::planImport(PlanKeeper::i->plan(), RosterKeeper::i->roster(), read, choice);
}

std::string someMaterial(NativeHost& h) { return h.app().catalogue().materials.front()->objectName; }

}  // namespace

// Follows one import through its whole life: plan edits, import, reopen, undo. The undo runs after
// the reopen, so it has to work from the stored undo point and not from anything left in memory.
TEST(RosterKeeper, AnImportIsStoredAtOnceReadBackAfterAReopenAndItsUndoPutsEverythingBack) {
    NativeHost h;
    h.launch();
    ASSERT_NE(RosterKeeper::i, nullptr);
    const auto mat = someMaterial(h);
    ASSERT_TRUE(PlanKeeper::i->setHave(mat, 4).ok());
    auto goal = planner::defaultGoal(h.app().planData(), planner::GoalKind::Character, "Rosaria");
    ASSERT_TRUE(PlanKeeper::i->addGoal(goal).ok());
    // The two edits above must be in the store before the snapshot is taken, because the undo is
    // later compared with these stored strings. The import below gets no such frames.
    h.frames(2);
    const auto before = h.store.values;
    for (const char* key : {PlanKeeper::kInventoryKey, PlanKeeper::kGoalsKey}) ASSERT_TRUE(before.count(key)) << key;
    const auto planBefore = PlanKeeper::i->plan().inventory();
    const auto goalsBefore = PlanKeeper::i->plan().goals();

    std::vector<planner::Change> heard;
    auto& listener = *RosterKeeper::i;  // any component stands for the listener's owner
    // The lambda holds a reference to the local vector, so listening ends right after the import.
    // One change is expected for the inventory, the goals and the roster together, not one for
    // each.
    PlanKeeper::i->listen(listener, [&](const planner::Change& c) { heard.push_back(c); });
    // The outcome is worked out in full as the argument, before import runs, so it is planned
    // against the old count of 4.
    auto r = RosterKeeper::i->import(outcomeOf(h, exchangeFile(h, mat, 250)));
    PlanKeeper::i->stopListening(listener);
    ASSERT_TRUE(r.ok()) << *r.refused;
    EXPECT_TRUE(r.change.roster);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].roster);
    // With the default choice the file's count replaces the old one: 4 becomes 250, not 254.
    EXPECT_EQ(PlanKeeper::i->plan().have(mat), 250);
    EXPECT_EQ(PlanKeeper::i->plan().have(planner::PlanData::kMora), 12345);
    ASSERT_NE(RosterKeeper::i->roster().character("Rosaria"), nullptr);
    EXPECT_EQ(RosterKeeper::i->roster().character("Rosaria")->level, 80);
    EXPECT_GT(PlanKeeper::i->plan().goals()[0].level, goalsBefore[0].level) << "the goal follows the roster";
    EXPECT_TRUE(RosterKeeper::i->canUndo());

    // Stored in the same moment as the plan, before any frame.
    for (const char* key : {RosterKeeper::kRosterKey, RosterKeeper::kUndoKey, PlanKeeper::kInventoryKey, PlanKeeper::kGoalsKey})
        ASSERT_TRUE(h.store.values.count(key)) << key;
    // A stored text value carries the prefix "s:" before its encoded form, so expected strings are
    // built with it.
    EXPECT_EQ(h.store.values.at(PlanKeeper::kInventoryKey), "s:" + planner::encodeInventory(PlanKeeper::i->plan().inventory()));
    EXPECT_EQ(h.store.values.at(RosterKeeper::kRosterKey), "s:" + planner::encodeRoster(RosterKeeper::i->roster()));

    // A copy, not a reference, because the reopen comes between it and the comparison.
    const auto roster = RosterKeeper::i->roster();
    h.reopen();
    EXPECT_EQ(RosterKeeper::i->roster(), roster);
    ASSERT_TRUE(RosterKeeper::i->canUndo()) << "the undo point is read back";

    ASSERT_TRUE(RosterKeeper::i->undo().ok());
    EXPECT_EQ(PlanKeeper::i->plan().inventory(), planBefore);
    EXPECT_EQ(PlanKeeper::i->plan().goals(), goalsBefore);
    EXPECT_EQ(RosterKeeper::i->roster(), planner::Roster{});
    EXPECT_FALSE(RosterKeeper::i->canUndo());
    // Undo removes the key itself instead of leaving an empty value, so a later start finds no
    // undo point.
    EXPECT_FALSE(h.store.values.count(RosterKeeper::kUndoKey));
    // The stored strings must match the snapshot exactly, which is stricter than the comparison of
    // decoded values above.
    EXPECT_EQ(h.store.values.at(PlanKeeper::kInventoryKey), before.at(PlanKeeper::kInventoryKey));
    EXPECT_EQ(h.store.values.at(PlanKeeper::kGoalsKey), before.at(PlanKeeper::kGoalsKey));
    EXPECT_FALSE(RosterKeeper::i->undo().ok()) << "nothing left to undo";
}

TEST(RosterKeeper, StoredValuesThatCannotBeUsedAreKeptAsideAndTheRestRead) {
    planner::Roster one;
    one.characters = {{"Rosaria", 80, 6, {6, 8, 9}, 1}};
    // One good character plus one with an unknown key: the reader should keep the first and still
    // put the stored value aside.
    Json partial = Json::parse(planner::encodeRoster(one));
    partial["characters"].push_back({{"key", "NoSuchHero"}, {"level", 1}, {"phase", 0}, {"talents", {1, 1, 1}}, {"constellation", 0}});
    // An undo point with default contents still counts as usable, so canUndo depends on a readable
    // value being there, not on what it would restore.
    const std::string goodUndo = "s:" + planner::encodeImportUndo({});
    Json badUndo = Json::parse(planner::encodeImportUndo({}));
    badUndo["format"] = 9;
    // Each row plants one stored value and gives the number of characters read, whether undo is
    // offered, and whether a copy is kept aside.
    struct Case {
        const char* what;
        const char* key;
        std::string stored;
        std::size_t characters;
        bool undo, aside;
    };
    const Case cases[] = {
        {"a usable roster", RosterKeeper::kRosterKey, "s:" + planner::encodeRoster(one), 1, false, false},
        {"one unknown character", RosterKeeper::kRosterKey, "s:" + partial.dump(), 1, false, true},
        {"a roster not JSON", RosterKeeper::kRosterKey, "s:{\"format\":1,", 0, false, true},
        {"a roster not text", RosterKeeper::kRosterKey, "i:5", 0, false, true},
        {"a usable undo point", RosterKeeper::kUndoKey, goodUndo, 0, true, false},
        {"an undo point of another format", RosterKeeper::kUndoKey, "s:" + badUndo.dump(), 0, false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost h;
        // Planted before launch, because the keeper reads its keys at the start. Each row has its
        // own host, so nothing carries over.
        h.store.values[c.key] = c.stored;
        h.launch();
        ASSERT_NE(RosterKeeper::i, nullptr);
        EXPECT_EQ(RosterKeeper::i->roster().characters.size(), c.characters);
        EXPECT_EQ(RosterKeeper::i->canUndo(), c.undo);
        const auto aside = h.store.values.find(std::string(c.key) + ".unreadable");
        // This has to be an ASSERT: the iterator is dereferenced below when a copy is expected.
        ASSERT_EQ(aside != h.store.values.end(), c.aside);
        if (c.aside) {
            // The copy is the whole original string, prefix included, even when part of it was
            // usable.
            EXPECT_EQ(aside->second, c.stored);
        }
    }
}

TEST(RosterKeeper, AnotherCopysImportIsTakenUp) {
    NativeHost h;
    h.launch();
    planner::Roster theirs;
    theirs.characters = {{"Rosaria", 80, 6, {6, 8, 9}, 1}};
    theirs.weapons = {{"CrescentPike", 90, 6, 1}};
    const auto revision = RosterKeeper::i->revision();
    // Writing straight into the host's store goes round this run's keeper, as a write by another
    // copy would. Both keys are set before storeChanged, so the roster and its undo point are
    // taken up together in the next frame.
    h.store.values[RosterKeeper::kRosterKey] = "s:" + planner::encodeRoster(theirs);
    h.store.values[RosterKeeper::kUndoKey] = "s:" + planner::encodeImportUndo({});
    h.app().store().storeChanged("");
    h.frame();
    EXPECT_EQ(RosterKeeper::i->roster(), theirs);
    EXPECT_TRUE(RosterKeeper::i->canUndo());
    // The revision has to rise on a take-up too, not only on this run's own imports, or code
    // comparing revisions would miss the new roster.
    EXPECT_GT(RosterKeeper::i->revision(), revision);

    // This run's next import is stored over theirs, not refused as stale.
    auto r = RosterKeeper::i->import(outcomeOf(h, exchangeFile(h, someMaterial(h), 3)));
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(h.app().store().stale());
    EXPECT_EQ(h.store.values.at(RosterKeeper::kRosterKey), "s:" + planner::encodeRoster(RosterKeeper::i->roster()));
}

TEST(RosterKeeper, TheBackupHoldsTheRosterAndUndoPointAndChecksThem) {
    NativeHost h;
    h.launch();
    ASSERT_TRUE(RosterKeeper::i->import(outcomeOf(h, exchangeFile(h, someMaterial(h), 9))).ok());
    auto values = PlanBackup::i->currentValues();
    EXPECT_EQ(values.at(RosterKeeper::kRosterKey), h.store.values.at(RosterKeeper::kRosterKey));
    EXPECT_EQ(values.at(RosterKeeper::kUndoKey), h.store.values.at(RosterKeeper::kUndoKey));
    for (const char* key : {RosterKeeper::kRosterKey, RosterKeeper::kUndoKey}) {
        EXPECT_TRUE(isOwnStoredKey(key)) << key << ": a full reset erases it";
        EXPECT_TRUE(isPlanStoredKey(key)) << key << ": another copy's write is taken up";
    }

    const backup::Readers readers{h.app().catalogue(), h.app().assets(), h.app().planData(), &h.app().settingsFacts()};
    // A round trip through the written form: what is read back must equal the values put in, key
    // for key.
    auto read = backup::readBackup(backup::writeBackup(values, 1611144000), readers);
    ASSERT_TRUE(read.backup) << read.problem;
    EXPECT_EQ(read.backup->values, values);

    // The first two characters are the "s:" prefix and must be cut off before the rest parses as
    // JSON.
    Json roster = Json::parse(values.at(RosterKeeper::kRosterKey).substr(2));
    // Only the level changes, from 80 to 95, so the text is still well-formed and the refusal must
    // come from checking the contents. A backup with one bad entry is refused whole, whereas a
    // start keeps the entries it can use.
    roster["characters"][0]["level"] = 95;
    auto bad = values;
    bad[RosterKeeper::kRosterKey] = "s:" + roster.dump();
    auto refused = backup::readBackup(backup::writeBackup(bad, 1611144000), readers);
    EXPECT_FALSE(refused.backup);
    EXPECT_NE(refused.problem.find("the characters and weapons you own"), std::string::npos) << refused.problem;
    // Starts again from the good values, so that the undo point is the only fault and the message
    // has to name it.
    bad = values;
    bad[RosterKeeper::kUndoKey] = "s:{\"format\":1}";
    refused = backup::readBackup(backup::writeBackup(bad, 1611144000), readers);
    EXPECT_FALSE(refused.backup);
    EXPECT_NE(refused.problem.find("the undo point of your last import"), std::string::npos) << refused.problem;
}

// Here the fault is in a catalogue file, not in stored values, so nothing is put aside: the start
// stops, and its message must give both the file's path and the reason.
TEST(RosterKeeper, ABrokenKeyTableStopsTheStartNamingIt) {
    const std::string message = startMessageWith("exchange_keys.json", R"({"format": 2})");
    EXPECT_NE(message.find("catalogue/exchange_keys.json: format is not 1"), std::string::npos) << message;
}
