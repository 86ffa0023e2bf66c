// Hostile data: names with markup are kept as text, stored records beyond what
// the app writes are kept aside instead of built, and typed text changes a
// quantity only when it is a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_asset.h"
#include "board/panel.h"
#include "board/panel_editing.h"
#include "catalogue/catalogue.h"
#include "engine/save_store.h"
#include "hosts/native/native_host.h"

namespace {

const std::string kMarkup = "<img src=x onerror=\"alert(1)\">&amp; <b>Bold</b> 'q' </script>\xC3\xA9\xF0\x9F\x8C\xB8";

// Launches on a store that holds the given tracked list.
void launchWith(NativeHost& host, const engine::Json& list) {
    engine::SaveStore(host.store, nullptr, nullptr).setList(GameAsset::kTrackedListKey, list);
    host.launch();
}

engine::Json copyOf(NativeHost& host, const std::string& objectName) {
    GameMaterial copy = *host.app().catalogue().material(objectName);
    copy.objectName = copy.materialName;
    return encodeMaterial(copy);
}

std::vector<Panel*> boardPanels() {
    std::vector<Panel*> out;
    for (auto& c : GameAsset::i->VerticalLayout->children())
        if (auto p = c->get<Panel>(); p && !c->pendingDestroy()) out.push_back(p.get());
    return out;
}

}  // namespace

TEST(HostileData, MarkupInAStoredNameComesBackAsTheSameText) {
    NativeHost host;
    host.launch();
    engine::Json record = copyOf(host, "VayudaTurquoiseSliver");
    record["materialName"] = kMarkup;
    record["source"] = kMarkup + " source";
    host.close();
    launchWith(host, engine::Json::array({record}));

    for (int run = 0; run < 2; ++run) {  // as stored, then once more through a save and a start
        SCOPED_TRACE(run);
        ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 1u);
        EXPECT_EQ(GameAsset::i->savedMaterialList[0]->materialName, kMarkup);
        auto panels = boardPanels();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0]->materialName->text(), kMarkup);
        EXPECT_EQ(panels[0]->source->text(), kMarkup + " source");
        host.reopen();
    }
}

TEST(HostileData, MarkupInCatalogueNamesIsKeptAsText) {
    NativeHost host;
    host.launch();
    engine::Json doc = engine::Json::parse(engine::readFile(std::string(FP_DATA_DIR) + "/catalogue/catalogue.json"));
    doc["materials"][0]["materialName"] = kMarkup;
    doc["materials"][0]["source"] = kMarkup;
    doc["weapons"][0]["weaponName"] = kMarkup;
    doc["monsters"][0]["monsterName"] = kMarkup;
    Catalogue c = Catalogue::fromJson(doc, "catalogue.json", host.app().assets());
    EXPECT_EQ(c.materials[0]->materialName, kMarkup);
    EXPECT_EQ(c.materials[0]->source, kMarkup);
    EXPECT_EQ(c.weapons[0]->weaponName, kMarkup);
    EXPECT_EQ(c.monsters[0]->monsterName, kMarkup);
    auto back = decodeMaterial(encodeMaterial(*c.materials[0]), c, host.app().assets());
    EXPECT_EQ(back->materialName, kMarkup);
    EXPECT_EQ(encodeMaterial(*back), encodeMaterial(*c.materials[0]));
}

