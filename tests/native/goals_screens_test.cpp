// The goal screens as a player taps through them: a goal set from a
// character's or weapon's information screen, checked as it changes, then
// listed, moved, edited, removed and restored, and its materials counted.
#include <gtest/gtest.h>

#include "app/plan_keeper.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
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
    host.tap("AddButton");
    immediateBuild();
    host.tap("SelectionMenu/Choices/PlanCharacter");
    host.wait(0.5);
    host.tap(characterCard("Amber"));
    ASSERT_TRUE(host.shown("CharacterInfoMenu"));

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

    host.tap(kTargetPhase + "/Minus");  // phase 5 stops at level 80, the target stays 90
    auto& editor = *host.require("GoalEditMenu").get<GoalEditor>();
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

    host.tap(kTargetPhase + "/Plus");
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
        typeLevel(c.text);
        EXPECT_EQ(editor.goal().level, c.level);
        EXPECT_EQ(host.require(kLevel + "/Input").get<engine::InputField>()->text(), std::to_string(c.level));
        if (c.refused) EXPECT_EQ(host.text("GoalEditMenu/Status/Problem"), c.refused);
        else EXPECT_FALSE(host.shown("GoalEditMenu/Status/Problem"));
    }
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
