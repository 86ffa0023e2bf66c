// The game day (it turns at 04:00, in local time or at the offset the player
// picks) and the board's Today card, which lists what the goals still miss
// that can be farmed on it, one row per place.
#include <gtest/gtest.h>

#include <set>

#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "catalogue/catalogue.h"
#include "engine/ui.h"
#include "goals/goal_list.h"
#include "goals/today_section.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"

namespace {

enum Day { Mon, Tue, Wed, Thu, Fri, Sat, Sun };

struct Moment {
    int day, hour, minute, second;  // in January 2021
};

struct GameDayCase {
    const char* what;
    std::optional<std::string> stored;  // dayRolloverOffset
    std::int32_t deviceOffset;          // minutes
    Moment local;                       // on the device
    int weekday;
};

}  // namespace

TEST(GameDay, TheDayTurnsAt0400InLocalTimeOrAtTheChosenOffset) {
    const GameDayCase cases[] = {
        {"local, a minute before 04:00", std::nullopt, 0, {21, 3, 59, 59}, Wed},
        {"local, at 04:00", std::nullopt, 0, {21, 4, 0, 0}, Thu},
        {"local at UTC+9, before 04:00", std::nullopt, 540, {21, 3, 59, 0}, Wed},
        {"local at UTC+9, at 04:00", std::nullopt, 540, {21, 4, 0, 0}, Thu},
        {"local midnight is not the turn", std::nullopt, -300, {21, 0, 0, 1}, Wed},
        {"UTC+8 from a UTC device: 19:59 is 03:59 there", "i:480", 0, {20, 19, 59, 0}, Wed},
        {"UTC+8 from a UTC device: 20:00 is 04:00 there", "i:480", 0, {20, 20, 0, 0}, Thu},
        {"UTC-5 from UTC+1: 09:59 is 03:59 there", "i:-300", 60, {21, 9, 59, 0}, Wed},
        {"UTC-5 from UTC+1: 10:00 is 04:00 there", "i:-300", 60, {21, 10, 0, 0}, Thu},
        {"UTC+14 runs a day ahead", "i:840", 0, {21, 14, 0, 0}, Fri},
        {"UTC-12 runs behind", "i:-720", 0, {21, 15, 59, 0}, Wed},
        {"UTC+0 is not local", "i:0", 540, {21, 9, 0, 0}, Wed},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost host;
        if (c.stored) host.store.values[GameDay::kRolloverKey] = *c.stored;
        host.clock.offsetMinutes = c.deviceOffset;
        host.clock.setDate(2021, 1, c.local.day, c.local.hour, c.local.minute, c.local.second);
        host.launch();
        ASSERT_NE(GameDay::i, nullptr);
        EXPECT_EQ(GameDay::i->weekday(), c.weekday);
    }
}

TEST(GameDay, TheDayTurnsWhileTheAppRuns) {
    NativeHost host;
    host.clock.setDate(2021, 1, 21, 3, 59, 59);
    host.launch();
    EXPECT_EQ(GameDay::i->weekday(), Wed);
    host.clock.setUnix(host.clock.unix + 1);
    EXPECT_EQ(GameDay::i->weekday(), Wed) << "read once a frame";
    host.frame();
    EXPECT_EQ(host.clock.date.day, 21);
    EXPECT_EQ(GameDay::i->weekday(), Thu);
}

TEST(GameDay, AnUnusableStoredSettingIsKeptAsideAndLocalTimeIsUsed) {
    for (const char* stored : {"i:abc", "s:480", "i:90", "i:900", "i:-780", "i:-2147483648"}) {
        SCOPED_TRACE(stored);
        NativeHost host;
        host.store.values[GameDay::kRolloverKey] = stored;
        host.clock.setDate(2021, 1, 21, 3, 0);  // Wednesday's game day locally; any listed offset from +1 on says Thursday
        host.launch();
        EXPECT_FALSE(GameDay::i->fixedOffset());
        EXPECT_EQ(GameDay::i->weekday(), Wed);
        EXPECT_EQ(host.store.values[std::string(GameDay::kRolloverKey) + ".unreadable"], stored);
    }
}

