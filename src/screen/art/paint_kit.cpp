// SPDX-License-Identifier: MIT
#include "screen/art/paint_kit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {
namespace {

// Vector drawing is done here with signed distances: a Shape holds a function that is negative
// inside and positive outside, plus a bounding box, and a Paint maps a point to a colour.
// Combinators wrap the distance functions of simpler shapes and must keep the box large enough.
// Pen::Fill visits the pixels of that box, turns distance into coverage and blends the paint into
// the canvas. Points are in design units with y growing downwards; a Pen holds the scale and
// offset that turn them into pixels.
constexpr float kPi = 3.14159265358979323846f;

// Clamping comes first, so adding 0.5 for rounding gives at most 255.5, which truncates to 255 and
// cannot overflow the byte.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

}  // namespace

Color Mix(Color a, Color b, float t) {
  // The gradients rely on this clamp: points beyond either end keep the end colour.
  t = Clamp01(t);
  // The bytes promote to int before subtracting, so a falling channel works: 200 to 100 at 0.25
  // gives 175.
  auto lerp = [t](uint8_t x, uint8_t y) { return ToByte(x + (y - x) * t); };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Color WithAlpha(Color c, float alphaScale) {
  // Scales the alpha the colour already has rather than replacing it.
  c.a = ToByte(c.a * alphaScale);
  return c;
}

// The target carries c's own alpha, so lightening changes colour but not transparency.
Color Lighter(Color c, float t) { return Mix(c, Color{255, 255, 255, c.a}, t); }

Color Darker(Color c, float t) { return Mix(c, Color{30, 14, 40, c.a}, t); }

Shape Circle(Vec2 c, float r) {
  return {[c, r](Vec2 p) { return (p - c).Length() - r; }, c.x - r, c.y - r, c.x + r, c.y + r};
}

Shape Ellipse(Vec2 c, float rx, float ry) {
  // Distance approximation that stays accurate near the edge, which is all anti-aliasing needs.
  return {[c, rx, ry](Vec2 p) {
            Vec2 q = p - c;
            // k0 is 1 on the outline, and dividing by k1 turns the excess into a length. With
            // radii 10 and 5, a point 12 to the right gives 1.2 * 0.2 / 0.12 = 2, the true
            // distance.
            float k0 = std::sqrt((q.x * q.x) / (rx * rx) + (q.y * q.y) / (ry * ry));
            float k1 = std::sqrt((q.x * q.x) / (rx * rx * rx * rx) + (q.y * q.y) / (ry * ry * ry * ry));
            // At the exact centre both roots are zero and the formula would divide by zero, so the
            // depth to the nearest edge is returned instead.
            if (k1 <= 0.0f) return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
          },
          c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}

Shape RoundRect(float x, float y, float w, float h, float r) {
  // A radius above half the shorter side would make the inner half size negative, so it is capped
  // there, which gives fully rounded ends.
  r = std::min({r, w * 0.5f, h * 0.5f});
  Vec2 c{x + w * 0.5f, y + h * 0.5f};
  Vec2 half{w * 0.5f - r, h * 0.5f - r};
  return {[c, half, r](Vec2 p) {
            float qx = std::fabs(p.x - c.x) - half.x;
            float qy = std::fabs(p.y - c.y) - half.y;
            float outside =
                std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
            // Outside a corner the first term measures to the corner's centre; inside, the second
            // gives the negative depth to the nearest side.
            return outside + std::min(std::max(qx, qy), 0.0f) - r;
          },
          x, y, x + w, y + h};
}

Shape Capsule(Vec2 a, Vec2 b, float r) {
  return {[a, b, r](Vec2 p) {
            Vec2 pa = p - a, ba = b - a;
            float len2 = Dot(ba, ba);
            // h is how far along the segment the nearest point lies, held to 0..1 for round ends.
            // If both ends coincide, the zero length is caught and the shape becomes a disc.
            float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
            return (pa - ba * h).Length() - r;
          },
          std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
}

Shape Polygon(std::vector<Vec2> pts) {
  Shape s;
  if (pts.empty()) {
    // With no points the distance is huge everywhere, so Fill finds no coverage.
    s.distance = [](Vec2) { return 1e9f; };
    return s;
  }
  s.left = s.right = pts[0].x;
  s.top = s.bottom = pts[0].y;
  for (Vec2 p : pts) {
    s.left = std::min(s.left, p.x);
    s.right = std::max(s.right, p.x);
    s.top = std::min(s.top, p.y);
    s.bottom = std::max(s.bottom, p.y);
  }
  s.distance = [pts = std::move(pts)](Vec2 p) {
    float best = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is included without
    // repeating the first point.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      Vec2 a = pts[j], b = pts[i];
      Vec2 e = b - a, w = p - a;
      float len2 = Dot(e, e);
      float h = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0.0f;
      best = std::min(best, (w - e * h).Length());
      // Even-odd test: each edge crossed to the right of p flips the flag. The first comparison
      // rejects horizontal edges, so e.y is not zero in the division, and it counts a vertex
      // shared by two edges consistently.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * e.x / e.y) inside = !inside;
    }
    return inside ? -best : best;
  };
  return s;
}

Shape Ring(Vec2 c, float r, float width) {
  // r is the middle of the band, not its outer edge: radius 5 and width 2 cover 4 to 6.
  float half = width * 0.5f;
  return {[c, r, half](Vec2 p) { return std::fabs((p - c).Length() - r) - half; }, c.x - r - half, c.y - r - half,
          c.x + r + half, c.y + r + half};
}

Shape Union(Shape a, Shape b) {
  Shape s{nullptr, std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
  s.distance = [da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) { return std::min(da(p), db(p)); };
  return s;
}

Shape SmoothUnion(Shape a, Shape b, float k) {
  Shape s{nullptr, std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
  s.distance = [da = std::move(a.distance), db = std::move(b.distance), k](Vec2 p) {
    float x = da(p), y = db(p);
    // h picks a when it is nearer by k or more, b in the opposite case, and blends between. Where
    // both distances are equal the result drops by k / 4, which fills the crease: 2.5 units for k
    // 10.
    float h = Clamp01(0.5f + 0.5f * (y - x) / k);
    return y + (x - y) * h - k * h * (1.0f - h);
  };
  return s;
}

Shape Intersect(Shape a, Shape b) {
  // The box is the overlap of both. If they lie apart, left can exceed right, and Fill's loops
  // then have nothing to visit.
  Shape s{nullptr, std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  s.distance = [da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) { return std::max(da(p), db(p)); };
  return s;
}

Shape Cut(Shape a, Shape b) {
  // Removing b cannot enlarge a, so a's box still holds.
  Shape s{nullptr, a.left, a.top, a.right, a.bottom};
  s.distance = [da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) { return std::max(da(p), -db(p)); };
  return s;
}

Shape Grow(Shape s, float by) {
  // The box must widen along with the distance, or Fill would clip the added border.
  Shape g{nullptr, s.left - by, s.top - by, s.right + by, s.bottom + by};
  g.distance = [d = std::move(s.distance), by](Vec2 p) { return d(p) - by; };
  return g;
}

Shape Rotate(Shape s, Vec2 pivot, float degrees) {
  float r = degrees * kPi / 180.0f;
  float cs = std::cos(r), sn = std::sin(r);
  // Bounds of the rotated box corners.
  Vec2 corners[4] = {{s.left, s.top}, {s.right, s.top}, {s.left, s.bottom}, {s.right, s.bottom}};
  Shape out;
  out.left = out.top = 1e9f;
  out.right = out.bottom = -1e9f;
  for (Vec2 k : corners) {
    Vec2 q = k - pivot;
    Vec2 t{pivot.x + q.x * cs - q.y * sn, pivot.y + q.x * sn + q.y * cs};
    out.left = std::min(out.left, t.x);
    out.right = std::max(out.right, t.x);
    out.top = std::min(out.top, t.y);
    out.bottom = std::max(out.bottom, t.y);
  }
  // The box corners were turned forwards, but a sample point is turned backwards into the
  // unrotated shape, hence the opposite signs on sn. As y points down, positive degrees turn
  // clockwise on screen.
  out.distance = [d = std::move(s.distance), pivot, cs, sn](Vec2 p) {
    Vec2 q = p - pivot;
    return d({pivot.x + q.x * cs + q.y * sn, pivot.y - q.x * sn + q.y * cs});
  };
  return out;
}

Shape Translate(Shape s, Vec2 by) {
  Shape out{nullptr, s.left + by.x, s.top + by.y, s.right + by.x, s.bottom + by.y};
  out.distance = [d = std::move(s.distance), by](Vec2 p) { return d(p - by); };
  return out;
}

Shape Star(Vec2 c, float outer, float inner, int points, float turnDegrees) {
  std::vector<Vec2> pts;
  float turn = turnDegrees * kPi / 180.0f;
  for (int i = 0; i < points * 2; ++i) {
    // Subtracting a quarter turn puts the first tip straight up. Tips and notches alternate at
    // half a step each, so 8 points with a 22.5 degree turn place tips midway between those of an
    // unturned star.
    float a = turn - kPi / 2 + i * kPi / points;
    float r = (i % 2 == 0) ? outer : inner;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return Polygon(std::move(pts));
}

Paint Solid(Color c) {
  return [c](Vec2) { return c; };
}

Paint Vertical(float y0, Color top, float y1, Color bottom) {
  // y0 and y1 must differ, since their difference is the divisor.
  return [=](Vec2 p) { return Mix(top, bottom, (p.y - y0) / (y1 - y0)); };
}

Paint Horizontal(float x0, Color left, float x1, Color right) {
  return [=](Vec2 p) { return Mix(left, right, (p.x - x0) / (x1 - x0)); };
}

Paint Radial(Vec2 c, float r, Color inner, Color outer) {
  return [=](Vec2 p) { return Mix(inner, outer, (p - c).Length() / r); };
}

Paint Sphere(Vec2 c, float r, Color base) {
  Color light = Lighter(base, 0.55f);
  Color dark = Darker(base, 0.45f);
  return [=](Vec2 p) {
    Vec2 n = (p - c) * (1.0f / r);
    // Light from the upper left; the lower right falls into shade.
    float lit = Clamp01(1.0f - ((n - Vec2{-0.45f, -0.5f}).Length()) / 1.1f);
    // Shade starts at 0.15 along the lower right direction. At the centre the dot product is 0 and
    // nothing darkens; at the rim, (1 - 0.15) * 1.4 = 1.19 clamps to full shade.
    float shade = Clamp01((Dot(n, Vec2{0.6f, 0.8f}) - 0.15f) * 1.4f);
    Color out = Mix(base, light, lit * lit);
    return Mix(out, dark, shade * shade);
  };
}

// One scale, taken from the width, serves both axes, so shapes are not stretched on a canvas that
// isn't square. The canvas is held by reference and must outlive the pen and its frames.
Pen::Pen(PixelCanvas& canvas, float unitsWide) : canvas_(canvas), scale_(canvas.Width() / unitsWide), offset_{0, 0} {}

Pen Pen::Frame(Vec2 topLeft, float width, float childUnits) const {
  // The offset is kept in pixels, so frames can nest. With a scale of 1.28, a frame 56 wide
  // holding 100 units gets 0.7168. A frame does not clip; drawing may spill past it.
  return Pen(canvas_, scale_ * width / childUnits, offset_ + topLeft * scale_);
}

void Pen::Fill(const Shape& s, const Paint& paint, float opacity, float feather) {
  // Even a sharp edge gets at least one pixel of softness, which is the anti-aliasing.
  float featherPx = std::max(1.0f, feather * scale_);
  float margin = featherPx + 1.0f;
  int x0 = std::max(0, static_cast<int>(std::floor(offset_.x + s.left * scale_ - margin)));
  int y0 = std::max(0, static_cast<int>(std::floor(offset_.y + s.top * scale_ - margin)));
  int x1 = std::min(canvas_.Width(), static_cast<int>(std::ceil(offset_.x + s.right * scale_ + margin)));
  int y1 = std::min(canvas_.Height(), static_cast<int>(std::ceil(offset_.y + s.bottom * scale_ + margin)));
  float inv = 1.0f / scale_;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Samples the pixel's centre and maps it back to design units, undoing the offset and then
      // the scale.
      Vec2 p{(x + 0.5f - offset_.x) * inv, (y + 0.5f - offset_.y) * inv};
      float d = s.distance(p) * scale_;
      // Coverage is one half on the outline and fades across the feather width, half inside and
      // half outside. With a one-pixel feather, 0.25 pixels outside gives 0.25.
      float coverage = Clamp01(0.5f - d / featherPx);
      if (coverage <= 0.0f) continue;
      canvas_.Blend(x, y, paint(p), coverage * opacity);
    }
  }
}

void Pen::Fill(const Shape& s, Color c, float opacity, float feather) { Fill(s, Solid(c), opacity, feather); }

// The ink is a larger silhouette painted first and then covered by the shape, so the outline lies
// wholly outside s. A translucent paint would let the ink show through the interior.
void Pen::Inked(const Shape& s, const Paint& p, float inkWidth, Color ink) {
  Fill(Grow(s, inkWidth), ink);
  Fill(s, p);
}

void Pen::Glow(Vec2 c, float r, Color color) {
  Fill(Circle(c, r), [c, r, color](Vec2 p) {
    // Squaring makes the light drop quickly: halfway out, a quarter of the alpha remains, and it
    // is zero at r.
    float t = 1.0f - Clamp01((p - c).Length() / r);
    return WithAlpha(color, t * t);
  });
}

void Pen::GroundShadow(Vec2 c, float rx, float ry, Color color) { Fill(Ellipse(c, rx, ry), color, 1.0f, ry * 0.6f); }

}  // namespace art
