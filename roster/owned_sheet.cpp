/*
 * Edits one owned character or weapon and writes it to the roster. open loads the subject into
 * entry_ and extra_; the number steppers then read and write them through slot, range and changed,
 * and redraw shows why the entry cannot be held. Save and Remove both end in take, which checks
 * the entry, plans the change and passes it to RosterKeeper::change, closing the sheet only when
 * that succeeds. OwnedButton shares the subject lookup and follows the keeper's revision, so it
 * needs no call from the sheet after a save.
 */
#include "roster/owned_sheet.h"

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/plan_keeper.h"
#include "browsers/character_panel.h"
#include "catalogue/catalogue.h"
#include "goals/goal_list.h"
#include "roster/roster_keeper.h"

void OwnedSheet::describe(engine::TypeBuilder<OwnedSheet>& t) {
    t.field("title", &OwnedSheet::title)
        .field("portrait", &OwnedSheet::portrait)
        .field("subjectName", &OwnedSheet::subjectName)
        .field("talents", &OwnedSheet::talents)
        .field("extraCaption", &OwnedSheet::extraCaption)
        .field("problem", &OwnedSheet::problem)
        .field("removeButton", &OwnedSheet::removeButton)
        .op("OpenForCharacter", &OwnedSheet::OpenForCharacter)
        .op("OpenForWeapon", &OwnedSheet::OpenForWeapon)
        .op("Save", &OwnedSheet::Save)
        .op("Remove", &OwnedSheet::Remove)
        .op("Close", &OwnedSheet::Close);
}

// The roster screen's rows use this text too, so a change of wording shows there as well as on the
// button and in the save notice.
std::string ownedLevels(std::int32_t level, std::int32_t phase) {
    return "Lv " + std::to_string(level) + " \u00B7 phase " + std::to_string(phase);
}

namespace {

const planner::Roster& roster() {
    // Stands in while there is no keeper. It is static because the function returns a reference,
    // which must outlive the call; callers can look up subjects without testing for a keeper.
    static const planner::Roster kNone;
    return RosterKeeper::i ? RosterKeeper::i->roster() : kNone;
}

// The subject a character's or weapon's screen shows.
std::string shownCharacter() {
    GameAsset* ga = GameAsset::i;
    if (!ga) return {};
    // The character selected directly wins. Without one, the first entry of SelectedObjectList is
    // turned into its character; if that gives nothing either, the empty key tells the caller that
    // no character is shown.
    auto c = ga->CharacterSelected;
    if (!c && !ga->SelectedObjectList.empty() && ga->SelectedObjectList.front()) c = characterOfEntry(*ga->SelectedObjectList.front());
    return c ? c->objectName : std::string();
}

std::string shownWeapon() {
    GameAsset* ga = GameAsset::i;
    return ga && ga->WeaponSelected ? ga->WeaponSelected->objectName : std::string();
}

}  // namespace

void OwnedSheet::OpenForCharacter() {
    auto key = shownCharacter();
    // With no subject shown the sheet is not opened, so open can count on a key that is not empty.
    if (!key.empty()) open(planner::GoalKind::Character, key);
}

void OwnedSheet::OpenForWeapon() {
    auto key = shownWeapon();
    if (!key.empty()) open(planner::GoalKind::Weapon, key);
}

void OwnedSheet::open(planner::GoalKind kind, const std::string& key) {
    auto& data = AppRun::current().planData();
    // goalFromRoster: the roster's levels as the current end, the highest as the target.
    entry_ = planner::goalFromRoster(data, roster(), kind, key);
    // Talents get the same top, 10, that range gives their steppers.
    entry_.targetTalents = {10, 10, 10};
    const bool character = kind == planner::GoalKind::Character;
    // The held record is looked up separately because constellation and refinement live in extra_,
    // outside entry_. At most one of c and w is set, and both are null when the roster does not
    // hold the subject.
    const auto* c = character ? roster().character(key) : nullptr;
    const auto* w = character ? nullptr : roster().weapon(key);
    // A subject not held yet starts at the low end of its range: constellation 0 for a character,
    // refinement 1 for a weapon.
    extra_ = c ? c->constellation : w ? w->refinement : character ? 0 : 1;
    // A message left from the subject shown before must not appear on this one.
    refused_.reset();
    if (title) title->setText(character ? "I have this character" : "I have this weapon");
    if (portrait) portrait->setPicture(goalSubjectPicture(entry_));
    if (subjectName) subjectName->setText(goalSubjectName(entry_));
    if (talents) talents->setActive(character);
    if (extraCaption) extraCaption->setText(character ? "Constellation" : "Refinement");
    if (removeButton) removeButton->setActive(c || w);
    object()->setActive(true);
    redraw();
}

// Gives the steppers direct access to the number behind a name; the talents are "talent0" to
// "talent2". The pointers lead into the sheet's own members, and an unknown name gives null.
std::int32_t* OwnedSheet::slot(const std::string& v) {
    if (v == "level") return &entry_.level;
    if (v == "phase") return &entry_.phase;
    if (v == "extra") return &extra_;
    for (int t = 0; t < 3; ++t)
        if (v == "talent" + std::to_string(t)) return &entry_.talents[t];
    return nullptr;
}

