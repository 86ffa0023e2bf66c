// Editing a tracked material: typed quantities, the progress slider and the
// information view (drops, crafting, portrait name, quantities).
#include <gtest/gtest.h>

#include "app/game_asset.h"
#include "board/info_view.h"
#include "board/panel.h"
#include "board/panel_constructor.h"
#include "board/panel_editing.h"
#include "hosts/native/native_host.h"
#include "navigation/menu_manager.h"

TEST(PanelEditing, TypedQuantitiesParseAsSigned32BitDecimals) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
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

namespace {

struct InfoViewTest : ::testing::Test {
    void SetUp() override { host.launch(); }

    // Tracks a catalogue material and opens its information panel in the edit menu.
    std::shared_ptr<GameMaterial> open(const std::shared_ptr<GameMaterial>& catalogueRecord) {
        auto copy = std::make_shared<GameMaterial>(*catalogueRecord);
        copy->objectName = copy->materialName;
        GameAsset::i->savedMaterialList.push_back(copy);
        PanelConstructor::i->CreateInfoPanel(copy);
        MenuManager::i->LoadPanelEditMenu();
        host.frame();
        return copy;
    }
    engine::ScreenObject& info() { return host.require("PanelEditMenu/PanelInfo(Clone)"); }
    std::vector<std::string> monsterRow() {
        std::vector<std::string> out;
        for (auto& c : host.require("PanelEditMenu/PanelInfo(Clone)/Drops/MonsterRow").children()) {
            auto img = c->get<engine::Image>();
            out.push_back(img && img->picture() ? img->picture()->id : c->name());
        }
        return out;
    }
    std::shared_ptr<GameMaterial> find(bool (*pred)(const GameMaterial&)) {
        for (auto& m : host.app().catalogue().materials)
            if (pred(*m)) return m;
        return nullptr;
    }
    NativeHost host;
};

}  // namespace

TEST_F(InfoViewTest, CraftedMaterialShowsItsIngredientAndMonsters) {
    auto record = find([](const GameMaterial& m) { return m.craftNumber == 3 && m.droppedByMonster.size() >= 2; });
    ASSERT_TRUE(record);
    open(record);
    EXPECT_EQ(host.text("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Count"), "3x");
    EXPECT_EQ(host.text("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/IngredientName"),
              record->craftMaterial->materialName);
    EXPECT_TRUE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Ingredient"));
    EXPECT_FALSE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/textNoCrafted"));
    EXPECT_FALSE(host.shown("PanelEditMenu/PanelInfo(Clone)/Drops/textNoMonster"));
    std::vector<std::string> expected{"NoMonsterText"};
    for (auto& m : record->droppedByMonster) expected.push_back(m->monsterImage->id);
    EXPECT_EQ(monsterRow(), expected);
    EXPECT_EQ(info().get<Panel>()->infoMaterialToCraft, record->craftMaterial);
}

TEST_F(InfoViewTest, MaterialWithoutMonstersOrRecipeSaysSo) {
    auto record = find([](const GameMaterial& m) { return m.craftNumber == 0 && m.droppedByMonster.empty(); });
    ASSERT_TRUE(record);
    open(record);
    EXPECT_EQ(monsterRow(), std::vector<std::string>{"NoMonsterText"});
    EXPECT_TRUE(host.shown("PanelEditMenu/PanelInfo(Clone)/Drops/textNoMonster"));
    EXPECT_TRUE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/textNoCrafted"));
    EXPECT_FALSE(host.shown("PanelEditMenu/PanelInfo(Clone)/Crafting/Recipe/Count"));
}

TEST_F(InfoViewTest, ReopeningAndReshowingNeverDoublesTheRow) {
    auto a = find([](const GameMaterial& m) { return m.droppedByMonster.size() >= 3; });
    auto b = find([](const GameMaterial& m) { return m.droppedByMonster.size() == 1; });
    ASSERT_TRUE(a && b);
    open(a);
    open(b);
    std::size_t infoPanels = 0;
    for (auto& c : host.require("PanelEditMenu").children())
        if (c->get<Panel>()) ++infoPanels;
    EXPECT_EQ(infoPanels, 1u);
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
    auto copy = std::make_shared<GameMaterial>(*record);
    copy->objectToAscend = portrait;
    copy->currentQuantity = 4;
    copy->maxQuantity = 9;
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
    input->setText(" 2 ");
    input->endEdit();
    host.frames(2);
    EXPECT_EQ(copy->maxQuantity, 2);
    EXPECT_EQ(copy->currentQuantity, 4);
    EXPECT_FLOAT_EQ(slider->maxValue(), 2);

    // Text that is not a number changes nothing.
    auto have = host.require(p + "Have/Input").get<engine::InputField>();
    for (const char* bad : {"1.5", "", "lots"}) {
        have->setText(bad);
        have->endEdit();
    }
    EXPECT_EQ(copy->currentQuantity, 4);
    EXPECT_EQ(host.text(p + "Have/Value"), "4");
    have->setText("-3");
    have->endEdit();
    EXPECT_EQ(copy->currentQuantity, -3);

    // Focusing a number field asks for the number keyboard.
    engine::invoke(have->onSelect);
    ASSERT_FALSE(host.system.keyboards.empty());
    EXPECT_TRUE(host.system.keyboards.back().numberPad);
    EXPECT_FALSE(host.system.keyboards.back().autocorrection);
}
