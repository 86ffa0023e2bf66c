// Counts and lists as the player reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace planner {

// Digits in groups of three: "1,234,567".
std::string groupedNumber(std::int64_t n);
// The parts that say something, with `sep` between them.
std::string joined(const std::vector<std::string>& parts, const std::string& sep);

}  // namespace planner
