#include "browsers/card_build.h"

#include <charconv>

#include "app/game_asset.h"

namespace cards {

void addStars(engine::ScreenObject* parent, std::int32_t count, engine::Vec2 scale) {
    GameAsset* ga = GameAsset::i;
    if (!parent || !ga || !ga->star) return;
    engine::World& world = parent->world();
    for (std::int32_t n = 0; n < count; ++n) {
        auto star = world.clone(*ga->star, parent);
        star->localScale.x *= scale.x;
        star->localScale.y *= scale.y;
    }
}

void destroyChildren(engine::ScreenObject* container) {
    if (!container) return;
    for (auto& c : container->children()) container->world().destroy(c.get());
}

void emptyList(engine::ScreenObject* list) {
    if (!list) return;
    destroyChildren(list);
    scrollToTop(*list);
}

void scrollToTop(engine::ScreenObject& content) {
    for (auto* o = content.parent(); o; o = o->parent())
        if (auto view = o->get<engine::ScrollView>(); view && view->content.get() == &content) {
            view->setVerticalNormalizedPosition(1);
            return;
        }
}

std::int32_t parseStars(const std::string& text) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return v;
}

void holdScroll(const std::shared_ptr<engine::ScreenObject>& holder, float position) {
    if (!holder) return;
    if (auto view = holder->get<engine::ScrollView>()) view->setVerticalNormalizedPosition(position);
}

struct StepBuild::State {
    StepBuild* build;
    engine::Component* owner;
    std::size_t count;
    std::size_t next = 0;
    double wait;
    std::function<void(std::size_t)> make;
    std::function<void()> hold;
    std::size_t batch = 1;
    engine::TimeBase base = engine::TimeBase::Real;
};

void StepBuild::schedule(const std::shared_ptr<State>& s) {
    if (s->hold) s->hold();
    // The world runs the task only while its owner (which holds this build) is alive and active.
    s->build->task_ = s->owner->world().after(*s->owner, s->wait, s->base, [s] {
        for (std::size_t n = 0; n < s->batch && s->next < s->count; ++n) {
            s->make(s->next++);
            if (s->hold) s->hold();
        }
        if (s->next < s->count) schedule(s);
        else s->build->task_ = 0;
    });
}

void StepBuild::startInFrames(engine::Component& owner, std::size_t count, std::size_t first, std::size_t batch,
                              double pause, std::function<void(std::size_t)> make) {
    stop(owner.world());
    std::size_t n = 0;
    for (; n < count && n < first; ++n) make(n);
    if (n == count) return;
    auto s = std::make_shared<State>(State{this, &owner, count, n, pause, std::move(make), nullptr,
                                           batch ? batch : 1, engine::TimeBase::Frame});
    schedule(s);
    s->wait = 0;  // after the pause, one batch per frame
}

void StepBuild::start(engine::Component& owner, std::size_t count, double wait, std::function<void(std::size_t)> make,
                      std::function<void()> hold) {
    stop(owner.world());
    if (count == 0) return;
    auto s = std::make_shared<State>(State{this, &owner, count, 0, wait, std::move(make), std::move(hold)});
    schedule(s);
}

void StepBuild::stop(engine::World& world) {
    if (task_) world.cancel(task_);
    task_ = 0;
}

bool animatedBuildDrawn(engine::World& world) {
    engine::Random* random = world.platform().random;
    return random && random->range(0, 30) == 1;
}

}  // namespace cards
