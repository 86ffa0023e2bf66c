// The web renderer's command stream, applied to a small model of the page
// that follows the same rules as hosts/web/site/renderer.js.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "hosts/web/dom_renderer.h"

namespace {

using engine::ScreenObject;
using web::Kind;
using web::Op;

// UTF-8 to UTF-16 as the page's TextDecoder would do it; invalid input is a test failure.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    // Decodes the whole buffer because the stream's string references count UTF-16 units, not
    // bytes: "Crème" is 6 bytes but 5 units, so the string stored after it starts at 5.
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        std::size_t len;
        // The top bits of the lead byte give the length and the mask keeps its payload: 0xE2
        // shifted right by 4 is 14, so three bytes with payload 2. A continuation byte in lead
        // position (0x80 to 0xBF) matches no branch and fails the test.
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b >> 5) == 6) { cp = b & 0x1F; len = 2; }
        else if ((b >> 4) == 14) { cp = b & 0x0F; len = 3; }
        else if ((b >> 3) == 30) { cp = b & 0x07; len = 4; }
        else { ADD_FAILURE() << "invalid UTF-8 lead byte in the string buffer"; return out; }
        // Must come before the loop below, which reads up to s[i + len - 1].
        if (i + len > s.size()) { ADD_FAILURE() << "truncated UTF-8 in the string buffer"; return out; }
        // Each further byte adds six bits. For the star E2 AD 90 the value goes 0x2, 0xAD, 0x2B50.
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        // Above the 16-bit range a character takes two units, a surrogate pair. 0x1F5E1 less
        // 0x10000 is 0xF5E1, which gives D83D and DDE1, so such a character counts twice in the
        // stream's offsets and lengths.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += len;
    }
    return out;
}

// The way back from toUtf16: apply cuts strings out in UTF-16 units, and the tests compare them
// with the model's UTF-8 strings.
std::string toUtf8(const std::u16string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::uint32_t cp = s[i];
        // Joins a surrogate pair and consumes its second unit through ++i: D83D DDE1 becomes
        // 0x10000 + (0x3D << 10) + 0x1E1 = 0x1F5E1. The bound on i keeps a high surrogate at the
        // very end from reading past the string.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
        else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
    }
    return out;
}

