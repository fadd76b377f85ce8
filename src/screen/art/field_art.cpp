// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdint>
#include <tuple>

#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

// The play field is painted in its own units: a lawn coloured pixel by pixel, then decorations,
// then a stone rim and edge lines over it. Hash and Noise supply all the irregularity from
// coordinates alone, so repainting gives the same picture. PaintBar serves both bars, with a flag
// that flips it so the trim faces the field. RegisterFieldArt passes each design's own width in
// units, which must agree with the coordinates its painter uses.
constexpr Color kInk = palette::kInk;

// Cheap repeatable value noise: the same field every start, no random source needed.
float Hash(int x, int y) {
  // The casts to unsigned matter: these products overflow, which wraps for uint32_t but would be
  // undefined for int. Negative cells convert cleanly as well.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps the low 16 bits, so the result runs from 0 to 1 with both ends included.
  return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(Vec2 p, float cell) {
  float fx = p.x / cell, fy = p.y / cell;
  // floor is needed rather than a plain cast, which would round -0.5 to 0 and merge the cells on
  // either side of zero.
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  float tx = fx - ix, ty = fy - iy;
  // Smoothstep flattens the slope at cell borders so the grid does not show: 0.25 becomes 0.0625 *
  // 2.5 = 0.156, while 0 and 1 stay put.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
  // Blends along x on the upper and lower corners, then along y between the two. Neighbouring
  // cells hash the same shared corners, so values meet without a seam.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// The point given is the middle of the tuft's base, and the blades rise towards smaller y. The
// middle one is 16 * s tall, or 19.2 units at s 1.2.
void PaintTuft(Pen& pen, Vec2 at, float s) {
  Color g = Darker(palette::kGrassDark, 0.15f);
  pen.Fill(Polygon({{at.x - 6 * s, at.y}, {at.x - 8 * s, at.y - 12 * s}, {at.x - 2 * s, at.y}}), g);
  pen.Fill(Polygon({{at.x - 3 * s, at.y}, {at.x, at.y - 16 * s}, {at.x + 3 * s, at.y}}), g);
  pen.Fill(Polygon({{at.x + 2 * s, at.y}, {at.x + 8 * s, at.y - 11 * s}, {at.x + 6 * s, at.y}}), g);
}

void PaintFlower(Pen& pen, Vec2 at, Color petal) {
  for (int i = 0; i < 5; ++i) {
    // The step is a fifth of a full turn in radians, which spaces five petals evenly.
    float a = i * 1.2566f;
    pen.Fill(Circle({at.x + std::cos(a) * 5, at.y + std::sin(a) * 5}, 4), petal);
  }
  pen.Fill(Circle(at, 3), palette::kGold);
}

// The grass covers the whole playable square (-360..360, the walls' inner faces) so a hero at a
// wall still stands on grass; the thin stone rim lies outside it and stops at the bars' gold rails.
constexpr float kFieldUnits = 734;
// Half of what is left beyond the 720-unit lawn: (734 - 720) / 2 = 7 units on each side.
constexpr float kRim = (kFieldUnits - 720) / 2;

void PaintField(Pen& pen) {
  const float size = kFieldUnits, in = size - 2 * kRim;
  Shape inner = RoundRect(kRim, kRim, in, in, 6);
  Vec2 mid{size / 2, size / 2};
  pen.Fill(inner, [mid](Vec2 p) {
    // Mown stripes, a little mottling, and a soft darkening towards the edges.
    bool stripe = int(std::floor((p.x + p.y) / 80.0f)) % 2 == 0;
    Color c = stripe ? palette::kGrassLight : Mix(palette::kGrassLight, palette::kGrassDark, 0.35f);
    float n = Noise(p, 26) * 0.6f + Noise(p, 9) * 0.4f;
    // The blend weight falls to zero as n nears 0.5, so switching between lighter and darker there
    // leaves no hard line. At the extremes it reaches 0.35.
    c = Mix(c, n > 0.5f ? Lighter(c, 0.3f) : Darker(c, 0.25f), std::fabs(n - 0.5f) * 0.7f);
    float edge = (p - mid).Length() / 440.0f;
    // At the middle of a side the weight is (360 / 440) squared * 0.9, about 0.6. Near the corners
    // it passes 1, and Mix clamps it to full dark grass.
    return Mix(c, palette::kGrassDark, edge * edge * 0.9f);
  });
  pen.Fill(Ring(mid, 118, 5), palette::kWhite, 0.12f);
  pen.Fill(Circle(mid, 8), palette::kWhite, 0.12f);
  pen.Fill(Cut(inner, RoundRect(kRim + 5, kRim + 5, in - 10, in - 10, 4)), kInk, 0.22f);
  const float o = kRim;  // the decorations were placed on a 720-unit lawn
  for (auto [x, y, s] : {std::tuple{70.f, 84.f, 1.2f},
                         {640.f, 110.f, 1.f},
                         {96.f, 620.f, 1.1f},
                         {610.f, 650.f, 1.3f},
                         {360.f, 60.f, 0.9f},
                         {48.f, 360.f, 1.f},
                         {676.f, 400.f, 1.f},
                         {300.f, 676.f, 0.9f}})
    PaintTuft(pen, {x + o, y + o}, s);
  PaintFlower(pen, {112 + o, 70 + o}, Color{255, 255, 255, 255});
  PaintFlower(pen, {656 + o, 620 + o}, Color{255, 170, 200, 255});
  PaintFlower(pen, {56 + o, 560 + o}, Color{255, 220, 120, 255});
  PaintFlower(pen, {600 + o, 56 + o}, Color{200, 190, 255, 255});
  // Stone rim with block seams.
  Shape rim = Cut(RoundRect(0, 0, size, size, 12), inner);
  pen.Fill(rim, [](Vec2 p) {
    float n = Noise(p, 14);
    return Mix(palette::kStone, palette::kStoneDark, 0.25f + n * 0.4f);
  });
  // The 40-unit shift staggers the bottom and left seams against the top and right ones. Ends stop
  // one unit short of the rim's edges, and t runs from 60 to 620, clear of the corners.
  for (float t = 60; t < size - 40; t += 80) {
    pen.Fill(Capsule({t, 1}, {t, kRim - 1}, 1.0f), palette::kStoneDark);
    pen.Fill(Capsule({t + 40, size - kRim + 1}, {t + 40, size - 1}, 1.0f), palette::kStoneDark);
    pen.Fill(Capsule({1, t + 40}, {kRim - 1, t + 40}, 1.0f), palette::kStoneDark);
    pen.Fill(Capsule({size - kRim + 1, t}, {size - 1, t}, 1.0f), palette::kStoneDark);
  }
  pen.Fill(Cut(RoundRect(0, 0, size, size, 12), RoundRect(2, 2, size - 4, size - 4, 10)), kInk, 0.8f);
  pen.Fill(Cut(RoundRect(2, 2, size - 4, size - 4, 10), RoundRect(3.5f, 3.5f, size - 7, size - 7, 9)), palette::kWhite,
           0.35f);
  pen.Fill(Cut(RoundRect(kRim - 1, kRim - 1, in + 2, in + 2, 7), inner), kInk, 0.6f);
}

// The top and bottom bars: a dusk sky with faint stars, framed by a gold trim on the field side.
void PaintBar(Pen& pen, bool top) {
  const float w = 750, h = 300;
  // The two colours swap with the flag, so the same one meets the field in both bars.
  pen.Fill(RoundRect(0, 0, w, h, 0), Vertical(0, top ? palette::kTopBarTop : palette::kTopBarBottom, h,
                                              top ? palette::kTopBarBottom : palette::kTopBarTop));
  for (int i = 0; i < 40; ++i) {
    // A different second argument for x, y, size and opacity keeps the four values of one star
    // unrelated. Both bars get the same star layout because the flag plays no part here.
    Vec2 p{Hash(i, 1) * w, Hash(i, 2) * h};
    pen.Fill(Circle(p, 0.8f + Hash(i, 3) * 1.6f), palette::kWhite, 0.25f + Hash(i, 4) * 0.4f);
  }
  float edge = top ? h - 10 : 0;
  pen.Fill(RoundRect(0, edge, w, 10, 0), Vertical(edge, palette::kGoldLight, edge + 10, palette::kGoldDark));
  pen.Fill(RoundRect(0, top ? h - 2 : 10, w, 2, 0), kInk, 0.6f);
}

}  // namespace

void RegisterFieldArt() {
  RegisterDesign(kFieldBackdrop, int(kFieldUnits), int(kFieldUnits), PaintField, kFieldUnits);
  RegisterDesign(
      kTopBar, 750, 300, [](Pen& p) { PaintBar(p, true); }, 750);
  RegisterDesign(
      kBottomBar, 750, 300, [](Pen& p) { PaintBar(p, false); }, 750);
  RegisterDesign(
      kScreenBackdrop, 75, 134,
      [](Pen& p) {
        p.Fill(RoundRect(0, 0, 75, 134, 0), Vertical(0, Color{56, 44, 120, 255}, 134, Color{26, 20, 64, 255}));
      },
      75);
}

}  // namespace art
