/*
 * Builds screen objects from JSON documents in two passes. The first creates the objects and their
 * components and records names in byName_; the second loads component fields, when every name is
 * known, so a reference may point forward or into another document. Objects that would otherwise
 * go live at once are held inactive in toActivate_ until activate() is called after a build. Bad
 * data ends the build with a LoadError that names the place.
 */
#include "engine/screen_loader.h"

namespace engine {

namespace {

// Answers the field codecs' lookups during the second pass, turning a name that is not found into
// a LoadError. It holds references to the loader's tables, so it must not outlive them.
class Resolver : public LoadContext {
public:
    Resolver(const std::unordered_map<std::string, std::vector<ScreenObject*>>& byName, const AssetLibrary& assets,
             const RecordResolver& records)
        : byName_(byName), assets_(assets), records_(records) {}

    // For "Board/Row/Cell" the first part, "Board", is looked up among all loaded objects at any
    // depth, then "Row" and "Cell" are found step by step with findChild. The first name must
    // therefore be unique, while later ones are looked for under their parent. Without a slash the
    // whole path is the name.
    std::shared_ptr<ScreenObject> object(const std::string& path) override {
        std::size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        auto it = byName_.find(first);
        if (it == byName_.end() || it->second.empty()) throw LoadError("no object named \"" + first + "\"");
        if (it->second.size() > 1)
            throw LoadError("several objects are named \"" + first + "\"; start the path at a uniquely named object");
        ScreenObject* cur = it->second.front();
        while (slash != std::string::npos) {
            std::size_t next = path.find('/', slash + 1);
            std::string part = path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
            ScreenObject* child = cur->findChild(part);
            if (!child) throw LoadError("\"" + cur->name() + "\" has no child named \"" + part + "\" (in path \"" + path + "\")");
            cur = child;
            slash = next;
        }
        return cur->shared();
    }

    // The path may end in ":Type" to pick a component more narrowly than the field's own type
    // does. Without it the field's type is used. Types derived from the wanted one match as well,
    // and the first match in the object's component order wins.
    std::shared_ptr<Component> component(const std::string& path, const TypeInfo& type) override {
        std::string objectPath = path;
        const TypeInfo* want = &type;
        if (auto colon = path.rfind(':'); colon != std::string::npos) {
            objectPath = path.substr(0, colon);
            want = TypeRegistry::instance().find(path.substr(colon + 1));
            if (!want) throw LoadError("no component type \"" + path.substr(colon + 1) + "\"");
            // The result is used as the field's type, so a named type that does not derive from it
            // must be refused here.
            if (!want->isA(type)) throw LoadError(want->name + " is not a " + type.name);
        }
        auto obj = object(objectPath);
        for (auto& c : obj->components())
            if (c->typeInfo().isA(*want)) return c;
        throw LoadError("\"" + objectPath + "\" has no " + want->name + " component");
    }

    const Picture* picture(const std::string& id) override {
        const Picture* p = assets_.picture(id);
        if (!p) throw LoadError("no picture \"" + id + "\"");
        return p;
    }

    const AudioClip* clip(const std::string& id) override {
        const AudioClip* c = assets_.clip(id);
        if (!c) throw LoadError("no sound \"" + id + "\"");
        return c;
    }

