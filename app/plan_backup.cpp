#include "app/plan_backup.h"

#include <cctype>
#include <cstdio>

#include "app/app_run.h"
#include "app/game_asset.h"
#include "app/game_day.h"
#include "app/plan_keeper.h"
#include "app/stored_keys.h"
#include "board/confirm_dialog.h"
#include "catalogue/catalogue.h"
#include "engine/civil_date.h"
#include "engine/memory_store.h"
#include "engine/save_store.h"
#include "notices/notices.h"
#include "settings/game_settings_keeper.h"
#include "planner/game_settings.h"
#include "planner/plan_store.h"
#include "planner/today_done.h"
#include "sound/sound.h"

namespace backup {

namespace {

using Json = engine::Json;

std::string refused(const std::string& why) { return why + " Nothing was changed."; }

// A name from the file in a message, cut short when long.
std::string quoted(const std::string& s) {
    constexpr std::size_t kShown = 60;
    if (s.size() <= kShown) return "\"" + s + "\"";
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return "\"" + s.substr(0, cut) + "…\"";
}

}  // namespace

std::string valueProblem(const std::string& key, const std::string& tagged, const Readers& readers, std::size_t* count) {
    const StoredKey* reader = storedKey(key);
    if (!reader) return "not a value Farm Planner keeps";
    // The value on its own, so that the save store reads it exactly as at
    // start; a value it cannot read shows up as its copy kept aside.
    engine::MemoryStore raw;
    raw.write(key, tagged);
    engine::SaveStore store(raw, nullptr, nullptr);
    auto setAside = [&] { return raw.read(key + ".unreadable").has_value(); };
    switch (reader->kind) {
        case StoredKind::TrackedList: {
            auto list = store.getList(key);
            if (!list) return "not a list";
            for (std::size_t n = 0; n < list->size(); ++n) {
                try {
                    GameAsset::readStoredCopy((*list)[n], readers.catalogue, readers.assets);
                } catch (const engine::LoadError& e) {
                    return "material " + std::to_string(n + 1) + ": " + e.what();
                }
            }
            if (count) *count = list->size();
            return {};
        }
        case StoredKind::Goals:
        case StoredKind::Inventory: {
            auto doc = store.getObject(key);
            if (!doc) return store.getString(key) ? "not readable" : "not text";
            if (reader->kind == StoredKind::Goals) {
                auto goals = planner::decodeGoals(*doc, readers.plan);
                if (!goals.problems.empty()) return goals.problems.front();
                if (count) *count = goals.value.size();
            } else {
                auto have = planner::decodeInventory(*doc, readers.plan);
                if (!have.problems.empty()) return have.problems.front();
                if (count) *count = have.value.size();
            }
            return {};
        }
        case StoredKind::Count:
            store.getInt(key);
            return setAside() ? "not a whole number" : "";
        case StoredKind::DayOffset: {
            std::int32_t minutes = store.getInt(key);
            if (setAside()) return "not a whole number";
            if (GameDay::offsetOf(GameDay::choiceOf(minutes)) != minutes)
                return "not an offset from UTC in whole hours between -12 and +14";
            return {};
        }
        case StoredKind::SoundFlag:
            store.getBool(key);
            return setAside() ? "not on or off" : "";
        case StoredKind::Dismissal:
            store.getFloat(key);
            return setAside() ? "not a version number" : "";
        case StoredKind::NameList:
            return store.getList(key) ? "" : "not a list";
        case StoredKind::GameSettings: {
            auto doc = store.getObject(key);
            if (!doc) return store.getString(key) ? "not readable" : "not text";
            static const planner::SettingsFacts kNoFacts;
            auto read = planner::decodeGameSettings(*doc, readers.settings ? *readers.settings : kNoFacts);
            return read.problems.empty() ? "" : read.problems.front();
        }
        case StoredKind::TodayDone: {
            auto doc = store.getObject(key);
            if (!doc) return store.getString(key) ? "not readable" : "not text";
            auto read = planner::decodeTodayDone(*doc);
            return read.problems.empty() ? "" : read.problems.front();
        }
        case StoredKind::Roster: {
            auto doc = store.getObject(key);
            if (!doc) return store.getString(key) ? "not readable" : "not text";
            auto read = planner::decodeRoster(*doc, readers.plan);
            return read.problems.empty() ? "" : read.problems.front();
        }
        case StoredKind::ImportUndo: {
            auto doc = store.getObject(key);
            if (!doc) return store.getString(key) ? "not readable" : "not text";
            auto read = planner::decodeImportUndo(*doc, readers.plan);
            if (read.usable) return {};
            return read.problems.empty() ? "not readable in full" : read.problems.front();
        }
    }
    return {};
}

Read readBackup(const std::string& text, const Readers& readers) {
    auto refuse = [](const std::string& why) { return Read{std::nullopt, refused(why)}; };
    if (text.size() > kMaxBytes) return refuse("This file is too large to be a Farm Planner backup.");
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return refuse("This file is empty.");
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Text that ends where more must follow was cut short (a download that did not finish).
        if (e.byte > text.size()) return refuse("This backup is cut short: the file ends before the backup does.");
        return refuse("This file is not a Farm Planner backup: it is not JSON text.");
    }
    if (!doc.is_object() || !doc.contains("format")) return refuse("This file is not a Farm Planner backup.");
    if (!doc["format"].is_string()) return refuse("This file is not a Farm Planner backup.");
    if (doc["format"].get<std::string>() != kFormat)
        return refuse("This file is not a Farm Planner backup: it says it is " + quoted(doc["format"].get<std::string>()) +
                      ".");
    auto damaged = [&](const std::string& what) { return refuse("This backup is damaged: " + what + "."); };
    const Json& version = doc.contains("version") ? doc["version"] : Json();
    // A whole number from 1 reads as unsigned.
    if (!version.is_number_unsigned() || version.get<std::uint64_t>() < 1) return damaged("it has no version number");
    if (version.get<std::uint64_t>() > std::uint64_t(kVersion))
        return refuse("This backup was made by a newer Farm Planner (backup version " + version.dump() +
                      "; this one reads version " + std::to_string(kVersion) + "). Update the app, then restore it.");
    Backup b;
    const Json& exported = doc.contains("exported") ? doc["exported"] : Json();
    auto when = exported.is_string() ? parseIsoUtc(exported.get<std::string>()) : std::nullopt;
    if (!when) return damaged("the time it was made cannot be read");
    b.exported = exported.get<std::string>();
    b.exportedUnix = *when;
    if (!doc.contains("values") || !doc["values"].is_object()) return damaged("it holds no values");
    for (auto& [key, value] : doc["values"].items()) {
        const StoredKey* reader = storedKey(key);
        if (!reader)
            return refuse("This backup holds " + quoted(key) +
                          ", which is not a value Farm Planner keeps: it was edited or made by something else.");
        if (!value.is_string()) return damaged(quoted(key) + " is not stored text");
        std::size_t n = 0;
        auto tagged = value.get<std::string>();
        if (auto problem = valueProblem(key, tagged, readers, &n); !problem.empty()) {
            if (problem.back() == '.') problem.pop_back();
            return refuse(std::string("This backup cannot be restored: ") + reader->what + " in it cannot be read (" +
                          problem + ").");
        }
        if (reader->kind == StoredKind::TrackedList) b.materials = n;
        if (reader->kind == StoredKind::Goals) b.goals = n;
        if (reader->kind == StoredKind::Inventory) b.counts = n;
        b.values.emplace(key, std::move(tagged));
    }
    return {std::move(b), ""};
}

