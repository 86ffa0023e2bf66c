// Application state: start-up order, counters, saving, the full reset and
// stored lists that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

namespace {

std::string firstMaterialWith(NativeHost& host, bool GameMaterial::*flag) {
    for (auto& m : host.app().catalogue().materials)
        if ((*m).*flag) return m->objectName;
    return {};
}

}  // namespace

TEST(AppState, FirstRunCountsTheLaunchAndShowsNoTutorialUntilTheFirstBatch) {
    NativeHost host;
    host.launch();
    auto* ga = GameAsset::i;
    ASSERT_NE(ga, nullptr);
    EXPECT_EQ(ga->nbTimeOpened, 1);
    EXPECT_EQ(host.app().store().getInt("nbTimeOpened"), 1);
    EXPECT_EQ(ga->nbPanelCreated, 0);
    EXPECT_FALSE(host.app().store().hasKey("nbPanelCreatedKey"));
    EXPECT_TRUE(ga->panelList.empty());
    EXPECT_FALSE(host.shown("TutoMenu"));

    host.track({firstMaterialWith(host, &GameMaterial::bossMaterial)});
    EXPECT_TRUE(host.shown("TutoMenu"));
    EXPECT_EQ(ga->nbPanelCreated, 1);
    EXPECT_EQ(host.app().store().getInt("nbPanelCreatedKey"), 1);

    // Only the batch that finds the counter at 0 shows it.
    host.tap("TutoMenu/Card/CloseTuto");
    host.track({firstMaterialWith(host, &GameMaterial::templeMaterial)});
    EXPECT_FALSE(host.shown("TutoMenu"));
    EXPECT_EQ(ga->nbPanelCreated, 2);
}

TEST(AppState, SecondRunRestoresTheTrackedListAndCountsTheRestoreBatch) {
    NativeHost host;
    host.launch();
    std::string boss = firstMaterialWith(host, &GameMaterial::bossMaterial);
    host.track({boss});
    auto copy = GameAsset::i->savedMaterialList.at(0);
    copy->currentQuantity = 7;
    copy->maxQuantity = 5;
    const engine::Picture* portrait = host.app().assets().picture("edit");
    copy->objectToAscend = portrait;
    host.reopen();

    auto* ga = GameAsset::i;
    EXPECT_EQ(ga->nbTimeOpened, 2);
    EXPECT_EQ(host.app().store().getInt("nbTimeOpened"), 2);
    EXPECT_EQ(ga->nbPanelCreated, 2);
    EXPECT_FALSE(host.shown("TutoMenu"));
    ASSERT_EQ(ga->savedMaterialList.size(), 1u);
    auto restored = ga->savedMaterialList[0];
    EXPECT_EQ(restored->objectName, host.app().catalogue().material(boss)->materialName);
    EXPECT_EQ(restored->currentQuantity, 7);
    EXPECT_EQ(restored->maxQuantity, 5);
    EXPECT_EQ(restored->objectToAscend, host.app().assets().picture("edit"));
    ASSERT_EQ(ga->panelList.size(), 1u);
    EXPECT_EQ(ga->panelList[0]->material, restored);
    EXPECT_EQ(ga->panelList[0]->quantity->text(), "7 / 5");
}