// A float travels as its bit pattern in one stream word, so the bits are copied and not converted:
// 0.25 arrives as 0x3E800000, which as a number would be about a billion.
float asFloat(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// One element of the model page. The initial values have to match the state the renderer assumes
// for a fresh element (shown, enabled, no colour, empty texts), because the stream carries nothing
// for a property that still has that state.
struct El {
    std::uint32_t handle = 0;
    std::uint32_t kind = 0, flags = 0;
    std::string name, cls, text, value, placeholder, pictureUrl, pictureAlt, anim;
    std::vector<std::string> options;
    bool hidden = false, disabled = false, pressed = false, measured = false, repeat = false;
    std::uint32_t selected = 0, plays = 0, inputFlags = 0;
    // Wider than the stream's 32-bit colour word, so that -1 for "none" cannot collide with a
    // colour, not even 0xFFFFFFFF.
    std::int64_t tint = -1, color = -1;  // -1: none
    float progress = 0, scrollTop = 0;
    // Null for a top-level element and for a detached one alike; detach() tells the two apart by
    // looking in the page's roots.
    El* parent = nullptr;
    std::vector<El*> children;
};

// The page, as far as the stream can change it.
class Page {
public:
    std::vector<El*> roots;
    // Cleared at the start of apply, so a test has to read the counts before it runs its next
    // frame.
    std::map<std::uint32_t, int> ops;  // count per opcode in the last stream
    std::vector<El*> created;          // elements created by the last stream

    El* at(std::uint32_t h) {
        auto it = els_.find(h);
        if (it == els_.end()) {
            ADD_FAILURE() << "the stream names element " << h << " which the page does not have";
            static El dummy;
            return &dummy;
        }
        return it->second;
    }

    // Plays one frame's stream. Each command is an opcode followed by its operands, and each case
    // has to move i past exactly its own operands, or the next operand is taken for an opcode. The
    // at() calls throw when a command runs beyond the end of the stream.
    void apply(const std::vector<std::uint32_t>& w, const std::string& strings) {
        ops.clear();
        created.clear();
        const std::u16string text = toUtf16(strings);
        std::size_t i = 0;
        // Reads one string reference, two words for start and length in UTF-16 units, and moves i
        // past them. The order in which a case calls it must therefore follow the order of the
        // operands. A bad reference yields an empty string with i already advanced, so decoding
        // stays in step.
        auto str = [&] {
            std::uint32_t start = w.at(i), len = w.at(i + 1);
            i += 2;
            if (start + len > text.size()) {
                ADD_FAILURE() << "text reference beyond the string buffer";
                return std::string();
            }
            return toUtf8(text.substr(start, len));
        };
        while (i < w.size()) {
            std::uint32_t op = w[i++];
            ops[op]++;
            switch (op) {
                // Forgets handles and picture definitions but leaves the elements in store_, so
                // element pointers held by a test remain valid.
                case web::OpReset: els_.clear(); roots.clear(); pictures_.clear(); break;
                case web::OpCreate: {
                    // A deque does not move its elements when it grows, which the raw pointers in
                    // els_, roots, parent and children depend on. When a handle is used again
                    // after OpFree, the map entry set below points to the new element.
                    El& e = store_.emplace_back();
                    e.handle = w.at(i);
                    e.kind = w.at(i + 1);
                    e.flags = w.at(i + 2);
                    i += 3;
                    els_[e.handle] = &e;
                    created.push_back(&e);
                    break;
                }
                case web::OpName: { El* e = at(w.at(i++)); e->name = str(); break; }
                case web::OpClass: { El* e = at(w.at(i++)); e->cls = str(); break; }
                // The stream says whether the object is active, while the page keeps the opposite,
                // hidden.
                case web::OpActive: at(w.at(i))->hidden = !w.at(i + 1); i += 2; break;
                case web::OpText: { El* e = at(w.at(i++)); e->text = str(); break; }
                // Three operands: handle, a flag for "has a colour", and the colour. The colour
                // word is there even when the flag is 0, so i moves by three in both cases; OpTint
                // works the same way.
                case web::OpTextColor: at(w.at(i))->color = w.at(i + 1) ? std::int64_t(w.at(i + 2)) : -1; i += 3; break;
                case web::OpTint: at(w.at(i))->tint = w.at(i + 1) ? std::int64_t(w.at(i + 2)) : -1; i += 3; break;
                case web::OpPictureDef: {
                    std::uint32_t index = w.at(i++);
                    // The URL has to be taken out first, since the second str() call reads the
                    // reference after it, the picture's name.
                    std::string url = str();
                    pictures_[index] = {url, str()};
                    break;
                }
                case web::OpPicture: {
                    El* e = at(w.at(i));
                    std::uint32_t index = w.at(i + 1);
                    i += 2;
                    // Index 0 means no picture. Any other index needs a definition from this
                    // stream or an earlier one since the last reset. The check has to precede the
                    // lookups below, because operator[] would silently add an empty entry.
                    if (index && !pictures_.count(index)) ADD_FAILURE() << "picture " << index << " used before it was defined";
                    e->pictureUrl = index ? pictures_[index].first : "";
                    e->pictureAlt = index ? pictures_[index].second : "";
                    break;
                }
                case web::OpEnabled: at(w.at(i))->disabled = !w.at(i + 1); i += 2; break;
                case web::OpPressed: at(w.at(i))->pressed = w.at(i + 1); i += 2; break;
                case web::OpValue: { El* e = at(w.at(i++)); e->value = str(); break; }
                case web::OpInputConfig: {
                    El* e = at(w.at(i));
                    e->inputFlags = w.at(i + 1);
                    i += 2;
                    e->placeholder = str();
                    break;
                }
                case web::OpOptions: {
                    El* e = at(w.at(i));
                    std::uint32_t n = w.at(i + 1);
                    i += 2;
                    e->options.clear();
                    // One string reference for each option, so the command is 2 + 2n operands
                    // long.
                    for (std::uint32_t k = 0; k < n; ++k) e->options.push_back(str());
                    break;
                }
                case web::OpSelected: at(w.at(i))->selected = w.at(i + 1); i += 2; break;
                case web::OpProgress: at(w.at(i))->progress = asFloat(w.at(i + 1)); i += 2; break;
                // The play count follows the string reference, so it can be read only after str()
                // has moved i.
                case web::OpAnimate: { El* e = at(w.at(i++)); e->anim = str(); e->plays = w.at(i++); break; }
                case web::OpChildren: {
                    El* e = at(w.at(i));
                    std::uint32_t n = w.at(i + 1);
                    i += 2;
                    std::vector<El*> want;
                    for (std::uint32_t k = 0; k < n; ++k) want.push_back(at(w.at(i + k)));
                    i += n;
                    // The list is the complete new set of children, not a change to the old one:
                    // whatever it leaves out loses its place in the page.
                    arrange(e, want);
                    break;
                }
                case web::OpRoots: {
                    std::uint32_t n = w.at(i++);
                    std::vector<El*> want;
                    for (std::uint32_t k = 0; k < n; ++k) want.push_back(at(w.at(i + k)));
                    i += n;
                    arrange(nullptr, want);
                    break;
                }
                // A detached element stays in els_, so a later stream can name its handle again
                // and put it back. This is what lets kept clones return without OpCreate; OpFree
                // below ends the handle for good.
                case web::OpDetach: detach(at(w.at(i++))); break;
                case web::OpFree: {
                    El* e = at(w.at(i++));
                    // Taken out of its parent's list first, so that no list in the page still
                    // holds an element whose handle is gone.
                    detach(e);
                    forget(e);
                    break;
                }
                case web::OpScroll: at(w.at(i))->scrollTop = asFloat(w.at(i + 1)); i += 2; break;
                case web::OpMeasure: at(w.at(i))->measured = w.at(i + 1); i += 2; break;
                case web::OpRepeat: at(w.at(i))->repeat = w.at(i + 1); i += 2; break;
                // The number of operands of an unknown opcode is not known, so the rest of the
                // stream cannot be decoded and apply returns here.
                default: FAIL() << "unknown opcode " << op << " at word " << i - 1;
            }
        }
    }

    int count(Op op) const {
        auto it = ops.find(op);
        return it == ops.end() ? 0 : it->second;
    }
    // Counts commands, not words, over all opcodes. With count() it lets a test show that a change
    // wrote the expected command and nothing besides.
    int total() const {
        int n = 0;
        for (auto& [op, c] : ops) n += c;
        return n;
    }

private:
    std::vector<El*>& listOf(El* parent) { return parent ? parent->children : roots; }

    void detach(El* e) {
        // A null parent that is not among the roots means the element hangs nowhere, so there is
        // nothing to take out.
        if (!e->parent && std::find(roots.begin(), roots.end(), e) == roots.end()) return;
        auto& list = listOf(e->parent);
        list.erase(std::remove(list.begin(), list.end(), e), list.end());
        e->parent = nullptr;
    }

    // The end state of renderer.js's arrange(): exactly `want`, in order.
    void arrange(El* parent, const std::vector<El*>& want) {
        // Elements that are dropped lose their parent link but keep their handle. With A, B, C in
        // the list and C, A wanted, B ends up detached.
        for (El* e : listOf(parent))
            if (std::find(want.begin(), want.end(), e) == want.end()) e->parent = nullptr;
        // An element arriving from another parent must leave that parent's list, or it would show
        // in two places. For the roots each element is detached, because its null parent does not
        // tell whether it is top-level already.
        for (El* e : want)
            if (e->parent != parent || !parent) detach(e);
        // Has to follow the detaching above: with the roots, detach() would otherwise take the
        // elements out of the list just set.
        listOf(parent) = want;
        for (El* e : want) e->parent = parent;
    }

    // Removes the handles of a whole subtree. The elements themselves stay in store_, so old
    // pointers remain readable.
    void forget(El* e) {
        auto it = els_.find(e->handle);
        // The entry is erased only while it still points to this element; the same handle may by
        // now stand for a newer one, which must keep its entry.
        if (it != els_.end() && it->second == e) els_.erase(it);
        for (El* c : e->children) forget(c);
    }

    std::deque<El> store_;
    std::unordered_map<std::uint32_t, El*> els_;
    std::map<std::uint32_t, std::pair<std::string, std::string>> pictures_;
};

// Derives the kind from the components without asking the renderer, so the two can be compared.
// The first match wins: an object with both a Button and an Image counts as a button.
Kind expectedKind(const ScreenObject& o) {
    if (o.get<engine::Toggle>()) return web::KindToggle;
    if (o.get<engine::Button>()) return web::KindButton;
    if (o.get<engine::InputField>()) return web::KindInput;
    if (o.get<engine::Dropdown>()) return web::KindSelect;
    if (o.get<engine::Slider>()) return web::KindSlider;
    if (o.get<engine::ScrollView>()) return web::KindScroll;
    // An image with children or a label of its own needs the box kind; without either it is a
    // plain image.
    if (o.get<engine::Image>()) return o.childCount() || o.get<engine::Text>() ? web::KindImageBox : web::KindImage;
    return web::KindBox;
}

// The page shows the object: same name, class, shown flag, label, picture and children.
testing::AssertionResult mirrors(const ScreenObject& o, const El& e, const std::string& path = "") {
    // The path of names leads to the object that differs when a deep comparison fails. Colours,
    // enabled and pressed states, field values and progress are not compared here, so tests that
    // depend on them check them separately.
    std::string here = path + "/" + o.name();
    if (e.name != o.name()) return testing::AssertionFailure() << here << ": element named " << e.name;
    if (e.cls != o.styleClass()) return testing::AssertionFailure() << here << ": classes " << e.cls;
    // The flags have opposite senses, so equality is the error. activeSelf() is compared, the
    // object's own flag: a child of a hidden object is not itself expected to be hidden.
    if (e.hidden == o.activeSelf()) return testing::AssertionFailure() << here << ": shown flag differs";
    // One mismatch is accepted: an element that became a picture box stays one when its object has
    // lost its children again. A plain image where a box is expected still fails.
    if (e.kind != expectedKind(o) && !(e.kind == web::KindImageBox && expectedKind(o) == web::KindImage))
        return testing::AssertionFailure() << here << ": element kind " << e.kind;
    auto label = o.get<engine::Text>();
    if (e.text != (label ? label->text() : "")) return testing::AssertionFailure() << here << ": text \"" << e.text << "\"";
    auto image = o.get<engine::Image>();
    std::string alt = image && image->picture() ? image->picture()->name : "";
    if (e.pictureAlt != alt) return testing::AssertionFailure() << here << ": picture \"" << e.pictureAlt << "\"";
    // Checked before the loop, which indexes the element's children by the object's count.
    if (e.children.size() != o.childCount())
        return testing::AssertionFailure() << here << ": " << e.children.size() << " children, not " << o.childCount();
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        // The page keeps each link twice, in the child list and in the parent pointer; both have
        // to agree after moves and reuse.
        if (e.children[i]->parent != &e) return testing::AssertionFailure() << here << ": child " << i << " parent link";
        auto r = mirrors(*o.child(i), *e.children[i], here);
        if (!r) return r;
    }
    return testing::AssertionSuccess();
}

