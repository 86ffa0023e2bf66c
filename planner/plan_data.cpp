// Reads planning.json into plain records. Every value is checked for its type
// and range; a problem throws DataError naming its place ("characters[3].gem").
#include "planner/plan_data.h"

#include <nlohmann/json.hpp>

namespace planner {

namespace {

using Json = nlohmann::json;

constexpr const char* kKindNames[kMaterialKindCount] = {
    "gem", "boss", "weeklyBoss", "crown", "localSpecialty", "common", "elite", "talentBook", "weaponMaterial",
};

// A value and the path that leads to it, for messages.
struct At {
    const Json& j;
    std::string path;

    [[noreturn]] void fail(const std::string& what) const { throw DataError(path + ": " + what); }
    At operator[](const char* key) const {
        if (!j.is_object()) fail("expected an object");
        auto it = j.find(key);
        if (it == j.end()) At{j, path + "." + key}.fail("missing");
        return {*it, path + "." + key};
    }
    At operator[](std::size_t i) const { return {j[i], path + "[" + std::to_string(i) + "]"}; }
    const Json& list() const {
        if (!j.is_array()) fail("expected a list");
        return j;
    }
    std::size_t size() const { return list().size(); }
    std::string text() const {
        if (!j.is_string() || j.get_ref<const std::string&>().empty()) fail("expected a non-empty text");
        return j.get<std::string>();
    }
    std::string textOrNull() const { return j.is_null() ? std::string() : text(); }
    std::int64_t integer(std::int64_t lo, std::int64_t hi) const {
        if (!j.is_number_integer()) fail("expected an integer");
        auto v = j.get<std::int64_t>();
        if (v < lo || v > hi) fail("expected " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    }
    std::int32_t count() const { return static_cast<std::int32_t>(integer(0, 1'000'000)); }
    double number() const {
        if (!j.is_number() || j.get<double>() < 0) fail("expected a number of at least 0");
        return j.get<double>();
    }
    MaterialKind kind() const {
        MaterialKind k;
        if (!kindFromName(text(), k)) fail("not a material kind");
        return k;
    }
    Amount amount() const { return {static_cast<std::int32_t>((*this)["tier"].integer(0, 4)), (*this)["count"].count()}; }
    std::int64_t mora() const { return (*this)["mora"].integer(0, 100'000'000); }
};

template <class T, class F>
std::vector<T> readList(const At& at, F read) {
    std::vector<T> out;
    for (std::size_t i = 0; i < at.size(); ++i) out.push_back(read(at[i]));
    return out;
}

// {"2": key, ..., "10": key} into an array indexed by level.
std::array<std::string, 11> byLevel(const At& at) {
    std::array<std::string, 11> out;
    for (int level = 2; level <= 10; ++level) out[level] = at[std::to_string(level).c_str()].text();
    return out;
}

std::vector<std::int64_t> expTable(const At& at) {
    auto out = readList<std::int64_t>(at, [](const At& e) { return e.integer(0, 100'000'000); });
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i] < out[i - 1]) at[i].fail("totals must not fall");
    if (out.empty() || out[0] != 0) at.fail("must start at 0 for level 1");
    return out;
}

std::vector<ExpItem> expItems(const At& at) {
    return readList<ExpItem>(at, [](const At& e) {
        return ExpItem{e["key"].text(), e["name"].text(), static_cast<std::int32_t>(e["stars"].integer(1, 5)),
                       e["exp"].integer(1, 1'000'000)};
    });
}

Tables readTables(const At& t) {
    Tables out;
    out.characterAscension = readList<CharacterPhase>(t["characterAscension"], [](const At& p) {
        return CharacterPhase{static_cast<std::int32_t>(p["phase"].integer(1, 6)),
                              static_cast<std::int32_t>(p["levelCapBefore"].integer(1, 100)),
                              static_cast<std::int32_t>(p["levelCapAfter"].integer(1, 100)),
                              p["gem"].amount(),
                              p["bossMaterialCount"].count(),
                              p["localSpecialtyCount"].count(),
                              p["commonMaterial"].amount(),
                              p.mora()};
    });
    for (std::size_t i = 0; i < out.characterAscension.size(); ++i)
        if (out.characterAscension[i].phase != static_cast<std::int32_t>(i + 1))
            t["characterAscension"][i].fail("phases must run 1, 2, ... in order");
    out.talentLevels = readList<TalentLevel>(t["talentLevels"], [](const At& l) {
        return TalentLevel{static_cast<std::int32_t>(l["level"].integer(2, 10)),
                           static_cast<std::int32_t>(l["requiredAscensionPhase"].integer(0, 6)),
                           l["book"].amount(),
                           l["commonMaterial"].amount(),
                           l["weeklyBossMaterialCount"].count(),
                           l["crownCount"].count(),
                           l.mora()};
    });
    for (std::size_t i = 0; i < out.talentLevels.size(); ++i)
        if (out.talentLevels[i].level != static_cast<std::int32_t>(i + 2))
            t["talentLevels"][i].fail("levels must run 2, 3, ... in order");
    out.talentExceptions = readList<TalentException>(t["talentExceptions"], [](const At& e) {
        return TalentException{e["character"].text(), static_cast<std::int32_t>(e["level"].integer(2, 10)),
                               e["weeklyBossMaterialCount"].count()};
    });
    const At weapons = t["weaponAscension"];
    if (!weapons.j.is_object()) weapons.fail("expected an object by stars");
    for (auto it = weapons.j.begin(); it != weapons.j.end(); ++it) {
        At table{it.value(), weapons.path + "." + it.key()};
        int stars = (it.key().size() == 1 && it.key()[0] >= '1' && it.key()[0] <= '5') ? it.key()[0] - '0' : 0;
        if (!stars) table.fail("expected stars 1 to 5");
        WeaponTable w;
        w.maxAscensionPhase = static_cast<std::int32_t>(table["maxAscensionPhase"].integer(1, 6));
        w.maxLevel = static_cast<std::int32_t>(table["maxLevel"].integer(1, 100));
        w.phases = readList<WeaponPhase>(table["phases"], [](const At& p) {
            return WeaponPhase{static_cast<std::int32_t>(p["phase"].integer(1, 6)),
                               static_cast<std::int32_t>(p["levelCapBefore"].integer(1, 100)),
                               static_cast<std::int32_t>(p["levelCapAfter"].integer(1, 100)),
                               p["domainMaterial"].amount(),
                               p["eliteMaterial"].amount(),
                               p["commonMaterial"].amount(),
                               p.mora()};
        });
        if (static_cast<std::int32_t>(w.phases.size()) != w.maxAscensionPhase)
            table["phases"].fail("expected one row per phase up to maxAscensionPhase");
        for (std::size_t i = 0; i < w.phases.size(); ++i)
            if (w.phases[i].phase != static_cast<std::int32_t>(i + 1)) table["phases"][i].fail("phases must run 1, 2, ... in order");
        out.weaponAscension[stars] = std::move(w);
    }
    if (out.characterAscension.empty()) t["characterAscension"].fail("expected the phases from 1 on");
    if (out.talentLevels.size() != 9) t["talentLevels"].fail("expected the levels 2 to 10");
    out.characterExp = expTable(t["characterExp"]);
    if (static_cast<std::int32_t>(out.characterExp.size()) < out.characterAscension.back().levelCapAfter)
        t["characterExp"].fail("expected a total for every level up to the highest cap");
    const At wexp = t["weaponExp"];
    if (!wexp.j.is_object()) wexp.fail("expected an object by stars");
    for (auto it = wexp.j.begin(); it != wexp.j.end(); ++it)
        out.weaponExp[std::atoi(it.key().c_str())] = expTable({it.value(), wexp.path + "." + it.key()});
    const At items = t["expItems"];
    out.characterExpItems = expItems(items["character"]);
    out.weaponExpItems = expItems(items["weapon"]);
    out.characterMoraPerExp = items["characterMoraPerExp"].number();
    out.weaponMoraPerExp = items["weaponMoraPerExp"].number();
    return out;
}

}  // namespace

