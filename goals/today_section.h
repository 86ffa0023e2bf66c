// The board's "Today" card: what can be farmed on today's game day for the
// goals, one row per material with how many are still missing. Hidden while
// the plan has no goals; follows the plan's changes and the game day.
#pragma once

#include <memory>
#include <string>

#include "engine/ui.h"

class TodayRow : public engine::Behaviour<TodayRow> {
public:
    static constexpr const char* kTypeName = "TodayRow";
    static void describe(engine::TypeBuilder<TodayRow>& t);

    std::string material;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::Text> missing;
};

class TodaySection : public engine::Behaviour<TodaySection> {
public:
    static constexpr const char* kTypeName = "TodaySection";
    static void describe(engine::TypeBuilder<TodaySection>& t);

    std::shared_ptr<engine::ScreenObject> card;  // shown while there are goals (not the owner, which stays active)
    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::ScreenObject> list;
    std::shared_ptr<TodayRow> row;  // template
    std::shared_ptr<engine::ScreenObject> nothingLeft;

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void sync(int weekday);
    bool stale_ = true;
    int weekday_ = -1;
};
