// The search box and filters of a catalogue screen: shows the cards of its
// list whose record matches, hides the others. The list keeps the order the
// sort gave it; cards built later (a new sort, a card-by-card build) are
// filtered as they arrive.
#pragma once

#include <memory>
#include <string>

#include "browsers/name_search.h"
#include "engine/ui.h"

struct GameCharacter;
struct GameMaterial;
struct GameWeapon;

class CatalogueFilter : public engine::Behaviour<CatalogueFilter> {
public:
    static constexpr const char* kTypeName = "CatalogueFilter";
    static void describe(engine::TypeBuilder<CatalogueFilter>& t);

    enum class ObjectType : std::int32_t { Material = 0, Weapon = 1, Character = 2 };

    ObjectType objectType = ObjectType::Material;
    std::shared_ptr<engine::ScreenObject> cards;  // the list's container
    std::shared_ptr<engine::InputField> query;
    // Dropdowns whose first option is "all": material kind; element, weapon type, stars.
    std::shared_ptr<engine::Dropdown> kind;
    std::shared_ptr<engine::Dropdown> element;
    std::shared_ptr<engine::Dropdown> weaponType;
    std::shared_ptr<engine::Dropdown> stars;
    std::shared_ptr<engine::ScreenObject> noMatch;  // shown when a filter hides every card
    std::shared_ptr<engine::Text> noMatchText;

    // Applies the current query and filters to every card.
    void Apply();
    // Empties the query and resets every filter.
    void Clear();

    void update() override;

    // Whether a card's record passes the query (folded once per pass) and the filters.
    bool passes(const engine::ScreenObject& card, const search::Query& text) const;
    // Each record's rule on its own, for lists of other rows (the inventory's, the roster's).
    bool passesMaterial(const GameMaterial& m, const search::Query& text) const;
    bool passesWeapon(const GameWeapon& w, const search::Query& text) const;
    bool passesCharacter(const GameCharacter& c, const search::Query& text) const;
    // Shows the no-match line, naming the query, or hides it.
    void showNoMatch(bool none);

private:
    // What the cards were when last filtered: a rebuilt list has other objects.
    std::size_t seenCount_ = 0;
    const engine::ScreenObject* seenFirst_ = nullptr;
    const engine::ScreenObject* seenLast_ = nullptr;
};

template <>
struct engine::EnumNames<CatalogueFilter::ObjectType> {
    static constexpr bool defined = true;
    static std::vector<std::pair<std::string, int>> list() { return {{"Material", 0}, {"Weapon", 1}, {"Character", 2}}; }
};
