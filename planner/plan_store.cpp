#include "planner/plan_store.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

namespace planner {

namespace {

using Json = nlohmann::json;

const char* kindText(GoalKind k) { return k == GoalKind::Weapon ? "weapon" : "character"; }

// Why doc is not a stored plan document of this format holding `list`; empty when it is.
std::string documentProblem(const Json& doc, const char* list) {
    if (!doc.is_object()) return "not a stored plan";
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer()) return "not a stored plan (no format)";
    if (format->get<std::int64_t>() != kStoreFormat)
        return "written in format " + std::to_string(format->get<std::int64_t>()) + ", this build reads " +
               std::to_string(kStoreFormat);
    if (!doc.contains(list)) return std::string("no \"") + list + "\"";
    return {};
}

bool smallInt(const Json& j, std::int32_t& out) {
    if (!j.is_number_integer()) return false;
    auto v = j.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool readGoal(const Json& j, Goal& g) {
    if (!j.is_object()) return false;
    auto text = [&](const char* k, std::string& out, bool required) {
        auto it = j.find(k);
        if (it == j.end()) return !required;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    auto integer = [&](const char* k, std::int32_t& out) {
        auto it = j.find(k);
        return it != j.end() && smallInt(*it, out);
    };
    auto triple = [&](const char* k, std::array<std::int32_t, 3>& out) {
        auto it = j.find(k);
        if (it == j.end()) return true;
        if (!it->is_array() || it->size() != 3) return false;
        for (std::size_t i = 0; i < 3; ++i)
            if (!smallInt((*it)[i], out[i])) return false;
        return true;
    };
    std::string kind;
    std::int32_t id = 0;
    if (!integer("id", id) || id <= 0 || !text("kind", kind, true) || (kind != "character" && kind != "weapon")) return false;
    g.id = static_cast<GoalId>(id);
    g.kind = kind == "weapon" ? GoalKind::Weapon : GoalKind::Character;
    if (g.kind == GoalKind::Weapon) g.targetTalents = g.talents;  // weapons have no talents
    if (!text("subject", g.subject, true) || !integer("level", g.level) || !integer("phase", g.phase) ||
        !integer("targetLevel", g.targetLevel) || !integer("targetPhase", g.targetPhase) || !text("portrait", g.portrait, false))
        return false;
    // Weapons have no talents: what a weapon goal holds of them is not read (nor written).
    if (g.kind == GoalKind::Character && (!triple("talents", g.talents) || !triple("targetTalents", g.targetTalents))) return false;
    if (auto it = j.find("skipped"); it != j.end()) {
        if (!it->is_array()) return false;
        for (auto& k : *it) {
            if (!k.is_string()) return false;
            g.skipped.push_back(k.get<std::string>());
        }
    }
    return true;
}

}  // namespace

std::string encodeGoals(const std::vector<Goal>& goals) {
    Json list = Json::array();
    for (auto& g : goals) {
        Json j = {{"id", g.id},
                  {"kind", kindText(g.kind)},
                  {"subject", g.subject},
                  {"level", g.level},
                  {"phase", g.phase},
                  {"targetLevel", g.targetLevel},
                  {"targetPhase", g.targetPhase},
                  {"portrait", g.portrait},
                  {"skipped", g.skipped}};
        if (g.kind == GoalKind::Character) {
            j["talents"] = g.talents;
            j["targetTalents"] = g.targetTalents;
        }
        list.push_back(std::move(j));
    }
    return Json{{"format", kStoreFormat}, {"goals", std::move(list)}}.dump();
}

namespace {
std::string dumpInventory(const std::map<std::string, std::int64_t>& have) {
    Json counts = Json::object();
    for (auto& [k, v] : have)
        if (v > 0) counts[k] = v;
    return Json{{"format", kStoreFormat}, {"have", std::move(counts)}}.dump();
}

// Printable ASCII that JSON writes as it is.
bool plainKey(const std::string& key) {
    return std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}
}  // namespace

// Stored at each change of a count (a + on the board), so written straight
// out: the same text as the JSON library's dump, which still writes any key
// that needs escaping or is not ASCII.
std::string encodeInventory(const std::map<std::string, std::int64_t>& have) {
    std::string out = "{\"format\":" + std::to_string(kStoreFormat) + ",\"have\":{";
    out.reserve(out.size() + have.size() * 24);
    bool first = true;
    for (auto& [k, v] : have) {
        if (v <= 0) continue;
        if (!plainKey(k)) return dumpInventory(have);
        if (!first) out += ',';
        first = false;
        out += '"';
        out += k;
        out += "\":";
        out += std::to_string(v);
    }
    out += "}}";
    return out;
}

Read<std::vector<Goal>> decodeGoals(const Json& doc, const PlanData& data) {
    Read<std::vector<Goal>> out;
    if (auto problem = documentProblem(doc, "goals"); !problem.empty()) return {{}, {problem}};
    const Json& list = doc.at("goals");
    if (!list.is_array()) return {{}, {"\"goals\" is not a list"}};
    std::set<GoalId> ids;
    std::size_t n = 0;
    for (auto& j : list) {
        std::string at = "goal " + std::to_string(n++) + ": ";
        Goal g;
        if (!readGoal(j, g)) {
            out.problems.push_back(at + "not a goal this build can read");
            continue;
        }
        if (!ids.insert(g.id).second) {
            out.problems.push_back(at + "its id " + std::to_string(g.id) + " is used twice");
            continue;
        }
        if (auto why = checkGoal(data, g)) {
            out.problems.push_back(at + *why);
            continue;
        }
        out.value.push_back(std::move(g));
    }
    return out;
}

InventoryRead decodeInventory(const Json& doc, const PlanData& data) {
    InventoryRead out;
    if (auto problem = documentProblem(doc, "have"); !problem.empty()) {
        out.problems = {problem};
        out.unusable = true;
        return out;
    }
    const Json& have = doc.at("have");
    if (!have.is_object()) {
        out.problems = {"\"have\" is not an object"};
        out.unusable = true;
        return out;
    }
    for (auto& [key, value] : have.items()) {
        if (!data.countable(key)) {
            out.problems.push_back("no material " + key);
            continue;
        }
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > Plan::kMaxCount) {
            out.problems.push_back(key + ": " + (value.is_structured() ? std::string(value.type_name()) : value.dump()) + " is not a count");
            out.unread.push_back(key);
            continue;
        }
        if (auto v = value.get<std::int64_t>()) out.value[key] = v;
    }
    return out;
}

std::map<std::string, std::int64_t> inventoryFromCopies(const std::vector<std::pair<std::string, std::int64_t>>& copies) {
    std::map<std::string, std::int64_t> out;
    for (auto& [key, have] : copies) {
        std::int64_t count = std::clamp<std::int64_t>(have, 0, Plan::kMaxCount);
        if (count > 0) out[key] = std::max(out[key], count);
    }
    return out;
}

}  // namespace planner
