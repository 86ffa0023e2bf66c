// Editing a tracked material: typed quantities, the progress slider and the
// information view (drops, crafting, portrait name, quantities).
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "board/info_view.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "board/panel_editing.h"
#include "browsers/character_panel.h"
#include "browsers/weapon_panel.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"
#include "planning/object_selection.h"

TEST(PanelEditing, TypedQuantitiesParseAsSigned32BitDecimals) {
    struct Case {
        const char* text;
        // An empty optional means refused. Zero could not serve for that, as it is a valid
        // quantity.
        std::optional<std::int32_t> value;
    };
    // Surrounding white space, one sign and leading zeros are accepted; inner spaces, separators,
    // fractions and hex are not. The limits are tried on both sides: 2147483647 passes and
    // 2147483648 is refused. The 32-digit value does not fit 64 bits either, so a parser that
    // widens first must still notice the overflow. The last case uses non-ASCII digits, which do
    // not count as digits.
    const Case cases[] = {
        {"12", 12},          {"  12  ", 12},      {"\t12\n", 12},       {"+7", 7},
        {"-3", -3},          {"0", 0},            {"007", 7},           {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},               {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},            {"99999999999", std::nullopt},
        {"", std::nullopt},  {"   ", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},
        {"1.5", std::nullopt}, {"1,000", std::nullopt}, {"1 000", std::nullopt}, {"12a", std::nullopt},
        {"--3", std::nullopt}, {"+-3", std::nullopt}, {"0x10", std::nullopt},
        {"99999999999999999999999999999999", std::nullopt}, {"١٢", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(parseTypedQuantity(c.text), c.value) << "\"" << c.text << "\"";
}

// Unlike parseTypedQuantity, this reader also refuses negative values and explains itself. Blank
// text is the exception: it yields no value and no reason, so a test for refusal must not rely on
// the reason alone.
TEST(PanelEditing, TypedCountsFollowTheButtonsRuleAndSayWhyTheyAreRefused) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
        const char* why;  // empty: accepted, or blank
    };
    // The value decides, not the sign, so "-0" is accepted as 0. "-99999999999" is outside 32 bits
    // but is still reported as below 0, while one past the maximum gets the upper-limit message.
    const Case cases[] = {
        {" 12 ", 12, ""},       {"0", 0, ""},          {"+2147483647", INT32_MAX, ""}, {"  ", std::nullopt, ""},
        {"-3", std::nullopt, "below 0"},               {"-0", 0, ""},
        {"-99999999999", std::nullopt, "below 0"},     {"2147483648", std::nullopt, "at most 2,147,483,647"},
        {"1.5", std::nullopt, "digits only"},          {"-", std::nullopt, "digits only"},
        {"12a", std::nullopt, "digits only"},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_EQ(readTypedCount(c.text, why), c.value) << "\"" << c.text << "\"";
        if (*c.why) EXPECT_NE(why.find(c.why), std::string::npos) << "\"" << c.text << "\": " << why;
        else EXPECT_TRUE(why.empty()) << "\"" << c.text << "\": " << why;
    }
}

namespace {

// GoogleTest makes a new fixture for each test, so every test launches its own host and starts
// from its own board. The launch comes first because the helpers go through the app's shared
// instances such as GameAsset::i.
struct InfoViewTest : ::testing::Test {
    void SetUp() override { host.launch(); }

