// The board's "Today" card: today's plan from the schedule's day 0. A summary
// line (the claims for their goals and the resin), then one row per claim:
// where and how often, the goal's portrait, the cost, the materials it is
// expected to give with how many the goals still miss, and a tick the player
// uses to record it done. A ticked claim stays, shown done, and the rest of
// the day is planned on the resin left (TodayDoneKeeper; ticks change no
// count). The day's gathering follows the claims. The first rows show until
// the player asks for all (remembered for the run). Hidden while the plan
// has no goals. Asks ScheduleKeeper for the expected plan only, never the
// simulated players' range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"

class TodaySection;

// One material of a row; a tap opens its material view.
class TodayMaterial : public engine::Behaviour<TodayMaterial> {
public:
    static constexpr const char* kTypeName = "TodayMaterial";
    static void describe(engine::TypeBuilder<TodayMaterial>& t);

    std::string material;
    std::shared_ptr<engine::Image> picture;
    std::shared_ptr<engine::Text> materialName;
    std::shared_ptr<engine::Text> missing;  // "about 6.6 · 12 missing"

    void Open();
};

// One claim of today (planned or ticked done), or the day's gathering.
class TodayRow : public engine::Behaviour<TodayRow> {
public:
    static constexpr const char* kTypeName = "TodayRow";
    static void describe(engine::TypeBuilder<TodayRow>& t);

    std::string place;
    std::int32_t claim = -1;  // planned: into day 0's claims; done: into today's ticks; -1: gathering
    bool done = false;
    std::shared_ptr<engine::Text> placeName;  // "6 × Forsaken Rift (IV)"
    std::shared_ptr<engine::Text> cost;       // "120 resin", "Done · 120 resin"
    std::shared_ptr<engine::Toggle> tick;
    std::shared_ptr<engine::ScreenObject> materials;
    std::shared_ptr<engine::ScreenObject> portraits;
    std::shared_ptr<TodaySection> section;  // set when the row is made

    // The tick changed: the claim is recorded done, or taken back.
    void Tick();
};

class TodaySection : public engine::Behaviour<TodaySection> {
public:
    static constexpr const char* kTypeName = "TodaySection";
    static void describe(engine::TypeBuilder<TodaySection>& t);
    static constexpr std::size_t kFolded = 3;  // rows shown until the player asks for all

    std::shared_ptr<engine::ScreenObject> card;  // shown while there are goals (not the owner, which stays active)
    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::Text> summary;
    std::shared_ptr<engine::Text> hint;  // while something is ticked: ticks change no count
    std::shared_ptr<engine::ScreenObject> list;
    std::shared_ptr<TodayRow> row;  // templates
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

    // A row's tick was set or cleared by the player.
    void ticked(TodayRow& row);

private:
    void sync(int weekday);
    void showFold();
    std::size_t claimRows_ = 0;
    bool gathering_ = false;
    bool stale_ = true;
    bool expanded_ = false;
    bool drawing_ = false;
    int weekday_ = -1;
    std::uint64_t drawnSchedule_ = 0, drawnDone_ = 0;
};