TEST(GameDay, TheAboutSheetSetsTheOffsetAndItIsRemembered) {
    NativeHost host;
    host.clock.setDate(2021, 1, 20, 22, 0);  // UTC device: Wednesday, 06:00 Thursday at UTC+8
    host.launch();
    host.tap("DisclaimerButton");
    ASSERT_TRUE(host.shown("DayRollover/DayRolloverChoice"));
    EXPECT_EQ(host.text("DayRollover/Caption"), "The day turns at 04:00 in");
    auto& dropdown = *host.require("DayRollover/DayRolloverChoice").get<engine::Dropdown>();
    ASSERT_EQ(dropdown.options.size(), 28u);
    EXPECT_EQ(dropdown.options.front(), "Local time");
    EXPECT_EQ(dropdown.options[1], "UTC\u221212:00");
    EXPECT_EQ(dropdown.options[13], "UTC+00:00");
    EXPECT_EQ(dropdown.options.back(), "UTC+14:00");
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(GameDay::i->weekday(), Wed);

    dropdown.setValue(21);  // UTC+08:00
    host.frame();
    EXPECT_EQ(host.store.values[GameDay::kRolloverKey], "i:480");
    EXPECT_EQ(GameDay::i->weekday(), Thu);

    host.reopen();
    EXPECT_EQ(GameDay::i->weekday(), Thu);
    host.tap("DisclaimerButton");
    auto& again = *host.require("DayRollover/DayRolloverChoice").get<engine::Dropdown>();
    EXPECT_EQ(again.value(), 21);
    again.setValue(0);
    host.frame();
    EXPECT_EQ(host.store.values.count(GameDay::kRolloverKey), 0u) << "local time is the key's absence";
    EXPECT_EQ(GameDay::i->weekday(), Wed);
}

namespace {

struct TodayCard : ::testing::Test {
    NativeHost host;
    void SetUp() override {
        host.clock.setDate(2021, 1, 20, 10, 0);  // a Wednesday
        host.launch();
    }
    const planner::Plan& plan() { return PlanKeeper::i->plan(); }
    planner::GoalId add(planner::Goal g) {
        auto r = PlanKeeper::i->addGoal(g);
        EXPECT_TRUE(r.ok()) << r.refused.value_or("");
        host.frame();
        return plan().goals().back().id;
    }
    // Talent 1 -> 2 of the first ability: one talent book and one common drop.
    planner::GoalId addTalentGoal(const std::string& character) {
        planner::Goal g;
        g.subject = character;
        g.level = g.targetLevel = 50;
        g.phase = g.targetPhase = 2;  // talent level 2 needs phase 2
        g.talents = {1, 1, 1};
        g.targetTalents = {2, 1, 1};
        g.portrait = "character/" + character;
        return add(g);
    }
    // Ascension 4 -> 5: gems, the boss drop, a local specialty and a common drop.
    planner::GoalId addAscensionGoal(const std::string& character) {
        planner::Goal g = planner::defaultGoal(plan().data(), planner::GoalKind::Character, character);
        g.level = 70;
        g.targetLevel = 80;
        g.phase = 4;
        g.targetPhase = 5;
        g.talents = g.targetTalents = {1, 1, 1};
        return add(g);
    }
    std::vector<engine::ScreenObject*> live(engine::ScreenObject& parent) {
        std::vector<engine::ScreenObject*> out;
        for (auto& c : parent.children())
            if (!c->pendingDestroy()) out.push_back(c.get());
        return out;
    }
    std::vector<engine::ScreenObject*> rows() { return live(host.require("TodayCard/TodayList")); }
    std::vector<std::string> rowPlaces() {
        std::vector<std::string> out;
        for (auto* r : rows()) out.push_back(r->get<TodayRow>()->place);
        return out;
    }
    std::vector<std::string> expected(int weekday) {
        std::vector<std::string> out;
        for (auto& p : planner::todayPlaces(plan(), weekday)) out.push_back(p.name);
        return out;
    }
    std::size_t shownRows() {
        std::size_t n = 0;
        for (auto* r : rows()) n += r->activeInHierarchy();
        return n;
    }
};

}  // namespace

TEST_F(TodayCard, HiddenWhileThePlanHasNoGoals) {
    host.frame();
    EXPECT_FALSE(host.shown("TodayCard"));
    auto id = addTalentGoal("Fischl");
    EXPECT_TRUE(host.shown("TodayCard"));
    PlanKeeper::i->removeGoal(id);
    host.frame();
    EXPECT_FALSE(host.shown("TodayCard"));
}