// Joins a world, its renderer and the model page. A test changes objects, calls frame() to carry
// the differences across, then inspects the page. The renderer keeps what it wrote in earlier
// frames, so page and renderer have to see the same unbroken sequence of streams.
class DomRendererTest : public testing::Test {
protected:
    engine::World world{engine::Platform{}};
    // Declared after world, since members are built in order of declaration and the renderer takes
    // a reference to it.
    web::DomRenderer renderer{world};
    Page page;
    engine::Picture star{"star", "Star", "pictures/ui/star.svg"};
    engine::Picture gem{"gem", "Shining Gem", "pictures/materials/gem.svg"};

    // Ends the frame (deferred destruction) and applies its stream; false when it wrote nothing.
    bool frame() {
        world.step(0);
        bool wrote = renderer.render();
        EXPECT_EQ(wrote, !renderer.commands().empty());
        // Applied even when empty, which clears the command counts, so an idle frame reads as 0
        // and not as the frame before it.
        page.apply(renderer.commands(), renderer.strings());
        return wrote;
    }

    testing::AssertionResult pageMirrorsWorld() {
        const auto& objects = world.roots();
        if (objects.size() != page.roots.size())
            return testing::AssertionFailure() << page.roots.size() << " top-level elements for " << objects.size() << " objects";
        // Compared position by position: top-level elements in the wrong order fail as well.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto r = mirrors(*objects[i], *page.roots[i]);
            if (!r) return r;
        }
        return testing::AssertionSuccess();
    }

    ScreenObject* make(const std::string& name, ScreenObject* parent, const std::string& text = "") {
        auto o = world.create(name, parent);
        // A Text is added only for a non-empty string. An object made without one stays a plain
        // box, and an image made this way stays a plain image.
        if (!text.empty()) o->add<engine::Text>()->setText(text);
        return o.get();
    }

    // A card template: tint image, name label, a star row and a button.
    ScreenObject* cardTemplate(ScreenObject* parent) {
        // Five objects: the card and its four children. The tests depend on the order of the
        // children (Tint 0, Name 1, Stars 2, Open 3) for indexing and on the five in their element
        // counts.
        ScreenObject* card = make("card", parent);
        card->setStyleClass("card");
        make("Tint", card)->add<engine::Image>()->setPicture(&star);
        make("Name", card, "template");
        make("Stars", card);
        make("Open", card)->add<engine::Button>();
        card->setActive(false);
        return card;
    }

    ScreenObject* addCard(ScreenObject& tmpl, ScreenObject* list, const std::string& name, int stars) {
        auto c = world.clone(tmpl, list);
        c->setActive(true);
        c->findChild("Name")->get<engine::Text>()->setText(name);
        ScreenObject* row = c->findChild("Stars");
        // Looked up by name, so a test has to create an object called "starTemplate" before it
        // adds a card. A card with s stars comes to 5 + s objects.
        auto starTemplate = world.find("starTemplate");
        for (int s = 0; s < stars; ++s) world.clone(*starTemplate, row)->setActive(true);
        return c.get();
    }
};

