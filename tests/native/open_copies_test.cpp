// Two open copies of the app (two tabs, a tab and the installed app) on one
// storage, changing it at the same time: copy A's change is written to the
// store while copy B holds a change of its own that is not stored yet. Only
// one run exists at a time here, so A runs first from the same stored plan and
// its stored values are put under B, as the browser puts another tab's writes.
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "board/panel.h"
#include "goals/goal_editor.h"
#include "hosts/native/native_host.h"
#include "planner/plan_store.h"

namespace {

using Values = std::map<std::string, std::string>;
const char* kSlime = "SlimeCondensate";
const char* kBallad = "TeachingsOfBallad";

// The stored plan both copies start from: Slime Condensate and Teachings of
// Ballad tracked with one of each (ten needed), and a goal.
Values startingPlan() {
    NativeHost host;
    host.launch();
    host.track({kSlime, kBallad});
    PlanKeeper::i->setHave(kSlime, 1);
    PlanKeeper::i->setHave(kBallad, 1);
    PlanKeeper::i->addGoal(planner::defaultGoal(host.app().planData(), planner::GoalKind::Character, "Amber"));
    for (auto& copy : GameAsset::i->savedMaterialList) copy->maxQuantity = 10;
    GameAsset::trackedMaterialChanged();
    host.frames(2);
    return host.store.values;
}

std::shared_ptr<Panel> panelOf(const std::string& key) {
    for (auto& p : GameAsset::i->panelList)
        if (p && p->material && GameAsset::materialKey(*p->material) == key) return p;
    throw std::runtime_error("no panel for " + key);
}

void plus(const std::string& key) { panelOf(key)->AddToQuantity(); }

void typeNeed(const std::string& key, std::int32_t need) {
    panelOf(key)->material->maxQuantity = need;
    GameAsset::trackedMaterialChanged();
}

// What the store says: the inventory's count and, for each tracked copy, its count and need.
struct Stored {
    std::int64_t have;
    std::vector<std::pair<std::int64_t, std::int64_t>> copies;
};
Stored stored(const Values& v, const std::string& key) {
    Stored out{0, {}};
    auto inv = engine::Json::parse(v.at(PlanKeeper::kInventoryKey).substr(2));
    if (inv["have"].contains(key)) out.have = inv["have"][key].get<std::int64_t>();
    for (auto& r : engine::Json::parse(v.at(GameAsset::kTrackedListKey).substr(2)))
        if (r["materialImage"] == "material/" + key)
            out.copies.emplace_back(r["currentQuantity"].get<std::int64_t>(), r["maxQuantity"].get<std::int64_t>());
    return out;
}

// Copy A's stored values after it made its change on the starting plan.
Values storedBy(const Values& start, const std::function<void(NativeHost&)>& change) {
    NativeHost a;
    a.store.values = start;
    a.launch();
    change(a);
    a.frames(2);
    return a.store.values;
}

}  // namespace

