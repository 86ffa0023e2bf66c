// A backup of the whole plan: every value the app keeps, in one versioned
// JSON file (docs/BACKUP.md). PlanBackup hands that file to the player, and
// takes one back: read and checked in full first, shown with what it would
// replace, written only once the player confirms; a fresh run then reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui.h"

class Catalogue;
class ConfirmDialog;
namespace engine {
class AssetLibrary;
}
namespace planner {
class PlanData;
struct SettingsFacts;
}

namespace backup {

constexpr const char* kFormat = "farm-planner-backup";
constexpr int kVersion = 1;
// Far more than a browser's storage for one site holds.
constexpr std::size_t kMaxBytes = 32u << 20;

// What reading a stored value needs: the same tables the app reads it with at start.
struct Readers {
    const Catalogue& catalogue;
    const engine::AssetLibrary& assets;
    const planner::PlanData& plan;
    // The game settings' facts (regions, ranges); none: the settings are checked against no region.
    const planner::SettingsFacts* settings = nullptr;
};

struct Backup {
    std::string exported;                       // ISO-8601 UTC, as written
    std::int64_t exportedUnix = 0;
    std::map<std::string, std::string> values;  // own key -> tagged stored text
    std::size_t materials = 0;                  // tracked materials
    std::size_t goals = 0;
    std::size_t counts = 0;                     // materials with a count in the inventory
};

struct Read {
    std::optional<Backup> backup;
    std::string problem;  // for the player, when there is no backup
};

// Why the app cannot read this tagged value of an own key in full (empty when
// it can); count gets the number of records of a list (materials, goals) or
// of counts in the inventory.
std::string valueProblem(const std::string& key, const std::string& tagged, const Readers& readers,
                         std::size_t* count = nullptr);

// Reads and checks a whole backup file; nothing of it is used unless all of it can be.
Read readBackup(const std::string& text, const Readers& readers);

// The file for these values, exported at unixSeconds.
std::string writeBackup(const std::map<std::string, std::string>& values, std::int64_t unixSeconds);

// "2026-12-24T18:30:00Z"; and back (nullopt when not of that form).
std::string isoUtc(std::int64_t unixSeconds);
std::optional<std::int64_t> parseIsoUtc(const std::string& text);

}  // namespace backup

class PlanBackup : public engine::Behaviour<PlanBackup> {
public:
    static constexpr const char* kTypeName = "PlanBackup";
    static void describe(engine::TypeBuilder<PlanBackup>& t);
    static PlanBackup* i;

    std::shared_ptr<ConfirmDialog> confirm;  // asks before a backup replaces the plan
    std::shared_ptr<engine::Text> question;  // its question

    void awake() override;
    void onDestroy() override;

    // Hands the player "farm-planner-backup-<local date>.json".
    void BackUp();
    // A chosen file's text: refused with a message, or held and asked about.
    void offer(const std::string& text);
    // The held backup replaces every own value, then a fresh run reads them.
    void Restore();
    // Lets go of the held backup (the player cancelled).
    void Forget();

    // The values a backup made now holds: what is stored, with the plan as this run holds it.
    std::map<std::string, std::string> currentValues();
    bool holding() const { return held_.has_value(); }

private:
    std::optional<backup::Backup> held_;
};
