/*
 * Keeps one table of the values the app stores, each with the way it is read and its wording for
 * the player, and answers questions about a key from it. Both yes-or-no functions go through
 * storedKey, so a key without a row is foreign to all of them.
 */
#include "app/stored_keys.h"

#include "app/game_asset.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "notices/notices.h"
#include "roster/roster_keeper.h"
#include "schedule/today_done_keeper.h"
#include "settings/game_settings_keeper.h"
#include "sound/sound.h"

namespace {
// Keys may share a kind: the three panel list keys are all read as a NameList.
const StoredKey kStoredKeys[] = {
    {GameAsset::kTrackedListKey, StoredKind::TrackedList, "the tracked materials"},
    {PlanKeeper::kGoalsKey, StoredKind::Goals, "the goals"},
    {PlanKeeper::kInventoryKey, StoredKind::Inventory, "the counts of what you have"},
    {GameAsset::kTimesOpenedKey, StoredKind::Count, "a counter"},
    {GameAsset::kBatchesKey, StoredKind::Count, "a counter"},
    {GameAsset::kPanelListKey, StoredKind::NameList, "the board's order"},
    {GameAsset::kOldPanelListKey, StoredKind::NameList, "the board's order"},
    {GameAsset::kOlderPanelListKey, StoredKind::NameList, "the board's order"},
    {GameDay::kRolloverKey, StoredKind::DayOffset, "the day setting"},
    {GameSettingsKeeper::kKey, StoredKind::GameSettings, "your game settings"},
    {TodayDoneKeeper::kKey, StoredKind::TodayDone, "the claims you ticked as done"},
    {RosterKeeper::kRosterKey, StoredKind::Roster, "the characters and weapons you own"},
    {RosterKeeper::kUndoKey, StoredKind::ImportUndo, "the undo point of your last import"},
    {SoundSwitch::kKey, StoredKind::SoundFlag, "the sound setting"},
    {MenuUpdate::kDismissedKey, StoredKind::Dismissal, "a notice choice"},
    {CodeUpdate::kDismissedKey, StoredKind::Dismissal, "a notice choice"},
};
}  // namespace

// Compares whole keys, so "planGoals.unreadable" is not found. The pointer leads into the constant
// table and stays valid for the whole run.
const StoredKey* storedKey(const std::string& key) {
    for (auto& k : kStoredKeys)
        if (key == k.key) return &k;
    return nullptr;
}

bool isOwnStoredKey(const std::string& key) { return storedKey(key) != nullptr; }

bool isPlanStoredKey(const std::string& key) {
    // Goes by kind, not key: a new row of a kind named here counts as plan data at once, while a
    // new kind does not until it is added to this test.
    const StoredKey* k = storedKey(key);
    return k && (k->kind == StoredKind::TrackedList || k->kind == StoredKind::Goals || k->kind == StoredKind::Inventory ||
                 k->kind == StoredKind::GameSettings || k->kind == StoredKind::TodayDone || k->kind == StoredKind::Roster ||
                 k->kind == StoredKind::ImportUndo);
}