TEST_F(DomRendererTest, FirstFrameBuildsThePageAndIdleFramesWriteNothing) {
    ScreenObject* root = make("Canvas", nullptr);
    root->setStyleClass("app");
    ScreenObject* menu = make("Menu", root);
    make("Title", menu, "Hello");
    make("Picture", menu)->add<engine::Image>()->setPicture(&gem);
    make("Go", menu)->add<engine::Button>()->setInteractable(false);
    make("Hidden", menu, "not yet")->setActive(false);
    // A second top-level object, so the comparison of the roots covers more than one entry.
    make("System", nullptr);

    EXPECT_TRUE(frame());
    EXPECT_EQ(page.count(web::OpReset), 1);
    EXPECT_TRUE(pageMirrorsWorld());
    // With nothing destroyed so far, there is exactly one element for each object.
    EXPECT_EQ(renderer.liveElements(), world.objectCount());
    El* picture = page.roots[0]->children[0]->children[1];
    EXPECT_EQ(picture->pictureUrl, "data/pictures/materials/gem.svg");
    EXPECT_TRUE(page.roots[0]->children[0]->children[2]->disabled);

    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(frame()) << "idle frame " << k;
        EXPECT_EQ(page.total(), 0);
    }
}

TEST_F(DomRendererTest, AChangeWritesOnlyThatChange) {
    // The objects are all built and written in one first frame, so that each case below starts
    // from a settled page. The image has no picture yet, which makes setting one a real change.
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* label = make("Label", root, "one");
    ScreenObject* image = make("Image", root);
    image->add<engine::Image>();
    ScreenObject* button = make("Button", root);
    button->add<engine::Button>();
    ScreenObject* last = make("Last", root);
    ScreenObject* toggle = make("Toggle", root);
    toggle->add<engine::Toggle>();
    ScreenObject* slider = make("Slider", root);
    slider->add<engine::Slider>();
    frame();

    struct Case {
        const char* what;
        std::function<void()> change;
        Op op;
    };
    const std::vector<Case> cases = {
        {"label text", [&] { label->get<engine::Text>()->setText("two"); }, web::OpText},
        {"text colour", [&] { label->get<engine::Text>()->setColor({200, 10, 10, 255}); }, web::OpTextColor},
        {"hide", [&] { label->setActive(false); }, web::OpActive},
        {"class", [&] { label->setStyleClass("big"); }, web::OpClass},
        {"name", [&] { label->setName("Renamed"); }, web::OpName},
        {"picture", [&] { image->get<engine::Image>()->setPicture(&gem); }, web::OpPicture},
        {"tint", [&] { image->get<engine::Image>()->setColor({1, 2, 3, 255}); }, web::OpTint},
        {"interactable", [&] { button->get<engine::Button>()->setInteractable(false); }, web::OpEnabled},
        {"toggle on", [&] { toggle->get<engine::Toggle>()->setIsOn(true); }, web::OpPressed},
        {"slider value", [&] { slider->get<engine::Slider>()->setValue(0.25f); }, web::OpProgress},
        {"child order", [&] { last->setSiblingIndex(0); }, web::OpChildren},
    };
    // The cases run in order on the same objects and each leaves its change in place. The label is
    // hidden from the third case on, and its later changes still have to be written.
    for (auto& c : cases) {
        c.change();
        EXPECT_TRUE(frame()) << c.what;
        // A picture's first use also defines it.
        int extra = c.op == web::OpPicture ? page.count(web::OpPictureDef) : 0;
        EXPECT_EQ(page.count(c.op), 1) << c.what;
        // Together with the count above this shows that nothing else was sent. Only the picture
        // case allows two commands, the definition and its use.
        EXPECT_EQ(page.total(), 1 + extra) << c.what;
        EXPECT_TRUE(pageMirrorsWorld()) << c.what;
    }
    EXPECT_FLOAT_EQ(page.at(renderer.handleOf(slider->id()))->progress, 0.25f);

    // Setting a value it already has is no change.
    label->get<engine::Text>()->setText("two");
    EXPECT_FALSE(frame());
}

