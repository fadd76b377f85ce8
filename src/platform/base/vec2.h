// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace platform {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  // A zero vector stays zero rather than turning into NaNs.
  Vec2 Normalized() const {
    float len = Length();
    if (len <= 0.0f) return {0, 0};
    return {x / len, y / len};
  }
};

inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

// 2D affine transform: translation, rotation (degrees, counter-clockwise) and scale.
struct Transform {
  // Column-major 2x2 plus translation: p' = [a c; b d] p + (tx, ty).
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform From(Vec2 position, float rotationDegrees, Vec2 scale) {
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    // Most nodes are not turned; cos(0) and sin(0) are exactly 1 and 0.
    float cs = 1.0f, sn = 0.0f;
    if (rotationDegrees != 0.0f) {
      const float r = rotationDegrees * kDegToRad;
      cs = std::cos(r);
      sn = std::sin(r);
    }
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
  }
  Transform operator*(const Transform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 Origin() const { return {tx, ty}; }
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979323846f; }
  bool Invert(Transform& out) const {
    float det = a * d - b * c;
    if (det == 0.0f) return false;
    float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
};

}  // namespace platform
