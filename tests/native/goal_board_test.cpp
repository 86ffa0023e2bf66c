// The goals' panels on the board: where they sit, what they count of the one
// inventory, how a finished material looks, and that they follow the plan
// through edits, removals, rebuilds and restarts.
#include <gtest/gtest.h>

#include <set>

#include "app/plan_keeper.h"
#include "board/open_panel.h"
#include "goals/goal_board.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "planning_test_helpers.h"

using namespace planningtest;
using planner::GoalKind;

namespace {

struct GoalBoardFixture : AppFixture {
    const planner::Plan& plan() { return PlanKeeper::i->plan(); }
    planner::GoalId addCharacter(const std::string& who) {
        auto g = planner::defaultGoal(host.app().planData(), GoalKind::Character, who);
        auto r = PlanKeeper::i->addGoal(g);
        EXPECT_TRUE(r.ok());
        host.frame();
        return r.change.goalIds.at(0);
    }
    std::vector<GoalBoardPanel*> panels(const std::shared_ptr<engine::ScreenObject>& container) {
        std::vector<GoalBoardPanel*> out;
        for (auto* c : live(container))
            if (auto p = c->get<GoalBoardPanel>()) out.push_back(p.get());
        return out;
    }
    GoalBoardPanel& panelOf(planner::GoalId goal, const std::string& key) {
        for (auto* p : panels(ga().VerticalLayout))
            if (p->goal == std::int32_t(goal) && p->material == key) return *p;
        throw std::runtime_error("no panel for " + key);
    }
    // A material both goals need.
    std::string shared(planner::GoalId a, planner::GoalId b) {
        auto nb = plan().needs(b).materials;
        for (auto& [key, n] : plan().needs(a).materials)
            if (nb.count(key)) return key;
        return {};
    }
    bool done(GoalBoardPanel& p) { return p.object()->styleClass().find(" done") != std::string::npos; }
};

}  // namespace

TEST_F(GoalBoardFixture, EachGoalBringsAPanelPerMaterialInItsSourceSectionAfterTheHandTrackedOnes) {
    track({"FirmArrowhead"});
    auto amber = addCharacter("Amber");
    auto needs = plan().needs(amber).materials;
    EXPECT_FALSE(host.shown("EmptyHint"));

    // Walk the board: every goal panel sits below the header of its source,
    // after the section's hand-tracked panels, and names its goal.
    engine::ScreenObject* header = nullptr;
    bool goalPanelSeen = false;
    std::set<std::string> onBoard;
    for (auto* c : live(ga().VerticalLayout)) {
        if (c->get<Panel>()) {
            EXPECT_FALSE(goalPanelSeen) << "a hand-tracked panel after a goal panel";
            continue;
        }
        auto p = c->get<GoalBoardPanel>();
        if (!p) {
            header = c;
            goalPanelSeen = false;
            continue;
        }
        goalPanelSeen = true;
        auto m = material(p->material);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(header, ga().headerFor(*m)) << p->material;
        EXPECT_EQ(p->portrait->picture(), character("Amber")->characterImage);
        EXPECT_EQ(p->materialName->text(), m->materialName);
        EXPECT_EQ(p->stars->childCount(), std::size_t(m->stars));
        auto n = needs.at(p->material);
        EXPECT_EQ(p->quantity->text(), "0 / " + groupedNumber(n));
        EXPECT_EQ(p->note->text(), "For Amber \u00B7 " + groupedNumber(n) + " missing");
        onBoard.insert(p->material);
    }
    std::set<std::string> wanted;
    for (auto& [key, n] : needs) wanted.insert(key);
    EXPECT_EQ(onBoard, wanted);

    // A talent book is in each of its weekday lists, which are shown.
    std::string book;
    for (auto& [key, n] : needs)
        if (plan().facts().at(key).weekdays) book = key;
    ASSERT_FALSE(book.empty());
    for (int d = 0; d < 7; ++d) {
        bool listed = false;
        for (auto* p : panels(ga().dayLayout(d))) listed |= p->material == book;
        EXPECT_EQ(listed, bool(plan().facts().at(book).weekdays & (1u << d))) << "weekday " << d;
        if (listed) {
            EXPECT_TRUE(ga().dayLayoutScroll(d)->activeSelf()) << "weekday " << d;
        }
    }
}

