// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/art/paint_kit.h"
#include "screen/palette.h"

namespace art {

// The launcher icon: the red knight leaping over a coin on the game's own panel colours. Painted
// from the same vector shapes as the game, so every size is sharp; small sizes keep the knight
// large because that is what reads at 48 pixels.
void PaintAppIcon(PixelCanvas& canvas) {
  Pen pen(canvas, 100);
  const Shape tile = RoundRect(3, 3, 94, 94, 21);
  pen.Inked(tile, Vertical(3, palette::kPanelTop, 97, palette::kPanelBottom), 2.5f, palette::kPanelEdge);
  pen.Fill(Cut(tile, Grow(tile, -2.2f)), palette::kPanelRim, 0.55f);
  pen.Glow({50, 56}, 44, WithAlpha(palette::kGoldLight, 0.55f));
  Pen coin = pen.Frame({56, 56}, 34);
  PaintCoinFigure(coin);
  Pen hero = pen.Frame({6, 4}, 80);
  PaintHeroFigure(hero, Color{232, 62, 70, 255});
}

}  // namespace art
