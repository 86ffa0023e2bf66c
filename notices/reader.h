// The diagnostic export: shortly after it starts, writes the asset name of
// every weapon of the catalogue list, one per line, to "materials.txt" in the
// user's home folder.
#pragma once

#include <string>

#include "engine/ui.h"

class Reader : public engine::Behaviour<Reader> {
public:
    static constexpr const char* kTypeName = "Reader";
    static void describe(engine::TypeBuilder<Reader>& t);
    static constexpr double kDelay = 3.0;  // seconds on the frame clock
    static constexpr const char* kFileName = "materials.txt";

    void start() override;
    // Writes the file, replacing any earlier export. A failure goes to the log.
    void SauvegarderDansFichier();

private:
    engine::TaskId te();
    // The home folder followed by "/materials.txt"; empty when the system reports no home folder.
    std::string ObtenirNomFichier() const;
};
