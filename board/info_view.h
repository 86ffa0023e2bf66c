// Completes an information panel when it becomes active: what the material is
// crafted from, the portrait's name, the monsters that drop it (each named; a
// tap tells what else of the board it drops) and the two quantities.
#pragma once

#include <memory>

#include "board/panel.h"

class AdjustQuantity;

class FindCraftingMaterial : public engine::Behaviour<FindCraftingMaterial> {
public:
    static constexpr const char* kTypeName = "FindCraftingMaterial";
    static void describe(engine::TypeBuilder<FindCraftingMaterial>& t);
    std::shared_ptr<GameMaterial> gameMaterial;
    std::shared_ptr<engine::Image> objectToEvolve;
    void onEnable() override;
    void GenerateCraftingMaterials();
};

class FindMonsterForMaterialDrop;

// One monster of the row: its picture and name; a tap shows or hides what
// else it drops.
class MonsterCard : public engine::Behaviour<MonsterCard> {
public:
    static constexpr const char* kTypeName = "MonsterCard";
    static void describe(engine::TypeBuilder<MonsterCard>& t);
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> monsterName;
    std::shared_ptr<engine::ScreenObject> check;  // shown while its drops are
    std::shared_ptr<FindMonsterForMaterialDrop> row;
    std::string monster;  // the monster's object name
    void Show();
};

class FindMonsterForMaterialDrop : public engine::Behaviour<FindMonsterForMaterialDrop> {
public:
    static constexpr const char* kTypeName = "FindMonsterForMaterialDrop";
    static void describe(engine::TypeBuilder<FindMonsterForMaterialDrop>& t);
    std::shared_ptr<GameMaterial> gameMaterial;
    std::shared_ptr<engine::ScreenObject> monsterSprite;  // a MonsterCard template
    std::shared_ptr<engine::ScreenObject> Layout;
    std::shared_ptr<AdjustQuantity> adjustQuantity;
    std::shared_ptr<engine::ScreenObject> detail;  // what the tapped monster also drops
    std::shared_ptr<engine::Text> detailTitle;
    std::shared_ptr<engine::Text> detailText;
    void onEnable() override { GenerateMonsterForDrop(); }
    void GenerateMonsterForDrop();
    // Shows what else of the board's materials the monster drops; hides it
    // when it already shows that monster.
    void toggleMonster(const std::string& monster);
    // The other materials on the board (tracked by hand or for a goal) that
    // the monster drops, in board order.
    static std::vector<std::string> otherBoardDrops(const std::string& monster, const std::string& shownMaterial);

private:
    std::string shown_;
};

// Writes the information panel's have and need numbers.
class AdjustQuantity : public engine::Behaviour<AdjustQuantity> {
public:
    static constexpr const char* kTypeName = "AdjustQuantity";
    static void describe(engine::TypeBuilder<AdjustQuantity>& t);
    std::shared_ptr<Panel> panel;
    void onEnable() override;
    void UpdateQuantities();
};
