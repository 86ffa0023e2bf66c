// The command stream the web host hands to JavaScript once per frame.
//
// A frame's DOM work is a flat list of 32-bit words: an opcode, the element
// handle it applies to and its operands. Texts are not inlined: every text
// operand is two words, its start and length in UTF-16 units within the
// frame's string buffer (UTF-8 in wasm memory, decoded once per frame).
// hosts/web/site/renderer.js applies the stream; both sides list the codes in
// the same order.
#pragma once

#include <cstdint>

namespace web {

enum Op : std::uint32_t {
    OpReset = 1,       // -                    forget every element (a new run)
    OpCreate,          // h kind flags          new element; flags: FlagItem
    OpName,            // h text                data-name
    OpClass,           // h text                CSS classes from the object's style class
    OpActive,          // h on                  shown (on) or hidden
    OpText,            // h text                the label's text (a text node, never markup)
    OpTextColor,       // h set rgba            inline text colour (set 0: the stylesheet's)
    OpTint,            // h set rgba            image tint as --tint (set 0: none)
    OpPictureDef,      // index url alt         defines picture index (1-based) once
    OpPicture,         // h index               picture (0: none)
    OpEnabled,         // h on                  interactable
    OpPressed,         // h on                  two-state control is on
    OpValue,           // h text                input field value
    OpInputConfig,     // h flags text          flags: InputNumeric; text: placeholder
    OpOptions,         // h count text*count    dropdown options
    OpSelected,        // h index               dropdown value
    OpProgress,        // h f32                 slider fill 0..1
    OpAnimate,         // h text plays          animator state and how often it was played
    OpChildren,        // h count h*count       element children in order
    OpRoots,           // count h*count         top-level elements in order
    OpDetach,          // h                     take out of the page, keep for reuse
    OpFree,            // h                     take out of the page and forget (with descendants)
    OpScroll,          // h f32                 scroll view offset from the top, pixels
    OpMeasure,         // h on                  report this element's box after layout
    OpRepeat,          // h on                  the button repeats its tap while held (data-repeat)
};

enum Kind : std::uint32_t {
    KindBox = 0,     // <div>
    KindButton,      // <button>
    KindToggle,      // <button aria-pressed>
    KindInput,       // <input>
    KindSelect,      // <select>
    KindImage,       // <img>
    KindImageBox,    // <div role=img>: an image with children
    KindSlider,      // <div role=progressbar>
    KindScroll,      // <div> that scrolls
};

enum CreateFlags : std::uint32_t {
    FlagItem = 1u << 0,  // a clone placed in an authored container: a list item
};

enum InputFlags : std::uint32_t {
    InputNumeric = 1u << 0,
    InputNext = 1u << 1,  // Enter moves to the next such field (enterkeyhint="next")
};

// Scroll report phases (from JavaScript).
enum ScrollPhase : std::int32_t {
    ScrollMoving = 0,   // the player scrolls (or the page coasts)
    ScrollStopped = 1,  // no scroll event for a while: velocity 0
    ScrollSettled = 2,  // the page applied an offset the app asked for
};

}  // namespace web
