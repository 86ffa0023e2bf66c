// The names of every value the app keeps in the host's key-value store. A full
// reset erases these and nothing else: other pages of the same site keep their
// values, and copies of damaged values kept aside ("<key>.unreadable") stay.
#pragma once

#include <string>

bool isOwnStoredKey(const std::string& key);
