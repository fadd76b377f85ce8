// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

#include "platform/render/picture.h"

// Small vector-drawing kit over PixelCanvas. Shapes are signed distance fields (negative inside),
// which gives clean anti-aliased edges, outlines (grow the shape) and soft glows (feather the edge)
// from one description. Painters work in design units; the pen scales them onto the canvas, so
// one painter serves any texture size.
namespace art {

using platform::Color;
using platform::PixelCanvas;
using platform::Vec2;

Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float alphaScale);
Color Lighter(Color c, float t);
Color Darker(Color c, float t);

// Design units, y down like the canvas.
struct Shape {
  std::function<float(Vec2)> distance;
  float left = 0, top = 0, right = 0, bottom = 0;
};

Shape Circle(Vec2 centre, float radius);
Shape Ellipse(Vec2 centre, float rx, float ry);
Shape RoundRect(float x, float y, float w, float h, float radius);
Shape Capsule(Vec2 a, Vec2 b, float radius);
Shape Polygon(std::vector<Vec2> points);
Shape Ring(Vec2 centre, float radius, float width);
Shape Union(Shape a, Shape b);
Shape SmoothUnion(Shape a, Shape b, float blend);  // melts the seam, for blobby bodies
Shape Intersect(Shape a, Shape b);
Shape Cut(Shape a, Shape b);  // a without b
Shape Grow(Shape s, float by);
Shape Rotate(Shape s, Vec2 pivot, float degrees);  // clockwise on screen (y down)
Shape Translate(Shape s, Vec2 by);

// Regular star, first point straight up.
Shape Star(Vec2 centre, float outer, float inner, int points, float turnDegrees = 0);

using Paint = std::function<Color(Vec2)>;
Paint Solid(Color c);
Paint Vertical(float y0, Color top, float y1, Color bottom);
Paint Horizontal(float x0, Color left, float x1, Color right);
Paint Radial(Vec2 centre, float radius, Color inner, Color outer);
// A ball lit from the upper left: bright cap, the base colour, a darker lower-right rim.
Paint Sphere(Vec2 centre, float radius, Color base);

class Pen {
 public:
  // Maps a design box of unitsWide across onto the canvas (uniform scale).
  Pen(PixelCanvas& canvas, float unitsWide);

  float Scale() const { return scale_; }
  // A pen whose box of childUnits across covers `width` units at `topLeft` of this pen, so a
  // painter for a whole picture can also draw a small copy of itself inside another picture.
  Pen Frame(Vec2 topLeft, float width, float childUnits = 100.0f) const;
  // feather: edge softness in design units (0 = crisp anti-aliased edge).
  void Fill(const Shape& s, const Paint& p, float opacity = 1.0f, float feather = 0.0f);
  void Fill(const Shape& s, Color c, float opacity = 1.0f, float feather = 0.0f);
  // Dark outline of the given width around the shape, then the shape itself.
  void Inked(const Shape& s, const Paint& p, float inkWidth, Color ink);
  // Radial falloff from c at the centre to clear at radius.
  void Glow(Vec2 centre, float radius, Color c);
  // Soft drop shadow (an ellipse under a character).
  void GroundShadow(Vec2 centre, float rx, float ry, Color c);

 private:
  Pen(PixelCanvas& canvas, float scale, Vec2 offsetPx) : canvas_(canvas), scale_(scale), offset_(offsetPx) {}

  PixelCanvas& canvas_;
  float scale_;
  Vec2 offset_;  // canvas pixels of the design origin
};

}  // namespace art
