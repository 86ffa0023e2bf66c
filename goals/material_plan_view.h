// The material view's part of the plan: what the goals need of the material,
// the one count, what each goal gets by priority (a line per goal that opens
// it), and crafting it from the tier below in one tap. Hidden when no goal
// needs the material. A view opened for the goals (the material is not
// tracked by hand) hides what only a tracked copy has.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "planner/plan.h"

class Panel;
class AdjustQuantity;
class GoalLink;

class MaterialPlanView : public engine::Behaviour<MaterialPlanView> {
public:
    static constexpr const char* kTypeName = "MaterialPlanView";
    static void describe(engine::TypeBuilder<MaterialPlanView>& t);

    std::shared_ptr<Panel> panel;  // the material shown
    std::shared_ptr<AdjustQuantity> adjustQuantity;
    std::shared_ptr<engine::ScreenObject> content;  // shown when a goal needs the material
    std::shared_ptr<engine::Text> summary;
    std::shared_ptr<engine::ScreenObject> shareList;
    std::shared_ptr<GoalLink> shareRow;  // template: a goal's portrait and share
    std::vector<std::shared_ptr<engine::ScreenObject>> trackedOnly;   // shown for a tracked copy
    std::vector<std::shared_ptr<engine::ScreenObject>> forGoalsOnly;  // shown for a view for the goals
    std::shared_ptr<engine::ScreenObject> craft;
    std::shared_ptr<engine::Text> craftLabel;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Crafts as many as the tier below allows, up to what is still missing.
    void Craft();
    void Refresh();

private:
    void syncShares(const planner::MaterialPlan& m);
    std::string key() const;
    std::int64_t craftCount() const;
};
