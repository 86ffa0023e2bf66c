// The roster screen, from the hub: the characters or the weapons the player
// owns (every copy of a weapon), each with its portrait, name, level and
// phase, talents and constellation or refinement, and a way to set a goal
// from those levels. Searched by name with the catalogue's rule and sorted by
// level, name or rarity; redrawn when the roster changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "planner/goals.h"
#include "planner/roster.h"

class CatalogueFilter;

// One owned character or weapon copy.
class RosterRow : public engine::Behaviour<RosterRow> {
public:
    static constexpr const char* kTypeName = "RosterRow";
    static void describe(engine::TypeBuilder<RosterRow>& t);

    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::Text> subjectName;
    std::shared_ptr<engine::Text> levels;   // "Lv 80 · phase 5"
    std::shared_ptr<engine::Text> details;  // "Talents 6 / 8 / 8 · C2", "R1"

    planner::GoalKind kind = planner::GoalKind::Character;
    std::string subject;     // catalogue key
    std::string portraitId;  // the picture's stable id, for the goal

    // Opens the goal editor on a new goal from the roster's levels.
    void SetGoal();
};

class RosterScreen : public engine::Behaviour<RosterScreen> {
public:
    static constexpr const char* kTypeName = "RosterScreen";
    static void describe(engine::TypeBuilder<RosterScreen>& t);

    enum class Sort : std::int32_t { Level = 0, Name = 1, Rarity = 2 };  // the sort dropdown's options

    std::shared_ptr<engine::ScreenObject> list;
    std::shared_ptr<RosterRow> row;             // template
    std::shared_ptr<CatalogueFilter> filter;    // the search box and no-match line; its own list is unset
    std::shared_ptr<engine::Dropdown> sort;
    std::shared_ptr<engine::Toggle> characters;
    std::shared_ptr<engine::Toggle> weapons;
    std::shared_ptr<engine::Text> charactersLabel;  // "Characters 45"
    std::shared_ptr<engine::Text> weaponsLabel;
    std::shared_ptr<engine::ScreenObject> emptyHint;  // nothing owned of the kind shown, with a way to bring it in
    std::shared_ptr<engine::Text> emptyText;
    std::shared_ptr<engine::ScreenObject> exchange;  // bring an account in, export: under a roster that lists something

    void onEnable() override;
    void update() override;

    void ShowCharacters();
    void ShowWeapons();
    void Sorted();  // the sort dropdown changed
    void Apply();   // the search changed: rows show or hide, none rebuilt
    void ClearFilters();

    // One row's content, in the order shown.
    struct Entry {
        std::string key;
        std::string name;
        std::int32_t stars = 0;
        std::int32_t level = 1, phase = 0;
        std::array<std::int32_t, 3> talents{1, 1, 1};
        std::int32_t extra = 0;  // constellation or refinement
        const engine::Picture* picture = nullptr;
    };
    // The roster's characters or weapons as the screen orders them.
    std::vector<Entry> entriesFor(const planner::Roster& roster, bool weaponsShown, Sort by) const;

    bool showsWeapons() const { return weapons_; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void setTab(bool weaponsShown);
    void syncToggles();
    void draw();
    std::vector<Entry> entries_;
    std::uint64_t drawn_ = 0;
    bool weapons_ = false;
    bool syncing_ = false;
};
