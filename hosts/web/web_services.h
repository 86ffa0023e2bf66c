// Browser implementations of the platform services. Each call goes to the
// page's service object (hosts/web/site/services.js), handed to the module as
// Module.fpServices.
#pragma once

#include <string>

#include "engine/platform.h"

namespace web {

// localStorage, key names kept exactly.
class BrowserStore : public engine::KeyValueStore {
public:
    std::optional<std::string> read(const std::string& key) const override;
    bool write(const std::string& key, const std::string& value) override;  // false on a full quota
    void remove(const std::string& key) override;
    void clear() override;
    std::vector<std::string> keys() const override;
    bool unavailable() const override;  // the last call threw for another reason than a full quota
};

// The local date, the time and the UTC offset from Date; real time from performance.now().
class BrowserClock : public engine::Clock {
public:
    engine::LocalDate today() const override;
    double realSeconds() const override;
    std::int64_t unixSeconds() const override;      // Date.now()
    std::int32_t utcOffsetMinutes() const override;  // -getTimezoneOffset()
};

class ConsoleLog : public engine::Log {
public:
    void line(const std::string& text) override;
};

// Math.random, or the page's seeded generator when a test set a seed.
class BrowserRandom : public engine::Random {
public:
    std::int32_t range(std::int32_t minInclusive, std::int32_t maxExclusive) override;
    float range(float minInclusive, float maxInclusive) override;
};

// Intl.Collator with the browser's default locale.
class BrowserCollator : public engine::Collator {
public:
    int compare(const std::string& a, const std::string& b) const override;
    std::vector<std::uint32_t> ranks(const std::vector<std::string>& texts) const override;
};

class BrowserSystem : public engine::System {
public:
    static constexpr const char* kHome = "/home/web";
    bool backKeyHeld() const override { return backHeld; }
    void openUrl(const std::string& url) override;
    void setClipboard(const std::string& text) override;
    void openKeyboard(const engine::KeyboardRequest& request) override;
    std::string homeFolder() const override { return kHome; }
    bool writeTextFile(const std::string& path, const std::string& text, std::string& error) override;
    bool offerFile(const std::string& name, const std::string& text, std::string& error) override;  // a download
    void quit() override { quitRequested = true; }
    void notify(const std::string& message) override;
    void notifyLasting(const std::string& message) override;

    bool backHeld = false;       // set by the host before each frame
    bool quitRequested = false;  // the host ends the run after the frame
};

// Web Audio: clips decoded once, pitch as playback rate; silent until the
// page's first user gesture.
class WebAudio : public engine::Audio {
public:
    void play(const engine::AudioClip& clip, float pitch) override;
};

}  // namespace web
