// The backup of the whole plan: exported from the About sheet, read back in
// full before anything changes, asked about, and written as a whole.
#include <gtest/gtest.h>

#include <memory>

#include "app/game_asset.h"
#include "app/game_day.h"
#include "app/plan_backup.h"
#include "app/plan_keeper.h"
#include "app/stored_keys.h"
#include "hosts/native/native_host.h"
#include "schedule/today_done_keeper.h"
#include "sound/sound.h"

namespace {

using Values = std::map<std::string, std::string>;
using Ordered = nlohmann::ordered_json;

Values own(const Values& all) {
    Values out;
    for (auto& [k, v] : all)
        if (isOwnStoredKey(k)) out.emplace(k, v);
    return out;
}

std::string firstMaterialWith(NativeHost& host, bool GameMaterial::*flag) {
    for (auto& m : host.app().catalogue().materials)
        if ((*m).*flag) return m->objectName;
    return {};
}

std::vector<engine::Json> board() {
    std::vector<engine::Json> out;
    for (auto& m : GameAsset::i->savedMaterialList) out.push_back(encodeMaterial(*m));
    return out;
}

// A player's plan: two tracked materials with counts, a goal, sound off and
// the day turning at UTC+8; then the backup of it from the About sheet.
struct Made {
    Values stored;  // own values when it was exported
    std::vector<engine::Json> board;
    std::string name, text;
};

Made makeBackup() {
    auto host = std::make_unique<NativeHost>();
    host->launch();
    host->track({firstMaterialWith(*host, &GameMaterial::bossMaterial), firstMaterialWith(*host, &GameMaterial::templeMaterial)});
    auto& tracked = GameAsset::i->savedMaterialList;
    EXPECT_EQ(tracked.size(), 2u);
    PlanKeeper::i->setHave(GameAsset::materialKey(*tracked[0]), 7);
    PlanKeeper::i->setHave(GameAsset::materialKey(*tracked[1]), 31);
    auto goal = planner::defaultGoal(host->app().planData(), planner::GoalKind::Character, "HuTao");
    EXPECT_TRUE(PlanKeeper::i->addGoal(goal).ok());
    host->tap("DefaultMenu/TopBar/SoundSwitch/SoundOn");
    planner::Claim boss;
    boss.kind = planner::ClaimKind::WorldBoss;
    boss.place = "Maguu Kenki";
    boss.resin = 40;
    TodayDoneKeeper::i->tick(boss);
    GameDay::i->setFixedOffset(8 * 60);
    host->frame();
    Made made{own(host->store.values), board(), "", ""};
    host->tap("DefaultMenu/TopBar/DisclaimerButton");
    host->tap("DisclaimerMenu/Card/Links/BackupButton");
    EXPECT_EQ(host->system.offered.size(), 1u);
    EXPECT_FALSE(host->system.notices.empty() ||
                 host->system.notices.back() != "Your plan is backed up in farm-planner-backup-2021-01-20.json.")
        << "the player is told the backup was saved";
    if (!host->system.offered.empty()) {
        made.name = host->system.offered.back().name;
        made.text = host->system.offered.back().text;
    }
    return made;
}

const Made& made() {
    static const Made m = makeBackup();
    return m;
}

// Another device's plan that a backup would replace: one tracked material.
// (Call made() first: one run at a time.)
std::unique_ptr<NativeHost> otherDevice(Values extra = {}) {
    auto host = std::make_unique<NativeHost>();
    host->store.values = std::move(extra);
    host->launch();
    host->track({firstMaterialWith(*host, &GameMaterial::localSpecialty)});
    host->frame();
    return host;
}

std::string edited(const std::function<void(Ordered&)>& edit) {
    auto doc = Ordered::parse(made().text);
    edit(doc);
    return doc.dump(2);
}

}  // namespace

