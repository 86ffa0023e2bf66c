// The component of one tracked material on the board: board panel, day panel
// or information panel. Quantities live in the tracked copy it points to.
#pragma once

#include <memory>
#include <string>

#include "catalogue/records.h"
#include "engine/ui.h"

// What a panel says of a material's costs: the run's resin (and condensed
// resin), the sigils, stardust, starglitter or mora; each element hidden
// when the material has no such cost.
void showCosts(const GameMaterial& m, const std::shared_ptr<engine::ScreenObject>& cost1,
               const std::shared_ptr<engine::ScreenObject>& cost2, const std::shared_ptr<engine::ScreenObject>& sigils,
               const std::shared_ptr<engine::ScreenObject>& mora);
// The weekdays a material can be farmed on ("Mon, Thu, Sun"); empty when any day.
std::string weekdaysText(const GameMaterial& m);

class Panel : public engine::Behaviour<Panel> {
public:
    static constexpr const char* kTypeName = "Panel";
    static void describe(engine::TypeBuilder<Panel>& t);

    using ObjRef = std::shared_ptr<engine::ScreenObject>;

    std::shared_ptr<GameMaterial> material;
    ObjRef StarParent;
    std::int32_t stars = 0;
    std::shared_ptr<engine::Image> materialImage;
    std::shared_ptr<engine::Image> objectToAscend;
    std::shared_ptr<engine::Text> textObjectToAscend;
    std::shared_ptr<engine::Image> color;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::Text> quantity;
    std::shared_ptr<engine::Text> quantityShadow;
    std::shared_ptr<engine::Text> quantityMax;
    std::shared_ptr<engine::Text> source;
    std::shared_ptr<engine::Text> cost;
    ObjRef cost1;
    ObjRef cost2;
    ObjRef anemoGeoSigilCost;
    ObjRef moraCost;
    ObjRef MonsterScroll;
    std::shared_ptr<engine::Text> infoNumberToCraft;
    std::shared_ptr<engine::Text> nameMaterialToCraft;
    std::shared_ptr<GameMaterial> infoMaterialToCraft;
    ObjRef imageMaterialCraft;
    std::shared_ptr<engine::Text> textNoMonster;
    std::shared_ptr<engine::Text> textNoCrafted;
    std::shared_ptr<const GameMaterial> builtAs;  // a board panel: its material when built

    // A board panel still shows its material as it is now.
    bool showsAsBuilt() const;

    void GenerateStars();
    void GenerateColor();
    void GenerateQuantity();
    void GenerateQuantityForced();
    void UpdatePricing();
    void AddToQuantity();
    void SubstractToQuantity();
    void AddToQuantity2();
    void SubstractToQuantity2();
    void AddToMaxQuantity();
    void SubstractToMaxQuantity();
    void UpdateQuantity(std::int32_t quantityUpdated);
    void UpdateMaxQuantity(std::int32_t quantityUpdated);
    void DeletePanel();
};
