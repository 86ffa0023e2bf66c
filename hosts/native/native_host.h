// Runs the app natively: the real data folder, native services, a stepped
// frame clock. Tests, benchmarks and the native entry point use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app_run.h"
#include "hosts/native/native_services.h"

class NativeHost {
public:
    explicit NativeHost(std::string dataDir = FP_DATA_DIR);
    ~NativeHost();

    native::MemoryStore store;
    native::ManualClock clock;
    native::MemoryLog log;
    native::SeededRandom random;
    native::IcuCollator collator;
    native::RecordingSystem system;
    native::RecordingAudio audio;

    // Starts a run: loads everything and runs the first frame.
    void launch();
    // Deterministic layout from here on (and in later runs): each layout group
    // places its children in the layout phase. Off by default, so that tests can
    // set rectangles by hand.
    void enableLayout();
    // One frame of 1/60 s (the frame clock and real time both advance). A quit
    // requested by the app runs the quit notifications and starts a fresh run.
    void frame(double seconds = 1.0 / 60.0);
    void frames(int n, double seconds = 1.0 / 60.0);
    void wait(double seconds);  // frames until that much time has passed
    // The player leaves: quit notifications, then the run ends.
    void close();
    void reopen();  // close, then launch on the same store
    int runs() const { return runs_; }

    AppRun& app() { return *app_; }
    engine::World& world() { return app_->world(); }
    bool running() const { return app_ != nullptr; }

    // Object by path ("Name/Child/..."); null when absent.
    engine::ScreenObject* find(const std::string& path) const;
    engine::ScreenObject& require(const std::string& path) const;  // throws when absent
    // Visible to the player: it and all its ancestors are shown.
    bool shown(const std::string& path) const;
    // Taps the object (or its nearest tappable ancestor) as a finger would, then runs one frame.
    void tap(const std::string& path);
    void tap(engine::ScreenObject& obj);
    std::string text(const std::string& path) const;  // the Text on the object or below it
    // Selects the named catalogue materials and turns them into tracked panels
    // as a confirmed selection does (one batch), then runs one frame. Throws
    // when a name is not in the catalogue.
    void track(const std::vector<std::string>& objectNames);

private:
    std::string dataDir_;
    std::unique_ptr<AppRun> app_;
    int handledQuits_ = 0;
    bool layout_ = false;
    int runs_ = 0;
};
