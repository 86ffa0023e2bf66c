// The weapon catalogue: the card, the list builder (plain cards and goal
// cards, at once or card by card) and the showcase card of the weapon
// information menu.
#pragma once

#include <memory>

#include "browsers/card_build.h"
#include "catalogue/records.h"
#include "engine/ui.h"

class WeaponPanel : public engine::Behaviour<WeaponPanel> {
public:
    static constexpr const char* kTypeName = "WeaponPanel";
    static void describe(engine::TypeBuilder<WeaponPanel>& t);

    std::shared_ptr<GameWeapon> gameWeapon;
    std::int32_t stars = 0;
    std::shared_ptr<engine::ScreenObject> StarParent;
    std::shared_ptr<engine::Image> weaponImage;
    std::shared_ptr<engine::Text> weaponName;
    engine::Color fourStar{149, 104, 226, 255};
    engine::Color fiveStar{237, 127, 55, 255};

    // Tints the card's own image by stars; ratings outside 0..5 leave it unchanged.
    void GenerateColor();
    // Replaces the star pictures in StarParent by `stars` new ones.
    void GenerateStars();
    void GenerateStars(engine::Vec2 sizeMultiplyer);
    // A tap: changes the edited panel's goal, or opens the weapon's materials.
    void ButtonClicked();
};

class WeaponPanelConstrutor : public engine::Behaviour<WeaponPanelConstrutor> {
public:
    static constexpr const char* kTypeName = "WeaponPanelConstrutor";
    static void describe(engine::TypeBuilder<WeaponPanelConstrutor>& t);

    std::shared_ptr<GameWeapon> gameWeapon;
    std::shared_ptr<WeaponPanel> weaponPanel;

    static constexpr double kStepWait = 0.0025;

    void CreateWeaponPanel();
    // A card that names the goal of the selected materials; makes the template selectable.
    void CreateWeaponPanelForPanelGoal();
    void CreateWeaponPanelByList();
    void CreateWeaponPanelByListForPanelGoal();
    // Destroys every card and stops a card-by-card build still running.
    void KillWeapon();
    bool building() const { return steps_.running(world()); }

private:
    void buildList(void (WeaponPanelConstrutor::*maker)());
    // The card-by-card build, holding the list at its bottom.
    void Yes(void (WeaponPanelConstrutor::*maker)());
    cards::StepBuild steps_;
};

class WeaponShowcasePanelConstructor : public engine::Behaviour<WeaponShowcasePanelConstructor> {
public:
    static constexpr const char* kTypeName = "WeaponShowcasePanelConstructor";
    static void describe(engine::TypeBuilder<WeaponShowcasePanelConstructor>& t);

    std::shared_ptr<GameWeapon> gameWeapon;
    std::shared_ptr<WeaponPanel> weaponPanel;

    // Shows the weapon being planned, with stars at twice their size.
    void CreateWeaponPanel();
};
