#include "planner/plan.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <tuple>

namespace planner {

namespace {

std::vector<std::string> keysOf(const Needs& n) {
    std::vector<std::string> out;
    for (auto& [k, v] : n.materials) out.push_back(k);
    return out;
}

std::vector<std::string> merged(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

Result refuse(std::string why) {
    Result r;
    r.refused = std::move(why);
    return r;
}

Result changed(bool goals, std::vector<GoalId> ids, std::vector<std::string> materials) {
    Result r;
    r.change.goals = goals;
    r.change.goalIds = std::move(ids);
    r.change.materials = std::move(materials);
    return r;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::size_t Plan::indexOf(GoalId id) const {
    for (std::size_t i = 0; i < goals_.size(); ++i)
        if (goals_[i].id == id) return i;
    return goals_.size();
}

const Goal* Plan::goal(GoalId id) const {
    auto i = indexOf(id);
    return i < goals_.size() ? &goals_[i] : nullptr;
}

std::int64_t Plan::have(const std::string& material) const {
    auto it = have_.find(material);
    return it == have_.end() ? 0 : it->second;
}

Needs Plan::needs(GoalId id) const {
    auto* g = goal(id);
    return g ? needsOf(*data_, *g) : Needs{};
}

Result Plan::addGoal(Goal goal) {
    if (auto why = checkGoal(*data_, goal)) return refuse(*why);
    goal.id = nextId_++;
    goals_.push_back(goal);
    materials_.reset();
    return changed(true, {goal.id}, keysOf(needsOf(*data_, goal)));
}

Result Plan::editGoal(const Goal& goal) {
    auto i = indexOf(goal.id);
    if (i == goals_.size()) return refuse("That goal is no longer in the plan.");
    if (auto why = checkGoal(*data_, goal)) return refuse(*why);
    auto before = keysOf(needsOf(*data_, goals_[i]));
    goals_[i] = goal;
    materials_.reset();
    return changed(true, {goal.id}, merged(before, keysOf(needsOf(*data_, goal))));
}

Result Plan::removeGoal(GoalId id) {
    auto i = indexOf(id);
    if (i == goals_.size()) return refuse("That goal is no longer in the plan.");
    auto keys = keysOf(needsOf(*data_, goals_[i]));
    goals_.erase(goals_.begin() + static_cast<std::ptrdiff_t>(i));
    materials_.reset();
    return changed(true, {id}, keys);
}

Result Plan::restoreGoal(const Goal& goal, std::size_t position) {
    if (goal.id == 0 || indexOf(goal.id) != goals_.size()) return refuse("That goal is already in the plan.");
    if (auto why = checkGoal(*data_, goal)) return refuse(*why);
    position = std::min(position, goals_.size());
    goals_.insert(goals_.begin() + static_cast<std::ptrdiff_t>(position), goal);
    nextId_ = std::max(nextId_, goal.id + 1);
    materials_.reset();
    return changed(true, {goal.id}, keysOf(needsOf(*data_, goal)));
}

Result Plan::moveGoal(GoalId id, std::size_t position) {
    auto i = indexOf(id);
    if (i == goals_.size()) return refuse("That goal is no longer in the plan.");
    position = std::min(position, goals_.size() - 1);
    if (position == i) return {};
    Goal g = goals_[i];
    goals_.erase(goals_.begin() + static_cast<std::ptrdiff_t>(i));
    goals_.insert(goals_.begin() + static_cast<std::ptrdiff_t>(position), g);
    materials_.reset();
    // A new priority moves every count the two goals share: all their materials.
    return changed(true, {id}, keysOf(needsOf(*data_, g)));
}

Result Plan::setHave(std::string material, std::int64_t count) {
    if (!data_->countable(material)) return refuse("There is no material \u201C" + material + "\u201D.");
    if (count < 0 || count > kMaxCount) return refuse("A count is a whole number from 0 to 2,147,483,647.");
    if (have(material) == count) return {};
    if (count == 0) have_.erase(material);
    else have_[material] = count;
    materials_.reset();
    return changed(false, {}, {material});
}

Result Plan::craft(std::string material, std::int64_t count) {
    auto it = facts_.find(material);
    if (it == facts_.end() || it->second.craftedFrom.empty() || it->second.craftCount <= 0)
        return refuse("This material cannot be crafted.");
    if (count <= 0) return refuse("Nothing to craft.");
    auto& f = it->second;
    std::int64_t used = count * f.craftCount;
    if (have(f.craftedFrom) < used)
        return refuse("Crafting " + std::to_string(count) + " needs " + std::to_string(used) + " of the tier below; you have " +
                      std::to_string(have(f.craftedFrom)) + ".");
    if (have(material) + count > kMaxCount) return refuse("A count is a whole number from 0 to 2,147,483,647.");
    setHave(f.craftedFrom, have(f.craftedFrom) - used);
    setHave(material, have(material) + count);
    return changed(false, {}, merged({material}, {f.craftedFrom}));
}

std::int64_t Plan::craftable(const std::string& material) const {
    auto f = facts_.find(material);
    if (f == facts_.end() || f->second.craftedFrom.empty() || f->second.craftCount <= 0) return 0;
    const auto& all = materials();
    auto it = all.find(material);
    if (it == all.end()) return 0;
    auto below = all.find(f->second.craftedFrom);
    const std::int64_t spare = have(f->second.craftedFrom) - (below == all.end() ? 0 : below->second.need);
    const std::int64_t lacking = std::max<std::int64_t>(0, it->second.need - it->second.have);
    return std::clamp<std::int64_t>(spare / f->second.craftCount, 0, std::max(lacking, it->second.crafted));
}

Result Plan::takeIn(std::vector<Goal> goals, std::map<std::string, std::int64_t> have) {
    std::erase_if(goals, [&](const Goal& g) { return checkGoal(*data_, g).has_value(); });
    std::erase_if(have, [&](auto& kv) { return !data_->countable(kv.first) || kv.second <= 0 || kv.second > kMaxCount; });
    Result r = replaceState(std::move(goals), std::move(have));
    if (!r.change.empty()) r.change.elsewhere = true;
    return r;
}

Result Plan::takeImport(std::vector<Goal> goals, std::map<std::string, std::int64_t> have) {
    std::set<GoalId> ids;
    for (auto& g : goals) {
        if (auto why = checkGoal(*data_, g)) return refuse(*why);
        if (g.id == 0 || !ids.insert(g.id).second) return refuse("Two goals share one id.");
    }
    for (auto& [key, count] : have) {
        if (!data_->countable(key)) return refuse("There is no material \u201C" + key + "\u201D.");
        if (count < 0 || count > kMaxCount) return refuse("A count is a whole number from 0 to 2,147,483,647.");
    }
    std::erase_if(have, [](auto& kv) { return kv.second == 0; });
    return replaceState(std::move(goals), std::move(have));
}

Result Plan::replaceState(std::vector<Goal> goals, std::map<std::string, std::int64_t> have) {
    std::vector<GoalId> ids;
    std::vector<std::string> materials;
    std::set<GoalId> all;
    for (auto* side : {&goals_, &goals})
        for (auto& g : *side) all.insert(g.id);
    for (GoalId id : all) {
        auto find = [id](const std::vector<Goal>& v) { return std::find_if(v.begin(), v.end(), [id](auto& g) { return g.id == id; }); };
        auto was = find(goals_), now = find(goals);
        bool had = was != goals_.end(), has = now != goals.end();
        if (had && has && *was == *now) continue;
        ids.push_back(id);
        if (had) materials = merged(materials, keysOf(needsOf(*data_, *was)));
        if (has) materials = merged(materials, keysOf(needsOf(*data_, *now)));
    }
    std::vector<std::string> counts;
    std::set<std::string> keys;
    for (auto* side : {&have_, &have})
        for (auto& [k, v] : *side) keys.insert(k);
    for (auto& k : keys) {
        auto a = have_.find(k), b = have.find(k);
        if ((a == have_.end()) != (b == have.end()) || (a != have_.end() && a->second != b->second)) counts.push_back(k);
    }
    materials = merged(materials, counts);
    const bool goalsMoved = goals != goals_;
    if (!goalsMoved && materials.empty()) return {};
    const GoalId next = nextId_;  // an id used here before stays used
    load(std::move(goals), std::move(have));
    nextId_ = std::max(nextId_, next);
    return changed(goalsMoved, std::move(ids), std::move(materials));
}

void Plan::load(std::vector<Goal> goals, std::map<std::string, std::int64_t> have) {
    goals_ = std::move(goals);
    have_ = std::move(have);
    materials_.reset();
    nextId_ = 1;
    for (auto& g : goals_) nextId_ = std::max(nextId_, g.id + 1);
}

const std::map<std::string, MaterialPlan>& Plan::materials() const {
    if (!materials_) materials_ = countMaterials();
    return *materials_;
}

Reserve Plan::mora() const {
    Reserve r;
    for (auto& g : goals_) {
        const Needs n = needsOf(*data_, g);
        r.need += n.mora + n.expMora;
    }
    for (auto& [key, m] : materials()) r.need += m.craftMora;
    r.have = have(PlanData::kMora);
    return r;
}

Reserve Plan::exp(bool weapon) const {
    Reserve r;
    for (auto& g : goals_)
        if ((g.kind == GoalKind::Weapon) == weapon) r.need += needsOf(*data_, g).exp;
    for (auto& item : weapon ? data_->tables.weaponExpItems : data_->tables.characterExpItems) r.have += have(item.key) * item.exp;
    return r;
}

std::map<std::string, MaterialPlan> Plan::countMaterials() const {
    std::map<std::string, MaterialPlan> out;
    std::vector<std::pair<GoalId, Needs>> byGoal;
    for (auto& g : goals_) byGoal.emplace_back(g.id, needsOf(*data_, g));
    for (auto& [id, n] : byGoal)
        for (auto& [key, count] : n.materials) out[key].need += count;

    // What is at hand for each tier: the inventory plus what crafting makes from
    // the surplus of the tier below, as far as the plan needs it.
    std::map<std::string, std::int64_t> avail;
    std::set<std::string> families;
    for (auto& [key, m] : out) {
        m.have = have(key);
        avail[key] = m.have;
        if (auto* info = data_->material(key); info && data_->family(info->family)) families.insert(info->family);
    }
    auto needOf = [&](const std::string& key) {
        auto it = out.find(key);
        return it == out.end() ? std::int64_t(0) : it->second.need;
    };
    for (auto& name : families) {
        auto& tiers = data_->family(name)->tiers;
        const std::size_t n = tiers.size();
        auto craftsFromBelow = [&](std::size_t k) -> const MaterialFacts* {
            auto it = facts_.find(tiers[k]);
            return k > 0 && it != facts_.end() && it->second.craftedFrom == tiers[k - 1] && it->second.craftCount > 0 ? &it->second
                                                                                                                         : nullptr;
        };
        // Top down: how many of each tier must still come from somewhere.
        std::vector<std::int64_t> deficit(n, 0);
        for (std::size_t k = n; k-- > 0;) {
            std::int64_t upward = k + 1 < n && craftsFromBelow(k + 1) ? deficit[k + 1] * craftsFromBelow(k + 1)->craftCount : 0;
            deficit[k] = std::max<std::int64_t>(0, needOf(tiers[k]) + upward - have(tiers[k]));
        }
        // Bottom up: craft from the surplus below, never more than is needed.
        std::int64_t below = 0;  // surplus of the tier below
        for (std::size_t k = 0; k < n; ++k) {
            std::int64_t made = 0;
            if (auto* f = craftsFromBelow(k)) made = std::min(below / f->craftCount, deficit[k]);
            std::int64_t at = have(tiers[k]) + made;
            below = std::max<std::int64_t>(0, at - needOf(tiers[k]));
            if (auto it = out.find(tiers[k]); it != out.end() || made > 0) {
                auto& m = out[tiers[k]];
                m.have = have(tiers[k]);
                m.crafted = made;
                if (auto* f = craftsFromBelow(k)) m.craftMora = made * f->craftMora;
            }
            avail[tiers[k]] = at;
        }
    }
    for (auto& [key, m] : out) {
        std::int64_t left = avail.count(key) ? avail[key] : m.have;
        m.missing = std::max<std::int64_t>(0, m.need - left);
        for (auto& [id, n] : byGoal) {
            auto it = n.materials.find(key);
            if (it == n.materials.end()) continue;
            std::int64_t got = std::min(it->second, left);
            left -= got;
            m.shares.push_back({id, it->second, got});
        }
    }
    return out;
}

bool Plan::ready(GoalId id) const {
    if (!goal(id)) return false;
    for (auto& [key, m] : materials())
        for (auto& s : m.shares)
            if (s.goal == id && s.got < s.need) return false;
    return true;
}

const char* weekdayName(int mondayFirst) {
    static constexpr const char* kNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return kNames[((mondayFirst % 7) + 7) % 7];
}

int gameWeekday(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes) {
    std::int64_t day = floorDiv(unixSeconds + std::int64_t(utcOffsetMinutes) * 60 - 4 * 3600, 86400);
    return static_cast<int>(((day + 3) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

std::vector<TodayItem> today(const Plan& plan, int weekday) {
    // Domains of the day first, then bosses and their gems, weekly bosses, enemy drops.
    auto rank = [&](const std::string& key) -> int {
        auto* info = plan.data().material(key);
        if (!info) return -1;
        auto facts = plan.facts().find(key);
        bool farmable = facts == plan.facts().end() || facts->second.farmable;
        if (!farmable) return -1;
        switch (info->kind) {
            case MaterialKind::TalentBook:
            case MaterialKind::WeaponMaterial:
                return facts != plan.facts().end() && (facts->second.weekdays >> weekday & 1) ? 0 : -1;
            case MaterialKind::Boss:
            case MaterialKind::Gem: return 1;
            case MaterialKind::WeeklyBoss: return 2;
            case MaterialKind::Elite:
            case MaterialKind::Common: return 3;
            default: return -1;
        }
    };
    std::vector<std::pair<int, TodayItem>> ranked;
    for (auto& [key, m] : plan.materials())
        if (int r = rank(key); r >= 0 && m.missing > 0) ranked.push_back({r, {key, m.missing}});
    std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<TodayItem> out;
    for (auto& [r, item] : ranked) out.push_back(item);
    return out;
}

namespace {

// Where a material is farmed: as its facts say, else as its kind tells.
PlaceKind placeKindOf(const MaterialInfo& info, const MaterialFacts* f) {
    if (f && f->place != PlaceKind::None) return f->place;
    switch (info.kind) {
        case MaterialKind::TalentBook:
        case MaterialKind::WeaponMaterial: return PlaceKind::Domain;
        case MaterialKind::Boss:
        case MaterialKind::Gem: return PlaceKind::Boss;
        case MaterialKind::WeeklyBoss: return PlaceKind::WeeklyBoss;
        case MaterialKind::LocalSpecialty:
        case MaterialKind::Elite:
        case MaterialKind::Common: return PlaceKind::Gather;
        default: return PlaceKind::None;
    }
}

}  // namespace

std::vector<TodayPlace> todayPlaces(const Plan& plan, int weekday) {
    const auto& goals = plan.goals();
    std::map<GoalId, std::size_t> priority;
    for (std::size_t i = 0; i < goals.size(); ++i) priority[goals[i].id] = i;

    struct Entry {
        std::string key;
        const MaterialInfo* info;
        const MaterialFacts* facts;
        PlaceKind kind;
        std::int64_t missing;
        std::vector<GoalId> goals;  // still missing some of it, by priority
        std::size_t first;          // priority of the first of them
    };
    std::vector<Entry> entries;
    for (auto& [key, m] : plan.materials()) {
        if (m.missing <= 0) continue;
        auto* info = plan.data().material(key);
        if (!info) continue;
        auto it = plan.facts().find(key);
        const MaterialFacts* f = it == plan.facts().end() ? nullptr : &it->second;
        if (f && !f->farmable) continue;
        PlaceKind kind = placeKindOf(*info, f);
        if (kind == PlaceKind::None) continue;
        if (kind == PlaceKind::Domain && !(f && (f->weekdays >> weekday & 1))) continue;
        Entry e{key, info, f, kind, m.missing, {}, goals.size()};
        for (auto& s : m.shares)
            if (s.got < s.need) e.goals.push_back(s.goal);
        if (!e.goals.empty()) e.first = priority[e.goals.front()];
        entries.push_back(std::move(e));
    }

    struct Place {
        PlaceKind kind;
        std::string name;
        std::int32_t resin = 0;
        std::set<std::string> monsters;
        std::vector<std::pair<const Entry*, bool>> items;  // joined: given along with the place's own
        std::size_t first = SIZE_MAX;
    };
    std::vector<Place> places;
    auto placeFor = [&](PlaceKind kind, const std::string& name) -> std::size_t {
        for (std::size_t i = 0; i < places.size(); ++i)
            if (places[i].kind == kind && places[i].name == name) return i;
        places.push_back({kind, name, 0, {}, {}, SIZE_MAX});
        return places.size() - 1;
    };
    auto add = [&](std::size_t at, const Entry& e, bool joined) {
        auto& p = places[at];
        p.items.push_back({&e, joined});
        p.first = std::min(p.first, e.first);
        if (p.kind != PlaceKind::Gather && p.resin == 0 && e.facts) p.resin = e.facts->resin;
    };
    // Several bosses drop it: it can come along from a boss visited anyway.
    auto shared = [](const Entry& e) { return e.kind == PlaceKind::Boss && e.facts && e.facts->droppedBy.size() > 1; };

    for (auto& e : entries) {
        if (shared(e)) continue;
        std::string name = e.kind == PlaceKind::Gather ? "Gather" : e.facts && !e.facts->placeName.empty() ? e.facts->placeName : e.key;
        auto at = placeFor(e.kind, name);
        add(at, e, false);
        if (e.facts && (e.kind == PlaceKind::Boss || e.kind == PlaceKind::WeeklyBoss))
            places[at].monsters.insert(e.facts->droppedBy.begin(), e.facts->droppedBy.end());
    }
    const std::size_t visited = places.size();
    // Bosses before weekly bosses, then as the rows are ordered.
    auto before = [](const Place& a, const Place& b) {
        return std::tie(a.kind, a.first, a.name) < std::tie(b.kind, b.first, b.name);
    };
    for (auto& e : entries) {
        if (!shared(e)) continue;
        std::optional<std::size_t> host;
        for (std::size_t i = 0; i < visited; ++i) {
            auto& p = places[i];
            if (p.monsters.empty()) continue;
            bool drops = std::all_of(p.monsters.begin(), p.monsters.end(), [&](const std::string& m) {
                return std::find(e.facts->droppedBy.begin(), e.facts->droppedBy.end(), m) != e.facts->droppedBy.end();
            });
            if (drops && (!host || before(p, places[*host]))) host = i;
        }
        if (host) add(*host, e, true);
        else add(placeFor(e.kind, e.facts->placeName.empty() ? e.key : e.facts->placeName), e, false);
    }

    std::sort(places.begin(), places.end(), before);
    std::vector<TodayPlace> out;
    for (auto& p : places) {
        // By the first goal that misses any tier of the family here, then kind,
        // family and tier.
        auto familyOf = [](const Entry& e) { return e.info->family.empty() ? e.key : e.info->family; };
        std::map<std::string, std::size_t> familyFirst;
        for (auto& [e, joined] : p.items) {
            auto [it, fresh] = familyFirst.emplace(familyOf(*e), e->first);
            if (!fresh) it->second = std::min(it->second, e->first);
        }
        auto items = p.items;
        std::sort(items.begin(), items.end(), [&](auto& a, auto& b) {
            auto fa = familyOf(*a.first), fb = familyOf(*b.first);
            return std::tuple(a.second, familyFirst[fa], a.first->info->kind, fa, a.first->info->tier) <
                   std::tuple(b.second, familyFirst[fb], b.first->info->kind, fb, b.first->info->tier);
        });
        TodayPlace place{p.kind, p.name, p.resin, {}, {}};
        std::set<GoalId> seen;
        for (auto& [e, joined] : items) {
            place.materials.push_back({e->key, e->missing});
            seen.insert(e->goals.begin(), e->goals.end());
        }
        for (auto& g : goals)
            if (seen.count(g.id)) place.goals.push_back(g.id);
        out.push_back(std::move(place));
    }
    return out;
}

}  // namespace planner
