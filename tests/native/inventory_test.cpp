// The inventory screen as a player uses it: opened from the hub or the board,
// its rows grouped by kind and family with tiers in order, counts typed or
// stepped into the plan's one count (refused entries keep it and say why),
// narrowed by the search and the kind filter, and following changes made
// elsewhere.
#include <gtest/gtest.h>

#include <set>

#include "app/plan_keeper.h"
#include "browsers/catalogue_filter.h"
#include "inventory/inventory_screen.h"
#include "planner/words.h"
#include "planning_test_helpers.h"

using namespace planningtest;
using planner::GoalKind;
using planner::groupedNumber;

namespace {

// Drives the inventory screen on a launched host and checks it against the plan that PlanKeeper
// holds. A test seeds goals and counts, opens the screen by taps, edits through a row's field or
// buttons, then compares the plan with what the row says. The rows can be read in two ways: from
// the screen's item list, which is complete at once, or from the live objects under InventoryList,
// which are built over frames and hidden by filters. Changes made straight on the plan need a host
// frame before the open screen shows them.
struct InventoryFixture : AppFixture {
    const planner::Plan& plan() { return PlanKeeper::i->plan(); }
    InventoryScreen& screen() { return *host.require("InventoryMenu").get<InventoryScreen>(); }

    // Amber to level 50 and phase 2: a gem in two tiers, a boss drop, a local
    // specialty and a common family in two tiers; talents stay.
    planner::GoalId smallGoal(const std::string& who = "Amber") {
        auto g = planner::defaultGoal(host.app().planData(), GoalKind::Character, who);
        g.targetLevel = 50;
        g.targetPhase = 2;
        // With the target equal to the current talents the goal asks for no talent materials,
        // which keeps the expected list short.
        g.targetTalents = g.talents;
        auto r = PlanKeeper::i->addGoal(g);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(r.ok());
        // The id is taken from the end of the list, so this relies on a new goal being appended.
        return plan().goals().back().id;
    }
    // Must start on the board, where AddButton is. A failed ASSERT here leaves only this helper,
    // and the calling test goes on.
    void openFromHub() {
        host.tap("AddButton");
        host.tap("SelectionMenu/Choices/OpenInventory");
        ASSERT_TRUE(host.shown("InventoryMenu"));
    }
    void buildAll() {
        // The limit of 100 frames turns a build that does not finish into a failure instead of an
        // endless loop.
        for (int k = 0; k < 100 && screen().building(); ++k) host.frame();
        ASSERT_FALSE(screen().building());
    }
    std::vector<std::string> rowKeys() {
        std::vector<std::string> out;
        // An item with an empty material is a group title. Rows whose objects are not built yet
        // are included here.
        for (auto& item : screen().items())
            if (!item.material.empty()) out.push_back(item.material);
        return out;
    }
    // The first row of a material (mora and the EXP items come before them).
    std::string firstMaterial() {
        // Keys that planData does not know as materials, such as Mora, give null and are passed
        // over.
        for (auto& key : rowKeys())
            if (host.app().planData().material(key)) return key;
        // Throwing ends the test as a failure, so callers need no check for an empty key.
        throw std::runtime_error("no material row");
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (auto& item : screen().items())
            if (item.material.empty()) out.push_back(item.title);
        return out;
    }
    // Materials of the rows the list shows, in order.
    std::vector<std::string> shownRows() {
        std::vector<std::string> out;
        // Titles and rows are siblings in the list. Only a row carries InventoryRow, and a
        // filtered out entry stays in the list but inactive.
        for (auto* o : live(host.require("InventoryList").shared()))
            if (auto r = o->get<InventoryRow>(); r && o->activeSelf()) out.push_back(r->material);
        return out;
    }
    std::vector<std::string> shownTitles() {
        std::vector<std::string> out;
        for (auto* o : live(host.require("InventoryList").shared()))
            if (!o->get<InventoryRow>() && o->activeSelf()) out.push_back(o->get<engine::Text>()->text());
        return out;
    }
    // Throws when the row is absent, so a test that expects no row must ask screen().rowOf
    // instead.
    InventoryRow& row(const std::string& key) {
        auto* r = screen().rowOf(key);
        if (!r) throw std::runtime_error("no row for " + key);
        return *r;
    }
    // Setting the text is not enough to commit it: endEdit hands the entry over, and the frame
    // lets the row settle before it is read.
    void type(const std::string& key, const std::string& text) {
        auto field = row(key).count;
        field->setText(text);
        field->endEdit();
        host.frame();
    }
    std::string fieldText(const std::string& key) { return row(key).count->text(); }
    std::string problem(const std::string& key) {
        // Text left in a hidden label counts as no problem, since the player cannot see it.
        auto& r = row(key);
        return r.problem->object()->activeSelf() ? r.problem->text() : "";
    }
    // Dereferences the lookup unchecked, so it must not be given Mora or an EXP item.
    const planner::MaterialInfo& info(const std::string& key) { return *host.app().planData().material(key); }
};

}  // namespace

