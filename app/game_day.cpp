/*
 * Works out which weekday the game is on and lets the player fix the UTC offset at which it turns.
 * An offset is looked for in order: the region's from GameSettingsKeeper, then the stored one,
 * then the device clock's. weekday() keeps its answer for one frame, so a change of offset has to
 * clear it, as setFixedOffset and dayChanged do. DayRolloverChoice turns dropdown positions into
 * offsets and back through choiceOf and offsetOf.
 */
#include "app/game_day.h"

#include "app/app_run.h"
#include "planner/plan.h"
#include "settings/game_settings_keeper.h"

GameDay* GameDay::i = nullptr;

void GameDay::describe(engine::TypeBuilder<GameDay>&) {}

void GameDay::awake() {
    engine::claimInstance(i, *this);
    // claimInstance runs first, so that a component that did not become i leaves the stored value
    // alone.
    if (i == this) read();
}

void GameDay::onDestroy() { engine::releaseInstance(i, *this); }

void GameDay::read() {
    auto& store = AppRun::current().store();
    // Cleared before the early returns, so that an absent or rejected value means local time, on a
    // reread too.
    fixed_.reset();
    if (!store.hasKey(kRolloverKey)) return;
    // An unreadable value comes back as INT32_MIN, already set aside by the store
    // (setting it aside again keeps the one copy); INT32_MIN itself is out of range.
    std::int32_t minutes = store.getInt(kRolloverKey, INT32_MIN);
    if (minutes % 60 != 0 || minutes < kMinHours * 60 || minutes > kMaxHours * 60) {
        store.setAside(kRolloverKey, "not an offset from UTC in whole hours between -12 and +14");
        return;
    }
    fixed_ = minutes;
}

void GameDay::setFixedOffset(std::optional<std::int32_t> minutes) {
    if (minutes == fixed_) return;
    fixed_ = minutes;
    auto& store = AppRun::current().store();
    if (minutes) store.setInt(kRolloverKey, *minutes);
    else store.deleteKey(kRolloverKey);
    readFrame_ = 0;
    weekday_ = -1;
}

std::optional<std::int32_t> GameDay::offset() const {
    if (GameSettingsKeeper::i)
        if (auto region = GameSettingsKeeper::i->regionOffset()) return region;
    return fixed_;
}

void GameDay::dayChanged() {
    readFrame_ = 0;
    weekday_ = -1;
}

void GameDay::reread() {
    read();
    dayChanged();
}

void GameDay::update() { weekday(); }

int GameDay::weekday() {
    std::uint64_t frame = world().frame() + 1;  // 0 stays "never read"
    if (weekday_ >= 0 && readFrame_ == frame) return weekday_;
    const engine::Clock* clock = world().platform().clock;
    // Without a clock the last weekday read stays, or Monday (0) if there was none; readFrame_ is
    // left alone, so the next call asks again.
    if (!clock) return weekday_ < 0 ? 0 : weekday_;
    weekday_ = planner::gameWeekday(clock->unixSeconds(), gameDayOffset(clock));
    readFrame_ = frame;
    return weekday_;
}

std::int32_t gameDayOffset(const engine::Clock* clock) {
    auto fixed = GameDay::i ? GameDay::i->offset() : std::nullopt;
    return fixed ? *fixed : clock ? clock->utcOffsetMinutes() : 0;
}

std::vector<std::string> GameDay::choices() {
    std::vector<std::string> out{"Local time"};
    for (int h = kMinHours; h <= kMaxHours; ++h) {
        std::string hours = std::to_string(h < 0 ? -h : h);
        if (hours.size() < 2) hours = "0" + hours;
        out.push_back(std::string("UTC") + (h < 0 ? "\u2212" : "+") + hours + ":00");
    }
    return out;
}

// Position 0 is local time and the hours start at 1: -720 gives -12 + 12 + 1 = 1, 0 gives 13 and
// 840 gives 27, the last position offsetOf accepts.
int GameDay::choiceOf(std::optional<std::int32_t> minutes) { return minutes ? *minutes / 60 - kMinHours + 1 : 0; }

std::optional<std::int32_t> GameDay::offsetOf(int choice) {
    if (choice <= 0 || choice > kMaxHours - kMinHours + 1) return std::nullopt;
    return (choice - 1 + kMinHours) * 60;
}

// ---- DayRolloverChoice ----

void DayRolloverChoice::describe(engine::TypeBuilder<DayRolloverChoice>& t) {
    t.field("dropdown", &DayRolloverChoice::dropdown).op("Choose", &DayRolloverChoice::Choose);
}

void DayRolloverChoice::awake() {
    if (!dropdown) return;
    dropdown->options = GameDay::choices();
    if (dropdown->object()) dropdown->object()->markDirty(engine::DirtyContent);
}

void DayRolloverChoice::onEnable() {
    if (dropdown && GameDay::i) dropdown->setValue(GameDay::choiceOf(GameDay::i->offset()));
}

// A choice here is by hand: it replaces a chosen region.
void DayRolloverChoice::Choose() {
    if (!dropdown || !GameDay::i) return;
    auto minutes = GameDay::offsetOf(dropdown->value());
    if (minutes == GameDay::i->offset()) return;
    // Stored before the region is cleared, so that offset() already falls back to the new choice
    // once the region gives none.
    GameDay::i->setFixedOffset(minutes);
    if (auto* keeper = GameSettingsKeeper::i; keeper && !keeper->settings().region.empty()) {
        auto next = keeper->settings();
        next.region.clear();
        keeper->change(next);
    }
}