TEST(AppState, CatalogueListsAreSortedAtStartUp) {
    NativeHost host;
    host.launch();
    auto* ga = GameAsset::i;
    auto& coll = host.collator;
    ASSERT_GT(ga->weaponList.size(), 1u);
    for (std::size_t n = 1; n < ga->weaponList.size(); ++n) {
        auto& a = *ga->weaponList[n - 1];
        auto& b = *ga->weaponList[n];
        ASSERT_TRUE(a.stars < b.stars || (a.stars == b.stars && coll.compare(a.weaponName, b.weaponName) <= 0))
            << a.weaponName << " before " << b.weaponName;
    }
    for (std::size_t n = 1; n < ga->materialList.size(); ++n) {
        auto& a = *ga->materialList[n - 1];
        auto& b = *ga->materialList[n];
        ASSERT_TRUE(a.stars < b.stars || (a.stars == b.stars && coll.compare(a.materialName, b.materialName) <= 0))
            << a.materialName << " before " << b.materialName;
    }
    for (std::size_t n = 1; n < ga->characterList.size(); ++n) {
        auto& a = *ga->characterList[n - 1];
        auto& b = *ga->characterList[n];
        int s = coll.compare(a.stars, b.stars);
        int ea = int(a.characterElement), eb = int(b.characterElement);
        ASSERT_TRUE(s < 0 || (s == 0 && (ea < eb || (ea == eb && coll.compare(a.characterName, b.characterName) <= 0))))
            << a.characterName << " before " << b.characterName;
    }
}

TEST(AppState, PauseSavesOnlyWhenGoingToTheBackground) {
    NativeHost host;
    host.launch();
    GameAsset::i->nbTimeOpened = 7;  // state that only a save writes
    GameAsset::i->nbPanelCreated = 3;
    host.world().pause(false);
    EXPECT_EQ(host.store.values["nbTimeOpened"], "i:1");
    host.world().pause(true);
    EXPECT_EQ(host.store.values["nbTimeOpened"], "i:7");
    EXPECT_EQ(host.store.values["nbPanelCreatedKey"], "i:3");
    EXPECT_TRUE(host.app().store().getList("materialListSave").has_value());
}

TEST(AppState, ARunHiddenOrClosedBeforeItsFirstFrameLeavesTheStoredStateAsItWas) {
    NativeHost host;
    host.launch();
    host.track({firstMaterialWith(host, &GameMaterial::bossMaterial)});
    host.close();
    const auto stored = host.store.values;
    ASSERT_TRUE(stored.count("materialListSave"));

    // A page loaded in the background and closed unseen: the run is built and
    // activated, but its first frame (where the stored state is read) never comes.
    engine::Platform p;
    p.store = &host.store;
    p.clock = &host.clock;
    p.log = &host.log;
    p.random = &host.random;
    p.collator = &host.collator;
    p.system = &host.system;
    p.audio = &host.audio;
    {
        AppRun unseen(p, FP_DATA_DIR);
        unseen.start();
        unseen.world().pause(true);
        unseen.world().quit();
    }
    EXPECT_EQ(host.store.values, stored);

    host.launch();
    ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 1u);
    EXPECT_EQ(GameAsset::i->panelList.size(), 1u);
}

TEST(AppState, FullResetErasesTheAppsOwnValuesAndStartsAfresh) {
    NativeHost host;
    host.launch();
    host.track({firstMaterialWith(host, &GameMaterial::bossMaterial)});
    host.app().store().setBool("SoundSwitch", true);
    host.app().store().setFloat("versionkaldrun14", 1.5f);
    // Values of other pages of the site and kept-aside copies stay.
    host.store.values["otherApp.settings"] = "{\"theme\":\"dark\"}";
    host.store.values["materialListSave.unreadable"] = "l:[{";
    const auto before = host.store.values;
    GameAsset::i->die();
    host.frame();  // the quit runs, then a fresh run starts
    EXPECT_EQ(host.runs(), 2);
    EXPECT_FALSE(host.app().store().hasKey("SoundSwitch"));
    EXPECT_FALSE(host.app().store().hasKey("versionkaldrun14"));
    EXPECT_EQ(host.store.values["otherApp.settings"], before.at("otherApp.settings"));
    EXPECT_EQ(host.store.values["materialListSave.unreadable"], before.at("materialListSave.unreadable"));
    auto* ga = GameAsset::i;
    EXPECT_EQ(ga->nbTimeOpened, 1);
    EXPECT_TRUE(ga->savedMaterialList.empty());
    EXPECT_TRUE(ga->panelList.empty());
    // One notice at a time: the welcome, not the tutorial (that waits for a first batch).
    EXPECT_FALSE(host.shown("TutoMenu"));
    EXPECT_EQ(ga->nbPanelCreated, 0);
    EXPECT_TRUE(host.shown("UpdateNotice"));
    EXPECT_EQ(host.text("UpdateNotice/Card/Title"), "Welcome to Farm Planner");
}