TEST_F(DomRendererTest, ARebuiltListReusesTheElementsOfDestroyedClones) {
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* templates = make("Templates", root);
    ScreenObject* starTemplate = make("starTemplate", templates);
    starTemplate->add<engine::Image>()->setPicture(&star);
    ScreenObject* tmpl = cardTemplate(templates);
    ScreenObject* list = make("List", root);
    // The images hold pointers to these pictures and the renderer looks pictures up by address, so
    // the container must not move them while it grows.
    std::deque<engine::Picture> pictures;
    for (int k = 0; k < 20; ++k) {
        std::string id = "m" + std::to_string(k);
        pictures.push_back({id, "Material " + id, "pictures/materials/" + id + ".svg"});
    }
    auto build = [&](int count, const std::string& prefix, auto stars, auto picture) {
        // Iterates over a copy of the child list while the children are being destroyed.
        // Destruction takes effect when frame() steps the world, so until then the old and the new
        // cards exist side by side.
        for (auto& c : std::vector(list->children())) world.destroy(c.get());
        for (int k = 0; k < count; ++k) {
            ScreenObject* card = addCard(*tmpl, list, prefix + std::to_string(k), stars(k));
            card->findChild("Tint")->get<engine::Image>()->setPicture(&pictures[picture(k)]);
        }
    };
    build(20, "card ", [](int) { return 3; }, [](int k) { return k; });
    frame();
    ASSERT_TRUE(pageMirrorsWorld());
    // Child 0 of the canvas is Templates and child 1 is List. The vector is a copy, since the
    // element's own list is rewritten by later frames.
    std::vector<El*> before = page.roots[0]->children[1]->children;
    for (El* e : before) EXPECT_TRUE(e->flags & web::FlagItem) << "a clone in an authored container is a list item";
    EXPECT_FALSE(before[0]->children[2]->children[0]->flags & web::FlagItem) << "a clone inside a clone is not";

    // The same cards in another order: each takes back the element that showed its pictures.
    build(20, "new ", [](int) { return 3; }, [](int k) { return 19 - k; });
    EXPECT_TRUE(frame());
    EXPECT_TRUE(pageMirrorsWorld());
    EXPECT_EQ(page.count(web::OpCreate), 0) << "the destroyed cards' elements serve the new ones";
    EXPECT_EQ(page.count(web::OpFree), 0);
    EXPECT_EQ(page.count(web::OpPicture), 0) << "no picture is set again";
    // New card k shows picture 19 - k and so gets the element of old card 19 - k. The same
    // elements are therefore expected in reverse.
    EXPECT_EQ(page.roots[0]->children[1]->children, std::vector<El*>(before.rbegin(), before.rend()));
    EXPECT_EQ(page.count(web::OpText), 20) << "only the names differ";

    // Other content: the kept elements still serve, patched, oldest first where nothing matches.
    build(20, "other ", [](int k) { return k % 5; }, [](int k) { return k % 2 ? k : (k + 2) % 20; });
    EXPECT_TRUE(frame());
    EXPECT_TRUE(pageMirrorsWorld());
    EXPECT_EQ(page.count(web::OpCreate), 0);
    // The 20 cards had 60 stars. The counts 0 to 4 come up four times each, so the new cards take
    // 40 and 20 stars are left over.
    EXPECT_EQ(renderer.pooledSubtrees(), std::size_t(20 * 3 - (0 + 1 + 2 + 3 + 4) * 4)) << "spare stars wait for reuse";

    // More cards than were destroyed: the rest are new elements.
    build(25, "more ", [](int) { return 3; }, [](int k) { return k % 20; });
    frame();
    EXPECT_TRUE(pageMirrorsWorld());
    // 25 cards of 5 objects with 3 stars each need 200 elements. The page and the pool hold 160:
    // 20 cards, the 40 stars in use and the 20 spare ones. So 40 are new.
    const int wanted = 25 * 5 + 25 * 3, kept = 20 * 5 + 20 * 3;
    EXPECT_EQ(page.count(web::OpCreate), wanted - kept) << "new elements only beyond what was kept";
    EXPECT_EQ(renderer.pooledSubtrees(), 0u);
    EXPECT_EQ(renderer.liveElements(), world.objectCount());

    // A long list is kept whole.
    build(1000, "long ", [](int) { return 0; }, [](int k) { return k % 20; });
    frame();
    build(1000, "again ", [](int) { return 0; }, [](int k) { return k % 20; });
    frame();
    EXPECT_TRUE(pageMirrorsWorld());
    EXPECT_EQ(page.count(web::OpCreate), 0);
    EXPECT_EQ(page.count(web::OpFree), 0);
    EXPECT_EQ(page.count(web::OpPicture), 0);
    // The 25 cards before the long list had 75 stars, and no card has taken any since.
    // liveElements() counts kept elements too, hence the difference of 75.
    EXPECT_EQ(renderer.liveElements(), world.objectCount() + 25 * 3) << "only the spare stars are kept beside the page";

    // The same cards in two lists: each list gets its own elements back.
    ScreenObject* second = make("Second", root);
    auto fill = [&](ScreenObject* into) {
        for (int k = 0; k < 3; ++k) {
            ScreenObject* card = addCard(*tmpl, into, "same", 1);
            card->findChild("Tint")->get<engine::Image>()->setPicture(&pictures[0]);
        }
    };
    auto clear = [&](ScreenObject* from) {
        for (auto& c : std::vector(from->children())) world.destroy(c.get());
    };
    clear(list);
    fill(list);
    fill(second);
    frame();
    // Copied before the lists are cleared, to compare the elements by identity afterwards.
    const std::vector<El*> first = page.roots[0]->children[1]->children, other = page.roots[0]->children[2]->children;
    clear(list);
    clear(second);
    // Filled in the opposite order on purpose. The cards look alike, so taking the oldest kept one
    // regardless of its parent would give Second the elements of List.
    fill(second);
    fill(list);
    frame();
    EXPECT_TRUE(pageMirrorsWorld());
    EXPECT_EQ(page.roots[0]->children[1]->children, first);
    EXPECT_EQ(page.roots[0]->children[2]->children, other);
}

