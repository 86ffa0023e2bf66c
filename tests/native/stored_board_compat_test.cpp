// Boards stored by earlier builds load unchanged; records naming characters
// this build does not know are kept aside, never dropped.
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "board/panel.h"
#include "hosts/native/native_host.h"

namespace {

const std::string kFixture = std::string(FP_SOURCE_DIR) + "/tests/native/fixtures/board-1.5.txt";

struct Shown {
    std::string name;
    std::string quantity;
    std::string portrait;  // picture id, empty for none
};

std::vector<Shown> board() {
    std::vector<Shown> out;
    for (auto& p : GameAsset::i->panelList) {
        auto* pic = p->objectToAscend ? p->objectToAscend->picture() : nullptr;
        out.push_back({p->material->materialName, p->quantity->text(), pic ? pic->id : ""});
    }
    return out;
}

}  // namespace

// Written by the build that shipped the 1.5 catalogue: eight panels from every
// section, edited quantities, character, weapon and no portraits.
TEST(StoredBoards, ABoardFromTheEarlierCatalogueLoadsWithTheSamePanels) {
    const std::string stored = engine::readFile(kFixture);
    NativeHost host;
    host.store.values["materialListSave"] = stored;
    host.launch();
    struct Row { const char* name; const char* quantity; const char* portrait; };
    const Row expected[] = {
        {"Juvenile Jade", "1 / 3", "character/HuTao"},
        {"Agnidus Agate Gemstone", "8 / 14", "character/HuTao"},
        {"Guide to Diligence", "15 / 25", "character/HuTao"},
        {"Silk Flower", "22 / 36", ""},
        {"Whopperflower Nectar", "29 / 47", "character/Venti"},
        {"Dream of the Dandelion Gladiator", "36 / 58", "weapon/AmosBow"},
        {"Crown of Insight", "43 / 69", "character/TravelerGeo"},
        {"Dvalin's Sigh", "50 / 80", "character/Venti"},
    };
    auto shown = board();
    ASSERT_EQ(GameAsset::i->savedMaterialList.size(), std::size(expected));
    std::vector<std::string> names;
    for (auto& s : shown) names.push_back(s.name);
    for (auto& e : expected) {
        SCOPED_TRACE(e.name);
        auto it = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.name == e.name; });
        ASSERT_NE(it, shown.end());
        EXPECT_EQ(it->quantity, e.quantity);
        EXPECT_EQ(it->portrait, e.portrait);
    }
    // The stored order is the order of the tracked list, and nothing was kept aside.
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(GameAsset::i->savedMaterialList[i]->materialName, expected[i].name);
    EXPECT_FALSE(host.store.values.count("materialListSave.unreadable"));

    // Saved again by this build, the list reads back the same.
    host.reopen();
    EXPECT_EQ(board().size(), shown.size());
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(GameAsset::i->savedMaterialList[i]->materialName, expected[i].name);
}

TEST(StoredBoards, ARecordNamingAnUnknownCharacterIsKeptAside) {
    std::string stored = engine::readFile(kFixture);
    // A newer build's character in the first record's usage list.
    auto at = stored.find("\"characterList\":[\"Xiao\"");
    ASSERT_NE(at, std::string::npos);
    stored.replace(at, 23, "\"characterList\":[\"SomeoneFromANewerBuild\"");
    NativeHost host;
    host.store.values["materialListSave"] = stored;
    host.launch();
    EXPECT_EQ(GameAsset::i->savedMaterialList.size(), 7u);
    ASSERT_TRUE(host.store.values.count("materialListSave.unreadable"));
    EXPECT_EQ(host.store.values["materialListSave.unreadable"], stored);
    host.world().pause(true);
    EXPECT_EQ(host.store.values["materialListSave.unreadable"], stored);
    std::string logged;
    for (auto& l : host.log.lines) logged += l + "\n";
    EXPECT_NE(logged.find("SomeoneFromANewerBuild"), std::string::npos) << logged;
}
