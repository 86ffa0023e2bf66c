// Mirrors the screen-object tree into the page's DOM through a command stream
// (see dom_commands.h).
//
// Every screen object gets one element, identified by a handle. The renderer
// keeps, per handle, what the element currently shows, and each frame encodes
// only the differences for the objects the world reports as changed or
// destroyed: a frame in which nothing changed produces no command at all.
// The elements of a destroyed clone are kept out of the page and reused,
// with their descendants, for the next clone of the same template, so a
// rebuilt list patches existing elements instead of creating new ones.
//
// Geometry: the browser lays the page out; the host reports measured boxes
// back (applyMeasured) so the model's rectangles follow the page. Only scroll
// views, their content and the authored objects inside that content are
// measured. A rectangle change of a scroll view's content made by the app
// becomes a scroll of the page's element.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/world.h"
#include "hosts/web/dom_commands.h"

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

    std::size_t liveElements() const { return live_; }
    std::size_t pooledSubtrees() const;
    static constexpr std::size_t kPoolLimit = 512;  // kept subtrees per template

private:
    static constexpr std::uint64_t kNoColor = 1ull << 32;
    struct Node {
        std::uint32_t objectId = 0;  // 0: not bound (free or pooled)
        std::uint32_t parent = 0;    // parent handle as last written (0: top level or detached)
        std::uint32_t templateId = 0;  // set on clone roots: the pool they return to
        Kind kind = KindBox;
        bool inUse = false;
        bool measured = false;
        bool active = true;
        bool enabled = true;
        bool pressed = false;
        std::uint64_t pass = 0;  // last render pass that synchronised it fully
        std::vector<std::uint32_t> children;
        // What the element shows (a fresh element's state to begin with).
        std::string name, cls, text, value, placeholder, anim;
        std::vector<std::string> options;
        std::uint64_t textColor = kNoColor, tint = kNoColor;
        std::uint32_t picture = 0, inputFlags = 0, maxLength = 0, animPlays = 0;
        std::int32_t selected = 0;
        float progress = 0;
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
    void release(std::uint32_t h);
    void freeTree(std::uint32_t h);
    std::uint32_t allocHandle();
    std::uint32_t pictureIndex(const engine::Picture* p);

    static Kind kindOf(const engine::ScreenObject& obj);
    static bool insideClone(const engine::ScreenObject* obj);
    static bool measuredObject(const engine::ScreenObject& obj);
    static engine::ScreenObject* scrollOwner(const engine::ScreenObject& content);

    void op(Op o) { words_.push_back(o); }
    void word(std::uint32_t w) { words_.push_back(w); }
    void real(float f);
    void text(const std::string& s);

    engine::World& world_;
    std::deque<Node> nodes_ = std::deque<Node>(1);  // handle 0 is never used; stable references
    std::vector<std::uint32_t> freeHandles_;
    std::unordered_map<std::uint32_t, std::uint32_t> byObject_;
    std::unordered_map<std::uint32_t, std::deque<std::uint32_t>> pools_;  // oldest first: a rebuilt list keeps its order
    std::unordered_map<const engine::Picture*, std::uint32_t> pictures_;
    std::vector<std::uint32_t> roots_;
    std::size_t live_ = 0;
    std::uint64_t pass_ = 0;
    bool reset_ = true;
    bool rootsDirty_ = false;
    std::vector<std::uint32_t> words_;
    std::string strings_;
    std::uint32_t stringUnits_ = 0;
};

}  // namespace web
