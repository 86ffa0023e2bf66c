// Mirrors the screen-object tree into the page's DOM through a command stream
// (see dom_commands.h).
//
// Every screen object gets one element, identified by a handle. The renderer
// keeps, per handle, what the element currently shows, and each frame encodes
// only the differences for the objects the world reports as changed or
// destroyed: a frame in which nothing changed produces no command at all.
// The elements of a destroyed clone are kept out of the page and reused,
// with their descendants, for the next clone of the same template, so a
// rebuilt list patches existing elements instead of creating new ones. A new
// clone takes back, when there is one, a kept subtree that last showed the
// same pictures below the same parent (a rebuilt board's panels find their
// own elements again and no picture is loaded anew), otherwise the oldest one.
//
// Geometry: the browser lays the page out; the host reports measured boxes
// back (applyMeasured) so the model's rectangles follow the page. Only scroll
// views, their content and the authored objects inside that content are
// measured. A rectangle change of a scroll view's content made by the app
// becomes a scroll of the page's element.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/world.h"
#include "hosts/web/dom_commands.h"

namespace engine {
class Text;
class Image;
class Button;
class Toggle;
class InputField;
class Dropdown;
class Slider;
class Animator;
}  // namespace engine

namespace web {

class DomRenderer {
public:
    explicit DomRenderer(engine::World& world);

    // Encodes the DOM work since the last call. False when there is none.
    bool render();
    const std::vector<std::uint32_t>& commands() const { return words_; }
    const std::string& strings() const { return strings_; }

    // The object an element stands for; null when none (destroyed or pooled).
    engine::ScreenObject* object(std::uint32_t handle) const;
    std::uint32_t handleOf(std::uint32_t objectId) const;

    // A measured border box relative to the parent object's element: left,
    // top (downwards), width and height in CSS pixels.
    void applyMeasured(std::uint32_t handle, float left, float top, float width, float height);
    // The text the player typed is in the page's field already: a later change
    // of the model's text back to what was last written is written again.
    void typedIntoField(std::uint32_t handle, const std::string& text);

    std::size_t liveElements() const { return live_; }
    std::size_t pooledSubtrees() const;
    // Kept subtrees per template: more than the largest board the browser's
    // storage can hold. The pool never holds more clones than were in the page
    // at once, since new clones take from it before elements are created.
    static constexpr std::size_t kPoolLimit = 8192;

private:
    static constexpr std::uint64_t kNoColor = 1ull << 32;
    static constexpr std::size_t kKeepWords = 1 << 16, kKeepBytes = 1 << 18;  // stream capacity kept between frames
    struct Control {
        std::string value, placeholder, anim;
        std::vector<std::string> options;
        std::uint32_t inputFlags = 0, animPlays = 0;
        std::int32_t selected = 0;
        float progress = 0;
    };
    struct Node {
        std::uint32_t objectId = 0;  // 0: not bound (free or pooled)
        std::uint32_t parent = 0;    // parent handle as last written (0: top level or detached)
        std::uint32_t templateId = 0;  // set on clone roots: the pool they return to
        std::uint32_t pooled = 0;      // stamp of its pool entries while pooled, else 0
        Kind kind = KindBox;
        bool inUse = false;
        bool measured = false;
        bool active = true;
        bool enabled = true;
        bool pressed = false;
        bool repeat = false;
        std::uint64_t pass = 0;  // last render pass that synchronised it fully
        std::vector<std::uint32_t> children;
        // What the element shows (a fresh element's state to begin with).
        std::uint32_t name = 0, cls = 0;  // interned (names_)
        std::string text;
        std::uint64_t textColor = kNoColor, tint = kNoColor;
        std::uint32_t picture = 0;
        std::unique_ptr<Control> control;  // fields, lists, sliders, animations only
    };

