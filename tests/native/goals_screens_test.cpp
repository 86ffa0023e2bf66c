// The goal screens as a player taps through them: a goal set from a
// character's or weapon's information screen, checked as it changes, then
// listed, moved, edited, removed and restored, and its materials counted.
#include <gtest/gtest.h>

#include "app/plan_keeper.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "roster/roster_keeper.h"
#include "planning_test_helpers.h"

using namespace planningtest;
using planner::GoalKind;

namespace {

const std::string kEdit = "GoalEditMenu/GoalEditScroll/GoalEditBody/";
const std::string kLevel = kEdit + "Ascension/LevelRow/Level";
const std::string kTargetPhase = kEdit + "Ascension/PhaseRow/TargetPhase";
const std::string kTargetAttack = kEdit + "Talents/NormalAttack/TargetTalent0";

struct GoalScreens : AppFixture {
    const planner::Plan& plan() { return PlanKeeper::i->plan(); }
    planner::Goal defaults(GoalKind kind, const std::string& subject) {
        return planner::defaultGoal(host.app().planData(), kind, subject);
    }
    std::vector<planner::GoalId> order() {
        std::vector<planner::GoalId> out;
        for (auto& g : plan().goals()) out.push_back(g.id);
        return out;
    }
    std::vector<engine::ScreenObject*> cards() { return live(host.require("GoalListLayout").shared()); }
    // A card's "Open" area or one of its controls.
    engine::ScreenObject& control(std::size_t card, const std::string& name) {
        auto* o = cards().at(card);
        return name == "Open" ? *o->findChild("Open") : *o->findChild("Controls")->findChild(name);
    }
    std::string cardText(std::size_t card, const std::string& field) {
        return cards().at(card)->findChild("Open")->findChild("Texts")->findChild(field)->get<engine::Text>()->text();
    }
    // Three goals set through the keeper, then the goals screen.
    void threeGoals() {
        for (auto* who : {"Amber", "HuTao", "Xiao"}) {
            auto g = defaults(GoalKind::Character, who);
            g.portrait = "character/" + std::string(who);
            ASSERT_TRUE(PlanKeeper::i->addGoal(g).ok());
        }
        host.tap("AddButton");
        host.tap("SelectionMenu/Choices/OpenGoals");
        ASSERT_TRUE(host.shown("GoalsMenu"));
    }
    void typeLevel(const std::string& text) {
        auto input = host.require(kLevel + "/Input").get<engine::InputField>();
        input->setText(text);
        input->endEdit();
        host.frame();
    }
    // A character's information screen, from the board's + and "A character".
    void openCharacter(const std::string& n) {
        host.tap("AddButton");
        immediateBuild();
        host.tap("SelectionMenu/Choices/PlanCharacter");
        host.wait(0.5);
        host.tap(characterCard(n));
        ASSERT_TRUE(host.shown("CharacterInfoMenu"));
    }
    engine::ScreenObject& characterCard(const std::string& n) {
        for (auto* c : live(ga().CharacterLayoutSelection))
            if (c->get<CharacterPanel>()->Character->objectName == n) return *c;
        throw std::runtime_error("no card for " + n);
    }
};

}  // namespace

TEST(GoalText, NumbersAreGroupedByThousands) {
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {5377500, "5,377,500"}, {-12345, "-12,345"}};
    for (auto [n, text] : cases) EXPECT_EQ(groupedNumber(n), text);
}