TEST_F(TodayCard, OneRowPerPlaceWithItsCostMaterialsAndGoals) {
    addTalentGoal("Fischl");  // Teachings of Ballad: Wednesday, Saturday, Sunday
    addTalentGoal("Amber");   // Teachings of Freedom: Monday, Thursday, Sunday
    EXPECT_EQ(host.text("TodayCard/Title"), "Today \u00B7 Wednesday");
    auto places = planner::todayPlaces(plan(), Wed);
    ASSERT_EQ(rowPlaces(), expected(Wed));
    ASSERT_GE(places.size(), 2u);
    EXPECT_EQ(places.front().name, "Forsaken Rift") << "the day's domain first";
    EXPECT_EQ(places.back().name, "Gather");

    auto& catalogue = host.app().catalogue();
    auto list = rows();
    for (std::size_t k = 0; k < list.size(); ++k) {
        SCOPED_TRACE(places[k].name);
        auto& row = *list[k]->get<TodayRow>();
        EXPECT_EQ(row.placeName->text(), places[k].name);
        EXPECT_EQ(row.cost->text(), k == 0 ? "Domain \u00B7 20 resin per run" : "Any day \u00B7 no resin");
        auto chips = live(*row.materials);
        ASSERT_EQ(chips.size(), places[k].materials.size());
        for (std::size_t i = 0; i < chips.size(); ++i) {
            auto& chip = *chips[i]->get<TodayMaterial>();
            auto& item = places[k].materials[i];
            auto m = catalogue.material(item.material);
            ASSERT_TRUE(m) << item.material;
            EXPECT_EQ(chip.material, item.material);
            EXPECT_EQ(chip.materialName->text(), m->materialName);
            EXPECT_EQ(chip.picture->picture(), m->materialImage);
            EXPECT_EQ(chip.missing->text(), std::to_string(item.missing) + " missing");
        }
        auto faces = live(*row.portraits);
        ASSERT_EQ(faces.size(), places[k].goals.size());
        for (std::size_t i = 0; i < faces.size(); ++i)
            EXPECT_EQ(faces[i]->get<engine::Image>()->picture(), goalSubjectPicture(*plan().goal(places[k].goals[i])));
    }
    EXPECT_EQ(live(*rows().front()->get<TodayRow>()->portraits).size(), 1u) << "only Fischl's book opens today";
    EXPECT_FALSE(host.shown("TodayCard/NothingLeft"));
    EXPECT_FALSE(host.shown("TodayCard/TodayFold")) << "no fold for two places";

    // Thursday's game day begins at 04:00: the card follows in the next frame.
    host.clock.setDate(2021, 1, 21, 3, 59, 59);
    host.frame();
    EXPECT_EQ(rowPlaces(), expected(Wed));
    host.clock.setDate(2021, 1, 21, 4, 0, 0);
    host.frame();
    EXPECT_EQ(host.text("TodayCard/Title"), "Today \u00B7 Thursday");
    EXPECT_EQ(rowPlaces(), expected(Thu));
    EXPECT_EQ(rows().front()->get<TodayRow>()->placeName->text(), "Forsaken Rift")
        << "the same domain gives Amber's book on Thursdays";
    auto first = live(*rows().front()->get<TodayRow>()->materials);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front()->get<TodayMaterial>()->material, "TeachingsOfFreedom");
}

TEST_F(TodayCard, MaterialsLeaveAsCountsAreRaisedUntilNothingIsLeft) {
    addTalentGoal("Fischl");
    auto places = planner::todayPlaces(plan(), Wed);
    std::vector<std::string> keys;
    for (auto& p : places)
        for (auto& m : p.materials) keys.push_back(m.material);
    ASSERT_GE(keys.size(), 2u);
    auto materials = plan().materials();
    auto chipOf = [&](const std::string& key) -> TodayMaterial* {
        for (auto* r : rows())
            for (auto* c : live(*r->get<TodayRow>()->materials))
                if (c->get<TodayMaterial>()->material == key) return c->get<TodayMaterial>().get();
        return nullptr;
    };
    for (auto& key : keys) {
        auto need = materials.at(key).need;
        PlanKeeper::i->setHave(key, need - 1);
        host.frame();
        auto* chip = chipOf(key);
        ASSERT_TRUE(chip) << key << " is one short";
        EXPECT_EQ(chip->missing->text(), "1 missing");
        PlanKeeper::i->setHave(key, need);
        host.frame();
        EXPECT_FALSE(chipOf(key)) << key << " is covered";
    }
    EXPECT_TRUE(host.shown("TodayCard"));
    EXPECT_FALSE(host.shown("TodayCard/TodayList"));
    EXPECT_FALSE(host.shown("TodayCard/TodayFold"));
    EXPECT_TRUE(host.shown("TodayCard/NothingLeft"));
    EXPECT_EQ(host.text("TodayCard/NothingLeft"), "Nothing left to farm today for your goals");
}

