// The roster: the characters and weapons the player owns, with their levels,
// from an import or set by hand. Goals start from it and follow it when an
// import raises a character past them. Here too: what an import of an
// exchange file (planner/exchange.h) would change, taking it into the plan
// and the roster in one command, and putting both back (its undo), with the
// stored forms of the roster and of the undo point.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "planner/goals.h"
#include "planner/plan.h"

namespace planner {

struct OwnedCharacter {
    std::string key;  // catalogue key
    std::int32_t level = 1, phase = 0;
    std::array<std::int32_t, 3> talents{1, 1, 1};  // kTalentNames' order, 1 to 10, without constellation bonuses
    std::int32_t constellation = 0;                // 0 to 6: shown, not planned
    bool operator==(const OwnedCharacter&) const = default;
};

struct OwnedWeapon {
    std::string key;  // catalogue key
    std::int32_t level = 1, phase = 0;
    std::int32_t refinement = 1;  // 1 to 5: shown, not planned
    bool operator==(const OwnedWeapon&) const = default;
};

constexpr std::int32_t kMaxConstellation = 6, kMaxRefinement = 5;

struct Roster {
    std::vector<OwnedCharacter> characters;  // one per character
    std::vector<OwnedWeapon> weapons;        // every copy owned: several of one weapon may be
    bool operator==(const Roster&) const = default;

    const OwnedCharacter* character(const std::string& key) const;
    // The copy of a weapon furthest along (phase, then level) that a goal for it follows; null when none.
    const OwnedWeapon* weapon(const std::string& key) const;
};

// Why an owned character or weapon cannot be held (an unknown key, a level
// that does not fit its phase, a talent its phase does not allow, …), in
// words for the player; nothing when it can.
std::optional<std::string> checkOwned(const PlanData& data, const OwnedCharacter& c);
std::optional<std::string> checkOwned(const PlanData& data, const OwnedWeapon& w);

// ---- goals and the roster ----

// A new goal for a subject, from the roster's levels where it owns it (the
// best copy of a weapon), else from level 1; the target is the highest.
Goal goalFromRoster(const PlanData& data, const Roster& roster, GoalKind kind, const std::string& subject);

// A goal whose current levels follow the roster.
struct GoalFollow {
    Goal before, after;
    bool reached = false;  // the roster is at or past every target the goal plans: it needs nothing more
};
// The goals whose subject is among `subjects` and whose current level and
// phase, or a talent, the roster is past: those current levels are raised to
// the roster's, never beyond the goal's targets. Levels the roster is below stay.
std::vector<GoalFollow> goalsFollowing(const PlanData& data, const std::vector<Goal>& goals, const Roster& roster,
                                       const std::vector<std::string>& subjects);

// ---- an import ----

struct ExchangeRead;  // planner/exchange.h

// What the player chose for the counts and, separately, for the roster.
enum class Take {
    Keep,        // cancel: leave mine as they are
    Replace,     // the file's count (character, weapon) replaces mine for everything it names
    AddMissing,  // only what I have none of: a count of 0, a character or weapon not in the roster
};
struct ImportChoice {
    Take counts = Take::Replace;
    Take roster = Take::Replace;
};

// What the summary shows before the player chooses; it changes nothing.
struct ImportSummary {
    std::size_t counts = 0;         // material counts the file holds (mora and EXP items among them), skipped ones left out
    std::size_t countsDiffer = 0;   // of those, not what the plan holds
    std::size_t countsMissing = 0;  // of those, above 0 where the plan holds none: what AddMissing takes
    std::size_t characters = 0, charactersNew = 0, charactersDiffer = 0;  // new: not in the roster; differ: held otherwise
    std::size_t weapons = 0, weaponsNew = 0;  // new: copies of weapons the roster holds none of
    std::vector<std::string> unrecognised;    // keys the file names that this catalogue does not know, as named there
    std::size_t skipped = 0;                  // other entries listed and skipped (ExchangeRead::skipped says why)
    std::size_t toChoose = 0;                 // plain Traveler entries waiting for the player's choice
};
ImportSummary summarize(const Plan& plan, const Roster& roster, const ExchangeRead& read);
// "312 material counts (48 differ from yours), 45 characters (3 new), 80 weapons; 3 names not recognised: A, B, C"
std::string summaryText(const ImportSummary& s);

// The plan and the roster an import would leave, worked out without changing
// anything; applyImport takes it in (at once: it replaces the whole state).
struct ImportOutcome {
    std::vector<Goal> goals;                   // priority order kept; current levels raised where the roster follows
    std::map<std::string, std::int64_t> have;  // the whole inventory after
    Roster roster;
    std::vector<std::string> counts;           // the materials whose count moves
    std::vector<std::string> characters;       // characters added to the roster or changed
    std::vector<std::string> weapons;          // weapons whose copies are added or replaced
    std::vector<GoalFollow> follow;            // the goals whose current levels follow the roster (summary: "raised", "reached")
    bool changes() const { return !counts.empty() || !characters.empty() || !weapons.empty() || !follow.empty(); }
};
ImportOutcome planImport(const Plan& plan, const Roster& roster, const ExchangeRead& read, ImportChoice choice);

// ---- by hand ("I have this character") ----

// The plan and the roster after one subject is set by hand, added or
// replacing the one held (of a weapon, the copy furthest along), or taken out
// (`owned` empty: of a weapon, that copy). The subject's goals follow the
// roster as after an import. Check the entry first (checkOwned): this takes
// it as given.
ImportOutcome planOwned(const Plan& plan, const Roster& roster, GoalKind kind, const std::string& key,
                        const std::optional<OwnedCharacter>& character, const std::optional<OwnedWeapon>& weapon);

// The plan and the roster as they were before an import: its undo puts them back exactly.
struct ImportUndo {
    std::vector<Goal> goals;
    std::map<std::string, std::int64_t> have;
    Roster roster;
    bool operator==(const ImportUndo&) const = default;
};
struct Imported {
    Result result;  // Plan::takeImport's change, with roster set when the roster changed; refused: nothing changed
    ImportUndo undo;
};
// One command: the plan through Plan::takeImport, then the roster.
Imported applyImport(Plan& plan, Roster& roster, const ImportOutcome& outcome);
Result undoImport(Plan& plan, Roster& roster, const ImportUndo& undo);

// ---- stored forms ----

constexpr int kRosterFormat = 1, kImportUndoFormat = 1;

std::string encodeRoster(const Roster& roster);
struct RosterRead {
    Roster value;                       // every usable record
    std::vector<std::string> problems;  // one line per record left out; empty when all was read
    bool unusable = false;              // not a stored roster of this format: nothing in it was read
};
// The document as the save store reads it (an object, parsed without
// recursion; nothing here copies or prints a tree).
RosterRead decodeRoster(const nlohmann::json& doc, const PlanData& data);

// The goals, the inventory and the roster, each in its own stored form.
std::string encodeImportUndo(const ImportUndo& undo);
struct ImportUndoRead {
    ImportUndo value;
    std::vector<std::string> problems;
    bool usable = false;  // read in full: only then can it put the plan back exactly
};
ImportUndoRead decodeImportUndo(const nlohmann::json& doc, const PlanData& data);

}  // namespace planner