TEST_F(DomRendererTest, DestructionKeepsWhatMovedOutAndReleasesTheRest) {
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* box = make("Box", root);
    ScreenObject* keep = make("Keep", box, "still here");
    make("Goes", box, "gone");
    ScreenObject* other = make("Other", root);
    frame();
    // Five at this point: Canvas, Box, Keep, Goes and Other. Losing Box and Goes leaves three.
    const std::size_t live = renderer.liveElements();
    El* kept = page.at(renderer.handleOf(keep->id()));

    // Has to happen before the box is destroyed, so that the object is no longer among its
    // children when they go.
    keep->setParent(other);
    world.destroy(box);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(pageMirrorsWorld());
    // Box has left the page, so child 0 of the canvas is now Other.
    EXPECT_EQ(page.roots[0]->children[0]->children[0], kept) << "the moved object keeps its element";
    EXPECT_EQ(page.count(web::OpCreate), 0);
    EXPECT_EQ(renderer.liveElements(), live - 2) << "the box and its remaining child are released";
    EXPECT_EQ(page.roots[0]->children[0]->children[0]->text, "still here");
    EXPECT_EQ(renderer.object(renderer.handleOf(keep->id())), keep);

    // A destroyed top-level object leaves the page too.
    world.destroy(root);
    frame();
    EXPECT_TRUE(page.roots.empty());
    // None of these objects is a clone, so nothing goes to the pool and no element is left.
    EXPECT_EQ(renderer.liveElements(), 0u);
}

// A destroyed clone leaves the page at the end of the frame unless a new clone
// takes it back; its element must not be freed with an old container before that.
TEST_F(DomRendererTest, AKeptCloneOutlivesItsContainerReplacedInTheSameFrame) {
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* templates = make("Templates", root);
    make("starTemplate", templates)->add<engine::Image>()->setPicture(&star);
    ScreenObject* tmpl = cardTemplate(templates);
    ScreenObject* box = make("Box", root);
    ScreenObject* other = make("Other", root);
    ScreenObject* card = addCard(*tmpl, box, "kept", 2);
    frame();

    // Both changes fall into one frame: the card's element is to be kept while the container it
    // hangs in is freed. Freeing takes a whole subtree, so a card still inside would lose its
    // handles, and using them again would fail in Page::at.
    world.destroy(card);
    box->add<engine::Button>();  // the box's element is replaced, the old one freed
    EXPECT_TRUE(frame());
    EXPECT_EQ(page.roots[0]->children[1]->kind, web::KindButton);
    EXPECT_TRUE(pageMirrorsWorld());
    // The card counts as one subtree with its two stars inside it.
    EXPECT_EQ(renderer.pooledSubtrees(), 1u);

    // Two stars again, as many as the kept card has, so its subtree fits without a new element.
    addCard(*tmpl, other, "again", 2);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(pageMirrorsWorld());
    EXPECT_EQ(page.count(web::OpCreate), 0) << "the kept card's elements serve the new one";
    ASSERT_EQ(page.roots[0]->children[2]->children.size(), 1u);
    EXPECT_EQ(page.roots[0]->children[2]->children[0]->children[1]->text, "again");
}

