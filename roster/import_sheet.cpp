/*
 * Takes exchange text through to a changed roster: offer parses it, showSummary previews the
 * effect, ChooseElement refines the preview, and take passes the outcome to RosterKeeper. read_
 * holds the parsed file awaiting an answer, and chosen_ the Traveler element picked for it.
 * changed_ holds the text of the last import and, together with the keeper's canUndo, decides
 * whether Undo is offered. Since show works out what is visible from these fields, they must be
 * set before it is called.
 */
#include "roster/import_sheet.h"

#include "app/app_run.h"
#include "app/plan_keeper.h"
#include "goals/goal_list.h"
#include "navigation/menu_manager.h"
#include "planner/words.h"
#include "roster/roster_keeper.h"

ImportSheet* ImportSheet::i = nullptr;

void ImportSheet::describe(engine::TypeBuilder<ImportSheet>& t) {
    t.field("pick", &ImportSheet::pick)
        .field("paste", &ImportSheet::paste)
        .field("message", &ImportSheet::message)
        .field("traveler", &ImportSheet::traveler)
        .field("element", &ImportSheet::element)
        .field("choices", &ImportSheet::choices)
        .field("done", &ImportSheet::done)
        .field("undoButton", &ImportSheet::undoButton)
        .op("Open", &ImportSheet::Open)
        .op("OpenFromAbout", &ImportSheet::OpenFromAbout)
        .op("Close", &ImportSheet::Close)
        .op("ReadPasted", &ImportSheet::ReadPasted)
        .op("ChooseElement", &ImportSheet::ChooseElement)
        .op("Replace", &ImportSheet::Replace)
        .op("AddMissing", &ImportSheet::AddMissing)
        .op("Cancel", &ImportSheet::Cancel)
        .op("Undo", &ImportSheet::Undo);
}

void ImportSheet::awake() { engine::claimInstance(i, *this); }

// Falls back to a lookup by object name for a sheet whose awake has not set i yet. The result may
// be null, and the caller does not own it.
ImportSheet* ImportSheet::find(engine::World& world) {
    if (i) return i;
    auto* o = world.find("ImportSheet");
    auto sheet = o ? o->get<ImportSheet>() : nullptr;
    return sheet.get();
}

void ImportSheet::onDestroy() { engine::releaseInstance(i, *this); }

