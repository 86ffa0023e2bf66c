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
    std::vector<std::string> skipped;   // materials the player left out

    bool operator==(const Goal&) const = default;
};

// The default goal for a subject: level 1 to the highest level and phase, talents 1 to 10.
Goal defaultGoal(const PlanData& data, GoalKind kind, const std::string& subject);

// Why the goal cannot be planned, in words for the player; nothing when it can.
std::optional<std::string> checkGoal(const PlanData& data, const Goal& goal);

// The levels a phase allows: [lowest, highest].
std::pair<std::int32_t, std::int32_t> levelsOfPhase(const PlanData& data, const Goal& goal, std::int32_t phase);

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

// What a valid goal needs (check it first: an invalid goal needs nothing).
Needs needsOf(const PlanData& data, const Goal& goal);

// The fewest items, the largest first, whose EXP reaches `exp` (the smallest
// item covers what is left over).
std::vector<ExpItemCount> expItemsFor(std::int64_t exp, const std::vector<ExpItem>& items);

}  // namespace planner
