// The search box and filters of the catalogue screens, over the real catalogue.
#include <gtest/gtest.h>

#include "browsers/catalogue_filter.h"
#include "planning_test_helpers.h"

using namespace planningtest;

namespace {

// The helpers keep no state of their own: a filter stays set until the test changes it, and the
// tests read the result back as record names of the active cards.
struct CatalogueFilters : AppFixture {
    // Opens a catalogue screen from the add hub, built at once.
    void open(const char* choice) {
        host.tap("AddButton");
        // Comes before the choice is tapped, since that tap opens the screen whose cards the tests
        // count.
        immediateBuild();
        host.tap(std::string("SelectionMenu/Choices/") + choice);
        host.wait(0.5);
    }
    void type(const std::string& filters, const std::string& text) {
        host.require(filters + "/Search").get<engine::InputField>()->setText(text);
        host.frame();
    }
    void choose(const std::string& path, int option) {
        host.require(path).get<engine::Dropdown>()->setValue(option);
        host.frame();
    }
    // Record names of the cards the player sees, in order.
    template <class Name>
    Names visible(const std::shared_ptr<engine::ScreenObject>& list, Name name) {
        Names out;
        // A card can stay in the list while switched off, so its own active flag decides whether
        // it counts as shown.
        for (auto* c : live(list))
            if (c->activeSelf()) out.push_back(name(*c));
        return out;
    }
    Names visibleCharacters() {
        return visible(ga().CharacterLayoutSelection, [](engine::ScreenObject& c) { return c.get<CharacterPanel>()->Character->objectName; });
    }
    Names visibleMaterials() {
        return visible(ga().MaterialLayout, [](engine::ScreenObject& c) { return c.get<MaterialPanel>()->material->objectName; });
    }
    Names visibleWeapons() {
        return visible(ga().WeaponLayout, [](engine::ScreenObject& c) { return c.get<WeaponPanel>()->gameWeapon->objectName; });
    }
};

}  // namespace

TEST_F(CatalogueFilters, CharactersBySearchElementWeaponAndStars) {
    open("PlanCharacter");
    const std::string f = "CharacterSelectionFilters";
    EXPECT_EQ(visibleCharacters().size(), catalogue().characters.size());
    struct Row { const char* query; int element, weapon, stars; Names expected; };
    // The numbers are dropdown positions, with 0 leaving that filter open. The second query is all
    // capitals and the third carries accents, yet both must match, so the search has to ignore
    // case and accents.
    const Row rows[] = {
        {"kazuha", 0, 0, 0, {"KaedeharaKazuha"}},
        {"KAEDEHARA", 0, 0, 0, {"KaedeharaKazuha"}},
        {"h\u00FA t\u00E1o", 0, 0, 0, {"HuTao"}},
        {"traveler", 5, 0, 0, {"TravelerGeo"}},  // Geo
        {"xiao", 0, 0, 0, {"Xiao"}},
        {"", 7, 4, 1, {}},                        // Pyro, Polearm, 5 stars: filled below from the catalogue
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.query);
        // All four controls are set for each row so that nothing carries over: the element 5 of
        // the traveler row goes back to 0 for xiao.
        type(f, r.query);
        choose(f + "/Element", r.element);
        choose(f + "/WeaponType", r.weapon);
        choose(f + "/Stars", r.stars);
        Names expected = r.expected;
        if (expected.empty()) {
            for (auto& ch : ga().characterList)
                if (ch->characterElement == GameCharacter::Element::Pyro && ch->characterWeapon == GameCharacter::Weapon::Polearm &&
                    ch->stars == "5")
                    expected.push_back(ch->objectName);
            // Asking for two or more keeps a filter that returns a single card from passing, and
            // HuTao checks the conditions of the loop above.
            ASSERT_GE(expected.size(), 2u);
            EXPECT_NE(std::find(expected.begin(), expected.end(), "HuTao"), expected.end());
        }
        Names shown = visibleCharacters();
        // Only membership is compared here, so both lists are put into the same order first.
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(CatalogueFilters, TheSortStillOrdersWhatTheFilterKeepsAndRebuiltCardsAreFiltered) {
    open("PickMaterials");
    const std::string f = "MaterialFilters";
    choose(f + "/Kind", 1);  // gems
    Names gems = visibleMaterials();
    ASSERT_EQ(gems.size(), 32u);
    for (auto& n : gems) EXPECT_EQ(host.app().planData().material(n)->kind, planner::MaterialKind::Gem) << n;

    // Sorted by name, the same gems show, in name order.
    host.require("SortMaterials").get<engine::Dropdown>()->setValue(1);
    // The kind is not chosen again after the sort, so a second count of 32 means the current cards
    // still obey the filter set before it.
    host.wait(0.5);
    Names byName = visibleMaterials();
    ASSERT_EQ(byName.size(), 32u);
    for (std::size_t i = 1; i < byName.size(); ++i)
        EXPECT_LE(host.collator.compare(material(byName[i - 1])->materialName, material(byName[i])->materialName), 0);

    type(f, "jade");
    for (auto& n : visibleMaterials()) EXPECT_NE(material(n)->materialName.find("Jade"), std::string::npos) << n;
    // Without this count the loop above would pass on an empty list. The gem kind is still chosen,
    // so four is the result of kind and search together.
    EXPECT_EQ(visibleMaterials().size(), 4u);
}

TEST_F(CatalogueFilters, NothingMatchingSaysSoAndShowAllBringsEveryCardBack) {
    open("PlanWeapon");
    const std::string f = "WeaponFilters";
    EXPECT_FALSE(host.shown("WeaponNoMatch"));
    type(f, "no such weapon");
    EXPECT_TRUE(visibleWeapons().empty());
    ASSERT_TRUE(host.shown("WeaponNoMatch"));
    EXPECT_NE(host.text("WeaponNoMatch/Label").find("no such weapon"), std::string::npos);
    // One tap has to undo the whole filter: the notice goes, the full list returns and the search
    // field is emptied to agree with it.
    host.tap("WeaponNoMatch/ClearFilters");
    EXPECT_FALSE(host.shown("WeaponNoMatch"));
    EXPECT_EQ(visibleWeapons().size(), catalogue().weapons.size());
    EXPECT_EQ(host.require(f + "/Search").get<engine::InputField>()->text(), "");

    // Positions are not star counts: 5 means one star here. Both choices must hold at once, which
    // leaves a single weapon.
    choose(f + "/Stars", 5);  // 1 star
    choose(f + "/WeaponType", 5);  // swords
    Names oneStarSwords = visibleWeapons();
    EXPECT_EQ(oneStarSwords, Names{"DullBlade"});
}
