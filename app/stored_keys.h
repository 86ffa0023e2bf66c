// The names of every value the app keeps in the host's key-value store, with
// how each is read. A full reset erases these and nothing else: other pages of
// the same site keep their values, and copies of damaged values kept aside
// ("<key>.unreadable") stay. A backup holds exactly these.
#pragma once

#include <string>

enum class StoredKind { TrackedList, Goals, Inventory, Count, DayOffset, SoundFlag, Dismissal, NameList, GameSettings, TodayDone, Roster, ImportUndo };

struct StoredKey {
    const char* key;
    StoredKind kind;
    const char* what;  // for the player
};

// The entry of an own key; null for any other.
const StoredKey* storedKey(const std::string& key);
bool isOwnStoredKey(const std::string& key);
// The player's plan (tracked board, goals, counts, today's ticks, roster, import undo) and game settings: another
// open copy's write of these is never overwritten but taken up (see
// SaveStore::guard). Counters and the other settings are not: the last write
// of those wins.
bool isPlanStoredKey(const std::string& key);
