// Catalogue ordering: each dropdown entry sorts its list stably by its key,
// orders combine, and the cards are rebuilt in the new order.
#include <gtest/gtest.h>

#include <functional>

#include "browsers/change_order.h"
#include "planning_test_helpers.h"

using namespace planningtest;

namespace {

// The tests sort the live lists through pick and judge the result against a snapshot from raw. The
// sorts change the shared lists in place, so each pick starts from the order the one before it
// left.
struct BrowsersOrder : AppFixture {
    // Picks a dropdown entry as the player does (a pick of the shown entry applies it again).
    void pick(const std::string& dropdown, int index) {
        auto& obj = host.require(dropdown);
        auto d = obj.get<engine::Dropdown>();
        immediateBuild();
        // The handler is called directly when the dropdown already has this value, so the sort
        // runs whether or not the value changes. Builds are made immediate before this and
        // finished after it, so callers can read the cards as soon as pick returns.
        if (d->value() == index) obj.get<ChangeOrder>()->HandleInputData();
        else d->setValue(index);
        finishBuilds();
    }
    int compareText(const std::string& a, const std::string& b) { return host.collator.compare(a, b); }
    template <class T>
    static std::vector<T*> raw(const std::vector<std::shared_ptr<T>>& list) {
        // The pointers own nothing and stay valid only while the records live. They identify the
        // records themselves, so a snapshot can be compared with the list after it is reordered.
        std::vector<T*> out;
        for (auto& e : list) out.push_back(e.get());
        return out;
    }
    // list is `before` sorted by cmp (<0, 0, >0), equal keys in their previous order.
    template <class T>
    void expectStableSort(const std::vector<T*>& before, const std::vector<T*>& list,
                          const std::function<int(const T&, const T&)>& cmp) {
        // A failed ASSERT leaves this helper only, not the test that called it. It also keeps the
        // later checks from running on lists of different length.
        ASSERT_EQ(list.size(), before.size());
        auto pos = [&](T* e) { return std::find(before.begin(), before.end(), e) - before.begin(); };
        // Neighbours are enough, because an ordering that holds for each adjacent pair holds for
        // the whole list. Take stars A3, B1, C3 before the sort: B1, A3, C3 passes, since A was at
        // 0 and C at 2, while B1, C3, A3 fails the position check with 2 < 0.
        for (std::size_t n = 1; n < list.size(); ++n) {
            int c = cmp(*list[n - 1], *list[n]);
            EXPECT_LE(c, 0) << "out of order at " << n;
            if (c == 0) {
                EXPECT_LT(pos(list[n - 1]), pos(list[n])) << "equal keys swapped at " << n;
            }
        }
        // Sorted copies by address show that both lists hold the same records. Equal length alone
        // would miss one record lost and another doubled.
        auto a = before, b = list;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
    // Comparing instead of subtracting cannot overflow, whatever the two numbers are.
    template <class T>
    static int byNumber(T a, T b) { return a < b ? -1 : a > b ? 1 : 0; }
};

}  // namespace

TEST_F(BrowsersOrder, EachEntrySortsItsListStablyAndRebuildsTheCards) {
    mm().LoadCharacterSelectionMenu();
    host.wait(0.5);
    using M = GameMaterial;
    using W = GameWeapon;
    using Ch = GameCharacter;
    // The dropdown and index here serve only the trace text. Each check repeats them in its own
    // pick call, so change both together.
    struct Case {
        const char* dropdown;
        int index;
        std::function<void(BrowsersOrder&)> check;
    };
    // The sequence matters, as the cases run on one fixture. Each list goes by name first, so the
    // later sorts meet ties whose previous order is known: characters of equal stars must keep
    // their element order from the case before.
    const std::vector<Case> cases = {
        {"SortMaterials", 1, [](BrowsersOrder& t) {
             // The snapshot has to be taken right before the pick, inside the check, because
             // earlier cases have already reordered lists.
             auto before = raw(t.ga().materialList);
             t.pick("SortMaterials", 1);
             t.expectStableSort<M>(before, raw(t.ga().materialList),
                                   [&](const M& a, const M& b) { return t.compareText(a.materialName, b.materialName); });
         }},
        {"SortMaterials", 0, [](BrowsersOrder& t) {
             auto before = raw(t.ga().materialList);
             t.pick("SortMaterials", 0);
             t.expectStableSort<M>(before, raw(t.ga().materialList),
                                   [](const M& a, const M& b) { return byNumber(a.stars, b.stars); });
         }},
        {"SortWeapons", 1, [](BrowsersOrder& t) {
             auto before = raw(t.ga().weaponList);
             t.pick("SortWeapons", 1);
             t.expectStableSort<W>(before, raw(t.ga().weaponList),
                                   [&](const W& a, const W& b) { return t.compareText(a.weaponName, b.weaponName); });
         }},
        {"SortWeapons", 0, [](BrowsersOrder& t) {
             auto before = raw(t.ga().weaponList);
             t.pick("SortWeapons", 0);
             t.expectStableSort<W>(before, raw(t.ga().weaponList),
                                   [](const W& a, const W& b) { return byNumber(a.stars, b.stars); });
         }},
        {"SortCharacterSelection", 1, [](BrowsersOrder& t) {
             auto before = raw(t.ga().characterList);
             t.pick("SortCharacterSelection", 1);
             t.expectStableSort<Ch>(before, raw(t.ga().characterList), [&](const Ch& a, const Ch& b) {
                 return t.compareText(a.characterName, b.characterName);
             });
         }},
        {"SortCharacterSelection", 2, [](BrowsersOrder& t) {
             auto before = raw(t.ga().characterList);
             t.pick("SortCharacterSelection", 2);
             // Elements are ordered by their enumeration value, not by their names.
             t.expectStableSort<Ch>(before, raw(t.ga().characterList), [](const Ch& a, const Ch& b) {
                 return byNumber(int(a.characterElement), int(b.characterElement));
             });
         }},
        {"SortCharacterSelection", 0, [](BrowsersOrder& t) {
             auto before = raw(t.ga().characterList);
             t.pick("SortCharacterSelection", 0);
             // A character's stars are text, so they go through the collator, where materials and
             // weapons compare numbers.
             t.expectStableSort<Ch>(before, raw(t.ga().characterList),
                                    [&](const Ch& a, const Ch& b) { return t.compareText(a.stars, b.stars); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dropdown) + " " + std::to_string(c.index));
        // A fresh entry goes in for each case, so an empty list afterwards shows that this very
        // pick cleared the selection.
        auto keep = std::make_shared<ObjectSelection>();
        ga().SelectedObjectList.push_back(keep);
        c.check(*this);
        EXPECT_TRUE(ga().SelectedObjectList.empty());
    }
    // The cards follow the last order of each list.
    Names m, w, ch;
    for (auto& x : ga().materialList) m.push_back(x->objectName);
    for (auto& x : ga().weaponList) w.push_back(x->objectName);
    for (auto& x : ga().characterList) ch.push_back(x->objectName);
    EXPECT_EQ(materialNames(ga().MaterialLayout), m);
    EXPECT_EQ(weaponNames(), w);
    EXPECT_EQ(characterNames(ga().CharacterLayoutSelection), ch);
}

TEST_F(BrowsersOrder, OrdersCombineAndTheSameOrderTwiceChangesNothing) {
    pick("SortWeapons", 1);
    pick("SortWeapons", 0);
    // A reference, not a copy: after the next pick it shows the new order, which is then compared
    // with the snapshot.
    const auto& list = ga().weaponList;
    for (std::size_t n = 1; n < list.size(); ++n)
        if (list[n - 1]->stars == list[n]->stars) {
            // The star sort came second, so names within one star group can be in order only if it
            // left ties where the name sort put them.
            EXPECT_LE(compareText(list[n - 1]->weaponName, list[n]->weaponName), 0) << n;
        }

    auto before = raw(list);
    auto firstCard = live(ga().WeaponLayout).front();
    // Entry 0 is already shown, so pick goes straight to the handler here.
    pick("SortWeapons", 0);
    EXPECT_EQ(raw(list), before);
    EXPECT_NE(live(ga().WeaponLayout).front(), firstCard);  // rebuilt all the same
    EXPECT_EQ(live(ga().WeaponLayout).size(), list.size());
}

TEST_F(BrowsersOrder, NamesFollowTheCultureAwareOrder) {
    auto named = [&](const std::string& n) {
        // Copying a real record keeps its other fields filled. Both names are set because the sort
        // reads materialName while the expectation below is in object names.
        auto m = std::make_shared<GameMaterial>(*material("CallaLily"));
        m->materialName = m->objectName = n;
        return m;
    };
    // The literal is split because a hex escape takes in all hex digits that follow, and the c and
    // a of the word are hex digits. Plain byte order would give Eau, Zinc, apple and then the
    // accented name, so the expected result tells the two orders apart.
    ga().materialList = {named("Zinc"), named("\xC3\x89" "caille"), named("apple"), named("Eau")};
    pick("SortMaterials", 1);
    EXPECT_EQ(materialNames(ga().MaterialLayout), (Names{"apple", "Eau", "\xC3\x89" "caille", "Zinc"}));
}

TEST_F(BrowsersOrder, AnEntryWithoutAnOrderOnlyEmptiesTheSelection) {
    host.require("SortWeapons").get<engine::Dropdown>()->options.push_back("Nothing");
    pick("SortWeapons", 1);
    auto before = raw(ga().weaponList);
    // Holds the card objects themselves, so the comparison below would also notice cards rebuilt
    // with the same content.
    auto cards = live(ga().WeaponLayout);
    ga().SelectedObjectList.push_back(std::make_shared<ObjectSelection>());
    pick("SortWeapons", 2);
    EXPECT_TRUE(ga().SelectedObjectList.empty());
    EXPECT_EQ(raw(ga().weaponList), before);
    EXPECT_EQ(live(ga().WeaponLayout), cards);

    // A sort called directly keeps the selection.
    ga().SelectedObjectList.push_back(std::make_shared<ObjectSelection>());
    // This call bypasses pick, so the build mode has to be set here.
    immediateBuild();
    host.require("SortWeapons").get<ChangeOrder>()->OrderByWeaponStars();
    EXPECT_EQ(ga().SelectedObjectList.size(), 1u);
}

TEST_F(BrowsersOrder, AnEmptyCatalogueGivesEmptyLists) {
    ga().materialList.clear();
    ga().weaponList.clear();
    ga().characterList.clear();
    // Entry 1 sorts by name, so each sort and the rebuild after it must cope with having no record
    // to read.
    pick("SortMaterials", 1);
    pick("SortWeapons", 1);
    pick("SortCharacterSelection", 1);
    EXPECT_TRUE(live(ga().MaterialLayout).empty());
    EXPECT_TRUE(live(ga().WeaponLayout).empty());
    EXPECT_TRUE(live(ga().CharacterLayout).empty());
}