TEST_F(GoalBoardFixture, OneCountIsGivenByPriorityAndAFinishedMaterialLooksFinished) {
    auto first = addCharacter("Amber");
    auto second = addCharacter("Fischl");
    auto key = shared(first, second);
    ASSERT_FALSE(key.empty());
    auto n1 = plan().needs(first).materials.at(key);
    auto n2 = plan().needs(second).materials.at(key);
    ASSERT_TRUE(PlanKeeper::i->setHave(key, n1).ok());
    host.frame();
    auto& a = panelOf(first, key);
    auto& b = panelOf(second, key);
    EXPECT_EQ(a.quantity->text(), groupedNumber(n1) + " / " + groupedNumber(n1));
    EXPECT_TRUE(done(a));
    EXPECT_EQ(a.note->text(), "For Amber \u00B7 done");
    EXPECT_EQ(b.quantity->text(), "0 / " + groupedNumber(n2));
    EXPECT_FALSE(done(b));

    // + on the second goal's panel and - on the first change the same count.
    host.tap(*b.object()->findChild("Counter")->findChild("Plus"));
    EXPECT_EQ(plan().have(key), n1 + 1);
    EXPECT_EQ(b.quantity->text(), "1 / " + groupedNumber(n2));
    host.tap(*a.object()->findChild("Counter")->findChild("Minus"));
    host.tap(*a.object()->findChild("Counter")->findChild("Minus"));
    EXPECT_EQ(plan().have(key), n1 - 1);
    EXPECT_FALSE(done(a));
    EXPECT_EQ(b.quantity->text(), "0 / " + groupedNumber(n2));

    // Moving the second goal first gives it the count first.
    ASSERT_TRUE(PlanKeeper::i->moveGoal(second, 0).ok());
    host.frame();
    auto got = std::min(n1 - 1, n2);
    EXPECT_EQ(panelOf(second, key).quantity->text(), groupedNumber(got) + " / " + groupedNumber(n2));
}

TEST_F(GoalBoardFixture, PanelsFollowEditsRemovalsRebuildsAndRestarts) {
    track({"FirmArrowhead"});
    auto amber = addCharacter("Amber");
    auto before = panels(ga().VerticalLayout).size();

    // Talents left where they are: the books go, the gems stay.
    auto g = *plan().goal(amber);
    g.targetTalents = g.talents;
    ASSERT_TRUE(PlanKeeper::i->editGoal(g).ok());
    host.frame();
    auto after = panels(ga().VerticalLayout);
    EXPECT_LT(after.size(), before);
    EXPECT_EQ(after.size(), plan().needs(amber).materials.size());

    // A rebuild of the hand-tracked panels keeps the goal panels and their weekday entries.
    std::size_t days = 0;
    for (int d = 0; d < 7; ++d) days += panels(ga().dayLayout(d)).size();
    master().get<OpenPanel>()->RedoPanelList();
    host.frame();
    EXPECT_EQ(panels(ga().VerticalLayout).size(), after.size());
    std::size_t daysAfter = 0;
    for (int d = 0; d < 7; ++d) {
        daysAfter += panels(ga().dayLayout(d)).size();
        EXPECT_EQ(ga().dayLayoutScroll(d)->activeSelf(), !live(ga().dayLayout(d)).empty()) << "weekday " << d;
    }
    EXPECT_EQ(daysAfter, days);

    // A restart shows them again from the stored goals.
    host.reopen();
    host.frame();
    EXPECT_EQ(panels(ga().VerticalLayout).size(), after.size());

    // Removing the goal takes its panels and weekday entries away; the hand-tracked one stays.
    ASSERT_TRUE(PlanKeeper::i->removeGoal(amber).ok());
    host.frame();
    EXPECT_TRUE(panels(ga().VerticalLayout).empty());
    for (int d = 0; d < 7; ++d) EXPECT_TRUE(panels(ga().dayLayout(d)).empty());
    EXPECT_EQ(ga().panelList.size(), 1u);
}

