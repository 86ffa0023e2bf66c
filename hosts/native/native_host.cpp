#include "hosts/native/native_host.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "app/game_asset.h"
#include "board/panel_constructor.h"
#include "engine/ui.h"
#include "planning/object_selection.h"

NativeHost::NativeHost(std::string dataDir) : dataDir_(std::move(dataDir)) {
    // Files the app writes (the diagnostic export) go to a folder of this process, not the user's home.
    auto home = std::filesystem::temp_directory_path() / ("farm-planner-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    system.home = home.string();
}

NativeHost::~NativeHost() { app_.reset(); }

void NativeHost::launch() {
    engine::Platform p;
    p.store = &store;
    p.clock = &clock;
    p.log = &log;
    p.random = &random;
    p.collator = &collator;
    p.system = &system;
    p.audio = &audio;
    app_.reset();
    app_ = std::make_unique<AppRun>(p, dataDir_);
    ++runs_;
    if (layout_) enableLayout();
    app_->start();
    frame();
}

void NativeHost::enableLayout() {
    layout_ = true;
    if (!app_) return;
    app_->world().layoutHook = [](engine::ScreenObject& o) {
        for (auto& c : o.components())
            if (auto* group = dynamic_cast<engine::LayoutGroup*>(c.get())) group->layout();
    };
}

void NativeHost::frame(double seconds) {
    if (!app_) return;
    clock.seconds += seconds;
    app_->frame(seconds);
    if (system.quitRequests > handledQuits_) {
        handledQuits_ = system.quitRequests;
        app_->world().quit();
        launch();
    }
}

void NativeHost::frames(int n, double seconds) {
    for (int k = 0; k < n; ++k) frame(seconds);
}

void NativeHost::wait(double seconds) {
    double until = clock.seconds + seconds;
    while (clock.seconds < until - 1e-9) frame();
}

void NativeHost::close() {
    if (!app_) return;
    app_->world().quit();
    app_.reset();
}

void NativeHost::reopen() {
    close();
    launch();
}

engine::ScreenObject* NativeHost::find(const std::string& path) const {
    return app_ ? app_->world().find(path) : nullptr;
}

engine::ScreenObject& NativeHost::require(const std::string& path) const {
    auto* o = find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

bool NativeHost::shown(const std::string& path) const {
    auto* o = find(path);
    return o && o->activeInHierarchy();
}

void NativeHost::tap(const std::string& path) { tap(require(path)); }

void NativeHost::tap(engine::ScreenObject& obj) {
    engine::tap(obj);
    frame();
}

std::string NativeHost::text(const std::string& path) const {
    auto t = require(path).getInChildren<engine::Text>();
    return t ? t->text() : std::string();
}

void NativeHost::track(const std::vector<std::string>& objectNames) {
    auto* state = GameAsset::i;
    if (!state || !PanelConstructor::i) throw std::runtime_error("the app is not running");
    auto holder = world().create("Selection");
    for (auto& n : objectNames) {
        auto entry = holder->add<ObjectSelection>();
        entry->gameMaterial = app().catalogue().material(n);
        if (!entry->gameMaterial) throw std::runtime_error("no material " + n + " in the catalogue");
        state->SelectedObjectList.push_back(entry);
    }
    PanelConstructor::i->CreatePanelByList();
    state->SelectedObjectList.clear();
    world().destroy(holder.get());
    frame();
}
