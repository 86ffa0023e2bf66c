// Small value types shared by the platform layer and the app.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
};

// 8-bit RGBA colour.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
    std::string hex() const;  // "#RRGGBB" or "#RRGGBBAA" when a != 255
    static bool parse(const std::string& text, Color& out);  // "#RRGGBB" / "#RRGGBBAA"
};

// A pixel rectangle: size and pivot of an object, and the position of its pivot
// relative to its parent's top-left corner (x to the right, y upwards, so
// children below the top have negative y).
struct Rect {
    Vec2 anchoredPosition;
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Named picture and sound assets, alive for the whole run.
struct Picture {
    std::string id;    // stable identifier, used in stored data
    std::string name;  // the name a player reads (the material view shows it)
    std::string file;  // path below data/, e.g. "pictures/characters/HuTao.svg"
};

struct AudioClip {
    std::string id;
    std::string file;  // path below data/, e.g. "sounds/click.wav"
};

}  // namespace engine
