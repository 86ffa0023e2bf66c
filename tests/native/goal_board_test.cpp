// The goals' panels on the board: one per material, where they sit, what
// they count of the one inventory against all goals' needs, the goals sharing
// each, how a finished material looks, what a tap opens, and that they follow
// the plan through edits, removals, rebuilds and restarts.
#include <gtest/gtest.h>

#include <set>

#include "app/plan_keeper.h"
#include "board/open_panel.h"
#include "goals/goal_board.h"
#include "goals/goal_editor.h"
#include "goals/goal_list.h"
#include "goals/material_view.h"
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
    GoalBoardPanel& panelOf(const std::string& key) {
        for (auto* p : panels(ga().VerticalLayout))
            if (p->material == key) return *p;
        throw std::runtime_error("no panel for " + key);
    }
    // The goals a panel's portraits stand for, in their order.
    std::vector<planner::GoalId> portraits(GoalBoardPanel& p) {
        std::vector<planner::GoalId> out;
        for (auto* c : live(p.portraits)) out.push_back(planner::GoalId(c->get<GoalLink>()->goal));
        return out;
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

TEST_F(GoalBoardFixture, OnePanelPerMaterialInItsSourceSectionAfterTheHandTrackedOnes) {
    track({"FirmArrowhead"});
    auto amber = addCharacter("Amber");
    auto fischl = addCharacter("Fischl");
    EXPECT_FALSE(host.shown("EmptyHint"));
    std::map<std::string, std::int64_t> needs;
    for (auto id : {amber, fischl})
        for (auto& [key, n] : plan().needs(id).materials) needs[key] += n;

    // Walk the board: each material once, below the header of its source,
    // after the section's hand-tracked panels, with the total need, the
    // source and the goals that share it.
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
        EXPECT_TRUE(onBoard.insert(p->material).second) << p->material << " twice";
        EXPECT_EQ(header, ga().headerFor(*m)) << p->material;
        EXPECT_EQ(p->materialName->text(), m->materialName);
        EXPECT_EQ(p->source->text(), m->source);
        EXPECT_EQ(p->stars->childCount(), std::size_t(m->stars));
        auto n = needs.at(p->material);
        EXPECT_EQ(p->quantity->text(), "0 / " + groupedNumber(n));
        EXPECT_EQ(p->note->text(), groupedNumber(n) + " missing");
        std::vector<planner::GoalId> sharing;
        for (auto id : {amber, fischl})
            if (plan().needs(id).materials.count(p->material)) sharing.push_back(id);
        EXPECT_EQ(portraits(*p), sharing) << p->material;
    }
    std::set<std::string> wanted;
    for (auto& [key, n] : needs) wanted.insert(key);
    EXPECT_EQ(onBoard, wanted);

    // A talent book: its weekdays and costs as a tracked panel says them, and
    // one entry in each of its weekday lists, which are shown.
    std::string book;
    for (auto& [key, n] : needs)
        if (plan().facts().at(key).weekdays) book = key;
    ASSERT_FALSE(book.empty());
    auto& bookPanel = panelOf(book);
    EXPECT_EQ(bookPanel.weekdays->text(), weekdaysText(*material(book)));
    EXPECT_NE(bookPanel.weekdays->text().find(", "), std::string::npos);
    EXPECT_TRUE(bookPanel.cost1->activeSelf());
    EXPECT_EQ(bookPanel.cost1->getInChildren<engine::Text>()->text(), std::to_string(material(book)->cost));
    for (int d = 0; d < 7; ++d) {
        std::size_t listed = 0;
        for (auto* p : panels(ga().dayLayout(d))) listed += p->material == book;
        EXPECT_EQ(listed, (plan().facts().at(book).weekdays & (1u << d)) ? 1u : 0u) << "weekday " << d;
        if (listed) {
            EXPECT_TRUE(ga().dayLayoutScroll(d)->activeSelf()) << "weekday " << d;
        }
    }
}

