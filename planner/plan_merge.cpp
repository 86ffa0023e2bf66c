#include "planner/plan_merge.h"

#include <algorithm>
#include <optional>
#include <set>

namespace planner {

namespace {

template <class T>
std::optional<T> at(const std::map<GoalId, T>& m, GoalId id) {
    auto it = m.find(id);
    return it == m.end() ? std::nullopt : std::optional<T>(it->second);
}

std::map<GoalId, Goal> byId(const std::vector<Goal>& goals) {
    std::map<GoalId, Goal> out;
    for (auto& g : goals) out.emplace(g.id, g);
    return out;
}

std::int64_t count(const std::map<std::string, std::int64_t>& have, const std::string& key) {
    auto it = have.find(key);
    return it == have.end() ? 0 : it->second;
}

// The ids of `order` that `keep` holds, in that order.
std::vector<GoalId> filtered(const std::vector<Goal>& order, const std::set<GoalId>& keep) {
    std::vector<GoalId> out;
    for (auto& g : order)
        if (keep.count(g.id)) out.push_back(g.id);
    return out;
}

}  // namespace

Merged mergePlans(const PlanSide& base, const PlanSide& mine, const PlanSide& theirs) {
    Merged out;

    std::set<std::string> materials;
    for (auto* side : {&base.have, &mine.have, &theirs.have})
        for (auto& [key, n] : *side) materials.insert(key);
    for (auto& key : materials) {
        const std::int64_t b = count(base.have, key), m = count(mine.have, key), t = count(theirs.have, key);
        std::int64_t v = m == b ? t : t == b ? m : t;
        if (m != b && t != b && m != t) out.lostCounts.push_back(key);
        if (v > 0) out.have[key] = v;
    }

    const auto b = byId(base.goals), m = byId(mine.goals), t = byId(theirs.goals);
    std::map<GoalId, Goal> kept;
    std::vector<Goal> renumbered;  // added on both sides under one id: this copy's gets a new one
    std::set<GoalId> ids;
    for (auto* side : {&m, &t})
        for (auto& [id, g] : *side) ids.insert(id);
    for (GoalId id : ids) {
        auto bg = at(b, id), mg = at(m, id), tg = at(t, id);
        std::optional<Goal> v;
        if (mg == bg) v = tg;
        else if (tg == bg || mg == tg) v = mg;
        else if (!bg && mg && tg) {
            v = tg;
            renumbered.push_back(*mg);
        } else {
            v = tg;
            out.lostGoals.push_back(id);
        }
        if (v) kept.emplace(id, *v);
    }

    // Priority: this copy's order where the stored goals are the base's or
    // this copy moved goals (the goals both hold are not in the base's
    // order), else the stored order; goals only the other side holds follow,
    // then the renumbered ones.
    std::set<GoalId> inBoth, keptIds;
    for (auto& [id, g] : kept) keptIds.insert(id);
    for (auto& g : mine.goals)
        if (b.count(g.id)) inBoth.insert(g.id);
    const bool moved = theirs.goals == base.goals || filtered(mine.goals, inBoth) != filtered(base.goals, inBoth);
    const auto& first = moved ? mine.goals : theirs.goals;
    const auto& second = moved ? theirs.goals : mine.goals;
    for (auto* order : {&first, &second})
        for (GoalId id : filtered(*order, keptIds)) {
            out.goals.push_back(kept.at(id));
            keptIds.erase(id);
        }
    GoalId next = 1;
    for (auto& [id, g] : t) next = std::max(next, id + 1);
    for (auto& [id, g] : m) next = std::max(next, id + 1);
    for (auto& g : renumbered) {
        out.goals.push_back(g);
        out.goals.back().id = next++;
    }
    return out;
}

}  // namespace planner
