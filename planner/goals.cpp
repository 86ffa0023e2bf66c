#include "planner/goals.h"

#include <algorithm>
#include <cmath>

namespace planner {

namespace {

struct PhaseRow {
    std::int32_t capBefore, capAfter;
};

// The level caps of each phase 1..max for the goal's subject; empty when unknown.
std::vector<PhaseRow> phaseRows(const PlanData& data, const Goal& goal) {
    std::vector<PhaseRow> rows;
    if (goal.kind == GoalKind::Character) {
        if (!data.character(goal.subject)) return rows;
        for (auto& p : data.tables.characterAscension) rows.push_back({p.levelCapBefore, p.levelCapAfter});
    } else {
        auto* w = data.weapon(goal.subject);
        if (!w) return rows;
        auto it = data.tables.weaponAscension.find(w->stars);
        if (it == data.tables.weaponAscension.end()) return rows;
        for (auto& p : it->second.phases) rows.push_back({p.levelCapBefore, p.levelCapAfter});
    }
    return rows;
}

std::string readable(const char* talent) {
    std::string out;
    for (const char* c = talent; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z' && !out.empty()) out += ' ';
        out += *c;
    }
    return out;
}

const TalentGroup* groupFor(const CharacterPlan& c, std::size_t talent) {
    for (auto& g : c.talents)
        if (std::find(g.talents.begin(), g.talents.end(), kTalentNames[talent]) != g.talents.end()) return &g;
    return c.talents.empty() ? nullptr : &c.talents.front();
}

const std::string* tierOf(const PlanData& data, const std::string& family, std::int32_t tier) {
    auto* f = data.family(family);
    if (!f || tier < 1 || tier > static_cast<std::int32_t>(f->tiers.size())) return nullptr;
    return &f->tiers[tier - 1];
}

void add(Needs& n, const std::string* key, std::int64_t count) {
    if (key && !key->empty() && count > 0) n.materials[*key] += count;
}

}  // namespace

std::pair<std::int32_t, std::int32_t> levelsOfPhase(const PlanData& data, const Goal& goal, std::int32_t phase) {
    auto rows = phaseRows(data, goal);
    if (rows.empty() || phase < 0 || phase > static_cast<std::int32_t>(rows.size())) return {0, -1};
    if (phase == 0) return {1, rows.front().capBefore};
    return {rows[phase - 1].capBefore, rows[phase - 1].capAfter};
}

namespace {

std::int32_t& levelAt(Goal& g, GoalEnd end) { return end == GoalEnd::Current ? g.level : g.targetLevel; }
std::int32_t& phaseAt(Goal& g, GoalEnd end) { return end == GoalEnd::Current ? g.phase : g.targetPhase; }

// Puts the level of `end` into its phase's levels.
void clampLevel(const PlanData& data, Goal& g, GoalEnd end) {
    auto [lo, hi] = levelsOfPhase(data, g, phaseAt(g, end));
    if (lo <= hi) levelAt(g, end) = std::clamp(levelAt(g, end), lo, hi);
}

// Talent levels a phase does not allow come down to the highest it does.
void capTalents(const PlanData& data, Goal& g) {
    if (g.kind != GoalKind::Character) return;
    auto& levels = data.tables.talentLevels;
    auto allowed = [&](std::int32_t phase) {
        std::int32_t top = 1;
        for (auto& l : levels)
            if (l.requiredAscensionPhase <= phase) top = std::max(top, l.level);
        return top;
    };
    for (std::size_t t = 0; t < kTalentNames.size(); ++t) {
        g.targetTalents[t] = std::min(g.targetTalents[t], allowed(g.targetPhase));
        g.talents[t] = std::min({g.talents[t], allowed(g.phase), g.targetTalents[t]});
    }
}

// The other end follows the one that changed, so the target stays at or above the current.
void keepOrder(const PlanData& data, Goal& g, GoalEnd end) {
    if (end == GoalEnd::Current) {
        g.targetPhase = std::max(g.targetPhase, g.phase);
        clampLevel(data, g, GoalEnd::Target);
        g.targetLevel = std::max(g.targetLevel, g.level);
    } else {
        g.phase = std::min(g.phase, g.targetPhase);
        clampLevel(data, g, GoalEnd::Current);
        g.level = std::min(g.level, g.targetLevel);
    }
    capTalents(data, g);
}

}  // namespace

void levelFollowsPhase(const PlanData& data, Goal& goal, GoalEnd end) {
    if (phaseRows(data, goal).empty()) return;
    clampLevel(data, goal, end);
    keepOrder(data, goal, end);
}

void phaseFollowsLevel(const PlanData& data, Goal& goal, GoalEnd end) {
    auto rows = phaseRows(data, goal);
    if (rows.empty()) return;
    auto level = levelAt(goal, end);
    auto& phase = phaseAt(goal, end);
    auto [lo, hi] = levelsOfPhase(data, goal, phase);
    auto allows = [&](std::int32_t p) {
        auto [a, b] = levelsOfPhase(data, goal, p);
        return level >= a && level <= b;
    };
    const auto last = static_cast<std::int32_t>(rows.size());
    if (level > hi) {
        while (phase < last && !allows(phase)) ++phase;  // the lowest phase that reaches it
    } else if (level < lo) {
        while (phase > 0 && !allows(phase)) --phase;     // the highest phase that allows it
    }
    clampLevel(data, goal, end);
    keepOrder(data, goal, end);
}

std::string talentSkipKey(std::size_t talent) { return std::string("talent:") + kTalentNames.at(talent); }

bool skips(const Goal& goal, const std::string& key) {
    return std::find(goal.skipped.begin(), goal.skipped.end(), key) != goal.skipped.end();
}

void setSkipped(Goal& goal, const std::string& key, bool skip) {
    auto& s = goal.skipped;
    s.erase(std::remove(s.begin(), s.end(), key), s.end());
    if (skip) s.push_back(key);
}

Goal defaultGoal(const PlanData& data, GoalKind kind, const std::string& subject) {
    Goal g;
    g.kind = kind;
    g.subject = subject;
    auto rows = phaseRows(data, g);
    g.targetPhase = static_cast<std::int32_t>(rows.size());
    g.targetLevel = rows.empty() ? 1 : rows.back().capAfter;
    if (kind == GoalKind::Weapon) g.targetTalents = g.talents;
    return g;
}

std::optional<std::string> checkGoal(const PlanData& data, const Goal& goal) {
    bool character = goal.kind == GoalKind::Character;
    if (character ? !data.character(goal.subject) : !data.weapon(goal.subject))
        return std::string("There is no ") + (character ? "character" : "weapon") + " \u201C" + goal.subject + "\u201D.";
    auto maxPhase = static_cast<std::int32_t>(phaseRows(data, goal).size());
    for (auto [phase, what] : {std::pair{goal.phase, "current"}, std::pair{goal.targetPhase, "target"}})
        if (phase < 0 || phase > maxPhase)
            return std::string("The ") + what + " ascension phase must be 0 to " + std::to_string(maxPhase) + ".";
    for (auto [level, phase, what] : {std::tuple{goal.level, goal.phase, "current"},
                                      std::tuple{goal.targetLevel, goal.targetPhase, "target"}}) {
        auto [lo, hi] = levelsOfPhase(data, goal, phase);
        if (level < lo || level > hi)
            return std::string("At ascension phase ") + std::to_string(phase) + " the " + what + " level is " +
                   std::to_string(lo) + " to " + std::to_string(hi) + ".";
    }
    if (goal.targetPhase < goal.phase) return "The target ascension phase is below the current one.";
    if (goal.targetLevel < goal.level) return "The target level is below the current one.";
    if (!character) return std::nullopt;
    auto& levels = data.tables.talentLevels;
    auto required = [&](std::int32_t talent) {
        return talent >= 2 && talent - 2 < static_cast<std::int32_t>(levels.size()) ? levels[talent - 2].requiredAscensionPhase : 0;
    };
    for (std::size_t t = 0; t < kTalentNames.size(); ++t) {
        if (skips(goal, talentSkipKey(t))) continue;  // not needed: its levels do not matter
        std::string name = readable(kTalentNames[t]);
        for (auto level : {goal.talents[t], goal.targetTalents[t]})
            if (level < 1 || level > 10) return name + ": talent levels are 1 to 10.";
        if (goal.targetTalents[t] < goal.talents[t]) return name + ": the target level is below the current one.";
        for (auto [level, phase, what] : {std::tuple{goal.talents[t], goal.phase, "current"},
                                          std::tuple{goal.targetTalents[t], goal.targetPhase, "target"}})
            if (required(level) > phase)
                return name + ": level " + std::to_string(level) + " needs ascension phase " + std::to_string(required(level)) +
                       "; the " + what + " phase is " + std::to_string(phase) + ".";
    }
    return std::nullopt;
}

std::vector<ExpItemCount> expItemsFor(std::int64_t exp, const std::vector<ExpItem>& items) {
    std::vector<ExpItem> sorted = items;
    std::sort(sorted.begin(), sorted.end(), [](const ExpItem& a, const ExpItem& b) { return a.exp > b.exp; });
    std::vector<ExpItemCount> out;
    std::int64_t left = exp;
    for (std::size_t i = 0; i < sorted.size() && left > 0; ++i) {
        bool smallest = i + 1 == sorted.size();
        std::int64_t n = smallest ? (left + sorted[i].exp - 1) / sorted[i].exp : left / sorted[i].exp;
        if (n > 0) out.push_back({sorted[i].key, sorted[i].name, n});
        left -= n * sorted[i].exp;
    }
    return out;
}

namespace {
// The mora of feeding these items: by the EXP they hold, which is a little
// more than the EXP needed.
std::int64_t feedingMora(const std::vector<ExpItemCount>& counts, const std::vector<ExpItem>& items, double moraPerExp) {
    std::int64_t exp = 0;
    for (auto& c : counts)
        for (auto& i : items)
            if (i.key == c.key) exp += c.count * i.exp;
    return std::llround(static_cast<double>(exp) * moraPerExp);
}
}  // namespace

Needs needsOf(const PlanData& data, const Goal& goal) {
    Needs n;
    if (checkGoal(data, goal)) return n;
    auto& t = data.tables;
    if (goal.kind == GoalKind::Character) {
        auto& c = *data.character(goal.subject);
        for (std::int32_t p = goal.phase + 1; p <= goal.targetPhase; ++p) {
            auto& row = t.characterAscension[p - 1];
            add(n, tierOf(data, c.gem, row.gem.tier), row.gem.count);
            add(n, &c.bossMaterial, row.bossMaterialCount);
            add(n, &c.localSpecialty, row.localSpecialtyCount);
            add(n, tierOf(data, c.common, row.common.tier), row.common.count);
            n.mora += row.mora;
        }
        for (std::size_t i = 0; i < kTalentNames.size(); ++i) {
            auto* group = groupFor(c, i);
            if (!group || skips(goal, talentSkipKey(i))) continue;
            for (std::int32_t level = goal.talents[i] + 1; level <= goal.targetTalents[i]; ++level) {
                auto& row = t.talentLevels[level - 2];
                std::int32_t weekly = row.weeklyBossMaterialCount;
                for (auto& e : t.talentExceptions)
                    if (e.character == c.key && e.level == level) weekly = e.weeklyBossMaterialCount;
                add(n, &group->bookByLevel[level], row.book.count);
                add(n, &group->commonByLevel[level], row.common.count);
                add(n, &group->weeklyBossMaterial, weekly);
                add(n, &c.crown, row.crownCount);
                n.mora += row.mora;
            }
        }
        n.exp = t.characterExp.at(goal.targetLevel - 1) - t.characterExp.at(goal.level - 1);
        n.expItems = expItemsFor(n.exp, t.characterExpItems);
        n.expMora = feedingMora(n.expItems, t.characterExpItems, t.characterMoraPerExp);
    } else {
        auto& w = *data.weapon(goal.subject);
        auto& table = t.weaponAscension.at(w.stars);
        for (std::int32_t p = goal.phase + 1; p <= goal.targetPhase; ++p) {
            auto& row = table.phases[p - 1];
            add(n, tierOf(data, w.domain, row.domain.tier), row.domain.count);
            add(n, tierOf(data, w.elite, row.elite.tier), row.elite.count);
            add(n, tierOf(data, w.common, row.common.tier), row.common.count);
            n.mora += row.mora;
        }
        auto exp = t.weaponExp.find(w.stars);
        n.expKnown = exp != t.weaponExp.end() && static_cast<std::size_t>(goal.targetLevel) <= exp->second.size();
        if (n.expKnown) {
            n.exp = exp->second[goal.targetLevel - 1] - exp->second[goal.level - 1];
            n.expItems = expItemsFor(n.exp, t.weaponExpItems);
            n.expMora = feedingMora(n.expItems, t.weaponExpItems, t.weaponMoraPerExp);
        }
    }
    for (auto& key : goal.skipped) n.materials.erase(key);
    return n;
}

std::vector<std::string> materialsOf(const PlanData& data, const Goal& goal) {
    Goal all = goal;
    std::erase_if(all.skipped, [](const std::string& k) { return k.rfind("talent:", 0) != 0; });  // talents stay left out
    std::vector<std::string> keys;
    for (auto& [key, n] : needsOf(data, all).materials) keys.push_back(key);
    return keys;
}

}  // namespace planner
