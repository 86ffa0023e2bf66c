/*
 * Reads and writes the JSON file in which materials, characters and weapons are exchanged with
 * other programs. ExchangeKeys::parse builds the tables that translate between the file's keys and
 * the catalogue's. readExchange refuses a file whose outer shape is wrong, then hands each section
 * to Reader, which accepts an entry, skips it with a reason, or sets it aside when its key may
 * mean several characters. choose later settles those entries one at a time. writeExchange goes
 * the other way, from the counts and the roster to text.
 */
#include "planner/exchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "planner/words.h"

namespace planner {

namespace {

using Json = nlohmann::json;

// Indexed by the value of ExchangeSection, as are the tables of ExchangeKeys, so the order here
// must follow the enum.
constexpr std::array<const char*, 3> kSectionNames = {"materials", "characters", "weapons"};
// The file's names of the talents, in kTalentNames' order.
constexpr std::array<const char*, 3> kFileTalents = {"auto", "skill", "burst"};
// Longer keys are rejected by formatKey before any table is searched.
constexpr std::size_t kMaxKeyLength = 100;
constexpr std::size_t kShownLength = 40;

// A text as a message shows it: at most kShownLength bytes, never cutting a
// character, control characters as spaces.
std::string shortened(const std::string& text) {
    std::string out = text;
    if (out.size() > kShownLength) {
        // out[end] is the first byte dropped. If a two-byte character starts at byte 39, end moves
        // from 40 to 39 and the whole character goes. The ellipsis comes on top of the limit.
        std::size_t end = kShownLength;
        while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
        out = out.substr(0, end) + "\u2026";
    }
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return out;
}

// A value as a message shows it: never the tree itself.
std::string shown(const Json& j) {
    // Only numbers, booleans and null reach the dump at the end, so a message stays short however
    // large the value is.
    if (j.is_structured()) return j.is_array() ? "a list" : "an object";
    if (j.is_string()) return "\u201C" + shortened(j.get<std::string>()) + "\u201D";
    return j.dump();
}

// Keys the format makes hold letters and digits only.
bool formatKey(const std::string& key) {
    // The empty key needs its own test, since all_of is true for an empty range. isalnum is
    // undefined for negative values, hence the cast.
    return !key.empty() && key.size() <= kMaxKeyLength &&
           std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A whole number from lo to hi (an integral 12.0 too); none otherwise.
std::optional<std::int64_t> whole(const Json& j, std::int64_t lo, std::int64_t hi) {
    // This test has to come first, because is_number_integer is true for unsigned numbers too and
    // a value above INT64_MAX would change in the conversion to signed. The cast of hi requires it
    // not to be negative.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
        auto s = static_cast<std::int64_t>(v);
        return s >= lo ? std::optional(s) : std::nullopt;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        return v >= lo && v <= hi ? std::optional(v) : std::nullopt;
    }
    if (j.is_number_float()) {
        // 12.0 is taken as 12, while 12.5 differs from its floor and gives none.
        double v = j.get<double>();
        // 2^63 and above would not convert, whatever hi says once rounded to a double.
        if (!std::isfinite(v) || v != std::floor(v) || v < double(lo) || v > double(hi) || v >= 0x1p63) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    return std::nullopt;
}

std::string range(std::int64_t lo, std::int64_t hi) { return groupedNumber(lo) + " to " + groupedNumber(hi); }

// Sorts the entries of the three sections into the result. A bad entry costs only itself: it is
// reported through skip and the loop goes on. The class holds references, so the data, the keys
// and the result must outlive it. It has nothing to do with the global Reader of notices/reader.h.
class Reader {
public:
    Reader(const PlanData& data, const ExchangeKeys& keys, ExchangeRead& out) : data_(data), keys_(keys), out_(out) {}

    void materials(const Json& section) {
        std::map<std::string, std::string> from;  // inventory key → the file key that gave it
        // Json keeps the members of an object sorted by key, so the first of two keys for one
        // material is the first in that order, not in the file's.
        for (auto& [fileKey, value] : section.items()) {
            const std::string* key = known(ExchangeSection::Materials, fileKey);
            if (!key) continue;
            // The count is checked before the key is claimed in from, so a bad count under one key
            // does not block a good one under an alias.
            auto count = whole(value, 0, Plan::kMaxCount);
            if (!count) {
                skip(ExchangeSection::Materials, fileKey, shown(value) + " is not a count (a whole number from " +
                                                              range(0, Plan::kMaxCount) + ")");
            } else if (auto [at, fresh] = from.emplace(*key, fileKey); !fresh) {
                skip(ExchangeSection::Materials, fileKey, "the count of " + at->second + " given again; the first is kept");
            } else {
                out_.materials[*key] = *count;
            }
        }
    }

    void characters(const Json& section) {
        std::set<std::string> seen;
        for (auto& entry : section) {
            std::string fileKey;
            if (!entryKey(ExchangeSection::Characters, entry, fileKey)) continue;
            // A key with choices is not looked up by known: ExchangeKeys::parse makes sure that no
            // key is in both tables. From here on exactly one of among and key is set.
            const auto* among = keys_.choices(ExchangeSection::Characters, fileKey);
            const std::string* key = among ? nullptr : known(ExchangeSection::Characters, fileKey);
            if (!among && !key) continue;
            OwnedCharacter c;
            if (!levels(ExchangeSection::Characters, fileKey, entry, c.level, c.phase)) continue;
            // A missing talent object, or a missing talent inside it, leaves the defaults of
            // OwnedCharacter in place.
            if (auto talent = entry.find("talent"); talent != entry.end()) {
                if (!talent->is_object()) {
                    skip(ExchangeSection::Characters, fileKey, "its talents are " + shown(*talent) + ", not an object");
                    continue;
                }
                // The inner loop cannot continue the outer one, so this flag carries the failure
                // out. It also stops at the first bad talent, which gives one message per
                // character.
                bool ok = true;
                for (std::size_t t = 0; ok && t < kFileTalents.size(); ++t) {
                    auto it = talent->find(kFileTalents[t]);
                    if (it == talent->end()) continue;
                    // Accepts up to 15 only to tell two mistakes apart: 16 is out of range
                    // altogether, while 13 is a level with bonuses included and gets the longer
                    // explanation below.
                    auto level = whole(*it, 1, 15);
                    if (!level) {
                        ok = false;
                        skip(ExchangeSection::Characters, fileKey,
                             std::string("talent \u201C") + kFileTalents[t] + "\u201D is " + shown(*it) + ", not 1 to 15");
                    } else if (*level > 10) {
                        ok = false;
                        skip(ExchangeSection::Characters, fileKey,
                             std::string("talent \u201C") + kFileTalents[t] + "\u201D is " + std::to_string(*level) +
                                 ": a talent is raised to 10 at most (a file's level leaves out constellation bonuses)");
                    } else {
                        c.talents[t] = static_cast<std::int32_t>(*level);
                    }
                }
                if (!ok) continue;
            }
            if (!optional(ExchangeSection::Characters, fileKey, entry, "constellation", 0, kMaxConstellation, c.constellation))
                continue;
            if (among) {
                // Checked as any of them: every character has the same ascension and talent tables.
                c.key = among->empty() ? std::string() : among->front();
                if (auto why = checkOwned(data_, c)) {
                    skip(ExchangeSection::Characters, fileKey, *why);
                    continue;
                }
                // The key borrowed for the check is removed again; choose fills in the real one.
                // These entries do not enter seen, so a clash with a listed character is found by
                // choose.
                c.key.clear();
                out_.toChoose.push_back({c, fileKey, *among});
                continue;
            }
            c.key = *key;
            // The record is checked before its key enters seen, so a rejected entry does not make
            // a later valid one for the same character count as a duplicate.
            if (auto why = checkOwned(data_, c)) {
                skip(ExchangeSection::Characters, fileKey, *why);
            } else if (!seen.insert(c.key).second) {
                skip(ExchangeSection::Characters, fileKey, "listed twice; the first is kept");
            } else {
                out_.characters.push_back(std::move(c));
            }
        }
    }

    // Unlike characters, weapons are not checked for repeats: two entries with the same key become
    // two owned weapons.
    void weapons(const Json& section) {
        for (auto& entry : section) {
            std::string fileKey;
            if (!entryKey(ExchangeSection::Weapons, entry, fileKey)) continue;
            const std::string* key = known(ExchangeSection::Weapons, fileKey);
            if (!key) continue;
            OwnedWeapon w;
            w.key = *key;
            // The first failing check ends the condition, so an entry is reported once even if
            // several fields are wrong.
            if (!levels(ExchangeSection::Weapons, fileKey, entry, w.level, w.phase) ||
                !optional(ExchangeSection::Weapons, fileKey, entry, "refinement", 1, kMaxRefinement, w.refinement))
                continue;
            if (auto why = checkOwned(data_, w)) skip(ExchangeSection::Weapons, fileKey, *why);
            else out_.weapons.push_back(std::move(w));
        }
    }

private:
    // The file key comes from outside and can have any length, so it is shortened before it is
    // stored. The unrecognised flag is set only for well-formed keys that the tables or the
    // catalogue do not know.
    void skip(ExchangeSection s, const std::string& fileKey, std::string why, bool unrecognised = false) {
        out_.skipped.push_back({s, shortened(fileKey), std::move(why), unrecognised});
    }

    // The catalogue key of a file key, or the entry is skipped.
    const std::string* known(ExchangeSection s, const std::string& fileKey) {
        if (!formatKey(fileKey)) {
            skip(s, fileKey, "not a key of the format (letters and digits only)");
            return nullptr;
        }
        const std::string* key = keys_.find(s, fileKey);
        // A key must be in the exchange tables and also in the loaded catalogue. One that is
        // translated but absent from the catalogue is reported just like an unknown one.
        bool held = key && (s == ExchangeSection::Materials    ? data_.countable(*key)
                            : s == ExchangeSection::Characters ? data_.character(*key) != nullptr
                                                               : data_.weapon(*key) != nullptr);
        if (!held) {
            skip(s, fileKey, "not recognised", true);
            return nullptr;
        }
        return key;
    }

    // Fills fileKey only when it returns true. Until then there is no key to name, so the skipped
    // entry is reported with a blank one.
    bool entryKey(ExchangeSection s, const Json& entry, std::string& fileKey) {
        const char* what = s == ExchangeSection::Characters ? "a character" : "a weapon";
        if (!entry.is_object()) {
            skip(s, "", shown(entry) + " is not " + what);
            return false;
        }
        auto key = entry.find("key");
        if (key == entry.end() || !key->is_string()) {
            skip(s, "", std::string(what) + " without a key");
            return false;
        }
        fileKey = key->get<std::string>();
        return true;
    }

    // The level and the ascension phase, each a whole number in range; the
    // fit of the two is checked with the record (checkOwned).
    bool levels(ExchangeSection s, const std::string& fileKey, const Json& entry, std::int32_t& level, std::int32_t& phase) {
        // Both fields are required, unlike those read by optional. The pointer in each row says
        // where the number goes and, compared with &level, which wording the message uses. When
        // the second field fails, level has already been written, so the caller must drop the
        // record.
        for (auto [field, lo, hi, out] : {std::tuple{"level", 1, 90, &level}, std::tuple{"ascension", 0, 6, &phase}}) {
            auto it = entry.find(field);
            if (it == entry.end()) {
                skip(s, fileKey, std::string("no ") + (out == &level ? "level" : "ascension phase"));
                return false;
            }
            auto v = whole(*it, lo, hi);
            if (!v) {
                skip(s, fileKey, std::string(out == &level ? "level " : "ascension phase ") + shown(*it) + " is not " + range(lo, hi));
                return false;
            }
            *out = static_cast<std::int32_t>(*v);
        }
        return true;
    }

    // True means that the entry can go on: either the field is absent and out keeps its default,
    // or it was in range and is stored. A value that is present but wrong rejects the whole entry
    // and is not replaced by the default.
    bool optional(ExchangeSection s, const std::string& fileKey, const Json& entry, const char* field, std::int32_t lo,
                  std::int32_t hi, std::int32_t& out) {
        auto it = entry.find(field);
        if (it == entry.end()) return true;
        auto v = whole(*it, lo, hi);
        if (!v) {
            skip(s, fileKey, std::string(field) + " " + shown(*it) + " is not " + range(lo, hi));
            return false;
        }
        out = static_cast<std::int32_t>(*v);
        return true;
    }

    const PlanData& data_;
    const ExchangeKeys& keys_;
    ExchangeRead& out_;
};

// Only the reason is set; the sections of the result stay empty, so a refused file brings no
// entries with it.
ExchangeRead refusal(std::string why) {
    ExchangeRead r;
    r.refused = std::move(why);
    return r;
}

}  // namespace

const char* sectionName(ExchangeSection s) { return kSectionNames[int(s)]; }

ExchangeKeys ExchangeKeys::parse(const std::string& text) {
    // With exceptions turned off, a syntax error yields a discarded value, which the check below
    // turns into a DataError like the other faults.
    Json doc = Json::parse(text, nullptr, false);
    auto fail = [](const std::string& where) { throw DataError("exchange_keys.json: " + where); };
    if (doc.is_discarded() || !doc.is_object()) fail("not a JSON object");
    // A missing format becomes null, which is not 1 either. value throws on anything but an
    // object, so the shape is checked first.
    if (doc.value("format", Json()) != 1) fail("format is not 1");
    auto map = [&](const Json& j, const std::string& where) {
        if (!j.is_object()) fail(where + " is not an object");
        std::map<std::string, std::string> out;
        for (auto& [k, v] : j.items()) {
            if (!v.is_string() || v.get<std::string>().empty()) fail(where + "." + k + " is not a key");
            out[k] = v.get<std::string>();
        }
        return out;
    };
    ExchangeKeys keys;
    for (int s = 0; s < 3; ++s) {
        const std::string name = kSectionNames[s];
        if (!doc.contains(name)) fail("no " + name);
        keys.read_[s] = map(doc[name], name);
        // write_ is the inverse of read_, so each catalogue key may have one file key only; with
        // two, fileKey could not tell which to write.
        for (auto& [fileKey, key] : keys.read_[s])
            if (!keys.write_[s].emplace(key, fileKey).second) fail(name + ": two file keys for " + key);
        // Aliases enter read_ but not write_: they are understood on reading, while writing uses
        // the main file key.
        const Json& aliases = doc.value("aliases", Json::object());
        if (aliases.contains(name))
            for (auto& [alias, key] : map(aliases[name], "aliases." + name))
                if (!keys.read_[s].emplace(alias, key).second) fail("aliases." + name + "." + alias + " is a file key already");
        const Json& choices = doc.value("choices", Json::object());
        if (!choices.contains(name)) continue;
        if (!choices[name].is_object()) fail("choices." + name + " is not an object");
        for (auto& [fileKey, list] : choices[name].items()) {
            if (!list.is_array() || list.empty()) fail("choices." + name + "." + fileKey + " is not a list of keys");
            std::vector<std::string> among;
            for (auto& k : list) {
                if (!k.is_string()) fail("choices." + name + "." + fileKey + " is not a list of keys");
                among.push_back(k.get<std::string>());
            }
            // Runs after the aliases have joined read_, so a clash with an alias is caught as
            // well. This is what lets Reader ask for choices first.
            if (keys.read_[s].count(fileKey)) fail("choices." + name + "." + fileKey + " is a file key already");
            keys.choices_[s][fileKey] = std::move(among);
        }
    }
    return keys;
}

// The pointer leads into the table itself and is valid as long as this object lives and is not
// changed.
const std::string* ExchangeKeys::find(ExchangeSection s, const std::string& fileKey) const {
    auto it = read_[int(s)].find(fileKey);
    return it == read_[int(s)].end() ? nullptr : &it->second;
}

const std::vector<std::string>* ExchangeKeys::choices(ExchangeSection s, const std::string& fileKey) const {
    auto it = choices_[int(s)].find(fileKey);
    return it == choices_[int(s)].end() ? nullptr : &it->second;
}

// A key without an entry in the table is written unchanged.
std::string ExchangeKeys::fileKey(ExchangeSection s, const std::string& key) const {
    auto it = write_[int(s)].find(key);
    return it == write_[int(s)].end() ? key : it->second;
}

ExchangeRead readExchange(std::string_view text, const PlanData& data, const ExchangeKeys& keys) {
    // Checked before parsing, so an oversized text is never built into a tree. The size in the
    // message is rounded up to whole megabytes, so a file just over the limit does not appear to
    // be exactly at it.
    if (text.size() > kExchangeMaxBytes)
        return refusal("This file is " + groupedNumber(static_cast<std::int64_t>((text.size() + (1u << 20) - 1) >> 20)) +
                       " MB; an exchange file is read up to 20 MB.");
    Json doc;
    try {
        // Exceptions are used here, unlike in ExchangeKeys::parse, because the error carries the
        // byte position the message shows.
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        return refusal("This file is not JSON (it goes wrong at byte " + groupedNumber(static_cast<std::int64_t>(e.byte)) + ").");
    } catch (const Json::exception&) {
        // A number such as 1e999 is well-formed but does not fit a double, which the library
        // reports with another exception than a syntax error. parse_error derives from this type,
        // so it has to be caught before it.
        return refusal("This file is not JSON that can be read: it holds a number too large for any count.");
    }
    if (!doc.is_object()) return refusal("This file is not an exchange file: it holds " + shown(doc) + ", not an object.");
    auto format = doc.find("format");
    if (format == doc.end()) return refusal("This file is not an exchange file: it names no format.");
    if (*format != kExchangeFormatTag)
        return refusal("This file is in another format (" + shown(*format) + "), not the exchange format.");
    auto version = doc.find("version");
    if (version == doc.end()) return refusal("This exchange file names no version.");
    // Any whole version from 1 up is accepted. A newer one is not refused but marked further down.
    auto v = whole(*version, 1, INT64_MAX);
    if (!v) return refusal("This exchange file's version " + shown(*version) + " is not a version.");

    struct Section {
        const char* name;
        bool object;
    };
    // All three shapes are checked before any section is read, so a refusal never comes after part
    // of the file was taken. An absent section is allowed and adds nothing.
    for (auto [name, object] : {Section{"materials", true}, Section{"characters", false}, Section{"weapons", false}}) {
        auto it = doc.find(name);
        if (it != doc.end() && (object ? !it->is_object() : !it->is_array()))
            return refusal(std::string("This exchange file cannot be read: its ") + name + " are " + shown(*it) + ", not " +
                           (object ? "an object of counts." : "a list."));
    }

    ExchangeRead out;
    out.version = *v;
    out.newer = *v > kExchangeNewestVersion;
    // The source is optional: if it is missing or not a string, it is passed over without a
    // message.
    if (auto source = doc.find("source"); source != doc.end() && source->is_string()) out.source = source->get<std::string>();
    Reader reader(data, keys, out);
    if (auto it = doc.find("materials"); it != doc.end()) reader.materials(*it);
    if (auto it = doc.find("characters"); it != doc.end()) reader.characters(*it);
    if (auto it = doc.find("weapons"); it != doc.end()) reader.weapons(*it);
    return out;
}

// Returns nothing on success and otherwise the message to show, with read left unchanged. A
// success removes the entry, so the indexes of those after it drop by one.
std::optional<std::string> choose(ExchangeRead& read, std::size_t index, const std::string& key) {
    if (index >= read.toChoose.size()) return "That entry is no longer waiting for a choice.";
    auto& waiting = read.toChoose[index];
    if (std::find(waiting.among.begin(), waiting.among.end(), key) == waiting.among.end())
        return "\u201C" + key + "\u201D is not one of the characters " + waiting.fileKey + " may be.";
    // Also covers earlier choices, since each chosen character joins this list: two waiting
    // entries cannot both become the same one.
    for (auto& c : read.characters)
        if (c.key == key) return "The file already gives \u201C" + key + "\u201D.";
    // A copy, because waiting refers to the element that is erased below.
    OwnedCharacter c = waiting.character;
    c.key = key;
    read.characters.push_back(std::move(c));
    read.toChoose.erase(read.toChoose.begin() + static_cast<std::ptrdiff_t>(index));
    return std::nullopt;
}

std::string writeExchange(const std::map<std::string, std::int64_t>& have, const Roster& roster, const ExchangeKeys& keys) {
    Json characters = Json::array(), weapons = Json::array(), materials = Json::object();
    for (auto& c : roster.characters) {
        Json talent = Json::object();
        // Position t means the same talent here as in Reader::characters, so both must keep using
        // kFileTalents' order.
        for (std::size_t t = 0; t < kFileTalents.size(); ++t) talent[kFileTalents[t]] = c.talents[t];
        characters.push_back({{"key", keys.fileKey(ExchangeSection::Characters, c.key)},
                              {"level", c.level},
                              {"constellation", c.constellation},
                              {"ascension", c.phase},
                              {"talent", std::move(talent)}});
    }
    for (auto& w : roster.weapons)
        weapons.push_back({{"key", keys.fileKey(ExchangeSection::Weapons, w.key)},
                           {"level", w.level},
                           {"ascension", w.phase},
                           {"refinement", w.refinement},
                           {"location", ""},
                           {"lock", false}});
    // Every material with a file key is written, with 0 when none is held, so a reader can tell
    // "none" from "not stated".
    for (auto& [key, fileKey] : keys.written(ExchangeSection::Materials)) {
        auto it = have.find(key);
        materials[fileKey] = it == have.end() ? 0 : it->second;
    }
    // Adds the held materials that have no file key, under their own key. Those written above get
    // the same count again.
    for (auto& [key, count] : have) materials[keys.fileKey(ExchangeSection::Materials, key)] = count;
    Json doc = {{"format", kExchangeFormatTag},  {"version", kExchangeWrittenVersion}, {"source", kExchangeSource},
                {"characters", std::move(characters)}, {"weapons", std::move(weapons)},         {"materials", std::move(materials)}};
    return doc.dump(1) + "\n";
}

// Gives text only for a version above kExchangeNewestVersion, which readExchange records in newer.
std::optional<std::string> versionNote(const ExchangeRead& read) {
    if (!read.newer) return std::nullopt;
    return "This file is in version " + std::to_string(read.version) + " of the exchange format, newer than the " +
           std::to_string(kExchangeNewestVersion) + " this app reads in full: what it knows of it was read.";
}

}  // namespace planner
