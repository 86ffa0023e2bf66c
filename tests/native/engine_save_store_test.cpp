// The typed save store: stored forms, unreadable values set aside, full storage.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <set>

#include "engine/save_store.h"
#include "hosts/native/native_services.h"

namespace {

// The store works on the three members above it, so they are declared first: they are built before
// it and destroyed after it. Tests reach into kv directly to plant raw values or to see what was
// stored.
struct StoreRig {
    native::MemoryStore kv;
    native::MemoryLog log;
    native::RecordingSystem system;
    engine::SaveStore store{kv, &log, &system};
};

}  // namespace

TEST(EngineSaveStore, TypedValuesRoundTripInTheirTaggedForm) {
    struct Case {
        // Each case saves through the typed setter, compares the raw text, then reads back through
        // the matching getter.
        std::function<bool(engine::SaveStore&)> save;
        std::string stored;
        std::function<bool(engine::SaveStore&)> readsBack;
    };
    using S = engine::SaveStore;
    // The fallbacks differ from the saved values, so a getter that fell back would be noticed:
    // false is read with a fallback of true. Floats are written with up to nine significant
    // digits, enough to restore any 32-bit float exactly, hence -0.100000001 for -0.1f. The string
    // "i:5..." shows that only the leading tag is taken off.
    std::vector<Case> cases = {
        {[](S& s) { return s.setInt("k", 5); }, "i:5", [](S& s) { return s.getInt("k", 0) == 5; }},
        {[](S& s) { return s.setInt("k", INT32_MIN); }, "i:-2147483648",
         [](S& s) { return s.getInt("k", 0) == INT32_MIN; }},
        {[](S& s) { return s.setInt("k", INT32_MAX); }, "i:2147483647",
         [](S& s) { return s.getInt("k", 0) == INT32_MAX; }},
        {[](S& s) { return s.setFloat("k", 1.5f); }, "f:1.5", [](S& s) { return s.getFloat("k", 0) == 1.5f; }},
        {[](S& s) { return s.setFloat("k", -0.1f); }, "f:-0.100000001",
         [](S& s) { return s.getFloat("k", 0) == -0.1f; }},
        {[](S& s) { return s.setFloat("k", FLT_MAX); }, "f:3.40282347e+38",
         [](S& s) { return s.getFloat("k", 0) == FLT_MAX; }},
        {[](S& s) { return s.setFloat("k", 1e-30f); }, "f:1e-30",
         [](S& s) { return s.getFloat("k", 0) == 1e-30f; }},
        {[](S& s) { return s.setBool("k", true); }, "b:1", [](S& s) { return s.getBool("k", false); }},
        {[](S& s) { return s.setBool("k", false); }, "b:0", [](S& s) { return !s.getBool("k", true); }},
        {[](S& s) { return s.setString("k", ""); }, "s:", [](S& s) { return s.getString("k") == ""; }},
        {[](S& s) { return s.setString("k", "i:5\nZhongli ☆"); }, "s:i:5\nZhongli ☆",
         [](S& s) { return s.getString("k") == "i:5\nZhongli ☆"; }},
        {[](S& s) { return s.setList("k", engine::Json::parse(R"([{"n":"a"},2])")); }, R"(l:[{"n":"a"},2])",
         [](S& s) { return s.getList("k") == engine::Json::parse(R"([{"n":"a"},2])"); }},
    };
    for (auto& k : cases) {
        StoreRig rig;
        // A new rig for each case makes the key absent at first, and lets the size check below
        // count entries from this case alone.
        EXPECT_FALSE(rig.store.hasKey("k"));
        EXPECT_TRUE(k.save(rig.store)) << k.stored;
        EXPECT_TRUE(rig.store.hasKey("k"));
        EXPECT_EQ(rig.kv.values["k"], k.stored);
        EXPECT_TRUE(k.readsBack(rig.store)) << k.stored;
        EXPECT_EQ(rig.kv.values.size(), 1u) << k.stored;  // nothing set aside
        EXPECT_TRUE(rig.log.lines.empty()) << k.stored;
    }
}

TEST(EngineSaveStore, AbsentKeysGiveTheFallbackAndDeleteRemoves) {
    StoreRig rig;
    EXPECT_EQ(rig.store.getInt("a", 7), 7);
    EXPECT_EQ(rig.store.getFloat("a", 2.5f), 2.5f);
    EXPECT_TRUE(rig.store.getBool("a", true));
    // Strings and lists take no fallback here. An empty optional tells an absent key from a stored
    // empty string, which is kept as "s:".
    EXPECT_EQ(rig.store.getString("a"), std::nullopt);
    EXPECT_EQ(rig.store.getList("a"), std::nullopt);
    rig.store.setInt("a", 1);
    rig.store.setInt("b", 2);
    rig.store.deleteKey("a");
    EXPECT_FALSE(rig.store.hasKey("a"));
    EXPECT_EQ(rig.store.getInt("b", 0), 2);
    rig.store.setInt("c", 3);
    // The predicate picks the keys to delete, not those to keep, so b goes and c stays.
    rig.store.deleteKeys([](const std::string& key) { return key != "c"; });
    EXPECT_EQ(rig.kv.keys(), std::vector<std::string>{"c"});
    // An absent key is an ordinary case and leaves no log line, unlike an unreadable value.
    EXPECT_TRUE(rig.log.lines.empty());
}