const char* kindName(MaterialKind k) {
    auto i = static_cast<int>(k);
    return i >= 0 && i < kMaterialKindCount ? kKindNames[i] : "";
}

bool kindFromName(const std::string& text, MaterialKind& out) {
    for (int i = 0; i < kMaterialKindCount; ++i)
        if (text == kKindNames[i]) {
            out = static_cast<MaterialKind>(i);
            return true;
        }
    return false;
}

PlanData PlanData::parse(const std::string& text) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw DataError(std::string("not valid JSON: ") + e.what());
    }
    const At root{doc, "planning"};
    if (root["format"].integer(1, 1'000'000) != 1) root["format"].fail("this build reads format 1");
    PlanData d;
    d.materials = readList<MaterialInfo>(root["materials"], [](const At& m) {
        return MaterialInfo{m["key"].text(), m["kind"].kind(), m["family"].text(),
                            static_cast<std::int32_t>(m["tier"].integer(1, 4))};
    });
    d.families = readList<Family>(root["families"], [](const At& f) {
        Family out{f["family"].text(), f["kind"].kind(), {}};
        out.tiers = readList<std::string>(f["tiers"], [](const At& k) { return k.text(); });
        if (out.tiers.empty()) f["tiers"].fail("a family has at least one tier");
        return out;
    });
    d.characters = readList<CharacterPlan>(root["characters"], [](const At& c) {
        CharacterPlan out{c["key"].text(), c["gem"].text(), c["bossMaterial"].textOrNull(),
                          c["localSpecialty"].text(), c["common"].text(), {}, c["crown"].text()};
        out.talents = readList<TalentGroup>(c["talents"], [](const At& g) {
            TalentGroup group;
            group.talents = readList<std::string>(g["talents"], [](const At& t) { return t.text(); });
            group.bookByLevel = byLevel(g["bookByLevel"]);
            group.commonByLevel = byLevel(g["commonByLevel"]);
            group.weeklyBossMaterial = g["weeklyBossMaterial"].text();
            return group;
        });
        if (out.talents.empty()) c["talents"].fail("a character has at least one talent group");
        return out;
    });
    d.weapons = readList<WeaponPlan>(root["weapons"], [](const At& w) {
        return WeaponPlan{w["key"].text(),
                          static_cast<std::int32_t>(w["stars"].integer(1, 5)),
                          static_cast<std::int32_t>(w["maxAscensionPhase"].integer(1, 6)),
                          static_cast<std::int32_t>(w["maxLevel"].integer(1, 100)),
                          w["domain"].text(),
                          w["elite"].text(),
                          w["common"].text()};
    });
    d.tables = readTables(root["tables"]);
    d.index();

    // Every name the records use resolves.
    auto needMaterial = [&](const std::string& key, const std::string& where) {
        if (!d.material(key)) throw DataError(where + ": no material " + key);
    };
    auto needFamily = [&](const std::string& name, const std::string& where) {
        if (!d.family(name)) throw DataError(where + ": no family " + name);
    };
    for (auto& f : d.families)
        for (auto& k : f.tiers) needMaterial(k, "family " + f.name);
    for (auto& c : d.characters) {
        std::string where = "character " + c.key;
        needFamily(c.gem, where);
        needFamily(c.common, where);
        if (!c.bossMaterial.empty()) needMaterial(c.bossMaterial, where);
        needMaterial(c.localSpecialty, where);
        needMaterial(c.crown, where);
        for (auto& g : c.talents) {
            needMaterial(g.weeklyBossMaterial, where);
            for (int level = 2; level <= 10; ++level) {
                needMaterial(g.bookByLevel[level], where);
                needMaterial(g.commonByLevel[level], where);
            }
        }
    }
    for (auto& w : d.weapons) {
        for (auto* f : {&w.domain, &w.elite, &w.common}) needFamily(*f, "weapon " + w.key);
        if (!d.tables.weaponAscension.count(w.stars))
            throw DataError("weapon " + w.key + ": no ascension table for " + std::to_string(w.stars) + " stars");
    }
    return d;
}

