// Component types for the engine tests: they record their lifecycle hooks and
// carry one field of every reference kind the runtime maps or drops.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "hosts/native/native_services.h"

namespace enginetest {

// Hook calls in order, as "label:hook".
inline std::vector<std::string>& hookLog() {
    static std::vector<std::string> log;
    return log;
}
inline void note(const std::string& label, const char* hook) { hookLog().push_back(label + ":" + hook); }

// Only the entries of one hook, as labels.
inline std::vector<std::string> hooksOf(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& e : hookLog()) {
        auto colon = e.rfind(':');
        if (e.compare(colon + 1, std::string::npos, hook) == 0) out.push_back(e.substr(0, colon));
    }
    return out;
}

// A list of texts, for comparing with the hook log.
template <class... S>
std::vector<std::string> seq(S... s) {
    return {std::string(s)...};
}

// Catalogue-like data held by reference.
struct Gem {
    std::string name;
    int value = 0;
};

}  // namespace enginetest

template <>
struct engine::RecordTraits<enginetest::Gem> {
    static std::string name(const enginetest::Gem& g) { return g.name; }
};

namespace enginetest {

class Probe : public engine::Behaviour<Probe> {
public:
    static constexpr const char* kTypeName = "TestProbe";
    static void describe(engine::TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label)
            .field("count", &Probe::count)
            .field("ratio", &Probe::ratio)
            .field("flag", &Probe::flag)
            .field("tint", &Probe::tint)
            .field("offset", &Probe::offset)
            .field("names", &Probe::names)
            .field("picture", &Probe::picture)
            .field("gem", &Probe::gem)
            .field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("targets", &Probe::targets)
            .field("peers", &Probe::peers)
            .field("onFire", &Probe::onFire)
            .op("Bump", &Probe::bump)
            .op("Add", &Probe::add)
            .op("Rename", &Probe::rename)
            .op("SetFlag", &Probe::setFlag);
    }

    std::string label = "probe";
    std::int32_t count = 0;
    float ratio = 0;
    bool flag = false;
    engine::Color tint;
    engine::Vec2 offset;
    std::vector<std::string> names;
    const engine::Picture* picture = nullptr;
    std::shared_ptr<Gem> gem;
    std::shared_ptr<engine::ScreenObject> target;
    std::shared_ptr<Probe> peer;
    std::vector<std::shared_ptr<engine::ScreenObject>> targets;
    std::vector<std::shared_ptr<Probe>> peers;
    engine::Event onFire;

    void bump() { ++count; }
    void add(std::int32_t n) { count += n; }
    void rename(const std::string& s) { label = s; }
    void setFlag(bool v) { flag = v; }

    void awake() override { note(label, "awake"); }
    void onEnable() override { note(label, "enable"); }
    void onDisable() override { note(label, "disable"); }
    void start() override { note(label, "start"); }
    void onPause(bool paused) override { note(label, paused ? "pause" : "resume"); }
    void onQuit() override { note(label, "quit"); }
    void onDestroy() override { note(label, "destroy"); }
};

// A probe with a per-frame hook.
class Ticker : public engine::Behaviour<Ticker, Probe> {
public:
    static constexpr const char* kTypeName = "TestTicker";
    static void describe(engine::TypeBuilder<Ticker>& t) { t.inherit<Probe>(); }
    int updates = 0;
    void update() override {
        ++updates;
        note(label, "update");
    }
};

// A class-wide single instance: the first to wake registers, a later one
// destroys its own object.
class Solo : public engine::Behaviour<Solo> {
public:
    static constexpr const char* kTypeName = "TestSolo";
    static void describe(engine::TypeBuilder<Solo>& t) { t.field("label", &Solo::label); }
    static inline Solo* instance = nullptr;
    std::string label = "solo";
    void awake() override {
        note(label, "awake");
        if (!instance) instance = this;
        else if (instance != this) world().destroy(object());
    }
    void start() override { note(label, "start"); }
    void onDestroy() override {
        note(label, "destroy");
        if (instance == this) instance = nullptr;
    }
};

inline void registerTestTypes() {
    auto& r = engine::TypeRegistry::instance();
    engine::registerEngineTypes(r);
    r.add<Probe>();
    r.add<Ticker>();
    r.add<Solo>();
}

// A world over recording native services; the hook log starts empty.
struct Rig {
    native::MemoryStore store;
    native::ManualClock clock;
    native::MemoryLog log;
    native::RecordingSystem system;
    engine::World world{platform()};

    Rig() {
        hookLog().clear();
        Solo::instance = nullptr;
        registerTestTypes();
    }
    ~Rig() { Solo::instance = nullptr; }

    engine::Platform platform() {
        engine::Platform p;
        p.store = &store;
        p.clock = &clock;
        p.log = &log;
        p.system = &system;
        return p;
    }

    // A new object with a probe (or ticker) labelled like the object.
    template <class T = Probe>
    std::shared_ptr<T> withProbe(const std::string& name, engine::ScreenObject* parent = nullptr) {
        auto o = world.create(name, parent);
        auto p = std::make_shared<T>();
        p->label = name;
        o->addComponent(p);
        return p;
    }
    void frame(double seconds = 1.0 / 60.0) {
        clock.seconds += seconds;
        world.step(seconds);
    }
};

}  // namespace enginetest
