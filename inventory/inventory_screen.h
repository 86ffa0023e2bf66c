// The inventory screen: the player types in every count in one pass. It lists
// mora and the EXP items, then the materials the player owns or a goal needs
// (or the whole catalogue), grouped by kind and family with tiers in order;
// each row has the plan's one count as a typed field with − and +, and what
// the goals still miss of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browsers/card_build.h"
#include "engine/ui.h"
#include "planner/plan.h"

class CatalogueFilter;
class InventoryScreen;

// One material's row.
class InventoryRow : public engine::Behaviour<InventoryRow> {
public:
    static constexpr const char* kTypeName = "InventoryRow";
    static void describe(engine::TypeBuilder<InventoryRow>& t);

    std::string material;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::InputField> count;
    std::shared_ptr<engine::Button> minus;
    std::shared_ptr<engine::Button> plus;
    std::shared_ptr<engine::Text> missing;  // "12 missing", "enough", or nothing when no goal needs it
    std::shared_ptr<engine::Text> problem;  // why a typed count was refused

    void Minus();
    void Plus();
    // The field's edit ended: its text becomes the plan's count, or the row
    // says why not and shows the count it keeps.
    void Typed();

    // Shows the plan's count and what the goals miss of the material.
    void show(const planner::Plan& plan);
    void say(const std::string& why);

private:
    void step(std::int64_t by);
};

class InventoryScreen : public engine::Behaviour<InventoryScreen> {
public:
    static constexpr const char* kTypeName = "InventoryScreen";
    static void describe(engine::TypeBuilder<InventoryScreen>& t);

    // Rows and group titles built at once when the list opens (a phone
    // screenful), then this many per frame.
    static constexpr std::size_t kFirstItems = 24;
    static constexpr std::size_t kItemsPerFrame = 40;
    static constexpr const char* kReservesTitle = "Mora and EXP";

    std::shared_ptr<engine::ScreenObject> list;
    std::shared_ptr<InventoryRow> row;       // template
    std::shared_ptr<engine::Text> header;    // template: a group's title
    // The search box, kind filter and no-match line, read with the material catalogue's rule; its own list is unset.
    std::shared_ptr<CatalogueFilter> filter;
    std::shared_ptr<engine::Dropdown> kindNames;  // the kind filter: its options name the kinds
    std::shared_ptr<engine::Toggle> needed;
    std::shared_ptr<engine::Toggle> everything;
    std::shared_ptr<engine::ScreenObject> emptyHint;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void ShowNeeded();
    void ShowEverything();
    // The search or a filter changed.
    void Apply();
    void ClearFilters();

    // One entry of the list: a group's title (material empty) or a material.
    struct Item {
        std::string material;
        std::string title;
        std::size_t group = 0;  // index of its group's title among the items
    };
    // Owned or needed materials (or every planned material), by kind, family,
    // tier and name, a title before each kind and family.
    std::vector<Item> itemsFor(const planner::Plan& plan, bool all, const std::vector<std::string>& keep = {}) const;

    bool showsEverything() const { return everything_; }
    const std::vector<Item>& items() const { return items_; }
    bool building() const { return steps_.running(world()); }
    // The built row of a material; null when absent or not built yet.
    InventoryRow* rowOf(const std::string& material) const;

private:
    void setMode(bool all);
    void syncToggles();
    void rebuild(std::vector<Item> items);
    void make(std::size_t i);
    void sync();
    void filterItems();
    void showItem(std::size_t i);
    std::string groupTitle(const planner::MaterialInfo& info) const;

    std::vector<Item> items_;
    std::vector<std::weak_ptr<engine::ScreenObject>> built_;
    std::vector<bool> visible_;
    cards::StepBuild steps_;
    bool everything_ = false;
    bool syncing_ = false;
};
