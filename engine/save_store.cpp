/*
 * Loads and saves typed values as tagged text, and holds on to what could not be read or written
 * until it can be. Getters go through tagged, which checks the prefix, and then parse the rest;
 * text that fails either step goes to setAside. Setters other than setListIfRoom hand their text
 * to write, which compares the store with seen_, this run's view of the guarded keys, then calls
 * put and queues a failed value in unsaved_. Once stale_ is set, saving, retrying and deleting a
 * single key do nothing.
 */
#include "engine/save_store.h"

#include <cassert>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

// Goes through read, so merely testing a guarded key can fix this run's view of it.
bool SaveStore::hasKey(const std::string& key) const { return read(key).has_value(); }

// emplace keeps an earlier entry: a later read returns the newer text but leaves the view at the
// first one, so changedElsewhere can still notice the difference. An absent key is remembered too,
// as nullopt.
std::optional<std::string> SaveStore::read(const std::string& key) const {
    auto raw = store_.read(key);
    // The first read is this run's view of it; a failing storage says nothing of what is stored.
    if (!stale_ && guarded(key) && !store_.unavailable()) seen_.emplace(key, raw);
    return raw;
}

// A remembered nullopt is a view as well: the key is reported absent even if another copy has
// stored it since. Only a key with no entry is looked up, and that answer is not remembered.
std::optional<std::string> SaveStore::view(const std::string& key) const {
    auto it = seen_.find(key);
    return it != seen_.end() ? it->second : store_.read(key);
}

// Unlike read, this replaces an existing entry, so the next write of key is not taken for a
// conflict. Pass guarded keys only: put refreshes the entry just for those.
void SaveStore::takeUp(const std::string& key) {
    auto raw = store_.read(key);
    if (!store_.unavailable()) seen_[key] = std::move(raw);
}

// With tag 'i', "i:5" gives "5", while "f:1.5" is set aside. "s:" asked for as 's' gives an empty
// text, which is present and not the same as nullopt.
std::optional<std::string> SaveStore::tagged(const std::string& key, char tag) {
    auto raw = read(key);
    if (!raw) return std::nullopt;
    if (raw->size() >= 2 && (*raw)[0] == tag && (*raw)[1] == ':') return raw->substr(2);
    setAside(key, std::string("stored value is not of the expected kind '") + tag + "'");
    return std::nullopt;
}

std::int32_t SaveStore::getInt(const std::string& key, std::int32_t fallback) {
    auto v = tagged(key, 'i');
    if (!v) return fallback;
    // strtoll reports overflow through errno and does not clear an older error.
    errno = 0;
    char* end = nullptr;
    long long x = std::strtoll(v->c_str(), &end, 10);
    // The whole text must be used up: "12x" stops at the x and is refused. Empty text needs its
    // own test, as there the parser stops at the terminator and returns 0. 2147483648 parses as
    // long long but is refused because it does not fit 32 bits.
    if (v->empty() || *end != '\0' || errno == ERANGE || x < INT32_MIN || x > INT32_MAX) {
        setAside(key, "stored integer cannot be read");
        return fallback;
    }
    return std::int32_t(x);
}

float SaveStore::getFloat(const std::string& key, float fallback) {
    auto v = tagged(key, 'f');
    if (!v) return fallback;
    char* end = nullptr;
    float x = std::strtof(v->c_str(), &end);
    // strtof accepts "nan" and "inf" and turns "1e99" into infinity; isfinite refuses all three.
    if (v->empty() || *end != '\0' || !std::isfinite(x)) {
        setAside(key, "stored number cannot be read");
        return fallback;
    }
    return x;
}

bool SaveStore::getBool(const std::string& key, bool fallback) {
    auto v = tagged(key, 'b');
    if (!v) return fallback;
    if (*v == "1") return true;
    if (*v == "0") return false;
    setAside(key, "stored flag cannot be read");
    return fallback;
}

std::optional<std::string> SaveStore::getString(const std::string& key) { return tagged(key, 's'); }

// Must test unsaved_ before adding to it: an empty queue means the player has not been told of
// this spell of failures yet. A second failure for the same key replaces the queued text, so only
// the newest value is retried.
bool SaveStore::writeFailed(const std::string& key, const std::string& tagged) {
    const bool failing = store_.unavailable();
    if (log_) log_->line("Could not save \"" + key + "\": " + (failing ? "storage is not answering" : "storage is full"));
    if (unsaved_.empty() && usable_ && system_)
        system_->notify(failing ? "Farm Planner can't save right now: this browser's storage is not answering. Your "
                                  "changes stay on screen and are saved as soon as it works again."
                                : "Your device's storage for this app is full, so recent changes are not saved yet. "
                                  "They stay on screen and are saved as soon as there is room.");
    unsaved_[key] = tagged;
    return false;
}

void SaveStore::retryUnsaved() {
    if (!unsaved_.empty() && !stale_) writeUnsaved();
}

