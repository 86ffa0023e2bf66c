/*
 * Turns the catalogue's JSON document into linked, shared records and writes a material back in
 * the same form. Small readers check one JSON value each and throw LoadError; the field, record
 * and file levels each put their own label in front as the error travels outwards. Monsters,
 * characters and weapons are loaded before materials, because material fields name them and are
 * resolved on the spot. Materials may also name one another, so they are created as named shells
 * first and filled in a second pass. The catalogue is built in a local that a failed load
 * discards, but character identifiers already added to the process-wide enumeration stay there.
 */
#include "catalogue/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

namespace {

using engine::Json;
using engine::LoadError;

[[noreturn]] void fail(const std::string& message) { throw LoadError(message); }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

std::string shown(const Json& j) { return engine::shortJson(j, 40); }

// Runs f and puts `field "name": ` in front of any LoadError it throws.
template <class F>
void inField(const char* field, F&& f) {
    // Only LoadError is relabelled; any other exception passes through unchanged.
    try {
        f();
    } catch (const LoadError& e) {
        fail(std::string("field \"") + field + "\": " + e.what());
    }
}

[[noreturn]] void wrongType(const char* expected, const Json& j) {
    fail(std::string("expected ") + expected + ", found " + engine::jsonTypeName(j) + " " + shown(j));
}

// Takes whole JSON numbers only: 3 passes, while 3.0 is stored as floating point and is refused.
std::int32_t asInt(const Json& j) {
    if (!j.is_number_integer()) wrongType("an integer", j);
    // Unsigned values are compared as 64-bit unsigned, since one above INT64_MAX could turn
    // negative when read as signed and slip past the upper bound. So 2147483647 and -2147483648
    // fit, and 2147483648 does not.
    bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                                       : j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
    if (!fits) wrongType("a 32-bit integer", j);
    return static_cast<std::int32_t>(j.get<std::int64_t>());
}

std::string asText(const Json& j) {
    if (!j.is_string()) wrongType("a text", j);
    return j.get<std::string>();
}

bool asBool(const Json& j) {
    if (!j.is_boolean()) wrongType("true or false", j);
    return j.get<bool>();
}

const Json& asList(const Json& j) {
    if (!j.is_array()) wrongType("a list", j);
    return j;
}

// A picture id, or null for none.
const engine::Picture* asPicture(const Json& j, const engine::AssetLibrary& assets) {
    // Null is accepted here; decoders that need a picture test the resulting pointer after all
    // fields are read.
    if (j.is_null()) return nullptr;
    auto id = asText(j);
    auto* p = assets.picture(id);
    if (!p) fail("no picture " + inQuotes(id));
    return p;
}

template <class E>
struct EnumName {
    // The exact spelling used in JSON; the comparison is case-sensitive.
    const char* name;
    E value;
};

constexpr EnumName<GameCharacter::Element> kElements[] = {
    {"Anemo", GameCharacter::Element::Anemo}, {"Cryo", GameCharacter::Element::Cryo},
    {"Electro", GameCharacter::Element::Electro}, {"Dendro", GameCharacter::Element::Dendro},
    {"Geo", GameCharacter::Element::Geo}, {"Hydro", GameCharacter::Element::Hydro},
    {"Pyro", GameCharacter::Element::Pyro},
};
constexpr EnumName<GameCharacter::Weapon> kWeaponTypes[] = {
    {"Bow", GameCharacter::Weapon::Bow}, {"Catalyst", GameCharacter::Weapon::Catalyst},
    {"Claymore", GameCharacter::Weapon::Claymore}, {"Polearm", GameCharacter::Weapon::Polearm},
    {"Sword", GameCharacter::Weapon::Sword},
};
// The singular "Claymore" and the plural "Claymores" are separate values, so each spelling decodes
// to its own category.
constexpr EnumName<GameWeapon::Category> kCategories[] = {
    {"Sword", GameWeapon::Category::Sword}, {"Claymore", GameWeapon::Category::Claymore},
    {"Bows", GameWeapon::Category::Bows}, {"Polearms", GameWeapon::Category::Polearms},
    {"Claymores", GameWeapon::Category::Claymores}, {"Catalysts", GameWeapon::Category::Catalysts},
};
constexpr EnumName<GameMaterial::CraftingType> kCraftingTypes[] = {
    {"Alchemy", GameMaterial::CraftingType::Alchemy}, {"None", GameMaterial::CraftingType::None},
};

// Scans the table for the text. On a miss the error lists the whole table, so "Axe" as a weapon
// type reports that it is not one of Bow, Catalyst, Claymore, Polearm, Sword.
template <class E, std::size_t N>
E asEnum(const Json& j, const EnumName<E> (&names)[N]) {
    auto text = asText(j);
    for (auto& n : names)
        if (text == n.name) return n.value;
    std::string allowed;
    for (auto& n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n.name);
    fail(inQuotes(text) + " is not one of " + allowed);
}

// The inverse of asEnum over the same table; a value absent from the table gives an empty text,
// which asEnum would refuse when read back.
template <class E, std::size_t N>
const char* enumName(E v, const EnumName<E> (&names)[N]) {
    for (auto& n : names)
        if (n.value == v) return n.name;
    return "";
}

// "HuTao" passes and "Hu Tao" fails. The empty test is needed because all_of is true for an empty
// range, and the unsigned char parameter because isalnum is undefined for negative values.
bool isIdentifier(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isalnum(ch); });
}