TEST_F(GoalBoardFixture, OneCountAgainstAllNeedsAndAFinishedMaterialLooksFinished) {
    auto first = addCharacter("Amber");
    auto second = addCharacter("Fischl");
    auto key = shared(first, second);
    ASSERT_FALSE(key.empty());
    auto n = plan().needs(first).materials.at(key) + plan().needs(second).materials.at(key);
    auto& p = panelOf(key);
    EXPECT_EQ(portraits(p), (std::vector<planner::GoalId>{first, second}));
    ASSERT_TRUE(PlanKeeper::i->setHave(key, n - 1).ok());
    host.frame();
    EXPECT_EQ(p.quantity->text(), groupedNumber(n - 1) + " / " + groupedNumber(n));
    EXPECT_EQ(p.note->text(), "1 missing");
    EXPECT_FALSE(done(p));

    // + and - change the one count.
    host.tap(*p.object()->findChild("Counter")->findChild("Plus"));
    EXPECT_EQ(plan().have(key), n);
    EXPECT_TRUE(done(p));
    EXPECT_EQ(p.note->text(), "done");
    host.tap(*p.object()->findChild("Counter")->findChild("Minus"));
    EXPECT_EQ(plan().have(key), n - 1);
    EXPECT_FALSE(done(p));

    // Moving the second goal first puts its portrait first.
    ASSERT_TRUE(PlanKeeper::i->moveGoal(second, 0).ok());
    host.frame();
    EXPECT_EQ(portraits(panelOf(key)), (std::vector<planner::GoalId>{second, first}));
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

    // A second goal sharing materials adds only what Amber does not need.
    auto fischl = addCharacter("Fischl");
    auto key = shared(amber, fischl);
    ASSERT_FALSE(key.empty());
    std::set<std::string> all;
    for (auto id : {amber, fischl})
        for (auto& [k, n] : plan().needs(id).materials) all.insert(k);
    EXPECT_EQ(panels(ga().VerticalLayout).size(), all.size());
    EXPECT_EQ(portraits(panelOf(key)).size(), 2u);

    // A rebuild of the hand-tracked panels keeps the goal panels and their weekday entries.
    std::size_t days = 0;
    for (int d = 0; d < 7; ++d) days += panels(ga().dayLayout(d)).size();
    master().get<OpenPanel>()->RedoPanelList();
    host.frame();
    EXPECT_EQ(panels(ga().VerticalLayout).size(), all.size());
    std::size_t daysAfter = 0;
    for (int d = 0; d < 7; ++d) {
        daysAfter += panels(ga().dayLayout(d)).size();
        EXPECT_EQ(ga().dayLayoutScroll(d)->activeSelf(), !live(ga().dayLayout(d)).empty()) << "weekday " << d;
    }
    EXPECT_EQ(daysAfter, days);

    // A restart shows them again from the stored goals.
    host.reopen();
    host.frame();
    EXPECT_EQ(panels(ga().VerticalLayout).size(), all.size());

    // Removing Fischl leaves the shared panel with Amber alone; removing Amber
    // takes every panel and weekday entry away; the hand-tracked one stays.
    ASSERT_TRUE(PlanKeeper::i->removeGoal(fischl).ok());
    host.frame();
    EXPECT_EQ(panels(ga().VerticalLayout).size(), after.size());
    EXPECT_EQ(portraits(panelOf(key)), std::vector<planner::GoalId>{amber});
    ASSERT_TRUE(PlanKeeper::i->removeGoal(amber).ok());
    host.frame();
    EXPECT_TRUE(panels(ga().VerticalLayout).empty());
    for (int d = 0; d < 7; ++d) EXPECT_TRUE(panels(ga().dayLayout(d)).empty());
    EXPECT_EQ(ga().panelList.size(), 1u);
}