TEST_F(GoalScreens, ACharacterGoalFromItsInformationScreenInAFewTaps) {
    openCharacter("Amber");

    // There and back: the information screen keeps its character.
    host.tap("CharacterInfoMenu/Actions/SetCharacterGoal");
    ASSERT_TRUE(host.shown("GoalEditMenu"));
    host.tap("GoalEditMenu/MenuHeader/BackButton");
    ASSERT_TRUE(host.shown("CharacterInfoMenu"));
    EXPECT_EQ(ga().CharacterSelected, character("Amber"));

    host.tap("CharacterInfoMenu/Actions/SetCharacterGoal");
    EXPECT_EQ(host.text(kEdit + "Subject/SubjectName"), "Amber");
    EXPECT_EQ(host.require(kEdit + "Subject/Portrait").get<engine::Image>()->picture(), picture("character/Amber"));
    EXPECT_EQ(host.require(kLevel + "/Input").get<engine::InputField>()->text(), "1");
    EXPECT_EQ(host.text(kEdit + "Ascension/PhaseRow/TargetPhase/Value"), "6");
    EXPECT_TRUE(host.shown(kEdit + "Talents"));
    auto needs = planner::needsOf(host.app().planData(), defaults(GoalKind::Character, "Amber"));
    EXPECT_EQ(host.text("GoalEditMenu/Status/Summary"), needsSummary(needs));
    EXPECT_NE(host.text("GoalEditMenu/Status/Summary").find(groupedNumber(needs.mora + needs.expMora) + " mora"), std::string::npos);
    EXPECT_EQ(host.text("GoalEditMenu/Actions/CommitGoal"), "Add goal");

    host.tap("GoalEditMenu/Actions/CommitGoal");
    ASSERT_TRUE(host.shown("GoalsMenu"));
    ASSERT_EQ(plan().goals().size(), 1u);
    auto expected = defaults(GoalKind::Character, "Amber");
    expected.id = plan().goals()[0].id;
    expected.portrait = "character/Amber";
    EXPECT_EQ(plan().goals()[0], expected);

    ASSERT_EQ(cards().size(), 1u);
    EXPECT_FALSE(host.shown("GoalsEmpty"));
    EXPECT_EQ(cardText(0, "Name"), "Amber");
    EXPECT_EQ(cardText(0, "Levels"), "Lv 1 \u2192 90 \u00B7 phase 0 \u2192 6");
    EXPECT_EQ(cardText(0, "Talents"), "Talents 1-1-1 \u2192 10-10-10");
    EXPECT_EQ(cardText(0, "Progress"), std::to_string(needs.materials.size()) + " materials still missing")
        << "nothing is counted yet";

    host.reopen();
    host.tap("AddButton");
    host.tap("SelectionMenu/Choices/OpenGoals");
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cardText(0, "Name"), "Amber");
}

TEST_F(GoalScreens, AWeaponGoalHasNoTalents) {
    host.tap("AddButton");
    immediateBuild();
    host.tap("SelectionMenu/Choices/PlanWeapon");
    host.wait(0.5);
    for (auto* c : live(ga().WeaponLayout))
        if (c->get<WeaponPanel>()->gameWeapon->objectName == "AmosBow") host.tap(*c);
    ASSERT_TRUE(host.shown("WeaponInfoMenu"));
    host.tap("WeaponInfoMenu/Actions/SetWeaponGoal");
    ASSERT_TRUE(host.shown("GoalEditMenu"));
    EXPECT_FALSE(host.shown(kEdit + "Talents"));
    EXPECT_EQ(host.text(kEdit + "Subject/SubjectName"), weapon("AmosBow")->weaponName);
    host.tap("GoalEditMenu/Actions/CommitGoal");
    ASSERT_EQ(plan().goals().size(), 1u);
    EXPECT_EQ(plan().goals()[0].kind, GoalKind::Weapon);
    EXPECT_EQ(plan().goals()[0].portrait, "weapon/AmosBow");
    EXPECT_FALSE(cards().at(0)->findChild("Open")->findChild("Texts")->findChild("Talents")->activeSelf());
}

