// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>

#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

constexpr float kTau = 6.28318530717958647692f;

void PaintHitStar(Pen& pen) {
  pen.Glow({50, 50}, 50, Color{255, 230, 120, 200});
  pen.Fill(Star({50, 50}, 48, 14, 8), Radial({50, 50}, 48, Color{255, 255, 230, 255}, Color{255, 170, 40, 230}));
  pen.Fill(Star({50, 50}, 30, 10, 8, 22.5f), Color{255, 255, 255, 240});
  pen.Fill(Circle({50, 50}, 10), palette::kWhite);
}

// Three comet tails chasing each other round a ring, brightest at their heads.
void PaintWhirlwind(Pen& pen) {
  Vec2 c{50, 50};
  pen.Fill(Circle(c, 48), Radial(c, 48, Color{170, 240, 255, 30}, Color{120, 210, 255, 90}));
  auto swirl = [c](float radius, float width, Color col, int tails) {
    return [=](Vec2 p) {
      Vec2 q = p - c;
      float a = std::atan2(q.y, q.x) / kTau + 0.5f;  // 0..1 round the ring
      float along = a * tails - std::floor(a * tails);
      // A long tail that swells to a rounded head, then fades off quickly.
      float tail = along < 0.85f ? (along / 0.85f) * (along / 0.85f) : (1.0f - along) / 0.15f;
      float r = q.Length();
      float across = 1.0f - std::min(1.0f, std::fabs(r - radius) / (width * 0.5f));
      return WithAlpha(col, tail * std::sqrt(across));
    };
  };
  pen.Fill(Ring(c, 40, 18), swirl(40, 18, Color{110, 210, 255, 255}, 3));
  pen.Fill(Ring(c, 40, 7), swirl(40, 7, Color{255, 255, 255, 255}, 3));
  pen.Fill(Ring(c, 27, 12), swirl(27, 12, Color{170, 236, 255, 230}, 3));
  pen.Fill(Ring(c, 27, 4), swirl(27, 4, Color{255, 255, 255, 230}, 3));
  pen.Fill(Ring(c, 47, 2.5f), Color{200, 246, 255, 150});
}

// A crescent bulging towards +x, the way the cut travels.
void PaintCrossCut(Pen& pen) {
  Shape moon = Cut(Circle({48, 50}, 40), Circle({30, 50}, 40));
  pen.Fill(Grow(moon, 5), Color{90, 190, 255, 150}, 1.0f, 8);
  pen.Fill(moon, Horizontal(58, Color{150, 220, 255, 220}, 88, Color{255, 255, 255, 255}));
  pen.Fill(Cut(Circle({49, 50}, 36), Circle({36, 50}, 36)), palette::kWhite);
}

void PaintOctaCut(Pen& pen) {
  Shape moon = Cut(Circle({44, 50}, 34), Circle({28, 50}, 36));
  pen.Fill(Grow(moon, 5), Color{255, 110, 220, 150}, 1.0f, 8);
  pen.Fill(moon, Horizontal(50, Color{255, 150, 230, 230}, 78, Color{255, 255, 255, 255}));
}

// The beam's design is 720 x 60 units, the size it is laid out at.
void PaintBeam(Pen& pen) {
  pen.Fill(Capsule({22, 30}, {698, 30}, 16), Color{255, 170, 40, 170}, 1.0f, 16);
  pen.Fill(Capsule({14, 30}, {706, 30}, 12), Vertical(18, Color{255, 220, 90, 255}, 42, Color{255, 120, 30, 255}));
  pen.Fill(Capsule({10, 30}, {710, 30}, 6), Color{255, 255, 230, 255});
  for (float x = 60; x < 700; x += 90) {
    pen.Fill(Star({x, 30}, 11, 2.5f, 4), Color{255, 255, 255, 230});
  }
}

}  // namespace

void RegisterEffectArt() {
  RegisterDesign(kHitFlash, 96, 96, PaintHitStar);
  RegisterDesign(kWhirlwind, 300, 300, PaintWhirlwind);
  RegisterDesign(kCrossCut, 160, 160, PaintCrossCut);
  RegisterDesign(kOctaCut, 160, 160, PaintOctaCut);
  RegisterDesign(kBeam, 720, 60, PaintBeam, 720);
}

}  // namespace art
