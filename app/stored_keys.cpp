#include "app/stored_keys.h"

#include "app/game_asset.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "notices/notices.h"
#include "sound/sound.h"

bool isOwnStoredKey(const std::string& key) {
    for (const char* own : {GameAsset::kTrackedListKey, GameAsset::kTimesOpenedKey, GameAsset::kBatchesKey,
                            GameAsset::kPanelListKey, GameAsset::kOldPanelListKey, GameAsset::kOlderPanelListKey,
                            PlanKeeper::kGoalsKey, PlanKeeper::kInventoryKey, GameDay::kRolloverKey,
                            MenuUpdate::kDismissedKey, CodeUpdate::kDismissedKey, SoundSwitch::kKey})
        if (key == own) return true;
    return false;
}

bool isPlanStoredKey(const std::string& key) {
    return key == GameAsset::kTrackedListKey || key == PlanKeeper::kGoalsKey || key == PlanKeeper::kInventoryKey;
}
