// The three-way merge of two open copies' plans (planner::mergePlans) against
// what it promises, on a base plan and two sides made from it by the input:
// goals with small ids over a few real subjects, kept, edited, removed, added
// and moved, and the counts of three materials. Per material, a change made on
// one side only is taken, and where both changed a count differently the
// stored side's is taken and the material named lost; per goal, a change made
// on one side only is taken, a goal added on each side under one id is kept
// twice, and one both sides changed differently is the stored side's, named
// lost; an unchanged side gives the other side exactly, order included.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "planner/plan_merge.h"

namespace {

using planner::Goal;
using planner::GoalId;
using Counts = std::map<std::string, std::int64_t>;

struct Plan {
    std::vector<Goal> goals;
    Counts have;
};

const char* const kMaterials[] = {"VayudaTurquoiseSliver", "TeachingsOfFreedom", "PhilosophiesOfFreedom"};
constexpr GoalId kIds = 6;  // goal ids are 1 .. kIds

// The input read byte by byte; zeros once it runs out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    unsigned next() { return at < size ? data[at++] : 0; }
};

// A goal of a subject (three characters, a weapon) to level 90 or 80 and, for
// a character, talents to 10 or 8.
Goal goalOf(GoalId id, unsigned v) {
    static const std::pair<planner::GoalKind, const char*> kSubjects[] = {{planner::GoalKind::Character, "Amber"},
                                                                          {planner::GoalKind::Character, "Diluc"},
                                                                          {planner::GoalKind::Character, "HuTao"},
                                                                          {planner::GoalKind::Weapon, "AmosBow"}};
    Goal g;
    g.id = id;
    g.kind = kSubjects[v % 4].first;
    g.subject = kSubjects[v % 4].second;
    g.portrait = (g.kind == planner::GoalKind::Weapon ? "weapon/" : "character/") + g.subject;
    if (v / 4 % 2) {
        g.targetLevel = 80;
        g.targetPhase = 5;
    }
    if (g.kind == planner::GoalKind::Weapon) g.targetTalents = g.talents;
    else if (v / 8 % 2) g.targetTalents = {8, 8, 8};
    return g;
}

bool holds(const std::vector<Goal>& goals, GoalId id) {
    return std::any_of(goals.begin(), goals.end(), [&](auto& g) { return g.id == id; });
}

void addGoal(Plan& p, Bytes& in) {
    GoalId id = 1 + in.next() % kIds;
    unsigned v = in.next();
    if (!holds(p.goals, id)) p.goals.push_back(goalOf(id, v));
}

Plan basePlan(Bytes& in) {
    Plan p;
    for (unsigned n = in.next() % 5; n > 0; --n) addGoal(p, in);
    for (auto* key : kMaterials)
        if (auto c = in.next() % 4) p.have[key] = c;
    return p;
}

// A copy's plan after changes of its own to the base (or none).
Plan sideOf(const Plan& base, Bytes& in) {
    if (in.next() % 4 == 0) return base;
    Plan p;
    for (auto& g : base.goals) {
        auto op = in.next() % 4;
        if (op == 2) p.goals.push_back(goalOf(g.id, in.next()));  // edited (perhaps to the same)
        else if (op != 3) p.goals.push_back(g);                   // 3: removed
    }
    for (unsigned n = in.next() % 3; n > 0; --n) addGoal(p, in);
    if (!p.goals.empty() && in.next() % 2) {
        std::size_t from = in.next() % p.goals.size(), to = in.next() % p.goals.size();
        Goal g = p.goals[from];
        p.goals.erase(p.goals.begin() + from);
        p.goals.insert(p.goals.begin() + to, g);
    }
    for (auto* key : kMaterials) {
        auto c = in.next() % 5;  // 4: as in the base
        if (c == 4) c = base.have.count(key) ? base.have.at(key) : 0;
        if (c) p.have[key] = c;
    }
    return p;
}

std::int64_t count(const Counts& have, const std::string& key) {
    auto it = have.find(key);
    return it == have.end() ? 0 : it->second;
}

std::optional<Goal> goal(const std::vector<Goal>& goals, GoalId id) {
    for (auto& g : goals)
        if (g.id == id) return g;
    return std::nullopt;
}

bool sameButId(Goal a, Goal b) {
    a.id = b.id;
    return a == b;
}

