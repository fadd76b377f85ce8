// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

constexpr Color kInk = palette::kInk;
// Dark basalt with molten seams: heavy and warm, unlike the grey field golems.
constexpr Color kBasalt{104, 84, 122, 255};
constexpr Color kBasaltDark{62, 46, 82, 255};
constexpr Color kLava{255, 138, 36, 255};
constexpr Color kLavaLight{255, 226, 110, 255};
constexpr Color kCrystal{196, 110, 255, 255};
constexpr Color kCrystalDark{110, 40, 190, 255};

// A glowing seam in the rock: a soft halo under a thin bright line.
void Seam(Pen& pen, std::initializer_list<Vec2> points, float width) {
  const Vec2* prev = nullptr;
  for (const Vec2& p : points) {
    if (prev) {
      pen.Fill(Capsule(*prev, p, width * 2.4f), kLava, 0.35f, width * 1.5f);
      pen.Fill(Capsule(*prev, p, width), kLavaLight);
    }
    prev = &p;
  }
}

// A crystal shard standing on its base, leaning by `lean` degrees.
void Shard(Pen& pen, Vec2 base, float height, float width, float lean) {
  Shape s = Rotate(Polygon({{base.x - width, base.y},
                            {base.x - width * 0.7f, base.y - height * 0.7f},
                            {base.x, base.y - height},
                            {base.x + width * 0.7f, base.y - height * 0.7f},
                            {base.x + width, base.y}}),
                   base, lean);
  pen.Inked(s, Horizontal(base.x - width, Lighter(kCrystal, 0.45f), base.x + width, kCrystalDark), 1.3f, kInk);
  pen.Fill(Rotate(Polygon({{base.x - width * 0.35f, base.y - 1},
                           {base.x - width * 0.2f, base.y - height * 0.8f},
                           {base.x + width * 0.05f, base.y - height * 0.72f},
                           {base.x - width * 0.05f, base.y - 1}}),
                  base, lean),
           palette::kWhite, 0.45f);
}

