// The board's "Today" card: where to go on today's game day for the goals,
// one row per place (the day's domains, bosses, weekly bosses, then Gather)
// with its cost, the materials it gives with how many are still missing and
// the portraits of the goals it serves. The first rows show until the player
// asks for all (remembered for the run). Hidden while the plan has no goals;
// follows the plan's changes and the game day.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"

// One material of a place's row; a tap opens its material view.
class TodayMaterial : public engine::Behaviour<TodayMaterial> {
public:
    static constexpr const char* kTypeName = "TodayMaterial";
    static void describe(engine::TypeBuilder<TodayMaterial>& t);

    std::string material;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::Text> missing;

    void Open();
};

// One place's row.
class TodayRow : public engine::Behaviour<TodayRow> {
public:
    static constexpr const char* kTypeName = "TodayRow";
    static void describe(engine::TypeBuilder<TodayRow>& t);

    std::string place;
    std::shared_ptr<engine::Text> placeName;
    std::shared_ptr<engine::Text> cost;  // "Domain · 20 resin per run"
    std::shared_ptr<engine::ScreenObject> materials;
    std::shared_ptr<engine::ScreenObject> portraits;
};

class TodaySection : public engine::Behaviour<TodaySection> {
public:
    static constexpr const char* kTypeName = "TodaySection";
    static void describe(engine::TypeBuilder<TodaySection>& t);
    static constexpr std::size_t kFolded = 3;  // rows shown until the player asks for all

    std::shared_ptr<engine::ScreenObject> card;  // shown while there are goals (not the owner, which stays active)
    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::ScreenObject> list;
    std::shared_ptr<TodayRow> row;             // templates
    std::shared_ptr<TodayMaterial> material;
    std::shared_ptr<engine::Image> portrait;
    std::shared_ptr<engine::ScreenObject> nothingLeft;
    std::shared_ptr<engine::ScreenObject> fold;  // the button under the rows
    std::shared_ptr<engine::Text> foldLabel;

    // Shows every row, or the first ones again.
    void ToggleFold();
    bool expanded() const { return expanded_; }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void sync(int weekday);
    void showFold();
    std::vector<engine::ScreenObject*> rows() const;
    std::vector<std::string> shapes_;  // of the rows, in order
    bool stale_ = true;
    bool expanded_ = false;
    int weekday_ = -1;
};
