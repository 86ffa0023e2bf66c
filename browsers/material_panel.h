// The material catalogue: the card (material cards of the catalogue and
// material boxes of the lookups), its builder and the material menu's buttons.
#pragma once

#include <memory>

#include "browsers/card_build.h"
#include "catalogue/records.h"
#include "engine/ui.h"

class MaterialPanel : public engine::Behaviour<MaterialPanel> {
public:
    static constexpr const char* kTypeName = "MaterialPanel";
    static void describe(engine::TypeBuilder<MaterialPanel>& t);

    MaterialPanel() = default;
    explicit MaterialPanel(std::shared_ptr<GameMaterial> _material) : material(std::move(_material)) {}

    std::shared_ptr<GameMaterial> material;
    std::int32_t stars = 0;
    std::shared_ptr<engine::ScreenObject> StarParent;
    std::shared_ptr<engine::Image> materialImage;
    std::shared_ptr<engine::Image> check;
    std::shared_ptr<engine::Text> materialName;

    // Tints the card's own image by stars; ratings outside 0..5 leave it unchanged.
    void GenerateColor();
    // Adds `stars` star pictures to StarParent (without emptying it first).
    void GenerateStars();
};

class MaterialPanelConstructor : public engine::Behaviour<MaterialPanelConstructor> {
public:
    static constexpr const char* kTypeName = "MaterialPanelConstructor";
    static void describe(engine::TypeBuilder<MaterialPanelConstructor>& t);

    std::shared_ptr<GameMaterial> material;
    std::shared_ptr<MaterialPanel> panel;       // material boxes (lookup results)
    std::shared_ptr<MaterialPanel> panelSmall;  // material cards (catalogue)

    static constexpr double kStepWait = 0.008;

    void CreateMaterialPanel();
    // One box for materialSelected, into the character lookup's list or the weapon lookup's.
    void CreateMaterialBoxByMaterial(const std::shared_ptr<GameMaterial>& materialSelected, bool characterUse);
    void CreateMaterialPanelByList();
    // Destroys every card and stops a card-by-card build still running.
    void KillMaterials();
    bool building() const { return steps_.running(world()); }

private:
    // The card-by-card build, holding the list at its top.
    void Yes();
    cards::StepBuild steps_;
};

// Shows the two goal buttons for at most one selected entry, the button that
// tracks them all for more.
class MaterialMenu : public engine::Behaviour<MaterialMenu> {
public:
    static constexpr const char* kTypeName = "MaterialMenu";
    static void describe(engine::TypeBuilder<MaterialMenu>& t);

    std::shared_ptr<engine::ScreenObject> CharacterEvolve;
    std::shared_ptr<engine::ScreenObject> weaponEvolve;
    std::shared_ptr<engine::ScreenObject> allSelected;

    void start() override;
    void update() override;
};