namespace {

constexpr const char* kStart =
    "Choose an exchange file another tool saved from your account, or paste its text below. You see what it holds "
    "before anything changes.";

std::string characterName(const std::string& key) {
    // A key the catalogue does not have is shown as it stands.
    for (auto& c : AppRun::current().catalogue().characters)
        if (c->characterName == key) return c->displayName;
    return key;
}

std::string counted(std::size_t n, const char* one, const char* many) {
    return planner::groupedNumber(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

// "Kaedehara Kazuha (level 20 → 80), Bennett (reached)": the goals whose current levels follow.
std::string followText(const std::vector<planner::GoalFollow>& follow) {
    constexpr std::size_t kNamed = 5;
    std::vector<std::string> named;
    for (std::size_t k = 0; k < follow.size() && k < kNamed; ++k) {
        auto& f = follow[k];
        // Reached wins over a level change, and a goal whose level stays the same is described by
        // its talents: 20 to 80 without being reached reads "level 20 → 80".
        std::string how = f.reached ? "reached"
                          : f.before.level != f.after.level
                              ? "level " + std::to_string(f.before.level) + " \u2192 " + std::to_string(f.after.level)
                              : "talents";
        named.push_back(goalSubjectName(f.after) + " (" + how + ")");
    }
    std::string out = planner::joined(named, ", ");
    // With seven goals, five are named and "and 2 more" follows; both word forms are the same
    // because "more" has no plural.
    if (follow.size() > kNamed) out += " and " + counted(follow.size() - kNamed, "more", "more");
    return out;
}

// What an import changed, for the player.
std::string changedText(const planner::ImportOutcome& o) {
    std::vector<std::string> parts;
    if (!o.counts.empty()) parts.push_back(counted(o.counts.size(), "count", "counts"));
    if (!o.characters.empty()) parts.push_back(counted(o.characters.size(), "character", "characters"));
    if (!o.weapons.empty()) parts.push_back(counted(o.weapons.size(), "weapon", "weapons"));
    std::string out = "Brought in: " + planner::joined(parts, ", ") + " changed.";
    // An outcome may only move goals; without this the sentence would list nothing before
    // "changed".
    if (parts.empty()) out = "Brought in.";
    if (!o.follow.empty())
        out += " " + std::string(o.follow.size() == 1 ? "This goal starts" : "These goals start") +
               " from your levels now: " + followText(o.follow) + ".";
    return out;
}

}  // namespace

void ImportSheet::show(Step step) {
    if (pick) pick->setActive(step == Step::Pick);
    if (choices) choices->setActive(step == Step::Summary);
    if (traveler) traveler->setActive(step == Step::Summary && read_ && !read_->toChoose.empty());
    // Does not depend on the step, so the Undo of an earlier import stays on offer while another
    // file is picked or previewed.
    const bool undoable = RosterKeeper::i && RosterKeeper::i->canUndo() && !changed_.empty();
    if (done) done->setActive(step == Step::Done);
    if (undoButton) undoButton->setActive(undoable);
}

void ImportSheet::OpenFromAbout() {
    if (MenuManager::i) MenuManager::i->CloseDisclaimerMenu();
    Open();
    // Must come after Open, which resets the flag.
    fromAbout_ = true;
}

void ImportSheet::Open() {
    fromAbout_ = false;
    read_.reset();
    chosen_.clear();
    if (paste) paste->setText("");
    object()->setActive(true);
    // Reopening after an import that can still be undone returns to its result, so Undo stays
    // within reach. Otherwise the old text is dropped and the sheet starts afresh.
    if (!changed_.empty() && RosterKeeper::i && RosterKeeper::i->canUndo()) {
        if (message) message->setText(changed_);
        show(Step::Done);
        return;
    }
    changed_.clear();
    if (message) message->setText(kStart);
    show(Step::Pick);
}

void ImportSheet::Close() {
    // An unanswered file is forgotten on closing, but changed_ is kept for the next Open.
    read_.reset();
    object()->setActive(false);
    if (fromAbout_ && MenuManager::i) MenuManager::i->LoadDisclaimerMenu();
    fromAbout_ = false;
}

void ImportSheet::offer(const std::string& text) {
    auto& run = AppRun::current();
    // Opening has to come before the file is stored, because Open resets read_ and chosen_.
    if (!object()->activeInHierarchy()) Open();
    auto read = planner::readExchange(text, run.planData(), run.exchangeKeys());
    if (read.refused) {
        world().log("Import refused: " + *read.refused);
        // Also drops a file read earlier, so Replace cannot apply it after this refusal.
        read_.reset();
        if (message) message->setText(*read.refused + " Nothing was changed.");
        show(Step::Pick);
        return;
    }
    read_ = std::move(read);
    chosen_.clear();
    if (element && traveler) {
        // Entry 0 is the prompt, so each element sits one place later here than in among;
        // ChooseElement subtracts that one again.
        std::vector<std::string> options{"Choose the element"};
        if (!read_->toChoose.empty())
            for (auto& key : read_->toChoose.front().among) options.push_back(characterName(key));
        element->options = std::move(options);
        element->setValue(0);
        element->object()->markDirty(engine::DirtyContent);
    }
    showSummary();
}

void ImportSheet::ReadPasted() {
    if (!paste) return;
    // Text of nothing but blanks and line breaks counts as empty and leaves a file read earlier in
    // place.
    if (paste->text().find_first_not_of(" \t\r\n") == std::string::npos) {
        if (message) message->setText("Paste the text of an exchange file first.");
        return;
    }
    offer(paste->text());
}

void ImportSheet::refuseTooLarge() {
    if (!object()->activeInHierarchy()) Open();
    read_.reset();
    if (message) message->setText("This file is over 20 MB; an exchange file is read up to 20 MB. Nothing was changed.");
    show(Step::Pick);
}

void ImportSheet::showSummary() {
    if (!read_ || !RosterKeeper::i || !PlanKeeper::i) return;
    // The choice is applied to a copy, so read_ keeps its list of elements: the player can pick
    // another one, and show still displays the selector.
    planner::ExchangeRead read = *read_;
    if (!chosen_.empty()) planner::choose(read, 0, chosen_);
    auto summary = planner::summarize(PlanKeeper::i->plan(), RosterKeeper::i->roster(), read);
    std::string text = "This file holds " + planner::summaryText(summary) + ".";
    if (auto note = planner::versionNote(read)) text += " " + *note;
    // The goals whose levels would follow: replacing moves the most (adding only what is missing, new ones only).
    auto& plan = PlanKeeper::i->plan();
    auto& roster = RosterKeeper::i->roster();
    const auto replaced = planner::planImport(plan, roster, read, {planner::Take::Replace, planner::Take::Replace}).follow;
    const auto added = planner::planImport(plan, roster, read, {planner::Take::Replace, planner::Take::AddMissing}).follow;
    if (!replaced.empty())
        text += std::string(" Goals that would start from the file's levels") +
                (added.size() == replaced.size() ? ": " : " if you replace yours: ") + followText(replaced) + ".";
    if (!read.toChoose.empty()) text += " Choose the Traveler's element, or the Traveler is left out.";
    text += " Replace yours with the file's, or only add what you have none of?";
    if (message) message->setText(text);
    show(Step::Summary);
}

void ImportSheet::ChooseElement() {
    if (!read_ || read_->toChoose.empty() || !element) return;
    const int v = element->value();
    const auto& among = read_->toChoose.front().among;
    // Value 2 picks among[1]. The prompt at 0, or a value past the end, clears the choice, and the
    // summary asks for the element again.
    chosen_ = v >= 1 && std::size_t(v) <= among.size() ? among[std::size_t(v - 1)] : std::string();
    showSummary();
}

void ImportSheet::take(planner::Take how) {
    if (!read_ || !RosterKeeper::i || !PlanKeeper::i) return;
    // The file is used up here, so a second tap on Replace or AddMissing does nothing until
    // another file is offered.
    planner::ExchangeRead read = std::move(*read_);
    read_.reset();
    // A choice that cannot be applied is only logged, and the rest of the import goes ahead.
    if (!chosen_.empty())
        if (auto why = planner::choose(read, 0, chosen_)) world().log("Traveler not chosen: " + *why);
    auto outcome = planner::planImport(PlanKeeper::i->plan(), RosterKeeper::i->roster(), read, {how, how});
    if (!outcome.changes()) {
        // Clearing the text makes show hide Undo, even for an import made before this one.
        changed_.clear();
        if (message) message->setText("Nothing to change: your counts and roster already hold what the file says.");
        show(Step::Done);
        return;
    }
    auto r = RosterKeeper::i->import(outcome);
    if (!r.ok()) {
        changed_.clear();
        if (message) message->setText(*r.refused + " Nothing was changed.");
        show(Step::Pick);
        return;
    }
    // Set before show, which needs it to offer Undo.
    changed_ = changedText(outcome);
    if (message) message->setText(changed_);
    show(Step::Done);
}

void ImportSheet::Replace() { take(planner::Take::Replace); }
void ImportSheet::AddMissing() { take(planner::Take::AddMissing); }

void ImportSheet::Cancel() {
    read_.reset();
    if (message) message->setText(std::string("Nothing was changed. ") + kStart);
    show(Step::Pick);
}

void ImportSheet::Undo() {
    if (!RosterKeeper::i) return;
    auto r = RosterKeeper::i->undo();
    // Cleared whether or not the undo succeeded, so the button goes away and the next Open starts
    // at the picking step.
    changed_.clear();
    if (message) message->setText(r.ok() ? "Undone: your counts, goals and roster are as they were before the import."
                                         : *r.refused);
    show(Step::Done);
}