TEST(OpenCopies, TwoCopiesChangingAtOnceLoseNothingOrSaySo) {
    const Values start = startingPlan();
    struct Case {
        const char* what;
        std::function<void(NativeHost&)> a;  // what A does and stores
        std::function<void(NativeHost&)> b;  // what B does before A's write reaches it
        bool hears;                          // B hears of A's write before its own
        std::int64_t slime, ballad;          // the stored counts after both
        std::int64_t slimeNeed;
        int runs;              // 1: B took A's change up in place
        const char* notice;    // what B says ("" for nothing)
    };
    const Case cases[] = {
        {"+ on different materials, B hears of A's first", [](NativeHost&) { plus(kBallad); }, [](NativeHost&) { plus(kSlime); }, true, 2, 2,
         10, 1, ""},
        {"+ on different materials, B deaf to A's", [](NativeHost&) { plus(kBallad); }, [](NativeHost&) { plus(kSlime); }, false, 2, 2, 10, 1,
         ""},
        // A's typed need and B's + on the same material are both kept, in both keys.
        {"A types a need, B taps + on the same material", [](NativeHost&) { typeNeed(kSlime, 12); }, [](NativeHost&) { plus(kSlime); },
         false, 2, 1, 12, 1, ""},
        {"needs typed on different materials", [](NativeHost&) { typeNeed(kSlime, 12); }, [](NativeHost&) { typeNeed(kBallad, 30); }, false,
         1, 1, 12, 1, ""},
        // Both made the same change: nothing of B's is lost.
        {"+ on the same material", [](NativeHost&) { plus(kSlime); }, [](NativeHost&) { plus(kSlime); }, false, 2, 1, 10, 1, ""},
        {"a count typed on both", [](NativeHost&) { PlanKeeper::i->setHave(kSlime, 40); }, [](NativeHost&) { PlanKeeper::i->setHave(kSlime, 7); },
         true, 40, 1, 40, 1, "Slime Condensate"},
        {"a need typed on both", [](NativeHost&) { typeNeed(kSlime, 12); }, [](NativeHost&) { typeNeed(kSlime, 15); }, false, 1, 1, 12, 1,
         "Slime Condensate"},
        // A board changed there (a material tracked) is taken up in place, with B's + in it.
        {"A tracks a material, B taps +", [](NativeHost& a) { a.track({"TeachingsOfFreedom"}); }, [](NativeHost&) { plus(kSlime); },
         false, 2, 1, 10, 1, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Values afterA = storedBy(start, c.a);
        NativeHost b;
        b.store.values = start;
        b.launch();
        c.b(b);
        for (const char* key : {GameAsset::kTrackedListKey, PlanKeeper::kInventoryKey, PlanKeeper::kGoalsKey})
            b.store.values[key] = afterA.at(key);
        if (c.hears) b.app().store().storeChanged("");
        b.frames(3);
        EXPECT_EQ(b.runs(), c.runs);
        auto slime = stored(b.store.values, kSlime), ballad = stored(b.store.values, kBallad);
        EXPECT_EQ(slime.have, c.slime);
        EXPECT_EQ(ballad.have, c.ballad);
        // The tracked list and the inventory agree.
        EXPECT_EQ(slime.copies, (std::vector<std::pair<std::int64_t, std::int64_t>>{{c.slime, c.slimeNeed}}));
        ASSERT_EQ(ballad.copies.size(), 1u);
        EXPECT_EQ(ballad.copies[0].first, c.ballad);
        EXPECT_EQ(PlanKeeper::i->plan().have(kSlime), c.slime) << "B shows what is stored";
        EXPECT_EQ(panelOf(kSlime)->material->currentQuantity, c.slime);
        if (*c.notice) {
            ASSERT_EQ(b.system.notices.size(), 1u);
            EXPECT_NE(b.system.notices[0].find(c.notice), std::string::npos) << b.system.notices[0];
            EXPECT_NE(b.system.notices[0].find("not saved"), std::string::npos) << b.system.notices[0];
        } else {
            EXPECT_TRUE(b.system.notices.empty()) << b.system.notices.front();
        }
    }
}

// What B has open stays open while another copy changes something else.
TEST(OpenCopies, AGoalBeingEditedSurvivesAnotherCopysChangeToSomethingElse) {
    const Values start = startingPlan();
    const Values afterA = storedBy(start, [](NativeHost& a) {
        plus(kBallad);
        PlanKeeper::i->addGoal(planner::defaultGoal(a.app().planData(), planner::GoalKind::Character, "Xiao"));
    });
    NativeHost b;
    b.store.values = start;
    b.launch();
    auto editor = b.require("GoalEditMenu").getInChildren<GoalEditor>();
    ASSERT_NE(editor, nullptr);
    const auto id = PlanKeeper::i->plan().goals().at(0).id;
    editor->openGoal(id);
    ASSERT_TRUE(b.shown("GoalEditMenu"));
    *editor->slot("targetLevel") = 80;
    editor->changed("targetLevel");
    for (const char* key : {GameAsset::kTrackedListKey, PlanKeeper::kInventoryKey, PlanKeeper::kGoalsKey})
        b.store.values[key] = afterA.at(key);
    b.app().store().storeChanged("");
    b.frames(3);
    EXPECT_EQ(b.runs(), 1);
    EXPECT_TRUE(b.shown("GoalEditMenu"));
    EXPECT_EQ(editor->goal().targetLevel, 80) << "the editor keeps what was typed";
    EXPECT_EQ(PlanKeeper::i->plan().goals().size(), 2u) << "A's goal is taken up";
    EXPECT_EQ(PlanKeeper::i->plan().have(kBallad), 2);
    editor->Commit();
    b.frames(2);
    auto goals = planner::decodeGoals(engine::Json::parse(b.store.values[PlanKeeper::kGoalsKey].substr(2)), b.app().planData());
    ASSERT_EQ(goals.value.size(), 2u);
    EXPECT_EQ(goals.value[0].targetLevel, 80);
    EXPECT_EQ(goals.value[1].subject, "Xiao");
}

// The same thing changed there while open here: said before anything is lost.
TEST(OpenCopies, AGoalOrCountChangedThereWhileOpenHereIsSaid) {
    const Values start = startingPlan();
    struct Case {
        const char* what;
        std::function<void()> a;
        const char* notice;
        std::int32_t storedTarget;  // after B saves what it shows
    };
    const Case cases[] = {
        {"the goal edited there", [] {
             auto g = PlanKeeper::i->plan().goals().at(0);
             g.targetLevel = 85;
             ASSERT_TRUE(PlanKeeper::i->editGoal(g).ok());
         },
         "This goal was changed in another window", 80},
        {"the goal removed there", [] { PlanKeeper::i->removeGoal(PlanKeeper::i->plan().goals().at(0).id); },
         "This goal was removed in another window", 80},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Values afterA = storedBy(start, [&](NativeHost&) { c.a(); });
        NativeHost b;
        b.store.values = start;
        b.launch();
        auto editor = b.require("GoalEditMenu").getInChildren<GoalEditor>();
        editor->openGoal(PlanKeeper::i->plan().goals().at(0).id);
        *editor->slot("targetLevel") = 80;
        editor->changed("targetLevel");
        b.frame();
        b.store.values[PlanKeeper::kGoalsKey] = afterA.at(PlanKeeper::kGoalsKey);
        b.app().store().storeChanged(PlanKeeper::kGoalsKey);
        b.frame();
        ASSERT_EQ(b.system.notices.size(), 1u);
        EXPECT_NE(b.system.notices[0].find(c.notice), std::string::npos) << b.system.notices[0];
        EXPECT_TRUE(b.shown("GoalEditMenu"));
        editor->Commit();
        b.frames(2);
        auto goals = planner::decodeGoals(engine::Json::parse(b.store.values[PlanKeeper::kGoalsKey].substr(2)), b.app().planData());
        ASSERT_EQ(goals.value.size(), 1u);
        EXPECT_EQ(goals.value[0].targetLevel, c.storedTarget);
    }

    // A count changed there while its edit screen is open here: shown, and said.
    const Values afterA = storedBy(start, [](NativeHost&) { PlanKeeper::i->setHave(kSlime, 40); });
    NativeHost b;
    b.store.values = start;
    b.launch();
    for (auto& c : GameAsset::i->VerticalLayout->children())
        if (auto p = c->get<Panel>(); p && p->material == panelOf(kSlime)->material) {
            b.tap(*c->findChild("Open"));
            break;
        }
    ASSERT_TRUE(b.shown("PanelEditMenu"));
    for (const char* key : {GameAsset::kTrackedListKey, PlanKeeper::kInventoryKey})
        b.store.values[key] = afterA.at(key);
    b.app().store().storeChanged("");
    b.frame();
    EXPECT_TRUE(b.shown("PanelEditMenu"));
    EXPECT_EQ(b.text("PanelEditMenu/PanelInfo(Clone)/Have/Value"), "40");
    ASSERT_EQ(b.system.notices.size(), 1u);
    EXPECT_NE(b.system.notices[0].find("The count of Slime Condensate was changed in another window"), std::string::npos)
        << b.system.notices[0];
}
