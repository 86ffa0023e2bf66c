// The player's plan: goals in priority order and one inventory shared by all
// of them. Changes go through the commands below, each of which says what it
// changed; everything else (needs, what each goal gets, what is missing after
// crafting) is derived from this state and recomputed on demand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "planner/goals.h"
#include "planner/plan_data.h"

namespace planner {

// Where a material is farmed, as the board's panels group it.
enum class PlaceKind : std::uint8_t { None, Domain, Boss, WeeklyBoss, Gather };

// What the catalogue says of a material that the plan needs beyond the tables:
// what it is crafted from (3 -> 1 and the mora of one craft), its weekdays and
// where it is farmed.
struct MaterialFacts {
    std::string craftedFrom;       // empty when it cannot be crafted
    std::int32_t craftCount = 0;   // of craftedFrom per craft
    std::int64_t craftMora = 0;    // per craft
    std::uint8_t weekdays = 0;     // bit 0 Monday ... bit 6 Sunday
    bool farmable = true;          // false for rewards no domain, boss or enemy gives
    PlaceKind place = PlaceKind::None;    // None: told by the material's kind
    std::string placeName;                // "Forsaken Rift", "Maguu Kenki", "Anemo Hypostasis +8 more"
    std::int32_t resin = 0;               // per run at that place
    std::vector<std::string> droppedBy;   // monster keys
};
using Facts = std::map<std::string, MaterialFacts>;

// What one change touched: the screens redraw only that.
struct Change {
    bool goals = false;                  // a goal was added, edited, removed or moved
    std::vector<GoalId> goalIds;         // the goals concerned
    std::vector<std::string> materials;  // the materials whose counts or needs moved
    bool elsewhere = false;              // taken in from another open copy (takeIn)
    std::vector<std::string> clashed;    // of those, counts this copy had changed too (the player is told)
    bool roster = false;                 // the roster changed with it (an import or its undo, planner/roster.h)
    bool empty() const { return !goals && goalIds.empty() && materials.empty() && !roster; }
};

// A command's answer: the change, or why nothing changed.
struct Result {
    Change change;
    std::optional<std::string> refused;  // for the player
    bool ok() const { return !refused; }
};

// One material across the plan.
struct MaterialPlan {
    std::int64_t need = 0;     // all goals
    std::int64_t have = 0;     // the inventory
    std::int64_t crafted = 0;  // made from the tier below to cover needs
    std::int64_t missing = 0;  // after crafting what can be crafted
    std::int64_t craftMora = 0;
    struct Share {
        GoalId goal;
        std::int64_t need, got;  // got: from the inventory and crafting, by priority
    };
    std::vector<Share> shares;  // goals in priority order
};

// Mora or EXP across the plan: what the goals need and what the inventory holds.
struct Reserve {
    std::int64_t need = 0, have = 0;
    std::int64_t missing() const { return need > have ? need - have : 0; }
};

class Plan {
public:
    static constexpr std::int64_t kMaxCount = 2'147'483'647;

    Plan(const PlanData& data, Facts facts) : data_(&data), facts_(std::move(facts)) {}

    // ---- commands ----
    Result addGoal(Goal goal);  // the new goal comes last in priority; its id is set
    Result editGoal(const Goal& goal);  // same id; its priority stays
    Result removeGoal(GoalId id);
    // Puts a removed goal back where it was (undo); refused when the id is in use.
    Result restoreGoal(const Goal& goal, std::size_t position);
    Result moveGoal(GoalId id, std::size_t position);
    // Both take the key by value: a key read from materials() stays valid while the change clears it.
    Result setHave(std::string material, std::int64_t count);
    // Crafts `count` of material from the tier below: 3 -> 1 in the inventory.
    Result craft(std::string material, std::int64_t count);

    // ---- state ----
    const std::vector<Goal>& goals() const { return goals_; }
    const Goal* goal(GoalId id) const;
    std::int64_t have(const std::string& material) const;
    const std::map<std::string, std::int64_t>& inventory() const { return have_; }
    const PlanData& data() const { return *data_; }
    const Facts& facts() const { return facts_; }

    // ---- derived ----
    Needs needs(GoalId id) const;
    // Every material some goal needs, counted across the plan with crafting.
    // Computed once after each change; valid until the next command.
    const std::map<std::string, MaterialPlan>& materials() const;
    // Mora for the goals' ascensions, talents and EXP feeding, and for the
    // crafts the plan counts; held: the inventory's Mora.
    Reserve mora() const;
    // Character (or weapon) EXP to the goals' levels; held: what the
    // inventory's EXP items give.
    Reserve exp(bool weapon) const;
    // A goal has everything it needs (after crafting).
    bool ready(GoalId id) const;
    // How many of material to craft now for the goals: what they still miss
    // of it that the tier below can give beyond what the goals need of that
    // tier itself (never an ingredient a goal needs at its own tier).
    std::int64_t craftable(const std::string& material) const;

    // Another open copy's stored plan, merged with this one (mergePlans),
    // becomes the state; the change says what moved. Goals that this build
    // cannot plan are left out.
    Result takeIn(std::vector<Goal> goals, std::map<std::string, std::int64_t> have);

    // An import's goals and counts become the state (planner/roster.h: the
    // goals' current levels raised to the roster's, the file's counts), or the
    // state kept before one (its undo). Refused, changing nothing, when a goal
    // cannot be planned, two share an id or a count is not one.
    Result takeImport(std::vector<Goal> goals, std::map<std::string, std::int64_t> have);

    // Replaces the whole state (a stored plan being read); ids stay as given.
    void load(std::vector<Goal> goals, std::map<std::string, std::int64_t> have);
    GoalId nextId() const { return nextId_; }

private:
    std::size_t indexOf(GoalId id) const;
    // The state becomes goals and have; the change names what differs. Ids used before stay used.
    Result replaceState(std::vector<Goal> goals, std::map<std::string, std::int64_t> have);
    std::map<std::string, MaterialPlan> countMaterials() const;
    const PlanData* data_;
    Facts facts_;
    std::vector<Goal> goals_;
    std::map<std::string, std::int64_t> have_;
    GoalId nextId_ = 1;
    mutable std::optional<std::map<std::string, MaterialPlan>> materials_;  // cleared by every change
};

// The weekday (0 Monday ... 6 Sunday) of the game's day at a moment: the day
// turns at 04:00 in the region's time, `utcOffsetMinutes` from UTC.
int gameWeekday(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes);
// "Monday" ... "Sunday" for 0 ... 6.
const char* weekdayName(int mondayFirst);

// What can be farmed today for the goals: domain materials of today's weekday
// and the boss, weekly boss and enemy drops still missing.
struct TodayItem {
    std::string material;
    std::int64_t missing = 0;
};
std::vector<TodayItem> today(const Plan& plan, int weekday);

// The same, one entry per place to go: the day's domains, bosses, weekly
// bosses, then "Gather" (local specialties, any day, and enemy drops). A
// material several bosses drop goes with a boss the goals visit anyway when
// every monster of that place drops it, else to a place of its own.
struct TodayPlace {
    PlaceKind kind = PlaceKind::None;
    std::string name;                  // "Gather" for local specialties and enemy drops
    std::int32_t resin = 0;            // per run; 0 for Gather
    std::vector<TodayItem> materials;  // the place's own first; lowest tier first within a family
    std::vector<GoalId> goals;         // those still missing something here, by priority
};
std::vector<TodayPlace> todayPlaces(const Plan& plan, int weekday);

}  // namespace planner
