// Several open copies of the app change one stored plan. What another copy
// stored is merged into this copy's plan three ways, against the stored plan
// this copy last read or wrote (the base): per material and per goal, a change
// made on one side only is taken; where both sides changed the same count or
// goal differently, the stored side wins and this copy's change is named, so
// that the player can be told. A goal that both sides added under one id is
// kept twice, this copy's under a new id.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "planner/goals.h"

namespace planner {

struct PlanSide {
    const std::vector<Goal>& goals;
    const std::map<std::string, std::int64_t>& have;
};

struct Merged {
    std::vector<Goal> goals;
    std::map<std::string, std::int64_t> have;
    std::vector<std::string> lostCounts;  // this copy's counts replaced by the stored ones
    std::vector<GoalId> lostGoals;        // this copy's goal changes replaced (or the goal removed there)
};

Merged mergePlans(const PlanSide& base, const PlanSide& mine, const PlanSide& theirs);

}  // namespace planner
