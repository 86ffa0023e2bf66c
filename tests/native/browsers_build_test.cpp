// The card-by-card build of the material and weapon catalogues: real time
// drives it, one card per step, the list held in place; a new build or sort
// order stops it.
#include <gtest/gtest.h>

#include "browsers/change_order.h"
#include "planning_test_helpers.h"

using namespace planningtest;

namespace {

struct BrowsersBuild : AppFixture {
    MaterialPanelConstructor& materials() { return *master().get<MaterialPanelConstructor>(); }
    WeaponPanelConstrutor& weapons() { return *master().get<WeaponPanelConstrutor>(); }
    void animatedBuild() { host.random.scriptedInts = {1}; }
    // Only real time passes.
    void realStep(double seconds = 0.01) {
        host.clock.seconds += seconds;
        host.app().frame(0);
    }
    // Only the frame clock moves.
    void frameStep(double seconds = 0.05) { host.app().frame(seconds); }
    Names prefix(const Names& all, std::size_t n) { return Names(all.begin(), all.begin() + long(n)); }
    template <class T>
    static Names names(const std::vector<std::shared_ptr<T>>& list) {
        Names out;
        for (auto& x : list) out.push_back(x->objectName);
        return out;
    }
    // Gives the list a viewport smaller than its content, so that holding it shows.
    engine::ScrollView& viewport(const std::shared_ptr<engine::ScreenObject>& holder,
                                 const std::shared_ptr<engine::ScreenObject>& card) {
        host.world().layoutHook = [](engine::ScreenObject& o) {
            if (auto g = o.get<engine::LayoutGroup>()) g->layout();
        };
        holder->setSize({390, 200});
        card->setSize({100, 120});
        return *holder->get<engine::ScrollView>();
    }
};

}  // namespace

TEST_F(BrowsersBuild, MaterialsAppearOneByOneOnRealTimeAtTheTop) {
    mm().LoadMaterialMenu();
    host.wait(0.5);
    auto& view = viewport(ga().MaterialSelectionWeaponLayoutScroll, materials().panelSmall->object()->shared());
    const Names all = names(ga().materialList);
    animatedBuild();
    materials().CreateMaterialPanelByList();
    EXPECT_TRUE(materials().building());
    EXPECT_TRUE(live(ga().MaterialLayout).empty());

    // The frame clock alone does not move it.
    for (int n = 0; n < 5; ++n) frameStep();
    EXPECT_TRUE(live(ga().MaterialLayout).empty());

    for (std::size_t n = 1; n <= 4; ++n) {
        if (n > 2) {
            ASSERT_GT(view.maxScrollOffset(), 0);
            view.setScrollOffset(view.maxScrollOffset());
        }
        realStep();
        EXPECT_EQ(materialNames(ga().MaterialLayout), prefix(all, n));
        EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1);
    }
    // Less than the wait adds nothing.
    realStep(0.004);
    EXPECT_EQ(live(ga().MaterialLayout).size(), 4u);
    for (std::size_t n = 5; n <= all.size(); ++n) realStep();
    EXPECT_EQ(materialNames(ga().MaterialLayout), all);
    EXPECT_FALSE(materials().building());
}

TEST_F(BrowsersBuild, WeaponsAppearOneByOneHeldAtTheBottom) {
    mm().LoadWeaponSelectionMenuWithPanelGoal();
    auto& view = viewport(ga().WeaponLayoutScroll, weapons().weaponPanel->object()->shared());
    const Names all = names(ga().weaponList);
    animatedBuild();
    weapons().CreateWeaponPanelByListForPanelGoal();
    for (int n = 0; n < 3; ++n) frameStep();
    EXPECT_TRUE(live(ga().WeaponLayout).empty());
    for (std::size_t n = 1; n <= 5; ++n) {
        view.setScrollOffset(0);
        float bottom = view.maxScrollOffset();  // the bottom as the new card is added
        realStep(0.003);
        EXPECT_EQ(weaponNames(), prefix(all, n));
        if (n > 2) {
            EXPECT_GT(bottom, 0);
            EXPECT_FLOAT_EQ(view.scrollOffset(), bottom);
        }
    }
    // Goal cards all the way.
    for (auto* card : live(ga().WeaponLayout)) EXPECT_TRUE(card->get<ObjectSelection>()->selectionAuthorized);
}

TEST_F(BrowsersBuild, ANewOrderDuringTheBuildLeavesOnlyCardsInTheNewOrder) {
    struct Case {
        const char* dropdown;
        bool secondAnimated;
    };
    for (const Case& c : {Case{"SortWeapons", false}, Case{"SortWeapons", true}, Case{"SortMaterials", false},
                          Case{"SortMaterials", true}}) {
        SCOPED_TRACE(std::string(c.dropdown) + (c.secondAnimated ? " animated" : " at once"));
        bool weapon = std::string(c.dropdown) == "SortWeapons";
        animatedBuild();
        if (weapon) weapons().CreateWeaponPanelByList();
        else materials().CreateMaterialPanelByList();
        for (int n = 0; n < 3; ++n) realStep();
        ASSERT_EQ(live(weapon ? ga().WeaponLayout : ga().MaterialLayout).size(), 3u);

        host.random.scriptedInts = {c.secondAnimated ? 1 : 0};
        host.require(c.dropdown).get<engine::Dropdown>()->setValue(1);  // by name
        // Card by card (one per frame) or a screenful and then a batch per frame: one frame per card is enough.
        for (std::size_t n = 0; n < std::max(ga().weaponList.size(), ga().materialList.size()) + 10; ++n) host.frame();
        if (weapon) EXPECT_EQ(weaponNames(), names(ga().weaponList));
        else EXPECT_EQ(materialNames(ga().MaterialLayout), names(ga().materialList));
        EXPECT_FALSE(weapons().building());
        EXPECT_FALSE(materials().building());
        host.require(c.dropdown).get<engine::Dropdown>()->setValue(0);
        host.frame();
    }
}

TEST_F(BrowsersBuild, AnAnimatedBuildOfAnEmptyListEndsAtOnce) {
    ga().weaponList.clear();
    animatedBuild();
    weapons().CreateWeaponPanelByList();
    EXPECT_FALSE(weapons().building());
    realStep();
    EXPECT_TRUE(live(ga().WeaponLayout).empty());
}
