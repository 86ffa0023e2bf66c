/*
 * Keeps pictures and sounds in deques and looks them up by id through maps that point into those
 * deques. loadIndex gets the text of a JSON index from readFile, checks the fields of each entry
 * and hands it to addPicture or addClip, which refuse an id already in use. Entries added before a
 * failure stay in the library.
 */
#include "engine/assets.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/reflect.h"

namespace engine {

const Picture& AssetLibrary::addPicture(Picture p) {
    if (pictureById_.count(p.id)) throw LoadError("picture \"" + p.id + "\" is defined twice");
    pictures_.push_back(std::move(p));
    // The key is read from the stored element because p has been moved from. Appending to a deque
    // leaves its elements where they are, so earlier pointers stay valid.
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

// Whole-buffer reads: a stream copy goes character by character, which in
// WebAssembly made reading the data files a large part of the start-up.
std::string readFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw LoadError(path + ": cannot be read");
    std::string out;
    std::size_t used = 0;
    for (;;) {
        // Doubling keeps the number of reads low. A 100000-byte file fills the first 65536 bytes,
        // the buffer grows to 131072, and the second read returns 34464 of the 65536 wanted, which
        // ends the loop.
        if (out.size() - used < 4096) out.resize(std::max<std::size_t>(out.size() * 2, 65536));
        std::size_t want = out.size() - used;
        std::size_t got = std::fread(out.data() + used, 1, want, f.get());
        used += got;
        if (got < want) break;  // the end, or an error
    }
    if (std::ferror(f.get())) throw LoadError(path + ": cannot be read");
    out.resize(used);
    return out;
}

void AssetLibrary::loadIndex(const std::string& path) {
    Json j;
    try {
        j = Json::parse(readFile(path));
    } catch (const Json::parse_error& e) {
        throw LoadError(path + ": not valid JSON: " + e.what());
    }
    auto text = [&](const Json& e, const char* list, std::size_t i, const char* key) {
        // The order matters: indexing a const Json needs an object that has the key.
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
        // Errors from text already begin with the path; those about repeated ids do not and get it
        // here.
        if (m.rfind(path, 0) == 0) throw;
        throw LoadError(path + ": " + m);
    }
}

}  // namespace engine
