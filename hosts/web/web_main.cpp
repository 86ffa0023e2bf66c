// The web host's entry points, called from hosts/web/site/app.js.
//
// JavaScript drives the frame loop: fp_frame steps the world with the real
// elapsed time and returns the frame's DOM work as one command stream (or 0
// when there is nothing to write). Events from the page come back through
// the other exports, by element handle.
#include <emscripten.h>
#include <malloc.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app_run.h"
#include "app/game_day.h"
#include "app/plan_backup.h"
#include "roster/import_sheet.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "planner/schedule.h"
#include "hosts/web/dom_renderer.h"
#include "hosts/web/web_services.h"

namespace {

struct WebHost {
    web::BrowserStore store;
    web::BrowserClock clock;
    web::ConsoleLog log;
    web::BrowserRandom random;
    web::BrowserCollator collator;
    web::BrowserSystem system;
    web::WebAudio audio;
    std::unique_ptr<AppRun> app;
    std::unique_ptr<web::DomRenderer> renderer;
    std::string error;
    // Where the frame's stream lies in wasm memory: commands, word count, strings, byte count.
    std::uint32_t header[4] = {0, 0, 0, 0};

    engine::Platform platform() {
        engine::Platform p;
        p.store = &store;
        p.clock = &clock;
        p.log = &log;
        p.random = &random;
        p.collator = &collator;
        p.system = &system;
        p.audio = &audio;
        return p;
    }

    bool launch() {
        renderer.reset();
        app.reset();
        system.quitRequested = false;
        try {
            app = std::make_unique<AppRun>(platform(), "/data");
            app->start();
            renderer = std::make_unique<web::DomRenderer>(app->world());
            return true;
        } catch (const std::exception& e) {
            error = e.what();
            renderer.reset();
            app.reset();
            return false;
        }
    }

    // Quit notifications, then a fresh run on the same page.
    bool restart() {
        if (app) app->world().quit();
        return launch();
    }

    engine::ScreenObject* object(std::uint32_t handle) const {
        return renderer ? renderer->object(handle) : nullptr;
    }

    std::uint32_t* encode() {
        if (!renderer || !renderer->render()) return nullptr;
        const auto& words = renderer->commands();
        const auto& strings = renderer->strings();
        header[0] = std::uint32_t(reinterpret_cast<std::uintptr_t>(words.data()));
        header[1] = std::uint32_t(words.size());
        header[2] = std::uint32_t(reinterpret_cast<std::uintptr_t>(strings.data()));
        header[3] = std::uint32_t(strings.size());
        return header;
    }
};

// The screen-object tree as the page should show it, for tests: id, name,
// shown flag, component types, label text, picture name, and for scroll views
// their offset and velocity.
nlohmann::json inspect(const engine::ScreenObject& obj) {
    nlohmann::json j;
    j["id"] = obj.id();
    j["name"] = obj.name();
    j["active"] = obj.activeSelf();
    auto& types = j["types"] = nlohmann::json::array();
    for (auto& c : obj.components()) types.push_back(c->typeInfo().name);
    if (auto t = obj.get<engine::Text>()) j["text"] = t->text();
    if (auto image = obj.get<engine::Image>(); image && image->picture()) j["picture"] = image->picture()->name;
    if (auto sv = obj.get<engine::ScrollView>()) {
        j["offset"] = sv->scrollOffset();
        j["velocity"] = sv->velocity().y;
    }
    auto& children = j["children"] = nlohmann::json::array();
    for (auto& c : obj.children()) children.push_back(inspect(*c));
    return j;
}

WebHost* host() {
    static WebHost* h = new WebHost();
    return h;
}

// Reports a C++ failure inside an event as a log line instead of tearing the page down.
template <class F>
void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        host()->log.line(std::string(what) + ": " + e.what());
    }
}

}  // namespace