TEST(EngineSaveStore, UnreadableValuesAreSetAsideAndLogged) {
    enum Kind { Int, Float, Bool, String, List };
    struct Case {
        std::string raw;
        Kind read;
    };
    // The values fail in different ways: text that is no number, trailing characters, a number out
    // of range such as 99999999999 or 1e99, a missing tag, or the tag of another type. "i:1" is
    // not converted for a float reader, and "l:{}" is valid JSON but no list.
    for (Case k : {Case{"i:abc", Int}, Case{"i:", Int}, Case{"i:99999999999", Int}, Case{"i:5x", Int},
                   Case{"5", Int}, Case{"s:5", Int}, Case{"f:nan", Float}, Case{"f:1.5.2", Float},
                   Case{"f:1e99", Float}, Case{"i:1", Float}, Case{"b:2", Bool}, Case{"b:", Bool}, Case{"", Bool},
                   Case{"i:5", String}, Case{"l:[1,", List}, Case{"l:{}", List}, Case{"s:[]", List}}) {
        StoreRig rig;
        rig.kv.values["k"] = k.raw;
        bool fellBack = false;
        switch (k.read) {
            case Int: fellBack = rig.store.getInt("k", -7) == -7; break;
            case Float: fellBack = rig.store.getFloat("k", -7.5f) == -7.5f; break;
            // A reader that took "b:2" for true would pass this line too. The checks for the copy
            // and the log line below tell the two apart.
            case Bool: fellBack = rig.store.getBool("k", true); break;
            case String: fellBack = !rig.store.getString("k"); break;
            case List: fellBack = !rig.store.getList("k"); break;
        }
        EXPECT_TRUE(fellBack) << k.raw;
        // The copy keeps the raw text with its tag, exactly as it was found.
        EXPECT_EQ(rig.kv.values["k.unreadable"], k.raw);
        EXPECT_EQ(rig.kv.values["k"], k.raw);  // nothing removed
        // One unreadable value gives one log line, and the lines below need it to name both the
        // key and the place of the copy.
        ASSERT_EQ(rig.log.lines.size(), 1u) << k.raw;
        EXPECT_NE(rig.log.lines[0].find("\"k\""), std::string::npos) << rig.log.lines[0];
        EXPECT_NE(rig.log.lines[0].find("k.unreadable"), std::string::npos) << rig.log.lines[0];
    }
}

TEST(EngineSaveStore, EachDistinctUnreadableValueGetsItsOwnCopy) {
    StoreRig rig;
    rig.kv.values["k"] = "i:x";
    rig.store.getInt("k");
    rig.store.getInt("k");  // the same value: one copy
    rig.kv.values["k"] = "i:y";
    rig.store.getInt("k");
    rig.kv.values["k"] = "i:z";
    rig.store.getInt("k");
    // The first copy has no number, and later ones count from 2.
    EXPECT_EQ(rig.kv.values["k.unreadable"], "i:x");
    EXPECT_EQ(rig.kv.values["k.unreadable2"], "i:y");
    EXPECT_EQ(rig.kv.values["k.unreadable3"], "i:z");
    // The key itself and three copies. Reading "i:x" twice added nothing.
    EXPECT_EQ(rig.kv.values.size(), 4u);
    // A later run saving over the key loses none of them.
    engine::SaveStore later{rig.kv, &rig.log, &rig.system};
    // The new store meets "i:z", which already has a copy from the earlier one. It must recognise
    // that copy in storage, or a fifth entry would appear.
    later.getInt("k");
    // Overwrites "i:z" under the key itself, which loses nothing because the copy stays.
    later.setInt("k", 1);
    EXPECT_EQ(later.getInt("k"), 1);
    EXPECT_EQ(rig.kv.values.size(), 4u);
}