bool SaveStore::put(const std::string& key, const std::string& tagged) {
    if (auto it = asidePending_.find(key); it != asidePending_.end()) {
        // The unreadable value must be copied aside before the key is overwritten.
        std::string aside;
        // On failure the entry stays pending and the key is not overwritten; the caller treats
        // this like any write that did not fit.
        if (!copyAside(key, it->second, aside)) return false;
        if (log_) log_->line("The unreadable value of \"" + key + "\" is now kept as \"" + aside + "\"");
        asidePending_.erase(it);
    }
    if (!store_.write(key, tagged)) return false;
    // Only after the write succeeded: moved earlier, the view would differ from the text still
    // stored, and that would look like another copy's change.
    if (guarded(key)) seen_[key] = tagged;
    return true;
}

// Another open copy of the app may have written the key since this run read
// or wrote it: this run's state is then older than the store's, and writing it
// would undo the other copy's change.
bool SaveStore::changedElsewhere(const std::string& key, const std::optional<std::string>& now) const {
    // now can be empty just because the storage failed; taking that for a deletion would end this
    // run for nothing.
    if (store_.unavailable()) return false;
    auto it = seen_.find(key);
    return it != seen_.end() && it->second != now;
}

bool SaveStore::changedElsewhere(const std::string& key) const { return changedElsewhere(key, store_.read(key)); }

// Nothing in this class clears stale_ again. The log line is written for the first conflict only,
// and lostChange_ stays true once any refused change was this run's own.
void SaveStore::replacedElsewhere(const std::string& key, bool ownChange) {
    if (!stale_ && log_) log_->line("\"" + key + "\" was changed by another open copy of the app; reloading what is stored");
    stale_ = true;
    lostChange_ = lostChange_ || ownChange;
}

void SaveStore::storeChanged(const std::string& key) {
    if (stale_ || takingUp_) return;
    std::string changed;
    // One differing key is enough, whichever it is: the listener takes no key, and going stale
    // concerns the whole run.
    if (key.empty()) {
        for (auto& [k, v] : seen_)
            if (changedElsewhere(k)) changed = k;
    } else if (changedElsewhere(key)) {
        changed = key;
    }
    if (changed.empty()) return;
    if (!changedListener_) return replacedElsewhere(changed, false);
    // The listener's own writes come back through write. With the flag set, a further conflict
    // there marks the run stale instead of calling the listener again from within itself.
    takingUp_ = true;
    changedListener_();
    takingUp_ = false;
}

bool SaveStore::write(const std::string& key, const std::string& tagged) {
    if (stale_) return true;  // this run is about to be replaced by what is stored
    auto now = store_.read(key);
    if (changedElsewhere(key, now)) {
        if (!changedListener_ || takingUp_) {
            // Writing back the text this run already knew loses nothing: with view "i:5" and "i:6"
            // stored, a refused "i:5" is no lost change, a refused "i:7" is.
            replacedElsewhere(key, seen_[key] != tagged);
            return true;
        }
        // Taken up: the listener writes this key merged with this run's change.
        takingUp_ = true;
        changedListener_();
        takingUp_ = false;
        return true;
    }
    // A queued key must go on even when the text matches. With "i:1" stored and "i:2" queued,
    // setting 1 again has to drop the queued 2, or a retry would store it later.
    if (now == tagged && !unsaved_.count(key)) return true;
    if (!put(key, tagged)) return writeFailed(key, tagged);
    if (unsaved_.empty()) return true;
    // A write that fits (the same size as before, or room came back) does not
    // mean the others were saved: try them again, and say so only once all are.
    unsaved_.erase(key);
    writeUnsaved();
    return true;
}

// Call this only when something was queued, or the player is told of a save that never happened. A
// value that fails again stays queued and the rest are still tried, since a smaller one may fit.
void SaveStore::writeUnsaved() {
    for (auto it = unsaved_.begin(); it != unsaved_.end();)
        it = put(it->first, it->second) ? unsaved_.erase(it) : std::next(it);
    if (unsaved_.empty() && system_) system_->notify("Saved again: your changes are stored.");
}

void SaveStore::checkUsable() {
    const std::string key = "farmPlanner.storageCheck", value = "stored";
    // Reading back catches a store that accepts the write but keeps nothing. Going to store_
    // directly keeps this probe out of the views and the retry queue.
    usable_ = store_.write(key, value) && store_.read(key) == value;
    store_.remove(key);
    // A store that holds values but has no room left is full, not unusable.
    if (!usable_ && !store_.keys().empty()) usable_ = true;
    if (!usable_) {
        if (log_) log_->line("Storage cannot be used: nothing will be kept");
        if (system_)
            system_->notifyLasting("This browser does not let Farm Planner store anything on this device, so your board "
                                   "and changes last only until the app is closed. Allow site data (or leave private "
                                   "browsing) to keep them.");
    }
}

bool SaveStore::setInt(const std::string& key, std::int32_t value) { return write(key, "i:" + std::to_string(value)); }

bool SaveStore::setFloat(const std::string& key, float value) {
    char buf[32];
    // Nine significant digits bring every finite float back unchanged: 0.1f is written as
    // "0.100000001" and reads as the same float.
    std::snprintf(buf, sizeof buf, "%.9g", double(value));
    return write(key, std::string("f:") + buf);
}