    // Tracks a catalogue material and opens its information panel in the edit menu.
    std::shared_ptr<GameMaterial> open(const std::shared_ptr<GameMaterial>& catalogueRecord) {
        // Works on a copy, so that the object name set next, and later edits, leave the shared
        // catalogue record alone. The copy still points to the same ingredient and monster
        // records.
        auto copy = std::make_shared<GameMaterial>(*catalogueRecord);
        copy->objectName = copy->materialName;
        GameAsset::i->savedMaterialList.push_back(copy);
        PanelConstructor::i->CreateInfoPanel(copy);
        MenuManager::i->LoadPanelEditMenu();
        // The menu is given a frame to build its content before a test reads it.
        host.frame();
        return copy;
    }
    // Looked up by path on each call instead of being kept, because opening another material
    // replaces the panel.
    engine::ScreenObject& info() { return host.require("PanelEditMenu/PanelInfo(Clone)"); }
    // The row's monsters as "picture id: name", and its other children by name.
    std::vector<std::string> monsterRow() {
        std::vector<std::string> out;
        for (auto& c : host.require("PanelEditMenu/PanelInfo(Clone)/Drops/MonsterRow").children()) {
            // MonsterDetail shares the row but is not one of the listed monsters, so it is left
            // out of the result.
            if (c->name() == "MonsterDetail") continue;
            auto card = c->get<MonsterCard>();
            if (!card) {
                out.push_back(c->name());
                continue;
            }
            // Missing parts become "?" so that a half-built card shows as a readable mismatch
            // instead of a null dereference.
            auto* pic = card->picture ? card->picture->picture() : nullptr;
            out.push_back((pic ? pic->id : "?") + ": " + (card->monsterName ? card->monsterName->text() : "?"));
        }
        return out;
    }
    // Gives the first match in catalogue order, or null when nothing matches, which is why callers
    // assert the result before using it. The predicate is a plain function pointer and cannot
    // capture.
    std::shared_ptr<GameMaterial> find(bool (*pred)(const GameMaterial&)) {
        for (auto& m : host.app().catalogue().materials)
            if (pred(*m)) return m;
        return nullptr;
    }
    NativeHost host;
};

}  // namespace

TEST_F(InfoViewTest, CraftedMaterialShowsItsIngredientAndMonsters) {
    // The record is picked by its properties and not by name, so the test does not depend on one
    // particular entry. The craft number of 3 is what the "3x" below comes from.
    auto record = find([](const GameMaterial& m) { return m.craftNumber == 3 && m.droppedByMonster.size() >= 2; });
    ASSERT_TRUE(record);
    open(record);
    EXPECT_EQ(host.text("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Count"), "3x");
    EXPECT_EQ(host.text("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Ingredient/IngredientName"),
              record->craftMaterial->materialName);
    EXPECT_TRUE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Ingredient"));
    EXPECT_FALSE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/textNoCrafted"));
    EXPECT_FALSE(host.shown("PanelEditMenu/PanelInfo(Clone)/Drops/textNoMonster"));
    // NoMonsterText is a child of the row whether or not there are monsters, so it leads the list
    // here as well. Its presence says nothing about visibility, which is checked separately above.
    std::vector<std::string> expected{"NoMonsterText"};
    for (auto& m : record->droppedByMonster) expected.push_back(m->monsterImage->id + ": " + m->monsterName);
    EXPECT_EQ(monsterRow(), expected);
    // Compares with the catalogue's own ingredient record; the copy made in open() shares it.
    EXPECT_EQ(info().get<Panel>()->infoMaterialToCraft, record->craftMaterial);
}

TEST_F(InfoViewTest, MaterialWithoutMonstersOrRecipeSaysSo) {
    // No recipe and no droppers at once, so both "none" texts must show while the recipe's count
    // and tracking control are hidden.
    auto record = find([](const GameMaterial& m) { return m.craftNumber == 0 && m.droppedByMonster.empty(); });
    ASSERT_TRUE(record);
    open(record);
    EXPECT_EQ(monsterRow(), std::vector<std::string>{"NoMonsterText"});
    EXPECT_TRUE(host.shown("PanelEditMenu/PanelInfo(Clone)/Drops/textNoMonster"));
    EXPECT_TRUE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/textNoCrafted"));
    EXPECT_FALSE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Count"));
    EXPECT_FALSE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Ingredient/TrackIngredient"));
}

