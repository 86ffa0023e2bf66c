// The screen loader: building from JSON, resolving references, activation,
// and the messages of rejected screens.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/screen_loader.h"
#include "tests/native/test_components.h"

using namespace enginetest;
using engine::Json;
using engine::LoadError;
using engine::ScreenLoader;

namespace {

// Keeps one world, asset library and loader together so a test can load JSON and look at the
// result. Members are initialised in the order they are declared, after the base, so assets has to
// stay above loader, whose initialiser uses it.
struct LoaderRig : Rig {
    engine::AssetLibrary assets;
    // Held by the rig so that a test can check that a loaded gem field points at this very object
    // and not at an equal copy.
    std::shared_ptr<Gem> ruby = std::make_shared<Gem>(Gem{"Ruby", 5});
    // The loader asks here for catalogue records by type and name. Both must match, and a null
    // answer is what a screen naming "Diamond" runs into, giving "no catalogue record".
    ScreenLoader loader{world, assets, [this](std::type_index t, const std::string& name) -> std::shared_ptr<void> {
                            if (t == typeid(Gem) && name == "Ruby") return ruby;
                            return nullptr;
                        }};
    LoaderRig() { assets.addPicture({"star", "Star", "pictures/star.svg"}); }
    // Takes pairs of file name and parsed JSON, so no file on disk is needed. The name is the one
    // that messages start with.
    void load(std::vector<std::pair<std::string, Json>> docs) { loader.buildDocuments(docs); }
};

// The message of the LoadError that loading doc raises; empty when it loads.
std::string failure(const Json& doc) {
    // A new rig for each call keeps objects of one rejected document from clashing with names in
    // the next.
    LoaderRig rig;
    try {
        rig.load({{"menu.json", doc}});
    } catch (const LoadError& e) {
        // The text is copied into the returned string, so it outlives the exception. Only
        // LoadError is caught, so an exception of another type fails the calling test.
        return e.what();
    }
    return "";
}

// Root's probe refers to Panel and Deep, which come later in the same document, so references can
// only be resolved once the objects exist. Deep and Hidden are authored inactive for the
// activation tests.
const Json kMain = R"({"objects": [
  {"name": "Root", "class": "screen", "rect": {"pos": [1, 2], "size": [300, 200], "pivot": [0, 1]},
   "components": [{"type": "TestProbe", "label": "root", "count": -3, "ratio": 0.5, "flag": true,
                   "tint": "#102030", "offset": [4, 5], "names": ["a", "b"], "picture": "star", "gem": "Ruby",
                   "target": "Root/Panel/Deep", "peer": "Panel:TestTicker",
                   "targets": ["Root", "Panel"], "peers": ["Panel", "Root"],
                   "onFire": [{"target": "Panel:TestTicker", "op": "Add", "arg": 7},
                              {"target": "Panel:TestTicker", "op": "Bump"},
                              {"target": "Root:TestProbe", "op": "Rename"}]}],
   "children": [
     {"name": "Panel", "components": [{"type": "TestTicker", "label": "panel", "gem": null}],
      "children": [{"name": "Deep", "active": false, "components": [{"type": "TestProbe", "label": "deep"}]}]}]},
  {"name": "Hidden", "active": false, "components": [{"type": "TestProbe", "label": "hidden"}]}
]})"_json;

// "parent" hangs Menu below an object of another document, so kMain must be loaded earlier or in
// an earlier place of the same list.
const Json kMenu = R"({"objects": [
  {"name": "Menu", "parent": "Root", "components": [{"type": "TestProbe", "label": "menu", "peer": "Root"}]}
]})"_json;

}  // namespace