TEST_F(DomRendererTest, AControlAddedLaterReplacesTheElementAndKeepsItsChildren) {
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* box = make("Box", root, "label");
    make("Child", box, "inside");
    frame();
    box->add<engine::Button>();
    EXPECT_TRUE(frame());
    EXPECT_TRUE(pageMirrorsWorld());
    EXPECT_EQ(page.roots[0]->children[0]->kind, web::KindButton);

    // An image that gains children becomes a picture box and stays one.
    ScreenObject* image = make("Image", root);
    image->add<engine::Image>()->setPicture(&gem);
    frame();
    EXPECT_EQ(page.roots[0]->children[1]->kind, web::KindImage);
    ScreenObject* badge = make("Badge", image);
    frame();
    EXPECT_EQ(page.roots[0]->children[1]->kind, web::KindImageBox);
    // The replacement is a fresh element, so the picture has to be written to it again.
    EXPECT_EQ(page.roots[0]->children[1]->pictureAlt, "Shining Gem");
    world.destroy(badge);
    frame();
    // The picture box is not turned back into a plain image, which would need a new element. This
    // is the case mirrors() makes its exception for.
    EXPECT_EQ(page.count(web::OpCreate), 0);
    EXPECT_TRUE(pageMirrorsWorld());
}

TEST_F(DomRendererTest, ScrollViewsScrollWhenTheAppMovesTheirContent) {
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* view = make("Scroll", root);
    ScreenObject* content = make("Content", view);
    ScreenObject* header = make("Header", content, "header");
    auto scroll = view->add<engine::ScrollView>();
    scroll->content = content->shared();
    ScreenObject* templates = make("Templates", root);
    ScreenObject* item = make("Item", templates);
    // Cloned straight into the content, next to the authored header, so both sides of the
    // measuring rule can be checked.
    ScreenObject* clone = world.clone(*item, content).get();
    frame();

    auto measured = [&](ScreenObject* o) { return page.at(renderer.handleOf(o->id()))->measured; };
    EXPECT_TRUE(measured(view));
    EXPECT_TRUE(measured(content));
    EXPECT_TRUE(measured(header)) << "authored objects inside the content are measured";
    EXPECT_FALSE(measured(clone)) << "list items are not";
    EXPECT_FALSE(measured(templates));

    // Boxes measured by the page become the model's rectangles.
    content->setRectFromHost({{0, 0}, {390, 0}, {0, 1}});
    renderer.applyMeasured(renderer.handleOf(view->id()), 0, 56, 390, 600);
    renderer.applyMeasured(renderer.handleOf(content->id()), 0, 0, 390, 1800);
    EXPECT_EQ(view->rect().size, (engine::Vec2{390, 600}));
    // The box starts 56 below the top and is 390 by 600, so its centre is at x = 390 / 2 = 195 and
    // y = -(56 + 600 / 2) = -356.
    EXPECT_EQ(view->rect().anchoredPosition, (engine::Vec2{195, -356})) << "centre pivot, y upwards";
    EXPECT_EQ(content->rect().anchoredPosition, (engine::Vec2{0, 0})) << "top-left pivot";
    EXPECT_FALSE(frame()) << "measuring writes nothing";

    // The player scrolls (as the host reports it: a drag while the page
    // moves): the model follows, the page is not written back.
    scroll->onPointer(engine::BeginDrag, {});
    // Content of 1800 in a view of 600 can scroll by up to 1200, so an offset of 300 is within
    // range.
    scroll->hostScrolled(300, {0, 900});
    EXPECT_EQ(scroll->scrollOffset(), 300);
    EXPECT_FALSE(frame());
    scroll->hostScrolled(300, {0, 0});
    scroll->onPointer(engine::EndDrag, {});
    EXPECT_FALSE(frame());

    // The app scrolls: the page's element follows.
    scroll->setVerticalNormalizedPosition(1);
    EXPECT_TRUE(frame());
    // The count is the real proof here: the model page was never told about the player's 300, so
    // its scrollTop is 0 with or without the command.
    EXPECT_EQ(page.count(web::OpScroll), 1);
    EXPECT_EQ(page.at(renderer.handleOf(view->id()))->scrollTop, 0);
    content->setAnchoredPosition({0, 450});
    frame();
    EXPECT_EQ(page.at(renderer.handleOf(view->id()))->scrollTop, 450);
}

TEST_F(DomRendererTest, TextsReachThePageIntact) {
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* label = make("Label", root, "x");
    frame();
    // Pairs of the text given to the model and the text the page must show. Each byte that is not
    // part of valid UTF-8 becomes one U+FFFD (EF BF BD): the two bytes of a cut character give
    // two, an encoded surrogate gives three.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"<b>not markup</b> & more", "<b>not markup</b> & more"},
        {"Crème brûlée", "Crème brûlée"},
        {"日本語の名前", "日本語の名前"},
        {"stars ⭐ and 🗡️ swords", "stars ⭐ and 🗡️ swords"},
        {std::string("cut \xE6\x97", 6), "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("bad \xFF byte"), "bad \xEF\xBF\xBD byte"},
        {std::string("surrogate \xED\xA0\x80!"), "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!"},
    };
    for (auto& [in, shown] : cases) {
        label->get<engine::Text>()->setText(in);
        // Another label after it checks that offsets stay right after odd texts.
        label->setName(in + "#");
        // Text and name share one string buffer, so a wrong unit count for the first string shifts
        // the reference of the second. A replacement character is three bytes but one unit, a
        // sword two units before its variation selector.
        frame();
        EXPECT_EQ(page.roots[0]->children[0]->text, shown);
        EXPECT_EQ(page.roots[0]->children[0]->name, shown + "#");
    }
}