TEST_F(InventoryFixture, NeededRowsAreGroupedByKindAndFamilyWithTiersInOrder) {
    smallGoal();
    PlanKeeper::i->setHave("ShimmeringNectar", 4);  // owned, needed by no goal
    PlanKeeper::i->setHave("EnergyNectar", 0);      // neither
    openFromHub();
    EXPECT_FALSE(screen().showsEverything()) << "with goals the screen starts on what they need";
    EXPECT_TRUE(host.require("InventoryMode/Needed").get<engine::Toggle>()->isOn());

    // Mora and character EXP come first; no weapon goal, so no ores.
    std::set<std::string> expected{"ShimmeringNectar", "Mora", "HerosWit", "AdventurersExperience", "WanderersAdvice"};
    // All three character EXP items are expected although the goal only needs an amount of EXP,
    // because any of them can supply it. The set absorbs keys that occur twice.
    for (auto& [key, n] : plan().needs(plan().goals().back().id).materials) expected.insert(key);
    auto keys = rowKeys();
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
    // The set comparison above would hide a repeated row, so the plain count is compared as well.
    EXPECT_EQ(keys.size(), expected.size()) << "each material once";

    auto& items = screen().items();
    // Fatal, because the next checks index items 0 to 4 directly.
    ASSERT_GE(items.size(), 5u);
    EXPECT_EQ(items[0].title, "Mora and EXP");
    EXPECT_EQ(std::vector<std::string>({items[1].material, items[2].material, items[3].material, items[4].material}),
              std::vector<std::string>({"Mora", "HerosWit", "AdventurersExperience", "WanderersAdvice"}))
        << "mora, then the largest EXP item first";
    // Then kinds in order; within a group one family, tiers rising; one title per group.
    for (std::size_t k = 6; k < items.size(); ++k) {
        // The first pair is items 5 and 6, past the title and four rows of the Mora group, whose
        // keys info() cannot look up.
        auto& a = items[k - 1];
        auto& b = items[k];
        if (b.material.empty()) {
            // Two titles in a row would mean that the first one heads a group without rows.
            EXPECT_FALSE(a.material.empty()) << "no empty group: " << a.title;
            continue;
        }
        // A row's group is the index of its title within the same item list.
        EXPECT_EQ(items[b.group].title.empty(), false);
        // A title has no material, so the row right below it has nothing to be compared with.
        if (a.material.empty()) continue;
        auto &ia = info(a.material), &ib = info(b.material);
        ASSERT_LE(int(ia.kind), int(ib.kind)) << a.material << " before " << b.material;
        if (a.group == b.group) {
            EXPECT_EQ(ia.family, ib.family);
            EXPECT_LT(ia.tier, ib.tier) << a.material << " before " << b.material;
        } else {
            EXPECT_NE(ia.family, ib.family);
        }
    }
    auto t = titles();
    EXPECT_EQ(std::set<std::string>(t.begin(), t.end()).size(), t.size());
    // Index 0 is the Mora and EXP title, so index 1 is the first group of real materials.
    EXPECT_EQ(t.at(1), "Gems \u00B7 Pyro");
    EXPECT_NE(std::find(t.begin(), t.end(), "Boss drops"), t.end()) << "kinds of one family have one title";
    EXPECT_NE(std::find(t.begin(), t.end(), "Common drops \u00B7 Nectar"), t.end());
    // The first screenful shows at once; this list is all of it.
    EXPECT_EQ(shownRows(), keys);

    // Each row: name, count, what the goals miss.
    auto gem = firstMaterial();
    EXPECT_EQ(row(gem).materialName->text(), catalogue().material(gem)->materialName);
    EXPECT_EQ(fieldText(gem), "0");
    EXPECT_EQ(row(gem).missing->text(), std::to_string(plan().materials().at(gem).missing) + " missing");
    EXPECT_EQ(row("ShimmeringNectar").missing->text(), "") << "no goal needs it";
    EXPECT_EQ(fieldText("ShimmeringNectar"), "4");
}