TEST(PlanBackup, RestoringABackupGivesBackTheSameStoredValuesAndBoard) {
    const Made& m = made();
    EXPECT_EQ(m.name, "farm-planner-backup-2021-01-20.json");
    auto doc = engine::Json::parse(m.text);
    EXPECT_EQ(doc["format"], "farm-planner-backup");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["exported"], "2021-01-20T12:00:00Z");
    EXPECT_EQ(doc["values"].get<Values>(), m.stored);
    for (const char* key : {"materialListSave", "planGoals", "planInventory", "SoundSwitch", "dayRolloverOffset", "todayDone"})
        EXPECT_TRUE(m.stored.count(key)) << key;

    // Own values the backup does not hold go (a dismissed notice); kept-aside
    // copies and other pages' values stay as they are.
    auto host = otherDevice({{"otherApp.settings", "{\"theme\":\"dark\"}"},
                             {"planGoals.unreadable", "s:{"},
                             {"nbTimeOpened", "i:9"},
                             {"versionkaldrun14", "f:1.5"}});
    ASSERT_FALSE(m.stored.count("versionkaldrun14"));
    host->clock.setDate(2021, 3, 1);
    PlanBackup::i->offer(m.text);
    ASSERT_TRUE(host->shown("RestoreConfirm"));
    EXPECT_EQ(host->text("RestoreConfirm/Card/Body"),
              "Replace your plan (1 tracked material, 0 goals, 0 counts) with the backup from 2021\u201101\u201120 (2 tracked "
              "materials, 1 goal, 2 counts)?");
    EXPECT_TRUE(host->system.notices.empty());

    host->tap("RestoreConfirm/Card/Actions/Confirm");
    EXPECT_EQ(host->runs(), 2) << "a fresh run reads what is stored";
    host->frames(30);
    // The fresh run counts its opening, and its restored board as a batch.
    auto expected = m.stored;
    for (const char* counter : {"nbTimeOpened", "nbPanelCreatedKey"})
        expected[counter] = "i:" + std::to_string(std::stoi(m.stored.at(counter).substr(2)) + 1);
    EXPECT_EQ(own(host->store.values), expected);
    EXPECT_EQ(host->store.values["otherApp.settings"], "{\"theme\":\"dark\"}");
    EXPECT_EQ(host->store.values["planGoals.unreadable"], "s:{");

    EXPECT_EQ(board(), m.board);
    EXPECT_EQ(GameAsset::i->panelList.size(), 2u);
    EXPECT_EQ(GameAsset::i->savedMaterialList[0]->currentQuantity, 7);
    ASSERT_EQ(PlanKeeper::i->plan().goals().size(), 1u);
    EXPECT_EQ(PlanKeeper::i->plan().goals()[0].subject, "HuTao");
    EXPECT_TRUE(soundMuted());
    EXPECT_EQ(GameDay::i->fixedOffset(), 8 * 60);
}

