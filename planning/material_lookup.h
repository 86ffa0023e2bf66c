// The two ascension lookups: when the character or weapon information menu
// becomes active, the chosen character or weapon is shown on its showcase
// card and every catalogue material it needs is listed as a material box.
#pragma once

#include <memory>

#include "engine/ui.h"

class CharacterPanel;
class WeaponPanel;

// Lists one box per entry of a material's character list naming the chosen character.
class FindMaterialForCharacter : public engine::Behaviour<FindMaterialForCharacter> {
public:
    static constexpr const char* kTypeName = "FindMaterialForCharacter";
    static void describe(engine::TypeBuilder<FindMaterialForCharacter>& t);

    bool foundMaterial = false;
    std::shared_ptr<engine::Text> textAlert;  // a child of this object named "textAlert"

    void FindMaterials(engine::ScreenObject& GameMaster);
};

class CharacterSelectionMenu : public engine::Behaviour<CharacterSelectionMenu> {
public:
    static constexpr const char* kTypeName = "CharacterSelectionMenu";
    static void describe(engine::TypeBuilder<CharacterSelectionMenu>& t);

    std::shared_ptr<CharacterPanel> CharacterShowCasePanel;
    std::shared_ptr<engine::ScreenObject> GameMaster;
    std::shared_ptr<FindMaterialForCharacter> findMaterials;

    void onEnable() override;
};

// Lists one box per entry of a material's weapon usage that is the chosen weapon.
class FindMaterialForWeapon : public engine::Behaviour<FindMaterialForWeapon> {
public:
    static constexpr const char* kTypeName = "FindMaterialForWeapon";
    static void describe(engine::TypeBuilder<FindMaterialForWeapon>& t);

    bool foundMaterial = false;
    std::shared_ptr<engine::Text> textAlert;  // a child of this object named "textAlert"

    void FindMaterials(engine::ScreenObject& GameMaster);
};

class WeaponSelectionMenu : public engine::Behaviour<WeaponSelectionMenu> {
public:
    static constexpr const char* kTypeName = "WeaponSelectionMenu";
    static void describe(engine::TypeBuilder<WeaponSelectionMenu>& t);

    std::shared_ptr<WeaponPanel> WeaponShowCasePanel;
    std::shared_ptr<engine::ScreenObject> GameMaster;
    std::shared_ptr<FindMaterialForWeapon> findMaterials;

    void onEnable() override;
};
