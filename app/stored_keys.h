// The names of every value the app keeps in the host's key-value store. A full
// reset erases these and nothing else: other pages of the same site keep their
// values, and copies of damaged values kept aside ("<key>.unreadable") stay.
#pragma once

#include <string>

bool isOwnStoredKey(const std::string& key);
// The player's plan (tracked board, goals, counts): another open copy's write
// of these is never overwritten (see SaveStore::guard). Counters and settings
// are not: the last write of those wins.
bool isPlanStoredKey(const std::string& key);
