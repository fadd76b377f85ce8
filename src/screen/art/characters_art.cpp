// SPDX-License-Identifier: MIT
#include <tuple>

#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

// Characters are built back to front from inked shapes: ground shadow, rear parts, body, then face
// and highlights. PaintEye, PaintSparkle and PaintHeroFigure sit outside the unnamed namespace,
// and other art reuses the hero and sparkle painters at different scales through the pen they are
// given. The painters keep no state, so the order of calls within each one is what decides which
// part hides which. RegisterCharacterArt binds the finished figures to their keys and sizes.
constexpr Color kInk = palette::kInk;

void PaintSlime(Pen& pen) {
  pen.GroundShadow({50, 91}, 38, 6, palette::kShadow);
  // The blend radius of 10 melts the dome into the wide base without a crease. The cut at y 91
  // matches the base ellipse's own bottom (68 + 23), so the blend cannot sag below it.
  Shape body =
      Intersect(SmoothUnion(Ellipse({50, 68}, 41, 23), Ellipse({50, 50}, 29, 32), 10), RoundRect(0, 0, 100, 91, 0));
  pen.Inked(body, Vertical(18, Color{168, 246, 120, 255}, 91, Color{34, 160, 96, 255}), 3, kInk);
  // Jelly shine: a long highlight and a drop, as if lit through the body.
  pen.Fill(Rotate(Ellipse({34, 40}, 6, 12), {34, 40}, 25), palette::kWhite, 0.65f);
  pen.Fill(Circle({28, 58}, 3), palette::kWhite, 0.5f);
  // The ellipse hangs below the body, and intersecting it with the body leaves just a dark band
  // along the base.
  pen.Fill(Intersect(body, Ellipse({50, 96}, 44, 12)), Color{20, 120, 80, 255}, 0.35f);
  PaintEye(pen, {39, 56}, 7, 9, Color{40, 130, 70, 255}, 2);
  PaintEye(pen, {61, 56}, 7, 9, Color{40, 130, 70, 255}, 2);
  pen.Fill(Ellipse({29, 67}, 4.5f, 2.5f), palette::kBlush);
  pen.Fill(Ellipse({71, 67}, 4.5f, 2.5f), palette::kBlush);
  Shape mouth = Intersect(Ellipse({50, 70}, 6, 5), RoundRect(0, 70, 100, 30, 0));
  pen.Fill(Grow(mouth, 0.8f), kInk);
  // The tongue circle starts at y 73 and the mouth ends at y 75, so clipping to the mouth leaves a
  // two-unit sliver.
  pen.Fill(Intersect(mouth, Circle({50, 76}, 3)), Color{255, 110, 130, 255});
}

void PaintBat(Pen& pen) {
  pen.GroundShadow({50, 93}, 22, 4, palette::kShadow);
  Color wingTop{124, 72, 190, 255}, wingBottom{70, 32, 124, 255};
  auto wing = [&](float side) {
    // Mirrors x about the centre line at 50: with side 1, x 42 stays 42; with side -1 it becomes
    // 58. Every point of a wing and ear must go through m, or the two sides stop matching.
    auto m = [side](float x, float y) { return Vec2{50 + side * (x - 50), y}; };
    Shape w = Polygon(
        {m(42, 44), m(20, 30), m(4, 26), m(9, 44), m(2, 58), m(16, 56), m(16, 70), m(30, 60), m(38, 64), m(44, 56)});
    pen.Inked(w, Vertical(26, wingTop, 70, wingBottom), 2.5f, kInk);
    pen.Fill(Capsule(m(42, 46), m(8, 30), 1.2f), Lighter(wingTop, 0.35f));
    pen.Fill(Capsule(m(40, 50), m(10, 50), 1.0f), Lighter(wingTop, 0.3f));
    pen.Fill(Capsule(m(40, 54), m(20, 62), 1.0f), Lighter(wingTop, 0.3f));
    Shape ear = Polygon({m(36, 40), m(37, 20), m(47, 34)});
    pen.Inked(ear, Solid(Color{150, 92, 214, 255}), 2, kInk);
    pen.Fill(Polygon({m(38.5f, 36), m(38.5f, 26), m(44, 34)}), Color{255, 150, 190, 255});
  };
  // Both wings come before the body circle, which then covers the inner ends of the wings and
  // ears.
  wing(-1);
  wing(1);
  Vec2 c{50, 52};
  pen.Inked(Circle(c, 20), Sphere(c, 20, Color{156, 96, 220, 255}), 2.8f, kInk);
  pen.Fill(Ellipse({50, 61}, 11, 8), Color{214, 180, 250, 255}, 0.8f);
  PaintEye(pen, {42.5f, 48}, 5.5f, 6, Color{255, 214, 40, 255}, 1.8f);
  PaintEye(pen, {57.5f, 48}, 5.5f, 6, Color{255, 214, 40, 255}, 1.8f);
  pen.Fill(Capsule({45, 58}, {55, 58}, 1.1f), kInk);
  pen.Inked(Polygon({{46, 58}, {48, 64}, {50, 58}}), Solid(palette::kWhite), 0.8f, kInk);
  pen.Inked(Polygon({{50, 58}, {52, 64}, {54, 58}}), Solid(palette::kWhite), 0.8f, kInk);
}

