/*
 * Holds what the player owns and works out how an import or an edited record changes it, along
 * with the goals that depend on it. planImport and planOwned touch nothing live: they build an
 * ImportOutcome on copies and finish by raising the goals of changed characters and weapons.
 * applyImport then puts an outcome into the plan and roster and hands back the earlier state,
 * which undoImport restores. The rest writes and reads the roster and that undo state as JSON,
 * reusing the plan store's encoders and decoders for goals and counts.
 */
#include "planner/roster.h"

#include <algorithm>
#include <climits>
#include <set>
#include <tuple>

#include "planner/exchange.h"
#include "planner/words.h"
#include "planner/plan_store.h"

namespace planner {

namespace {

using Json = nlohmann::json;

// An owned record as a goal at its own levels, for checkGoal.
Goal asGoal(GoalKind kind, const std::string& key, std::int32_t level, std::int32_t phase) {
    // Current and target values are made equal, so checkGoal judges just the one level and phase
    // and sees no rise to plan. The id keeps its default.
    Goal g;
    g.kind = kind;
    g.subject = key;
    g.level = g.targetLevel = level;
    g.phase = g.targetPhase = phase;
    g.targetTalents = g.talents;
    return g;
}

// Phase decides first and level only breaks a tie: phase 2 level 40 is further than phase 1 level
// 40. Equal positions are not further.
bool furtherThan(std::int32_t phase, std::int32_t level, std::int32_t thanPhase, std::int32_t thanLevel) {
    return std::tie(phase, level) > std::tie(thanPhase, thanLevel);
}

// Every level the goal plans is at its target.
bool atTarget(const Goal& g) {
    // Plain equality is enough for goalsFollowing, which caps what it raises at the target.
    if (g.phase != g.targetPhase || g.level != g.targetLevel) return false;
    if (g.kind == GoalKind::Weapon) return true;
    // A talent the goal skips does not hold it back from being done.
    for (std::size_t t = 0; t < kTalentNames.size(); ++t)
        if (!skips(g, talentSkipKey(t)) && g.talents[t] != g.targetTalents[t]) return false;
    return true;
}

std::string counted(std::size_t n, const char* one, const char* many) {
    return groupedNumber(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

// ---- stored records ----

bool smallInt(const Json& j, std::int32_t& out) {
    if (!j.is_number_integer()) return false;
    // Has to come before the signed read: the largest unsigned 64-bit value would convert to -1
    // and pass the range test below.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX)) return false;
    auto v = j.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// A missing member fails like a badly typed one; owned records have no optional numbers.
bool field(const Json& j, const char* name, std::int32_t& out) {
    auto it = j.find(name);
    return it != j.end() && smallInt(*it, out);
}

bool keyField(const Json& j, std::string& out) {
    auto it = j.find("key");
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Tests shape only, and may leave c partly filled on false. Ranges are checked afterwards by
// checkOwned.
bool readCharacter(const Json& j, OwnedCharacter& c) {
    if (!j.is_object() || !keyField(j, c.key) || !field(j, "level", c.level) || !field(j, "phase", c.phase) ||
        !field(j, "constellation", c.constellation))
        return false;
    auto t = j.find("talents");
    if (t == j.end() || !t->is_array() || t->size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (!smallInt((*t)[i], c.talents[i])) return false;
    return true;
}

bool readWeapon(const Json& j, OwnedWeapon& w) {
    return j.is_object() && keyField(j, w.key) && field(j, "level", w.level) && field(j, "phase", w.phase) &&
           field(j, "refinement", w.refinement);
}

// The copies of one weapon, in an order that does not depend on the list's.
std::vector<OwnedWeapon> copiesOf(const std::vector<OwnedWeapon>& list, const std::string& key) {
    std::vector<OwnedWeapon> out;
    for (auto& w : list)
        if (w.key == key) out.push_back(w);
    // Sorting by all three numbers lets two lists be compared with == as collections, so the same
    // copies in another order do not count as a change.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) {
        return std::tie(a.phase, a.level, a.refinement) < std::tie(b.phase, b.level, b.refinement);
    });
    return out;
}

// The goals of the characters and weapons the outcome changes follow its roster.
void follow(const PlanData& data, ImportOutcome& out) {
    // Needs the roster in out to be final, since goals are raised from it, and the changed keys to
    // be listed already. A subject not listed leaves its goals alone even if the roster is ahead
    // of them.
    std::vector<std::string> subjects = out.characters;
    subjects.insert(subjects.end(), out.weapons.begin(), out.weapons.end());
    out.follow = goalsFollowing(data, out.goals, out.roster, subjects);
    // Goals are replaced in place by id, so their order, which is the player's priority, stays the
    // same.
    for (auto& f : out.follow)
        for (auto& g : out.goals)
            if (g.id == f.after.id) g = f.after;
}

}  // namespace

// The pointer leads into this roster's vector and is good only until that vector changes; null
// means not owned.
const OwnedCharacter* Roster::character(const std::string& key) const {
    for (auto& c : characters)
        if (c.key == key) return &c;
    return nullptr;
}

// Picks the copy that is furthest on. Refinement plays no part, and of equal copies the first in
// the list wins because the comparison is strict. The pointer leads into the vector, which
// planOwned uses to find the copy's position.
const OwnedWeapon* Roster::weapon(const std::string& key) const {
    const OwnedWeapon* best = nullptr;
    for (auto& w : weapons)
        if (w.key == key && (!best || furtherThan(w.phase, w.level, best->phase, best->level))) best = &w;
    return best;
}

std::optional<std::string> checkOwned(const PlanData& data, const OwnedCharacter& c) {
    Goal g = asGoal(GoalKind::Character, c.key, c.level, c.phase);
    // Owned talents are set as both current and target, so checkGoal tests them against the tables
    // without seeing a planned rise.
    g.talents = g.targetTalents = c.talents;
    if (auto why = checkGoal(data, g)) return why;
    if (c.constellation < 0 || c.constellation > kMaxConstellation) return "The constellation is 0 to 6.";
    return std::nullopt;
}

std::optional<std::string> checkOwned(const PlanData& data, const OwnedWeapon& w) {
    // Level and phase are judged by the same rules as a goal's; only the refinement needs a test
    // of its own.
    if (auto why = checkGoal(data, asGoal(GoalKind::Weapon, w.key, w.level, w.phase))) return why;
    if (w.refinement < 1 || w.refinement > kMaxRefinement) return "The refinement is 1 to 5.";
    return std::nullopt;
}

// Targets stay as defaultGoal set them; only the current values come from the roster. A subject
// that is not owned gives the plain default goal, and a weapon uses its furthest copy.
Goal goalFromRoster(const PlanData& data, const Roster& roster, GoalKind kind, const std::string& subject) {
    Goal g = defaultGoal(data, kind, subject);
    if (kind == GoalKind::Character) {
        if (auto* c = roster.character(subject)) {
            g.level = c->level;
            g.phase = c->phase;
            g.talents = c->talents;
        }
    } else if (auto* w = roster.weapon(subject)) {
        g.level = w->level;
        g.phase = w->phase;
    }
    return g;
}

// Returns before and after for each goal that moves, and changes nothing itself. Goals are only
// ever raised: a roster behind the goal leaves it alone, and nothing passes its target. A talent
// at 3 with target 6 and 8 in the roster becomes 6.
std::vector<GoalFollow> goalsFollowing(const PlanData& data, const std::vector<Goal>& goals, const Roster& roster,
                                       const std::vector<std::string>& subjects) {
    std::vector<GoalFollow> out;
    for (auto& g : goals) {
        if (std::find(subjects.begin(), subjects.end(), g.subject) == subjects.end()) continue;
        const bool character = g.kind == GoalKind::Character;
        const OwnedCharacter* c = character ? roster.character(g.subject) : nullptr;
        const OwnedWeapon* w = character ? nullptr : roster.weapon(g.subject);
        // Nothing owned means nothing to follow, as after a removal; the goal keeps its levels.
        if (!c && !w) continue;
        Goal a = g;
        const std::int32_t phase = c ? c->phase : w->phase, level = c ? c->level : w->level;
        if (furtherThan(phase, level, a.phase, a.level)) {
            // Phase and level are capped as a pair. With a goal at phase 1 level 30 aiming for
            // phase 2 level 50, a roster at phase 2 level 45 moves it there, while one at phase 3
            // level 60 moves it to phase 2 level 50.
            const bool pastTarget = furtherThan(phase, level, a.targetPhase, a.targetLevel);
            a.phase = pastTarget ? a.targetPhase : phase;
            a.level = pastTarget ? a.targetLevel : level;
        }
        // A talent the roster is past rises as far as its target (one left out too, for when it is taken back);
        // the phase allows it: the roster's, or the target's.
        if (c)
            for (std::size_t t = 0; t < kTalentNames.size(); ++t)
                a.talents[t] = std::max(a.talents[t], std::min(c->talents[t], a.targetTalents[t]));
        // A raised goal that checkGoal refuses is dropped, so the player's goal stays as it was
        // rather than becoming one that cannot be planned.
        if (a == g || checkGoal(data, a)) continue;
        out.push_back({g, a, atTarget(a)});
    }
    return out;
}

ImportSummary summarize(const Plan& plan, const Roster& roster, const ExchangeRead& read) {
    ImportSummary s;
    s.counts = read.materials.size();
    for (auto& [key, count] : read.materials) {
        // The two tallies overlap: 5 in the import against 0 in the plan raises both, while 5
        // against 2 raises only the first.
        if (plan.have(key) != count) ++s.countsDiffer;
        if (count > 0 && plan.have(key) == 0) ++s.countsMissing;
    }
    s.characters = read.characters.size();
    for (auto& c : read.characters) {
        auto* mine = roster.character(c.key);
        if (!mine) ++s.charactersNew;
        else if (*mine != c) ++s.charactersDiffer;
    }
    s.weapons = read.weapons.size();
    // Counted per copy, so two copies of a weapon the player lacks make two new ones.
    for (auto& w : read.weapons)
        if (!roster.weapon(w.key)) ++s.weaponsNew;
    // An unrecognised name is listed once however often it occurs, in the order first met; other
    // skipped entries are counted one by one.
    std::set<std::string> named;
    for (auto& skip : read.skipped) {
        if (!skip.unrecognised) ++s.skipped;
        else if (named.insert(skip.key).second) s.unrecognised.push_back(skip.key);
    }
    s.toChoose = read.toChoose.size();
    return s;
}

// Builds one sentence from the tallies, leaving out whatever is zero. 12 counts of which 3 differ
// read "12 material counts (3 differ from yours)"; with no difference the bracket says "none
// differ".
std::string summaryText(const ImportSummary& s) {
    std::vector<std::string> pieces;
    if (s.counts)
        pieces.push_back(counted(s.counts, "material count", "material counts") + " (" +
                        (s.countsDiffer ? groupedNumber(static_cast<std::int64_t>(s.countsDiffer)) : std::string("none")) +
                        (s.countsDiffer == 1 ? " differs" : " differ") + " from yours)");
    if (s.characters) {
        std::string text = counted(s.characters, "character", "characters");
        std::vector<std::string> more;
        if (s.charactersNew) more.push_back(groupedNumber(static_cast<std::int64_t>(s.charactersNew)) + " new");
        if (s.charactersDiffer)
            more.push_back(groupedNumber(static_cast<std::int64_t>(s.charactersDiffer)) +
                           (s.charactersDiffer == 1 ? " differs" : " differ") + " from yours");
        // more holds at most two pieces, so front and back cover it: "2 characters (1 new, 1
        // differs from yours)".
        if (!more.empty()) text += " (" + more.front() + (more.size() > 1 ? ", " + more.back() : "") + ")";
        pieces.push_back(text);
    }
    if (s.weapons)
        pieces.push_back(counted(s.weapons, "weapon", "weapons") +
                        (s.weaponsNew ? " (" + groupedNumber(static_cast<std::int64_t>(s.weaponsNew)) + " new)" : ""));
    std::string out;
    for (auto& p : pieces) out += (out.empty() ? "" : ", ") + p;
    // Stands in for the first part only; the clauses below are still added after it, so names that
    // were not recognised are told even when nothing could be read.
    if (out.empty()) out = "No material counts, characters or weapons";
    if (s.toChoose) out += "; " + counted(s.toChoose, "Traveler", "Travelers") + " whose element you choose";
    if (!s.unrecognised.empty()) {
        out += "; " + counted(s.unrecognised.size(), "name", "names") + " not recognised: ";
        constexpr std::size_t kNamed = 5;
        // Long lists are cut: seven names show five and then "and 2 more".
        for (std::size_t i = 0; i < s.unrecognised.size() && i < kNamed; ++i) out += (i ? ", " : "") + s.unrecognised[i];
        if (s.unrecognised.size() > kNamed) out += " and " + groupedNumber(static_cast<std::int64_t>(s.unrecognised.size() - kNamed)) + " more";
    }
    if (s.skipped) out += "; " + counted(s.skipped, "entry", "entries") + " skipped";
    return out;
}

// Works out the result of an import without applying it. The lists of changed keys start empty and
// get just what really differs, so a refused read returns the present state with nothing marked as
// changed.
ImportOutcome planImport(const Plan& plan, const Roster& roster, const ExchangeRead& read, ImportChoice choice) {
    ImportOutcome out{plan.goals(), plan.inventory(), roster, {}, {}, {}, {}};
    if (read.refused) return out;
    if (choice.counts != Take::Keep)
        for (auto& [key, count] : read.materials) {
            const std::int64_t mine = plan.have(key);
            // AddMissing takes a count only where the plan has none; Replace takes each one that
            // differs. Materials the import does not name stay as they are under both.
            if (mine == count || (choice.counts == Take::AddMissing && mine != 0)) continue;
            // A zero is stored by removing the entry, the way the inventory's stored form leaves
            // zeros out.
            if (count == 0) out.have.erase(key);
            else out.have[key] = count;
            out.counts.push_back(key);
        }
    // Leaves before the goals are looked at: with the roster kept there is nothing new for them to
    // follow.
    if (choice.roster == Take::Keep) return out;
    const bool replace = choice.roster == Take::Replace;
    for (auto& c : read.characters) {
        auto mine = std::find_if(out.roster.characters.begin(), out.roster.characters.end(), [&](auto& m) { return m.key == c.key; });
        // A character not owned is added under either choice, but a differing one is overwritten
        // only by Replace. The continue keeps unchanged keys out of the list, and so their goals
        // out of follow.
        if (mine == out.roster.characters.end()) out.roster.characters.push_back(c);
        else if (replace && *mine != c) *mine = c;
        else continue;
        out.characters.push_back(c.key);
    }
    // A weapon can be listed several times, so its keys are gathered once each and all its copies
    // are then handled as a group.
    std::vector<std::string> weaponKeys;
    for (auto& w : read.weapons)
        if (std::find(weaponKeys.begin(), weaponKeys.end(), w.key) == weaponKeys.end()) weaponKeys.push_back(w.key);
    for (auto& key : weaponKeys) {
        auto mine = copiesOf(out.roster.weapons, key), theirs = copiesOf(read.weapons, key);
        // Under AddMissing, one owned copy is enough to leave the weapon alone. Under Replace the
        // group is swapped whole: two owned copies against one imported leave one.
        if (mine == theirs || (!replace && !mine.empty())) continue;
        // The old copies have to go before the new ones are appended, as both carry the same key.
        std::erase_if(out.roster.weapons, [&](auto& w) { return w.key == key; });
        for (auto& w : read.weapons)
            if (w.key == key) out.roster.weapons.push_back(w);
        out.weapons.push_back(key);
    }
    follow(plan.data(), out);
    return out;
}

// Plans a change to a single owned record: a value adds or overwrites it, an empty optional
// removes it. Only the optional matching kind is read. If nothing would change, the outcome comes
// back with no keys listed.
ImportOutcome planOwned(const Plan& plan, const Roster& roster, GoalKind kind, const std::string& key,
                        const std::optional<OwnedCharacter>& character, const std::optional<OwnedWeapon>& weapon) {
    ImportOutcome out{plan.goals(), plan.inventory(), roster, {}, {}, {}, {}};
    if (kind == GoalKind::Character) {
        auto& list = out.roster.characters;
        auto mine = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.key == key; });
        if (character && mine != list.end() && *mine == *character) return out;
        if (!character && mine == list.end()) return out;
        if (!character) list.erase(mine);
        else if (mine == list.end()) list.push_back(*character);
        else *mine = *character;
        out.characters.push_back(key);
    } else {
        auto& list = out.roster.weapons;
        const OwnedWeapon* best = roster.weapon(key);
        // best points into the caller's roster, not the copy being edited. Both lists still have
        // the same order, so its offset finds the same weapon in the copy; this would fail if list
        // had been changed first.
        auto mine = best ? list.begin() + (best - roster.weapons.data()) : list.end();
        if (weapon && mine != list.end() && *mine == *weapon) return out;
        if (!weapon && mine == list.end()) return out;
        // Only the furthest copy is removed or overwritten; other copies of the weapon stay.
        if (!weapon) list.erase(mine);
        else if (mine == list.end()) list.push_back(*weapon);
        else *mine = *weapon;
        out.weapons.push_back(key);
    }
    follow(plan.data(), out);
    return out;
}

Imported applyImport(Plan& plan, Roster& roster, const ImportOutcome& outcome) {
    // The undo state is copied before takeImport runs, because afterwards the old goals and counts
    // are gone from the plan.
    Imported r{{}, {plan.goals(), plan.inventory(), roster}};
    r.result = plan.takeImport(outcome.goals, outcome.have);
    // The roster changes only once the plan has accepted the import, so a refusal leaves both as
    // they were. The change is flagged only when the roster really differs.
    if (r.result.ok() && roster != outcome.roster) {
        roster = outcome.roster;
        r.result.change.roster = true;
    }
    return r;
}

// Goes through takeImport like the import itself, so the old goals can be refused too; the roster
// then stays as it is.
Result undoImport(Plan& plan, Roster& roster, const ImportUndo& undo) {
    Result r = plan.takeImport(undo.goals, undo.have);
    if (r.ok() && roster != undo.roster) {
        roster = undo.roster;
        r.change.roster = true;
    }
    return r;
}

// Each weapon copy is a record of its own, and both lists keep their order.
std::string encodeRoster(const Roster& roster) {
    Json characters = Json::array(), weapons = Json::array();
    for (auto& c : roster.characters)
        characters.push_back(
            {{"key", c.key}, {"level", c.level}, {"phase", c.phase}, {"talents", c.talents}, {"constellation", c.constellation}});
    for (auto& w : roster.weapons)
        weapons.push_back({{"key", w.key}, {"level", w.level}, {"phase", w.phase}, {"refinement", w.refinement}});
    return Json{{"format", kRosterFormat}, {"characters", std::move(characters)}, {"weapons", std::move(weapons)}}.dump();
}

RosterRead decodeRoster(const Json& doc, const PlanData& data) {
    RosterRead out;
    // Used only before any record is read, so the value returned with the reason is still empty.
    auto refuse = [&](std::string why) {
        out.problems = {std::move(why)};
        out.unusable = true;
        return out;
    };
    if (!doc.is_object()) return refuse("not a stored roster");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer()) return refuse("not a stored roster (no format)");
    if (*format != kRosterFormat) return refuse("written in format " + format->dump() + ", this build reads " + std::to_string(kRosterFormat));
    auto characters = doc.find("characters"), weapons = doc.find("weapons");
    // Both lists have to be there before either is read; one bad list refuses the whole roster,
    // while a bad record further down costs just itself.
    if (characters == doc.end() || !characters->is_array()) return refuse("\"characters\" is not a list");
    if (weapons == doc.end() || !weapons->is_array()) return refuse("\"weapons\" is not a list");
    std::size_t n = 0;
    for (auto& j : *characters) {
        const std::string at = "character " + std::to_string(n++) + ": ";
        OwnedCharacter c;
        // The checks run from shape to ranges to repeats. Only accepted characters are searched
        // for a repeat, so after a refused entry a later good one with the same key is still
        // taken.
        if (!readCharacter(j, c)) out.problems.push_back(at + "not a character this build can read");
        else if (auto why = checkOwned(data, c)) out.problems.push_back(at + *why);
        else if (out.value.character(c.key)) out.problems.push_back(at + "listed twice");
        else out.value.characters.push_back(std::move(c));
    }
    n = 0;
    for (auto& j : *weapons) {
        const std::string at = "weapon " + std::to_string(n++) + ": ";
        OwnedWeapon w;
        // There is no test for repeats here: owning several copies of one weapon is normal.
        if (!readWeapon(j, w)) out.problems.push_back(at + "not a weapon this build can read");
        else if (auto why = checkOwned(data, w)) out.problems.push_back(at + *why);
        else out.value.weapons.push_back(std::move(w));
    }
    return out;
}

// The three parts are already JSON text, so they are joined as nested objects, each with its own
// format number. Passing them through the library as strings would store them escaped, and
// decodeImportUndo expects objects.
std::string encodeImportUndo(const ImportUndo& undo) {
    return "{\"format\":" + std::to_string(kImportUndoFormat) + ",\"goals\":" + encodeGoals(undo.goals) +
           ",\"inventory\":" + encodeInventory(undo.have) + ",\"roster\":" + encodeRoster(undo.roster) + "}";
}

ImportUndoRead decodeImportUndo(const Json& doc, const PlanData& data) {
    ImportUndoRead out;
    if (!doc.is_object()) return {{}, {"not a stored undo point"}, false};
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || *format != kImportUndoFormat)
        return {{}, {"not a stored undo point of format " + std::to_string(kImportUndoFormat)}, false};
    // The pointer leads into doc and is used at once. A missing part is noted as a problem, which
    // alone makes the undo unusable.
    auto member = [&](const char* name) -> const Json* {
        auto it = doc.find(name);
        if (it != doc.end()) return &*it;
        out.problems.push_back(std::string("no ") + name);
        return nullptr;
    };
    auto note = [&](const char* name, const std::vector<std::string>& problems) {
        for (auto& p : problems) out.problems.push_back(std::string(name) + ": " + p);
    };
    // Each part is read even when an earlier one failed, so that problems gathers all the reasons,
    // each with its part's name in front.
    if (auto* j = member("goals")) {
        auto r = decodeGoals(*j, data);
        note("goals", r.problems);
        out.value.goals = std::move(r.value);
    }
    if (auto* j = member("inventory")) {
        auto r = decodeInventory(*j, data);
        note("inventory", r.problems);
        out.value.have = std::move(r.value);
    }
    if (auto* j = member("roster")) {
        auto r = decodeRoster(*j, data);
        note("roster", r.problems);
        out.value.roster = std::move(r.value);
    }
    // All or nothing, unlike the decoders it calls: restoring a state with records left out would
    // delete them from the player's plan. value may still be partly filled when this is false.
    out.usable = out.problems.empty();
    return out;
}

}  // namespace planner
