// The update and promotional-code notices, the code copies and the outside
// links, on the real screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "app/game_asset.h"
#include "hosts/native/native_host.h"
#include "notices/notices.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUpdate = "UpdateNotice";
constexpr const char* kCodes = "CodeNotice";

struct NoticesOverlays : ::testing::Test {
    NativeHost host;
    const Settings& settings() { return host.app().settings(); }
};

bool logged(const NativeHost& host, const std::string& part) {
    return std::any_of(host.log.lines.begin(), host.log.lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace

TEST_F(NoticesOverlays, UpdateNoticeShowsUntilDismissedOnce) {
    host.clock.setDate(2021, 3, 1);
    host.launch();
    EXPECT_TRUE(host.shown(kUpdate));
    host.reopen();  // not dismissed: shown again
    EXPECT_TRUE(host.shown(kUpdate));

    host.tap("UpdateNotice/Card/CloseUpdate");
    EXPECT_FALSE(host.shown(kUpdate));
    EXPECT_EQ(host.app().store().getFloat(MenuUpdate::kDismissedKey), GameAsset::i->version);
    host.reopen();
    EXPECT_FALSE(host.shown(kUpdate));
    EXPECT_FALSE(host.shown(kCodes));  // outside its week
}

TEST_F(NoticesOverlays, CodeNoticeShowsOnlyDuringItsWeek) {
    struct Case {
        int year, month, day;
        bool shown;
    };
    for (Case k : {Case{2021, 1, 16, false}, Case{2021, 1, 17, true}, Case{2021, 1, 20, true}, Case{2021, 1, 23, true},
                   Case{2021, 1, 24, false}, Case{2020, 1, 20, false}, Case{2022, 1, 20, false},
                   Case{2021, 2, 20, false}}) {
        NativeHost fresh;
        fresh.store.values[MenuUpdate::kDismissedKey] = "f:1.5";
        fresh.clock.setDate(k.year, k.month, k.day);
        fresh.launch();
        EXPECT_EQ(fresh.shown(kCodes), k.shown) << k.year << "-" << k.month << "-" << k.day;
    }
}

TEST_F(NoticesOverlays, CodeNoticeDecidesOnceAndStaysDismissedAcrossRestarts) {
    host.clock.setDate(2021, 1, 18);
    host.launch();
    // One notice at a time: the code notice waits for the update notice.
    ASSERT_TRUE(host.shown(kUpdate));
    ASSERT_FALSE(host.shown(kCodes));
    host.tap("UpdateNotice/Card/CloseUpdate");
    ASSERT_TRUE(host.shown(kCodes));
    host.clock.setDate(2021, 1, 24);  // the week ends while the app runs
    host.frames(3);
    EXPECT_TRUE(host.shown(kCodes));

    host.clock.setDate(2021, 1, 18);
    host.tap("CodeNotice/Card/CloseCode");
    EXPECT_FALSE(host.shown(kCodes));
    host.clock.setDate(2021, 1, 19);
    host.reopen();
    EXPECT_FALSE(host.shown(kCodes));
    EXPECT_TRUE(host.app().store().hasKey(CodeUpdate::kDismissedKey));
}

// A first-ever start greets the player; a returning one hears of the update.
TEST_F(NoticesOverlays, AFirstStartGreetsAndAReturningPlayerHearsOfTheUpdate) {
    host.launch();
    EXPECT_EQ(host.text("UpdateNotice/Card/Title"), "Welcome to Farm Planner");
    EXPECT_EQ(host.text("UpdateNotice/Card/CloseUpdate"), "Start planning");
    host.reopen();  // not closed yet, and no longer a first start
    EXPECT_EQ(host.text("UpdateNotice/Card/Title"), "Farm Planner has been updated");
    host.tap("UpdateNotice/Card/CloseUpdate");
    host.reopen();
    EXPECT_FALSE(host.shown(kUpdate));  // closing the welcome records the update as seen
}

TEST_F(NoticesOverlays, FullResetBringsBothNoticesBack) {
    host.clock.setDate(2021, 1, 21);
    host.launch();
    host.tap("UpdateNotice/Card/CloseUpdate");
    host.tap("CodeNotice/Card/CloseCode");
    host.reopen();
    ASSERT_FALSE(host.shown(kUpdate));
    ASSERT_FALSE(host.shown(kCodes));

    GameAsset::i->die();
    host.frame();  // the quit runs and a fresh run starts
    ASSERT_EQ(host.runs(), 3);
    EXPECT_TRUE(host.shown(kUpdate));
    EXPECT_FALSE(host.shown(kCodes));  // not stacked: after the first
    host.tap("UpdateNotice/Card/CloseUpdate");
    EXPECT_TRUE(host.shown(kCodes));
}

TEST_F(NoticesOverlays, CodeButtonsShowAndCopyTheirCodes) {
    host.clock.setDate(2021, 1, 20);
    host.store.values[MenuUpdate::kDismissedKey] = "f:1.5";
    host.launch();
    const std::string one = settings().promotionalCode1, two = settings().promotionalCode2;
    ASSERT_NE(one, two);
    EXPECT_EQ(host.text("CodeNotice/Card/Codes/CopyCode1"), one);
    EXPECT_EQ(host.text("CodeNotice/Card/Codes/CopyCode2"), two);

    host.system.clipboard = "something the player copied";
    host.tap("CodeNotice/Card/Codes/CopyCode1");
    EXPECT_EQ(host.system.clipboard, one);
    host.tap("CodeNotice/Card/Codes/CopyCode1");
    EXPECT_EQ(host.system.clipboard, one);
    host.tap("CodeNotice/Card/Codes/CopyCode2");
    EXPECT_EQ(host.system.clipboard, two);
    EXPECT_TRUE(host.shown(kCodes));  // copying does not dismiss
}

TEST_F(NoticesOverlays, LinksOpenTheConfiguredAddresses) {
    host.store.values[MenuUpdate::kDismissedKey] = "f:1.5";
    host.launch();
    host.tap("DefaultMenu/TopBar/DisclaimerButton");
    ASSERT_TRUE(host.shown("DisclaimerMenu"));
    host.tap("DisclaimerMenu/Card/Links/RateButton");
    host.tap("DisclaimerMenu/Card/Links/PrivacyButton");
    host.tap("DisclaimerMenu/Card/Links/RedeemButton");
    host.tap("CodeNotice/Card/Redeem");
    EXPECT_EQ(host.system.opened, (std::vector<std::string>{settings().storePageUrl, settings().privacyPolicyUrl,
                                                            settings().codeRedemptionUrl,
                                                            settings().codeRedemptionUrl}));
    EXPECT_TRUE(host.shown("DisclaimerMenu"));  // the page opens in the browser; the app stays
}

TEST(NoticesSettings, AddressesThatAreNotHttpsAreRefusedAndEmptyCodesCopyNothing) {
    // A copy of the data folder with altered settings.
    fs::path dir = fs::temp_directory_path() / ("fp_notice_settings_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(FP_DATA_DIR, dir, fs::copy_options::recursive);
    engine::Json s = engine::Json::parse(std::ifstream(dir / "settings.json"));
    s["storePageUrl"] = "http://example.com/store";
    s["privacyPolicyUrl"] = "javascript:alert(1)";
    s["codeRedemptionUrl"] = "HTTPS://example.com/redeem";
    s["promotionalCode2"] = "";
    std::ofstream(dir / "settings.json") << s.dump();

    {
        NativeHost host(dir.string());
        host.clock.setDate(2021, 1, 20);
        host.launch();
        host.tap("DefaultMenu/TopBar/DisclaimerButton");
        host.tap("DisclaimerMenu/Card/Links/RateButton");
        host.tap("DisclaimerMenu/Card/Links/PrivacyButton");
        host.tap("DisclaimerMenu/Card/Links/RedeemButton");
        EXPECT_EQ(host.system.opened, (std::vector<std::string>{"HTTPS://example.com/redeem"}));
        EXPECT_TRUE(logged(host, "\"http://example.com/store\""));
        EXPECT_TRUE(logged(host, "\"javascript:alert(1)\""));

        host.system.clipboard = "kept";
        host.tap("CodeNotice/Card/Codes/CopyCode2");
        EXPECT_EQ(host.system.clipboard, "kept");
    }
    fs::remove_all(dir);
}

TEST(NoticesSettings, OnlyWellFormedHttpsAddressesPass) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (Case k : {Case{"https://example.com/a?b=c", true}, Case{"HtTpS://example.com", true},
                   Case{"https://", false}, Case{"http://example.com", false}, Case{"ftp://example.com", false},
                   Case{" https://example.com", false}, Case{"https://exa mple.com", false},
                   Case{"https://example.com/\n", false}, Case{"", false}})
        EXPECT_EQ(RateApp::isHttps(k.url), k.ok) << k.url;
}
