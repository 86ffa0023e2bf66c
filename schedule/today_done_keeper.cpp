/*
 * Holds the ticked claims in memory and mirrors them to the save store under one key. Waking, each
 * frame's update, done() and both edits pass through bringToToday, so the record is moved to the
 * current game day and week before it is used. An edit changes the record, raises the revision and
 * asks ScheduleKeeper for a new plan, then writes the store. takeUp merges in what another copy
 * stored and writes only when the result differs from the stored text.
 */
#include "schedule/today_done_keeper.h"

#include "app/app_run.h"
#include "app/game_day.h"
#include "schedule/schedule_keeper.h"

TodayDoneKeeper* TodayDoneKeeper::i = nullptr;

void TodayDoneKeeper::describe(engine::TypeBuilder<TodayDoneKeeper>&) {}

void TodayDoneKeeper::awake() {
    engine::claimInstance(i, *this);
    if (i == this) read();
}

void TodayDoneKeeper::onDestroy() { engine::releaseInstance(i, *this); }

void TodayDoneKeeper::update() { bringToToday(); }

namespace {

// Text that is missing or cannot be parsed gives an empty record, and decoding problems are
// dropped without a log.
planner::TodayDone storedRecord(const std::optional<std::string>& tagged) {
    auto doc = engine::SaveStore::parseObject(tagged);
    return doc ? planner::decodeTodayDone(*doc).value : planner::TodayDone{};
}

bool holdsTicks(const planner::TodayDone& r) { return !r.claims.empty() || !r.weekly.empty(); }

}  // namespace

std::pair<std::int64_t, std::int64_t> TodayDoneKeeper::today() const {
    const engine::Clock* clock = const_cast<TodayDoneKeeper*>(this)->world().platform().clock;
    const std::int64_t now = clock ? clock->unixSeconds() : 0;
    const std::int32_t offset = gameDayOffset(clock);
    auto& facts = AppRun::current().scheduleFacts();
    const std::int64_t day = planner::gameDayStart(now, offset, facts.dailyResetHour);
    return {day, planner::gameWeekStart(day, planner::gameWeekday(now, offset), facts.weeklyResetWeekday)};
}

void TodayDoneKeeper::read() {
    auto& store = AppRun::current().store();
    // Emptied first, so a missing key or an unreadable value leaves a record without ticks for
    // bringToToday to date.
    done_ = {};
    if (store.hasKey(kKey))
        if (auto doc = store.getObject(kKey)) {  // not text, or not an object: already kept aside
            auto r = planner::decodeTodayDone(*doc);
            for (auto& p : r.problems) world().log(std::string("Stored ticks: ") + p);
            if (!r.problems.empty()) store.setAside(kKey, "some ticked claims cannot be used");
            done_ = std::move(r.value);
        }
    bringToToday();
}

// A new game day or week clears what passed; the cleared record is stored.
void TodayDoneKeeper::bringToToday() {
    const auto [day, week] = today();
    if (done_.day == day && done_.week == week) return;
    // Asked before the record is replaced, since the turn may drop its ticks. A record without
    // ticks takes the new day in memory only, with no write.
    const bool had = holdsTicks(done_);
    done_ = planner::todayDoneOn(done_, day, week);
    changed();
    if (had) store();
}

const planner::TodayDone& TodayDoneKeeper::done() {
    bringToToday();
    return done_;
}

void TodayDoneKeeper::tick(const planner::Claim& claim) {
    bringToToday();
    done_.claims.push_back(planner::doneClaimOf(claim, AppRun::current().scheduleFacts().condensedRewards));
    changed();
    store();
}

void TodayDoneKeeper::untick(std::size_t index) {
    // The turn comes before the bounds check because it can shorten the list: with no claims left,
    // index 2 is refused.
    bringToToday();
    if (index >= done_.claims.size()) return;
    done_.claims.erase(done_.claims.begin() + std::ptrdiff_t(index));
    changed();
    store();
}

// A write that finds another copy's value takes it up (takeUp) and stores the merge instead.
void TodayDoneKeeper::changed() {
    ++revision_;
    if (ScheduleKeeper::i) ScheduleKeeper::i->inputsChanged();
}

void TodayDoneKeeper::store() { AppRun::current().store().setString(kKey, planner::encodeTodayDone(done_)); }

void TodayDoneKeeper::takeUp() {
    auto& store = AppRun::current().store();
    if (!store.changedElsewhere(kKey)) return;
    // The common base of the merge has to be read before the store takes up the other value, as
    // the same view then gives theirs.
    const auto base = storedRecord(store.view(kKey));
    store.takeUp(kKey);
    const auto text = store.view(kKey);
    auto doc = engine::SaveStore::parseObject(text);
    auto theirs = doc ? planner::decodeTodayDone(*doc) : planner::TodayDoneRead{};
    // What this run cannot read of theirs is kept aside before the merge is stored over it.
    if (text && (!doc || !theirs.problems.empty())) store.setAside(kKey, "ticks stored by another copy cannot be used");
    const auto [day, week] = today();
    const auto merged = planner::todayDoneOn(planner::mergeTodayDone(base, done_, theirs.value), day, week);
    if (merged != done_) {
        done_ = merged;
        changed();
    }
    // The view carries an "s:" tag before the text, so the tag is added for the comparison. With
    // nothing stored, only a record with ticks is written.
    if (text ? "s:" + planner::encodeTodayDone(done_) != *text : holdsTicks(done_))
        store.setString(kKey, planner::encodeTodayDone(done_));
}