TEST(AppState, ASecondApplicationStateDestroysItsOwnObject) {
    NativeHost host;
    host.launch();
    auto* first = GameAsset::i;
    auto copy = host.world().clone(host.require("GameMaster"));
    host.frame();
    EXPECT_TRUE(copy->destroyed());
    EXPECT_EQ(GameAsset::i, first);
    EXPECT_EQ(MenuManager::i->object()->name(), "GameMaster");
}

TEST(AppState, UnreadableStoredListIsKeptAsideAndTheAppStarts) {
    struct Case {
        const char* name;
        std::string stored;
        std::size_t restored;
    };
    NativeHost probe;
    probe.launch();
    std::string good = encodeMaterial(*probe.app().catalogue().materials.front()).dump();
    probe.close();
    const Case cases[] = {
        {"not a list", "l:{broken", 0},
        {"wrong kind", "i:12", 0},
        {"one bad record", "l:[" + good + R"(,{"materialName":"X","craftMaterial":"NoSuchMaterial"}])", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        NativeHost host;
        host.store.values["materialListSave"] = c.stored;
        host.launch();
        EXPECT_EQ(GameAsset::i->savedMaterialList.size(), c.restored);
        ASSERT_TRUE(host.store.values.count("materialListSave.unreadable"));
        EXPECT_EQ(host.store.values["materialListSave.unreadable"], c.stored);
        // A save does not touch the copy kept aside.
        host.world().pause(true);
        EXPECT_EQ(host.store.values["materialListSave.unreadable"], c.stored);
        EXPECT_FALSE(host.log.lines.empty());
    }
}

// A phone may kill a tab with no last event: a tap is stored by the frame after it.
// A tap is stored in the frame after the one that shows it, or at once when
// the page is hidden or closed first; a run killed after either keeps it.
TEST(AppState, ATapIsStoredByTheNextFrameOrAnEarlierPauseOrQuit) {
    struct Case {
        const char* what;
        std::function<void(NativeHost&)> then;
    };
    const Case cases[] = {
        {"the next frame", [](NativeHost& h) { h.frame(); }},
        {"hidden before it", [](NativeHost& h) { h.world().pause(true); }},
        {"closed before it", [](NativeHost& h) { h.world().quit(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = std::make_unique<NativeHost>();
        NativeHost& host = *first;
        host.launch();
        host.track({firstMaterialWith(host, &GameMaterial::bossMaterial)});
        auto stored = [&] {
            auto list = host.app().store().getList(GameAsset::kTrackedListKey);
            return list && !list->empty() ? (*list)[0]["currentQuantity"].get<int>() : -1;
        };
        EXPECT_EQ(stored(), 0);
        host.tap("VerticalLayout/panel(Clone)/Counter/Plus");
        host.tap("VerticalLayout/panel(Clone)/Counter/Plus");
        host.tap("VerticalLayout/panel(Clone)/Counter/Minus");
        EXPECT_EQ(host.text("VerticalLayout/panel(Clone)/Counter/Quantity/QuantityText").rfind("1 /", 0), 0u);
        EXPECT_EQ(stored(), 2) << "the frame that shows a change does not write it";
        c.then(host);
        EXPECT_EQ(stored(), 1);

        // Killed: the run ends with no quit notification; a new one starts on the same storage.
        auto values = host.store.values;
        first.reset();
        NativeHost after;
        after.store.values = values;
        after.launch();
        ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 1u);
        EXPECT_EQ(GameAsset::i->savedMaterialList[0]->currentQuantity, 1);
        EXPECT_EQ(after.app().plan().have(GameAsset::materialKey(*GameAsset::i->savedMaterialList[0])), 1);
    }
}

TEST(Collation, RanksFollowTheCollatorAndEqualTextsShareOne) {
    native::IcuCollator collator;
    const std::vector<std::string> texts = {"Zhongli", "amber", "Amber", "Ämber", "", "amber", "Beidou"};
    auto rank = collator.ranks(texts);
    ASSERT_EQ(rank.size(), texts.size());
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = 0; b < texts.size(); ++b) {
            int c = collator.compare(texts[a], texts[b]);
            EXPECT_EQ(c < 0, rank[a] < rank[b]) << texts[a] << " / " << texts[b];
            EXPECT_EQ(c == 0, rank[a] == rank[b]) << texts[a] << " / " << texts[b];
        }
    EXPECT_TRUE(collator.ranks({}).empty());
}

// Storage that keeps nothing (blocked, absent, no quota): the app works for the
// session and says once, lastingly, that nothing is kept; storage that holds a
// board but is full is not that case.
TEST(AppState, StorageThatKeepsNothingIsSaidOnceAndTheAppStillWorks) {
    struct Case {
        const char* what;
        void (*prepare)(native::MemoryStore&);
        bool keepsNothing;
    };
    const Case cases[] = {
        {"writes refused", [](native::MemoryStore& s) { s.full = true; }, true},
        {"no quota", [](native::MemoryStore& s) { s.quota = 0; }, true},
        {"full, holding values", [](native::MemoryStore& s) {
             s.values["nbTimeOpened"] = "i:3";
             s.full = true;
         }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost host;
        c.prepare(host.store);
        host.launch();
        host.track({firstMaterialWith(host, &GameMaterial::bossMaterial)});
        host.frame();
        EXPECT_EQ(GameAsset::i->panelList.size(), 1u);
        EXPECT_EQ(host.system.lasting.size(), c.keepsNothing ? 1u : 0u);
        EXPECT_EQ(host.system.notices.size(), c.keepsNothing ? 0u : 1u);  // full: "not saved yet", once
        if (c.keepsNothing) EXPECT_NE(host.system.lasting[0].find("does not let Farm Planner store anything"), std::string::npos);
    }
}

// Two open copies of the app share one store. Copy B (the host under test)
// shows one tracked material; copy A then tracks a second one and stores it.
// Whatever B does next, A's change is never overwritten.
TEST(AppState, AnotherOpenCopysChangesAreNeverOverwritten) {
    std::map<std::string, std::string> before, afterA;
    {
        NativeHost a;
        a.launch();
        a.track({"SlimeCondensate"});
        before = a.store.values;
        a.track({"TeachingsOfBallad"});
        afterA = a.store.values;
    }
    auto names = [] {
        std::vector<std::string> out;
        for (auto& m : GameAsset::i->savedMaterialList) out.push_back(m->objectName);
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> both = {"Slime Condensate", "Teachings of Ballad"};
    struct Case {
        const char* what;
        std::function<void(NativeHost&)> then;  // what B does after A's write
        bool notice;                             // B's own change was refused, and said so
        std::int64_t slime;                      // B's count of the material both boards hold
        int runs;                                // B's runs: A's board is taken up in place
    };
    const std::int64_t was = [&] {
        NativeHost probe;
        probe.store.values = before;
        probe.launch();
        return PlanKeeper::i->plan().have("SlimeCondensate");
    }();
    const Case cases[] = {
        {"B hears of the write", [](NativeHost& b) { b.app().store().storeChanged(""); }, false, was, 1},
        {"B is hidden (saves) without hearing of it", [](NativeHost& b) { b.world().pause(true); }, false, was, 1},
        {"B closes without hearing of it", [](NativeHost& b) { b.world().quit(); }, false, was, 1},
        // A count is not the board: B's + is stored with A's board.
        {"B taps + without hearing of it",
         [](NativeHost& b) { GameAsset::i->panelList.at(0)->AddToQuantity(); }, false, was + 1, 1},
        {"B stops tracking without hearing of it",
         [](NativeHost&) {
             GameAsset::i->selectedPanel = GameAsset::i->panelList.at(0);
             GameAsset::i->selectedPanel->DeletePanel();
         },
         true, was, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost b;
        b.store.values = before;
        b.launch();
        ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 1u);
        for (const char* key : {GameAsset::kTrackedListKey, PlanKeeper::kInventoryKey, GameAsset::kBatchesKey})
            if (afterA.count(key)) b.store.values[key] = afterA.at(key);
        const auto stored = b.store.values;
        c.then(b);
        for (const char* key : {GameAsset::kTrackedListKey, PlanKeeper::kInventoryKey})
            EXPECT_EQ(b.store.values.count(key) ? b.store.values[key] : "", stored.count(key) ? stored.at(key) : "")
                << key << ": B wrote nothing over A's change";
        b.frames(2);  // a change is written by the frame after it
        EXPECT_EQ(b.runs(), c.runs);
        EXPECT_EQ(names(), both);
        ASSERT_EQ(b.system.notices.size(), c.notice ? 1u : 0u);
        if (c.notice) EXPECT_NE(b.system.notices[0].find("was not saved"), std::string::npos);
        EXPECT_EQ(PlanKeeper::i->plan().have("SlimeCondensate"), c.slime);
        // B's next changes are stored on top of A's.
        GameAsset::i->panelList.at(0)->AddToQuantity();
        b.frames(2);
        auto list = engine::Json::parse(b.store.values[GameAsset::kTrackedListKey].substr(2));
        EXPECT_EQ(list.size(), 2u);
    }
}

// A full reset in one copy erases what another copy stored since, as asked.
TEST(AppState, AFullResetErasesAnotherCopysLaterChangesToo) {
    NativeHost host;
    host.launch();
    host.track({"SlimeCondensate"});
    host.store.values[GameAsset::kTrackedListKey] = "l:[]";  // another copy's Clear
    GameAsset::i->die();
    host.frame();
    EXPECT_EQ(host.runs(), 2);
    EXPECT_TRUE(GameAsset::i->savedMaterialList.empty());
    EXPECT_EQ(host.store.values.count("SoundSwitch"), 0u);
}

// Storage that starts failing in the middle of a session (a browser's that
// throws) is not another copy's change: the board stays, the player is told
// what it is, and the changes are stored once it works again.
TEST(AppState, StorageThatFailsMidSessionKeepsTheBoardAndStoresOnceItWorks) {
    NativeHost host;
    host.launch();
    host.track({"SlimeCondensate"});
    PlanKeeper::i->setHave("SlimeCondensate", 3);
    host.frames(2);
    host.system.notices.clear();
    host.store.failing = true;
    GameAsset::i->panelList.at(0)->AddToQuantity();
    host.app().store().storeChanged("");  // the page came to the front
    host.frames(3);
    EXPECT_EQ(host.runs(), 1);
    ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 1u);
    EXPECT_EQ(PlanKeeper::i->plan().have("SlimeCondensate"), 4);
    ASSERT_EQ(host.system.notices.size(), 1u);
    EXPECT_NE(host.system.notices[0].find("can't save right now"), std::string::npos) << host.system.notices[0];
    host.store.failing = false;
    host.wait(5);
    auto inventory = engine::Json::parse(host.store.values[PlanKeeper::kInventoryKey].substr(2));
    EXPECT_EQ(inventory["have"]["SlimeCondensate"], 4);
    auto list = engine::Json::parse(host.store.values[GameAsset::kTrackedListKey].substr(2));
    EXPECT_EQ(list.at(0)["currentQuantity"], 4);
    ASSERT_EQ(host.system.notices.size(), 2u);
    EXPECT_NE(host.system.notices[1].find("Saved again"), std::string::npos);
}
