// The import sheet through the screens: opened from the About sheet and the
// inventory screen, a refused file changes nothing, a summary before any
// change, a plain Traveler's element chosen, both ways of taking a file in,
// Undo, and the export read back.
#include <gtest/gtest.h>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "hosts/native/native_host.h"
#include "planner/exchange.h"
#include "roster/import_sheet.h"
#include "roster/roster_keeper.h"

namespace {

using Json = nlohmann::json;
using planner::ExchangeSection;

// One label carries refusals, the summary and the outcome in turn, so each test reads it right
// after the step it checks.
const char* kMessage = "ImportSheet/Card/Message";

// Asks the app's own table for the name a file uses, so the built file follows the spelling the
// reader expects. The app must be launched first.
std::string key(NativeHost& h, ExchangeSection s, const std::string& k) { return h.app().exchangeKeys().fileKey(s, k); }

// 40 counts of the catalogue's first materials (each n + 1), Rosaria and a plain Traveler.
std::string file(NativeHost& h) {
    Json doc = {{"format", planner::kExchangeFormatTag}, {"version", 2}, {"source", "A test"}};
    Json materials = Json::object();
    // The first material gets 1 and the second 2, figures the tests below count on. The loop also
    // stops at the end of a shorter catalogue.
    auto& all = h.app().catalogue().materials;
    for (std::size_t n = 0; n < 40 && n < all.size(); ++n)
        materials[key(h, ExchangeSection::Materials, all[n]->objectName)] = n + 1;
    doc["materials"] = materials;
    auto character = [](const std::string& k, int level, int ascension) {
        return Json{{"key", k}, {"level", level}, {"ascension", ascension}, {"constellation", 0},
                    {"talent", {{"auto", 1}, {"skill", 1}, {"burst", 1}}}};
    };
    // Rosaria's key is looked up, but "Traveler" is written plainly with no element, which is what
    // makes the sheet ask for one.
    doc["characters"] = Json::array({character(key(h, ExchangeSection::Characters, "Rosaria"), 80, 6),
                                     character("Traveler", 70, 5)});
    return doc.dump();
}

// Starts from the first screen. The About sheet closes as the import sheet opens, and it is where
// closing the import sheet leads back to.
void openFromAbout(NativeHost& h) {
    h.tap("DefaultMenu/TopBar/DisclaimerButton");
    EXPECT_TRUE(h.shown("DisclaimerMenu/Card/Links/BringInButton"));
    h.tap("DisclaimerMenu/Card/Links/BringInButton");
    ASSERT_TRUE(h.shown("ImportSheet/Card/Pick"));
    EXPECT_FALSE(h.shown("DisclaimerMenu"));
}

}  // namespace