TEST_F(InfoViewTest, ReopeningAndReshowingNeverDoublesTheRow) {
    // The first material has at least three monsters and the second exactly one, so cards left
    // over from the first would be noticed in the second's row.
    auto a = find([](const GameMaterial& m) { return m.droppedByMonster.size() >= 3; });
    auto b = find([](const GameMaterial& m) { return m.droppedByMonster.size() == 1; });
    ASSERT_TRUE(a && b);
    open(a);
    open(b);
    // Counts the menu's direct children that carry a Panel; opening the second material must have
    // removed the first one's.
    std::size_t infoPanels = 0;
    for (auto& c : host.require("PanelEditMenu").children())
        if (c->get<Panel>()) ++infoPanels;
    EXPECT_EQ(infoPanels, 1u);
    // NoMonsterText plus the single monster make two. Left-over cards from the first material
    // would push this to at least five.
    EXPECT_EQ(monsterRow().size(), 2u);

    // Hiding and showing the edit menu rebuilds the row.
    MenuManager::i->LoadDefaultMenu();
    MenuManager::i->LoadPanelEditMenu();
    host.frame();
    EXPECT_EQ(monsterRow().size(), 2u);
}

TEST_F(InfoViewTest, QuantitiesPortraitNameAndSlider) {
    auto record = host.app().catalogue().materials.front();
    auto portrait = host.app().catalogue().characters.front()->characterImage;
    // Built by hand instead of through open(), because the portrait and the quantities have to be
    // set before the panel is created.
    auto copy = std::make_shared<GameMaterial>(*record);
    copy->objectToAscend = portrait;
    copy->currentQuantity = 4;
    copy->maxQuantity = 9;
    GameAsset::i->savedMaterialList.push_back(copy);  // a tracked copy
    PanelConstructor::i->CreateInfoPanel(copy);
    MenuManager::i->LoadPanelEditMenu();
    host.frames(2);  // the slider takes the value, then the maximum, each frame
    const std::string p = "PanelEditMenu/PanelInfo(Clone)/";
    EXPECT_EQ(host.text(p + "Have/Value"), "4");
    EXPECT_EQ(host.text(p + "Need/Value"), "9");
    EXPECT_EQ(host.text(p + "Goal/GoalText/PortraitName"), portrait->name);
    auto slider = host.require(p + "Progress").get<engine::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(slider->maxValue(), 9);

    // A typed need below have: both stay as typed, the slider takes need as its maximum.
    auto input = host.require(p + "Need/Input").get<engine::InputField>();
    // setText only changes the text; endEdit is what submits it. The spaces around the 2 are
    // expected to be ignored.
    input->setText(" 2 ");
    input->endEdit();
    host.frames(2);
    EXPECT_EQ(copy->maxQuantity, 2);
    EXPECT_EQ(copy->currentQuantity, 4);
    EXPECT_FLOAT_EQ(slider->maxValue(), 2);

    // Text that is not a count changes nothing.
    auto have = host.require(p + "Have/Input").get<engine::InputField>();
    // Covers a fraction, blank text and a word. None may reach the stored quantity, and the shown
    // value must stay at 4.
    for (const char* bad : {"1.5", "", "lots"}) {
        have->setText(bad);
        have->endEdit();
    }
    EXPECT_EQ(copy->currentQuantity, 4);
    EXPECT_EQ(host.text(p + "Have/Value"), "4");
    have->setText("-3");  // below the buttons' floor: refused
    have->endEdit();
    EXPECT_EQ(copy->currentQuantity, 4);
    EXPECT_EQ(have->text(), "4");

    // Focusing a number field asks for the number keyboard.
    engine::invoke(have->onSelect);
    // Stops the test if no keyboard was requested, since back() on an empty list is undefined.
    ASSERT_FALSE(host.system.keyboards.empty());
    EXPECT_TRUE(host.system.keyboards.back().numberPad);
    EXPECT_FALSE(host.system.keyboards.back().autocorrection);
}

