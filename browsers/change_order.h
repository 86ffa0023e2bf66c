// The sort dropdown of a catalogue: re-sorts the catalogue's list in the
// application state (stable, ascending) and has its cards rebuilt.
#pragma once

#include <memory>

#include "engine/ui.h"

class MaterialPanelConstructor;
class WeaponPanelConstrutor;
class CharacterPanelConstructor;

class ChangeOrder : public engine::Behaviour<ChangeOrder> {
public:
    static constexpr const char* kTypeName = "ChangeOrder";
    static void describe(engine::TypeBuilder<ChangeOrder>& t);

    enum class ObjectType : std::int32_t { Material = 0, Weapon = 1, Character = 2 };

    std::shared_ptr<engine::ScreenObject> DropdownObject;
    std::shared_ptr<MaterialPanelConstructor> materialPanelConstructor;
    std::shared_ptr<WeaponPanelConstrutor> weaponPanelConstructor;
    std::shared_ptr<CharacterPanelConstructor> characterPanelConstructor;
    ObjectType objectType = ObjectType::Material;

    // Empties the selection, then applies the order picked in the dropdown.
    void HandleInputData();
    void OrderByMaterialStars();
    void OrderByMaterialName();
    void OrderByWeaponStars();
    void OrderByWeaponName();
    void OrderByCharacterStars();
    void OrderByCharacterName();
    void OrderByCharacterElements();
    void ReconstructMaterialPanel();
    void ReconstructWeaponPanel();
    void ReconstructCharacterPanel();
};

template <>
struct engine::EnumNames<ChangeOrder::ObjectType> {
    static constexpr bool defined = true;
    static std::vector<std::pair<std::string, int>> list() { return {{"Material", 0}, {"Weapon", 1}, {"Character", 2}}; }
};
