/*
 * Keeps the roster and the undo point in memory in step with the save store. awake loads them;
 * import, change and undo hand roster_ to PlanKeeper, so that plan and roster move together, and
 * after a success raise revision_ and store. takeUp goes the other way and replaces what is in
 * memory with what another copy stored. Screens poll revision() to learn of a change, so code that
 * alters roster_ or undo_ must raise it.
 */
#include "roster/roster_keeper.h"

#include <cstdio>

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "planner/exchange.h"

RosterKeeper* RosterKeeper::i = nullptr;

void RosterKeeper::describe(engine::TypeBuilder<RosterKeeper>& t) { t.op("Export", &RosterKeeper::Export); }

void RosterKeeper::awake() {
    engine::claimInstance(i, *this);
    // An instance that did not become the shared one leaves the store unread.
    if (i == this) read();
}

void RosterKeeper::onDestroy() { engine::releaseInstance(i, *this); }

namespace {

// A stored roster or undo point as far as it can be used; aside: present but not usable in full.
struct Stored {
    // Collects what was decoded before the keeper's fields are touched; read and takeUp both fill
    // one.
    planner::Roster roster;
    std::optional<planner::ImportUndo> undo;
    bool rosterAside = false, undoAside = false;
};

// The entries that decode are used even when others do not, but a single problem is enough to have
// the stored text set aside. Without a document the roster stays empty.
void readRoster(Stored& out, const std::optional<engine::Json>& doc, const planner::PlanData& data, engine::World& world) {
    if (!doc) return;
    auto r = planner::decodeRoster(*doc, data);
    for (auto& p : r.problems) world.log("Stored roster: " + p);
    out.rosterAside = !r.problems.empty();
    out.roster = std::move(r.value);
}

// Unlike the roster, an undo point is taken whole or not at all: the decoder's usable flag
// decides, and problems alone are just logged.
void readUndo(Stored& out, const std::optional<engine::Json>& doc, const planner::PlanData& data, engine::World& world) {
    if (!doc) return;
    auto r = planner::decodeImportUndo(*doc, data);
    for (auto& p : r.problems) world.log("Stored import undo: " + p);
    out.undoAside = !r.usable;
    if (r.usable) out.undo = std::move(r.value);
}

}  // namespace

void RosterKeeper::read() {
    auto& run = AppRun::current();
    auto& store = run.store();
    Stored stored;
    // A value that is not text or not an object is kept aside by the store's reader itself.
    if (store.hasKey(kRosterKey)) readRoster(stored, store.getObject(kRosterKey), run.planData(), world());
    if (store.hasKey(kUndoKey)) readUndo(stored, store.getObject(kUndoKey), run.planData(), world());
    if (stored.rosterAside) store.setAside(kRosterKey, "some of the stored roster cannot be used");
    if (stored.undoAside) store.setAside(kUndoKey, "the stored undo point of an import cannot be used");
    roster_ = std::move(stored.roster);
    undo_ = std::move(stored.undo);
}

void RosterKeeper::store() {
    auto& store = AppRun::current().store();
    // A write that finds another copy's value takes it up (takeUp) instead.
    store.setString(kRosterKey, planner::encodeRoster(roster_));
    // With no undo point the key has to go, or the next start would load one that was already
    // used.
    if (undo_) store.setString(kUndoKey, planner::encodeImportUndo(*undo_));
    else if (store.hasKey(kUndoKey)) store.deleteKey(kUndoKey);
}

planner::Result RosterKeeper::import(const planner::ImportOutcome& outcome) {
    if (!PlanKeeper::i) return {{}, "The plan is not open."};
    auto imported = PlanKeeper::i->takeImport(roster_, outcome);
    if (!imported.result.ok()) return imported.result;
    // Replaced after the success check, so a refused import leaves the earlier undo point usable.
    undo_ = std::move(imported.undo);
    ++revision_;
    store();
    return imported.result;
}