namespace {

// A board with tracked materials, opened through the panels' own controls.
struct EditFlowTest : ::testing::Test {
    void SetUp() override {
        // Written before the launch so that the value is already stored when the app starts.
        // Stored values carry a type prefix: "f:" here, "b:" for the sound switch further down.
        host.store.values["versionkaldrun14"] = "f:1.5";
        host.launch();
    }
    // Returns to the default menu and runs a frame after tracking, so that the board panels exist
    // when boardPanel() looks for them.
    void track(const std::vector<std::string>& names) {
        host.track(names);
        MenuManager::i->LoadDefaultMenu();
        host.frame();
    }
    // The board panel (on screen) of a tracked copy.
    engine::ScreenObject& boardPanel(const std::shared_ptr<GameMaterial>& m) {
        // Matches by pointer, so two tracked copies of the same material stay distinct. A panel
        // already marked for destruction can still be in the layout and is skipped, or a deleted
        // material would seem to be on the board.
        for (auto& c : host.require("VerticalLayout").children())
            if (auto p = c->get<Panel>(); p && p->material == m && !c->pendingDestroy()) return *c;
        // The exception doubles as the "not on the board" answer, which the deletion test relies
        // on.
        throw std::runtime_error("no board panel");
    }
    void openEditor(const std::shared_ptr<GameMaterial>& m) { host.tap(*boardPanel(m).findChild("Open")); }
    const std::string info = "PanelEditMenu/PanelInfo(Clone)/";
    NativeHost host;
};

}  // namespace

TEST_F(EditFlowTest, OpeningCountsAndSavesEachTime) {
    track({"SlimeCondensate"});
    auto m = GameAsset::i->savedMaterialList.at(0);
    // The counter is compared with its value at this point, so openings counted earlier do not
    // matter.
    int before = GameAsset::i->nbTimeOpened;
    openEditor(m);
    EXPECT_TRUE(host.shown("PanelEditMenu"));
    EXPECT_EQ(GameAsset::i->selectedPanel->object(), &boardPanel(m));
    host.tap("PanelEditMenu/Back");
    openEditor(m);
    EXPECT_EQ(GameAsset::i->nbTimeOpened, before + 2);
    // The store is read as well as the memory copy, because the count has to be saved at each
    // opening.
    EXPECT_EQ(host.app().store().getInt("nbTimeOpened"), before + 2);
}

// The count field (12 characters) reads the whole typed text: leading zeros and
// spaces within the limit count, anything longer or with a NUL is refused with
// its reason and changes nothing, and the field shows the stored count again.
TEST_F(EditFlowTest, ATypedCountIsReadWholeAndRefusedBeyondTheFieldsLimit) {
    track({"SlimeCondensate"});
    auto m = GameAsset::i->savedMaterialList.at(0);
    openEditor(m);
    auto field = host.require(info + "Have/Input").get<engine::InputField>();
    // The cases are built around a limit of 12, so they would prove nothing with another one.
    ASSERT_EQ(field->characterLimit, 12);
    const std::string overLimit = "Type at most 12 characters.", notDigits = "Type a whole number with digits only.";
    struct Case {
        std::string text;
        std::optional<std::int32_t> have;  // nothing: refused with `why`
        std::string why;
    };
    // The limit counts characters as typed, before trimming: ten spaces, a 9 and a space make
    // exactly 12 and pass, while 13 zeros are refused although their value is 0. The NUL cases
    // pass an explicit length, because a string built from the bare literal would end at the NUL
    // and read as a plain 7. The literal is split before the 5 so that "\05" is not taken as one
    // octal escape.
    const Case cases[] = {
        {"000000000012", 12, ""},
        {"0007", 7, ""},
        {"   8", 8, ""},
        {"          9 ", 9, ""},
        {"00000000000007", std::nullopt, overLimit},
        {std::string(20, ' ') + "7", std::nullopt, overLimit},
        {"0000000000000", std::nullopt, overLimit},
        {std::string("7\0" "5", 3), std::nullopt, notDigits},
        {std::string("7\0 5", 4), std::nullopt, notDigits},
        {std::string("7\0", 2), std::nullopt, notDigits},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" (" + std::to_string(c.text.size()) + " bytes)");
        // The whole record is encoded beforehand, so a refusal that touched another field than the
        // count would be noticed too.
        const auto before = encodeMaterial(*m);
        const auto notices = host.system.notices.size();
        field->setText(c.text);
        field->endEdit();
        host.frame();
        // An accepted count changes the record without a notice. A refused one adds exactly one
        // notice and puts the stored count back in the field.
        if (c.have) {
            EXPECT_EQ(m->currentQuantity, *c.have);
            EXPECT_EQ(host.text(info + "Have/Value"), std::to_string(*c.have));
            EXPECT_EQ(host.system.notices.size(), notices);
        } else {
            EXPECT_EQ(encodeMaterial(*m), before);
            EXPECT_EQ(field->text(), std::to_string(m->currentQuantity));
            ASSERT_EQ(host.system.notices.size(), notices + 1);
            EXPECT_EQ(host.system.notices.back(), c.why);
        }
    }
}

