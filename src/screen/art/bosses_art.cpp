// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

// Paints two bosses from vector shapes in a 100-unit box and registers each as a picture. Later
// shapes cover earlier ones, so both figures go from glow and ground shadow through the body to
// the face. y grows downwards: the shadows lie near 92, the crown and horn tips near the top.
// PaintDemonFigure stays outside the unnamed namespace because other art groups borrow it.
constexpr Color kInk = palette::kInk;

void PaintSlimeKing(Pen& pen) {
  pen.Glow({50, 56}, 50, Color{255, 120, 230, 90});
  pen.GroundShadow({50, 92}, 44, 6, palette::kShadow);
  // A wide, low ellipse and a taller one melt into one blob. Their lower ends are at 70 + 22 = 92
  // and 54 + 34 = 88, and the rectangle keeps the blend from sagging below 92, the line of the
  // ground shadow.
  Shape body =
      Intersect(SmoothUnion(Ellipse({50, 70}, 45, 22), Ellipse({50, 54}, 33, 34), 12), RoundRect(0, 0, 100, 92, 0));
  pen.Inked(body, Vertical(20, Color{255, 150, 236, 255}, 92, Color{140, 36, 160, 255}), 2.4f, kInk);
  pen.Fill(Rotate(Ellipse({30, 46}, 5, 11), {30, 46}, 25), palette::kWhite, 0.6f);
  pen.Fill(Circle({25, 62}, 2.5f), palette::kWhite, 0.5f);
  // Angry brows over red eyes.
  PaintEye(pen, {38, 58}, 8, 8, Color{220, 30, 60, 255}, 1.8f);
  PaintEye(pen, {62, 58}, 8, 8, Color{220, 30, 60, 255}, 1.8f);
  pen.Fill(Polygon({{27, 45}, {48, 53}, {47, 56}, {27, 49}}), kInk);
  pen.Fill(Polygon({{73, 45}, {52, 53}, {53, 56}, {73, 49}}), kInk);
  // The rectangle starts at the ellipse's centre line, y = 73, so only the lower half is left: a
  // grin with a flat top.
  Shape mouth = Intersect(Ellipse({50, 73}, 14, 9), RoundRect(0, 73, 100, 30, 0));
  pen.Fill(Grow(mouth, 0.8f), kInk);
  // Clipped to the mouth, because the tongue's ellipse reaches 84 + 4 = 88 while the mouth ends at
  // 73 + 9 = 82.
  pen.Fill(Intersect(mouth, Ellipse({50, 84}, 8, 4)), Color{255, 90, 110, 255});
  for (float x : {41.f, 59.f})
    pen.Inked(Polygon({{x - 3.5f, 73}, {x, 79.5f}, {x + 3.5f, 73}}), Solid(palette::kWhite), 0.6f, kInk);
  // Crown, tilted a little for swagger.
  Shape crown = Rotate(Polygon({{31, 31}, {29, 11}, {40, 21}, {50, 4}, {60, 21}, {71, 11}, {69, 31}}), {50, 24}, 6);
  pen.Inked(crown, Vertical(6, palette::kGoldLight, 31, palette::kGoldDark), 2, kInk);
  // Turned by the same angle about the same point as the crown; change one without the other and
  // the band leaves the crown's edge.
  pen.Fill(Rotate(RoundRect(31, 26, 38, 4, 2), {50, 24}, 6), palette::kGoldDark);
  pen.Inked(Circle({50.5f, 23}, 3.5f), Sphere({50.5f, 23}, 3.5f, Color{240, 40, 70, 255}), 1, kInk);
  // The jewels are not rotated: their centres already follow the tilt, the left one at y = 22 and
  // the right one at 24.5.
  pen.Inked(Circle({39.5f, 22}, 2.3f), Sphere({39.5f, 22}, 2.3f, Color{60, 170, 255, 255}), 1, kInk);
  pen.Inked(Circle({61.5f, 24.5f}, 2.3f), Sphere({61.5f, 24.5f}, 2.3f, Color{80, 230, 120, 255}), 1, kInk);
  PaintSparkle(pen, {52, 5}, 5, Color{255, 255, 200, 255});
}

}  // namespace

