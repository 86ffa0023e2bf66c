#include "settings/game_settings_keeper.h"

#include "app/app_run.h"
#include "app/game_day.h"
#include "schedule/schedule_keeper.h"

GameSettingsKeeper* GameSettingsKeeper::i = nullptr;

void GameSettingsKeeper::describe(engine::TypeBuilder<GameSettingsKeeper>&) {}

void GameSettingsKeeper::awake() {
    engine::claimInstance(i, *this);
    if (i == this) read();
}

void GameSettingsKeeper::onDestroy() { engine::releaseInstance(i, *this); }

const planner::SettingsFacts& GameSettingsKeeper::facts() const { return AppRun::current().settingsFacts(); }

namespace {

// The settings a stored text holds as far as they can be read; the defaults for the rest.
planner::GameSettings storedSettings(const std::optional<std::string>& tagged, const planner::SettingsFacts& facts) {
    auto doc = engine::SaveStore::parseObject(tagged);
    return doc ? planner::decodeGameSettings(*doc, facts).value : planner::GameSettings{};
}

}  // namespace

void GameSettingsKeeper::read() {
    auto& store = AppRun::current().store();
    settings_ = {};
    if (!store.hasKey(kKey)) return;
    auto doc = store.getObject(kKey);  // not text, or not an object: already kept aside
    if (!doc) return;
    auto r = planner::decodeGameSettings(*doc, facts());
    for (auto& p : r.problems) world().log(std::string("Stored settings: ") + p);
    if (!r.problems.empty()) store.setAside(kKey, "some stored settings cannot be used");
    settings_ = std::move(r.value);
}

std::optional<std::int32_t> GameSettingsKeeper::regionOffset() const { return planner::regionOffset(facts(), settings_); }

void GameSettingsKeeper::changed() {
    ++revision_;
    if (GameDay::i) GameDay::i->dayChanged();
    if (ScheduleKeeper::i) ScheduleKeeper::i->inputsChanged();
}

void GameSettingsKeeper::change(const planner::GameSettings& next) {
    if (next == settings_) return;
    settings_ = next;
    changed();
    // A write that finds another copy's value takes it up (takeUp) and stores the merge instead.
    AppRun::current().store().setString(kKey, planner::encodeGameSettings(settings_));
}

void GameSettingsKeeper::takeUp() {
    auto& store = AppRun::current().store();
    if (!store.changedElsewhere(kKey)) return;
    const auto base = storedSettings(store.view(kKey), facts());
    store.takeUp(kKey);
    const auto text = store.view(kKey);
    auto doc = engine::SaveStore::parseObject(text);
    auto theirs = doc ? planner::decodeGameSettings(*doc, facts()) : planner::GameSettingsRead{};
    // What this run cannot read of theirs is kept aside before the merge is stored over it.
    if (text && (!doc || !theirs.problems.empty())) store.setAside(kKey, "settings stored by another copy cannot be used");
    const auto merged = planner::mergeGameSettings(base, settings_, theirs.value);
    // Another copy chooses a fixed offset or local time together with its settings.
    if (GameDay::i) GameDay::i->reread();
    if (merged != settings_) {
        settings_ = merged;
        changed();
    }
    if (text ? "s:" + planner::encodeGameSettings(settings_) != *text : settings_ != planner::GameSettings{})
        store.setString(kKey, planner::encodeGameSettings(settings_));
}