std::string writeBackup(const std::map<std::string, std::string>& values, std::int64_t unixSeconds) {
    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (auto& [key, value] : values) stored[key] = value;
    nlohmann::ordered_json doc = {
        {"format", kFormat}, {"version", kVersion}, {"exported", isoUtc(unixSeconds)}, {"values", std::move(stored)}};
    // Stored text is UTF-8; a byte that is not (damaged storage) becomes U+FFFD.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string isoUtc(std::int64_t unixSeconds) {
    std::int64_t days = engine::floorDiv(unixSeconds, 86400), secs = unixSeconds - days * 86400;
    engine::LocalDate date = engine::civilFromDays(days);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year, date.month, date.day, int(secs / 3600), int(secs / 60 % 60),
                  int(secs % 60));
    return buf;
}

std::optional<std::int64_t> parseIsoUtc(const std::string& t) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (t.size() != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != 'Z')
        return std::nullopt;
    auto num = [&](std::size_t at, std::size_t len, int& out) {
        out = 0;
        for (std::size_t k = at; k < at + len; ++k) {
            if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
            out = out * 10 + (t[k] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, s))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    std::int64_t days = engine::daysFromCivil(y, mo, d);
    engine::LocalDate back = engine::civilFromDays(days);
    if (back.year != y || back.month != mo || back.day != d) return std::nullopt;  // 31 April and the like
    return days * 86400 + h * 3600 + mi * 60 + s;
}

}  // namespace backup

