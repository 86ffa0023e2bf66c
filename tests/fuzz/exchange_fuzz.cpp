// An exchange file as the import reads it, through the planner with the
// shipped tables and key table. No input may crash or hang it; a refused file
// gives nothing else; every count read names something the inventory holds
// and lies in 0 .. Plan::kMaxCount; every character and weapon read can be
// held, characters once each; every entry left out says why. What was read,
// written out again, reads back to the same values with nothing left out; and
// taken into a plan and roster in either way, then undone, it leaves their
// stored texts byte for byte as they were.
// A NUL byte repeats the character after the next one 1,024 × (next byte + 1)
// times, so that inputs reach any depth and size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fuzz_input.h"
#include "planner/exchange.h"
#include "planner/plan_store.h"
#include "planner/roster.h"

namespace {

using planner::Take;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "exchange: %s\n", what);
    std::abort();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Shipped {
    planner::PlanData data = planner::PlanData::parse(readFile(FP_DATA_DIR "/catalogue/planning.json"));
    planner::ExchangeKeys keys = planner::ExchangeKeys::parse(readFile(FP_DATA_DIR "/catalogue/exchange_keys.json"));
};

// A player's plan and roster before the import: goals for the first character and weapon, a few counts.
struct Player {
    planner::Plan plan;
    planner::Roster roster;
    explicit Player(const planner::PlanData& data) : plan(data, {}) {
        const auto& c = data.characters.front().key;
        const auto& w = data.weapons.front().key;
        plan.addGoal(planner::defaultGoal(data, planner::GoalKind::Character, c));
        plan.addGoal(planner::defaultGoal(data, planner::GoalKind::Weapon, w));
        plan.setHave(data.materials.front().key, 7);
        plan.setHave(planner::PlanData::kMora, 1000);
        roster.characters.push_back({c, 20, 1, {1, 1, 1}, 0});
        roster.weapons.push_back({w, 1, 0, 1});
    }
    std::string stored() const {
        return planner::encodeGoals(plan.goals()) + planner::encodeInventory(plan.inventory()) + planner::encodeRoster(roster);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const Shipped s;
    const std::string text = fuzz::expand(bytes, size);
    const planner::ExchangeRead r = planner::readExchange(text, s.data, s.keys);

    if (r.refused) {
        if (r.refused->empty()) fail("a refusal says nothing");
        if (!r.materials.empty() || !r.characters.empty() || !r.weapons.empty() || !r.toChoose.empty() || !r.skipped.empty())
            fail("a refused file gave something");
        return 0;
    }
    for (auto& [key, count] : r.materials)
        if (!s.data.countable(key) || count < 0 || count > planner::Plan::kMaxCount) fail("a count read is not one the inventory holds");
    std::set<std::string> seen;
    for (auto& c : r.characters)
        if (planner::checkOwned(s.data, c) || !seen.insert(c.key).second) fail("a character read cannot be held or repeats");
    for (auto& w : r.weapons)
        if (planner::checkOwned(s.data, w)) fail("a weapon read cannot be held");
    for (auto& wait : r.toChoose) {
        if (wait.among.empty() || !wait.character.key.empty()) fail("an entry waits for a choice it cannot have");
        planner::OwnedCharacter c = wait.character;
        c.key = wait.among.front();
        if (planner::checkOwned(s.data, c)) fail("an entry waiting for a choice cannot be held");
    }
    for (auto& skip : r.skipped)
        if (skip.why.empty()) fail("an entry left out says not why");

    // Written out again, it reads back to the same values.
    std::map<std::string, std::int64_t> have;
    for (auto& [key, count] : r.materials)
        if (count > 0) have[key] = count;
    const planner::Roster roster{r.characters, r.weapons};
    const planner::ExchangeRead again = planner::readExchange(planner::writeExchange(have, roster, s.keys), s.data, s.keys);
    if (again.refused || !again.skipped.empty() || !again.toChoose.empty()) fail("an export does not read back whole");
    if (again.characters != r.characters || again.weapons != r.weapons) fail("an export reads back to another roster");
    for (auto& [key, count] : again.materials) {
        auto it = have.find(key);
        if (count != (it == have.end() ? 0 : it->second)) fail("an export reads back to other counts");
    }
    for (auto& [key, count] : have)
        if (!again.materials.count(key)) fail("an export leaves a count out");

    // Taken in, then undone: the stored texts are as they were.
    for (Take t : {Take::Replace, Take::AddMissing}) {
        Player p(s.data);
        const std::string before = p.stored();
        auto imported = planner::applyImport(p.plan, p.roster, planner::planImport(p.plan, p.roster, r, {t, t}));
        if (!imported.result.ok()) fail("an import was refused");
        for (auto& g : p.plan.goals())
            if (planner::checkGoal(s.data, g)) fail("an import left a goal that cannot be planned");
        if (!planner::undoImport(p.plan, p.roster, imported.undo).ok() || p.stored() != before)
            fail("an undone import did not put the plan back");
    }
    return 0;
}