extern "C" {

// Starts the first run. 1 on success; otherwise fp_error() says why.
EMSCRIPTEN_KEEPALIVE int fp_start() { return host()->launch() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* fp_error() { return host()->error.c_str(); }

// One frame of `seconds`, with the back key's state. Returns the address of
// four words (commands, word count, strings, byte count), 0 when the page
// needs no change, or 1 when there is no run (a new run failed to start;
// fp_error() says why).
EMSCRIPTEN_KEEPALIVE std::uintptr_t fp_frame(double seconds, int backHeld) {
    WebHost* h = host();
    if (!h->app) return 1;
    h->system.backHeld = backHeld != 0;
    guarded("frame", [&] { h->app->frame(seconds); });
    if (h->system.quitRequested && !h->restart()) return 1;
    return reinterpret_cast<std::uintptr_t>(h->encode());
}

// The stream of the run's current state as a whole (after a restart by the page).
EMSCRIPTEN_KEEPALIVE std::uint32_t* fp_render() { return host()->encode(); }

EMSCRIPTEN_KEEPALIVE void fp_tap(std::uint32_t handle) {
    if (auto* obj = host()->object(handle)) guarded("tap", [&] { engine::tap(*obj); });
}

// The field's text as the player typed it: size bytes of UTF-8, a NUL included.
EMSCRIPTEN_KEEPALIVE void fp_input(std::uint32_t handle, const char* text, std::uint32_t size) {
    auto* obj = host()->object(handle);
    if (!obj || !text) return;
    if (auto field = obj->get<engine::InputField>()) guarded("input", [&] {
        std::string typed(text, size);
        if (auto& r = host()->renderer) r->typedIntoField(handle, typed);
        field->setText(std::move(typed));
    });
}

EMSCRIPTEN_KEEPALIVE void fp_focus(std::uint32_t handle) {
    auto* obj = host()->object(handle);
    if (!obj) return;
    if (auto field = obj->get<engine::InputField>()) guarded("focus", [&] { engine::invoke(field->onSelect); });
}

EMSCRIPTEN_KEEPALIVE void fp_end_edit(std::uint32_t handle) {
    auto* obj = host()->object(handle);
    if (!obj) return;
    if (auto field = obj->get<engine::InputField>()) guarded("end edit", [&] { field->endEdit(); });
}

EMSCRIPTEN_KEEPALIVE void fp_select(std::uint32_t handle, int index) {
    auto* obj = host()->object(handle);
    if (!obj) return;
    if (auto dropdown = obj->get<engine::Dropdown>()) guarded("select", [&] { dropdown->setValue(index); });
}

// The page scrolled element `handle` to `offset` pixels from the top.
// Browser scrolling counts as a drag of the scroll view from its first report
// until it stops, so the view's own coasting stays out of the way.
EMSCRIPTEN_KEEPALIVE void fp_scrolled(std::uint32_t handle, float offset, float velocity, int phase) {
    auto* obj = host()->object(handle);
    if (!obj) return;
    auto view = obj->get<engine::ScrollView>();
    if (!view) return;
    guarded("scroll", [&] {
        if (phase == web::ScrollMoving) {
            if (!view->dragging()) view->onPointer(engine::BeginDrag, {});
            view->hostScrolled(offset, {0, velocity});
        } else {
            view->hostScrolled(offset, {0, 0});
            if (view->dragging()) view->onPointer(engine::EndDrag, {});
        }
    });
}

// Measured boxes: `count` groups of five floats (handle, left, top, width, height).
EMSCRIPTEN_KEEPALIVE void fp_measured(const float* boxes, int count) {
    auto& r = host()->renderer;
    if (!r) return;
    for (int i = 0; i < count; ++i) {
        const float* b = boxes + 5 * i;
        r->applyMeasured(std::uint32_t(b[0]), b[1], b[2], b[3], b[4]);
    }
}

EMSCRIPTEN_KEEPALIVE void fp_pause(int paused) {
    if (host()->app) guarded("pause", [&] { host()->app->world().pause(paused != 0); });
}

// Another open copy of the app wrote key (null: any key may have changed).
EMSCRIPTEN_KEEPALIVE void fp_store_changed(const char* key) {
    if (host()->app) guarded("store", [&] { host()->app->store().storeChanged(key ? key : ""); });
}

// The text of a file the player chose to restore (size bytes of UTF-8): the
// app checks it and asks before it replaces anything.
EMSCRIPTEN_KEEPALIVE void fp_restore(const char* text, int size) {
    if (host()->app && PlanBackup::i && text && size >= 0)
        guarded("restore", [&] { PlanBackup::i->offer(std::string(text, std::size_t(size))); });
}

// A file the player chose to bring an account in: its text (size bytes of
// UTF-8), or none when the file (fileBytes long) is over the limit.
// A file dropped on the page opens the sheet, which may not have been shown yet.
EMSCRIPTEN_KEEPALIVE void fp_import(const char* text, int size, double fileBytes) {
    if (!host()->app || !text || size < 0) return;
    auto* sheet = ImportSheet::find(host()->app->world());
    if (!sheet) return;
    guarded("import", [&] {
        if (fileBytes > double(planner::kExchangeMaxBytes)) sheet->refuseTooLarge();
        else sheet->offer(std::string(text, std::size_t(size)));
    });
}

// The page goes away: quit notifications (the app saves).
EMSCRIPTEN_KEEPALIVE void fp_leave() {
    if (host()->app) guarded("quit", [&] { host()->app->world().quit(); });
}

// The page came back after leaving (restored from the back-forward cache): a fresh run.
EMSCRIPTEN_KEEPALIVE int fp_restart() {
    host()->restart();
    return host()->app ? 1 : 0;
}

// Unix seconds of the next game day's reset (0 without a run): what the board
// says of today holds until then (the first screen kept for the next start, snapshot.js).
EMSCRIPTEN_KEEPALIVE double fp_day_ends() {
    WebHost* h = host();
    if (!h->app) return 0;
    const std::int64_t start =
        planner::gameDayStart(h->clock.unixSeconds(), gameDayOffset(&h->clock), h->app->scheduleFacts().dailyResetHour);
    return double(start + 24 * 60 * 60);
}

// The allocator's part of the wasm memory: bytes taken from it, bytes in use.
EMSCRIPTEN_KEEPALIVE std::uint32_t* fp_heap() {
    static std::uint32_t out[2];
    struct mallinfo m = mallinfo();
    out[0] = std::uint32_t(m.arena);
    out[1] = std::uint32_t(m.uordblks);
    return out;
}

// JSON of the whole screen-object tree (see inspect), for tests.
EMSCRIPTEN_KEEPALIVE const char* fp_inspect() {
    static std::string out;
    auto roots = nlohmann::json::array();
    if (host()->app)
        for (auto& r : host()->app->world().roots()) roots.push_back(inspect(*r));
    out = roots.dump();
    return out.c_str();
}

}  // extern "C"
