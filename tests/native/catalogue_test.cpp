// The shipped catalogue, its pictures and sounds, and the one material encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "engine/reflect.h"

// Readable weekday names in failure messages.
void PrintTo(GameMaterial::DayTime d, std::ostream* os) { *os << GameMaterial::dayTimeName(d); }

namespace {

using engine::Json;
using Day = GameMaterial::DayTime;

// The value ends in a slash because relative paths, including the file field of pictures and
// clips, are appended to it without a separator.
const std::string kData = std::string(FP_SOURCE_DIR) + "/data/";

// The order in the constructor matters: both asset indexes are loaded before the catalogue,
// because Catalogue::load gets the library as an argument and picture ids in the records have to
// be found there. The same file is also kept as parsed JSON, so that the loading tests can alter a
// copy of it and feed that to Catalogue::fromJson.
struct Shipped {
    engine::AssetLibrary assets;
    Catalogue catalogue;
    Json doc;
    Shipped() {
        assets.loadIndex(kData + "pictures/index.json");
        assets.loadIndex(kData + "sounds/index.json");
        catalogue = Catalogue::load(kData + "catalogue/catalogue.json", assets);
        doc = Json::parse(engine::readFile(kData + "catalogue/catalogue.json"));
    }
};

// The data is loaded on the first call and then shared by the tests in this process, so picture
// and record pointers can be compared between tests. It is handed out as const; a test that wants
// to change something has to copy it first. If loading throws, the static stays uninitialised and
// the next call tries again.
const Shipped& shipped() {
    static const Shipped s;
    return s;
}

// Success means that the path can be opened for reading; the content is not looked at.
bool fileExists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// Turns enumeration values into their texts in the same order, so that usage lists can be compared
// with the objectName of character records.
std::vector<std::string> identifiers(const std::vector<GameMaterial::Character>& list) {
    std::vector<std::string> out;
    for (auto c : list) out.push_back(GameMaterial::characterIdentifier(c));
    return out;
}

// Works for the record types that have an objectName. The order of the list is kept and the names
// are copied, so the result does not depend on the records afterwards. Entries are dereferenced
// directly, so the list must not hold null pointers.
template <class R>
std::vector<std::string> objectNames(const std::vector<std::shared_ptr<R>>& list) {
    std::vector<std::string> out;
    for (auto& r : list) out.push_back(r->objectName);
    return out;
}

// The comparison is exact, including upper and lower case.
bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// The flags are tried in a fixed order and the first one set wins. "monster" is the fallback and
// does not look at monsterDropMaterial, so a material with no flag at all also lands there. The
// answer is unambiguous only when flagCount gives 1, which EachMaterialSitsInExactlyOneSection
// demands of the shipped records.
std::string section(const GameMaterial& m) {
    if (m.bossMaterial) return "boss";
    if (m.templeMaterial) return "temple";
    if (m.localSpecialty) return "local";
    return "monster";
}

// Each bool counts as 0 or 1, so a result of 1 means exactly one section, 0 means none and 2 or
// more means that sections overlap.
int flagCount(const GameMaterial& m) {
    return int(m.bossMaterial) + int(m.templeMaterial) + int(m.localSpecialty) + int(m.monsterDropMaterial);
}

// ---- enumeration texts -------------------------------------------------------

TEST(CatalogueRecords, EnumerationTexts) {
    // The built-in values, then the ones the shipped catalogue appends after them.
    const int known = static_cast<int>(shipped().catalogue.characters.size());
    // The value known equals the number of characters and is therefore the first one past the end,
    // so its text must be empty, just like the text for -1. Asking for the size also makes sure
    // that the catalogue is loaded before the texts are read.
    struct Row { int value; const char* text; };
    for (auto row : {Row{0, "Amber"}, Row{18, "TravelerAnemo"}, Row{19, "TravelerGeo"}, Row{30, "HuTao"},
                     Row{33, "Yanfei"}, Row{known, ""}, Row{-1, ""}})
        EXPECT_EQ(GameMaterial::characterIdentifier(static_cast<GameMaterial::Character>(row.value)), row.text)
            << row.value;
    // Weekdays start at 2, after None and Weekly, and Sunday at 8 is the last value, so 9 must
    // give an empty text. The texts are C strings, hence the comparison by content instead of by
    // pointer.
    for (auto row : {Row{0, "None"}, Row{1, "Weekly"}, Row{2, "Monday"}, Row{5, "Thursday"}, Row{8, "Sunday"},
                     Row{9, ""}})
        EXPECT_STREQ(GameMaterial::dayTimeName(static_cast<Day>(row.value)), row.text) << row.value;
}

// ---- the shipped catalogue ---------------------------------------------------

TEST(CatalogueShipped, HoldsTheWholeScope) {
    auto& c = shipped().catalogue;
    // Everything of the first catalogue is still there (stored boards name it); the
    // exact counts of the current facts are checked against the fact files.
    EXPECT_GE(c.characters.size(), 34u + 88u);
    // These are lower bounds: adding records keeps the test passing, while losing records below
    // the bound fails it.
    EXPECT_GE(c.weapons.size(), 234u);
    EXPECT_GE(c.materials.size(), 467u);
    EXPECT_GE(c.monsters.size(), 304u);
    // Yanfei has value 33, so 34 is the next one. It has to name the record at index 34, which
    // ties the enumeration value to the position in the list.
    EXPECT_EQ(GameMaterial::characterIdentifier(static_cast<GameMaterial::Character>(34)), c.characters[34]->characterName);
    // The set collects the distinct ratings. Equality with 1 to 5 demands that each rating occurs
    // on some weapon and that no other rating does.
    std::set<int> weaponStars;
    for (auto& w : c.weapons) weaponStars.insert(w->stars);
    EXPECT_EQ(weaponStars, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(CatalogueShipped, CharacterNamesAreTheEnumerationIdentifiers) {
    std::set<std::string> names;
    for (auto& ch : shipped().catalogue.characters) {
        EXPECT_EQ(ch->characterName, ch->objectName);
        // Character stars are text, unlike the integer stars of weapons and materials, so they are
        // compared with "4" and "5".
        EXPECT_TRUE(ch->stars == "4" || ch->stars == "5") << ch->objectName << " stars " << ch->stars;
        names.insert(ch->characterName);
    }
    // Built from the enumeration side, one text for each index. Comparing it with the names from
    // the records finds a missing or an extra name but says nothing about order, which is why the
    // built-in values are compared by position afterwards.
    std::set<std::string> all;
    for (std::size_t i = 0; i < shipped().catalogue.characters.size(); ++i)
        all.insert(GameMaterial::characterIdentifier(static_cast<GameMaterial::Character>(i)));
    EXPECT_EQ(names, all);
    // The built-in values keep their place at the head of the file.
    for (int i = 0; i < GameMaterial::kCharacterCount; ++i)
        EXPECT_EQ(shipped().catalogue.characters[i]->characterName,
                  GameMaterial::characterIdentifier(static_cast<GameMaterial::Character>(i)));
}

// Names must differ across the four kinds together, not just inside one list: a weapon and a
// monster with the same objectName would fail here.
TEST(CatalogueShipped, ObjectNamesAreDistinctIdentifiers) {
    auto& c = shipped().catalogue;
    std::vector<std::string> all;
    for (auto& list : {objectNames(c.materials), objectNames(c.characters), objectNames(c.weapons),
                       objectNames(c.monsters)})
        all.insert(all.end(), list.begin(), list.end());
    // A set drops repeated names, so its size equals that of the vector only when there are no
    // duplicates. With 3 names of which 2 are equal, the sizes would be 2 and 3.
    std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
    // The loader test with "The Oceanid" shows the other side of this rule: a name with a space is
    // refused.
    for (auto& n : all) EXPECT_EQ(n.find(' '), std::string::npos) << n;
}

TEST(CatalogueShipped, EveryRecordHasItsOwnPictureOnDisk) {
    auto& c = shipped().catalogue;
    // Holds the picture objects seen so far. It lives outside the lambda so that sharing is also
    // noticed between records of different kinds.
    std::set<const engine::Picture*> used;
    // The ASSERT inside the lambda leaves just this one call when the picture is null. The loops
    // below then go on with the next record, so one run can report several missing pictures.
    auto check = [&](const engine::Picture* p, const std::string& expectedId) {
        ASSERT_NE(p, nullptr) << expectedId;
        EXPECT_EQ(p->id, expectedId);
        EXPECT_FALSE(p->name.empty()) << expectedId;
        EXPECT_TRUE(fileExists(kData + p->file)) << p->file;
        // insert reports false in second when the pointer is already in the set, which means that
        // an earlier record uses the same Picture object.
        EXPECT_TRUE(used.insert(p).second) << expectedId << " shared with another record";
    };
    // The expected id is the kind, a slash and the objectName, for example "material/Qingxin". A
    // new record therefore needs a picture registered under exactly that id.
    for (auto& m : c.materials) check(m->materialImage, "material/" + m->objectName);
    for (auto& ch : c.characters) check(ch->characterImage, "character/" + ch->objectName);
    for (auto& w : c.weapons) check(w->weaponImage, "weapon/" + w->objectName);
    for (auto& m : c.monsters) check(m->monsterImage, "monster/" + m->objectName);
}

// Display names carry the spaces and punctuation that ids leave out: "weapon/AmosBow" has to be
// shown as "Amos' Bow".
TEST(CatalogueShipped, PictureNamesAreWhatAPlayerReads) {
    auto& assets = shipped().assets;
    struct Row { const char* id; const char* name; };
    for (auto row : {Row{"character/HuTao", "Hu Tao"}, Row{"character/TravelerGeo", "Traveler (Geo)"},
                     Row{"weapon/AmosBow", "Amos' Bow"}, Row{"material/BasaltPillar", "Basalt Pillar"},
                     Row{"monster/LupusBoreasDominatorOfWolves", "Lupus Boreas, Dominator of Wolves"},
                     Row{"star", "Star"}, Row{"edit", "Edit"}}) {
        auto* p = assets.picture(row.id);
        ASSERT_NE(p, nullptr) << row.id;
        EXPECT_EQ(p->name, row.name);
    }
}

TEST(CatalogueShipped, InterfacePicturesExist) {
    auto& assets = shipped().assets;
    // These ids have no kind prefix, unlike the pictures that belong to records.
    for (const char* id : {"star", "edit", "element_anemo", "element_cryo", "element_electro", "element_dendro",
                           "element_geo", "element_hydro", "element_pyro", "currency_anemo_sigil",
                           "currency_geo_sigil", "currency_masterless_stardust", "currency_masterless_starglitter",
                           "currency_mora", "app_icon", "check", "plus", "minus", "back", "sound_on", "sound_off",
                           "white"}) {
        auto* p = assets.picture(id);
        // A missing id ends the test here, since the next line dereferences the picture; the ids
        // after it are then not checked in that run.
        ASSERT_NE(p, nullptr) << id;
        EXPECT_TRUE(fileExists(kData + p->file)) << p->file;
    }
}

// The header is read at the fixed offsets of the plain WAV layout: a 12 byte RIFF part, a 24 byte
// format chunk and then the data chunk.
TEST(CatalogueShipped, SoundsAreShortMono16BitClips) {
    auto& assets = shipped().assets;
    for (const char* id : {"click", "tap1", "tap2", "tap3", "tap4", "plusminus"}) {
        auto* clip = assets.clip(id);
        ASSERT_NE(clip, nullptr) << id;
        auto bytes = engine::readFile(kData + clip->file);
        // 44 bytes is the length of that header. The check must stop the test on a shorter file,
        // because the lambdas below index up to byte 43 without a bounds check.
        ASSERT_GE(bytes.size(), 44u) << id;
        // Numbers in the file are little-endian. The step through uint8_t is needed because char
        // may be signed, and a byte of 0x80 or more would otherwise be sign-extended and spoil the
        // upper bits. Bytes 0x22 0x56 give 0x5622, which is 22050.
        auto u16 = [&](std::size_t at) { return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8; };
        // Combines two 16-bit halves, low half first; the shift binds tighter than the or, so just
        // the second half is moved up.
        auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 4), "WAVE");
        EXPECT_EQ(u16(22), 1u) << id << " channels";
        EXPECT_EQ(u32(24), 22050u) << id << " rate";
        EXPECT_EQ(u16(34), 16u) << id << " bits";
        // The data chunk has to follow the format chunk directly. A clip with an extra chunk in
        // between, such as metadata, fails here, and the size at offset 40 would not be the size
        // of the samples.
        EXPECT_EQ(bytes.substr(36, 4), "data");
        // The byte count is divided by 2 bytes per sample and by the rate: 4410 bytes are 2205
        // samples, or 0.1 seconds. The limits below thus allow sizes between 441 and 6615 bytes.
        double seconds = u32(40) / 2.0 / 22050.0;
        EXPECT_GT(seconds, 0.01) << id;
        EXPECT_LT(seconds, 0.15) << id;
    }
}

TEST(CatalogueShipped, WeekdaysFollowTheDomainSchedule) {
    // Vectors compare element by element, so the order inside a triple counts: Thursday, Monday,
    // Sunday would be refused although it names the same days.
    const std::vector<std::vector<Day>> triples = {
        {Day::Monday, Day::Thursday, Day::Sunday},
        {Day::Tuesday, Day::Friday, Day::Sunday},
        {Day::Wednesday, Day::Saturday, Day::Sunday},
    };
    for (auto& m : shipped().catalogue.materials) {
        if (m->templeMaterial) {
            EXPECT_NE(std::find(triples.begin(), triples.end(), m->dayTimeList), triples.end()) << m->objectName;
            // A crafted domain material has to be available on the same days as its ingredient,
            // which keeps the tiers of one family on one schedule.
            if (m->craftMaterial) {
                EXPECT_EQ(m->craftMaterial->dayTimeList, m->dayTimeList) << m->objectName;
            }
        } else {
            EXPECT_TRUE(m->dayTimeList.empty()) << m->objectName << " is not tied to weekdays";
        }
    }
}

TEST(CatalogueShipped, EachMaterialSitsInExactlyOneSection) {
    for (auto& m : shipped().catalogue.materials) {
        EXPECT_EQ(flagCount(*m), 1) << m->objectName;
        // "No sources written" is the initial value of the field, so a record whose source was
        // left out is caught as well as one with an empty text.
        EXPECT_FALSE(m->source.empty() || m->source == "No sources written") << m->objectName;
        // At least one character or weapon must use the material; it fails only when both lists
        // are empty.
        EXPECT_FALSE(m->characterList.empty() && m->weaponAscensionUsage.empty()) << m->objectName << " is unused";
    }
}

TEST(CatalogueShipped, CraftingLinksClimbOneTierAtATime) {
    for (auto& m : shipped().catalogue.materials) {
        if (!m->craftMaterial) {
            // Without an ingredient both the count and the price must be zero, so no half-filled
            // recipe can be left behind.
            EXPECT_EQ(m->craftNumber, 0) << m->objectName;
            EXPECT_EQ(m->moraCost, 0) << m->objectName;
            continue;
        }
        auto& from = *m->craftMaterial;
        // Three pieces of the lower tier make one of the next, as with StainedMask, which is made
        // from DamagedMask for 25 mora.
        EXPECT_EQ(m->craftNumber, 3) << m->objectName;
        EXPECT_GT(m->moraCost, 0) << m->objectName;
        // The stars grow by exactly one along each link, so following the ingredients always leads
        // downwards and has to end.
        EXPECT_EQ(m->stars, from.stars + 1) << m->objectName;
        EXPECT_EQ(section(*m), section(from)) << m->objectName;
        // The lists hold shared pointers, so this demands the same monster records in the same
        // order for both tiers.
        EXPECT_EQ(m->droppedByMonster, from.droppedByMonster) << m->objectName;
    }
}

// Per character: gems, boss drop, weekly drop and crown under boss; three books; one specialty;
// one or two common families of three tiers.
TEST(CatalogueShipped, EveryCharacterAndWeaponHasItsMaterials) {
    auto& c = shipped().catalogue;
    for (auto& ch : c.characters) {
        // Indexing a map creates missing keys with 0, so a section without a hit can be compared
        // below like the others.
        std::map<std::string, int> perSection;
        // Usage is stored on the material, not on the character, so the whole material list is
        // searched for each character.
        for (auto& m : c.materials)
            if (contains(identifiers(m->characterList), ch->objectName)) ++perSection[section(*m)];
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        bool traveler = ch->objectName.rfind("Traveler", 0) == 0;
        if (traveler) {
            EXPECT_GE(perSection["temple"], 7) << ch->objectName;
            // The sum is 6 for a traveler and 7 for TravelerGeo. In the hand-picked facts
            // TravelerGeo uses both DvalinsSigh and TailOfBoreas, while TravelerAnemo uses just
            // the first.
            EXPECT_EQ(perSection["boss"], 4 + int(ch->objectName == "TravelerGeo") + 1 + 1) << ch->objectName;
        } else {
            EXPECT_EQ(perSection["temple"], 3) << ch->objectName;
            EXPECT_EQ(perSection["boss"], 4 + 1 + 1 + 1) << ch->objectName;
        }
        EXPECT_EQ(perSection["local"], 1) << ch->objectName;
        if (traveler) {
            // Common materials come in families of three tiers, so a traveler with several
            // families still has a multiple of three.
            EXPECT_EQ(perSection["monster"] % 3, 0) << ch->objectName;
        } else {
            EXPECT_TRUE(perSection["monster"] == 3 || perSection["monster"] == 6) << ch->objectName;
        }
    }
    for (auto& w : c.weapons) {
        std::map<std::string, int> perSection;
        // Users are matched by pointer, so the usage lists must refer to the very records in the
        // weapon list and not to copies with the same name.
        for (auto& m : c.materials)
            for (auto& user : m->weaponAscensionUsage)
                if (user == w) ++perSection[section(*m)];
        bool short_ = w->stars <= 2;  // 1 and 2 star weapons stop at ascension phase 4
        // Low weapons lack the highest domain tier: DullBlade uses FragmentOfDecarabiansEpic but
        // not ScatteredPieceOfDecarabiansDream. Of the six monster materials they need four.
        EXPECT_EQ(perSection["temple"], short_ ? 3 : 4) << w->objectName;
        EXPECT_EQ(perSection["monster"], short_ ? 4 : 6) << w->objectName;
        // Counts cannot be negative, so a sum of zero means that both sections are empty.
        EXPECT_EQ(perSection["boss"] + perSection["local"], 0) << w->objectName;
    }
}

// Hand-picked facts from the reference tables.
TEST(CatalogueShipped, HandPickedMaterialFacts) {
    // The rows are filled by position, so a new field has to be added to each row at the same
    // place. An empty name list makes no claim at all, whereas days is compared in full, and an
    // empty days list means that the material must have none.
    struct Fact {
        const char* material;
        const char* section;
        std::vector<Day> days;
        std::vector<std::string> usedBy, notUsedBy, weapons, notWeapons, droppedBy;
        // Null stands for a material without a recipe.
        const char* craftFrom;
        int moraCost;
        // Compared with the cost field of the material, not with one of the mora or sigil costs.
        int resin;
    };
    using D = Day;
    const std::vector<Fact> facts = {
        {"GuideToDiligence", "temple", {D::Tuesday, D::Friday, D::Sunday}, {"HuTao", "Ganyu"}, {"Xiao"}, {}, {}, {},
         "TeachingsOfDiligence", 175, 20},
        {"PhilosophiesOfFreedom", "temple", {D::Monday, D::Thursday, D::Sunday}, {"Amber", "TravelerAnemo"}, {}, {},
         {}, {}, "GuideToFreedom", 550, 20},
        // travelers use only the books named for each talent level
        {"TeachingsOfResistance", "temple", {D::Tuesday, D::Friday, D::Sunday}, {"Eula"}, {"TravelerAnemo"}, {}, {},
         {}, nullptr, 0, 20},
        {"DreamOfTheDandelionGladiator", "temple", {D::Wednesday, D::Saturday, D::Sunday}, {}, {},
         {"AmosBow", "WolfsGravestone"}, {}, {}, "ShacklesOfTheDandelionGladiator", 1075, 20},
        // 1 star weapons stop at the third domain tier
        {"ScatteredPieceOfDecarabiansDream", "temple", {D::Monday, D::Thursday, D::Sunday}, {}, {}, {}, {"DullBlade"},
         {}, "FragmentOfDecarabiansEpic", 1075, 20},
        {"FragmentOfDecarabiansEpic", "temple", {D::Monday, D::Thursday, D::Sunday}, {}, {}, {"DullBlade"}, {}, {},
         "DebrisOfDecarabiansCity", 350, 20},
        {"DivineBodyFromGuyun", "temple", {D::Monday, D::Thursday, D::Sunday}, {}, {},
         {"PrimordialJadeWingedSpear"}, {}, {}, "RelicFromGuyun", 1075, 20},
        {"BasaltPillar", "boss", {}, {"Ningguang", "Noelle", "Zhongli", "Albedo"}, {"Diluc"}, {}, {},
         {"GeoHypostasis"}, nullptr, 0, 40},
        {"JuvenileJade", "boss", {}, {"Xiao", "HuTao", "Yanfei"}, {}, {}, {}, {"PrimoGeovishap"}, nullptr, 0, 40},
        {"DvalinsSigh", "boss", {}, {"Amber", "TravelerAnemo", "TravelerGeo"}, {"HuTao"}, {}, {}, {"Stormterror"},
         nullptr, 0, 60},
        {"TailOfBoreas", "boss", {}, {"TravelerGeo"}, {"TravelerAnemo"}, {}, {}, {"LupusBoreasDominatorOfWolves"},
         nullptr, 0, 60},
        {"BrilliantDiamondGemstone", "boss", {}, {"TravelerAnemo", "TravelerGeo"}, {"Jean"}, {}, {}, {}, nullptr, 0,
         0},
        {"PrithivaTopazGemstone", "boss", {}, {"Zhongli", "Albedo"}, {"Diluc"}, {}, {}, {"GeoHypostasis", "Azhdaha"},
         "PrithivaTopazChunk", 2700, 40},
        {"CrownOfInsight", "boss", {}, {"HuTao", "TravelerGeo", "Amber"}, {}, {}, {}, {}, nullptr, 0, 0},
        {"Qingxin", "local", {}, {"Xiao", "Ganyu"}, {"HuTao"}, {}, {}, {}, nullptr, 0, 0},
        {"StainedMask", "monster", {}, {"Eula"}, {}, {}, {}, {"Hilichurl"}, "DamagedMask", 25, 0},
        // data set B's common materials for these two weapons
        {"OminousMask", "monster", {}, {}, {}, {"RoyalLongsword"}, {}, {}, "StainedMask", 50, 0},
        {"ForbiddenCurseScroll", "monster", {}, {}, {}, {"RoyalBow"}, {}, {"AnemoSamachurl"}, "SealedScroll", 50, 0},
        {"ChaosCore", "monster", {}, {}, {}, {"AmosBow"}, {}, {"RuinGuard"}, "ChaosCircuit", 125, 0},
    };
    auto& c = shipped().catalogue;
    for (auto& f : facts) {
        // Adds the material name to failures in this round, since most of the checks below do not
        // print it.
        SCOPED_TRACE(f.material);
        auto m = c.material(f.material);
        // Ends the whole test when the name is unknown, because the following lines dereference
        // the record.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(section(*m), f.section);
        EXPECT_EQ(m->dayTimeList, f.days);
        auto users = identifiers(m->characterList);
        // These lists are tested for membership and need not be complete: further users of the
        // material do not cause a failure.
        for (auto& u : f.usedBy) EXPECT_TRUE(contains(users, u)) << u;
        for (auto& u : f.notUsedBy) EXPECT_FALSE(contains(users, u)) << u;
        auto weapons = objectNames(m->weaponAscensionUsage);
        for (auto& w : f.weapons) EXPECT_TRUE(contains(weapons, w)) << w;
        for (auto& w : f.notWeapons) EXPECT_FALSE(contains(weapons, w)) << w;
        auto droppers = objectNames(m->droppedByMonster);
        for (auto& d : f.droppedBy) EXPECT_TRUE(contains(droppers, d)) << d;
        // A missing recipe becomes an empty text on both sides, so BasaltPillar with its null
        // entry compares equal and an unexpected ingredient shows up by name.
        EXPECT_EQ(m->craftMaterial ? m->craftMaterial->objectName : std::string(), f.craftFrom ? f.craftFrom : "");
        EXPECT_EQ(m->moraCost, f.moraCost);
        EXPECT_EQ(m->cost, f.resin);
    }
}

TEST(CatalogueShipped, HandPickedCharacterAndWeaponFacts) {
    auto& c = shipped().catalogue;
    using E = GameCharacter::Element;
    using W = GameCharacter::Weapon;
    // Stars are text here, as in the character records; the weapon rows further down use an
    // integer.
    struct Ch { const char* name; const char* stars; E element; W weapon; const char* version; };
    for (auto f : {Ch{"HuTao", "5", E::Pyro, W::Polearm, "1.3"}, Ch{"Ganyu", "5", E::Cryo, W::Bow, "1.2"},
                   Ch{"Bennett", "4", E::Pyro, W::Sword, "1.0"}, Ch{"TravelerGeo", "5", E::Geo, W::Sword, "1.0"},
                   Ch{"Yanfei", "4", E::Pyro, W::Catalyst, "1.5"}}) {
        auto ch = c.character(f.name);
        ASSERT_NE(ch, nullptr) << f.name;
        EXPECT_EQ(ch->stars, f.stars) << f.name;
        EXPECT_EQ(ch->characterElement, f.element) << f.name;
        EXPECT_EQ(ch->characterWeapon, f.weapon) << f.name;
        EXPECT_EQ(ch->kaldrunVersion, f.version) << f.name;
    }
    using C = GameWeapon::Category;
    // The row holds both names: name is the objectName used for the lookup, display is the text
    // that weaponName must have, such as "Summit Shaper" for SummitShaper.
    struct Wp { const char* name; const char* display; int stars; C category; const char* version; };
    for (auto f : {Wp{"AmosBow", "Amos' Bow", 5, C::Bows, "1.0"}, Wp{"SummitShaper", "Summit Shaper", 5, C::Sword, "1.2"},
                   Wp{"WolfsGravestone", "Wolf's Gravestone", 5, C::Claymore, "1.0"},
                   Wp{"StaffOfHoma", "Staff of Homa", 5, C::Polearms, "1.3"},
                   Wp{"ApprenticesNotes", "Apprentice's Notes", 1, C::Catalysts, "1.0"}}) {
        auto w = c.weapon(f.name);
        ASSERT_NE(w, nullptr) << f.name;
        EXPECT_EQ(w->weaponName, f.display);
        EXPECT_EQ(w->stars, f.stars) << f.name;
        EXPECT_EQ(w->category, f.category) << f.name;
        EXPECT_EQ(w->kaldrunVersion, f.version) << f.name;
    }
}

// ---- broken copies of the catalogue ------------------------------------------

Json& record(Json& doc, const char* list, const std::string& name) {
    // The result refers into the given document, so an assignment through it changes that document
    // in place.
    for (auto& r : doc[list])
        if (r["objectName"] == name) return r;
    // Reached when a case names a record that is not in the catalogue. The caller runs this
    // outside its try block, so the exception fails the test instead of passing for a rejection by
    // the loader.
    throw std::runtime_error("no record " + name);
}

TEST(CatalogueLoading, BrokenCopiesAreRejectedNamingRecordAndField) {
    // Each case makes one change to a valid document and lists the parts that the error message
    // must contain, usually the record, the field and the offending value.
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"unknown craft material", [](Json& d) { record(d, "materials", "SharpArrowhead")["craftMaterial"] = "BluntArrowhead"; },
         {"material \"SharpArrowhead\"", "field \"craftMaterial\"", "BluntArrowhead"}},
        {"unknown picture", [](Json& d) { record(d, "weapons", "AmosBow")["weaponImage"] = "weapon/Nothing"; },
         {"weapon \"AmosBow\"", "field \"weaponImage\"", "weapon/Nothing"}},
        {"missing picture", [](Json& d) { record(d, "materials", "Qingxin").erase("materialImage"); },
         {"material \"Qingxin\"", "field \"materialImage\""}},
        {"misspelled character name", [](Json& d) { record(d, "characters", "HuTao")["characterName"] = "Hu Tao"; },
         {"character \"HuTao\"", "field \"characterName\"", "Hu Tao"}},
        {"wrong case in a usage list", [](Json& d) { record(d, "materials", "Qingxin")["characterList"] = {"xiao"}; },
         {"material \"Qingxin\"", "field \"characterList\"", "xiao"}},
        {"duplicate material", [](Json& d) { d["materials"].push_back(record(d, "materials", "BasaltPillar")); },
         {"material \"BasaltPillar\"", "field \"objectName\""}},
        {"duplicate weapon", [](Json& d) { record(d, "weapons", "Rust")["objectName"] = "AmosBow"; },
         {"weapon \"AmosBow\"", "field \"objectName\""}},
        {"material stars as text", [](Json& d) { record(d, "materials", "BasaltPillar")["stars"] = "4"; },
         {"material \"BasaltPillar\"", "field \"stars\""}},
        {"character stars as a number", [](Json& d) { record(d, "characters", "Amber")["stars"] = 4; },
         {"character \"Amber\"", "field \"stars\""}},
        {"unknown monster", [](Json& d) { record(d, "materials", "ChaosCore")["droppedByMonster"].push_back("RuinGiant"); },
         {"material \"ChaosCore\"", "field \"droppedByMonster\"", "RuinGiant"}},
        {"unknown weapon", [](Json& d) { record(d, "materials", "ChaosCore")["weaponAscensionUsage"].push_back("Stick"); },
         {"material \"ChaosCore\"", "field \"weaponAscensionUsage\"", "Stick"}},
        {"unknown day", [](Json& d) { record(d, "materials", "GuideToGold")["dayTimeList"] = {"Funday"}; },
         {"material \"GuideToGold\"", "field \"dayTimeList\"", "Funday"}},
        {"unknown category", [](Json& d) { record(d, "weapons", "Rust")["category"] = "Bow"; },
         {"weapon \"Rust\"", "field \"category\""}},
        {"misspelled field", [](Json& d) { record(d, "materials", "ChaosCore")["craftMaterail"] = "ChaosCircuit"; },
         {"material \"ChaosCore\"", "craftMaterail"}},
        {"crafting loop",
         [](Json& d) {
             // FirmArrowhead is the ingredient of SharpArrowhead, so giving it WeatheredArrowhead
             // from higher up the same chain closes a ring. The expected text names no particular
             // material, since the error may be reported at whichever member of the ring is
             // noticed.
             auto& m = record(d, "materials", "FirmArrowhead");
             m["craftMaterial"] = "WeatheredArrowhead";
             m["craftNumber"] = 3;
         },
         {"material \"", "field \"craftMaterial\"", "loops"}},
        {"name with a space", [](Json& d) { record(d, "monsters", "Oceanid")["objectName"] = "The Oceanid"; },
         {"monster #", "field \"objectName\""}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the damage done by one case is gone before the next
        // one starts.
        Json doc = shipped().doc;
        c.breakIt(doc);
        try {
            Catalogue::fromJson(doc, "catalogue.json", shipped().assets);
            // Reached when loading did not throw. The failure is recorded without ending the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            std::string message = e.what();
            // The message must begin with the name passed as the second argument of fromJson, so
            // that an error can be traced to its file.
            EXPECT_EQ(message.rfind("catalogue.json: ", 0), 0u) << message;
            for (auto& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

TEST(CatalogueLoading, MaterialsMayNameMaterialsListedLater) {
    Json doc = shipped().doc;
    // Reversing the list swaps the order of each material and its ingredient. Whichever of the two
    // came first before, links must work in both directions, so they cannot depend on the
    // ingredient being read already.
    std::reverse(doc["materials"].begin(), doc["materials"].end());
    auto c = Catalogue::fromJson(doc, "reversed.json", shipped().assets);
    auto sharp = c.material("SharpArrowhead");
    ASSERT_NE(sharp, nullptr);
    // Both pointers come from the newly loaded catalogue. A link to the record in shipped() would
    // have the same name but fail here.
    EXPECT_EQ(sharp->craftMaterial, c.material("FirmArrowhead"));
    // The list keeps the order of the document, which the positions of the built-in characters
    // also rely on.
    EXPECT_EQ(c.materials.front()->objectName, doc["materials"][0]["objectName"]);
}

TEST(CatalogueLoading, UnreadableFileIsReportedByPath) {
    // A missing file has to raise the same exception type as a broken record, so callers can
    // handle both in one place.
    EXPECT_THROW(Catalogue::load(kData + "catalogue/no-such-file.json", shipped().assets), engine::LoadError);
}

// ---- the material encoding ---------------------------------------------------

TEST(CatalogueEncoding, RoundTripKeepsEveryFieldAndIdentity) {
    auto& s = shipped();
    // A copy by value, so the shared catalogue record stays as it is. The pointers inside still
    // refer to the shared pictures, weapons and monsters, which is what the identity checks below
    // need.
    GameMaterial m = *s.catalogue.material("SharpArrowhead");  // crafted, dropped, used by characters and weapons
    m.objectName = m.materialName;
    m.objectToAscend = s.catalogue.character("HuTao")->characterImage;
    // The values from here on differ from the initial ones where a lost key could go unnoticed,
    // for example maxQuantity -2 instead of 10.
    m.stars = 4;
    m.characterList = {GameMaterial::Character::Yanfei, GameMaterial::Character::Amber};
    m.currentQuantity = 17;
    m.maxQuantity = -2;
    // Quotation marks inside the text have to come back unchanged.
    m.source = "Somewhere \"quoted\"";
    // The costs run from 1 to 7 without a repeat, so two fields that were swapped in the encoding
    // would not compare equal.
    m.cost = 1;
    m.cost2 = 2;
    m.anemoSigilCost = 3;
    m.geoSigilCost = 4;
    m.masterlessStardust = 5;
    m.masterlessStarglitterCost = 6;
    m.moraCost = 7;
    m.craftingType = GameMaterial::CraftingType::None;
    m.craftNumber = 9;
    // Order and content both count: these days match none of the domain triples, and the encoding
    // still has to carry them.
    m.dayTimeList = {Day::Weekly, Day::Sunday, Day::None};
    m.kaldrunVersion = "1.4";
    // Three flags are set at once, which breaks the one-section rule of the catalogue. Decoding
    // must keep the flags as they are and not enforce that rule.
    m.bossMaterial = true;
    m.monsterDropMaterial = false;
    m.localSpecialty = true;
    m.templeMaterial = true;

    Json encoded = encodeMaterial(m);
    auto back = decodeMaterial(encoded, s.catalogue, s.assets);
    EXPECT_EQ(back->objectName, m.objectName);
    EXPECT_EQ(back->objectToAscend, m.objectToAscend);  // the same Picture object
    EXPECT_EQ(back->stars, m.stars);
    EXPECT_EQ(back->materialImage, m.materialImage);
    EXPECT_EQ(back->characterList, m.characterList);
    EXPECT_EQ(back->weaponAscensionUsage, m.weaponAscensionUsage);  // the same shared records
    EXPECT_EQ(back->materialName, m.materialName);
    EXPECT_EQ(back->currentQuantity, m.currentQuantity);
    EXPECT_EQ(back->maxQuantity, m.maxQuantity);
    EXPECT_EQ(back->source, m.source);
    EXPECT_EQ(back->cost, m.cost);
    EXPECT_EQ(back->cost2, m.cost2);
    EXPECT_EQ(back->anemoSigilCost, m.anemoSigilCost);
    EXPECT_EQ(back->geoSigilCost, m.geoSigilCost);
    EXPECT_EQ(back->masterlessStardust, m.masterlessStardust);
    EXPECT_EQ(back->masterlessStarglitterCost, m.masterlessStarglitterCost);
    EXPECT_EQ(back->moraCost, m.moraCost);
    EXPECT_EQ(back->craftingType, m.craftingType);
    // The expected ingredient is looked up in the catalogue: the decoded material has to point to
    // that record, not to a new one.
    EXPECT_EQ(back->craftMaterial, s.catalogue.material("FirmArrowhead"));
    EXPECT_EQ(back->craftNumber, m.craftNumber);
    EXPECT_EQ(back->droppedByMonster, m.droppedByMonster);
    EXPECT_EQ(back->dayTimeList, m.dayTimeList);
    EXPECT_EQ(back->kaldrunVersion, m.kaldrunVersion);
    EXPECT_EQ(back->bossMaterial, m.bossMaterial);
    EXPECT_EQ(back->monsterDropMaterial, m.monsterDropMaterial);
    EXPECT_EQ(back->localSpecialty, m.localSpecialty);
    EXPECT_EQ(back->templeMaterial, m.templeMaterial);
    // Two empty lists would also compare equal, so these lines make sure that the comparisons
    // above had something to compare.
    EXPECT_FALSE(back->weaponAscensionUsage.empty());
    EXPECT_FALSE(back->droppedByMonster.empty());
    // Encoding the decoded material again must give the same document, which also covers an
    // encoded key that has no comparison of its own above.
    EXPECT_EQ(encodeMaterial(*back), encoded);
}

TEST(CatalogueEncoding, EveryShippedMaterialSurvivesTheStore) {
    auto& s = shipped();
    for (auto& m : s.catalogue.materials) {
        // Going through dump and parse sends the material through its text form, so differences
        // that arise in writing or reading the text show up here.
        Json stored = Json::parse(encodeMaterial(*m).dump());
        auto back = decodeMaterial(stored, s.catalogue, s.assets);
        EXPECT_EQ(encodeMaterial(*back), encodeMaterial(*m)) << m->objectName;
        EXPECT_EQ(back->craftMaterial, m->craftMaterial) << m->objectName;
    }
}

TEST(CatalogueEncoding, MissingKeysKeepInitialValues) {
    auto& s = shipped();
    // The explicit null for craftMaterial must act like a missing key and leave the material
    // without an ingredient.
    auto m = decodeMaterial(Json{{"stars", 2}, {"craftMaterial", nullptr}}, s.catalogue, s.assets);
    EXPECT_EQ(m->stars, 2);
    EXPECT_EQ(m->craftMaterial, nullptr);
    EXPECT_EQ(m->objectToAscend, nullptr);
    EXPECT_EQ(m->materialImage, nullptr);
    EXPECT_TRUE(m->characterList.empty() && m->weaponAscensionUsage.empty());
    EXPECT_TRUE(m->droppedByMonster.empty() && m->dayTimeList.empty());
    // Not every initial value is zero or empty: the quantities start at 3 and 10, and source,
    // version and crafting type have texts or values of their own. Stored materials without these
    // keys depend on them.
    EXPECT_EQ(m->currentQuantity, 3);
    EXPECT_EQ(m->maxQuantity, 10);
    EXPECT_EQ(m->source, "No sources written");
    EXPECT_EQ(m->kaldrunVersion, "1.0");
    EXPECT_EQ(m->craftingType, GameMaterial::CraftingType::Alchemy);
    EXPECT_EQ(m->craftNumber, 0);
    // A decoded material without flags belongs to no section, although section() would answer
    // "monster" for it.
    EXPECT_EQ(flagCount(*m), 0);
}

TEST(CatalogueEncoding, UnusableValuesNameTheField) {
    // The value replaces the one under field, and mentions is a part of the message that tells
    // what was wrong: the expected type, the range or the unknown name.
    struct Case { const char* field; Json value; const char* mentions; };
    const std::vector<Case> cases = {
        {"stars", "4", "integer"},
        {"currentQuantity", std::int64_t(1) << 40, "32-bit"},
        {"cost2", 1.5, "integer"},
        {"templeMaterial", 1, "true or false"},
        {"source", Json::array(), "text"},
        {"objectToAscend", "character/Nobody", "character/Nobody"},
        {"materialImage", 3, "text"},
        {"craftMaterial", "Nothing", "Nothing"},
        {"characterList", Json::array({"HuTao", "Hu Tao"}), "Hu Tao"},
        {"weaponAscensionUsage", Json::array({"Stick"}), "Stick"},
        {"droppedByMonster", "Hilichurl", "list"},
        {"dayTimeList", Json::array({"monday"}), "monday"},
        {"craftingType", 0, "text"},
        {"craftingType", "Smithing", "Smithing"},
        {"colour", "red", "colour"},
    };
    auto& s = shipped();
    for (auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Starts from a complete valid encoding, so the replaced key is the one thing that can be
        // refused. "colour" is no field of the material, so that case adds an unknown key instead
        // of replacing one.
        Json j = encodeMaterial(*s.catalogue.material("BasaltPillar"));
        j[c.field] = c.value;
        try {
            decodeMaterial(j, s.catalogue, s.assets);
            ADD_FAILURE() << "accepted " << c.value.dump();
        } catch (const engine::LoadError& e) {
            std::string message = e.what();
            // The field name must stand in quotation marks after the word field, the same form
            // that the catalogue errors use.
            EXPECT_NE(message.find(std::string("field \"") + c.field + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
    // The top level has to be an object; an array is refused even when it is empty.
    EXPECT_THROW(decodeMaterial(Json::array(), s.catalogue, s.assets), engine::LoadError);
}

}  // namespace
