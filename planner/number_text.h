// Counts as the player reads them: digits in groups of three ("1,234,567").
#pragma once

#include <cstdint>
#include <string>

namespace planner {

std::string groupedNumber(std::int64_t n);

}  // namespace planner