TEST(EngineSaveStore, FullStorageTellsThePlayerOnceAndRecovers) {
    StoreRig rig;
    rig.store.setInt("a", 1);
    rig.kv.full = true;
    EXPECT_FALSE(rig.store.setInt("a", 2));
    EXPECT_FALSE(rig.store.setString("b", "x"));
    EXPECT_TRUE(rig.store.writeFailing());
    // The player is told once for the whole episode, while the log gets a line for each of the two
    // refused writes.
    EXPECT_EQ(rig.system.notices.size(), 1u);
    EXPECT_EQ(rig.log.lines.size(), 2u);
    EXPECT_EQ(rig.store.getInt("a"), 1);  // the stored value is intact

    rig.kv.full = false;
    // This write also has to settle the refused "b", since writeFailing() stays true as long as a
    // refused value is waiting.
    EXPECT_TRUE(rig.store.setInt("a", 3));
    EXPECT_FALSE(rig.store.writeFailing());
    EXPECT_EQ(rig.store.getInt("a"), 3);
    // The second notice reports the recovery. The next successful write adds none.
    ASSERT_EQ(rig.system.notices.size(), 2u);
    EXPECT_NE(rig.system.notices[1].find("Saved again"), std::string::npos);
    EXPECT_TRUE(rig.store.setInt("a", 4));
    EXPECT_EQ(rig.system.notices.size(), 2u);

    // A later episode is told again, once.
    rig.kv.full = true;
    rig.store.setBool("c", true);
    rig.store.setBool("c", false);
    // Two more refusals make one more notice, so the count goes from 2 to 3.
    EXPECT_EQ(rig.system.notices.size(), 3u);
}

// Browser storage refuses only what does not fit: a value of the same size as
// the one it replaces is still written while a longer one is refused.
TEST(EngineSaveStore, AWriteThatFitsDoesNotReportTheRefusedOnesAsSaved) {
    // Refuses writes by key, where the full flag of the other tests stands for storage that takes
    // nothing. This lets one write succeed while others still fail.
    struct PickyStore : native::MemoryStore {
        std::set<std::string> refused;
        bool write(const std::string& key, const std::string& value) override {
            return !refused.count(key) && native::MemoryStore::write(key, value);
        }
    };
    PickyStore kv;
    native::MemoryLog log;
    native::RecordingSystem system;
    engine::SaveStore store{kv, &log, &system};
    // Stored while nothing is refused, so the list has an older value that the refused ones should
    // replace.
    store.setList("list", engine::Json::array());
    kv.refused = {"list", "flag"};
    EXPECT_FALSE(store.setList("list", engine::Json::array({1})));
    EXPECT_FALSE(store.setBool("flag", true));
    // A second refused value for the same key takes the place of the first: later "l:[1,2]" is
    // written, not "l:[1]".
    EXPECT_FALSE(store.setList("list", engine::Json::array({1, 2})));
    // The counter fits and reports success for itself, but list and flag are still unsaved, so the
    // store keeps reporting a failing write.
    EXPECT_TRUE(store.setInt("counter", 7));
    EXPECT_TRUE(store.writeFailing());
    ASSERT_EQ(system.notices.size(), 1u);

    // Room for one of them: still not all saved, nothing more said.
    kv.refused = {"flag"};
    // A successful write is also the moment when waiting values are tried again. The list now goes
    // through and flag is refused once more.
    EXPECT_TRUE(store.setInt("counter", 8));
    EXPECT_EQ(kv.values["list"], "l:[1,2]");  // the latest refused value, written with the next write
    EXPECT_TRUE(store.writeFailing());
    EXPECT_EQ(system.notices.size(), 1u);

    kv.refused = {};
    // With nothing refused any more, flag is written along with the counter. That ends the episode
    // and brings the "Saved again" notice.
    EXPECT_TRUE(store.setInt("counter", 9));
    EXPECT_EQ(kv.values["flag"], "b:1");
    EXPECT_FALSE(store.writeFailing());
    ASSERT_EQ(system.notices.size(), 2u);
    EXPECT_NE(system.notices[1].find("Saved again"), std::string::npos);

    // A value deleted meanwhile is not written back.
    kv.refused = {"flag"};
    store.setBool("flag", false);
    // Deleting must drop both the stored "b:1" and the refused false that is waiting. Otherwise
    // the next write would bring the key back.
    store.deleteKey("flag");
    kv.refused = {};
    store.setInt("counter", 10);
    EXPECT_FALSE(kv.values.count("flag"));
    EXPECT_FALSE(store.writeFailing());
}

TEST(EngineSaveStore, UnreadableValueSurvivesWhenItsCopyCannotBeWrittenYet) {
    StoreRig rig;
    rig.kv.values["k"] = "l:[broken";
    rig.kv.full = true;
    // The caller gets the empty result even though the copy could not be made.
    EXPECT_EQ(rig.store.getList("k"), std::nullopt);
    EXPECT_FALSE(rig.kv.values.count("k.unreadable"));
    // Still full: saving over the key must not destroy the only copy.
    EXPECT_FALSE(rig.store.setList("k", engine::Json::array()));
    EXPECT_EQ(rig.kv.values["k"], "l:[broken");
    // The refused save is remembered as a failing write, although it was held back to protect the
    // old value.
    EXPECT_TRUE(rig.store.writeFailing());

    rig.kv.full = false;
    // The copy has to be written before the key is overwritten, because until then "l:[broken"
    // exists only under "k". The two checks below expect both the old text and the new list.
    EXPECT_TRUE(rig.store.setList("k", engine::Json::array()));
    EXPECT_EQ(rig.kv.values["k.unreadable"], "l:[broken");
    EXPECT_EQ(rig.kv.values["k"], "l:[]");
}