    std::uint32_t ensure(engine::ScreenObject& obj);
    std::uint32_t createNode(engine::ScreenObject& obj, Kind kind);
    void bindPooled(engine::ScreenObject& obj, std::uint32_t h);
    void fullSync(engine::ScreenObject& obj, std::uint32_t h, const std::vector<std::uint32_t>* reuse);
    void syncBits(engine::ScreenObject& obj, std::uint32_t h, std::uint32_t bits);
    void syncNameClass(engine::ScreenObject& obj, Node& n, std::uint32_t h);
    void syncActive(engine::ScreenObject& obj, Node& n, std::uint32_t h);
    void syncContent(engine::ScreenObject& obj, std::uint32_t h);
    void syncChildren(engine::ScreenObject& obj, std::uint32_t h, const std::vector<std::uint32_t>* reuse);
    void syncRoots();
    void syncScroll(engine::ScreenObject& obj);
    std::uint32_t replaceIfKindChanged(engine::ScreenObject& obj, std::uint32_t h);
    void destroyed(std::uint32_t objectId);
    void unbind(std::uint32_t h);
    void release(std::uint32_t h, std::uint32_t parentObject);  // parentObject: where it hung
    void freeTree(std::uint32_t h);
    void flushDetach();
    std::uint32_t allocHandle();
    std::uint32_t intern(const std::string& s);
    static Control& control(Node& n);
    std::uint32_t pictureIndex(const engine::Picture* p);

    // Kept subtrees of one template. Entries are (handle, stamp); an entry
    // whose stamp no longer matches its node was taken the other way and is
    // skipped.
    using PoolEntry = std::pair<std::uint32_t, std::uint32_t>;
    struct Pool {
        std::deque<PoolEntry> order;  // oldest first: a rebuilt list keeps its order
        struct Bucket {
            std::vector<PoolEntry> entries;  // oldest first, taken from `next` on
            std::size_t next = 0;
        };
        std::unordered_map<std::uint64_t, Bucket> byContent;
        std::size_t size = 0;
    };
    std::uint32_t takePooled(Pool& pool, std::uint64_t content, Kind kind);
    void compact(Pool& pool);
    std::uint64_t contentKey(const engine::ScreenObject& obj) const;
    std::uint64_t contentKey(std::uint32_t h) const;

    // Which interface elements an object's components are, found once per
    // component type instead of by a cast for each question.
    enum PartBit : std::uint32_t {
        PartText = 1, PartImage = 2, PartButton = 4, PartToggle = 8, PartInput = 16,
        PartSelect = 32, PartSlider = 64, PartScroll = 128, PartAnimator = 256,
    };
    struct Parts {
        std::uint32_t bits = 0;
        engine::Text* text = nullptr;
        engine::Image* image = nullptr;
        engine::Button* button = nullptr;
        engine::Toggle* toggle = nullptr;
        engine::InputField* field = nullptr;
        engine::Dropdown* dropdown = nullptr;
        engine::Slider* slider = nullptr;
        engine::Animator* animator = nullptr;
    };
    std::uint32_t typeBits(const engine::Component& component) const;
    std::uint32_t partBits(const engine::ScreenObject& obj) const;
    Parts parts(const engine::ScreenObject& obj) const;

    Kind kindOf(const engine::ScreenObject& obj) const;
    static bool insideClone(const engine::ScreenObject* obj);
    bool measuredObject(const engine::ScreenObject& obj) const;
    engine::ScreenObject* scrollOwner(const engine::ScreenObject& content) const;

    void op(Op o) { words_.push_back(o); }
    void word(std::uint32_t w) { words_.push_back(w); }
    void real(float f);
    void text(const std::string& s);

    engine::World& world_;
    mutable std::unordered_map<const std::type_info*, std::uint32_t> partBitsOfType_;
    struct TypeSlot {
        const std::type_info* type = nullptr;
        std::uint32_t bits = 0;
    };
    mutable std::array<TypeSlot, 64> typeSlots_{};  // recent types, in front of the map
    std::deque<Node> nodes_ = std::deque<Node>(1);  // handle 0 is never used; stable references
    std::vector<std::uint32_t> freeHandles_;
    std::unordered_map<std::uint32_t, std::uint32_t> byObject_;
    std::unordered_map<std::uint32_t, Pool> pools_;
    std::uint32_t poolStamp_ = 0;
    std::vector<std::uint32_t> detachLater_;  // pooled this frame, still in the page
    std::unordered_map<const engine::Picture*, std::uint32_t> pictures_;
    std::vector<std::uint32_t> roots_;
    std::size_t live_ = 0;
    std::uint64_t pass_ = 0;
    bool reset_ = true;
    bool rootsDirty_ = false;
    std::vector<std::string> names_{std::string()};  // object names and classes, by id
    std::unordered_map<std::string, std::uint32_t> nameIds_;
    std::vector<std::uint32_t> words_;
    std::string strings_;
    std::uint32_t stringUnits_ = 0;
};

}  // namespace web
