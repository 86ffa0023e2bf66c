// Native implementations of the platform services: in-memory or file-backed
// storage, a settable clock, recorded system calls. Deterministic for tests.
#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

#include <cstdint>

#include "engine/memory_store.h"
#include "engine/platform.h"

namespace native {

// The in-memory store with a quota, for tests: writes fail while full is set,
// or when the stored keys and values would take more than quota bytes.
// While failing is set, the storage itself fails (as a browser's that throws):
// reads find nothing and writes fail.
class MemoryStore : public engine::MemoryStore {
public:
    std::optional<std::string> read(const std::string& key) const override {
        return failing ? std::nullopt : engine::MemoryStore::read(key);
    }
    bool write(const std::string& key, const std::string& value) override;
    bool unavailable() const override { return failing; }
    bool full = false;
    bool failing = false;
    std::size_t quota = SIZE_MAX;
    std::size_t bytes() const;
};

// Keeps the store in one JSON file, rewritten after every change.
class FileStore : public engine::KeyValueStore {
public:
    explicit FileStore(std::string path);
    std::optional<std::string> read(const std::string& key) const override;
    bool write(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    void clear() override;
    std::vector<std::string> keys() const override;

private:
    bool flush();
    std::string path_;
    std::map<std::string, std::string> values_;
};

// A clock the test sets: the current time, the device's UTC offset, the local
// date they give and a real-time counter.
class ManualClock : public engine::Clock {
public:
    engine::LocalDate today() const override { return date; }
    double realSeconds() const override { return seconds; }
    std::int64_t unixSeconds() const override { return unix; }
    std::int32_t utcOffsetMinutes() const override { return offsetMinutes; }
    // Local date and time at the current offset; sets the time and the day of week.
    void setDate(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
    // The time as Unix seconds; the local date follows.
    void setUnix(std::int64_t unixSeconds);
    engine::LocalDate date{2021, 1, 20, 3};
    std::int64_t unix = 1611144000;  // 2021-01-20 12:00 at offset 0
    std::int32_t offsetMinutes = 0;
    double seconds = 0;
};

class SystemClock : public engine::Clock {
public:
    engine::LocalDate today() const override;
    double realSeconds() const override;
    std::int64_t unixSeconds() const override;
    std::int32_t utcOffsetMinutes() const override;
};

class MemoryLog : public engine::Log {
public:
    void line(const std::string& text) override;
    bool contains(const std::string& text) const;
    std::vector<std::string> lines;
    bool echo = false;
};

class SeededRandom : public engine::Random {
public:
    explicit SeededRandom(unsigned seed = 1) : gen_(seed) {}
    std::int32_t range(std::int32_t minInclusive, std::int32_t maxExclusive) override;
    float range(float minInclusive, float maxInclusive) override;
    // When not empty, integer draws are taken from here first (front to back).
    std::vector<std::int32_t> scriptedInts;
    std::vector<float> scriptedFloats;

private:
    std::mt19937 gen_;
};

// ICU's collation for the locale (the browser uses the same rules).
class IcuCollator : public engine::Collator {
public:
    explicit IcuCollator(const std::string& locale = "en");
    ~IcuCollator() override;
    int compare(const std::string& a, const std::string& b) const override;

private:
    void* collator_;
};

class RecordingSystem : public engine::System {
public:
    bool backKeyHeld() const override { return backHeld; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    void setClipboard(const std::string& text) override { clipboard = text; }
    void openKeyboard(const engine::KeyboardRequest& r) override { keyboards.push_back(r); }
    std::string homeFolder() const override;
    bool writeTextFile(const std::string& path, const std::string& text, std::string& error) override;
    bool offerFile(const std::string& name, const std::string& text, std::string&) override {
        offered.push_back({name, text});
        return true;
    }
    void quit() override { quitRequests++; }
    void notify(const std::string& message) override { notices.push_back(message); }
    void notifyLasting(const std::string& message) override { lasting.push_back(message); }

    bool backHeld = false;
    std::vector<std::string> opened;
    std::string clipboard;
    std::vector<engine::KeyboardRequest> keyboards;
    std::string home;  // empty: $HOME
    int quitRequests = 0;
    struct File {
        std::string name, text;
    };
    std::vector<File> offered;  // files handed to the player, in order
    std::vector<std::string> notices;
    std::vector<std::string> lasting;
};

class RecordingAudio : public engine::Audio {
public:
    struct Play {
        std::string clip;
        float pitch;
    };
    void play(const engine::AudioClip& clip, float pitch) override { plays.push_back({clip.id, pitch}); }
    std::vector<Play> plays;
};

}  // namespace native