TEST(ImportSheet, ARefusedFileSaysWhyAndChangesNothing) {
    NativeHost h;
    h.launch();
    openFromAbout(h);
    // Puts something in the store that a refused file could spoil; the frames after it let the
    // write happen before the store is copied.
    PlanKeeper::i->setHave(h.app().catalogue().materials.front()->objectName, 5);
    h.frames(2);
    const auto before = h.store.values;
    struct Case {
        std::string text;
        const char* says;
    };
    // Text that cannot be parsed, sound JSON with the wrong format tag, and blanks alone, which
    // count as nothing pasted.
    const Case cases[] = {
        {"this is not json", "This file is not JSON"},
        {R"({"format":"other","version":1})", "This file is in another format"},
        {"   ", "Paste the text of an exchange file first."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        h.require("ImportSheet/Card/Pick/Paste").get<engine::InputField>()->setText(c.text);
        h.tap("ImportSheet/Card/Pick/ReadPasted");
        // Looks for a part of the message, so the rest of the sentence is free to differ.
        EXPECT_NE(h.text(kMessage).find(c.says), std::string::npos) << h.text(kMessage);
        EXPECT_TRUE(h.shown("ImportSheet/Card/Pick"));
        EXPECT_FALSE(h.shown("ImportSheet/Card/Choices"));
    }
    // The size refusal is called directly, which spares the test a file of over 20 MB.
    ImportSheet::i->refuseTooLarge();
    h.frame();
    EXPECT_EQ(h.text(kMessage), "This file is over 20 MB; an exchange file is read up to 20 MB. Nothing was changed.");
    h.frames(3);
    EXPECT_EQ(h.store.values, before);
}

TEST(ImportSheet, TheSummaryComesFirstThenTheChoiceTakesItInAndUndoPutsItBack) {
    NativeHost h;
    h.launch();
    auto& mats = h.app().catalogue().materials;
    const std::string first = mats[0]->objectName, second = mats[1]->objectName;
    PlanKeeper::i->setHave(first, 500);  // more than the file's 1: only Replace lowers it
    ASSERT_TRUE(PlanKeeper::i->addGoal(planner::defaultGoal(h.app().planData(), planner::GoalKind::Character, "Rosaria")).ok());
    // Copies of the goals, and of the inventory below, to compare with after each Undo.
    const auto goals = PlanKeeper::i->plan().goals();
    h.frames(2);
    const auto have = PlanKeeper::i->plan().inventory();
    struct Case {
        const char* button;
        std::int64_t first;
    };
    // Both rounds start from the same state, because the first ends with an Undo. The first
    // material is at 500 and the file says 1: Replace takes the 1, and adding what is missing
    // keeps the 500.
    for (const Case& c : {Case{"ReplaceMine", 1}, Case{"AddMissing", 500}}) {
        SCOPED_TRACE(c.button);
        const auto before = h.store.values;
        openFromAbout(h);
        // The text is handed over directly, in place of picking a file or pasting.
        ImportSheet::i->offer(file(h));
        h.frame();
        EXPECT_TRUE(h.shown("ImportSheet/Card/Choices"));
        // All 40 differ: the first is 500 against 1, and the others are 0 against 2 to 40. The
        // Traveler is counted apart from the characters until an element is chosen.
        EXPECT_NE(h.text(kMessage).find("This file holds 40 material counts (40 differ from yours), 1 character (1 new); 1 Traveler whose element you choose."),
                  std::string::npos)
            << h.text(kMessage);
        EXPECT_NE(h.text(kMessage).find("Goals that would start from the file's levels: Rosaria (level 1 \u2192 80)."),
                  std::string::npos);
        EXPECT_NE(h.text(kMessage).find("Choose the Traveler's element"), std::string::npos);
        ASSERT_TRUE(h.shown("ImportSheet/Card/Traveler"));
        auto* element = h.require("ImportSheet/Card/Traveler/Element").get<engine::Dropdown>().get();
        ASSERT_GT(element->options.size(), 2u);
        EXPECT_EQ(h.store.values, before) << "the summary changes nothing";

        // Choosing an element takes the request out of the message, and the Traveler can then be
        // brought in with the rest.
        element->setValue(1);
        h.frame();
        EXPECT_EQ(h.text(kMessage).find("Choose the Traveler's element"), std::string::npos) << "chosen";
        h.tap(std::string("ImportSheet/Card/Choices/") + c.button);
        EXPECT_TRUE(h.shown("ImportSheet/Card/Done/UndoImport"));
        // rfind from position 0 tests that the message begins with these words.
        EXPECT_EQ(h.text(kMessage).rfind("Brought in: ", 0), 0u) << h.text(kMessage);
        EXPECT_NE(h.text(kMessage).find("This goal starts from your levels now: Rosaria (level 1 \u2192 80)."), std::string::npos);
        EXPECT_EQ(PlanKeeper::i->plan().goals()[0].level, 80);
        EXPECT_EQ(PlanKeeper::i->plan().have(first), c.first);
        // None of the second material was there, so both buttons bring in the file's 2.
        EXPECT_EQ(PlanKeeper::i->plan().have(second), 2);
        EXPECT_EQ(RosterKeeper::i->roster().characters.size(), 2u) << "Rosaria and the chosen Traveler";
        // The store keeps the roster as text with "s:" in front, so the prefix is part of the
        // expected value.
        EXPECT_EQ(h.store.values.at(RosterKeeper::kRosterKey), "s:" + planner::encodeRoster(RosterKeeper::i->roster()));

        // Closed and opened again, the last import's Undo still stands.
        h.tap("ImportSheet/Card/Done/CloseDone");
        EXPECT_FALSE(h.shown("ImportSheet"));
        // Opened by a direct call, with no new file offered: the Undo has to come from the import
        // made before.
        ImportSheet::i->Open();
        h.frame();
        ASSERT_TRUE(h.shown("ImportSheet/Card/Done/UndoImport"));
        h.tap("ImportSheet/Card/Done/UndoImport");
        EXPECT_FALSE(h.shown("ImportSheet/Card/Done/UndoImport"));
        EXPECT_EQ(PlanKeeper::i->plan().inventory(), have);
        EXPECT_EQ(PlanKeeper::i->plan().goals(), goals);
        EXPECT_EQ(RosterKeeper::i->roster(), planner::Roster{});
        h.frames(3);
        auto now = h.store.values;
        // Single keys are compared and not the whole store, because after an Undo the roster is
        // stored as an empty one, where before the first import it may have had no entry.
        EXPECT_EQ(now.at(PlanKeeper::kInventoryKey), before.at(PlanKeeper::kInventoryKey));
        EXPECT_EQ(now.at(RosterKeeper::kRosterKey), "s:" + planner::encodeRoster({}));
        // An Undo can be used once; its stored record goes with it.
        EXPECT_FALSE(now.count(RosterKeeper::kUndoKey));
        h.tap("ImportSheet/Card/Done/CloseDone");
        EXPECT_TRUE(h.shown("DisclaimerMenu")) << "back to where it was opened";
        // Leaves the first screen showing, which openFromAbout needs for the second round.
        h.tap("DisclaimerMenu/Card/CloseDisclaimer");
    }
}

TEST(ImportSheet, CancelChangesNothingAndTheInventoryScreenOpensIt) {
    NativeHost h;
    h.launch();
    h.tap("AddButton");
    h.tap("SelectionMenu/Choices/OpenInventory");
    ASSERT_TRUE(h.shown("InventoryMenu"));
    h.tap("InventoryMenu/InventoryExchange/BringInButton");
    ASSERT_TRUE(h.shown("ImportSheet/Card/Pick"));
    // Copied before the file is offered, so both the summary and the cancel are covered by the
    // comparison at the end.
    const auto before = h.store.values;
    ImportSheet::i->offer(file(h));
    h.frame();
    h.tap("ImportSheet/Card/Choices/CancelImport");
    EXPECT_TRUE(h.shown("ImportSheet/Card/Pick"));
    EXPECT_EQ(h.text(kMessage).rfind("Nothing was changed.", 0), 0u);
    h.frames(3);
    EXPECT_EQ(h.store.values, before);
}

TEST(ImportSheet, TheExportReadsBackToTheCountsAndRoster) {
    NativeHost h;
    h.launch();
    openFromAbout(h);
    ImportSheet::i->offer(file(h));
    h.frame();
    // A different option from the test above; without a choice the Traveler would have no element
    // to be stored under.
    h.require("ImportSheet/Card/Traveler/Element").get<engine::Dropdown>()->setValue(2);
    h.tap("ImportSheet/Card/Choices/ReplaceMine");
    // Closing leads back to the About sheet, where the export button is.
    h.tap("ImportSheet/Card/Done/CloseDone");
    h.tap("DisclaimerMenu/Card/Links/ExportExchangeButton");
    ASSERT_EQ(h.system.offered.size(), 1u);
    EXPECT_EQ(h.system.offered[0].name, "farm-planner-export-2021-01-20.json");
    EXPECT_EQ(h.system.notices.back(), "Your counts and roster are saved in farm-planner-export-2021-01-20.json for other tools.");
    // The exported text goes through the same reader and the same keys as any file brought in, so
    // both directions must agree on names.
    auto back = planner::readExchange(h.system.offered[0].text, h.app().planData(), h.app().exchangeKeys());
    ASSERT_FALSE(back.refused);
    // Goes through what the file holds and compares each count with the plan; the roster below
    // must match whole, in the same order.
    for (auto& [k, count] : back.materials) EXPECT_EQ(count, PlanKeeper::i->plan().have(k)) << k;
    EXPECT_EQ(back.characters, RosterKeeper::i->roster().characters);
}
