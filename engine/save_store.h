// The typed save store: test for a key, load with a fallback, save, delete,
// erase all. Values are kept as tagged text in the host's key-value store
// ("i:5", "f:1.5", "b:1", "s:..."), so every host stores the same thing under
// the same key names.
//
// A value that is present but cannot be read is never lost: it is copied
// aside under "<key>.unreadable" (or "<key>.unreadable2", ...) before the
// fallback is returned, and the problem goes to the log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/platform.h"
#include "engine/reflect.h"

namespace engine {

class SaveStore {
public:
    SaveStore(KeyValueStore& store, Log* log, System* system) : store_(store), log_(log), system_(system) {}

    bool hasKey(const std::string& key) const;
    std::int32_t getInt(const std::string& key, std::int32_t fallback = 0);
    float getFloat(const std::string& key, float fallback = 0);
    bool getBool(const std::string& key, bool fallback = false);
    // Raw text of a text value; nullopt when absent or not a text value (set aside).
    std::optional<std::string> getString(const std::string& key);

    bool setInt(const std::string& key, std::int32_t value);
    bool setFloat(const std::string& key, float value);
    bool setBool(const std::string& key, bool value);
    bool setString(const std::string& key, const std::string& value);
    // Lists of records, kept as a JSON array ("l:[...]"). An unreadable list is set aside.
    std::optional<Json> getList(const std::string& key);
    // A JSON object kept as text ("s:{...}"); nullopt when absent, and set aside
    // when it is not text or not a JSON object.
    // Lists and objects are read by one reader, which never recurses: a value
    // nested however deep is read or refused, and the tree is handed over, not
    // copied (a copy would recurse).
    std::optional<Json> getObject(const std::string& key);
    // The same reader over a tagged value held elsewhere (a view): nullopt
    // when it is absent or cannot be read; nothing is set aside.
    static std::optional<Json> parseObject(const std::optional<std::string>& tagged);
    static std::optional<Json> parseList(const std::optional<std::string>& tagged);
    bool setList(const std::string& key, const Json& list);
    // The same with the array already written as JSON text ("[...]").
    bool setListText(const std::string& key, const std::string& arrayText);
    // For a value nothing depends on: when it does not fit, the old value is
    // removed instead (its room freed) and the player is not told.
    bool setListIfRoom(const std::string& key, const Json& list);

    void deleteKey(const std::string& key);
    // Deletes every stored key for which own(key) is true.
    void deleteKeys(const std::function<bool(const std::string&)>& own);

    // Copies the stored value of key aside (see above) and logs why.
    void setAside(const std::string& key, const std::string& why);

    // True while a value could not be written (full storage); the player was told once.
    bool writeFailing() const { return !unsaved_.empty(); }

    // Writes, reads back and removes a small value. When that fails the store
    // cannot keep anything (storage blocked, absent or without room): the
    // player is told once, lastingly, and later failed writes say nothing more.
    void checkUsable();
    // False when checkUsable found that the storage keeps nothing.
    bool usable() const { return usable_; }

    // Several open copies of the app share one store. Each key's value as this
    // run first read it (or last wrote it) is remembered; a write or delete
    // that finds another value there does nothing and marks the run stale:
    // its state is older than the store's, and the run must be replaced by a
    // fresh one that reads what is stored. lostChange() tells whether the
    // refused write held a change of this run's own.
    // Only keys for which guarded(key) is true are checked so (the player's
    // plan); for the others (counters, settings) the last write wins.
    // storeChanged is the host's word that another copy wrote key (empty: any key).
    // With a listener, another copy's write is taken up instead: the listener
    // merges what is stored into this run's state (takeUp, view) and writes
    // what differs; a write that finds such a change calls it and writes
    // nothing itself (the listener wrote the merged value).
    void guard(std::function<bool(const std::string&)> guarded) { guarded_ = std::move(guarded); }
    void onChangedElsewhere(std::function<void()> listener) { changedListener_ = std::move(listener); }
    void storeChanged(const std::string& key);
    // The stored value of a guarded key differs from this run's view of it.
    bool changedElsewhere(const std::string& key) const;
    // This run's view of a guarded key: what it last read, took up or wrote.
    std::optional<std::string> view(const std::string& key) const;
    // What is stored now becomes this run's view of key.
    void takeUp(const std::string& key);
    bool stale() const { return stale_; }
    bool lostChange() const { return lostChange_; }
    // The player replaced what is stored as a whole (a restored backup): this
    // run writes nothing more and is to be replaced, as when another copy wrote.
    void replacedByPlayer() { stale_ = true; }
    // Writes again what could not be written (storage full or failing); the
    // host's frame calls it now and then.
    void retryUnsaved();

private:
    bool write(const std::string& key, const std::string& tagged);
    bool put(const std::string& key, const std::string& tagged);
    bool writeFailed(const std::string& key, const std::string& tagged);
    // Writes the values whose write failed; says "Saved again" once all are stored.
    void writeUnsaved();
    std::optional<std::string> tagged(const std::string& key, char tag);
    std::optional<Json> json(const std::string& key, char tag, bool array);
    std::optional<std::string> read(const std::string& key) const;
    bool guarded(const std::string& key) const { return guarded_ && guarded_(key); }
    bool changedElsewhere(const std::string& key, const std::optional<std::string>& now) const;
    void replacedElsewhere(const std::string& key, bool ownChange);
    bool copyAside(const std::string& key, const std::string& raw, std::string& aside);

    KeyValueStore& store_;
    Log* log_;
    System* system_;
    // Values whose write failed, by key; written again with the next write
    // that succeeds, and the player is told once all of them are stored.
    std::map<std::string, std::string> unsaved_;
    // Unreadable values whose copy could not be written yet, by key; the key is
    // not overwritten until the copy is made.
    std::map<std::string, std::string> asidePending_;
    bool usable_ = true;
    std::function<bool(const std::string&)> guarded_;
    mutable std::map<std::string, std::optional<std::string>> seen_;
    std::function<void()> changedListener_;
    bool takingUp_ = false;
    bool stale_ = false;
    bool lostChange_ = false;
};

}  // namespace engine
