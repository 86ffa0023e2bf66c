/*
 * Lists the owned characters or weapons as rows, one kind per tab. draw copies the keeper's roster
 * into sorted entries_, fills one row for each and ends in Apply, which hides the rows the filter
 * rejects. Rows and entries_ are paired by index, so a change of tab, order or roster has to go
 * through draw, while a change of filter needs just Apply. update compares the keeper's revision
 * with drawn_ to see when the list is out of date.
 */
#include "roster/roster_screen.h"

#include "app/app_run.h"
#include "browsers/card_build.h"
#include "browsers/catalogue_filter.h"
#include "browsers/list_order.h"
#include "browsers/name_search.h"
#include "catalogue/catalogue.h"
#include "goals/goal_editor.h"
#include "navigation/menu_manager.h"
#include "roster/owned_sheet.h"
#include "roster/roster_keeper.h"

namespace {

const char* const kDot = " \u00B7 ";

// Talents 9, 9 and 10 with constellation 2 give "Talents 9 / 9 / 10 · C2".
std::string characterDetails(const std::array<std::int32_t, 3>& t, std::int32_t constellation) {
    return "Talents " + std::to_string(t[0]) + " / " + std::to_string(t[1]) + " / " + std::to_string(t[2]) + kDot + "C" +
           std::to_string(constellation);
}

// "1 character", "45 characters".
std::string counted(std::size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

// ---- RosterRow ----

void RosterRow::describe(engine::TypeBuilder<RosterRow>& t) {
    t.field("portrait", &RosterRow::portrait)
        .field("subjectName", &RosterRow::subjectName)
        .field("levels", &RosterRow::levels)
        .field("details", &RosterRow::details)
        .field("subject", &RosterRow::subject)
        .field("portraitId", &RosterRow::portraitId)
        .op("SetGoal", &RosterRow::SetGoal);
}

// Works from the kind, subject and portraitId that draw last put on this row. Without a goal menu
// or its editor the tap does nothing.
void RosterRow::SetGoal() {
    auto* menus = MenuManager::i;
    auto editor = menus && menus->GoalEditMenu ? menus->GoalEditMenu->get<GoalEditor>() : nullptr;
    if (editor) editor->openNew(kind, subject, portraitId);
}

// ---- RosterScreen ----

void RosterScreen::describe(engine::TypeBuilder<RosterScreen>& t) {
    t.field("list", &RosterScreen::list)
        .field("row", &RosterScreen::row)
        .field("filter", &RosterScreen::filter)
        .field("sort", &RosterScreen::sort)
        .field("characters", &RosterScreen::characters)
        .field("weapons", &RosterScreen::weapons)
        .field("charactersLabel", &RosterScreen::charactersLabel)
        .field("weaponsLabel", &RosterScreen::weaponsLabel)
        .field("emptyHint", &RosterScreen::emptyHint)
        .field("emptyText", &RosterScreen::emptyText)
        .field("exchange", &RosterScreen::exchange)
        .op("ShowCharacters", &RosterScreen::ShowCharacters)
        .op("ShowWeapons", &RosterScreen::ShowWeapons)
        .op("Sorted", &RosterScreen::Sorted)
        .op("Apply", &RosterScreen::Apply)
        .op("ClearFilters", &RosterScreen::ClearFilters);
}

// draw does nothing while the screen is inactive, so the list is brought up to date each time it
// is shown.
void RosterScreen::onEnable() {
    syncToggles();
    draw();
}

// An import, or an owned entry set by hand, raises the keeper's revision.
void RosterScreen::update() {
    if (RosterKeeper::i && RosterKeeper::i->revision() != drawn_) draw();
}

void RosterScreen::ShowCharacters() {
    // Ignores calls that arrive while syncToggles sets the toggles; otherwise they would be taken
    // for the player's taps and change the tab.
    if (!syncing_) setTab(false);
}

void RosterScreen::ShowWeapons() {
    if (!syncing_) setTab(true);
}

void RosterScreen::setTab(bool weaponsShown) {
    // Compared before weapons_ is overwritten. A tap on the tab already shown then puts the
    // toggles right but keeps the list and its scroll position.
    const bool changed = weaponsShown != weapons_;
    weapons_ = weaponsShown;
    syncToggles();  // a tap on the chosen one keeps it chosen
    if (!changed) return;
    draw();
    if (list) cards::scrollToTop(*list);
}

// Makes both toggles match weapons_, the one place the chosen tab is kept. syncing_ has to stay
// true around both calls.
void RosterScreen::syncToggles() {
    syncing_ = true;
    if (characters) characters->setIsOn(!weapons_);
    if (weapons) weapons->setIsOn(weapons_);
    syncing_ = false;
}

void RosterScreen::Sorted() {
    // draw reads the chosen order from the dropdown itself, so nothing is passed here.
    draw();
    if (list) cards::scrollToTop(*list);
}

std::vector<RosterScreen::Entry> RosterScreen::entriesFor(const planner::Roster& roster, bool weaponsShown, Sort by) const {
    auto& catalogue = AppRun::current().catalogue();
    std::vector<Entry> out;
    if (weaponsShown) {
        for (auto& w : roster.weapons) {
            // Starts with the key as the name, 0 stars and no picture. An owned weapon the
            // catalogue does not know is therefore still listed, under its key.
            Entry e{w.key, w.key, 0, w.level, w.phase, {}, w.refinement, nullptr};
            if (auto record = catalogue.weapon(w.key)) {
                e.name = record->weaponName;
                e.stars = record->stars;
                e.picture = record->weaponImage;
            }
            out.push_back(std::move(e));
        }
    } else {
        for (auto& c : roster.characters) {
            // The same fallback as for weapons. The seventh value is the constellation here and
            // the refinement there, which draw tells apart by the tab.
            Entry e{c.key, c.key, 0, c.level, c.phase, c.talents, c.constellation, nullptr};
            if (auto record = catalogue.character(c.key)) {
                e.name = record->displayName;
                e.stars = cards::parseStars(record->stars);
                e.picture = record->characterImage;
            }
            out.push_back(std::move(e));
        }
    }
    // By name first, so that each order keeps names in order among equals.
    auto further = [](const Entry& a, const Entry& b) { return a.phase != b.phase ? a.phase > b.phase : a.level > b.level; };
    // The sorts run from the least important to the most, each keeping the order before it among
    // equals. Two copies of a weapon at phase 1 and phase 6 are put as 6, 1 here, and the sort by
    // name leaves them so because their names match.
    if (by == Sort::Name) order::stable(out, further);  // copies of one weapon, the furthest first
    order::byText(out, [](const Entry& e) { return e.name; }, world().platform().collator);
    // Phase counts before level: Lv 40 at phase 2 comes before Lv 40 at phase 1, which comparing
    // levels alone would leave in name order.
    if (by == Sort::Level) order::stable(out, further);
    // Entries the catalogue does not know have 0 stars and so come last.
    if (by == Sort::Rarity) order::stable(out, [](const Entry& a, const Entry& b) { return a.stars > b.stars; });
    return out;
}

void RosterScreen::draw() {
    // Returning before drawn_ is set leaves the list marked as out of date, so a later update or
    // onEnable draws it.
    if (!object() || !isActive() || !RosterKeeper::i) return;
    auto& roster = RosterKeeper::i->roster();
    drawn_ = RosterKeeper::i->revision();
    // Both tabs' labels count the whole roster, whatever the filter hides.
    engine::setText(charactersLabel, counted(roster.characters.size(), "character", "characters"));
    engine::setText(weaponsLabel, counted(roster.weapons.size(), "weapon", "weapons"));
    // The dropdown's index is cast straight to Sort, so its options must stand in the enum's
    // order. Without a dropdown the value is 0.
    const auto by = static_cast<Sort>(sort ? sort->value() : 0);
    entries_ = entriesFor(roster, weapons_, by);

    // The rows there are kept and refilled: a new roster writes only what differs.
    auto rows = engine::clonesOf(world(), list, row ? row->object() : nullptr, entries_.size());
    const auto kind = weapons_ ? planner::GoalKind::Weapon : planner::GoalKind::Character;
    // Rows may have shown another entry before, so each field is written again, empty values
    // included; a portrait left out would keep the old picture.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto r = rows[k]->get<RosterRow>();
        auto& e = entries_[k];
        r->kind = kind;
        r->subject = e.key;
        r->portraitId = e.picture ? e.picture->id : std::string();
        if (r->portrait) r->portrait->setPicture(e.picture);
        engine::setText(r->subjectName, e.name);
        engine::setText(r->levels, ownedLevels(e.level, e.phase));
        engine::setText(r->details, weapons_ ? "R" + std::to_string(e.extra) : characterDetails(e.talents, e.extra));
    }

    // Tells whether this tab holds anything, before any filtering. Then the hint takes the place
    // of the filter and the exchange object, which have nothing to work on.
    const bool none = entries_.empty();
    if (emptyHint) emptyHint->setActive(none);
    if (exchange) exchange->setActive(!none);
    if (filter && filter->object()) filter->object()->setActive(!none);
    if (none && emptyText) {
        // An empty tab beside a filled one gets its own text, so the player is not told that the
        // whole roster is empty.
        const bool nothing = roster.characters.empty() && roster.weapons.empty();
        emptyText->setText(nothing ? "Your roster is empty. Bring your account in from an exchange file, or tap \u201CI "
                                     "have this character\u201D on a character's screen, to see what you own here at "
                                     "its levels."
                           : weapons_ ? "No weapons in your roster yet. Bring your account in to list them."
                                      : "No characters in your roster yet. Bring your account in to list them.");
    }
    // Comes last because a reused row may still be hidden or shown for the entry it held before.
    Apply();
}

// Shows or hides the rows already there without building or sorting them. It relies on the
// children of list standing in the order of entries_.
void RosterScreen::Apply() {
    if (!list) return;
    const search::Query text(filter && filter->query ? filter->query->text() : std::string());
    auto& catalogue = AppRun::current().catalogue();
    auto rows = engine::liveChildren(list);
    std::size_t shown = 0;
    for (std::size_t k = 0; k < rows.size() && k < entries_.size(); ++k) {
        auto& e = entries_[k];
        bool pass = true;
        if (filter) {
            auto c = weapons_ ? nullptr : catalogue.character(e.key);
            auto w = weapons_ ? catalogue.weapon(e.key) : nullptr;
            // At most one of c and w is set, by the tab. An entry the catalogue does not know has
            // no record to filter on, so just its name is matched against the search text.
            pass = c ? filter->passesCharacter(*c, text) : w ? filter->passesWeapon(*w, text) : text.matches(e.name);
        }
        // Rows already in the right state are left alone.
        if (rows[k]->activeSelf() != pass) rows[k]->setActive(pass);
        // A bool adds 0 or 1, so this counts the rows that pass.
        shown += pass;
    }
    // The no-match notice needs entries that were all filtered out: 12 entries with 0 shown bring
    // it up, while an empty tab has draw's hint instead.
    if (filter) filter->showNoMatch(!entries_.empty() && shown == 0);
}

void RosterScreen::ClearFilters() {
    if (filter) filter->Clear();
    // Clearing the filter changes neither entries nor order, so a new pass over the rows is
    // enough.
    Apply();
}
