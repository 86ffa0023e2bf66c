// Menu switching, delayed opening, back navigation and the overlays, on the
// real screens.
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

namespace {

const char* kExclusive[] = {"DefaultMenu",   "SelectionMenu",          "WeaponSelectionMenu",
                            "WeaponInfoMenu", "MaterialMenu",          "CharacterMenu",
                            "CharacterSelectionMenu", "PanelEditMenu", "CharacterInfoMenu"};

std::vector<std::string> shownMenus(NativeHost& host) {
    std::vector<std::string> out;
    for (auto* m : kExclusive)
        if (host.shown(m)) out.push_back(m);
    for (auto* m : {"TutoMenu", "DisclaimerMenu"})
        if (host.shown(m)) out.push_back(m);
    return out;
}

using Names = std::vector<std::string>;

struct MenuTest : ::testing::Test {
    void SetUp() override { host.launch(); }
    MenuManager& mm() { return *MenuManager::i; }
    std::string current() { return mm().CurrentMenu ? mm().CurrentMenu->name() : ""; }
    void addSelection() {
        auto entry = host.require("GameMaster").add<ObjectSelection>();
        GameAsset::i->SelectedObjectList.push_back(entry);
    }
    NativeHost host;
};

}  // namespace

TEST_F(MenuTest, StartShowsOnlyTheBoardAndTheAddButton) {
    EXPECT_EQ(shownMenus(host), Names{"DefaultMenu"});
    EXPECT_EQ(current(), "DefaultMenu");
    EXPECT_TRUE(host.shown("AddButton"));
}

TEST_F(MenuTest, DelayedSwitchKeepsTheOldMenuUntilTheNextFrame) {
    mm().LoadMaterialMenu();
    EXPECT_EQ(current(), "MaterialMenu");
    EXPECT_FALSE(host.shown("AddButton"));
    EXPECT_EQ(shownMenus(host), Names{"DefaultMenu"});
    host.frame();
    EXPECT_EQ(shownMenus(host), Names{"MaterialMenu"});
}

TEST_F(MenuTest, TheLatestSwitchWins) {
    mm().LoadMaterialMenu();
    host.frame();
    mm().LoadSelectionMenu();
    EXPECT_EQ(shownMenus(host), Names{"SelectionMenu"});
    host.wait(0.5);
    EXPECT_EQ(shownMenus(host), Names{"SelectionMenu"});

    // Two delayed switches in a row: both tasks show the second menu.
    mm().LoadMaterialMenu();
    mm().LoadCharacterSelectionMenu();
    host.wait(0.5);
    EXPECT_EQ(shownMenus(host), Names{"CharacterSelectionMenu"});
    EXPECT_TRUE(GameAsset::i->selectedForSelectionCharacter);
}

TEST_F(MenuTest, BackStepsByTheCurrentMenuAndAlwaysClearsTheSelection) {
    struct Case {
        void (MenuManager::*open)();
        const char* expectCurrent;
    };
    const Case cases[] = {
        {&MenuManager::LoadSelectionMenu, "DefaultMenu"},
        {&MenuManager::LoadMaterialMenu, "SelectionMenu"},
        {&MenuManager::LoadWeaponSelectionMenuWithPanelGoal, "SelectionMenu"},
        {&MenuManager::LoadCharacterSelectionMenu, "SelectionMenu"},
        {&MenuManager::LoadPanelEditMenu, "DefaultMenu"},
        {&MenuManager::LoadWeaponInfoMenu, "WeaponSelectionMenu"},
        {&MenuManager::LoadDefaultMenu, "DefaultMenu"},
        {&MenuManager::LoadCharacterMenu, "CharacterMenu"},
        {&MenuManager::LoadCharacterInfoMenu, "CharacterSelectionMenu"},
        {&MenuManager::LoadDisclaimerMenu, "DisclaimerMenu"},
    };
    for (auto& c : cases) {
        (mm().*c.open)();
        host.wait(0.5);
        std::string from = current();
        SCOPED_TRACE(from);
        addSelection();
        mm().BackFromMenu();
        EXPECT_EQ(current(), c.expectCurrent);
        EXPECT_TRUE(GameAsset::i->SelectedObjectList.empty());
        host.wait(0.5);
    }
}

TEST_F(MenuTest, BackFromAWeaponsOrCharactersMaterialsOpensItsListReadyToPickAgain) {
    mm().LoadWeaponInfoMenu();
    GameAsset::i->selectedForSelectionWeapon = false;
    mm().BackFromMenu();
    EXPECT_EQ(shownMenus(host), Names{"WeaponSelectionMenu"});
    EXPECT_TRUE(GameAsset::i->selectedForSelectionWeapon);  // a tap opens a weapon's materials again
    host.wait(0.5);
    EXPECT_GT(GameAsset::i->WeaponLayout->childCount(), 0u);

    mm().LoadCharacterInfoMenu();
    GameAsset::i->selectedForSelectionCharacter = false;
    mm().BackFromMenu();
    host.wait(0.5);
    EXPECT_EQ(shownMenus(host), Names{"CharacterSelectionMenu"});
    EXPECT_TRUE(GameAsset::i->selectedForSelectionCharacter);
    EXPECT_GT(GameAsset::i->CharacterLayoutSelection->childCount(), 0u);
}