void PaintMushroom(Pen& pen) {
  pen.GroundShadow({50, 92}, 28, 6, palette::kShadow);
  Shape stem = RoundRect(30, 44, 40, 46, 16);
  pen.Inked(stem, Vertical(44, Color{255, 244, 222, 255}, 90, Color{232, 196, 160, 255}), 3, kInk);
  pen.Fill(Ellipse({50, 52}, 16, 5), Color{196, 150, 120, 255}, 0.6f);
  // The dome is cut flat at y 50, and the shallow ellipse then rounds the brim down to y 56.
  Shape cap = Union(Intersect(Ellipse({50, 46}, 47, 36), RoundRect(0, 0, 100, 50, 0)), Ellipse({50, 49}, 45, 7));
  pen.Inked(cap, Sphere({46, 34}, 46, Color{236, 60, 70, 255}), 3, kInk);
  // The first entry spells out std::tuple so the list's element type can be deduced; the bare
  // braces after it convert to that type. Intersecting with the cap keeps a spot from spilling
  // over the outline if it is moved or enlarged.
  for (auto [x, y, r] : {std::tuple{30.f, 30.f, 7.f},
                         {56.f, 19.f, 6.f},
                         {73.f, 35.f, 5.5f},
                         {46.f, 40.f, 4.f},
                         {16.f, 44.f, 3.5f},
                         {84.f, 46.f, 3.f}})
    pen.Fill(Intersect(Circle({x, y}, r), cap), Color{255, 246, 236, 255});
  pen.Fill(Rotate(Ellipse({28, 22}, 9, 4), {28, 22}, -30), palette::kWhite, 0.45f);
  // An iris with zero alpha selects PaintEye's plain bead style.
  PaintEye(pen, {42, 66}, 4, 5.5f, Color{0, 0, 0, 0}, 1.6f);
  PaintEye(pen, {58, 66}, 4, 5.5f, Color{0, 0, 0, 0}, 1.6f);
  pen.Fill(Ellipse({35, 74}, 3.5f, 2), palette::kBlush);
  pen.Fill(Ellipse({65, 74}, 3.5f, 2), palette::kBlush);
  // Taking the same circle, raised by 3 units, out of this one leaves a crescent open at the top,
  // which reads as a smile.
  pen.Fill(Cut(Circle({50, 73}, 4.5f), Circle({50, 70}, 4.5f)), kInk);
}

