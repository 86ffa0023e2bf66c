// Services the hosts provide to the core. Each is an interface with a web and
// a native implementation; tests inject fixed clocks, seeded random numbers
// and in-memory stores.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {

// Raw persistent key-value storage (browser storage, a file, memory).
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<std::string> read(const std::string& key) const = 0;
    // False when the value could not be stored (for instance a full quota).
    virtual bool write(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void clear() = 0;
    virtual std::vector<std::string> keys() const = 0;
    // True while the storage itself fails (it throws, is switched off or
    // gone), as opposed to a full quota: a read then says nothing of what is
    // stored. Hosts that cannot tell say false.
    virtual bool unavailable() const { return false; }
};

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int dayOfWeek = 4;  // 0 = Sunday .. 6 = Saturday
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDate today() const = 0;   // local calendar date
    virtual double realSeconds() const = 0;  // monotonic real time
    virtual std::int64_t unixSeconds() const = 0;      // the current time
    virtual std::int32_t utcOffsetMinutes() const = 0;  // the device's offset from UTC now
};

class Log {
public:
    virtual ~Log() = default;
    virtual void line(const std::string& text) = 0;
};

class Random {
public:
    virtual ~Random() = default;
    virtual std::int32_t range(std::int32_t minInclusive, std::int32_t maxExclusive) = 0;
    virtual float range(float minInclusive, float maxInclusive) = 0;
};

// Culture-aware text ordering (the same collation rules in both hosts).
class Collator {
public:
    virtual ~Collator() = default;
    virtual int compare(const std::string& a, const std::string& b) const = 0;  // <0, 0, >0
    // Each text's place in collation order (equal texts share one), so that a
    // list can be sorted by number; a host may answer in one call.
    virtual std::vector<std::uint32_t> ranks(const std::vector<std::string>& texts) const {
        std::vector<std::size_t> order(texts.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return compare(texts[a], texts[b]) < 0; });
        std::vector<std::uint32_t> out(texts.size(), 0);
        for (std::size_t k = 1; k < order.size(); ++k)
            out[order[k]] = compare(texts[order[k - 1]], texts[order[k]]) < 0 ? std::uint32_t(k) : out[order[k - 1]];
        return out;
    }
};

struct KeyboardRequest {
    std::string text;
    bool numberPad = false;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

class System {
public:
    virtual ~System() = default;
    virtual bool backKeyHeld() const = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void setClipboard(const std::string& text) = 0;
    virtual void openKeyboard(const KeyboardRequest& request) = 0;
    virtual std::string homeFolder() const = 0;
    // Writes UTF-8 text (no byte-order mark), replacing the file. False on failure, with a reason.
    virtual bool writeTextFile(const std::string& path, const std::string& text, std::string& error) = 0;
    // Hands UTF-8 text to the player as a file to keep (the browser downloads
    // it); nothing is sent anywhere. False on failure, with a reason.
    virtual bool offerFile(const std::string& name, const std::string& text, std::string& error) = 0;
    virtual void quit() = 0;
    // A plain message to the player (a failure the app cannot hide, such as full storage).
    virtual void notify(const std::string& message) = 0;
    // A message that stays on screen for as long as the app runs.
    virtual void notifyLasting(const std::string& message) = 0;
};

class Audio {
public:
    virtual ~Audio() = default;
    virtual void play(const AudioClip& clip, float pitch) = 0;
};

struct Platform {
    KeyValueStore* store = nullptr;
    Clock* clock = nullptr;
    Log* log = nullptr;
    Random* random = nullptr;
    Collator* collator = nullptr;
    System* system = nullptr;
    Audio* audio = nullptr;
};

}  // namespace engine
