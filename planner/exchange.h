// The community inventory exchange format: JSON files other tools write with
// a player's material counts, characters and weapons. Reading one says what it
// holds, lists every entry it leaves out and why, or refuses the whole file
// with a reason for the player; nothing here changes the plan (an import goes
// through planner/roster.h). Writing one gives the inventory and the roster.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/plan_data.h"
#include "planner/roster.h"

namespace planner {

// The value of a file's "format" field.
constexpr const char* kExchangeFormatTag = "GOOD";
// The newest version read in full; a later one is read as far as its known fields go.
constexpr std::int64_t kExchangeNewestVersion = 3;
// The version written: its fields are all an export holds.
constexpr std::int64_t kExchangeWrittenVersion = 2;
constexpr std::size_t kExchangeMaxBytes = 20u << 20;  // 20 MB
constexpr const char* kExchangeSource = "Farm Planner";

enum class ExchangeSection { Materials, Characters, Weapons };
const char* sectionName(ExchangeSection s);  // the file's field: "materials", …

// The file's keys of data/catalogue/exchange_keys.json, onto the catalogue's.
class ExchangeKeys {
public:
    // Reads the table's text; throws DataError naming the place on the first problem.
    static ExchangeKeys parse(const std::string& text);

    // The catalogue (or inventory) key a file key stands for, aliases included; null when none.
    const std::string* find(ExchangeSection s, const std::string& fileKey) const;
    // The records a file key leaves to the player (a plain Traveler); null when it names one or none.
    const std::vector<std::string>* choices(ExchangeSection s, const std::string& fileKey) const;
    // The key a file gives a catalogue key; the catalogue key itself where the table has none.
    std::string fileKey(ExchangeSection s, const std::string& key) const;
    // Every catalogue key of a section with its file key, by catalogue key.
    const std::map<std::string, std::string>& written(ExchangeSection s) const { return write_[int(s)]; }

private:
    std::array<std::map<std::string, std::string>, 3> read_, write_;
    std::array<std::map<std::string, std::vector<std::string>>, 3> choices_;
};

// An entry of the file that was listed and left out.
struct ExchangeSkip {
    ExchangeSection section = ExchangeSection::Materials;
    std::string key;            // as the file names it, shortened to be shown; empty when it names none
    std::string why;            // for the player
    bool unrecognised = false;  // a well-formed key this catalogue does not know
};

// A character entry whose key stands for several records (a plain Traveler):
// read in full, it waits for the player to say which (choose).
struct ExchangeChoice {
    OwnedCharacter character;  // key empty
    std::string fileKey;
    std::vector<std::string> among;
};

struct ExchangeRead {
    std::optional<std::string> refused;  // the whole file, in words for the player; then nothing else is set
    std::int64_t version = 0;
    bool newer = false;  // later than kExchangeNewestVersion: read as far as its known fields go
    std::string source;  // the tool that wrote it, as it says
    std::map<std::string, std::int64_t> materials;  // inventory key → count, 0 included
    std::vector<OwnedCharacter> characters;         // one per character, in the file's order
    std::vector<OwnedWeapon> weapons;               // every copy, in the file's order
    std::vector<ExchangeChoice> toChoose;
    std::vector<ExchangeSkip> skipped;  // in the file's order within each section
};

// Reads a file's text. Refused whole: over kExchangeMaxBytes, not JSON, not
// this format or no version, a section of the wrong type. Listed and skipped,
// the rest read: an entry that is not an object, a key that is not letters and
// digits (such as "__proto__") or that the catalogue does not know, a count
// that is not a whole number from 0 to 2,147,483,647, a level, phase, talent,
// constellation or refinement out of range, a level that does not fit its
// phase, a character or a count given twice (the first is kept).
ExchangeRead readExchange(std::string_view text, const PlanData& data, const ExchangeKeys& keys);

// The player says which record a waiting entry is (ExchangeRead::toChoose[index]):
// it moves to the characters. Refused, changing nothing, when the key is not
// among the entry's choices or the file already gives that character.
std::optional<std::string> choose(ExchangeRead& read, std::size_t index, const std::string& key);

// A file of the inventory (every material the table knows, 0 included, so
// that importing it replaces each count) and the roster, in version
// kExchangeWrittenVersion; readExchange reads it back to the same values.
std::string writeExchange(const std::map<std::string, std::int64_t>& have, const Roster& roster, const ExchangeKeys& keys);

// The word a newer version gets ("… newer than this app reads …"); none for a version it reads in full.
std::optional<std::string> versionNote(const ExchangeRead& read);

}  // namespace planner