TEST_F(MenuTest, BackKeyHeldForThreeFramesWalksFromWeaponInfoToTheBoard) {
    mm().LoadWeaponInfoMenu();
    host.frame();
    host.system.backHeld = true;
    host.frames(3);
    host.system.backHeld = false;
    EXPECT_EQ(current(), "DefaultMenu");
    host.wait(0.5);  // the pending delayed open shows the current menu
    EXPECT_EQ(shownMenus(host), Names{"DefaultMenu"});
    EXPECT_TRUE(host.shown("AddButton"));
}

TEST_F(MenuTest, DisclaimerHidesWithTheNextSwitchAndClosingShowsNothingElse) {
    mm().LoadDisclaimerMenu();
    EXPECT_EQ(shownMenus(host), Names{"DisclaimerMenu"});
    mm().LoadSelectionMenu();
    EXPECT_EQ(shownMenus(host), Names{"SelectionMenu"});

    mm().LoadDisclaimerMenu();
    mm().CloseDisclaimerMenu();
    EXPECT_EQ(shownMenus(host), Names{});
    EXPECT_EQ(current(), "DisclaimerMenu");

    // The screen's close control does not leave the player on an empty screen.
    mm().LoadDisclaimerMenu();
    host.tap("DisclaimerMenu/Card/CloseDisclaimer");
    EXPECT_EQ(shownMenus(host), Names{"DefaultMenu"});
}

TEST_F(MenuTest, TutorialStaysOverEverySwitchUntilClosed) {
    host.require("TutoMenu").setActive(true);
    mm().LoadSelectionMenu();
    mm().LoadMaterialMenu();
    host.wait(0.5);
    mm().LoadDefaultMenu();
    EXPECT_TRUE(host.shown("TutoMenu"));
    mm().CloseTutoMenu();
    EXPECT_FALSE(host.shown("TutoMenu"));
    EXPECT_EQ(shownMenus(host), Names{"DefaultMenu"});
}

TEST_F(MenuTest, CharacterMenuGoalFlag) {
    auto goal = [&] { return host.require("CharacterMenu").get<CharacterMenu>()->selectedForPanelGoal; };
    mm().LoadCharacterMenuWithPanelGoal();
    EXPECT_TRUE(goal());
    EXPECT_FALSE(GameAsset::i->selectedForSelectionCharacter);
    mm().LoadCharacterMenu();
    EXPECT_FALSE(goal());
    mm().LoadSelectionMenu();
    host.require("CharacterMenu").get<CharacterMenu>()->ye();
    EXPECT_TRUE(goal());
    EXPECT_EQ(current(), "SelectionMenu");
}

TEST_F(MenuTest, LoadingTheBoardScrollsItToTheTop) {
    auto scroll = host.require("BoardScroll").get<engine::ScrollView>();
    auto& list = host.require("VerticalLayout");
    list.setSize({390, 3000});
    scroll->setScrollOffset(900);
    ASSERT_LT(scroll->verticalNormalizedPosition(), 1.0f);
    mm().LoadSelectionMenu();
    mm().LoadDefaultMenu();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0.0f);
}

namespace {
// Records the selection size when its object becomes active.
class SelectionProbe : public engine::Behaviour<SelectionProbe> {
public:
    static constexpr const char* kTypeName = "SelectionProbe";
    static void describe(engine::TypeBuilder<SelectionProbe>&) {}
    void onEnable() override { seen.push_back(GameAsset::i->SelectedObjectList.size()); }
    std::vector<std::size_t> seen;
};
}  // namespace

TEST_F(MenuTest, LoadingTheBoardEmptiesTheSelectionAfterShowingIt) {
    mm().LoadSelectionMenu();
    auto probe = host.require("DefaultMenu").add<SelectionProbe>();
    addSelection();
    mm().LoadDefaultMenu();
    EXPECT_EQ(probe->seen, std::vector<std::size_t>{1});
    EXPECT_TRUE(GameAsset::i->SelectedObjectList.empty());
}

TEST_F(MenuTest, ASecondMenuManagerDestroysItsOwnObject) {
    auto* first = MenuManager::i;
    auto extra = host.world().create("ExtraManager");
    extra->add<MenuManager>();
    host.frame();
    EXPECT_TRUE(extra->destroyed());
    EXPECT_EQ(MenuManager::i, first);
}

TEST_F(MenuTest, EveryMenuIsReachableByTaps) {
    struct Step {
        const char* tap;
        const char* expect;
    };
    const Step steps[] = {
        {"AddButton", "SelectionMenu"},
        {"SelectionMenu/Choices/PickMaterials", "MaterialMenu"},
        {"MaterialMenu/MenuHeader/BackButton", "SelectionMenu"},
        {"SelectionMenu/Choices/PlanCharacter", "CharacterSelectionMenu"},
        {"CharacterSelectionMenu/MenuHeader/BackButton", "SelectionMenu"},
        {"SelectionMenu/Choices/PlanWeapon", "WeaponSelectionMenu"},
        {"WeaponSelectionMenu/MenuHeader/BackButton", "SelectionMenu"},
        {"SelectionMenu/MenuHeader/BackButton", "DefaultMenu"},
        {"DefaultMenu/TopBar/DisclaimerButton", "DisclaimerMenu"},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.tap);
        host.tap(s.tap);
        host.wait(0.5);
        EXPECT_EQ(shownMenus(host), Names{s.expect});
    }
}
