// Completes an information panel when it becomes active: what the material is
// crafted from, the portrait's name, the row of monsters that drop it and the
// two quantities.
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

class FindMonsterForMaterialDrop : public engine::Behaviour<FindMonsterForMaterialDrop> {
public:
    static constexpr const char* kTypeName = "FindMonsterForMaterialDrop";
    static void describe(engine::TypeBuilder<FindMonsterForMaterialDrop>& t);
    std::shared_ptr<GameMaterial> gameMaterial;
    std::shared_ptr<engine::ScreenObject> monsterSprite;
    std::shared_ptr<engine::ScreenObject> Layout;
    std::shared_ptr<AdjustQuantity> adjustQuantity;
    void onEnable() override { GenerateMonsterForDrop(); }
    void GenerateMonsterForDrop();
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