// ---- PlanBackup ----

PlanBackup* PlanBackup::i = nullptr;

void PlanBackup::describe(engine::TypeBuilder<PlanBackup>& t) {
    t.field("confirm", &PlanBackup::confirm)
        .field("question", &PlanBackup::question)
        .op("BackUp", &PlanBackup::BackUp)
        .op("Restore", &PlanBackup::Restore)
        .op("Forget", &PlanBackup::Forget);
}

void PlanBackup::awake() { engine::claimInstance(i, *this); }

void PlanBackup::onDestroy() { engine::releaseInstance(i, *this); }

namespace {

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string planSize(std::size_t materials, std::size_t goals, std::size_t counts) {
    return counted(materials, "tracked material", "tracked materials") + ", " + counted(goals, "goal", "goals") + ", " +
           counted(counts, "count", "counts");
}

// The local calendar date of a moment, at the device's offset now, for running
// text: its hyphens are non-breaking (U+2011), so that the date never wraps.
std::string localDate(std::int64_t unixSeconds, const engine::Clock* clock) {
    std::int64_t local = unixSeconds + (clock ? std::int64_t(clock->utcOffsetMinutes()) * 60 : 0);
    std::string shown;
    for (char c : backup::isoUtc(local).substr(0, 10)) {
        if (c == '-') shown += "\u2011";
        else shown += c;
    }
    return shown;
}

}  // namespace

std::map<std::string, std::string> PlanBackup::currentValues() {
    auto& run = AppRun::current();
    std::map<std::string, std::string> values;
    if (auto* raw = world().platform().store)
        for (auto& key : raw->keys())
            if (isOwnStoredKey(key))
                if (auto v = raw->read(key)) values[key] = *v;
    // The plan as this run holds it: a stored value it could not read whole still
    // holds what was left out, until the next save. (A run older than the
    // store, about to be replaced, gives what is stored.)
    const bool current = !run.store().stale();
    if (current && GameAsset::i && (values.count(GameAsset::kTrackedListKey) || !GameAsset::i->savedMaterialList.empty())) {
        engine::Json list = engine::Json::array();
        for (auto& m : GameAsset::i->savedMaterialList)
            if (m) list.push_back(encodeMaterial(*m));
        values[GameAsset::kTrackedListKey] = "l:" + list.dump();
    }
    const auto& plan = run.plan();
    if (current && (values.count(PlanKeeper::kGoalsKey) || !plan.goals().empty()))
        values[PlanKeeper::kGoalsKey] = "s:" + planner::encodeGoals(plan.goals());
    if (current && (values.count(PlanKeeper::kInventoryKey) || !plan.inventory().empty()))
        values[PlanKeeper::kInventoryKey] = "s:" + planner::encodeInventory(plan.inventory());
    if (auto* keeper = GameSettingsKeeper::i;
        current && keeper && (values.count(GameSettingsKeeper::kKey) || keeper->settings() != planner::GameSettings{}))
        values[GameSettingsKeeper::kKey] = "s:" + planner::encodeGameSettings(keeper->settings());
    // What the app itself cannot read would make the backup refused: it goes
    // without it, as the app does.
    const backup::Readers readers{run.catalogue(), run.assets(), run.planData(), &run.settingsFacts()};
    for (auto it = values.begin(); it != values.end();) {
        auto problem = backup::valueProblem(it->first, it->second, readers);
        if (problem.empty()) {
            ++it;
            continue;
        }
        world().log("Left out of the backup: \"" + it->first + "\" (" + problem + ")");
        it = values.erase(it);
    }
    return values;
}

