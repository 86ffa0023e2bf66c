// The diagnostic export of the weapon list to "materials.txt".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/game_asset.h"
#include "hosts/native/native_host.h"
#include "notices/reader.h"

namespace fs = std::filesystem;

namespace {

struct NoticesExport : ::testing::Test {
    fs::path home = fs::temp_directory_path() / ("fp_export_" + std::to_string(::getpid()));
    fs::path file = home / "materials.txt";
    NativeHost host;

    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(home);
        host.system.home = home.string();
    }
    void TearDown() override { fs::remove_all(home); }

    std::string contents() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string listed(const std::vector<std::shared_ptr<GameWeapon>>& weapons) {
        std::string out;
        for (auto& w : weapons) out += w->objectName + "\n";
        return out;
    }
    Reader& reader() { return *host.require("Diagnostics").get<Reader>(); }
};

}  // namespace

TEST_F(NoticesExport, WritesTheWeaponAssetNamesThreeSecondsAfterStart) {
    host.launch();
    host.wait(2.9);
    EXPECT_FALSE(fs::exists(file));
    host.wait(0.2);
    ASSERT_TRUE(fs::exists(file));

    const auto& weapons = GameAsset::i->weaponList;
    ASSERT_FALSE(weapons.empty());
    EXPECT_EQ(contents(), listed(weapons));  // sorted order, one line each, no byte-order mark
    // Asset names, not the names the player reads.
    auto renamed = std::find_if(weapons.begin(), weapons.end(), [](auto& w) { return w->objectName != w->weaponName; });
    ASSERT_NE(renamed, weapons.end());
    EXPECT_NE(contents().find((*renamed)->objectName + "\n"), std::string::npos);
    EXPECT_EQ(contents().find((*renamed)->weaponName), std::string::npos);

    host.wait(5);  // once per start
    fs::remove(file);
    host.wait(5);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(NoticesExport, EachExportReplacesTheFile) {
    std::ofstream(file) << std::string(20000, 'x') << "\n";
    host.launch();
    host.wait(3.1);
    EXPECT_EQ(contents(), listed(GameAsset::i->weaponList));

    // A re-sorted list, exported again from the About page.
    auto& weapons = GameAsset::i->weaponList;
    std::reverse(weapons.begin(), weapons.end());
    host.tap("DefaultMenu/TopBar/DisclaimerButton");
    host.tap("DisclaimerMenu/Card/Links/ExportButton");
    EXPECT_EQ(contents(), listed(weapons));

    weapons.clear();
    reader().SauvegarderDansFichier();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(contents(), "");
}

TEST_F(NoticesExport, AFailedWriteIsLoggedAndChangesNothingElse) {
    host.system.home = (home / "missing" / "folder").string();
    host.launch();
    const auto keys = host.store.values;
    host.wait(3.1);
    EXPECT_TRUE(std::any_of(host.log.lines.begin(), host.log.lines.end(),
                            [](auto& l) { return l.rfind("materials.txt not written: ", 0) == 0; }));
    EXPECT_EQ(host.store.values, keys);
    EXPECT_TRUE(host.system.notices.empty());
    EXPECT_TRUE(host.shown("DefaultMenu"));
    EXPECT_EQ(host.runs(), 1);
}