// The upper ends for level and phase come from the goal's target end, which is why open leaves the
// highest there and changed moves just the current end. Names not matched above, the talents among
// them, get 1 to 10.
std::pair<std::int32_t, std::int32_t> OwnedSheet::range(const std::string& v) const {
    if (v == "level") return {1, entry_.targetLevel};
    if (v == "phase") return {0, entry_.targetPhase};
    if (v == "extra")
        return entry_.kind == planner::GoalKind::Character ? std::pair{0, planner::kMaxConstellation}
                                                           : std::pair{1, planner::kMaxRefinement};
    return {1, 10};
}

// Called after a number was written through slot. Level and phase depend on each other, so the one
// the player edited is kept and the other is adjusted to it; talents and extra_ have nothing that
// follows them.
void OwnedSheet::changed(const std::string& v) {
    auto& data = AppRun::current().planData();
    // The target stays at the highest, so only the current end moves.
    if (v == "phase") planner::levelFollowsPhase(data, entry_, planner::GoalEnd::Current);
    else if (v == "level") planner::phaseFollowsLevel(data, entry_, planner::GoalEnd::Current);
    // The refusal was about the numbers before this edit; dropping it lets redraw show the result
    // of the current check.
    refused_.reset();
    redraw();
}

// Serves both the steppers and take. The message stands until the next accepted edit or the next
// open.
void OwnedSheet::refuse(const std::string& message) {
    refused_ = message;
    redraw();
}

// extra_ goes in last, as the constellation here and as the refinement in weapon(), so the two are
// to be called just for an entry of their kind.
planner::OwnedCharacter OwnedSheet::character() const {
    return {entry_.subject, entry_.level, entry_.phase, entry_.talents, extra_};
}

planner::OwnedWeapon OwnedSheet::weapon() const { return {entry_.subject, entry_.level, entry_.phase, extra_}; }

// Returns the reason the entry cannot be held, or nothing when it can. redraw asks on each pass,
// so the player sees the reason while stepping, and take asks again before saving.
std::optional<std::string> OwnedSheet::invalid() const {
    auto& data = AppRun::current().planData();
    return entry_.kind == planner::GoalKind::Character ? planner::checkOwned(data, character())
                                                       : planner::checkOwned(data, weapon());
}

void OwnedSheet::redraw() {
    if (!object()) return;
    NumberStepper::showAll(*object(), *this);
    // A refusal goes before the check's own reason, since it answers what the player just did.
    auto why = refused_ ? refused_ : invalid();
    if (problem) {
        problem->setText(why.value_or(""));
        problem->object()->setActive(why.has_value());
    }
}

// Shared by Save (owned true) and Remove (owned false). A removal skips the check, so a subject
// can be taken out whatever numbers the sheet shows.
void OwnedSheet::take(bool owned) {
    if (!RosterKeeper::i || !PlanKeeper::i) return;
    const bool isCharacter = entry_.kind == planner::GoalKind::Character;
    if (owned)
        if (auto why = invalid()) return refuse(*why);
    // At most one of these is filled. Both left empty is how planOwned is told to take the subject
    // out.
    std::optional<planner::OwnedCharacter> c;
    std::optional<planner::OwnedWeapon> w;
    if (owned && isCharacter) c = character();
    if (owned && !isCharacter) w = weapon();
    auto outcome = planner::planOwned(PlanKeeper::i->plan(), roster(), entry_.kind, entry_.subject, c, w);
    auto r = RosterKeeper::i->change(outcome);
    // On a refusal the sheet stays open with the player's numbers and shows the reason.
    if (!r.ok()) return refuse(*r.refused);
    const auto name = goalSubjectName(entry_);
    std::string said = owned ? name + " is in your roster at " + ownedLevels(entry_.level, entry_.phase) + "."
                             : name + " is out of your roster.";
    // Each goal that follows the change adds its own sentence, so two goals, one of them reached,
    // give two sentences after the first.
    for (auto& f : outcome.follow)
        said += f.reached ? " Its goal is reached." : " Its goal starts from these levels now.";
    if (auto* system = world().platform().system) system->notify(said);
    Close();
}

void OwnedSheet::Save() { take(true); }
void OwnedSheet::Remove() { take(false); }

// Just hides the sheet. Edits not saved stay in entry_ until the next open overwrites them.
void OwnedSheet::Close() { object()->setActive(false); }

// ---- OwnedButton ----

void OwnedButton::describe(engine::TypeBuilder<OwnedButton>& t) {
    t.field("kind", &OwnedButton::kind).field("label", &OwnedButton::label);
}

// A kind other than "weapon" is treated as a character.
std::string OwnedButton::subject() const { return kind == "weapon" ? shownWeapon() : shownCharacter(); }

void OwnedButton::onEnable() { draw(); }

void OwnedButton::update() {
    // 0 stands for no keeper. The keeper's own count starts at 1, so a keeper that appears later
    // differs from drawnAt_ and brings a redraw.
    const auto at = RosterKeeper::i ? RosterKeeper::i->revision() : 0;
    if (at != drawnAt_ || subject() != drawnFor_) draw();
}

void OwnedButton::draw() {
    // Both values update compares are stored before the text is built; without them the button
    // would be redrawn on each update.
    drawnFor_ = subject();
    drawnAt_ = RosterKeeper::i ? RosterKeeper::i->revision() : 0;
    const bool weapon = kind == "weapon";
    std::string text = weapon ? "I have this weapon" : "I have this character";
    if (weapon) {
        if (auto* w = roster().weapon(drawnFor_)) text = "Mine \u00B7 " + ownedLevels(w->level, w->phase);
    } else if (auto* c = roster().character(drawnFor_)) {
        text = "Mine \u00B7 " + ownedLevels(c->level, c->phase);
    }
    engine::setText(label, text);
}