// Compares against dayTimeName for each value in turn, so the spellings are kept in one place.
// "None" and "Weekly" are accepted along with the weekdays. The loop relies on the values being
// consecutive from 0 and on Sunday being the last.
GameMaterial::DayTime asDay(const Json& j) {
    auto text = asText(j);
    for (int i = 0; i <= static_cast<int>(GameMaterial::DayTime::Sunday); ++i) {
        auto d = static_cast<GameMaterial::DayTime>(i);
        if (text == GameMaterial::dayTimeName(d)) return d;
    }
    fail(inQuotes(text) + " is not a day name");
}

// Visits every key of a record object; unknown keys are errors.
using FieldReaders = std::vector<std::pair<const char*, std::function<void(const Json&)>>>;

// The keys present in j drive the loop, so an absent field is no error here and keeps its initial
// value; callers check required fields afterwards. A reader must not count on another field having
// been read before it.
void readFields(const Json& j, const char* what, const FieldReaders& readers) {
    if (!j.is_object()) fail(std::string("a ") + what + " must be an object, found " + engine::jsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto found = std::find_if(readers.begin(), readers.end(),
                                  [&](const auto& r) { return it.key() == r.first; });
        if (found == readers.end()) fail("field " + inQuotes(it.key()) + ": not a field of a " + what);
        inField(found->first, [&] { found->second(it.value()); });
    }
}

// Writes the id that asPicture looks up again, and null for no picture.
Json pictureJson(const engine::Picture* p) { return p ? Json(p->id) : Json(nullptr); }