// The stored text of a record nested `depth` lists deep around `inner`.
std::string nested(std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

std::string withField(engine::Json record, const char* field, const std::string& valueText) {
    record.erase(field);
    return "{\"" + std::string(field) + "\":" + valueText + "," + record.dump().substr(1);
}

TEST(HostileData, StoredRecordsBeyondWhatTheAppWritesAreKeptAsideNotBuilt) {
    struct Case {
        const char* what;
        std::string (*bad)(engine::Json record);  // the damaged record's stored text
        const char* logged;
    };
    constexpr std::size_t kDeep = 300000;
    const Case cases[] = {
        {"two billion stars", [](engine::Json r) { r["stars"] = 2000000000; return r.dump(); }, "star rating 2000000000"},
        {"a negative rating", [](engine::Json r) { r["stars"] = -5; return r.dump(); }, "star rating -5"},
        {"a year of weekdays",
         [](engine::Json r) { r["dayTimeList"] = engine::Json(std::vector<std::string>(365, "Monday")); return r.dump(); },
         "365 weekday entries"},
        {"a crowd of monsters",
         [](engine::Json r) { r["droppedByMonster"] = engine::Json(std::vector<std::string>(5000, "Stormterror")); return r.dump(); },
         "5000 monsters"},
        {"stars nested deep in lists", [](engine::Json r) { return withField(r, "stars", nested(kDeep, "4")); }, "a list of 1 item"},
        {"a name nested deep in objects",
         [](engine::Json r) {
             std::string v;
             for (std::size_t k = 0; k < kDeep; ++k) v += "{\"a\":";
             return withField(r, "materialName", v + "1" + std::string(kDeep, '}'));
         },
         "an object of 1 field"},
        {"a whole record nested deep", [](engine::Json r) { return nested(kDeep, r.dump()); }, "must be an object, found list"},
        {"an empty record", [](engine::Json) { return std::string("{}"); }, "no \"objectName\""},
        {"a name alone", [](engine::Json r) { return engine::Json{{"objectName", r["objectName"]}}.dump(); }, "no \"materialName\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NativeHost host;
        host.launch();
        engine::Json good = copyOf(host, "TeachingsOfBallad"), bad = copyOf(host, "VayudaTurquoiseSliver");
        const std::size_t emptyBoard = host.world().objectCount();
        host.close();
        const std::string stored = "l:[" + good.dump() + "," + c.bad(bad) + "," + good.dump() + "]";
        host.store.values[GameAsset::kTrackedListKey] = stored;
        host.launch();

        // The readable records are restored, the start stays small, nothing is lost.
        ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 2u);
        EXPECT_EQ(boardPanels().size(), 2u);
        EXPECT_LT(host.world().objectCount(), emptyBoard + 400);
        EXPECT_EQ(host.store.values[std::string(GameAsset::kTrackedListKey) + ".unreadable"], stored);
        bool logged = false;
        for (auto& line : host.log.lines) logged |= line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged) << c.logged;
        // A save after the start keeps what could be read.
        host.close();
        EXPECT_EQ(engine::Json::parse(host.store.values[GameAsset::kTrackedListKey].substr(2)).size(), 2u);
    }
}

TEST(HostileData, TypedTextOfAnyLengthChangesNothingUnlessItIsANumber) {
    NativeHost host;
    host.store.values["versionkaldrun14"] = "f:1.5";
    host.launch();
    host.track({"SlimeCondensate"});
    auto copy = GameAsset::i->savedMaterialList.at(0);
    host.tap(*boardPanels().at(0)->object()->findChild("Open"));
    ASSERT_TRUE(host.shown("PanelEditMenu"));
    const std::string info = "PanelEditMenu/PanelInfo(Clone)/";
    auto have = host.require(info + "Have/Input").get<engine::InputField>();
    auto need = host.require(info + "Need/Input").get<engine::InputField>();

    const std::string nul("4\0" "2", 3);
    const std::vector<std::string> texts = {
        kMarkup, "<b>7</b>", std::string(1 << 20, '7'), std::string(1 << 20, ' '), nul, "\xEF\xBC\x95",
        "1e3", "0x1F", "\xD9\xA1\xD9\xA2", " 42 ", "-8", "+2147483647", "2147483648"};
    for (auto* field : {have.get(), need.get()}) {
        for (auto& t : texts) {
            SCOPED_TRACE(t.size() > 40 ? std::to_string(t.size()) + " bytes" : t);
            const auto before = std::make_pair(copy->currentQuantity, copy->maxQuantity);
            field->setText(t);
            field->endEdit();
            host.frame();
            auto value = parseTypedQuantity(field->text());
            auto& changed = field == have.get() ? copy->currentQuantity : copy->maxQuantity;
            auto& other = field == have.get() ? copy->maxQuantity : copy->currentQuantity;
            EXPECT_EQ(other, field == have.get() ? before.second : before.first);
            if (value) EXPECT_EQ(changed, *value);
            else EXPECT_EQ(changed, field == have.get() ? before.first : before.second);
            if (t == "-8") {  // refused: the field shows the stored count again, and why
                EXPECT_EQ(field->text(), std::to_string(changed));
                ASSERT_FALSE(host.system.notices.empty());
                EXPECT_EQ(host.system.notices.back(), "A count cannot be below 0.");
            }
        }
    }
    EXPECT_EQ(copy->currentQuantity, INT32_MAX);  // the last valid texts
    EXPECT_EQ(copy->maxQuantity, INT32_MAX);
}
