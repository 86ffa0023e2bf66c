// The stored form of a plan: goals and the inventory as versioned JSON text,
// each under its own key so that one that cannot be read never costs the
// other. Reading keeps every usable record and says what it could not use.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "planner/plan.h"

namespace planner {

constexpr int kStoreFormat = 1;

std::string encodeGoals(const std::vector<Goal>& goals);
std::string encodeInventory(const std::map<std::string, std::int64_t>& have);

template <class T>
struct Read {
    T value;
    std::vector<std::string> problems;  // one line per record left out; empty when all was read
};

// The stored documents as the save store reads them (an object, parsed
// without recursion): nothing here copies or prints a tree, so a value nested
// however deep is only refused.
// Goals that cannot be planned with this build's tables (an unknown character,
// levels out of range, a repeated id) are left out and named in problems.
Read<std::vector<Goal>> decodeGoals(const nlohmann::json& doc, const PlanData& data);

struct InventoryRead : Read<std::map<std::string, std::int64_t>> {
    // Materials of this catalogue named in the document whose count could not be read.
    std::vector<std::string> unread;
    // The document as a whole cannot be used (not of this format): no count in it was read.
    bool unusable = false;
};
InventoryRead decodeInventory(const nlohmann::json& doc, const PlanData& data);

// The inventory of a board tracked before goals existed: per material, the
// largest count among its copies.
std::map<std::string, std::int64_t> inventoryFromCopies(const std::vector<std::pair<std::string, std::int64_t>>& copies);

}  // namespace planner