TEST(EngineLoader, BuildsEveryFieldKindAndResolvesPathsAcrossFiles) {
    LoaderRig rig;
    // The order matters: a parent must be defined before the object that names it, and Menu names
    // Root.
    rig.load({{"main.json", kMain}, {"menu.json", kMenu}});
    auto* root = rig.world.find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->styleClass(), "screen");
    EXPECT_EQ(root->rect(), (engine::Rect{{1, 2}, {300, 200}, {0, 1}}));
    auto p = root->get<Probe>();
    // Panel's component also carries "gem": null, which has to load as an accepted value.
    auto panel = rig.world.find("Root/Panel")->get<Ticker>();
    EXPECT_EQ(p->label, "root");
    EXPECT_EQ(p->count, -3);
    EXPECT_EQ(p->ratio, 0.5f);
    EXPECT_TRUE(p->flag);
    // "#102030" gives no alpha, and the colour comes out fully opaque at 255.
    EXPECT_EQ(p->tint, (engine::Color{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(p->offset, (engine::Vec2{4, 5}));
    EXPECT_EQ(p->names, seq("a", "b"));
    EXPECT_EQ(p->picture, rig.assets.picture("star"));
    EXPECT_EQ(p->gem, rig.ruby);
    EXPECT_EQ(p->target.get(), rig.world.find("Root/Panel/Deep"));
    EXPECT_EQ(p->peer, panel);
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_EQ(p->targets[1].get(), panel->object());
    ASSERT_EQ(p->peers.size(), 2u);
    EXPECT_EQ(p->peers[0], panel);  // a derived component answers for its base type
    // Root's probe lists its own object in "peers", so a component may refer to itself.
    EXPECT_EQ(p->peers[1], p);
    auto menu = rig.world.find("Root/Menu");  // hangs below Root
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->get<Probe>()->peer, p);

    // The three calls run with one string from the control. Add uses its authored 7 instead, Bump
    // takes no argument, and Rename receives the string. Panel's JSON sets no count, so the 8
    // below builds on the default.
    engine::invoke(p->onFire, engine::Arg{std::string("renamed")});
    EXPECT_EQ(panel->count, 8);  // fixed argument 7, then a bump
    EXPECT_EQ(p->label, "renamed");  // no fixed argument: the control's value
}

// Inspected values are not always the authored text. "Root/Panel/Deep" is shown as "Deep", a peer
// written as "Panel" gains its component type as "Panel:TestTicker", and the fixed argument 7 of
// Add is left out.
TEST(EngineLoader, InspectionShowsEveryFieldByName) {
    LoaderRig rig;
    rig.load({{"main.json", kMain}});
    auto p = rig.world.find("Root")->get<Probe>();
    const auto& type = p->typeInfo();
    std::vector<std::pair<std::string, Json>> expected = {
        {"label", "root"},
        {"count", -3},
        {"ratio", 0.5},
        {"flag", true},
        {"tint", "#102030"},
        {"offset", {4, 5}},
        {"names", {"a", "b"}},
        {"picture", "star"},
        {"gem", "Ruby"},
        {"target", "Deep"},
        {"peer", "Panel:TestTicker"},
        {"targets", {"Root", "Panel"}},
        {"peers", {"Panel:TestTicker", "Root:TestProbe"}},
        {"onFire", R"([{"target": "Panel:TestTicker", "op": "Add"}, {"target": "Panel:TestTicker", "op": "Bump"},
                      {"target": "Root:TestProbe", "op": "Rename"}])"_json},
    };
    // The loop below checks just the names listed here, so the count is what catches a field added
    // to the type but not to this table.
    EXPECT_EQ(type.fields.size(), expected.size());
    for (auto& [name, value] : expected) {
        const engine::FieldInfo* f = type.field(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->inspect(*p), value) << name;
    }
    // A derived type lists its base's fields and operations too.
    EXPECT_TRUE(Ticker::type().isA(Probe::type()));
    // Both "peers" and "Add" are looked up through the derived type, without going to the base by
    // hand.
    EXPECT_NE(Ticker::type().field("peers"), nullptr);
    EXPECT_NE(Ticker::type().operation("Add"), nullptr);
    EXPECT_FALSE(Probe::type().isA(Ticker::type()));
}

TEST(EngineLoader, NothingWakesBeforeActivationThenAllWakeBeforeAnyStart) {
    LoaderRig rig;
    rig.load({{"main.json", kMain}, {"menu.json", kMenu}});
    // Building alone must run no hook, although Root is authored active. It stays inactive in the
    // hierarchy until activate().
    EXPECT_TRUE(hookLog().empty());
    EXPECT_FALSE(rig.world.find("Root")->activeInHierarchy());
    rig.loader.activate();
    // Fields are loaded by the time anything wakes; hidden objects stay asleep.
    EXPECT_EQ(hooksOf("awake"), seq("root", "panel", "menu"));
    EXPECT_FALSE(rig.world.find("Root/Panel/Deep")->activeInHierarchy());
    // Activation restores the authored state and does not switch everything on: Deep keeps its own
    // "active": false below an active Panel.
    EXPECT_FALSE(rig.world.find("Root/Panel/Deep")->activeSelf());
    EXPECT_FALSE(rig.world.find("Hidden")->activeSelf());
    // The two roots are Root and Hidden. Menu comes from its own document but hangs below Root, so
    // it does not count.
    EXPECT_EQ(rig.loader.roots().size(), 2u);
    // The start hooks are checked after a frame has run, while awake was already checked right
    // after activate().
    rig.frame();
    EXPECT_EQ(hooksOf("start"), seq("root", "panel", "menu"));
    EXPECT_EQ(hooksOf("enable"), seq("root", "panel", "menu"));
    EXPECT_EQ(hooksOf("update"), seq("panel"));
}

