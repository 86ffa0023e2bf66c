/*
 * Connects the game settings' controls to GameSettingsKeeper: one component handles the region,
 * the offset and the switches, the other a single number chosen by its `value` string. Both show
 * the keeper's settings, and a handler edits a copy and hands it to change(), which stores it if
 * it differs. Each frame they compare the keeper's revision with the one last drawn, so changes
 * made elsewhere show up too. The fixed offset is held by GameDay instead, so the handlers that
 * set it redraw by themselves.
 */
#include "settings/my_game_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app_run.h"
#include "app/game_day.h"
#include "planner/words.h"
#include "settings/game_settings_keeper.h"

namespace {

GameSettingsKeeper* keeper() { return GameSettingsKeeper::i; }

// "UTC−05:00" (a true minus sign), as the About sheet says it.
std::string utcText(std::int32_t minutes) {
    // The sign is written apart from the digits so that the hours can be padded to two: -300
    // minutes gives h = -5, then "05" behind the minus sign.
    const int h = minutes / 60;
    std::string hours = std::to_string(h < 0 ? -h : h);
    if (hours.size() < 2) hours = "0" + hours;
    return std::string("UTC") + (h < 0 ? "\u2212" : "+") + hours + ":00";
}

void show(const std::shared_ptr<engine::ScreenObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// Two decimals at most, without trailing zeros: 2.50 becomes "2.5" and 3.00 becomes "3". The
// stripping of zeros stops at the decimal point, so 100.00 keeps its whole part and becomes "100".
std::string settingNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// ---- MyGameSheet ----

void MyGameSheet::describe(engine::TypeBuilder<MyGameSheet>& t) {
    t.field("region", &MyGameSheet::region)
        .field("offsetRow", &MyGameSheet::offsetRow)
        .field("offset", &MyGameSheet::offset)
        .field("dayNote", &MyGameSheet::dayNote)
        .field("worldLevel", &MyGameSheet::worldLevel)
        .field("lowerRow", &MyGameSheet::lowerRow)
        .field("lower", &MyGameSheet::lower)
        .field("condensed", &MyGameSheet::condensed)
        .op("ChooseRegion", &MyGameSheet::ChooseRegion)
        .op("ChooseOffset", &MyGameSheet::ChooseOffset)
        .op("ToggleLower", &MyGameSheet::ToggleLower)
        .op("ToggleCondensed", &MyGameSheet::ToggleCondensed);
}

// The regions take the first entries of the list, so their count is the index of "Local time":
// with four regions, 0 to 3 are regions and 4 is local time. The order in which awake() fills the
// list must stay in step with this.
int MyGameSheet::localChoice() const { return keeper() ? int(keeper()->facts().regions.size()) : 0; }

void MyGameSheet::awake() {
    auto* k = keeper();
    if (region && k) {
        region->options.clear();
        for (auto& r : k->facts().regions) region->options.push_back(r.name + " (" + utcText(r.utcOffsetMinutes) + ")");
        region->options.push_back("Local time");
        region->options.push_back("Fixed offset\u2026");
        if (region->object()) region->object()->markDirty(engine::DirtyContent);
    }
    if (offset) {
        offset->options.clear();
        // Entry n stands for kMinHours + n hours; draw() and ChooseOffset() convert with the same
        // shift.
        for (int h = GameDay::kMinHours; h <= GameDay::kMaxHours; ++h) offset->options.push_back(utcText(h * 60));
        if (offset->object()) offset->object()->markDirty(engine::DirtyContent);
    }
}

void MyGameSheet::onEnable() { draw(); }

void MyGameSheet::update() {
    if (keeper() && keeper()->revision() != drawn_) draw();
}

void MyGameSheet::draw() {
    auto* k = keeper();
    if (!k || !GameDay::i) return;
    // Noted before the controls are filled, so update() stays quiet until the settings change
    // again.
    drawn_ = k->revision();
    drawing_ = true;  // the controls set here call back; nothing of it is a choice
    const auto& s = k->settings();
    const auto& facts = k->facts();
    const auto fixed = GameDay::i->fixedOffset();
    int choice = localChoice();
    for (std::size_t n = 0; n < facts.regions.size(); ++n)
        if (facts.regions[n].name == s.region) choice = int(n);
    // A region found in the facts wins over a fixed offset. Without one, a fixed offset selects
    // its own entry, and otherwise local time stays selected.
    if (choice == localChoice() && fixed) choice = fixedChoice();
    if (region) region->setValue(choice);
    show(offsetRow, choice == fixedChoice());
    // Minutes to list index: 120 minutes are 2 hours, so the entry is 2 - kMinHours.
    if (offset && fixed) offset->setValue(*fixed / 60 - GameDay::kMinHours);
    const auto day = GameDay::i->offset();
    setText(dayNote, "The day turns at 04:00 and the week on Monday at 04:00, " +
                         (day ? utcText(*day) : std::string("in this device's time")) + ".");
    const auto rankLevel = planner::worldLevelOfRank(facts, s.adventureRank);
    const bool mayLower = planner::mayLowerWorldLevel(facts, s.adventureRank);
    const auto level = planner::worldLevel(facts, s);
    setText(worldLevel, "World level " + std::to_string(level) + (level != rankLevel ? " (one lower)" : ""));
    show(lowerRow, mayLower);
    // Shown as on only while the rank allows lowering, even if the stored flag is set.
    if (lower) lower->setIsOn(s.lowerWorldLevel && mayLower);
    if (condensed) condensed->setIsOn(s.useCondensed);
    drawing_ = false;
}

// Turns the chosen list entry into settings and, for local time or a fixed offset, into GameDay's
// own offset. That offset is set before change() runs, because change() tells GameDay that the day
// may have changed. Choosing a region leaves a fixed offset in place, since the region takes
// precedence in the list.
void MyGameSheet::ChooseRegion() {
    auto* k = keeper();
    if (drawing_ || !k || !region || !GameDay::i) return;
    const int v = region->value();
    const auto& facts = k->facts();
    auto next = k->settings();
    if (v >= 0 && v < int(facts.regions.size())) {
        next.region = facts.regions[std::size_t(v)].name;
    } else if (v == localChoice()) {
        next.region.clear();
        GameDay::i->setFixedOffset(std::nullopt);
    } else if (v == fixedChoice()) {
        // The day stays where it turned: at the region's offset, or the device's now.
        if (!GameDay::i->fixedOffset() || !next.region.empty()) {
            // Reached when no fixed offset exists yet or a region was in force; choosing the entry
            // again with neither true keeps the offset as it is.
            auto minutes = GameDay::i->offset();
            if (!minutes) {
                auto* clock = world().platform().clock;
                minutes = clock ? clock->utcOffsetMinutes() : 0;
            }
            // Only whole hours can be chosen, so the offset is rounded down, also below zero: -210
            // minutes are -3.5 hours and become -4, stored as -240. The clamp keeps the result
            // within the entries of the offset list.
            int hours = std::clamp(int(std::floor(*minutes / 60.0)), GameDay::kMinHours, GameDay::kMaxHours);
            GameDay::i->setFixedOffset(hours * 60);
        }
        next.region.clear();
    } else {
        return;
    }
    k->change(next);
    draw();  // a change of local time or the offset alone leaves the settings as they were
}

// The settings are not touched here, so the revision cannot be relied on to bring a redraw.
void MyGameSheet::ChooseOffset() {
    if (drawing_ || !offset || !GameDay::i) return;
    GameDay::i->setFixedOffset((offset->value() + GameDay::kMinHours) * 60);
    draw();
}

void MyGameSheet::ToggleLower() {
    auto* k = keeper();
    if (drawing_ || !k || !lower) return;
    auto next = k->settings();
    // The rank is checked again, so the flag is never stored as on from here for a rank that does
    // not allow it. If the settings change, update() redraws from the new revision.
    next.lowerWorldLevel = lower->isOn() && planner::mayLowerWorldLevel(k->facts(), next.adventureRank);
    k->change(next);
}

void MyGameSheet::ToggleCondensed() {
    auto* k = keeper();
    if (drawing_ || !k || !condensed) return;
    auto next = k->settings();
    next.useCondensed = condensed->isOn();
    k->change(next);
}

// ---- MyGameNumber ----

void MyGameNumber::describe(engine::TypeBuilder<MyGameNumber>& t) {
    t.field("value", &MyGameNumber::value)
        .field("input", &MyGameNumber::input)
        .field("display", &MyGameNumber::display)
        .field("problem", &MyGameNumber::problem)
        .field("reset", &MyGameNumber::reset)
        .field("usual", &MyGameNumber::usual)
        .op("Typed", &MyGameNumber::Typed)
        .op("Minus", &MyGameNumber::Minus)
        .op("Plus", &MyGameNumber::Plus)
        .op("Reset", &MyGameNumber::Reset);
}

namespace {

// Where a named setting lives: one of the two pointers is set for a known name, neither for an
// unknown one. They point into the GameSettings given to slotOf(), which must outlive the slot.
// The bounds lo and hi count for whole numbers only; estimates have their own limits in Typed().
struct Slot {
    std::int32_t* whole = nullptr;           // a whole number ...
    std::optional<double>* estimate = nullptr;  // ... or an estimate (none: the facts' value)
    std::int32_t lo = 0, hi = 0;
    std::optional<double> usual;             // an estimate's value in the facts
};

// Maps the component's `value` string to its field in the caller's copy, so writing through the
// slot edits that copy and nothing is kept until it goes to change(). A new number setting needs a
// line here; an unknown name gives an empty slot, which the handlers ignore.
Slot slotOf(const std::string& value, planner::GameSettings& s, const planner::SettingsFacts& f) {
    if (value == "adventureRank") return {&s.adventureRank, nullptr, planner::kMinAdventureRank, planner::kMaxAdventureRank, {}};
    if (value == "resinPerDay") return {&s.resinPerDay, nullptr, 0, planner::kMaxResinPerDay, {}};
    if (value == "weeklyBossClaims") return {&s.weeklyBossClaims, nullptr, 0, f.maxWeeklyClaims, {}};
    if (value == "weeklyMaterialPerClaim") return {nullptr, &s.weeklyMaterialPerClaim, 0, 0, f.weeklyMaterialPerClaim};
    if (value == "worldBossMaterialAtTop") return {nullptr, &s.worldBossMaterialAtTop, 0, 0, f.worldBossMaterialAtTop};
    if (value == "localSpecialtyPerRound") return {nullptr, &s.localSpecialtyPerRound, 0, 0, f.localSpecialtyPerRound};
    return {};
}

std::string trimmed(const std::string& text) {
    // Text of blanks alone has no first character to find, and this must be tested before the
    // substring is cut.
    std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

// Digits with at most one decimal point (or comma); nullopt for anything else.
std::optional<double> typedNumber(const std::string& text, bool whole) {
    if (text.empty()) return std::nullopt;
    // A scale of 0 means that no decimal point was seen. The point sets it to 1 and each later
    // digit divides it by ten first: "2.75" goes 2, then 2 + 7 × 0.1, then + 5 × 0.01. A second
    // point finds the scale above 0 and is refused, as are signs and inner spaces.
    double v = 0, scale = 0;
    std::size_t digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
            if (scale > 0) v += (c - '0') * (scale /= 10);
            else v = std::min(v * 10 + (c - '0'), 1e12);
        } else if ((c == '.' || c == ',') && !whole && scale == 0) {
            scale = 1;
        } else {
            return std::nullopt;
        }
    }
    // A lone decimal point gets through the loop and is refused here.
    if (digits == 0) return std::nullopt;
    return v;
}

}  // namespace

void MyGameNumber::onEnable() { draw(); }

void MyGameNumber::update() {
    if (keeper() && keeper()->revision() != drawn_) draw();
}

void MyGameNumber::draw() {
    auto* k = keeper();
    if (!k) return;
    drawn_ = k->revision();
    auto s = k->settings();
    // The slot points into the local copy `s`, which is only read here.
    const Slot slot = slotOf(value, s, k->facts());
    std::string shownValue;
    if (slot.whole) shownValue = std::to_string(*slot.whole);
    else if (slot.estimate) {
        // The player's own estimate comes before the facts' value; with neither, the field is left
        // blank.
        auto used = *slot.estimate ? *slot.estimate : slot.usual;
        shownValue = used ? settingNumber(*used) : std::string();
    }
    setText(display, shownValue);
    if (input) input->setText(shownValue);
    // Each redraw clears an earlier refusal together with the typed text it was about.
    setText(problem, "");
    if (value == "resinPerDay")
        setText(usual, planner::groupedNumber(k->facts().resinPerDay) + " comes back in a day by itself; refills and fragile resin add to it.");
    if (slot.estimate) {
        show(reset, slot.estimate->has_value());
        setText(usual, slot.usual ? "Usual value: " + settingNumber(*slot.usual)
                                  : "No usual value: without yours, the plan lists these to gather.");
    }
}

// Settings and revision stay as they are, so update() does not overwrite the text on account of
// the refusal.
void MyGameNumber::refuse(const std::string& why) {
    // The typed text stays in the field to be put right; the setting keeps its value.
    setText(problem, why);
}

// Checks the typed text against the slot's kind and stores it only if it passes; each refusal
// returns before change() and names the value that stays.
void MyGameNumber::Typed() {
    auto* k = keeper();
    if (!k || !input) return;
    auto next = k->settings();
    const Slot slot = slotOf(value, next, k->facts());
    if (!slot.whole && !slot.estimate) return;
    // Worked out before the slot is written, while it still holds the stored setting. An estimate
    // without an own value falls back on the usual one, and without either the note is left out.
    const std::string kept = slot.whole ? std::to_string(*slot.whole)
                             : *slot.estimate ? settingNumber(**slot.estimate)
                             : slot.usual ? settingNumber(*slot.usual) : std::string();
    const std::string keptNote = kept.empty() ? "" : " It stays " + kept + ".";
    const std::string text = trimmed(input->text());
    if (auto why = input->overLimit()) return refuse(*why + keptNote);
    if (slot.estimate && text.empty()) return Reset();  // nothing typed: the usual value
    // An empty whole number field also gets here and is refused, as there is no usual value to
    // return to.
    auto n = typedNumber(text, slot.whole != nullptr);
    if (slot.whole) {
        if (!n || *n < slot.lo || *n > slot.hi)
            return refuse("Type a whole number from " + planner::groupedNumber(slot.lo) + " to " + planner::groupedNumber(slot.hi) + "." + keptNote);
        *slot.whole = static_cast<std::int32_t>(*n);
        // Cleared in the same change, so the lower level does not come back by itself when the
        // rank rises again.
        if (value == "adventureRank" && !planner::mayLowerWorldLevel(k->facts(), next.adventureRank))
            next.lowerWorldLevel = false;
    } else {
        // Zero is refused, while the upper limit itself is accepted. The test for no number comes
        // first, since the others read it.
        if (!n || *n <= 0 || *n > planner::kMaxEstimate)
            return refuse("Type a number above 0 and at most 1,000, like 2 or 2.5." + keptNote);
        *slot.estimate = *n;
    }
    k->change(next);
    draw();  // the same value typed another way ("045") is shown as stored
}

// Steps whole numbers only and does nothing at the lower bound or for an estimate. No draw() is
// needed: the change raises the revision, and update() redraws from it.
void MyGameNumber::Minus() {
    auto* k = keeper();
    if (!k) return;
    auto next = k->settings();
    const Slot slot = slotOf(value, next, k->facts());
    if (!slot.whole || *slot.whole <= slot.lo) return;
    --*slot.whole;
    k->change(next);
}

void MyGameNumber::Plus() {
    auto* k = keeper();
    if (!k) return;
    auto next = k->settings();
    const Slot slot = slotOf(value, next, k->facts());
    // The upper bound can come from the facts, as for the weekly claims, so it is looked up at
    // each press.
    if (!slot.whole || *slot.whole >= slot.hi) return;
    ++*slot.whole;
    k->change(next);
}

// Drops the player's own estimate so that the facts' value counts again; whole numbers are left
// alone. If there was none, change() does nothing, but draw() still puts the usual value back into
// an emptied field and clears the problem text.
void MyGameNumber::Reset() {
    auto* k = keeper();
    if (!k) return;
    auto next = k->settings();
    const Slot slot = slotOf(value, next, k->facts());
    if (!slot.estimate) return;
    slot.estimate->reset();
    k->change(next);
    draw();
}