void PaintGolem(Pen& pen) {
  pen.GroundShadow({50, 92}, 40, 7, palette::kShadow);
  Color stone{156, 166, 188, 255};
  // The side stones reach x 26 and x 74 while the body spans 20 to 80, so painting the body
  // afterwards hides the overlap and makes them look attached.
  for (float x : {14.f, 86.f}) {
    Vec2 c{x, 64};
    pen.Inked(Circle(c, 12), Sphere(c, 12, Darker(stone, 0.1f)), 2.8f, kInk);
  }
  Shape body = RoundRect(20, 20, 60, 70, 18);
  pen.Inked(body, Sphere({46, 44}, 46, stone), 3, kInk);
  // The moss is a strip with two round drips, clipped to the body so that it follows the rounded
  // shoulders and leaves the ink outline uncovered.
  Shape moss = Intersect(body, Union(RoundRect(18, 16, 64, 12, 4), Union(Circle({30, 30}, 4), Circle({64, 31}, 5))));
  pen.Fill(moss, Vertical(18, Color{150, 226, 96, 255}, 36, Color{70, 160, 70, 255}));
  pen.Fill(Capsule({30, 72}, {36, 80}, 1.2f), Darker(stone, 0.5f));
  pen.Fill(Capsule({36, 80}, {33, 86}, 1.0f), Darker(stone, 0.5f));
  pen.Fill(Capsule({66, 60}, {72, 68}, 1.2f), Darker(stone, 0.5f));
  // A rune on the chest and eyes that glow like it.
  Color rune{110, 240, 255, 255};
  pen.Glow({50, 72}, 12, WithAlpha(rune, 0.7f));
  pen.Fill(Ring({50, 72}, 5, 2), rune);
  pen.Fill(Capsule({50, 64}, {50, 80}, 1), rune);
  pen.Fill(Polygon({{30, 38}, {48, 44}, {48, 48}, {30, 43}}), kInk);
  pen.Fill(Polygon({{70, 38}, {52, 44}, {52, 48}, {70, 43}}), kInk);
  // These glows come after the brows, so their light also tints the brows' lower edges.
  for (float x : {40.f, 60.f}) {
    pen.Glow({x, 51}, 9, WithAlpha(rune, 0.8f));
    pen.Fill(Ellipse({x, 51}, 5, 3), Color{230, 255, 255, 255});
  }
  pen.Fill(RoundRect(42, 58, 16, 4, 2), kInk);
}

}  // namespace

// Draws one of two eye styles, chosen by the iris alpha: zero gives a dark bead with a sparkle,
// anything else gives an inked white with iris, pupil and sparkle. The iris sits 0.15 ry low yet
// stays inside the white: with ry 9 its lower edge is 1.35 + 6.48 = 7.83 below the centre. The
// sparkle is up and to the left in both styles, which agrees with the light in Sphere.
void PaintEye(Pen& pen, Vec2 c, float rx, float ry, Color iris, float ink) {
  if (iris.a == 0) {
    // Bead eyes: all pupil, with a sparkle.
    pen.Fill(Ellipse(c, rx, ry), kInk);
    pen.Fill(Circle({c.x - rx * 0.3f, c.y - ry * 0.35f}, rx * 0.4f), palette::kWhite);
    return;
  }
  pen.Inked(Ellipse(c, rx, ry), Solid(palette::kWhite), ink, kInk);
  Vec2 ic{c.x, c.y + ry * 0.15f};
  pen.Fill(Ellipse(ic, rx * 0.7f, ry * 0.72f), Vertical(ic.y - ry, Lighter(iris, 0.3f), ic.y + ry, Darker(iris, 0.3f)));
  pen.Fill(Ellipse(ic, rx * 0.38f, ry * 0.42f), kInk);
  pen.Fill(Circle({c.x - rx * 0.28f, c.y - ry * 0.25f}, rx * 0.26f), palette::kWhite);
}

// The glow reaches 1.4 times the given size, so leave that much room around the centre. The small
// inner radius of 0.22 is what makes the four points thin.
void PaintSparkle(Pen& pen, Vec2 c, float size, Color color) {
  pen.Glow(c, size * 1.4f, WithAlpha(color, 0.7f));
  pen.Fill(Star(c, size, size * 0.22f, 4), color);
  pen.Fill(Circle(c, size * 0.2f), palette::kWhite);
}