    std::shared_ptr<void> record(std::type_index type, const std::string& name) override {
        // An empty resolver is treated as finding nothing; calling an empty function would throw
        // something other than LoadError.
        std::shared_ptr<void> r = records_ ? records_(type, name) : nullptr;
        if (!r) throw LoadError("no catalogue record \"" + name + "\"");
        return r;
    }

private:
    const std::unordered_map<std::string, std::vector<ScreenObject*>>& byName_;
    const AssetLibrary& assets_;
    const RecordResolver& records_;
};

// The text in where already names file, object and field, and becomes the start of the message.
float number(const Json& j, const std::string& where) {
    if (!j.is_number()) throw LoadError(where + ": expected a number, found " + j.dump());
    return j.get<float>();
}

Vec2 vec(const Json& j, const std::string& where) {
    // The size is tested before indexing, because reading past the end of a const Json array is
    // undefined.
    if (!j.is_array() || j.size() != 2) throw LoadError(where + ": expected [x, y], found " + j.dump());
    return {number(j[0], where), number(j[1], where)};
}

}  // namespace

ScreenLoader::ScreenLoader(World& world, const AssetLibrary& assets, RecordResolver records)
    : world_(world), assets_(assets), records_(std::move(records)) {}

// Creates one object, then its components, then its children by recursion. An empty path marks a
// top-level entry. Component fields are not read here but queued in pending, parents ahead of
// their children, since the names they refer to may not exist yet.
void ScreenLoader::buildObject(const Json& j, ScreenObject* parent, const std::string& file, const std::string& path,
                               std::vector<Pending>& pending) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        throw LoadError(file + ": " + (path.empty() ? "a top-level object" : "a child of " + path) +
                        " has no \"name\" text");
    std::string name = j["name"].get<std::string>();
    std::string here = path.empty() ? name : path + "/" + name;
    if (!parent && j.contains("parent")) {
        // A top-level entry may hang below an object of an earlier file.
        if (!j["parent"].is_string()) throw LoadError(file + ": " + here + ": \"parent\" must be an object name");
        // byName_ is kept between builds, so the parent can come from an earlier build as well as
        // from earlier in this one. A name held by two objects is refused rather than guessed at.
        auto it = byName_.find(j["parent"].get<std::string>());
        if (it == byName_.end() || it->second.size() != 1)
            throw LoadError(file + ": " + here + ": \"parent\" must name one object defined before it, not \"" +
                            j["parent"].get<std::string>() + "\"");
        parent = it->second.front();
        here = parent->name() + "/" + name;
    }
    // Below an object that is already live (loaded by an earlier build), the
    // object is held inactive like a top-level one until activate().
    bool holdInactive = !parent || (parent->activeInHierarchy() && path.empty());
    auto obj = world_.create(name, parent);
    // Set before any component is attached, so components join an object that is not yet active.
    if (holdInactive) obj->setActive(false);
    // The authored state, true when the key is missing. A held object does not get it now; it
    // travels in toActivate_ and is applied by activate().
    bool active = true;
    // Keys handled elsewhere are skipped; any other unknown key is an error, so a misspelt one is
    // not silently ignored.
    for (auto& [key, value] : j.items()) {
        if (key == "name" || key == "children" || key == "components" || key == "parent") continue;
        if (key == "active") {
            if (!value.is_boolean()) throw LoadError(file + ": " + here + ": \"active\" must be true or false");
            active = value.get<bool>();
        } else if (key == "class") {
            if (!value.is_string()) throw LoadError(file + ": " + here + ": \"class\" must be a text");
            obj->setStyleClass(value.get<std::string>());
        } else if (key == "rect") {
            // Starts from the defaults of Rect, so with just "size" given, the position and pivot
            // keep their default values.
            Rect r;
            if (!value.is_object()) throw LoadError(file + ": " + here + ": \"rect\" must be an object");
            for (auto& [rk, rv] : value.items()) {
                std::string w = file + ": " + here + ": rect." + rk;
                if (rk == "pos") r.anchoredPosition = vec(rv, w);
                else if (rk == "size") r.size = vec(rv, w);
                else if (rk == "pivot") r.pivot = vec(rv, w);
                else throw LoadError(w + ": unknown rectangle field");
            }
            obj->setRect(r);
        } else {
            throw LoadError(file + ": " + here + ": unknown key \"" + key + "\"");
        }
    }
    if (holdInactive) {
        // An object hung below an existing one already has an owner in the tree, so it needs
        // activation but is not a root.
        if (!parent) roots_.push_back(obj);
        toActivate_.push_back({obj, active});
    } else {
        obj->setActive(active);
    }
    // Duplicate names are allowed and collected here; they become an error once a path or "parent"
    // starts with one. The pointers do not own their objects.
    byName_[name].push_back(obj.get());
    if (j.contains("components")) {
        if (!j["components"].is_array()) throw LoadError(file + ": " + here + ": \"components\" must be a list");
        for (auto& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw LoadError(file + ": " + here + ": a component has no \"type\" text");
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* info = TypeRegistry::instance().find(type);
            if (!info) throw LoadError(file + ": " + here + ": unknown component type \"" + type + "\"");
            auto c = info->create();
            obj->addComponent(c);
            // &cj points into the caller's document, so that document must stay alive and
            // unchanged until the fields are loaded.
            pending.push_back({c, &cj, file + ": " + here + ": " + type});
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw LoadError(file + ": " + here + ": \"children\" must be a list");
        // Passing here, which is not empty for named objects, keeps children from being treated as
        // top-level entries: they take their own "active" value at once and wait for their held
        // ancestor.
        for (auto& cj : j["children"]) buildObject(cj, obj.get(), file, here, pending);
    }
}

void ScreenLoader::build(const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, Json>> docs;
    // All files are parsed before anything is built, so a syntax error in the last one is reported
    // before any object is created.
    for (auto& f : files) {
        try {
            docs.emplace_back(f, Json::parse(readFile(f)));
        } catch (const Json::parse_error& e) {
            throw LoadError(f + ": not valid JSON: " + e.what());
        }
    }
    buildDocuments(docs);
}

// The first loop must finish for all documents before the second starts, or a field could refer to
// an object not yet in byName_. Fields load in the order in which their components were queued.
void ScreenLoader::buildDocuments(const std::vector<std::pair<std::string, Json>>& documents) {
    std::vector<Pending> pending;
    for (auto& [file, doc] : documents) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw LoadError(file + ": must hold {\"objects\": [...]}");
        for (auto& o : doc["objects"]) buildObject(o, nullptr, file, "", pending);
    }
    Resolver resolver(byName_, assets_, records_);
    for (auto& p : pending) {
        const TypeInfo& info = p.component->typeInfo();
        // Fields that the data leaves out are not touched and keep the values the component was
        // created with.
        for (auto& [key, value] : p.fields->items()) {
            if (key == "type") continue;
            const FieldInfo* f = info.field(key);
            if (!f) throw LoadError(p.where + ": unknown field \"" + key + "\"");
            // Codecs do not know where they are, so the place is added here, giving for example
            // "main.json: Board/Row: Label: field "size": " and then the reason. The JSON
            // library's exceptions are not LoadErrors and need their own clause to come out as
            // one.
            try {
                f->load(*p.component, value, resolver);
            } catch (const LoadError& e) {
                throw LoadError(p.where + ": field \"" + key + "\": " + e.what());
            } catch (const Json::exception& e) {
                throw LoadError(p.where + ": field \"" + key + "\": " + e.what());
            }
        }
    }
}

// The list is moved out first, so if activation leads to another build, its entries go into the
// emptied member and wait for the next call without disturbing this loop. Objects are activated in
// the order they were created, each with its authored state.
void ScreenLoader::activate() {
    auto pending = std::move(toActivate_);
    toActivate_.clear();
    for (auto& [obj, active] : pending) world_.activateTree(*obj, active);
}

}  // namespace engine
