// Small value types shared by the engine and the game: 2D/3D vectors and RGBA colours.
#pragma once

#include <cmath>
#include <optional>
#include <string_view>

#include "engine/util/hex_text.h"

namespace lantern {

// Equality compares the floats exactly, with no tolerance, so results of arithmetic may differ
// from a literal that looks equal.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected and gets z = 0. The way back
  // has to be spelled out with xy(), which drops z.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr bool operator==(const Vec3&) const = default;
};

struct Color {
  // A default colour is opaque white, not zero; use Clear() for a fully transparent one.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// t is not clamped, so values outside 0..1 extrapolate: Lerp(0, 10, 1.5f) gives 15.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// "#RRGGBB" or "#RRGGBBAA" as a colour of 0..1 channels; nothing for any
// other text.
inline std::optional<Color> ParseHexColor(std::string_view text) {
  auto b = ParseHexRgba(text);
  if (!b) return std::nullopt;
  // Bytes map linearly to channels: 0 gives 0, 51 gives 0.2 and 255 gives 1. The fourth byte is
  // read for both text forms.
  return Color(float((*b)[0]) / 255.f, float((*b)[1]) / 255.f, float((*b)[2]) / 255.f,
               float((*b)[3]) / 255.f);
}

}  // namespace lantern
