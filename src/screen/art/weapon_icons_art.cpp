// SPDX-License-Identifier: MIT
#include <cmath>

#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

constexpr Color kInk = palette::kInk;
constexpr Color kWood{170, 106, 60, 255};

// A straight sword from hilt to tip, in the given blade colours, with a glow of the same hue.
void PaintSword(Pen& pen, Vec2 hilt, Vec2 tip, Color bladeLight, Color bladeDark, Color glow) {
  Vec2 d = (tip - hilt).Normalized();
  Vec2 n{-d.y, d.x};
  Vec2 base = hilt + d * 14.0f;
  pen.Fill(Capsule(base, tip, 8), WithAlpha(glow, 0.55f), 1.0f, 8);
  Shape blade =
      Polygon({base + n * 6.0f, tip - d * 10.0f + n * 5.0f, tip, tip - d * 10.0f - n * 5.0f, base - n * 6.0f});
  pen.Inked(blade, Horizontal(base.x - 6, bladeLight, base.x + 6, bladeDark), 2.5f, kInk);
  pen.Fill(Capsule(base + n * 1.5f, tip - d * 6.0f + n * 1.0f, 1.0f), palette::kWhite, 0.85f);
  pen.Inked(Capsule(base - n * 14.0f, base + n * 14.0f, 3.5f),
            Vertical(base.y - 4, palette::kGoldLight, base.y + 4, palette::kGoldDark), 2, kInk);
  pen.Inked(Capsule(hilt + d * 2.0f, base, 3.2f), Solid(Color{110, 60, 40, 255}), 2, kInk);
  pen.Inked(Circle(hilt, 5), Sphere(hilt, 5, palette::kGold), 2, kInk);
  PaintSparkle(pen, tip - d * 12.0f + n * 5.0f, 7, palette::kWhite);
}

void PaintAxe(Pen& pen) {
  pen.Inked(Capsule({28, 90}, {64, 14}, 4.5f), Horizontal(24, Lighter(kWood, 0.3f), 70, Darker(kWood, 0.3f)), 2.5f,
            kInk);
  pen.Fill(Capsule({34, 78}, {38, 70}, 5), Darker(kWood, 0.4f));
  Shape head = Polygon({{56, 22}, {76, 6}, {94, 26}, {92, 50}, {72, 42}, {60, 34}});
  pen.Inked(head, Horizontal(56, palette::kSteelDark, 94, Color{240, 246, 255, 255}), 2.8f, kInk);
  pen.Fill(Capsule({78, 9}, {92, 28}, 1.5f), palette::kWhite);
  pen.Fill(Capsule({92, 28}, {91, 46}, 1.5f), palette::kWhite);
  pen.Inked(Polygon({{58, 24}, {44, 18}, {56, 34}}), Solid(palette::kSteelDark), 2, kInk);
  pen.Inked(Circle({62, 28}, 4), Sphere({62, 28}, 4, palette::kGold), 1.5f, kInk);
  PaintSparkle(pen, {86, 16}, 7, palette::kWhite);
}

void PaintScepter(Pen& pen) {
  pen.Inked(Capsule({34, 92}, {60, 36}, 4), Horizontal(30, palette::kGoldLight, 64, palette::kGoldDark), 2.5f, kInk);
  for (float t : {0.3f, 0.6f}) {
    Vec2 p = Vec2{34, 92} + (Vec2{60, 36} - Vec2{34, 92}) * t;
    pen.Inked(Circle(p, 5), Sphere(p, 5, palette::kGold), 1.5f, kInk);
  }
  for (float side : {-1.f, 1.f}) {
    auto m = [side](float x, float y) { return Vec2{62 + side * (x - 62), y}; };
    pen.Inked(Polygon({m(56, 36), m(36, 20), m(40, 30), m(32, 30), m(44, 40), m(38, 42), m(54, 46)}),
              Vertical(20, palette::kWhite, 46, Color{200, 210, 240, 255}), 2, kInk);
  }
  pen.Glow({62, 26}, 26, Color{255, 80, 120, 140});
  pen.Inked(Circle({62, 26}, 13), Sphere({62, 26}, 13, Color{236, 40, 80, 255}), 2.5f, kInk);
  pen.Inked(Star({62, 9}, 6, 3, 5), Solid(palette::kGold), 1.5f, kInk);
  PaintSparkle(pen, {56, 20}, 6, palette::kWhite);
}

void PaintScythe(Pen& pen) {
  pen.Inked(Capsule({30, 94}, {60, 10}, 3.8f), Horizontal(26, Color{120, 80, 120, 255}, 64, Color{56, 30, 70, 255}),
            2.5f, kInk);
  Shape blade = Intersect(Cut(Circle({42, 42}, 36), Circle({50, 52}, 34)), RoundRect(0, 0, 62, 56, 0));
  pen.Fill(Grow(blade, 3), Color{190, 120, 255, 120}, 1.0f, 6);
  pen.Inked(blade, Vertical(6, Color{246, 240, 255, 255}, 50, Color{150, 120, 200, 255}), 2.5f, kInk);
  pen.Inked(Circle({58, 16}, 4.5f), Sphere({58, 16}, 4.5f, Color{180, 80, 255, 255}), 1.5f, kInk);
  PaintSparkle(pen, {14, 30}, 7, palette::kWhite);
}