TEST_F(GoalBoardFixture, TappingAPanelOpensItsGoalAndBackReturnsToTheBoard) {
    auto amber = addCharacter("Amber");
    auto* p = panels(ga().VerticalLayout).at(0);
    host.tap(*p->object()->findChild("Open"));
    EXPECT_TRUE(host.shown("GoalDetail"));
    EXPECT_EQ(mm().GoalsMenu->get<GoalList>()->detailGoal(), amber);

    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    EXPECT_EQ(current(), "DefaultMenu");
    EXPECT_TRUE(host.shown("AddButton"));

    // Opened from the hub, the goals screen still goes back to the hub.
    host.tap("AddButton");
    host.tap("SelectionMenu/Choices/OpenGoals");
    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    EXPECT_EQ(current(), "SelectionMenu");
}

TEST_F(GoalBoardFixture, ClearSaysWhatTheBoardHoldsAndRemovesWhatIsChosen) {
    const std::string card = "DeleteAllConfirm/Card/";
    auto shownButtons = [&] {
        std::vector<std::string> out;
        for (auto* b : {"Cancel", "Confirm", "ClearAll", "ClearGoals"})
            if (host.shown(card + "Actions/" + b)) out.push_back(b);
        return out;
    };
    auto amber = addCharacter("Amber");
    addCharacter("HuTao");
    ASSERT_TRUE(PlanKeeper::i->setHave("CrownOfInsight", 2).ok());
    ASSERT_TRUE(ga().savedMaterialList.empty());

    // Only goals: the question names them, and Cancel keeps them.
    host.tap("FloatingButtons/edit");
    ASSERT_TRUE(host.shown("DeleteAllConfirm"));
    EXPECT_NE(host.text(card + "Body").find("only the materials of your 2 goals"), std::string::npos) << host.text(card + "Body");
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"Cancel", "ClearGoals"}));
    EXPECT_EQ(host.text(card + "Actions/ClearGoals"), "Remove all goals");
    host.tap(card + "Actions/Cancel");
    EXPECT_FALSE(host.shown("DeleteAllConfirm"));
    EXPECT_EQ(plan().goals().size(), 2u);

    host.tap("FloatingButtons/edit");
    host.tap(card + "Actions/ClearGoals");
    host.frame();
    EXPECT_FALSE(host.shown("DeleteAllConfirm"));
    EXPECT_TRUE(plan().goals().empty());
    EXPECT_TRUE(panels(ga().VerticalLayout).empty());
    for (int d = 0; d < 7; ++d) EXPECT_TRUE(panels(ga().dayLayout(d)).empty());
    EXPECT_TRUE(host.shown("EmptyHint"));
    EXPECT_EQ(plan().have("CrownOfInsight"), 2) << "the counts stay";
    ASSERT_FALSE(host.system.notices.empty());
    EXPECT_EQ(host.system.notices.back(), "2 goals removed.");
    host.reopen();
    EXPECT_TRUE(PlanKeeper::i->plan().goals().empty()) << "removed for good";

    // Both: the tracked materials alone, or with the goals.
    for (bool withGoals : {false, true}) {
        SCOPED_TRACE(withGoals);
        track({"FirmArrowhead"});
        amber = addCharacter("Amber");
        host.tap("FloatingButtons/edit");
        EXPECT_NE(host.text(card + "Body").find("1 tracked material and the materials of 1 goal"), std::string::npos)
            << host.text(card + "Body");
        EXPECT_EQ(shownButtons(), (std::vector<std::string>{"Cancel", "Confirm", "ClearAll"}));
        EXPECT_EQ(host.text(card + "Actions/Confirm"), "Only the tracked materials");
        EXPECT_EQ(host.text(card + "Actions/ClearAll"), "The tracked materials and all goals");
        host.tap(card + (withGoals ? "Actions/ClearAll" : "Actions/Confirm"));
        host.frame();
        EXPECT_TRUE(ga().savedMaterialList.empty());
        EXPECT_TRUE(ga().panelList.empty());
        EXPECT_EQ(plan().goals().size(), withGoals ? 0u : 1u);
        EXPECT_EQ(panels(ga().VerticalLayout).empty(), withGoals);
        if (!withGoals) ASSERT_TRUE(PlanKeeper::i->removeGoal(amber).ok());
    }

    // Only tracked materials: the question it always asked.
    track({"FirmArrowhead"});
    host.tap("FloatingButtons/edit");
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"Cancel", "Confirm"}));
    EXPECT_EQ(host.text(card + "Actions/Confirm"), "Delete all");
    host.tap(card + "Actions/Cancel");
}