// "2:HuTao 80/5 8 | 1:Amber 90/6 10 | ; VayudaTurquoiseSliver 3"
std::string text(const std::vector<Goal>& goals, const Counts& have) {
    std::string out;
    for (auto& g : goals)
        out += std::to_string(g.id) + ":" + g.subject + " " + std::to_string(g.targetLevel) + "/" + std::to_string(g.targetPhase) +
               " " + std::to_string(g.targetTalents[0]) + " | ";
    out += ";";
    for (auto& [key, n] : have) out += " " + key + " " + std::to_string(n);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    const Plan base = basePlan(in);
    const Plan mine = sideOf(base, in);
    const Plan theirs = sideOf(base, in);
    const planner::Merged out =
        planner::mergePlans({base.goals, base.have}, {mine.goals, mine.have}, {theirs.goals, theirs.have});
    // A broken promise is said with the plans before the abort.
    auto check = [&](bool ok, const char* promise) {
        if (ok) return;
        std::fprintf(stderr, "mergePlans breaks: %s\n  base   %s\n  mine   %s\n  theirs %s\n  merged %s\n", promise,
                     text(base.goals, base.have).c_str(), text(mine.goals, mine.have).c_str(),
                     text(theirs.goals, theirs.have).c_str(), text(out.goals, out.have).c_str());
        std::abort();
    };

    // Counts: one side's change is taken; both changed differently: theirs, named lost.
    std::set<std::string> lost;
    for (auto* key : kMaterials) {
        const auto b = count(base.have, key), m = count(mine.have, key), t = count(theirs.have, key);
        const auto v = count(out.have, key);
        if (t == b) check(v == m, "a count theirs did not change is mine's");
        if (m == b) check(v == t, "a count mine did not change is theirs'");
        check(v == m || v == t, "a count is mine's or theirs'");
        if (m != b && t != b && m != t) {
            check(v == t, "a count both changed differently is theirs'");
            lost.insert(key);
        }
    }
    check(std::set<std::string>(out.lostCounts.begin(), out.lostCounts.end()) == lost &&
          out.lostCounts.size() == lost.size(),
          "lostCounts names exactly the counts both changed differently");
    for (auto& [key, n] : out.have) check(n > 0 && std::count(std::begin(kMaterials), std::end(kMaterials), key) == 1, "a merged count is above 0 and of a material either side counts");

    // Goals. Ids neither side holds are free for the renumbered ones.
    std::set<GoalId> ids, lostGoals;
    for (auto& g : out.goals) check(ids.insert(g.id).second, "merged goal ids are distinct");
    std::vector<Goal> renumbered, addedTwice;
    for (auto& g : out.goals)
        if (!holds(mine.goals, g.id) && !holds(theirs.goals, g.id)) renumbered.push_back(g);
    for (GoalId id = 1; id <= kIds; ++id) {
        const auto bg = goal(base.goals, id), mg = goal(mine.goals, id), tg = goal(theirs.goals, id);
        if (!mg && !tg) continue;
        const auto merged = goal(out.goals, id);
        // Theirs where mine did not change it (or holds it as theirs does).
        if (mg == bg || mg == tg) check(merged == tg, "a goal of theirs that mine did not change is theirs");
        // Mine where theirs did not change it: mine's changes and additions.
        if (tg == bg) check(merged == mg, "a goal theirs did not change is mine's");
        // Added on both sides under one id: theirs there, mine's under a new id.
        if (!bg && mg && tg && mg != tg) addedTwice.push_back(*mg);
        // Changed differently on both sides: theirs, named lost.
        if (bg && mg != bg && tg != bg && mg != tg) {
            check(merged == tg, "a goal both changed differently is theirs'");
            lostGoals.insert(id);
        }
    }
    for (auto& g : addedTwice) {
        auto it = std::find_if(renumbered.begin(), renumbered.end(), [&](auto& r) { return sameButId(r, g); });
        check(it != renumbered.end(), "a goal mine added under an id theirs added too is kept under a new id");
        renumbered.erase(it);
    }
    check(renumbered.empty(), "a goal under an id neither side holds is one of mine renumbered");
    check(std::set<GoalId>(out.lostGoals.begin(), out.lostGoals.end()) == lostGoals &&
          out.lostGoals.size() == lostGoals.size(),
          "lostGoals names exactly the goals both changed differently");

    // An unchanged side gives the other exactly.
    auto same = [](const Plan& p, const Plan& q) { return p.goals == q.goals && p.have == q.have; };
    auto gives = [&](const Plan& p) { return out.goals == p.goals && out.have == p.have && out.lostCounts.empty() && out.lostGoals.empty(); };
    if (same(mine, base)) check(gives(theirs), "mine unchanged gives theirs exactly");
    if (same(theirs, base)) check(gives(mine), "theirs unchanged gives mine exactly");
    return 0;
}
