// The material view's part of the plan: needs across goals, the one count,
// each goal's share, and crafting from the tier below.
#include <gtest/gtest.h>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "goals/goal_editor.h"
#include "goals/material_view.h"
#include "planning_test_helpers.h"

using namespace planningtest;

TEST_F(AppFixture, TheMaterialViewShowsTheGoalsNeedsAndCrafts) {
    const std::string info = "PanelEditMenu/PanelInfo(Clone)";
    auto shares = [&] {
        std::string lines;
        for (auto* row : live(host.require(info + "/GoalsPlan/PlanContent/PlanShares").shared()))
            lines += (lines.empty() ? "" : "\n") + row->get<GoalLink>()->label->text();
        return lines;
    };
    auto& data = host.app().planData();
    auto goal = [&](const char* who, int phase) {
        auto g = planner::defaultGoal(data, planner::GoalKind::Character, who);
        g.phase = phase;
        g.level = phase == 5 ? 80 : 1;
        g.targetTalents = g.talents;  // no talents: the gemstones of the last ascension only
        return g;
    };
    // Two Pyro characters' last ascension: 6 gemstones each, the first goal first.
    ASSERT_TRUE(PlanKeeper::i->addGoal(goal("HuTao", 5)).ok());
    ASSERT_TRUE(PlanKeeper::i->addGoal(goal("Yanfei", 5)).ok());
    host.track({"AgnidusAgateGemstone"});
    host.tap("VerticalLayout/panel(Clone)/Open");
    ASSERT_TRUE(host.shown(info + "/GoalsPlan/PlanContent"));
    EXPECT_EQ(host.text(info + "/GoalsPlan/PlanContent/PlanSummary"), "Your goals need 12 \u00B7 you have 0 \u00B7 12 still missing");
    EXPECT_EQ(shares(), "Hu Tao: 0 / 6 \u00B7 6 missing\nYanfei: 0 / 6 \u00B7 6 missing");
    EXPECT_FALSE(host.shown(info + "/GoalsPlan/PlanContent/CraftMaterial")) << "nothing below to craft from";

    // 23 chunks: 7 gemstones can be crafted; the view and the board follow the one count.
    ASSERT_TRUE(PlanKeeper::i->setHave("AgnidusAgateChunk", 23).ok());
    host.frame();
    ASSERT_TRUE(host.shown(info + "/GoalsPlan/PlanContent/CraftMaterial"));
    auto mora = host.app().plan().facts().at("AgnidusAgateGemstone").craftMora;
    EXPECT_EQ(host.text(info + "/GoalsPlan/PlanContent/CraftMaterial/Label"),
              "Craft 7 from 21 Agnidus Agate Chunk (" + groupedNumber(7 * mora) + " mora)");
    host.tap(info + "/GoalsPlan/PlanContent/CraftMaterial");
    EXPECT_EQ(host.app().plan().have("AgnidusAgateGemstone"), 7);
    EXPECT_EQ(host.app().plan().have("AgnidusAgateChunk"), 2);
    EXPECT_EQ(shares(), "Hu Tao: 6 / 6 \u00B7 done\nYanfei: 1 / 6 \u00B7 5 missing");
    EXPECT_EQ(host.text(info + "/Have/Value"), "7");
    EXPECT_EQ(ga().savedMaterialList.at(0)->currentQuantity, 7);
    host.frame();
    EXPECT_EQ(host.app().store().getList(GameAsset::kTrackedListKey)->at(0)["currentQuantity"], 7);

    // A material no goal needs shows nothing of the plan.
    host.tap("PanelEditMenu/Back");
    host.track({"CallaLily"});
    host.tap(*ga().panelList.back()->object()->findChild("Open"));
    EXPECT_FALSE(host.shown(info + "/GoalsPlan/PlanContent"));
}