TEST_F(InventoryFixture, EverythingListsTheWholeCatalogueBuiltOverFrames) {
    openFromHub();
    EXPECT_TRUE(screen().showsEverything()) << "without goals there is nothing needed to show";
    EXPECT_TRUE(host.shown("InventoryMenu"));
    std::size_t all = 0;
    // Only planner materials that the catalogue also knows get a row; each comparison adds 1 or 0.
    for (auto& m : host.app().planData().materials) all += catalogue().material(m.key) != nullptr;
    // Guards the test itself: the list has to be far longer than the first batch for the building
    // checks to mean something.
    EXPECT_GT(all, 400u);
    all += 7;  // mora and six EXP items
    EXPECT_EQ(rowKeys().size(), all);
    EXPECT_TRUE(screen().building()) << "the rest comes over the next frames";
    // The limit covers titles and rows together, as both are live objects in the list.
    EXPECT_LE(live(host.require("InventoryList").shared()).size(), InventoryScreen::kFirstItems);
    buildAll();
    EXPECT_EQ(shownRows(), rowKeys());

    // Needed by goals: none yet, so the list is empty and says so.
    host.tap("InventoryMode/Needed");
    EXPECT_FALSE(screen().showsEverything());
    EXPECT_TRUE(rowKeys().empty());
    EXPECT_TRUE(host.shown("InventoryEmpty"));
    // A second tap on the chosen mode keeps it.
    host.tap("InventoryMode/Needed");
    // Both toggles are checked, since a second tap could otherwise switch the chosen one off and
    // leave no mode on.
    EXPECT_TRUE(host.require("InventoryMode/Needed").get<engine::Toggle>()->isOn());
    EXPECT_FALSE(host.require("InventoryMode/Everything").get<engine::Toggle>()->isOn());

    // A goal added meanwhile (on another screen or in another copy) brings its rows.
    smallGoal();
    host.frame();
    // The screen was not reopened: one frame is enough for the open list to pick up the new goal.
    EXPECT_FALSE(rowKeys().empty());
    EXPECT_FALSE(host.shown("InventoryEmpty"));
}

TEST_F(InventoryFixture, ATypedCountSetsThePlansCountAndARefusedOneKeepsItAndSaysWhy) {
    smallGoal();
    openFromHub();
    const std::string key = firstMaterial();
    // Read before typing. Counts change what is missing, while the need stays the same.
    const auto need = plan().materials().at(key).need;

    // 42 differs from 0 and from each refused entry below, so a kept count can be told from a
    // reset one.
    type(key, "42");
    EXPECT_EQ(plan().have(key), 42);
    EXPECT_EQ(fieldText(key), "42");
    EXPECT_EQ(problem(key), "");

    const struct {
        const char* text;
        const char* why;
    } refused[] = {
        {"-1", "A count cannot be below 0."},
        {"2147483648", "A count can be at most 2,147,483,647."},
        {"abc", "Type a whole number with digits only."},
        {"1.5", "Type a whole number with digits only."},
        {"", "Type a count from 0 to 2,147,483,647."},
    };
    // Each entry is refused for its own reason: below the range, one above the largest count, not
    // digits, a fraction, or empty. An empty field is not read as 0, and the field returns to 42
    // each time.
    for (auto& c : refused) {
        type(key, c.text);
        EXPECT_EQ(plan().have(key), 42) << '"' << c.text << '"';
        EXPECT_EQ(fieldText(key), "42") << '"' << c.text << '"';
        EXPECT_EQ(problem(key), c.why) << '"' << c.text << '"';
    }
    // The next good entry clears the reason; what the goals miss follows.
    type(key, " 0" + std::to_string(need) + " ");
    // Spaces around the number and a leading zero are accepted and dropped: a need of 3 is typed
    // as " 03 " and shown as 3.
    EXPECT_EQ(plan().have(key), need);
    EXPECT_EQ(fieldText(key), std::to_string(need));
    EXPECT_EQ(problem(key), "");
    EXPECT_EQ(row(key).missing->text(), "enough");
    // The largest accepted count, one less than the refused 2147483648 above.
    type(key, "2147483647");
    EXPECT_EQ(plan().have(key), 2147483647);
}