TEST_F(TodayCard, FoldsToThreePlacesAndShowsAllOnRequestForTheRun) {
    addAscensionGoal("KaedeharaKazuha");  // Maguu Kenki with the gems, Gather
    addAscensionGoal("HuTao");            // Pyro gems and Hu Tao's boss, Gather
    addTalentGoal("Fischl");              // Forsaken Rift
    addTalentGoal("Noelle");              // Taishan Mansion on Wednesdays
    auto all = expected(Wed);
    ASSERT_GT(all.size(), TodaySection::kFolded);
    ASSERT_EQ(rowPlaces(), all);
    EXPECT_EQ(shownRows(), TodaySection::kFolded);
    for (std::size_t k = 0; k < rows().size(); ++k) EXPECT_EQ(rows()[k]->activeInHierarchy(), k < TodaySection::kFolded);
    ASSERT_TRUE(host.shown("TodayCard/TodayFold"));
    EXPECT_EQ(host.text("TodayCard/TodayFold"), "Show all (" + std::to_string(all.size()) + " places)");

    host.tap("TodayCard/TodayFold");
    EXPECT_EQ(shownRows(), all.size());
    EXPECT_EQ(host.text("TodayCard/TodayFold"), "Show fewer");

    // A change that builds the rows again keeps them all shown.
    PlanKeeper::i->setHave(plan().materials().begin()->first, 1);
    addTalentGoal("Amber");
    EXPECT_EQ(shownRows(), rows().size());
    EXPECT_EQ(host.text("TodayCard/TodayFold"), "Show fewer");

    host.tap("TodayCard/TodayFold");
    EXPECT_EQ(shownRows(), TodaySection::kFolded);
    EXPECT_EQ(host.text("TodayCard/TodayFold"), "Show all (" + std::to_string(rows().size()) + " places)");
}

TEST_F(TodayCard, AMaterialOpensItsMaterialViewAndBackReturnsToTheBoard) {
    addAscensionGoal("KaedeharaKazuha");
    auto current = [] { return MenuManager::i->CurrentMenu ? MenuManager::i->CurrentMenu->name() : ""; };
    auto places = planner::todayPlaces(plan(), Wed);
    ASSERT_FALSE(places.empty());
    ASSERT_GE(places.front().materials.size(), 2u);
    // The second material of the first row: a tap opens that one, not the row's first.
    const auto key = places.front().materials[1].material;
    auto chips = live(*rows().front()->get<TodayRow>()->materials);
    ASSERT_EQ(chips.size(), places.front().materials.size());
    host.tap(*chips[1]);
    EXPECT_EQ(current(), "PanelEditMenu");
    EXPECT_EQ(host.text("PanelEditMenu/PanelInfo(Clone)/Header/Body/MaterialName"), host.app().catalogue().material(key)->materialName);
    host.tap("PanelEditMenu/Back");
    EXPECT_EQ(current(), "DefaultMenu");
}

TEST_F(TodayCard, IdleFramesChangeNothingInTheCard) {
    addTalentGoal("Fischl");
    host.frames(3);
    std::set<std::uint32_t> card;
    std::function<void(engine::ScreenObject&)> collect = [&](engine::ScreenObject& o) {
        card.insert(o.id());
        for (auto& c : o.children()) collect(*c);
    };
    collect(host.require("TodayCard"));
    host.world().takeDirty();
    host.frames(120);
    for (auto [id, bits] : host.world().takeDirty()) EXPECT_FALSE(card.count(id)) << "object " << id << " bits " << bits;
}