// Decodes j into a fresh material; the target is replaced only when all of j is usable.
void decodeInto(GameMaterial& target, const Json& j, const Catalogue& catalogue, const engine::AssetLibrary& assets) {
    // Fields missing from j therefore get the record's initial values, not what target held
    // before.
    GameMaterial m;
    // These helpers build readers that hold references to members of m, so the readers must not
    // outlive this call.
    auto text = [](std::string& out) { return [&out](const Json& v) { out = asText(v); }; };
    auto integer = [](std::int32_t& out) { return [&out](const Json& v) { out = asInt(v); }; };
    auto flag = [](bool& out) { return [&out](const Json& v) { out = asBool(v); }; };
    auto picture = [&assets](const engine::Picture*& out) {
        return [&out, &assets](const Json& v) { out = asPicture(v, assets); };
    };
    FieldReaders readers = {
        {"objectName", text(m.objectName)},
        {"objectToAscend", picture(m.objectToAscend)},
        {"stars", integer(m.stars)},
        {"materialImage", picture(m.materialImage)},
        {"characterList",
         [&](const Json& v) {
             for (auto& e : asList(v)) {
                 GameMaterial::Character c;
                 auto id = asText(e);
                 // Both tests are needed: the enumeration is process-wide and knows the built-in
                 // names even when this catalogue has no such character, while the second call
                 // supplies the numeric value.
                 if (!catalogue.hasCharacterIdentifier(id) || !GameMaterial::characterFromIdentifier(id, c))
                     fail(inQuotes(id) + " is not a character identifier of this catalogue");
                 m.characterList.push_back(c);
             }
         }},
        {"weaponAscensionUsage",
         [&](const Json& v) {
             for (auto& e : asList(v)) {
                 auto name = asText(e);
                 // The list shares the catalogue's weapon record rather than holding a copy.
                 auto w = catalogue.weapon(name);
                 if (!w) fail("no weapon named " + inQuotes(name));
                 m.weaponAscensionUsage.push_back(std::move(w));
             }
         }},
        {"materialName", text(m.materialName)},
        {"currentQuantity", integer(m.currentQuantity)},
        {"maxQuantity", integer(m.maxQuantity)},
        {"source", text(m.source)},
        {"cost", integer(m.cost)},
        {"cost2", integer(m.cost2)},
        {"anemoSigilCost", integer(m.anemoSigilCost)},
        {"geoSigilCost", integer(m.geoSigilCost)},
        {"masterlessStardust", integer(m.masterlessStardust)},
        {"masterlessStarglitterCost", integer(m.masterlessStarglitterCost)},
        {"moraCost", integer(m.moraCost)},
        {"craftingType", [&](const Json& v) { m.craftingType = asEnum(v, kCraftingTypes); }},
        {"craftMaterial",
         [&](const Json& v) {
             if (v.is_null()) return;
             auto name = asText(v);
             // While the catalogue is loading this may be a shell that has only its name so far.
             // Its address is all that is needed here, so nothing else of it may be read at this
             // point.
             m.craftMaterial = catalogue.material(name);
             if (!m.craftMaterial) fail("no material named " + inQuotes(name));
         }},
        {"craftNumber", integer(m.craftNumber)},
        {"droppedByMonster",
         [&](const Json& v) {
             for (auto& e : asList(v)) {
                 auto name = asText(e);
                 auto monster = catalogue.monster(name);
                 if (!monster) fail("no monster named " + inQuotes(name));
                 m.droppedByMonster.push_back(std::move(monster));
             }
         }},
        {"dayTimeList",
         [&](const Json& v) {
             for (auto& e : asList(v)) m.dayTimeList.push_back(asDay(e));
         }},
        {"kaldrunVersion", text(m.kaldrunVersion)},
        {"bossMaterial", flag(m.bossMaterial)},
        {"monsterDropMaterial", flag(m.monsterDropMaterial)},
        {"localSpecialty", flag(m.localSpecialty)},
        {"templeMaterial", flag(m.templeMaterial)},
    };
    readFields(j, "material", readers);
    // Assigning into the existing object keeps its address, so craftMaterial pointers that other
    // materials already took to it stay valid.
    target = std::move(m);
}

GameCharacter decodeCharacter(const Json& j, const engine::AssetLibrary& assets) {
    GameCharacter c;
    FieldReaders readers = {
        {"objectName", [&](const Json& v) { c.objectName = asText(v); }},
        {"characterName",
         [&](const Json& v) {
             c.characterName = asText(v);
             if (!isIdentifier(c.characterName))
                 fail(inQuotes(c.characterName) + " is not a character identifier (letters and digits, e.g. \"HuTao\")");
         }},
        {"displayName", [&](const Json& v) { c.displayName = asText(v); }},
        {"stars",
         [&](const Json& v) {
             // Stars stay text for characters: "5" passes, "5.0" fails on the dot, and a bare
             // number 5 is already refused by asText.
             c.stars = asText(v);
             if (c.stars.empty() || !std::all_of(c.stars.begin(), c.stars.end(),
                                                 [](unsigned char ch) { return std::isdigit(ch); }))
                 fail(inQuotes(c.stars) + " is not written in decimal digits");
         }},
        {"characterImage", [&](const Json& v) { c.characterImage = asPicture(v, assets); }},
        {"characterElement", [&](const Json& v) { c.characterElement = asEnum(v, kElements); }},
        {"characterWeapon", [&](const Json& v) { c.characterWeapon = asEnum(v, kWeaponTypes); }},
        {"kaldrunVersion", [&](const Json& v) { c.kaldrunVersion = asText(v); }},
    };
    readFields(j, "character", readers);
    if (!c.characterImage) fail("field \"characterImage\": missing picture");
    // The identifier test above runs only when the field is present; this catches a record that
    // leaves it out.
    if (c.characterName.empty()) fail("field \"characterName\": missing");
    // Done after all fields are read, because characterName may come later in the object than
    // displayName.
    if (c.displayName.empty()) c.displayName = c.characterName;
    return c;
}