TEST_F(EditFlowTest, EditsShowOnTheBoardAfterReturningByControlOrBackKey) {
    track({"SlimeCondensate"});
    auto m = GameAsset::i->savedMaterialList.at(0);
    openEditor(m);
    // Uses the panel's own buttons, and the board is then read after leaving the editor, so the
    // edits must have travelled through the shared record.
    host.tap(info + "Have/Plus");
    host.tap(info + "Have/Plus");
    host.tap(info + "Need/Plus");
    EXPECT_EQ(host.text(info + "Have/Value"), "2");
    EXPECT_EQ(host.text(info + "Need/Value"), "3");
    host.tap("PanelEditMenu/Back");
    EXPECT_TRUE(host.shown("DefaultMenu"));
    EXPECT_EQ(boardPanel(m).get<Panel>()->quantity->text(), "2 / 3");

    openEditor(m);
    // Need goes from 3 to 2 and have stays at 2, which the board prints as "2 / 2".
    host.tap(info + "Need/Minus");
    // The key is held for one frame and released for the next, which makes a single press; left
    // held, it could act again on the menu behind.
    host.system.backHeld = true;
    host.frame();
    host.system.backHeld = false;
    host.frame();
    EXPECT_TRUE(host.shown("DefaultMenu"));
    EXPECT_EQ(boardPanel(m).get<Panel>()->quantity->text(), "2 / 2");
}

TEST_F(EditFlowTest, PortraitChangesThroughBothChoosers) {
    track({"SlimeCondensate"});
    auto m = GameAsset::i->savedMaterialList.at(0);
    openEditor(m);
    host.tap(info + "Goal/ChangeGoal");
    EXPECT_TRUE(host.shown(info + "SmallSelectCharacterWeaponMenu"));
    host.tap(info + "SmallSelectCharacterWeaponMenu/ChooseCharacter");
    EXPECT_TRUE(host.shown("CharacterMenu"));
    auto& layout = *GameAsset::i->CharacterLayout;
    ASSERT_GT(layout.childCount(), 0u);
    // Read before the tap, since choosing a card leaves the chooser and the card may not outlive
    // it.
    auto character = layout.child(0)->get<CharacterPanel>()->Character;
    host.tap(*layout.child(0));
    EXPECT_TRUE(host.shown("PanelEditMenu"));
    ASSERT_EQ(m->objectToAscend, character->characterImage);
    EXPECT_EQ(host.text(info + "Goal/GoalText/PortraitName"), m->objectToAscend->name);
    // Choosing a goal must not leave anything in the selection list.
    EXPECT_TRUE(GameAsset::i->SelectedObjectList.empty());

    host.tap(info + "Goal/ChangeGoal");
    host.tap(info + "SmallSelectCharacterWeaponMenu/ChooseWeapon");
    // The weapon menu needs time to appear, unlike the character menu, which is checked directly
    // after its tap.
    host.wait(0.5);
    EXPECT_TRUE(host.shown("WeaponSelectionMenu"));
    auto& weapons = *GameAsset::i->WeaponLayout;
    host.wait(1.0);  // an animated build may still be adding cards
    ASSERT_GT(weapons.childCount(), 0u);
    auto weapon = weapons.child(0)->get<WeaponPanel>()->gameWeapon;
    host.tap(*weapons.child(0));
    EXPECT_TRUE(host.shown("PanelEditMenu"));
    EXPECT_EQ(m->objectToAscend, weapon->weaponImage);
    // The mark that a weapon is being chosen as a goal has to be down again once the choice is
    // made.
    EXPECT_FALSE(GameAsset::i->weaponPrefabIsToChangeObjectToAscend);
    host.tap("PanelEditMenu/Back");
    EXPECT_EQ(boardPanel(m).get<Panel>()->objectToAscend->picture(), weapon->weaponImage);
}

