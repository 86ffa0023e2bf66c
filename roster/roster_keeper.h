// Keeps the roster (the characters and weapons the player owns,
// planner::Roster) under roster, and the last import's undo point under
// importUndo, each as versioned JSON text: read at wake, what cannot be used
// left out and the stored value kept aside. An import is one command: the
// plan through PlanKeeper (its listeners hear it, it is stored at once), then
// the roster and the undo point, stored in the same moment. Another open
// copy's roster or undo point is taken up as it stored them: both change only
// with an import or its undo, which replace them whole.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ui.h"
#include "planner/roster.h"

class RosterKeeper : public engine::Behaviour<RosterKeeper> {
public:
    static constexpr const char* kTypeName = "RosterKeeper";
    static void describe(engine::TypeBuilder<RosterKeeper>& t);
    static RosterKeeper* i;

    static constexpr const char* kRosterKey = "roster";
    static constexpr const char* kUndoKey = "importUndo";

    void awake() override;
    void onDestroy() override;

    const planner::Roster& roster() const { return roster_; }
    // What the last import changed can be put back.
    bool canUndo() const { return undo_.has_value(); }

    // The import: planImport's outcome for this plan and roster taken in; its
    // undo point replaces the last one. Refused, changing nothing, as
    // Plan::takeImport refuses.
    planner::Result import(const planner::ImportOutcome& outcome);
    // A change by hand (planner::planOwned's outcome) taken in the same way;
    // the last import's undo point stays.
    planner::Result change(const planner::ImportOutcome& outcome);
    // Puts the plan and the roster back as they were before the last import;
    // the undo point goes. Refused when there is none.
    planner::Result undo();

    // "Export for other tools": hands the player the counts and the roster as
    // an exchange file, "farm-planner-export-<date>.json" (planner::writeExchange).
    void Export();

    // Another open copy stored a roster or an undo point since this run read or wrote them.
    void takeUp();

    // Goes up with every change of the roster or the undo point.
    std::uint64_t revision() const { return revision_; }

private:
    void read();
    void store();
    planner::Roster roster_;
    std::optional<planner::ImportUndo> undo_;
    std::uint64_t revision_ = 1;
};