TEST(EngineLoader, LaterFileBelowAnActiveObjectWakesOnlyOnceLoaded) {
    LoaderRig rig;
    rig.load({{"main.json", kMain}});
    rig.loader.activate();
    rig.frame();
    // Drops the hooks of the first activation, so that what follows in the log belongs to the
    // second load.
    hookLog().clear();
    // Root is already active here, so an object attached below it could wake while its fields are
    // still being filled. The empty log shows that it waits for activate().
    rig.load({{"menu.json", kMenu}});
    EXPECT_TRUE(hookLog().empty());
    rig.loader.activate();
    // The exact match also shows that root and panel do not wake a second time, and the label
    // "menu" shows that the field was set before the hook ran.
    EXPECT_EQ(hookLog(), seq("menu:awake", "menu:enable"));
    EXPECT_TRUE(rig.world.find("Root/Menu")->activeInHierarchy());
}

TEST(EngineLoader, ActivationIsReportedToTheRenderer) {
    LoaderRig rig;
    rig.load({{"main.json", kMain}});
    rig.world.takeDirty();  // the renderer has drawn the built, hidden screens
    rig.loader.activate();
    auto dirty = rig.world.takeDirty();
    // Finds the dirty bits by object id and gives 0 for an object that was not reported, so a
    // missing entry reads as unchanged.
    auto bitsOf = [&](engine::ScreenObject* o) {
        for (auto [id, bits] : dirty)
            if (id == o->id()) return bits;
        // The suffix is needed: the lambda has no declared return type, so both returns must have
        // the same unsigned type.
        return 0u;
    };
    EXPECT_TRUE(bitsOf(rig.world.find("Root")) & engine::DirtyActive);
    EXPECT_FALSE(bitsOf(rig.world.find("Hidden")) & engine::DirtyActive);  // authored hidden: unchanged
}