void PlanData::index() {
    auto build = [](auto& list, auto& at, auto keyOf, const char* what) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!at.emplace(keyOf(list[i]), i).second) throw DataError(std::string("two ") + what + " named " + keyOf(list[i]));
    };
    build(materials, materialAt_, [](const MaterialInfo& m) { return m.key; }, "materials");
    build(families, familyAt_, [](const Family& f) { return f.name; }, "families");
    build(characters, characterAt_, [](const CharacterPlan& c) { return c.key; }, "characters");
    build(weapons, weaponAt_, [](const WeaponPlan& w) { return w.key; }, "weapons");
}

namespace {
template <class T>
const T* lookup(const std::vector<T>& list, const std::map<std::string, std::size_t>& at, const std::string& key) {
    auto it = at.find(key);
    return it == at.end() ? nullptr : &list[it->second];
}
}  // namespace

const MaterialInfo* PlanData::material(const std::string& key) const { return lookup(materials, materialAt_, key); }
const ExpItem* PlanData::expItem(const std::string& key, bool* weapon) const {
    for (auto* items : {&tables.characterExpItems, &tables.weaponExpItems})
        for (auto& item : *items)
            if (item.key == key) {
                if (weapon) *weapon = items == &tables.weaponExpItems;
                return &item;
            }
    return nullptr;
}
const Family* PlanData::family(const std::string& name) const { return lookup(families, familyAt_, name); }
const CharacterPlan* PlanData::character(const std::string& key) const { return lookup(characters, characterAt_, key); }
const WeaponPlan* PlanData::weapon(const std::string& key) const { return lookup(weapons, weaponAt_, key); }

}  // namespace planner