void PaintShadowDagger(Pen& pen) {
  Color violet{170, 90, 255, 255};
  pen.Glow({50, 40}, 46, WithAlpha(violet, 0.55f));
  Shape blade = Polygon({{50, 6}, {60, 30}, {58, 62}, {42, 62}, {40, 30}});
  pen.Inked(blade, Horizontal(40, Color{120, 90, 170, 255}, 60, Color{30, 14, 60, 255}), 2.5f, kInk);
  pen.Fill(Capsule({50, 12}, {50, 58}, 1.2f), Color{220, 180, 255, 255});
  pen.Inked(Polygon({{30, 60}, {70, 60}, {64, 68}, {36, 68}}),
            Vertical(60, Color{110, 80, 140, 255}, 68, Color{40, 24, 60, 255}), 2, kInk);
  pen.Inked(Capsule({50, 70}, {50, 86}, 4), Solid(Color{60, 34, 70, 255}), 2, kInk);
  pen.Inked(Circle({50, 91}, 5), Sphere({50, 91}, 5, violet), 2, kInk);
  pen.Inked(Circle({50, 64}, 3), Sphere({50, 64}, 3, Color{255, 60, 120, 255}), 1, kInk);
}

void PaintGoldenHand(Pen& pen) {
  pen.Glow({50, 52}, 50, Color{255, 220, 80, 150});
  Shape hand = RoundRect(30, 46, 42, 40, 14);
  hand = Union(hand, Capsule({37, 50}, {35, 22}, 5.5f));
  hand = Union(hand, Capsule({46, 48}, {46, 13}, 5.5f));
  hand = Union(hand, Capsule({55, 48}, {57, 15}, 5.5f));
  hand = Union(hand, Capsule({64, 52}, {67, 26}, 5));
  hand = Union(hand, Capsule({34, 68}, {18, 50}, 6));
  pen.Inked(hand, Sphere({46, 44}, 50, palette::kGold), 2.8f, kInk);
  for (float x : {41.f, 50.5f, 60.f}) pen.Fill(Capsule({x, 50}, {x, 42}, 0.9f), palette::kGoldDark);
  pen.Fill(Rotate(Ellipse({44, 62}, 8, 4), {44, 62}, -20), palette::kWhite, 0.55f);
  PaintSparkle(pen, {82, 18}, 8, palette::kWhite);
  PaintSparkle(pen, {16, 28}, 6, palette::kWhite);
  PaintSparkle(pen, {84, 74}, 5, palette::kWhite);
}

void PaintPhoenix(Pen& pen) {
  pen.Glow({50, 52}, 50, Color{255, 140, 40, 160});
  Color top{255, 236, 110, 255}, bottom{236, 60, 30, 255};
  for (float side : {-1.f, 1.f}) {
    auto m = [side](float x, float y) { return Vec2{50 + side * (x - 50), y}; };
    pen.Inked(Polygon({m(48, 50), m(8, 18), m(16, 40), m(4, 42), m(18, 56), m(10, 62), m(40, 66)}),
              Vertical(18, top, 66, bottom), 2.2f, kInk);
  }
  pen.Inked(Polygon({{42, 64}, {34, 94}, {50, 82}, {66, 94}, {58, 64}}), Vertical(64, bottom, 94, top), 2.2f, kInk);
  pen.Inked(Ellipse({50, 56}, 10, 15), Vertical(42, top, 70, Color{255, 130, 40, 255}), 2.2f, kInk);
  pen.Inked(Circle({50, 34}, 8), Sphere({50, 34}, 8, Color{255, 190, 60, 255}), 2.2f, kInk);
  pen.Inked(Polygon({{50, 18}, {54, 27}, {46, 27}}), Solid(Color{255, 90, 40, 255}), 1.5f, kInk);
  pen.Inked(Polygon({{55, 33}, {63, 36}, {55, 38}}), Solid(palette::kGold), 1.2f, kInk);
  pen.Fill(Circle({51.5f, 32.5f}, 1.6f), kInk);
}

}  // namespace

void RegisterWeaponIconArt() {
  RegisterDesign(kWeaponIcons[0], 220, 220, PaintAxe);
  RegisterDesign(kWeaponIcons[1], 220, 220, PaintScepter);
  RegisterDesign(kWeaponIcons[2], 220, 220, [](Pen& p) {
    PaintSword(p, {20, 80}, {86, 14}, Color{255, 236, 150, 255}, Color{230, 110, 30, 255}, Color{255, 140, 40, 255});
  });
  RegisterDesign(kWeaponIcons[3], 220, 220, [](Pen& p) {
    PaintSword(p, {80, 80}, {14, 14}, Color{230, 250, 255, 255}, Color{60, 150, 230, 255}, Color{90, 200, 255, 255});
  });
  RegisterDesign(kWeaponIcons[4], 220, 220, PaintScythe);
  RegisterDesign(kWeaponIcons[5], 220, 220, PaintShadowDagger);
  RegisterDesign(kWeaponIcons[6], 220, 220, PaintGoldenHand);
  RegisterDesign(kWeaponIcons[7], 220, 220, [](Pen& p) { PaintDemonFigure(p); });
  RegisterDesign(kWeaponIcons[8], 220, 220, PaintPhoenix);
}

}  // namespace art