GameWeapon decodeWeapon(const Json& j, const engine::AssetLibrary& assets) {
    GameWeapon w;
    FieldReaders readers = {
        {"objectName", [&](const Json& v) { w.objectName = asText(v); }},
        {"weaponName", [&](const Json& v) { w.weaponName = asText(v); }},
        {"weaponImage", [&](const Json& v) { w.weaponImage = asPicture(v, assets); }},
        {"stars", [&](const Json& v) { w.stars = asInt(v); }},
        {"category", [&](const Json& v) { w.category = asEnum(v, kCategories); }},
        {"kaldrunVersion", [&](const Json& v) { w.kaldrunVersion = asText(v); }},
    };
    readFields(j, "weapon", readers);
    // Catches both a missing field and an explicit null.
    if (!w.weaponImage) fail("field \"weaponImage\": missing picture");
    return w;
}

GameMonster decodeMonster(const Json& j, const engine::AssetLibrary& assets) {
    GameMonster m;
    FieldReaders readers = {
        {"objectName", [&](const Json& v) { m.objectName = asText(v); }},
        {"monsterName", [&](const Json& v) { m.monsterName = asText(v); }},
        {"monsterImage", [&](const Json& v) { m.monsterImage = asPicture(v, assets); }},
    };
    readFields(j, "monster", readers);
    if (!m.monsterImage) fail("field \"monsterImage\": missing picture");
    return m;
}

// The object name of entry i of a list, checked to be a usable identifier.
std::string recordName(const Json& entry, const char* kind, std::size_t i) {
    // Until the name is known, the zero-based position identifies the record, so the first weapon
    // is "weapon #0".
    std::string label = std::string(kind) + " #" + std::to_string(i);
    if (!entry.is_object()) fail(label + ": must be an object, found " + engine::jsonTypeName(entry));
    auto it = entry.find("objectName");
    if (it == entry.end()) fail(label + ": field \"objectName\": missing");
    if (!it->is_string()) fail(label + ": field \"objectName\": expected a text, found " + engine::jsonTypeName(*it));
    auto name = it->get<std::string>();
    // Looser than isIdentifier: punctuation is allowed, so "Iron-Sword" passes and "Iron Sword"
    // fails.
    if (name.empty() || std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }))
        fail(label + ": field \"objectName\": " + inQuotes(name) + " is not an identifier (empty or with spaces)");
    return name;
}

// The list must be present, but it may be empty.
const Json& recordList(const Json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) fail(std::string("list \"") + key + "\" is missing");
    if (!it->is_array()) fail(std::string("list \"") + key + "\" must be a list, found " + engine::jsonTypeName(*it));
    return *it;
}

// Fills the ordered list and the name index with the same shared objects. The name is read ahead
// of decoding so that a decoding error can be labelled with it.
template <class R, class Decode>
void loadRecords(const Json& list, const char* kind, std::vector<std::shared_ptr<R>>& out,
                 std::unordered_map<std::string, std::shared_ptr<R>>& byName, Decode decode) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto name = recordName(list[i], kind, i);
        std::string label = std::string(kind) + " " + inQuotes(name);
        // Checked before the index is written; otherwise the later record would replace the
        // earlier one in the index while both stayed in the list.
        if (byName.count(name)) fail(label + ": field \"objectName\": another " + kind + " has this name");
        std::shared_ptr<R> record;
        try {
            record = std::make_shared<R>(decode(list[i]));
        } catch (const LoadError& e) {
            fail(label + ": " + e.what());
        }
        // The index copies the pointer first, since the next line moves it away and leaves record
        // null.
        byName[name] = record;
        out.push_back(std::move(record));
    }
}

}  // namespace