void PaintTitan(Pen& pen) {
  pen.Glow({50, 58}, 52, Color{255, 110, 40, 80});
  pen.Glow({50, 40}, 34, Color{190, 90, 255, 60});
  pen.GroundShadow({50, 94}, 46, 5, palette::kShadow);

  // Stubby legs under a boulder of a body.
  for (float x : {36.f, 64.f}) {
    pen.Inked(RoundRect(x - 9, 76, 18, 17, 6), Sphere({x - 3, 80}, 14, kBasaltDark), 2.4f, kInk);
    pen.Fill(RoundRect(x - 9, 88, 18, 5, 2.5f), Darker(kBasaltDark, 0.3f));
  }
  Shape torso = RoundRect(21, 44, 58, 42, 17);
  pen.Inked(torso, Sphere({42, 54}, 46, kBasalt), 2.8f, kInk);
  Seam(pen, {{30, 58}, {35, 66}, {32, 76}}, 0.8f);
  Seam(pen, {{70, 56}, {66, 64}, {71, 72}}, 0.8f);

  // Arms hanging down to fists that rest on the ground, ready to pound.
  for (float side : {-1.f, 1.f}) {
    auto m = [side](float x, float y) { return Vec2{50 + side * (x - 50), y}; };
    pen.Inked(Capsule(m(21, 52), m(12, 70), 8.5f), Sphere(m(16, 58), 14, kBasaltDark), 2.4f, kInk);
    Vec2 fist = m(11, 79);
    pen.Inked(RoundRect(fist.x - 11, fist.y - 10, 22, 19, 8), Sphere({fist.x - 3, fist.y - 4}, 16, kBasalt), 2.6f,
              kInk);
    for (float k : {-4.f, 2.f}) pen.Fill(Capsule({fist.x + k, fist.y - 8}, {fist.x + k, fist.y - 3}, 0.8f), kInk, 0.7f);
    Seam(pen, {m(8, 84), m(13, 80)}, 0.6f);
  }

  // Shoulder boulders crowned with crystals.
  for (float side : {-1.f, 1.f}) {
    auto m = [side](float x, float y) { return Vec2{50 + side * (x - 50), y}; };
    Shard(pen, m(17, 40), 15, 4, side * -22);
    Shard(pen, m(25, 38), 11, 3.2f, side * -6);
    pen.Inked(Circle(m(21, 48), 12), Sphere(m(18, 45), 12, kBasalt), 2.6f, kInk);
    Seam(pen, {m(15, 48), m(20, 52), m(18, 56)}, 0.6f);
  }

  // The heart of the titan: a molten core in its chest.
  pen.Glow({50, 68}, 15, WithAlpha(kLava, 0.9f));
  Shape core = Polygon({{50, 59}, {57, 67}, {50, 76}, {43, 67}});
  pen.Inked(core, Radial({49, 65}, 9, kLavaLight, kLava), 1.6f, kInk);
  pen.Fill(Polygon({{50, 61}, {53, 66}, {50, 68}, {47, 66}}), palette::kWhite, 0.7f);

  // A big round head: cute in its shape, cross in its face.
  Shape head = RoundRect(28, 17, 44, 35, 15);
  pen.Inked(head, Sphere({44, 28}, 34, Lighter(kBasalt, 0.08f)), 2.8f, kInk);
  pen.Fill(Intersect(head, Ellipse({38, 22}, 9, 4)), palette::kWhite, 0.18f);
  Seam(pen, {{66, 24}, {63, 30}, {67, 35}}, 0.6f);
  for (float side : {-1.f, 1.f}) {
    auto m = [side](float x, float y) { return Vec2{50 + side * (x - 50), y}; };
    pen.Glow(m(40, 35), 9, WithAlpha(kLava, 0.7f));
    PaintEye(pen, m(40, 35), 5.6f, 6.2f, Color{255, 150, 30, 255}, 1.5f);
    pen.Fill(Polygon({m(32, 26.5f), m(47, 30), m(46.5f, 32.5f), m(32, 29.5f)}), kInk);
    pen.Fill(Ellipse(m(34, 43), 3.2f, 1.8f), Color{255, 120, 100, 120});
  }
  // A stern little grin with two tusks poking up.
  Shape mouth = Intersect(Ellipse({50, 44}, 8, 5), RoundRect(0, 44, 100, 10, 0));
  pen.Fill(Grow(mouth, 0.7f), kInk);
  pen.Fill(Intersect(mouth, Ellipse({50, 50}, 5, 2.5f)), Color{255, 110, 70, 255}, 0.8f);
  for (float x : {45.f, 55.f})
    pen.Inked(Polygon({{x - 2, 46}, {x, 40.5f}, {x + 2, 46}}), Solid(Color{255, 248, 226, 255}), 0.6f, kInk);

  // A gold crown set with crystals, a little askew.
  Shape crown = Rotate(Polygon({{32, 21}, {30, 6}, {38, 13}, {44, 2}, {50, 10}, {56, 2}, {62, 13}, {70, 6}, {68, 21}}),
                       {50, 16}, -5);
  pen.Inked(crown, Vertical(2, palette::kGoldLight, 21, palette::kGoldDark), 2, kInk);
  pen.Fill(Rotate(RoundRect(32, 17, 36, 4, 2), {50, 16}, -5), palette::kGoldDark);
  for (Vec2 g : {Vec2{40.5f, 15.5f}, Vec2{50, 14.8f}, Vec2{59.5f, 14}}) {
    const float r = g.x == 50 ? 3.2f : 2.3f;
    pen.Inked(Circle(g, r), Sphere(g, r, g.x == 50 ? kCrystal : Color{255, 70, 90, 255}), 0.9f, kInk);
  }
  PaintSparkle(pen, {44, 3}, 4, Color{255, 250, 210, 255});
  PaintSparkle(pen, {84, 30}, 3.5f, Color{230, 190, 255, 255});
}

}  // namespace

void RegisterWorldBossArt() { RegisterDesign(kWorldBossPicture, 512, 512, PaintTitan); }

}  // namespace art
