// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

// These painters compose small square icons by layering shapes through a Pen, later fills covering
// earlier ones. Whole figures are reused by handing PaintHeroFigure or PaintCoinFigure a pen from
// Frame, which shrinks their coordinates into part of the icon. RegisterBuffIconArt ties each
// painter to its key, so its pairing decides which picture a key yields.
constexpr Color kInk = palette::kInk;

void PaintBadge(Pen& pen, Vec2 c, float r, Color top, Color bottom) {
  pen.Inked(Circle(c, r), Vertical(c.y - r, top, c.y + r, bottom), 3, kInk);
  pen.Fill(Ellipse({c.x, c.y - r * 0.45f}, r * 0.65f, r * 0.35f), palette::kWhite, 0.35f);
}

void PaintHeroCount(Pen& pen) {
  // The blue and green figures go down first, so the larger red one overlaps both. The left frame
  // starts at x -2; Pen::Fill clamps to the canvas, so anything beyond the edge is dropped.
  Pen left = pen.Frame({-2, 14}, 56);
  PaintHeroFigure(left, Color{60, 130, 240, 255});
  Pen right = pen.Frame({44, 14}, 56);
  PaintHeroFigure(right, Color{70, 190, 90, 255});
  Pen front = pen.Frame({18, 26}, 64);
  PaintHeroFigure(front, Color{232, 62, 70, 255});
  PaintBadge(pen, {80, 80}, 16, palette::kGreenTop, palette::kGreenBottom);
  pen.Fill(Capsule({72, 80}, {88, 80}, 3), palette::kWhite);
  pen.Fill(Capsule({80, 72}, {80, 88}, 3), palette::kWhite);
}

void PaintHeroSpeed(Pen& pen) {
  for (float y : {44.f, 58.f, 72.f}) pen.Fill(Capsule({4, y}, {22, y}, 2.5f), palette::kWhite, 0.75f);
  // Wing on the heel.
  for (int i = 0; i < 3; ++i) {
    // The angles run -35, -17 and 1 degrees, fanning the feathers out. The boot is painted later
    // and hides their roots.
    float a = -35.0f + i * 18.0f;
    pen.Inked(Rotate(Ellipse({30, 34 + i * 7.0f}, 16, 6), {40, 40}, a),
              Vertical(20, palette::kWhite, 56, Color{196, 226, 255, 255}), 2, kInk);
  }
  Shape boot = Polygon({{34, 26}, {60, 26}, {60, 62}, {84, 66}, {92, 80}, {90, 88}, {32, 88}});
  pen.Inked(boot, Sphere({50, 50}, 50, Color{236, 90, 60, 255}), 3, kInk);
  pen.Fill(RoundRect(32, 24, 30, 8, 3), palette::kGold);
  pen.Fill(RoundRect(32, 82, 60, 6, 3), Color{120, 50, 40, 255});
  pen.Fill(Rotate(Ellipse({44, 48}, 4, 12), {44, 48}, 10), palette::kWhite, 0.45f);
}

void PaintCoinDouble(Pen& pen) {
  Pen back = pen.Frame({4, 6}, 60);
  PaintCoinFigure(back);
  Pen front = pen.Frame({26, 22}, 60);
  PaintCoinFigure(front);
  PaintBadge(pen, {76, 76}, 20, palette::kOrangeTop, palette::kOrangeBottom);
  // "x2" drawn as strokes so the icon needs no font.
  pen.Fill(Capsule({63, 72}, {71, 82}, 2.2f), palette::kWhite);
  pen.Fill(Capsule({71, 72}, {63, 82}, 2.2f), palette::kWhite);
  // This is the top curve of the 2: a ring spanning radii 2.5 to 6.5, kept above y 74 and right of
  // x 80.5, which leaves the upper right arc.
  pen.Fill(Cut(Intersect(Ring({81, 72.5f}, 4.5f, 4), RoundRect(70, 60, 30, 14, 0)), RoundRect(70, 60, 10.5f, 20, 0)),
           palette::kWhite);
  pen.Fill(Capsule({85.5f, 73}, {77, 83}, 2), palette::kWhite);
  pen.Fill(Capsule({77, 83}, {87, 83}, 2), palette::kWhite);
  pen.Fill(Capsule({76.5f, 72}, {77.5f, 71}, 2), palette::kWhite);
}

}  // namespace

void RegisterBuffIconArt() {
  RegisterDesign(kBuffIcons[0], 128, 128, PaintHeroCount);
  RegisterDesign(kBuffIcons[1], 128, 128, PaintHeroSpeed);
  RegisterDesign(kBuffIcons[2], 128, 128, PaintCoinDouble);
}

}  // namespace art