TEST_F(InventoryFixture, MoraAndExpItemsAreCountsTheGoalsUse) {
    smallGoal();
    openFromHub();
    // These are copies from before any typing, so later checks ask the plan again for what is
    // missing.
    const auto mora = plan().mora(), exp = plan().exp(false);
    // A need of 0 would make the missing texts meaningless and need - 1 a refused entry.
    ASSERT_GT(mora.need, 0);
    ASSERT_GT(exp.need, 0);
    EXPECT_EQ(row("Mora").materialName->text(), "Mora");
    EXPECT_EQ(row("HerosWit").materialName->text(), "Hero's Wit");
    EXPECT_NE(row("HerosWit").picture->picture(), nullptr);
    EXPECT_EQ(row("Mora").missing->text(), groupedNumber(mora.need) + " missing");
    // EXP missing is said in the largest item, rounded up; the smaller items say nothing until it is covered.
    const std::int64_t wit = host.app().planData().expItem("HerosWit")->exp;
    // Adding wit - 1 before dividing rounds up. If 50,001 EXP were needed and one item gave
    // 20,000, (50,001 + 19,999) / 20,000 gives 3 items, where plain division would give 2.
    EXPECT_EQ(row("HerosWit").missing->text(), groupedNumber((exp.need + wit - 1) / wit) + " missing");
    EXPECT_EQ(row("WanderersAdvice").missing->text(), "");

    type("Mora", std::to_string(mora.need - 1));
    EXPECT_EQ(plan().mora().missing(), 1);
    EXPECT_EQ(row("Mora").missing->text(), "1 missing");
    type("Mora", std::to_string(mora.need));
    EXPECT_EQ(row("Mora").missing->text(), "enough");
    // Smaller items count too: enough Adventurer's Experience alone covers the EXP.
    const std::int64_t adventurer = host.app().planData().expItem("AdventurersExperience")->exp;
    // Rounded up the same way, so the typed count covers the need even when it does not divide
    // evenly.
    type("AdventurersExperience", std::to_string((exp.need + adventurer - 1) / adventurer));
    EXPECT_EQ(plan().exp(false).missing(), 0);
    // Hero's Wit is still at 0 here, yet its row says enough, because the three rows share one EXP
    // need.
    for (const char* key : {"HerosWit", "AdventurersExperience", "WanderersAdvice"}) EXPECT_EQ(row(key).missing->text(), "enough") << key;
    EXPECT_EQ(screen().rowOf("MysticEnhancementOre"), nullptr) << "no weapon goal: no ores";
    type("Mora", "2147483648");
    EXPECT_EQ(problem("Mora"), "A count can be at most 2,147,483,647.");
}

TEST_F(InventoryFixture, MinusAndPlusStopAtZeroAndTheLargestCount) {
    smallGoal();
    openFromHub();
    const std::string key = rowKeys().front();
    // The reference is used through all the edits below, so a changed count has to update the row
    // in place and not replace it.
    auto& r = row(key);
    EXPECT_FALSE(r.minus->interactable());
    // Called directly because the button is disabled: the handler itself must also stop at 0.
    r.Minus();
    EXPECT_EQ(plan().have(key), 0);
    host.tap(*r.plus->object());
    host.tap(*r.plus->object());
    EXPECT_EQ(plan().have(key), 2);
    EXPECT_TRUE(r.minus->interactable());

    // One below the limit, so a single tap lands exactly on the largest count.
    type(key, "2147483646");
    host.tap(*r.plus->object());
    EXPECT_EQ(plan().have(key), 2147483647);
    EXPECT_FALSE(r.plus->interactable());
    // Again past the disabled button, to check that the handler does not step beyond the limit.
    r.Plus();
    EXPECT_EQ(plan().have(key), 2147483647);
    EXPECT_EQ(fieldText(key), "2147483647");
    host.tap(*r.minus->object());
    EXPECT_EQ(plan().have(key), 2147483646);
    EXPECT_TRUE(r.plus->interactable());
}