void PlanBackup::BackUp() {
    auto* system = world().platform().system;
    auto* clock = world().platform().clock;
    if (!system || !clock) return;
    const auto text = backup::writeBackup(currentValues(), clock->unixSeconds());
    const auto day = clock->today();
    char name[64];
    std::snprintf(name, sizeof name, "farm-planner-backup-%04d-%02d-%02d.json", day.year, day.month, day.day);
    std::string error;
    if (system->offerFile(name, text, error)) {
        system->notify(std::string("Your plan is backed up in ") + name + ".");
        return;
    }
    world().log(std::string(name) + " not handed over: " + error);
    system->notify("The backup could not be saved: " + error + ".");
}

void PlanBackup::offer(const std::string& text) {
    auto& run = AppRun::current();
    held_.reset();
    auto read = backup::readBackup(text, {run.catalogue(), run.assets(), run.planData(), &run.settingsFacts()});
    if (!read.backup) {
        world().log("Backup refused: " + read.problem);
        if (auto* system = world().platform().system) system->notify(read.problem);
        return;
    }
    held_ = std::move(read.backup);
    if (question)
        question->setText("Replace your plan (" +
                          planSize(GameAsset::i ? GameAsset::i->savedMaterialList.size() : 0, run.plan().goals().size(),
                                   run.plan().inventory().size()) +
                          ") with the backup from " + localDate(held_->exportedUnix, world().platform().clock) + " (" +
                          planSize(held_->materials, held_->goals, held_->counts) + ")?");
    if (confirm) confirm->Open();
}

void PlanBackup::Forget() { held_.reset(); }

// The backup's values are written straight to the host's storage, whoever
// wrote it last (as a full reset erases): own keys it does not hold are
// erased, kept-aside copies and other pages' keys stay. If they do not fit,
// what was there is put back.
void PlanBackup::Restore() {
    if (!held_) return;
    auto values = std::move(held_->values);
    held_.reset();
    auto* raw = world().platform().store;
    auto* system = world().platform().system;
    if (!raw) return;
    auto cannotStore = [&] {
        world().log("Backup not restored: storage is not answering");
        if (system)
            system->notify(backup::refused("Farm Planner can't use this device's storage right now (the browser does "
                                           "not allow it or is not answering), so the backup could not be written."));
    };
    std::map<std::string, std::optional<std::string>> before;
    for (auto& key : raw->keys())
        if (isOwnStoredKey(key)) before[key] = raw->read(key);
    if (raw->unavailable() || !AppRun::current().store().usable()) return cannotStore();
    for (auto& [key, value] : values) before.try_emplace(key, std::nullopt);
    // Erased first, so that their room goes to the backup.
    for (auto& [key, old] : before)
        if (old && !values.count(key)) raw->remove(key);
    bool fits = true;
    for (auto& [key, value] : values)
        if (!(fits = raw->write(key, value))) break;
    if (!fits) {
        for (auto& [key, value] : values) raw->remove(key);
        for (auto& [key, old] : before)
            if (old) raw->write(key, *old);
        if (raw->unavailable()) return cannotStore();
        world().log("Backup not restored: storage is full");
        if (system)
            system->notify(backup::refused("There is not enough room on this device for this backup."));
        return;
    }
    // This run's state is older than the store's now: it writes nothing more.
    AppRun::current().store().replacedByPlayer();
    world().log("A backup replaced the stored plan; starting afresh");
    if (system) system->quit();
}