TEST(EngineLoader, RejectedScreensNameFileObjectComponentAndField) {
    // Puts the given fields on a TestProbe at Root/Child. The two objects named "Twin" are there
    // for the ambiguous references, and Root has no components, so a peer of "Root" finds no
    // probe.
    auto probeOn = [](Json fields) {
        fields["type"] = "TestProbe";
        // In these nested braces a list made up of name and value pairs becomes a JSON object and
        // any other list an array. An extra or missing pair of braces therefore changes the
        // document's shape.
        return Json{{"objects",
                     {{{"name", "Root"},
                       {"children", {{{"name", "Child"}, {"components", {fields}}}}}},
                      {{"name", "Twin"}},
                      {{"name", "Twin"}}}}};
    };
    struct Case {
        Json doc;
        // Parts that must all occur in the message, in no set order, so the wording between them
        // is free to change.
        std::vector<std::string> says;
    };
    // The expected start of a message about a field: file, object path, component type.
    const std::string at = "menu.json: Root/Child: TestProbe: ";
    // Most rows change one thing in an otherwise loadable document. For example, 5000000000 is an
    // integer but lies above 2147483647, so it must be refused for its range and not for its type.
    std::vector<Case> cases = {
        {R"({"objects": [{"name": "Root", "components": [{"type": "Nope"}]}]})"_json,
         {"menu.json: Root: unknown component type \"Nope\""}},
        {probeOn({{"colour", 1}}), {at + "unknown field \"colour\""}},
        {probeOn({{"count", "five"}}), {at + "field \"count\"", "expected an integer", "\"five\""}},
        {probeOn({{"count", 1.5}}), {at + "field \"count\"", "integer"}},
        {probeOn({{"count", 5000000000LL}}), {at + "field \"count\"", "32-bit"}},
        {probeOn({{"flag", 1}}), {at + "field \"flag\"", "true or false"}},
        {probeOn({{"tint", "#12"}}), {at + "field \"tint\"", "colour"}},
        {probeOn({{"offset", {1}}}), {at + "field \"offset\"", "[x, y]"}},
        {probeOn({{"names", "x"}}), {at + "field \"names\"", "a list"}},
        {probeOn({{"target", "Nowhere"}}), {at + "field \"target\"", "no object named \"Nowhere\""}},
        {probeOn({{"target", "Root/Nope"}}), {at + "field \"target\"", "\"Root\" has no child named \"Nope\""}},
        {probeOn({{"target", "Twin"}}), {at + "field \"target\"", "several objects are named \"Twin\""}},
        {probeOn({{"target", 3}}), {at + "field \"target\"", "an object path"}},
        {probeOn({{"peer", "Twin"}}), {at + "field \"peer\"", "several objects"}},
        {probeOn({{"peer", "Root"}}), {at + "field \"peer\"", "\"Root\" has no TestProbe component"}},
        {probeOn({{"picture", "moon"}}), {at + "field \"picture\"", "no picture \"moon\""}},
        {probeOn({{"gem", "Diamond"}}), {at + "field \"gem\"", "no catalogue record \"Diamond\""}},
        {probeOn({{"onFire", {{{"target", "Root/Child:TestProbe"}, {"op", "Explode"}}}}}),
         {at + "field \"onFire\"", "TestProbe has no operation Explode"}},
        {probeOn({{"onFire", {{{"target", "Root/Child:TestProbe"}, {"op", "Add"}, {"arg", "x"}}}}}),
         {at + "field \"onFire\"", "an integer for Add"}},
        {probeOn({{"onFire", {{{"target", "Root/Child:TestProbe"}, {"op", "Bump"}, {"arg", 1}}}}}),
         {at + "field \"onFire\"", "Bump takes no argument"}},
        {probeOn({{"onFire", {{{"target", "Root/Child"}, {"op", "Bump"}}}}}),
         {at + "field \"onFire\"", "Object:Type"}},
        {probeOn({{"onFire", {{{"target", "Root/Child:Nope"}, {"op", "Bump"}}}}}),
         {at + "field \"onFire\"", "no component type Nope"}},
        {R"({"objects": [{"name": "Root", "colour": "red"}]})"_json, {"menu.json: Root: unknown key \"colour\""}},
        {R"({"objects": [{"name": "Root", "active": 1}]})"_json, {"menu.json: Root: \"active\""}},
        {R"({"objects": [{"name": "Root", "rect": {"pos": ["x", 1]}}]})"_json, {"menu.json: Root: rect.pos"}},
        {R"({"objects": [{"name": "Root", "rect": {"angle": 3}}]})"_json, {"rect.angle", "unknown"}},
        {R"({"objects": [{"name": "Menu", "parent": "Elsewhere"}]})"_json,
         {"menu.json: Menu: \"parent\" must name one object defined before it", "Elsewhere"}},
        {R"({"objects": [{"name": "Root", "children": [{"label": "x"}]}]})"_json,
         {"menu.json: a child of Root has no \"name\""}},
        {R"({"objects": [{"name": "Root", "components": [{"label": "x"}]}]})"_json,
         {"menu.json: Root: a component has no \"type\""}},
        {R"({"things": []})"_json, {"menu.json: must hold"}},
    };
    for (auto& k : cases) {
        std::string message = failure(k.doc);
        // An empty message means the document loaded. The test stops there and prints the
        // document, since searching an empty text would only add noise.
        ASSERT_FALSE(message.empty()) << k.doc.dump();
        for (auto& part : k.says) EXPECT_NE(message.find(part), std::string::npos) << message << "\n  lacks: " << part;
    }
    // The same fields with good values load.
    EXPECT_EQ(failure(probeOn({{"count", 7}, {"target", "Root"}, {"picture", "star"}, {"gem", "Ruby"}})), "");
}

TEST(EngineLoader, FilesThatCannotBeReadOrParsedAreNamed) {
    std::string dir = ::testing::TempDir();
    std::string broken = dir + "/engine_loader_broken.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(broken) << "{\"objects\": [";
    struct Case {
        std::string file, says;
    };
    // The last case passes a directory, a path that exists but has no content to read as a file.
    for (Case k : {Case{broken, "not valid JSON"}, Case{dir + "/engine_loader_absent.json", "cannot be read"},
                   Case{dir, "cannot be read"}}) {
        LoaderRig rig;
        try {
            rig.loader.build({k.file});
            // Reached only when build() did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << k.file << " loaded";
        } catch (const LoadError& e) {
            std::string m = e.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the file name.
            EXPECT_EQ(m.rfind(k.file, 0), 0u) << m;
            EXPECT_NE(m.find(k.says), std::string::npos) << m;
        }
    }
}

TEST(EngineLoader, FilesAreReadWhole) {
    std::string file = ::testing::TempDir() + "/engine_loader_bytes.bin";
    // Empty, short, around the read sizes, and larger than one read; every byte value, NULs included.
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 65537u, 200000u}) {
        std::string bytes(size, '\0');
        // 7 is odd, so each full block of 256 bytes holds every byte value once. The i / 256 term
        // shifts the next block by one: byte 0 is 0 and byte 256 is 1. A block read twice or
        // skipped therefore shows up.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 256) & 0xff);
        // Binary mode keeps newline bytes from being translated where the platform does so. The
        // stream closes before readFile runs.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(engine::readFile(file), bytes) << size << " bytes";
    }
}