TEST_F(GoalBoardFixture, APanelOpensItsMaterialAndAPortraitItsGoal) {
    const std::string info = "PanelEditMenu/PanelInfo(Clone)";
    auto amber = addCharacter("Amber");
    auto fischl = addCharacter("Fischl");
    auto key = shared(amber, fischl);
    auto& p = panelOf(key);

    // The material view for the goals: the one count typed, no need of its own, nothing to untrack.
    host.tap(*p.object()->findChild("Open"));
    EXPECT_EQ(current(), "PanelEditMenu");
    EXPECT_EQ(host.text(info + "/Header/Body/MaterialName"), material(key)->materialName);
    EXPECT_EQ(host.text(info + "/Header/Body/Source").rfind(material(key)->source, 0), 0u);
    for (auto* part : {"Need", "Delete", "Goal", "Progress"}) EXPECT_FALSE(host.shown(info + "/" + part)) << part;
    EXPECT_TRUE(host.shown(info + "/GoalsPlan/PlanContent"));
    EXPECT_EQ(live(host.require(info + "/GoalsPlan/PlanContent/PlanShares").shared()).size(), 2u);
    auto input = host.require(info + "/Have/Input").get<engine::InputField>();
    input->setText("17");
    input->endEdit();
    host.frame();
    EXPECT_EQ(plan().have(key), 17);
    EXPECT_EQ(host.text(info + "/Have/Value"), "17");
    EXPECT_TRUE(ga().panelList.empty()) << "nothing became tracked by hand";

    // A count changed elsewhere shows in the open view.
    ASSERT_TRUE(PlanKeeper::i->setHave(key, 5).ok());
    host.frame();
    EXPECT_EQ(host.text(info + "/Have/Value"), "5");

    // Back returns to the board; a share line opens its goal.
    host.tap("PanelEditMenu/Back");
    EXPECT_EQ(current(), "DefaultMenu");
    host.frame();
    EXPECT_EQ(p.quantity->text().rfind("5 / ", 0), 0u);
    host.tap(*p.object()->findChild("Open"));
    host.tap(*live(host.require(info + "/GoalsPlan/PlanContent/PlanShares").shared()).at(1));
    EXPECT_TRUE(host.shown("GoalDetail"));
    EXPECT_EQ(mm().GoalsMenu->get<GoalList>()->detailGoal(), fischl);
    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    EXPECT_EQ(current(), "DefaultMenu");

    // A portrait on the panel opens that goal.
    host.tap(*live(panelOf(key).portraits).at(0));
    EXPECT_TRUE(host.shown("GoalDetail"));
    EXPECT_EQ(mm().GoalsMenu->get<GoalList>()->detailGoal(), amber);

    // A material tracked by hand opens its tracked copy's edit screen.
    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    ASSERT_EQ(current(), "DefaultMenu");
    track({material(key)->objectName});
    host.frame();
    host.tap(*panelOf(key).object()->findChild("Open"));
    EXPECT_EQ(current(), "PanelEditMenu");
    EXPECT_TRUE(host.shown(info + "/Need"));
    EXPECT_TRUE(host.shown(info + "/Delete"));
}

TEST_F(GoalBoardFixture, AGoalsMaterialRowOpensTheMaterialViewAndBackReturnsToTheGoal) {
    auto amber = addCharacter("Amber");
    openGoalDetail(std::int32_t(amber));
    ASSERT_TRUE(host.shown("GoalDetail"));
    auto rows = live(mm().GoalsMenu->get<GoalList>()->detailList);
    ASSERT_FALSE(rows.empty());
    auto key = rows.at(0)->get<GoalMaterialRow>()->material;
    host.tap(*rows.at(0)->findChild("Open"));
    EXPECT_EQ(current(), "PanelEditMenu");
    EXPECT_EQ(host.text("PanelEditMenu/PanelInfo(Clone)/Header/Body/MaterialName"), material(key)->materialName);
    host.tap("PanelEditMenu/Back");
    EXPECT_EQ(current(), "GoalsMenu");
    EXPECT_TRUE(host.shown("GoalDetail"));
    EXPECT_EQ(mm().GoalsMenu->get<GoalList>()->detailGoal(), amber);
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
