// Helpers shared by the card builders: star pictures, emptying a container,
// and the card-by-card build that runs on real time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/ui.h"

namespace cards {

// Clones the star template count times into parent, each clone's scale multiplied by scale.
void addStars(engine::ScreenObject* parent, std::int32_t count, engine::Vec2 scale = {1, 1});
// Destroys every child of container (at the end of the frame).
void destroyChildren(engine::ScreenObject* container);
// A list emptied for new content (another character, a new order): its
// children go and the scroll view showing it returns to the top.
void emptyList(engine::ScreenObject* list);
void scrollToTop(engine::ScreenObject& content);
// The decimal integer written in text; 0 when it holds anything else.
std::int32_t parseStars(const std::string& text);
// Sets the vertical normalised position of the scroll view on holder.
void holdScroll(const std::shared_ptr<engine::ScreenObject>& holder, float position);

// Makes cards 0..count-1 one per delayed task, each after `wait` seconds of
// real time, with hold() called before the wait and after each card. The task
// belongs to owner; stop() cancels a running build and releases what make holds.
// startInFrames makes the first `first` cards at once and, after `pause`
// seconds of frame time (the screen shows and paints them), `batch` per
// frame, so that a long list shows its first screenful at once and never
// holds a frame for long.
class StepBuild {
public:
    void start(engine::Component& owner, std::size_t count, double wait, std::function<void(std::size_t)> make,
               std::function<void()> hold);
    void startInFrames(engine::Component& owner, std::size_t count, std::size_t first, std::size_t batch, double pause,
                       std::function<void(std::size_t)> make);
    void stop(engine::World& world);
    bool running(const engine::World& world) const { return task_ && world.pending(task_); }

private:
    struct State;
    static void schedule(const std::shared_ptr<State>& s);
    engine::TaskId task_ = 0;
};

// One time in thirty a list is built card by card.
bool animatedBuildDrawn(engine::World& world);

// Cards made at once when a catalogue list opens (five rows of three, as many
// as a phone screen shows), the pause before the rest, and cards per frame after that.
constexpr std::size_t kFirstCards = 15;
constexpr std::size_t kCardsPerFrame = 40;
constexpr double kFirstPaintPause = 0.1;

}  // namespace cards