// Parse errors get the path here; errors in the content get it from fromJson.
Catalogue Catalogue::load(const std::string& path, const engine::AssetLibrary& assets) {
    Json doc;
    try {
        doc = Json::parse(engine::readFile(path));
    } catch (const Json::parse_error& e) {
        throw LoadError(path + ": not valid JSON: " + e.what());
    }
    return fromJson(doc, path, assets);
}

Catalogue Catalogue::fromJson(const Json& doc, const std::string& fileName, const engine::AssetLibrary& assets) {
    Catalogue cat;
    try {
        if (!doc.is_object()) fail("the catalogue must be an object, found " + engine::jsonTypeName(doc));
        // The three simple lists must be complete before any material is decoded, because
        // decodeInto looks up monsters, characters and weapons by name.
        loadRecords(recordList(doc, "monsters"), "monster", cat.monsters, cat.monsterByName_,
                    [&](const Json& j) { return decodeMonster(j, assets); });
        loadRecords(recordList(doc, "characters"), "character", cat.characters, cat.characterByName_,
                    [&](const Json& j) { return decodeCharacter(j, assets); });
        // The file's order gives characters new to this process the enumeration values that follow.
        for (auto& ch : cat.characters) {
            // Records with different object names could still share a characterName. They would
            // then share one enumeration value, and a material's characterList could not tell them
            // apart.
            if (!cat.characterIdentifiers_.insert(ch->characterName).second)
                fail("character " + inQuotes(ch->objectName) + ": field \"characterName\": another character has this identifier");
            // A built-in identifier keeps its value; the first new one in the process gets 34, the
            // next 35.
            GameMaterial::enumerateCharacter(ch->characterName);
        }
        loadRecords(recordList(doc, "weapons"), "weapon", cat.weapons, cat.weaponByName_,
                    [&](const Json& j) { return decodeWeapon(j, assets); });

        // Materials name each other (craftMaterial), also forwards: register every name first.
        const Json& list = recordList(doc, "materials");
        std::vector<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto name = recordName(list[i], "material", i);
            if (cat.materialByName_.count(name))
                fail("material " + inQuotes(name) + ": field \"objectName\": another material has this name");
            // The shell gives the name an address to point to before its fields are known. Entry i
            // of list, names and cat.materials is the same material, which the second pass relies
            // on.
            auto shell = std::make_shared<GameMaterial>();
            shell->objectName = name;
            cat.materialByName_[name] = shell;
            cat.materials.push_back(shell);
            names.push_back(name);
        }
        // Covers both the decoding and the loop check, since either can fail after craftMaterial
        // links have been set.
        try {
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto& m = *cat.materials[i];
                std::string label = "material " + inQuotes(names[i]);
                try {
                    decodeInto(m, list[i], cat, assets);
                    if (!m.materialImage) fail("field \"materialImage\": missing picture");
                    // The two craft fields go together and are compared once both are read: 0 with
                    // no material passes, 3 with no material fails here, and a material with 0 or
                    // less fails in the next test.
                    if (m.craftNumber != 0 && !m.craftMaterial)
                        fail("field \"craftMaterial\": missing while craftNumber is " + std::to_string(m.craftNumber));
                    if (m.craftMaterial && m.craftNumber <= 0)
                        fail("field \"craftNumber\": must be positive when craftMaterial is set");
                } catch (const LoadError& e) {
                    fail(label + ": " + e.what());
                }
            }
            // A crafting chain must end: following craftMaterial never comes back.
            for (auto& m : cat.materials) {
                // Walks from each material until the chain ends in null or meets a material twice.
                // With A made from B, B from C and C from B, the walk from A fails when it reaches
                // B again, and the error names A. It has to wait until every shell is filled, as
                // an unfilled one looks like the end of a chain.
                std::set<const GameMaterial*> seen{m.get()};
                for (auto* step = m->craftMaterial.get(); step; step = step->craftMaterial.get())
                    if (!seen.insert(step).second)
                        fail("material " + inQuotes(m->objectName) + ": field \"craftMaterial\": the crafting chain loops");
            }
        } catch (...) {
            // If A and B name each other, each keeps the other alive even after cat is destroyed;
            // dropping the links lets both be freed.
            for (auto& m : cat.materials) m->craftMaterial.reset();  // no reference cycles left behind
            throw;
        }
    } catch (const LoadError& e) {
        // The outermost label, so a message reads file, record, field, then the problem.
        throw LoadError(fileName + ": " + e.what());
    }
    return cat;
}