bool SaveStore::setBool(const std::string& key, bool value) { return write(key, value ? "b:1" : "b:0"); }

bool SaveStore::setString(const std::string& key, const std::string& value) { return write(key, "s:" + value); }

namespace {
// nlohmann's parser keeps its own stack of open values (no recursion) and its
// destructor flattens the tree first; returning the tree moves it.
std::optional<Json> parsed(const std::string& text, bool array) {
    // The false turns off exceptions: malformed text gives a discarded value, tested below.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || (array ? !j.is_array() : !j.is_object())) return std::nullopt;
    return j;
}

std::optional<Json> parsedTagged(const std::optional<std::string>& tagged, char tag, bool array) {
    if (!tagged || tagged->size() < 2 || (*tagged)[0] != tag || (*tagged)[1] != ':') return std::nullopt;
    return parsed(tagged->substr(2), array);
}
}  // namespace

// Objects share the tag 's' with plain text, so a text that is not JSON passes tagged and is
// caught only by the parser here.
std::optional<Json> SaveStore::json(const std::string& key, char tag, bool array) {
    auto v = tagged(key, tag);
    if (!v) return std::nullopt;
    auto j = parsed(*v, array);
    if (!j) setAside(key, array ? "stored list cannot be read" : "stored value cannot be read");
    return j;
}

std::optional<Json> SaveStore::parseObject(const std::optional<std::string>& tagged) { return parsedTagged(tagged, 's', false); }
std::optional<Json> SaveStore::parseList(const std::optional<std::string>& tagged) { return parsedTagged(tagged, 'l', true); }

std::optional<Json> SaveStore::getList(const std::string& key) { return json(key, 'l', true); }

std::optional<Json> SaveStore::getObject(const std::string& key) { return json(key, 's', false); }

bool SaveStore::setList(const std::string& key, const Json& list) { return write(key, "l:" + list.dump()); }

bool SaveStore::setListText(const std::string& key, const std::string& arrayText) {
    // Looks at the outer brackets only, and only in builds with asserts on. Text that is not valid
    // JSON between them is stored and then set aside by the next getList.
    assert(arrayText.size() >= 2 && arrayText.front() == '[' && arrayText.back() == ']');
    return write(key, "l:" + arrayText);
}

// Calls put instead of write, so a failure is neither queued for a retry nor announced.
bool SaveStore::setListIfRoom(const std::string& key, const Json& list) {
    if (stale_) return true;
    if (put(key, "l:" + list.dump())) return true;
    // While an unreadable value waits to be copied aside, the key holds the stored original, which
    // must not be removed.
    if (!asidePending_.count(key)) store_.remove(key);
    return false;
}

void SaveStore::deleteKey(const std::string& key) {
    if (stale_) return;
    if (auto now = store_.read(key); changedElsewhere(key, now)) return replacedElsewhere(key, true);
    // The pending entries go too: a queued write would bring the key back at the next retry.
    asidePending_.erase(key);
    unsaved_.erase(key);
    store_.remove(key);
    // Remembers the absence instead of dropping the entry, so a later write notices if another
    // copy has stored the key again.
    if (guarded(key)) seen_[key] = std::nullopt;
}

void SaveStore::deleteKeys(const std::function<bool(const std::string&)>& own) {
    // What the player asked for: erased whoever wrote it last.
    for (auto& key : store_.keys())
        if (own(key)) {
            store_.remove(key);
            if (guarded(key)) seen_[key] = std::nullopt;
        }
    // Done apart from the loop above, because a queued key may not be in the store at all.
    for (auto* pending : {&asidePending_, &unsaved_})
        for (auto it = pending->begin(); it != pending->end();) it = own(it->first) ? pending->erase(it) : std::next(it);
}

bool SaveStore::copyAside(const std::string& key, const std::string& raw, std::string& aside) {
    aside = key + ".unreadable";
    // Stops at the first name that is free or already holds this same text, so setting one value
    // aside twice makes one copy. If "k.unreadable" holds something else, "k.unreadable2" is next.
    // aside is filled in even when the write fails, as setAside logs it.
    for (int n = 2; store_.read(aside) && *store_.read(aside) != raw; ++n) aside = key + ".unreadable" + std::to_string(n);
    return store_.write(aside, raw);
}

// Reads the key afresh, so the copy keeps its tag. The original stays under key until something
// overwrites or deletes it.
void SaveStore::setAside(const std::string& key, const std::string& why) {
    auto raw = store_.read(key);
    if (!raw) return;
    std::string aside;
    if (copyAside(key, *raw, aside)) {
        asidePending_.erase(key);
        if (log_) log_->line("Could not read \"" + key + "\" (" + why + "); the stored value is kept as \"" + aside + "\"");
    } else {
        asidePending_[key] = *raw;
        if (log_)
            log_->line("Could not read \"" + key + "\" (" + why + "); storage is full, so the stored value stays under \"" +
                       key + "\" until it can be kept as \"" + aside + "\"");
    }
}

}  // namespace engine
