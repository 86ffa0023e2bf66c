// What the planning model needs of the catalogue records: crafting, weekdays,
// whether anything gives the material and where, by material key.
#pragma once

#include "catalogue/catalogue.h"
#include "planner/plan.h"

planner::Facts planFacts(const Catalogue& catalogue);