// Uses find because operator[] would insert a null entry for an unknown name. The result is the
// catalogue's own object, so a change made through it shows to all its holders.
std::shared_ptr<GameMaterial> Catalogue::material(const std::string& objectName) const {
    auto it = materialByName_.find(objectName);
    return it == materialByName_.end() ? nullptr : it->second;
}

std::shared_ptr<GameCharacter> Catalogue::character(const std::string& objectName) const {
    auto it = characterByName_.find(objectName);
    return it == characterByName_.end() ? nullptr : it->second;
}

std::shared_ptr<GameWeapon> Catalogue::weapon(const std::string& objectName) const {
    auto it = weaponByName_.find(objectName);
    return it == weaponByName_.end() ? nullptr : it->second;
}

std::shared_ptr<GameMonster> Catalogue::monster(const std::string& objectName) const {
    auto it = monsterByName_.find(objectName);
    return it == monsterByName_.end() ? nullptr : it->second;
}

// The keys must match the reader table in decodeInto: a key written here without a reader there
// makes readFields reject the stored record.
engine::Json encodeMaterial(const GameMaterial& m) {
    Json j = Json::object();
    j["objectName"] = m.objectName;
    j["objectToAscend"] = pictureJson(m.objectToAscend);
    j["stars"] = m.stars;
    j["materialImage"] = pictureJson(m.materialImage);
    Json characters = Json::array();
    // Written as identifiers because values from 34 up depend on the order in which characters
    // were added in this process.
    for (auto c : m.characterList) characters.push_back(GameMaterial::characterIdentifier(c));
    j["characterList"] = characters;
    Json weapons = Json::array();
    // An empty pointer has no name to write, so it is left out.
    for (auto& w : m.weaponAscensionUsage)
        if (w) weapons.push_back(w->objectName);
    j["weaponAscensionUsage"] = weapons;
    j["materialName"] = m.materialName;
    j["currentQuantity"] = m.currentQuantity;
    j["maxQuantity"] = m.maxQuantity;
    j["source"] = m.source;
    j["cost"] = m.cost;
    j["cost2"] = m.cost2;
    j["anemoSigilCost"] = m.anemoSigilCost;
    j["geoSigilCost"] = m.geoSigilCost;
    j["masterlessStardust"] = m.masterlessStardust;
    j["masterlessStarglitterCost"] = m.masterlessStarglitterCost;
    j["moraCost"] = m.moraCost;
    j["craftingType"] = enumName(m.craftingType, kCraftingTypes);
    // Only the name is written; decoding links back to the catalogue's material instead of
    // rebuilding the chain.
    j["craftMaterial"] = m.craftMaterial ? Json(m.craftMaterial->objectName) : Json(nullptr);
    j["craftNumber"] = m.craftNumber;
    Json monsters = Json::array();
    for (auto& monster : m.droppedByMonster)
        if (monster) monsters.push_back(monster->objectName);
    j["droppedByMonster"] = monsters;
    Json days = Json::array();
    for (auto d : m.dayTimeList) days.push_back(GameMaterial::dayTimeName(d));
    j["dayTimeList"] = days;
    j["kaldrunVersion"] = m.kaldrunVersion;
    j["bossMaterial"] = m.bossMaterial;
    j["monsterDropMaterial"] = m.monsterDropMaterial;
    j["localSpecialty"] = m.localSpecialty;
    j["templeMaterial"] = m.templeMaterial;
    return j;
}

// Returns a material separate from the catalogue's, though the weapons, monsters and craftMaterial
// it refers to are shared with it. The picture and craftNumber checks belong to fromJson and are
// not repeated here.
std::shared_ptr<GameMaterial> decodeMaterial(const engine::Json& j, const Catalogue& catalogue,
                                             const engine::AssetLibrary& assets) {
    auto m = std::make_shared<GameMaterial>();
    decodeInto(*m, j, catalogue, assets);
    return m;
}
