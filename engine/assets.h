// The pictures and sounds the app ships, by stable id.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>

#include "engine/types.h"

namespace engine {

class AssetLibrary {
public:
    const Picture& addPicture(Picture p);
    const AudioClip& addClip(AudioClip c);
    const Picture* picture(const std::string& id) const;
    const AudioClip* clip(const std::string& id) const;
    const std::deque<Picture>& pictures() const { return pictures_; }
    const std::deque<AudioClip>& clips() const { return clips_; }

    // Reads an index file {"pictures": [{"id", "name", "file"}], "clips": [{"id", "file"}]}.
    // Throws LoadError naming the file and the entry.
    void loadIndex(const std::string& path);

private:
    std::deque<Picture> pictures_;  // stable addresses
    std::deque<AudioClip> clips_;
    std::unordered_map<std::string, const Picture*> pictureById_;
    std::unordered_map<std::string, const AudioClip*> clipById_;
};

// Reads a whole file; throws LoadError naming it when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace engine
