// Goals and what they need: a character's level, ascension phase and three
// talents from current to target, or a weapon's level and phase. Validation
// says why a goal cannot be planned; needs come from the shipped tables.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "planner/plan_data.h"

namespace planner {

using GoalId = std::uint32_t;

enum class GoalKind : std::int32_t { Character = 0, Weapon = 1 };

// The talents in the order a goal lists them.
constexpr std::array<const char*, 3> kTalentNames = {"NormalAttack", "ElementalSkill", "ElementalBurst"};

struct Goal {
    GoalId id = 0;
    GoalKind kind = GoalKind::Character;
    std::string subject;  // character or weapon key
    std::int32_t level = 1, phase = 0;
    std::int32_t targetLevel = 90, targetPhase = 6;
    std::array<std::int32_t, 3> talents{1, 1, 1};         // characters only
    std::array<std::int32_t, 3> targetTalents{10, 10, 10};
    std::string portrait;               // picture id its panels show
    std::vector<std::string> skipped;   // materials and talents ("talent:NormalAttack") the player left out

    bool operator==(const Goal&) const = default;
};

// The default goal for a subject: level 1 to the highest level and phase, talents 1 to 10.
Goal defaultGoal(const PlanData& data, GoalKind kind, const std::string& subject);

// Why the goal cannot be planned, in words for the player; nothing when it can.
std::optional<std::string> checkGoal(const PlanData& data, const Goal& goal);

// The levels a phase allows: [lowest, highest].
std::pair<std::int32_t, std::int32_t> levelsOfPhase(const PlanData& data, const Goal& goal, std::int32_t phase);

// The end of a goal a change is at.
enum class GoalEnd { Current, Target };

// The phase of one end changed: its level moves into that phase's levels (up
// to the lowest, down to the highest). The target never stays below the
// current: a current raised past it takes it along, a target lowered below
// it takes the current down. Talent levels a lowered phase does not allow
// come down with it.
void levelFollowsPhase(const PlanData& data, Goal& goal, GoalEnd end);
// The level of one end changed: where its phase does not allow it, the phase
// moves to the nearest one that does, and the other end follows as above.
void phaseFollowsLevel(const PlanData& data, Goal& goal, GoalEnd end);

// Skipped talents are kept in `skipped` as "talent:<name>".
std::string talentSkipKey(std::size_t talent);
bool skips(const Goal& goal, const std::string& key);
// Adds or takes back one skipped material or talent key.
void setSkipped(Goal& goal, const std::string& key, bool skip);

struct ExpItemCount {
    std::string key, name;
    std::int64_t count = 0;
};

struct Needs {
    std::map<std::string, std::int64_t> materials;  // by material key, counts above 0
    std::int64_t mora = 0;                           // ascension and talents
    std::int64_t exp = 0;                            // EXP to the target level
    std::int64_t expMora = 0;                        // mora spent feeding the items below (they hold a little more than exp)
    std::vector<ExpItemCount> expItems;              // items that cover the EXP, the largest first
    bool expKnown = true;                            // false where the tables have no EXP (1 and 2 star weapons)
};

// What a valid goal needs (check it first: an invalid goal needs nothing),
// without what it skips.
Needs needsOf(const PlanData& data, const Goal& goal);
// Every material the goal's steps use, skipped or not (but not those of a
// skipped talent), by key.
std::vector<std::string> materialsOf(const PlanData& data, const Goal& goal);

// The fewest items, the largest first, whose EXP reaches `exp` (the smallest
// item covers what is left over).
std::vector<ExpItemCount> expItemsFor(std::int64_t exp, const std::vector<ExpItem>& items);

}  // namespace planner
