// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/looks.h"
#include "screen/palette.h"

namespace art {
namespace {

// Coins, gems and the orb are each painted once as a figure in a shared coordinate square, centred
// near 50. RegisterItemArt registers the same figure under a picture key and a larger icon key, so
// one change to a figure alters both. The coin figure is also drawn by the buff icons through a
// scaled pen.
constexpr Color kInk = palette::kInk;

}  // namespace

void PaintCoinFigure(Pen& pen) {
  Vec2 c{50, 50};
  pen.Inked(Circle(c, 44), Vertical(6, palette::kGoldLight, 94, palette::kCoinDark), 4, kInk);
  // The gradient runs opposite to the rim's, dark at the top, so this band looks like a sunken
  // groove.
  pen.Fill(Circle(c, 34), Vertical(16, palette::kCoinDark, 84, palette::kGoldLight));
  pen.Fill(Circle(c, 30), Sphere(c, 30, palette::kCoin));
  pen.Fill(Grow(Star(c, 19, 8.5f, 5), 2.5f), palette::kCoinDark);
  pen.Fill(Star(c, 19, 8.5f, 5), Vertical(31, palette::kGoldLight, 69, palette::kGold));
  pen.Fill(Rotate(Ellipse({32, 28}, 10, 4.5f), {32, 28}, -40), palette::kWhite, 0.7f);
}

// A cut gem seen from the front: table on top, facets catching light differently.
void PaintGemFigure(Pen& pen, Color light, Color dark) {
  Vec2 tl{22, 30}, tr{78, 30}, l{6, 42}, r{94, 42}, b{50, 94}, t1{36, 14}, t2{64, 14};
  Shape gem = Polygon({t1, t2, tr, r, b, l, tl});
  pen.Fill(Grow(Polygon({t1, t2, r, b, l}), 4), kInk);
  // The dark base lies under all the facets because their anti-aliased edges are partly
  // transparent where they meet; without it the ink would show through as lines.
  pen.Fill(Polygon({t1, t2, r, b, l}), dark);
  pen.Fill(Polygon({t1, t2, {70, 42}, {30, 42}}), Lighter(light, 0.55f));
  // The facets get darker from left to right, in keeping with light from the upper left.
  pen.Fill(Polygon({t1, {30, 42}, l}), Lighter(light, 0.2f));
  pen.Fill(Polygon({t2, r, {70, 42}}), Mix(light, dark, 0.45f));
  pen.Fill(Polygon({l, {30, 42}, b}), light);
  pen.Fill(Polygon({{30, 42}, {70, 42}, b}), Mix(light, dark, 0.2f));
  pen.Fill(Polygon({{70, 42}, r, b}), dark);
  pen.Fill(Polygon({{40, 18}, {52, 18}, {44, 36}, {36, 36}}), palette::kWhite, 0.75f);
  (void)gem;
  PaintSparkle(pen, {76, 22}, 11, palette::kWhite);
}

// A glowing violet orb with a phoenix feather of flame inside.
void PaintRebirthOrbFigure(Pen& pen) {
  Vec2 c{50, 52};
  pen.Glow(c, 50, Color{210, 120, 255, 150});
  // The gradient's centre is moved to the upper left, and its radius of 50 nearly reaches the far
  // rim: the offset is 12.8 and the orb's radius 38.
  pen.Inked(Circle(c, 38), Radial({42, 42}, 50, Color{240, 200, 255, 255}, palette::kRebirthDark), 4, kInk);
  Shape flame =
      Polygon({{50, 24}, {60, 40}, {64, 56}, {58, 70}, {50, 76}, {42, 70}, {36, 56}, {42, 46}, {46, 54}, {48, 40}});
  pen.Fill(Grow(flame, 3), Color{255, 170, 255, 160}, 1.0f, 3);
  pen.Fill(flame, Vertical(24, palette::kWhite, 76, Color{255, 190, 120, 255}));
  pen.Fill(Rotate(Ellipse({36, 34}, 10, 5), {36, 34}, -40), palette::kWhite, 0.6f);
}

void RegisterItemArt() {
  // Lambdas without captures adapt the figures to painters that take just a pen, and fix each
  // gem's colours in one place for both of its sizes.
  auto coin = [](Pen& p) { PaintCoinFigure(p); };
  auto diamond = [](Pen& p) { PaintGemFigure(p, palette::kDiamond, palette::kDiamondDark); };
  auto blue = [](Pen& p) { PaintGemFigure(p, palette::kBlueGem, palette::kBlueGemDark); };
  auto orb = [](Pen& p) { PaintRebirthOrbFigure(p); };
  RegisterDesign(screen::kCoinPicture, 80, 80, coin);
  RegisterDesign(screen::kDiamondPicture, 80, 80, diamond);
  RegisterDesign(screen::kBlueDiamondPicture, 80, 80, blue);
  RegisterDesign(screen::kRebirthPointPicture, 80, 80, orb);
  RegisterDesign(kCoinIcon, 112, 112, coin);
  RegisterDesign(kDiamondIcon, 112, 112, diamond);
  RegisterDesign(kBlueDiamondIcon, 112, 112, blue);
  RegisterDesign(kRebirthPointIcon, 112, 112, orb);
}

}  // namespace art