TEST_F(InventoryFixture, SearchAndKindFilterNarrowTheRows) {
    openFromHub();
    // shownRows reads live objects, so the whole list has to exist before it can be compared with
    // rowKeys.
    buildAll();
    auto& filter = *host.require("InventoryFilters").get<CatalogueFilter>();
    filter.query->setText("sliver");
    host.frame();
    auto rows = shownRows();
    ASSERT_FALSE(rows.empty());
    // The query was typed in lower case and the names have a capital, so the search ignores case.
    for (auto& key : rows) EXPECT_NE(catalogue().material(key)->materialName.find("Sliver"), std::string::npos) << key;
    EXPECT_EQ(shownTitles().size(), rows.size()) << "one sliver per gem family: a title each, no empty title";

    filter.query->setText("");
    // The dropdown has one option ahead of the kinds, so a kind sits at its enum value plus 1. The
    // query was emptied first to test this filter alone.
    filter.kind->setValue(1 + int(planner::MaterialKind::TalentBook));
    host.frame();
    rows = shownRows();
    ASSERT_FALSE(rows.empty());
    for (auto& key : rows) EXPECT_EQ(info(key).kind, planner::MaterialKind::TalentBook) << key;
    // rfind from position 0 is a prefix test; the family may follow the kind in the title.
    for (auto& title : shownTitles()) EXPECT_EQ(title.rfind("Talent books", 0), 0u) << title;

    // The kind filter is still set here, so ClearFilters has to reset both filters for the full
    // list to return.
    filter.query->setText("no such material");
    host.frame();
    EXPECT_TRUE(shownRows().empty());
    EXPECT_TRUE(shownTitles().empty());
    EXPECT_TRUE(host.shown("InventoryNoMatch"));
    host.tap("InventoryNoMatch/ClearFilters");
    EXPECT_EQ(shownRows(), rowKeys());
    EXPECT_FALSE(host.shown("InventoryNoMatch"));
}

TEST_F(InventoryFixture, RowsFollowCountsChangedElsewhere) {
    smallGoal();
    // No goal needs this material, so its row depends on the owned count alone.
    PlanKeeper::i->setHave("ShimmeringNectar", 4);
    openFromHub();
    const std::string key = rowKeys().front();
    PlanKeeper::i->setHave(key, 9);
    host.frame();
    EXPECT_EQ(fieldText(key), "9");
    EXPECT_TRUE(row(key).minus->interactable());

    // A count typed down to 0 keeps its row while the screen is open, not the next time.
    type("ShimmeringNectar", "0");
    EXPECT_EQ(plan().have("ShimmeringNectar"), 0);
    // Asks rowOf and not row(), which would throw instead of reporting a plain failure.
    EXPECT_NE(screen().rowOf("ShimmeringNectar"), nullptr);
    host.tap("InventoryMenu/MenuHeader/BackButton");
    host.tap("SelectionMenu/Choices/OpenInventory");
    // Opening the screen again makes the list anew from the plan, where this material is now
    // neither owned nor needed.
    EXPECT_EQ(screen().rowOf("ShimmeringNectar"), nullptr);
    EXPECT_EQ(fieldText(key), "9");
}

TEST_F(InventoryFixture, BackReturnsToTheHubOrTheBoard) {
    openFromHub();
    host.tap("InventoryMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "SelectionMenu");

    host.tap("SelectionMenu/Choices/OpenInventory");
    // Held for one frame, which is one step back. It is released before the next step, as a key
    // still held would go back again.
    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    EXPECT_EQ(current(), "SelectionMenu");

    host.tap("SelectionMenu/MenuHeader/BackButton");
    ASSERT_EQ(current(), "DefaultMenu");
    // The same screen opened from the board this time, so back must lead to the board and not to
    // the hub.
    host.tap("JumpBar/InventoryChip");
    EXPECT_TRUE(host.shown("InventoryMenu"));
    EXPECT_FALSE(host.shown("AddButton"));
    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    EXPECT_EQ(current(), "DefaultMenu");
    EXPECT_TRUE(host.shown("AddButton"));
}