planner::Result RosterKeeper::change(const planner::ImportOutcome& outcome) {
    if (!PlanKeeper::i) return {{}, "The plan is not open."};
    auto r = PlanKeeper::i->takeImport(roster_, outcome).result;
    // An accepted outcome that leaves the roster as it was needs no redraw and no write. The undo
    // point that takeImport also returns is dropped here, which keeps the last import's.
    if (!r.ok() || !r.change.roster) return r;
    ++revision_;
    store();
    return r;
}

planner::Result RosterKeeper::undo() {
    if (!undo_) return {{}, "There is no import to undo."};
    if (!PlanKeeper::i) return {{}, "The plan is not open."};
    auto r = PlanKeeper::i->undoImport(roster_, *undo_);
    // A refused undo keeps its undo point, so the player can try again.
    if (!r.ok()) return r;
    undo_.reset();
    ++revision_;
    store();
    return r;
}

void RosterKeeper::takeUp() {
    auto& run = AppRun::current();
    auto& store = run.store();
    // Either key is enough to go on, and then both are taken up, because an import writes roster
    // and undo point as a pair.
    if (!store.changedElsewhere(kRosterKey) && !store.changedElsewhere(kUndoKey)) return;
    store.takeUp(kRosterKey);
    store.takeUp(kUndoKey);
    const auto rosterText = store.view(kRosterKey), undoText = store.view(kUndoKey);
    const auto rosterDoc = engine::SaveStore::parseObject(rosterText), undoDoc = engine::SaveStore::parseObject(undoText);
    Stored theirs;
    readRoster(theirs, rosterDoc, run.planData(), world());
    readUndo(theirs, undoDoc, run.planData(), world());
    // Text that is there but does not parse as an object counts as unusable too. Here the text is
    // viewed and parsed by hand, so this case has to be caught by hand as well.
    theirs.rosterAside = theirs.rosterAside || (rosterText && !rosterDoc);
    theirs.undoAside = theirs.undoAside || (undoText && !undoDoc);
    // Setting aside comes before the writes at the end, which replace the stored value.
    if (theirs.rosterAside) store.setAside(kRosterKey, "a roster stored by another copy cannot be used");
    if (theirs.undoAside) store.setAside(kUndoKey, "an undo point stored by another copy cannot be used");
    // Equal values leave revision_ alone, so screens do not redraw for nothing. If the other copy
    // has used its undo, the key is gone and undo_ becomes empty here too.
    if (theirs.roster != roster_ || theirs.undo != undo_) {
        roster_ = std::move(theirs.roster);
        undo_ = std::move(theirs.undo);
        ++revision_;
    }
    // What was kept aside is replaced by what this run could read of it.
    if (theirs.rosterAside) store.setString(kRosterKey, planner::encodeRoster(roster_));
    if (theirs.undoAside) store.deleteKey(kUndoKey);
}

// Reads the plan's counts and the roster as they stand and changes neither. It needs the plan as
// well as the platform's system and clock, and does nothing without them.
void RosterKeeper::Export() {
    auto* system = world().platform().system;
    auto* clock = world().platform().clock;
    if (!system || !clock || !PlanKeeper::i) return;
    const auto text = planner::writeExchange(PlanKeeper::i->plan().inventory(), roster_,
                                             AppRun::current().exchangeKeys());
    const auto day = clock->today();
    char name[64];
    // Month and day are padded to two digits, so month 3 is written 03 and the names sort by day.
    // With a four-digit year the name has 35 characters, well inside the buffer.
    std::snprintf(name, sizeof name, "farm-planner-export-%04d-%02d-%02d.json", day.year, day.month, day.day);
    std::string error;
    if (system->offerFile(name, text, error)) {
        system->notify(std::string("Your counts and roster are saved in ") + name + " for other tools.");
        return;
    }
    // The reason goes to the log with the file name and to the player in plain words.
    world().log(std::string(name) + " not handed over: " + error);
    system->notify("The export could not be saved: " + error + ".");
}