void PaintDemonFigure(Pen& pen) {
  pen.Glow({50, 56}, 50, Color{255, 70, 30, 110});
  pen.GroundShadow({50, 93}, 36, 5, palette::kShadow);
  auto horn = [&](float side) {
    // Mirrors x about the centre line at 50: side 1 keeps the horn tip at x = 8, side -1 moves it
    // to 50 - (8 - 50) = 92.
    auto m = [side](float x, float y) { return Vec2{50 + side * (x - 50), y}; };
    Shape h = Polygon({m(38, 36), m(24, 32), m(13, 22), m(8, 6), m(17, 14), m(28, 20), m(42, 28)});
    pen.Inked(h, Vertical(4, Color{255, 246, 222, 255}, 36, Color{176, 140, 118, 255}), 2, kInk);
    pen.Fill(Capsule(m(17, 23), m(22, 19), 0.8f), Color{150, 116, 100, 255});
    pen.Fill(Capsule(m(25, 28), m(30, 23), 0.8f), Color{150, 116, 100, 255});
  };
  horn(-1);
  horn(1);
  Vec2 c{50, 60};
  pen.Inked(Circle(c, 32), Sphere(c, 32, Color{196, 40, 52, 255}), 2.6f, kInk);
  // Pointed ears.
  pen.Inked(Polygon({{20, 52}, {8, 44}, {20, 62}}), Solid(Color{170, 30, 44, 255}), 1.8f, kInk);
  // The left ear mirrored by hand as 100 - x, so 8 becomes 92; the two must be edited together.
  pen.Inked(Polygon({{80, 52}, {92, 44}, {80, 62}}), Solid(Color{170, 30, 44, 255}), 1.8f, kInk);
  Color glow{255, 226, 70, 255};
  for (float side : {-1.f, 1.f}) {
    auto m = [side](float x, float y) { return Vec2{50 + side * (x - 50), y}; };
    pen.Glow(m(39, 55), 12, WithAlpha(glow, 0.8f));
    pen.Inked(Polygon({m(30, 50), m(46, 55), m(44, 60), m(33, 58)}), Solid(glow), 1.4f, kInk);
    pen.Fill(Ellipse(m(40, 56.5f), 1.4f, 2.6f), kInk);
    pen.Fill(Polygon({m(26, 42), m(48, 51), m(47, 54), m(27, 46)}), kInk);
  }
  Shape mouth = Intersect(Ellipse({50, 70}, 19, 12), RoundRect(0, 70, 100, 30, 0));
  pen.Fill(Grow(mouth, 0.8f), kInk);
  // Only a sliver shows: the tongue starts at 84 - 5 = 79 and the mouth ends at 70 + 12 = 82.
  pen.Fill(Intersect(mouth, Ellipse({50, 84}, 10, 5)), Color{255, 100, 60, 255}, 0.8f);
  for (float x : {37.f, 44.f, 56.f, 63.f})
    pen.Fill(Intersect(mouth, Polygon({{x - 3, 69}, {x, 75}, {x + 3, 69}})), palette::kWhite);
  // The lower teeth start at y = 82, but at x = 42 the mouth has already curved up to about 81, so
  // the clip fits their base to the lip.
  for (float x : {42.f, 58.f})
    pen.Fill(Intersect(mouth, Polygon({{x - 2.5f, 82}, {x, 77}, {x + 2.5f, 82}})), palette::kWhite);
}

void RegisterBossArt() {
  // The design is 100 units wide by default, so one unit becomes 4.4 texture pixels.
  RegisterDesign(kBossSlimeKing, 440, 440, PaintSlimeKing);
  RegisterDesign(kBossDemon, 440, 440, PaintDemonFigure);
}

}  // namespace art