TEST_F(EditFlowTest, DeletingRemovesThePanelFromTheBoardAndTheStore) {
    // Two materials are tracked, so the test can show that the right one goes and the other stays.
    track({"SlimeCondensate", "FirmArrowhead"});
    auto keep = GameAsset::i->savedMaterialList.at(0);
    auto gone = GameAsset::i->savedMaterialList.at(1);
    openEditor(gone);
    host.tap(info + "Delete");
    EXPECT_TRUE(host.shown("DefaultMenu"));
    ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 1u);
    EXPECT_EQ(GameAsset::i->savedMaterialList[0], keep);
    EXPECT_EQ(host.app().store().getList("materialListSave")->size(), 1u);
    EXPECT_NO_THROW(boardPanel(keep));
    EXPECT_THROW(boardPanel(gone), std::runtime_error);
    // Reopening loads the board from the store again, so a deletion made only in memory would
    // bring the material back. Only the size is checked, because the reloaded records are new
    // objects.
    host.reopen();
    EXPECT_EQ(GameAsset::i->savedMaterialList.size(), 1u);
}

TEST_F(EditFlowTest, TrackingTheIngredientAddsItWithTheEditPicture) {
    track({"SlimeSecretions"});
    auto m = GameAsset::i->savedMaterialList.at(0);
    // The rest depends on the material having a recipe, so a change in the catalogue stops the
    // test here.
    ASSERT_TRUE(m->craftMaterial);
    openEditor(m);
    host.tap(info + "Crafting/Recipe/Ingredient/TrackIngredient");
    EXPECT_TRUE(host.shown("DefaultMenu"));
    ASSERT_EQ(GameAsset::i->savedMaterialList.size(), 2u);
    auto ingredient = GameAsset::i->savedMaterialList[1];
    EXPECT_EQ(ingredient->materialName, m->craftMaterial->materialName);
    // The new entry starts with the edit picture as its goal and a count of 0 out of 1; it does
    // not take over the quantities of the material it was tracked from.
    EXPECT_EQ(ingredient->objectToAscend, GameAsset::i->editImage);
    EXPECT_EQ(boardPanel(ingredient).get<Panel>()->quantity->text(), "0 / 1");
    EXPECT_TRUE(GameAsset::i->SelectedObjectList.empty());
}

TEST_F(EditFlowTest, PlusAndMinusPlayTheirSoundUnlessMuted) {
    track({"SlimeCondensate"});
    auto& panel = boardPanel(GameAsset::i->savedMaterialList.at(0));
    // Drops whatever was played during launch and tracking, so only the two taps are counted.
    host.audio.plays.clear();
    host.tap(*panel.findChild("Counter")->findChild("Plus"));
    host.tap(*panel.findChild("Counter")->findChild("Minus"));
    ASSERT_EQ(host.audio.plays.size(), 2u);
    EXPECT_EQ(host.audio.plays[0].clip, "plusminus");
    // Both buttons share one clip and differ in pitch: slightly above normal for plus, slightly
    // below for minus.
    EXPECT_FLOAT_EQ(host.audio.plays[0].pitch, 1.04f);
    EXPECT_FLOAT_EQ(host.audio.plays[1].pitch, 0.96f);
    // A true value here means muted, whatever the name suggests. It is written straight to the
    // store and takes effect when the app is reopened.
    host.store.values["SoundSwitch"] = "b:1";
    host.reopen();
    // The board is rebuilt on reopening, so the panel must be looked up again; the earlier
    // reference is no longer usable.
    auto& again = boardPanel(GameAsset::i->savedMaterialList.at(0));
    host.audio.plays.clear();
    host.tap(*again.findChild("Counter")->findChild("Plus"));
    EXPECT_TRUE(host.audio.plays.empty());
}
