#include "notices/reader.h"

#include "app/game_asset.h"

void Reader::describe(engine::TypeBuilder<Reader>& t) {
    t.op("SauvegarderDansFichier", &Reader::SauvegarderDansFichier);
}

void Reader::start() { te(); }

engine::TaskId Reader::te() {
    std::weak_ptr<Reader> self = this->self<Reader>();
    return world().after(*this, kDelay, engine::TimeBase::Frame, [self] {
        if (auto r = self.lock()) r->SauvegarderDansFichier();
    });
}

std::string Reader::ObtenirNomFichier() const {
    const engine::System* system = world().platform().system;
    std::string home = system ? system->homeFolder() : std::string();
    if (home.empty()) return {};
    if (home.back() == '/') home.pop_back();
    return home + "/" + kFileName;
}

void Reader::SauvegarderDansFichier() {
    engine::System* system = world().platform().system;
    const std::string path = ObtenirNomFichier();
    if (!system || path.empty()) {
        world().log(std::string(kFileName) + " not written: the system reports no home folder");
        return;
    }
    if (!GameAsset::i) {
        world().log(std::string(kFileName) + " not written: there is no weapon list");
        return;
    }
    std::string text;
    for (auto& weapon : GameAsset::i->weaponList)
        if (weapon) text += weapon->objectName + "\n";
    std::string error;
    if (!system->writeTextFile(path, text, error)) world().log(std::string(kFileName) + " not written: " + error);
}