TEST_F(GoalScreens, AGoalThatCannotBePlannedSaysWhyAndIsNotAdded) {
    ga().CharacterSelected = character("HuTao");
    host.require("GoalEditMenu").get<GoalEditor>()->OpenForCharacter();
    host.frame();
    ASSERT_TRUE(host.shown("GoalEditMenu"));

    // Phase 5 stops at level 80: the target level comes down with it, and its
    // talents to the highest that phase allows.
    host.tap(kTargetPhase + "/Minus");
    auto& editor = *host.require("GoalEditMenu").get<GoalEditor>();
    EXPECT_EQ(editor.goal().targetLevel, 80);
    EXPECT_EQ(host.require(kEdit + "Ascension/LevelRow/TargetLevel/Input").get<engine::InputField>()->text(), "80");
    ASSERT_LT(editor.goal().targetTalents[0], 10);
    EXPECT_EQ(planner::checkGoal(host.app().planData(), editor.goal()), std::nullopt);
    host.tap(kTargetAttack + "/Plus");  // a talent level phase 5 does not allow
    auto why = planner::checkGoal(host.app().planData(), editor.goal());
    ASSERT_TRUE(why);
    EXPECT_TRUE(host.shown("GoalEditMenu/Status/Problem"));
    EXPECT_EQ(host.text("GoalEditMenu/Status/Problem"), *why);
    EXPECT_FALSE(host.shown("GoalEditMenu/Status/Summary"));
    EXPECT_FALSE(host.require("GoalEditMenu/Actions/CommitGoal").get<engine::Button>()->interactable());
    editor.Commit();
    host.frame();
    EXPECT_TRUE(plan().goals().empty());
    EXPECT_TRUE(host.shown("GoalEditMenu"));

    host.tap(kTargetAttack + "/Minus");
    EXPECT_TRUE(host.shown("GoalEditMenu/Status/Summary"));
    EXPECT_TRUE(host.require("GoalEditMenu/Actions/CommitGoal").get<engine::Button>()->interactable());

    // Typed levels: digits only, within the levels and the field's 3 characters (read
    // whole, never cut); anything else shows the stored value again.
    struct Typed {
        std::string text;
        std::int32_t level;  // after typing
        const char* refused;
    };
    const char* overLimit = "Type at most 3 characters.";
    const Typed cases[] = {
        {"12", 12, nullptr}, {" 7 ", 7, nullptr}, {"abc", 7, "Type a number with digits only."},
        {"-3", 7, "Type a number with digits only."}, {"", 7, "Type a number with digits only."},
        {"95", 7, "Type a number from 1 to 90."}, {"99999999999", 7, overLimit},
        {"020", 20, nullptr}, {"0080", 20, overLimit}, {"  80", 20, overLimit}, {" 15", 15, nullptr},
        {"007", 7, nullptr}, {std::string("1\0" "2", 3), 7, "Type a number with digits only."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string before = host.text("GoalEditMenu/Status/Summary");
        typeLevel(c.text);
        EXPECT_EQ(editor.goal().level, c.level);
        EXPECT_EQ(host.require(kLevel + "/Input").get<engine::InputField>()->text(), std::to_string(c.level));
        // A refusal shows beside the summary, which stays that of the goal as it was.
        EXPECT_TRUE(host.shown("GoalEditMenu/Status/Summary"));
        EXPECT_EQ(host.text("GoalEditMenu/Status/Summary"), needsSummary(planner::needsOf(host.app().planData(), editor.goal())));
        if (c.refused) {
            EXPECT_EQ(host.text("GoalEditMenu/Status/Problem"), c.refused);
            EXPECT_EQ(host.text("GoalEditMenu/Status/Summary"), before);
        } else {
            EXPECT_FALSE(host.shown("GoalEditMenu/Status/Problem"));
        }
    }
    // A typed level its phase does not allow takes the phase with it.
    typeLevel("50");
    EXPECT_EQ(editor.goal().level, 50);
    EXPECT_EQ(editor.goal().phase, 2);
    EXPECT_EQ(host.text(kEdit + "Ascension/PhaseRow/Phase/Value"), "2");
    EXPECT_FALSE(host.shown("GoalEditMenu/Status/Problem"));
    EXPECT_TRUE(plan().goals().empty());
}

TEST_F(GoalScreens, EditingKeepsTheGoalsPlaceAndMovingChangesIt) {
    threeGoals();
    auto ids = order();
    host.tap(control(1, "Edit"));
    ASSERT_TRUE(host.shown("GoalEditMenu"));
    EXPECT_EQ(host.text("GoalEditMenu/Actions/CommitGoal"), "Save");
    EXPECT_EQ(host.text(kEdit + "Subject/SubjectName"), character("HuTao")->displayName);
    host.tap(kTargetAttack + "/Minus");
    host.tap("GoalEditMenu/Actions/CommitGoal");
    ASSERT_TRUE(host.shown("GoalsMenu"));
    EXPECT_EQ(order(), ids);
    EXPECT_EQ(plan().goals()[1].targetTalents[0], 9);
    EXPECT_EQ(cardText(1, "Talents"), "Talents 1-1-1 \u2192 9-10-10");

    EXPECT_FALSE(control(0, "MoveUp").get<engine::Button>()->interactable());
    EXPECT_FALSE(control(2, "MoveDown").get<engine::Button>()->interactable());
    struct Move {
        std::size_t card;
        const char* control;
        std::vector<planner::GoalId> after;
    };
    const Move moves[] = {
        {2, "MoveUp", {ids[0], ids[2], ids[1]}},
        {0, "MoveDown", {ids[2], ids[0], ids[1]}},
        {0, "MoveUp", {ids[2], ids[0], ids[1]}},  // the first stays first
    };
    for (auto& m : moves) {
        host.tap(control(m.card, m.control));
        EXPECT_EQ(order(), m.after);
        for (std::size_t k = 0; k < m.after.size(); ++k)
            EXPECT_EQ(cardText(k, "Name"), goalSubjectName(*plan().goal(m.after[k])));
    }
    host.reopen();
    EXPECT_EQ(order(), moves[2].after);
}

TEST_F(GoalScreens, RemovingAsksFirstAndCanBeUndoneForAMoment) {
    threeGoals();
    auto ids = order();
    host.tap(control(1, "Remove"));
    EXPECT_TRUE(host.shown("RemoveGoalConfirm"));
    host.tap("RemoveGoalConfirm/Card/Actions/Cancel");
    EXPECT_EQ(order(), ids);

    const planner::Goal removed = plan().goals()[1];
    host.tap(control(1, "Remove"));
    host.tap("RemoveGoalConfirm/Card/Actions/Confirm");
    EXPECT_EQ(order(), (std::vector{ids[0], ids[2]}));
    EXPECT_EQ(cards().size(), 2u);
    ASSERT_TRUE(host.shown("GoalUndoBar"));
    host.tap("GoalUndoBar/UndoRemove");
    EXPECT_EQ(order(), ids) << "back at the same place";
    EXPECT_EQ(plan().goals()[1], removed);
    EXPECT_EQ(cardText(1, "Name"), character("HuTao")->displayName);
    EXPECT_FALSE(host.shown("GoalUndoBar"));

    // The undo goes after a few seconds.
    host.tap(control(0, "Remove"));
    host.tap("RemoveGoalConfirm/Card/Actions/Confirm");
    host.wait(GoalList::kUndoSeconds + 0.5);
    EXPECT_FALSE(host.shown("GoalUndoBar"));
    host.require("GoalsMenu").get<GoalList>()->Undo();
    EXPECT_EQ(order(), (std::vector{ids[1], ids[2]}));

    host.reopen();
    EXPECT_EQ(order(), (std::vector{ids[1], ids[2]}));
    host.tap("AddButton");
    host.tap("SelectionMenu/Choices/OpenGoals");
    EXPECT_EQ(cards().size(), 2u);

    // Removing the others leaves the way to add one.
    for (int k = 0; k < 2; ++k) {
        host.tap(control(0, "Remove"));
        host.tap("RemoveGoalConfirm/Card/Actions/Confirm");
    }
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(host.shown("GoalsEmpty"));
}

TEST_F(GoalScreens, TheDetailCountsTheSharedInventory) {
    threeGoals();
    auto id = order()[0];
    auto needs = plan().needs(id);
    // Everything Amber needs is there but one crown short.
    for (auto& [key, n] : needs.materials) ASSERT_TRUE(PlanKeeper::i->setHave(key, key == "CrownOfInsight" ? n - 1 : n).ok());
    host.frame();
    ASSERT_EQ(needs.materials.count("CrownOfInsight"), 1u);
    EXPECT_EQ(cardText(0, "Progress"), "1 material still missing");

    host.tap(control(0, "Open"));
    ASSERT_TRUE(host.shown("GoalDetail"));
    auto rows = live(host.require("GoalDetailList").shared());
    ASSERT_EQ(rows.size(), needs.materials.size());
    engine::ScreenObject* crown = nullptr;
    for (auto* r : rows)
        if (r->get<GoalMaterialRow>()->material == "CrownOfInsight") crown = r;
    ASSERT_NE(crown, nullptr);
    auto got = [&] { return crown->findChild("Open")->findChild("Texts")->findChild("Got")->get<engine::Text>()->text(); };
    auto have = [&] { return crown->findChild("Have")->findChild("Value")->get<engine::Text>()->text(); };
    auto n = needs.materials.at("CrownOfInsight");
    EXPECT_EQ(got(), std::to_string(n - 1) + " / " + std::to_string(n));
    EXPECT_EQ(crown->findChild("Open")->findChild("Texts")->findChild("Name")->get<engine::Text>()->text(), material("CrownOfInsight")->materialName);

    host.tap(*crown->findChild("Have")->findChild("Plus"));
    EXPECT_EQ(plan().have("CrownOfInsight"), n);
    EXPECT_EQ(have(), std::to_string(n));
    EXPECT_EQ(got(), std::to_string(n) + " / " + std::to_string(n));
    EXPECT_EQ(host.text("GoalDetail/DetailSubject/Body/Progress"), "Ready");
    EXPECT_EQ(cardText(0, "Progress"), "Ready");
    for (auto& [key, count] : needs.materials) {
        if (key == "CrownOfInsight") continue;
        EXPECT_EQ(plan().have(key), count) << "one count changed: " << key;
    }

    // The back key closes the detail first, then leaves for the hub.
    for (auto* after : {"GoalsMenu", "SelectionMenu"}) {
        host.system.backHeld = true;
        host.frame();
        host.system.backHeld = false;
        EXPECT_FALSE(host.shown("GoalDetail"));
        EXPECT_EQ(current(), after);
    }
    host.reopen();
    EXPECT_EQ(PlanKeeper::i->plan().have("CrownOfInsight"), n);
    EXPECT_TRUE(PlanKeeper::i->plan().ready(id));
}

TEST_F(GoalScreens, BackAsksToDiscardOnlyWhatChanged) {
    threeGoals();
    const planner::Goal saved = plan().goals()[1];
    host.tap(control(1, "Edit"));
    ASSERT_TRUE(host.shown("GoalEditMenu"));
    // Nothing changed, or changed and changed back: no question.
    host.tap("GoalEditMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "GoalsMenu");
    host.tap(control(1, "Edit"));
    host.tap(kTargetAttack + "/Minus");
    host.tap(kTargetAttack + "/Plus");
    host.tap("GoalEditMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "GoalsMenu");

    // Changed: the back button and the back key ask; "Keep editing" keeps the change.
    host.tap(control(1, "Edit"));
    host.tap(kTargetAttack + "/Minus");
    host.tap("GoalEditMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "GoalEditMenu");
    ASSERT_TRUE(host.shown("GoalEditMenu/DiscardConfirm"));
    EXPECT_EQ(host.text("GoalEditMenu/DiscardConfirm/Card/Title"), "Discard changes?");
    host.tap("GoalEditMenu/DiscardConfirm/Card/Actions/Cancel");
    EXPECT_FALSE(host.shown("GoalEditMenu/DiscardConfirm"));
    EXPECT_EQ(host.require("GoalEditMenu").get<GoalEditor>()->goal().targetTalents[0], 9);
    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    EXPECT_TRUE(host.shown("GoalEditMenu/DiscardConfirm"));
    host.system.backHeld = true;  // the back key closes the question, the editor stays
    host.frame();
    host.system.backHeld = false;
    EXPECT_FALSE(host.shown("GoalEditMenu/DiscardConfirm"));
    EXPECT_EQ(current(), "GoalEditMenu");

    // Discard leaves the goal as it was saved.
    host.tap("GoalEditMenu/MenuHeader/BackButton");
    host.tap("GoalEditMenu/DiscardConfirm/Card/Actions/Confirm");
    EXPECT_EQ(current(), "GoalsMenu");
    EXPECT_EQ(*plan().goal(saved.id), saved);
    // Opened again, it shows what is saved and asks nothing.
    host.tap(control(1, "Edit"));
    EXPECT_EQ(host.text(kTargetAttack + "/Value"), "10");
    host.tap("GoalEditMenu/MenuHeader/BackButton");
    EXPECT_EQ(current(), "GoalsMenu");
}

TEST_F(GoalScreens, ASecondGoalForTheSameSubjectIsSaidAndCanOpenTheFirst) {
    auto first = defaults(GoalKind::Character, "KaedeharaKazuha");
    first.targetTalents = {6, 6, 6};
    ASSERT_TRUE(PlanKeeper::i->addGoal(first).ok());
    const auto id = plan().goals()[0].id;
    auto& editor = *host.require("GoalEditMenu").get<GoalEditor>();
    auto openNew = [&](const std::string& who) {
        ga().CharacterSelected = character(who);
        editor.OpenForCharacter();
        host.frame();
    };

    openNew("KaedeharaKazuha");
    ASSERT_TRUE(host.shown("GoalEditMenu/DuplicateGoal"));
    EXPECT_EQ(host.text("GoalEditMenu/DuplicateGoal/Card/Title"), "Kaedehara Kazuha already has a goal.");
    // Opening it edits the one there is.
    host.tap("GoalEditMenu/DuplicateGoal/Card/Actions/OpenExisting");
    EXPECT_FALSE(host.shown("GoalEditMenu/DuplicateGoal"));
    EXPECT_TRUE(editor.editing());
    EXPECT_EQ(editor.goal().id, id);
    EXPECT_EQ(host.text("GoalEditMenu/Actions/CommitGoal"), "Save");
    EXPECT_EQ(host.text(kTargetAttack + "/Value"), "6");
    host.tap("GoalEditMenu/Actions/CommitGoal");
    EXPECT_EQ(plan().goals().size(), 1u);

    // Or another is added anyway.
    openNew("KaedeharaKazuha");
    host.tap("GoalEditMenu/DuplicateGoal/Card/Actions/AddAnother");
    EXPECT_FALSE(host.shown("GoalEditMenu/DuplicateGoal"));
    EXPECT_FALSE(editor.editing());
    host.tap("GoalEditMenu/Actions/CommitGoal");
    EXPECT_EQ(plan().goals().size(), 2u);

    // Editing a goal, or a new one for someone else, says nothing.
    editor.openGoal(id);
    host.frame();
    EXPECT_FALSE(host.shown("GoalEditMenu/DuplicateGoal"));
    openNew("Amber");
    EXPECT_FALSE(host.shown("GoalEditMenu/DuplicateGoal"));
}

TEST_F(GoalScreens, SkippedTalentsAndMaterialsLeaveTheNeeds) {
    ga().CharacterSelected = character("HuTao");
    auto& editor = *host.require("GoalEditMenu").get<GoalEditor>();
    editor.OpenForCharacter();
    host.frame();
    auto& data = host.app().planData();
    const auto whole = planner::needsOf(data, editor.goal());
    auto rows = [&] { return live(host.require(kEdit + "SkipMaterials/SkipList").shared()); };
    auto rowOf = [&](const std::string& key) -> engine::ScreenObject& {
        for (auto* r : rows())
            if (r->get<GoalSkip>()->key == key) return *r;
        throw std::runtime_error("no row for " + key);
    };
    ASSERT_EQ(rows().size(), whole.materials.size()) << "every material of the goal has a row";
    auto* hu = data.character("HuTao");
    const std::string burst = kEdit + "Talents/ElementalBurst";
    struct Row {
        const char* what;
        std::function<void()> tap;
        std::vector<std::string> skipped;  // the goal's list after the tap
    };
    const Row steps[] = {
        {"a material", [&] { host.tap(*rowOf(hu->localSpecialty).findChild("Skip")); }, {hu->localSpecialty}},
        {"a talent", [&] { host.tap(burst + "/Skip"); }, {hu->localSpecialty, "talent:ElementalBurst"}},
        {"the material taken back", [&] { host.tap(*rowOf(hu->localSpecialty).findChild("Skip")); }, {"talent:ElementalBurst"}},
        {"the talent taken back", [&] { host.tap(burst + "/Skip"); }, {}},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.tap();
        EXPECT_EQ(editor.goal().skipped, s.skipped);
        planner::Goal expected = editor.goal();
        expected.skipped = s.skipped;
        EXPECT_EQ(host.text("GoalEditMenu/Status/Summary"), needsSummary(planner::needsOf(data, expected)));
        bool talent = std::find(s.skipped.begin(), s.skipped.end(), "talent:ElementalBurst") != s.skipped.end();
        bool local = std::find(s.skipped.begin(), s.skipped.end(), hu->localSpecialty) != s.skipped.end();
        EXPECT_EQ(host.text(burst + "/Skip"), talent ? "Not needed \u00B7 take back" : "I don't need this talent");
        EXPECT_EQ(host.require(burst).styleClass().find("skipped") != std::string::npos, talent);
        auto& row = rowOf(hu->localSpecialty);
        EXPECT_EQ(row.findChild("Skip")->findChild("Label")->get<engine::Text>()->text(), local ? "Take back" : "I have this already");
        EXPECT_EQ(row.findChild("Texts")->findChild("Note")->get<engine::Text>()->text(),
                  local ? "Left out: you have it already" : groupedNumber(whole.materials.at(hu->localSpecialty)) + " needed");
    }
    // Kept with the goal: a skipped crown is not missing for it.
    host.tap(*rowOf(hu->crown).findChild("Skip"));
    host.tap("GoalEditMenu/Actions/CommitGoal");
    ASSERT_EQ(plan().goals().size(), 1u);
    EXPECT_EQ(plan().goals()[0].skipped, std::vector<std::string>{hu->crown});
    EXPECT_FALSE(plan().needs(plan().goals()[0].id).materials.count(hu->crown));
    const std::string crown = hu->crown;
    host.reopen();
    EXPECT_EQ(PlanKeeper::i->plan().goals()[0].skipped, std::vector<std::string>{crown});
}

TEST_F(GoalScreens, IHaveThisCharacterPutsItInTheRosterAndGoalsStartFromIt) {
    const std::string sheet = "OwnedSheet/Card/";
    auto type = [&](const std::string& row, const std::string& text) {
        auto input = host.require(sheet + row + "/Stepper/Input").get<engine::InputField>();
        input->setText(text);
        input->endEdit();
        host.frame();
    };
    auto amber = defaults(GoalKind::Character, "Amber");
    ASSERT_TRUE(PlanKeeper::i->addGoal(amber).ok());
    openCharacter("Amber");
    const std::string button = "CharacterInfoMenu/Actions/OwnedCharacter";
    EXPECT_EQ(host.text(button), "I have this character");

    host.tap(button);
    ASSERT_TRUE(host.shown("OwnedSheet"));
    EXPECT_EQ(host.text(sheet + "OwnedSubject/OwnedName"), "Amber");
    EXPECT_FALSE(host.shown(sheet + "Actions/RemoveOwned")) << "not in the roster yet";
    // A talent its phase does not allow is refused with the reason, and nothing is stored.
    host.tap(sheet + "OwnedTalents/OwnedAttack/Stepper/Plus");
    EXPECT_TRUE(host.shown(sheet + "OwnedProblem"));
    EXPECT_EQ(host.text(sheet + "OwnedTalents/OwnedAttack/Stepper/Value"), "2");
    const auto before = host.store.values;
    host.tap(sheet + "Actions/SaveOwned");
    EXPECT_TRUE(host.shown("OwnedSheet"));
    EXPECT_TRUE(RosterKeeper::i->roster().characters.empty());
    host.frames(2);
    EXPECT_EQ(host.store.values, before);

    for (int k = 0; k < 5; ++k) host.tap(sheet + "OwnedPhase/Stepper/Plus");  // the talent comes down to what each phase allows
    EXPECT_EQ(host.text(sheet + "OwnedTalents/OwnedAttack/Stepper/Value"), "1");
    for (int k = 0; k < 6; ++k) host.tap(sheet + "OwnedTalents/OwnedAttack/Stepper/Plus");
    type("OwnedLevel", "75");
    host.tap(sheet + "OwnedExtra/Stepper/Plus");
    EXPECT_FALSE(host.shown(sheet + "OwnedProblem"));
    host.tap(sheet + "Actions/SaveOwned");
    EXPECT_FALSE(host.shown("OwnedSheet"));
    ASSERT_EQ(RosterKeeper::i->roster().characters.size(), 1u);
    const planner::OwnedCharacter owned{"Amber", 75, 5, {7, 1, 1}, 1};
    EXPECT_EQ(RosterKeeper::i->roster().characters[0], owned);
    EXPECT_EQ(host.system.notices.back(), "Amber is in your roster at Lv 75 \u00B7 phase 5. Its goal starts from these levels now.");
    const auto& goal = plan().goals()[0];
    EXPECT_EQ(std::tuple(goal.level, goal.phase, goal.talents), std::tuple(75, 5, std::array{7, 1, 1}));
    host.frame();
    EXPECT_EQ(host.text(button), "Mine \u00B7 Lv 75 \u00B7 phase 5");

    // A new goal starts from the roster's levels; after a reopen too.
    ASSERT_TRUE(PlanKeeper::i->removeGoal(goal.id).ok());
    host.reopen();
    ASSERT_EQ(RosterKeeper::i->roster().characters.size(), 1u);
    openCharacter("Amber");
    host.tap("CharacterInfoMenu/Actions/SetCharacterGoal");
    ASSERT_TRUE(host.shown("GoalEditMenu"));
    EXPECT_EQ(host.require(kLevel + "/Input").get<engine::InputField>()->text(), "75");
    EXPECT_EQ(host.text(kEdit + "Ascension/PhaseRow/Phase/Value"), "5");
    EXPECT_EQ(host.text(kEdit + "Talents/NormalAttack/Talent0/Value"), "7");
    host.tap("GoalEditMenu/MenuHeader/BackButton");

    // Taken out again: the roster is empty and the goals stay as they are.
    host.tap(button);
    ASSERT_TRUE(host.shown(sheet + "Actions/RemoveOwned"));
    host.tap(sheet + "Actions/RemoveOwned");
    EXPECT_TRUE(RosterKeeper::i->roster().characters.empty());
    EXPECT_EQ(host.system.notices.back(), "Amber is out of your roster.");
    host.frame();
    EXPECT_EQ(host.text(button), "I have this character");
}
