// Builds the authored screens from JSON files.
//
// A screen file holds {"objects": [object, ...]}; an object is
//   {"name": "DefaultMenu", "active": true, "class": "menu",
//    "rect": {"pos": [x, y], "size": [w, h], "pivot": [x, y]},
//    "components": [{"type": "Image", "picture": "star", ...}, ...],
//    "children": [object, ...]}
// A top-level object may name "parent": an object defined earlier (in this or
// an earlier file), under which it is placed, so that each menu can live in a
// file of its own. Component entries name their fields directly. A reference is a path
// "Name/Child/..." whose first name is unique among all loaded objects; a
// component reference takes the component of the field's type on that object,
// and a binding names its target as "Path:Type". Anything that cannot be used
// stops the load with a LoadError naming the file, the object, the component
// and the field.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/world.h"

namespace engine {

using RecordResolver = std::function<std::shared_ptr<void>(std::type_index, const std::string&)>;

class ScreenLoader {
public:
    ScreenLoader(World& world, const AssetLibrary& assets, RecordResolver records = {});

    // Builds every object of the files, inactive, and fills every field.
    void build(const std::vector<std::string>& files);
    // The same from already parsed documents (name, content), for tests.
    void buildDocuments(const std::vector<std::pair<std::string, Json>>& documents);
    // Brings the built top-level objects to life with their authored active flags:
    // every component of an active object wakes before anything starts.
    void activate();

    const std::vector<std::shared_ptr<ScreenObject>>& roots() const { return roots_; }

private:
    struct Pending {
        std::shared_ptr<Component> component;
        const Json* fields;
        std::string where;  // "file: object path: component Type"
    };
    void buildObject(const Json& j, ScreenObject* parent, const std::string& file, const std::string& path,
                     std::vector<Pending>& pending);

    World& world_;
    const AssetLibrary& assets_;
    RecordResolver records_;
    std::vector<std::shared_ptr<ScreenObject>> roots_;
    // Subtrees to bring to life in activate(), with their authored flags: the
    // top-level objects, and objects hung below an object that is already active.
    std::vector<std::pair<std::shared_ptr<ScreenObject>, bool>> toActivate_;
    std::unordered_map<std::string, std::vector<ScreenObject*>> byName_;
};

}  // namespace engine
