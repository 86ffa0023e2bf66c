#include "engine/assets.h"

#include <fstream>
#include <sstream>

#include "engine/reflect.h"

namespace engine {

const Picture& AssetLibrary::addPicture(Picture p) {
    if (pictureById_.count(p.id)) throw LoadError("picture \"" + p.id + "\" is defined twice");
    pictures_.push_back(std::move(p));
    pictureById_[pictures_.back().id] = &pictures_.back();
    return pictures_.back();
}

const AudioClip& AssetLibrary::addClip(AudioClip c) {
    if (clipById_.count(c.id)) throw LoadError("sound \"" + c.id + "\" is defined twice");
    clips_.push_back(std::move(c));
    clipById_[clips_.back().id] = &clips_.back();
    return clips_.back();
}

const Picture* AssetLibrary::picture(const std::string& id) const {
    auto it = pictureById_.find(id);
    return it == pictureById_.end() ? nullptr : it->second;
}

const AudioClip* AssetLibrary::clip(const std::string& id) const {
    auto it = clipById_.find(id);
    return it == clipById_.end() ? nullptr : it->second;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void AssetLibrary::loadIndex(const std::string& path) {
    Json j;
    try {
        j = Json::parse(readFile(path));
    } catch (const Json::parse_error& e) {
        throw LoadError(path + ": not valid JSON: " + e.what());
    }
    auto text = [&](const Json& e, const char* list, std::size_t i, const char* key) {
        if (!e.is_object() || !e.contains(key) || !e[key].is_string())
            throw LoadError(path + ": " + list + "[" + std::to_string(i) + "]: field \"" + key + "\" must be a text");
        return e[key].get<std::string>();
    };
    try {
        if (j.contains("pictures")) {
            std::size_t i = 0;
            for (auto& e : j["pictures"]) {
                addPicture({text(e, "pictures", i, "id"), text(e, "pictures", i, "name"), text(e, "pictures", i, "file")});
                ++i;
            }
        }
        if (j.contains("clips")) {
            std::size_t i = 0;
            for (auto& e : j["clips"]) {
                addClip({text(e, "clips", i, "id"), text(e, "clips", i, "file")});
                ++i;
            }
        }
    } catch (const LoadError& e) {
        std::string m = e.what();
        if (m.rfind(path, 0) == 0) throw;
        throw LoadError(path + ": " + m);
    }
}

}  // namespace engine