TEST(PlanBackup, AFileThatCannotBeRestoredInFullChangesNothing) {
    const std::string text = made().text;
    const std::string record = engine::Json::parse(engine::Json::parse(text)["values"]["materialListSave"].get<std::string>().substr(2))[0].dump();
    struct Case {
        const char* what;
        std::string file;
        const char* named;  // in the message
    };
    const Case cases[] = {
        {"not JSON", "Dear diary, today I farmed.", "not JSON"},
        {"truncated", text.substr(0, text.size() / 2), "cut short"},
        {"empty", "", "empty"},
        {"another format", edited([](Ordered& d) { d["format"] = "weapon-list"; }), "not a Farm Planner backup"},
        {"a newer version", edited([](Ordered& d) { d["version"] = 2; }), "newer"},
        {"no time it was made", edited([](Ordered& d) { d["exported"] = "yesterday"; }), "time it was made"},
        {"another page's key", edited([](Ordered& d) { d["values"]["otherApp.settings"] = "s:x"; }), "\"otherApp.settings\""},
        {"a kept-aside copy", edited([](Ordered& d) { d["values"]["materialListSave.unreadable"] = "l:[]"; }),
         "\"materialListSave.unreadable\""},
        {"an unreadable tracked record",
         edited([&](Ordered& d) { d["values"]["materialListSave"] = "l:[" + record + R"(,{"objectName":"Nothing","materialName":"Nothing","materialImage":"material/Nothing"}])"; }),
         "tracked materials"},
        {"an unreadable goal",
         edited([](Ordered& d) {
             d["values"]["planGoals"] =
                 R"(s:{"format":1,"goals":[{"id":1,"kind":"character","subject":"Newcomer","level":1,"phase":0,"targetLevel":90,"targetPhase":6}]})";
         }),
         "goals"},
        {"goals nested a million deep",
         edited([](Ordered& d) {
             d["values"]["planGoals"] = "s:{\"format\":1,\"goals\":[" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "]}";
         }),
         "goals"},
        {"a sound setting that is not a flag", edited([](Ordered& d) { d["values"]["SoundSwitch"] = "b:maybe"; }), "sound setting"},
        {"a day offset of half an hour", edited([](Ordered& d) { d["values"]["dayRolloverOffset"] = "i:30"; }), "day setting"},
        {"a ticked claim with no place",
         edited([](Ordered& d) {
             d["values"]["todayDone"] = R"(s:{"format":1,"day":0,"week":0,"claims":[{"kind":"worldBoss","goal":1,"times":1,"resin":40}]})";
         }),
         "ticked"},
        {"a value that is not text", edited([](Ordered& d) { d["values"]["nbTimeOpened"] = 3; }), "\"nbTimeOpened\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = otherDevice();
        const auto before = host->store.values;
        PlanBackup::i->offer(c.file);
        host->frame();
        EXPECT_FALSE(host->shown("RestoreConfirm"));
        EXPECT_FALSE(PlanBackup::i->holding());
        ASSERT_EQ(host->system.notices.size(), 1u);
        EXPECT_NE(host->system.notices[0].find(c.named), std::string::npos) << host->system.notices[0];
        EXPECT_NE(host->system.notices[0].find("Nothing was changed."), std::string::npos);
        PlanBackup::i->Restore();  // a stray confirmation has nothing to write
        host->frame();
        EXPECT_EQ(host->runs(), 1);
        EXPECT_EQ(host->store.values, before);
    }
}

TEST(PlanBackup, CancellingOrAFullStorageChangesNothing) {
    const std::string text = made().text;
    {
        SCOPED_TRACE("cancel");
        auto host = otherDevice();
        const auto before = host->store.values;
        PlanBackup::i->offer(text);
        ASSERT_TRUE(host->shown("RestoreConfirm"));
        host->tap("RestoreConfirm/Card/Actions/Cancel");
        EXPECT_FALSE(host->shown("RestoreConfirm"));
        PlanBackup::i->Restore();
        host->frame();
        EXPECT_EQ(host->runs(), 1);
        EXPECT_EQ(host->store.values, before);
    }
    {
        SCOPED_TRACE("no room");
        auto host = otherDevice();
        const auto before = host->store.values;
        host->store.quota = host->store.bytes() + 64;
        PlanBackup::i->offer(text);
        host->tap("RestoreConfirm/Card/Actions/Confirm");
        EXPECT_EQ(host->runs(), 1);
        EXPECT_EQ(host->store.values, before);
        ASSERT_FALSE(host->system.notices.empty());
        EXPECT_NE(host->system.notices.back().find("not enough room"), std::string::npos);
    }
    {
        SCOPED_TRACE("storage failing");
        auto host = otherDevice();
        const auto before = host->store.values;
        PlanBackup::i->offer(text);
        host->store.failing = true;
        host->tap("RestoreConfirm/Card/Actions/Confirm");
        host->store.failing = false;
        EXPECT_EQ(host->runs(), 1);
        EXPECT_EQ(host->store.values, before);
        ASSERT_FALSE(host->system.notices.empty());
        EXPECT_NE(host->system.notices.back().find("can't use this device's storage"), std::string::npos)
            << host->system.notices.back();
    }
}

TEST(PlanBackup, ABackupHoldsWhatTheAppCouldReadSoItCanBeRestored) {
    Values stored;
    {
        NativeHost probe;
        probe.launch();
        auto good = encodeMaterial(*probe.app().catalogue().materials.front()).dump();
        stored = {{"materialListSave", "l:[" + good + R"(,{"objectName":"Nothing"}])"}, {"SoundSwitch", "b:maybe"}};
    }
    NativeHost host;
    host.store.values = stored;
    host.launch();
    host.tap("DefaultMenu/TopBar/DisclaimerButton");
    host.tap("DisclaimerMenu/Card/Links/BackupButton");
    ASSERT_EQ(host.system.offered.size(), 1u);
    auto& run = host.app();
    auto read = backup::readBackup(host.system.offered[0].text, {run.catalogue(), run.assets(), run.planData()});
    ASSERT_TRUE(read.backup) << read.problem;
    EXPECT_EQ(read.backup->materials, 1u);
    EXPECT_FALSE(read.backup->values.count("SoundSwitch"));
}