void PaintHeroFigure(Pen& pen, Color armour) {
  pen.GroundShadow({50, 92}, 30, 5, palette::kShadow);
  for (float x : {37.f, 63.f}) pen.Inked(Ellipse({x, 86}, 9, 6), Sphere({x, 84}, 9, Darker(armour, 0.25f)), 2.5f, kInk);
  // Plume first so the helmet overlaps its root.
  pen.Inked(Rotate(Ellipse({42, 17}, 8, 13), {42, 17}, -35), Sphere({40, 14}, 12, armour), 2.5f, kInk);
  Vec2 c{50, 54};
  float r = 33;
  pen.Inked(Circle(c, r), Sphere(c, r, armour), 3, kInk);
  // The full body circle was painted in armour colour first; this covers its part above y 55 with
  // steel. Using the same centre and radius for both Sphere paints keeps the shading continuous,
  // and the dark band from y 53 to 58 then hides the join.
  pen.Fill(Intersect(Circle(c, r), RoundRect(0, 0, 100, 55, 0)), Sphere(c, r, palette::kSteel));
  pen.Fill(Intersect(Circle(c, r), RoundRect(0, 53, 100, 5, 0)), Darker(palette::kSteel, 0.35f));
  pen.Fill(Intersect(Circle(c, r), RoundRect(0, 72, 100, 6, 0)),
           Vertical(72, palette::kGoldLight, 78, palette::kGoldDark));
  pen.Inked(RoundRect(45, 71, 10, 8, 2), Solid(palette::kGold), 1.2f, kInk);
  pen.Fill(Capsule({50, 23}, {50, 36}, 2.4f), Lighter(palette::kSteel, 0.6f));
  Shape face = RoundRect(31, 37, 38, 25, 11);
  pen.Inked(face, Vertical(37, palette::kSkin, 62, Darker(palette::kSkin, 0.12f)), 2.2f, kInk);
  PaintEye(pen, {43, 49}, 3.4f, 4.8f, Color{0, 0, 0, 0}, 1);
  PaintEye(pen, {57, 49}, 3.4f, 4.8f, Color{0, 0, 0, 0}, 1);
  pen.Fill(Ellipse({36.5f, 56}, 3.5f, 2), palette::kBlush);
  pen.Fill(Ellipse({63.5f, 56}, 3.5f, 2), palette::kBlush);
  pen.Fill(Cut(Circle({50, 55}, 3), Circle({50, 53}, 3)), kInk);
  // Sword raised in the right hand, blade catching the light.
  pen.Inked(Polygon({{83.3f, 61.2f}, {76.7f, 58.8f}, {95.5f, 13}}),
            Horizontal(77, Color{255, 255, 255, 255}, 88, palette::kSteelDark), 2.2f, kInk);
  pen.Fill(Capsule({80.5f, 58}, {94.5f, 17}, 0.7f), palette::kWhite, 0.9f);
  // The guard covers the base of the blade and the hand covers the middle of the guard, so blade,
  // guard, hand must stay in this order.
  pen.Inked(Capsule({72, 57}, {88, 63}, 2.2f), Vertical(55, palette::kGoldLight, 65, palette::kGoldDark), 1.6f, kInk);
  pen.Inked(Circle({80, 66}, 5.5f), Sphere({80, 66}, 5.5f, armour), 2, kInk);
  PaintSparkle(pen, {92, 21}, 7, Color{255, 255, 220, 255});
}

void RegisterCharacterArt() {
  // PaintHeroFigure takes a colour as well as a pen, so each lambda fixes one. PaintHeroCount
  // repeats these three colours as literals; change them together if the icon is to match the
  // heroes.
  RegisterDesign(kHeroPicture, 144, 144, [](Pen& p) { PaintHeroFigure(p, Color{232, 62, 70, 255}); });
  RegisterDesign(kHeroBluePicture, 144, 144, [](Pen& p) { PaintHeroFigure(p, Color{60, 130, 240, 255}); });
  RegisterDesign(kHeroGreenPicture, 144, 144, [](Pen& p) { PaintHeroFigure(p, Color{70, 190, 90, 255}); });
  RegisterDesign(kMonsterSlime, 220, 220, PaintSlime);
  RegisterDesign(kMonsterBat, 220, 220, PaintBat);
  RegisterDesign(kMonsterMushroom, 220, 220, PaintMushroom);
  RegisterDesign(kMonsterGolem, 220, 220, PaintGolem);
}

}  // namespace art
