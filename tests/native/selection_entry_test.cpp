// The selectable entry: clones start with the template's values, and listed
// entries stay readable after their cards are destroyed.
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "hosts/native/native_host.h"
#include "planning/object_selection.h"

TEST(SelectionEntry, ListedEntryOfADestroyedCardStaysReadableUntilTheListIsEmptied) {
    NativeHost host;
    host.launch();
    auto card = host.world().create("CardTemplate");
    auto entry = card->add<ObjectSelection>();
    entry->gameMaterial = host.app().catalogue().materials.front();
    entry->selectionAuthorized = true;

    auto clone = host.world().clone(*card);
    auto cloned = clone->get<ObjectSelection>();
    EXPECT_EQ(cloned->gameMaterial, entry->gameMaterial);
    EXPECT_TRUE(cloned->selectionAuthorized);
    EXPECT_NE(cloned, entry);

    auto& list = GameAsset::i->SelectedObjectList;
    list.push_back(cloned);
    list.push_back(cloned);  // duplicates are allowed
    cloned->selected = true;
    host.world().destroy(clone.get());
    host.frame();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->object(), nullptr);
    EXPECT_EQ(list[0]->gameMaterial, entry->gameMaterial);
    EXPECT_TRUE(list[0]->selected);
    EXPECT_EQ(list[0]->get<ObjectSelection>(), nullptr);

    // Emptying the list leaves the entry's own flag alone.
    list.clear();
    EXPECT_TRUE(cloned->selected);
}