TEST_F(DomRendererTest, ElementKindsFollowTheComponents) {
    ScreenObject* root = make("Canvas", nullptr);
    struct Case {
        const char* name;
        std::function<void(ScreenObject*)> setUp;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"box", [](ScreenObject*) {}, web::KindBox},
        {"button", [](ScreenObject* o) { o->add<engine::Button>(); }, web::KindButton},
        {"toggle", [](ScreenObject* o) { o->add<engine::Toggle>()->setIsOn(true); }, web::KindToggle},
        {"input", [](ScreenObject* o) {
             // Ten characters against a limit of 6: the text must reach the page uncut.
             auto f = o->add<engine::InputField>();
             f->numeric = true;
             f->characterLimit = 6;
             f->setText("0000000042");
         }, web::KindInput},
        {"dropdown", [](ScreenObject* o) {
             auto d = o->add<engine::Dropdown>();
             d->options = {"Name", "Stars", "Element"};
             d->setValue(2);
         }, web::KindSelect},
        {"slider", [](ScreenObject* o) { o->add<engine::Slider>(); }, web::KindSlider},
        {"scroll", [](ScreenObject* o) { o->add<engine::ScrollView>(); }, web::KindScroll},
        {"image", [this](ScreenObject* o) { o->add<engine::Image>()->setPicture(&gem); }, web::KindImage},
        {"labelled image", [this](ScreenObject* o) {
             o->add<engine::Image>()->setPicture(&gem);
             o->add<engine::Text>()->setText("5");
         }, web::KindImageBox},
    };
    // Created in the order of the table, so child i of the canvas belongs to case i; the fixed
    // indices 2, 3 and 4 below are the toggle, the input and the dropdown.
    for (auto& c : cases) c.setUp(make(c.name, root));
    frame();
    // Stops the test on a mismatch, since the lines below index the children without checking how
    // many there are.
    ASSERT_TRUE(pageMirrorsWorld());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(page.roots[0]->children[i]->kind, cases[i].kind) << cases[i].name;
    El* input = page.roots[0]->children[3];
    EXPECT_EQ(input->value, "0000000042") << "the page's field holds the whole text; its reader checks the limit";
    // Compared as a whole value: the character limit must not show up as a further flag.
    EXPECT_EQ(input->inputFlags, web::InputNumeric);
    El* select = page.roots[0]->children[4];
    EXPECT_EQ(select->options, (std::vector<std::string>{"Name", "Stars", "Element"}));
    EXPECT_EQ(select->selected, 2u);
    EXPECT_TRUE(page.roots[0]->children[2]->pressed);
}

// A held stepper repeats in the page and a field's Enter moves on: both are
// flags the page reads from the stream, set only where the screen asks.
TEST_F(DomRendererTest, HoldToRepeatAndNextOnEnterReachThePage) {
    ScreenObject* root = make("Canvas", nullptr);
    make("Plain", root)->add<engine::Button>();
    make("Held", root)->add<engine::Button>()->repeatWhileHeld = true;
    auto field = make("Count", root)->add<engine::InputField>();
    field->numeric = true;
    field->nextOnEnter = true;
    make("Search", root)->add<engine::InputField>();
    frame();
    auto& kids = page.roots[0]->children;
    EXPECT_FALSE(kids[0]->repeat);
    EXPECT_TRUE(kids[1]->repeat);
    // The two settings are separate bits of one word, so a field can have both; the plain field
    // below must have neither.
    EXPECT_EQ(kids[2]->inputFlags, web::InputNumeric | web::InputNext);
    EXPECT_EQ(kids[3]->inputFlags, 0u);
}

// A refused entry: the player typed into the page's field, the model took the
// text and then put the stored one back; the field must show the stored one.
TEST_F(DomRendererTest, AFieldShowsTheModelsTextAgainAfterARefusedEntry) {
    ScreenObject* root = make("Canvas", nullptr);
    ScreenObject* obj = make("Level", root);
    auto field = obj->add<engine::InputField>();
    field->setText("1");
    frame();
    El* input = page.roots[0]->children[0];
    ASSERT_EQ(input->value, "1");
    std::uint32_t h = renderer.handleOf(obj->id());

    // Typing changes the page without a stream, so the test makes both halves of it by hand: the
    // element's new value here, and the report to the renderer below.
    input->value = "2x";  // what the page's field holds now
    renderer.typedIntoField(h, "2x");
    // The renderer now counts "2x" as shown, so the model taking the same text is no difference.
    field->setText("2x");
    EXPECT_FALSE(frame()) << "the page has that text already";
    // Differs from the recorded "2x", so it is written. Had the record stayed at "1", the renderer
    // would have taken the typed text for a change to send.
    field->setText("1");  // refused: the stored value again
    EXPECT_TRUE(frame());
    EXPECT_EQ(input->value, "1");
}

}  // namespace
