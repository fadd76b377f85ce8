// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/render/picture.h"
#include "screen/art/art.h"
#include "screen/art/art_groups.h"
#include "screen/palette.h"

namespace art {
namespace {

constexpr Color kInk = palette::kInk;

// UI designs are laid out in pixels: one design unit is one pixel of the texture.
void RegisterUi(const std::string& name, int w, int h, std::function<void(Pen&, float, float)> paint) {
  RegisterDesign(
      name, w, h, [paint = std::move(paint), w, h](Pen& p) { paint(p, float(w), float(h)); }, float(w));
}

void PaintPanel(Pen& pen, float w, float h, float radius, Color top, Color bottom, Color rim) {
  pen.Fill(RoundRect(0, 0, w, h, radius), palette::kPanelEdge);
  Shape body = RoundRect(3, 3, w - 6, h - 6, radius - 2);
  pen.Fill(body, Vertical(3, top, h - 3, bottom));
  pen.Fill(Cut(RoundRect(6, 6, w - 12, h - 12, radius - 4), RoundRect(8, 8, w - 16, h - 16, radius - 5)), rim, 0.55f);
  pen.Fill(Intersect(body, RoundRect(-40, -40, w + 80, h * 0.38f + 40, 40)), palette::kWhite, 0.07f, 24);
}

void PaintButton(Pen& pen, float w, float h, Color top, Color bottom) {
  float r = h * 0.3f;
  pen.Fill(RoundRect(0, 2, w, h - 2, r), kInk);
  pen.Fill(RoundRect(3, 8, w - 6, h - 11, r - 2), Darker(bottom, 0.3f));  // the lip under the face
  Shape face = RoundRect(3, 4, w - 6, h - 14, r - 2);
  pen.Fill(face, Vertical(4, top, h - 10, bottom));
  pen.Fill(Intersect(face, RoundRect(10, 7, w - 20, (h - 14) * 0.42f, r * 0.6f)), palette::kWhite, 0.35f);
  pen.Fill(Cut(face, Translate(face, {0, 2})), Lighter(top, 0.6f), 0.8f);
}

void PaintTab(Pen& pen, float w, float h, bool selected) {
  Shape outer = RoundRect(0, 0, w, h + 20, 22);  // rounded on top only: the bottom runs off the edge
  pen.Fill(Intersect(outer, RoundRect(0, 0, w, h, 0)), palette::kPanelEdge);
  Shape face = Intersect(RoundRect(3, 3, w - 6, h + 20, 19), RoundRect(0, 0, w, h, 0));
  if (selected) {
    pen.Fill(face, Vertical(3, palette::kOrangeTop, h, palette::kOrangeBottom));
    pen.Fill(Intersect(face, RoundRect(0, 0, w, h * 0.45f, 0)), palette::kWhite, 0.3f);
  } else {
    pen.Fill(face, Vertical(3, Color{76, 88, 170, 255}, h, Color{40, 44, 100, 255}));
    pen.Fill(Intersect(face, RoundRect(0, 0, w, h * 0.45f, 0)), palette::kWhite, 0.1f);
  }
}

void PaintLock(Pen& pen, bool open) {
  Vec2 c{30, 24};
  Shape shackle = Intersect(Ring(c, 12, 6), RoundRect(0, 0, 60, 26, 0));
  shackle = Union(shackle, Capsule({18, 24}, {18, 32}, 3));
  shackle = Union(shackle, Capsule({42, 24}, {42, 32}, 3));
  if (open) shackle = Translate(Rotate(shackle, {18, 32}, -28), {0, -4});
  pen.Inked(shackle, Solid(palette::kSteel), 2, kInk);
  Shape body = RoundRect(10, 28, 40, 28, 8);
  pen.Inked(body,
            Vertical(28, open ? palette::kGreenTop : palette::kGoldLight, 56,
                     open ? palette::kGreenBottom : palette::kGoldDark),
            2.5f, kInk);
  pen.Fill(Circle({30, 39}, 4), kInk);
  pen.Fill(Capsule({30, 40}, {30, 48}, 2), kInk);
}

void PaintPowerIcon(Pen& pen) {
  pen.Glow({30, 30}, 30, Color{255, 150, 60, 140});
  for (float side : {-1.f, 1.f}) {
    auto m = [side](float x, float y) { return Vec2{30 + side * (x - 30), y}; };
    pen.Inked(Capsule(m(14, 46), m(50, 8), 3.2f), Horizontal(10, palette::kWhite, 50, palette::kSteelDark), 2, kInk);
    pen.Inked(Capsule(m(12, 36), m(24, 48), 2.6f), Solid(palette::kGold), 1.5f, kInk);
    pen.Inked(Circle(m(9, 51), 3.5f), Solid(palette::kGold), 1.5f, kInk);
  }
}

void PaintSpinner(Pen& pen) {
  constexpr int kDots = 12;
  for (int i = 0; i < kDots; ++i) {
    float a = i * 6.2831853f / kDots;
    Vec2 p{60 + std::cos(a) * 44, 60 + std::sin(a) * 44};
    float t = float(i + 1) / kDots;
    pen.Glow(p, 14 * t + 4, WithAlpha(Color{140, 220, 255, 255}, 0.5f * t));
    pen.Fill(Circle(p, 4 + 5 * t), palette::kWhite, 0.25f + 0.75f * t);
  }
}

void PaintMsgBackdrop(Pen& p, float w, float h) {
  p.Fill(RoundRect(0, 0, w, h, std::min(h / 2, 40.0f)), Color{12, 8, 30, 200}, 1.0f, 4);
}

}  // namespace

std::string MsgBackdrop(int width, int height) {
  std::string name = std::string(kMsgBackdrop) + "_" + std::to_string(width) + "x" + std::to_string(height);
  if (!platform::PictureLibrary::Instance().Has(name)) RegisterUi(name, width, height, PaintMsgBackdrop);
  return name;
}

void RegisterUiArt() {
  RegisterUi(kMenuPanel, 740, 232, [](Pen& p, float w, float h) {
    PaintPanel(p, w, h, 26, palette::kPanelTop, palette::kPanelBottom, palette::kPanelRim);
  });
  RegisterUi(kDialogPanel, 640, 780, [](Pen& p, float w, float h) {
    PaintPanel(p, w, h, 34, palette::kPanelTop, palette::kPanelBottom, palette::kPanelRim);
    Shape band = RoundRect(24, 18, w - 48, 78, 22);
    p.Fill(band, Vertical(18, palette::kOrangeTop, 96, palette::kOrangeBottom));
    p.Fill(Intersect(band, RoundRect(0, 18, w, 34, 0)), palette::kWhite, 0.25f);
  });
  for (auto [name, height] : {std::pair{kWeaponViewPanel, 1090}, std::pair{kFeaturePanel, 960}}) {
    RegisterUi(name, 700, height, [](Pen& p, float w, float h) {
      PaintPanel(p, w, h, 34, palette::kPanelTop, palette::kPanelBottom, palette::kPanelRim);
      Shape band = RoundRect(24, 18, w - 48, 70, 22);
      p.Fill(band, Vertical(18, palette::kOrangeTop, 88, palette::kOrangeBottom));
      p.Fill(Intersect(band, RoundRect(0, 18, w, 30, 0)), palette::kWhite, 0.25f);
    });
  }
  RegisterUi(kOfferPanel, 560, 440, [](Pen& p, float w, float h) {
    PaintPanel(p, w, h, 30, palette::kPanelTop, palette::kPanelBottom, palette::kPanelRim);
    Shape band = RoundRect(22, 16, w - 44, 66, 20);
    p.Fill(band, Vertical(16, palette::kOrangeTop, 82, palette::kOrangeBottom));
    p.Fill(Intersect(band, RoundRect(0, 16, w, 28, 0)), palette::kWhite, 0.25f);
  });
  RegisterUi(kListInset, 560, 456, [](Pen& p, float w, float h) {
    p.Fill(RoundRect(0, 0, w, h, 20), Vertical(0, palette::kInsetTop, h, palette::kInsetBottom), 0.92f);
    p.Fill(Cut(RoundRect(0, 0, w, h, 20), RoundRect(2, 2, w - 4, h - 4, 18)), palette::kPanelRim, 0.4f);
  });
  RegisterUi(kShade, 15, 27, [](Pen& p, float w, float h) { p.Fill(RoundRect(0, 0, w, h, 0), Color{8, 4, 24, 160}); });
  RegisterUi(kSkillRowPanel, 660, 120, [](Pen& p, float w, float h) {
    p.Fill(RoundRect(0, 0, w, h, 20), Vertical(0, palette::kInsetTop, h, palette::kInsetBottom), 0.9f);
    p.Fill(Cut(RoundRect(0, 0, w, h, 20), RoundRect(2, 2, w - 4, h - 4, 18)), palette::kPanelRim, 0.4f);
  });
  RegisterUi(kRowPanel, 660, 64, [](Pen& p, float w, float h) {
    p.Fill(RoundRect(0, 0, w, h, 18), Vertical(0, palette::kInsetTop, h, palette::kInsetBottom), 0.9f);
    p.Fill(Cut(RoundRect(0, 0, w, h, 18), RoundRect(0, 0, w, h - 2, 18)), palette::kPanelRim, 0.35f);
  });
  RegisterUi(kCardPanel, 190, 210, [](Pen& p, float w, float h) {
    PaintPanel(p, w, h, 20, Color{96, 112, 206, 255}, Color{56, 64, 144, 255}, palette::kPanelRim);
  });
  RegisterUi(kIconFrame, 110, 110, [](Pen& p, float w, float h) {
    p.Fill(RoundRect(0, 0, w, h, 22), palette::kGoldDark);
    p.Fill(RoundRect(3, 3, w - 6, h - 6, 19), Vertical(3, palette::kGoldLight, h - 3, palette::kGoldDark));
    p.Fill(RoundRect(8, 8, w - 16, h - 16, 15),
           Radial({w / 2, h / 2}, w * 0.6f, Color{90, 110, 220, 255}, Color{26, 26, 80, 255}));
  });
  RegisterUi(kCounterPill, 230, 56, [](Pen& p, float w, float h) {
    p.Fill(RoundRect(0, 0, w, h, h / 2), Color{14, 10, 40, 200});
    p.Fill(Cut(RoundRect(2, 2, w - 4, h - 4, h / 2 - 2), RoundRect(4, 4, w - 8, h - 8, h / 2 - 4)), palette::kPanelRim,
           0.5f);
  });
  RegisterUi(kStageRibbon, 300, 64, [](Pen& p, float w, float h) {
    Color top{236, 70, 110, 255}, bottom{150, 30, 80, 255};
    for (float side : {-1.f, 1.f}) {
      auto m = [side, w](float x, float y) { return Vec2{w / 2 + side * (x - w / 2), y}; };
      p.Inked(Polygon({m(4, 14), m(48, 14), m(48, 58), m(4, 58), m(18, 36)}), Solid(Darker(bottom, 0.25f)), 2.5f, kInk);
    }
    Shape band = RoundRect(30, 4, w - 60, h - 14, 14);
    p.Inked(band, Vertical(4, top, h - 10, bottom), 3, kInk);
    p.Fill(Intersect(band, RoundRect(0, 4, w, 20, 0)), palette::kWhite, 0.25f);
    p.Fill(Cut(RoundRect(36, 9, w - 72, h - 24, 10), RoundRect(38, 11, w - 76, h - 28, 9)), palette::kGoldLight, 0.7f);
  });
  RegisterUi(kBarFrame, 368, 30, [](Pen& p, float w, float h) {
    p.Fill(Cut(RoundRect(0, 0, w, h, h / 2), RoundRect(3, 3, w - 6, h - 6, h / 2 - 3)), kInk);
    p.Fill(Cut(RoundRect(1, 1, w - 2, h - 2, h / 2 - 1), RoundRect(3, 3, w - 6, h - 6, h / 2 - 3)), palette::kGold);
    p.Fill(RoundRect(10, 5, w - 20, 5, 2.5f), palette::kWhite, 0.25f);
  });
  RegisterUi(kMsgBackdrop, 600, 80, PaintMsgBackdrop);
  struct ButtonLook {
    const char* big;
    const char* small;
    Color top, bottom;
  };
  for (const ButtonLook& b :
       {ButtonLook{kButtonGreen, kSmallButtonGreen, palette::kGreenTop, palette::kGreenBottom},
        ButtonLook{kButtonOrange, kSmallButtonOrange, palette::kOrangeTop, palette::kOrangeBottom},
        ButtonLook{kButtonBlue, kSmallButtonBlue, palette::kBlueTop, palette::kBlueBottom},
        ButtonLook{kButtonGrey, kSmallButtonGrey, palette::kGreyTop, palette::kGreyBottom}}) {
    Color top = b.top, bottom = b.bottom;
    RegisterUi(b.big, 220, 84, [top, bottom](Pen& p, float w, float h) { PaintButton(p, w, h, top, bottom); });
    RegisterUi(b.small, 150, 60, [top, bottom](Pen& p, float w, float h) { PaintButton(p, w, h, top, bottom); });
  }
  RegisterUi(kBossButton, 230, 96, [](Pen& p, float w, float h) {
    PaintButton(p, w, h, Color{255, 110, 100, 255}, Color{190, 20, 40, 255});
    Pen face = p.Frame({4, 4}, 76);
    PaintDemonFigure(face);
  });
  RegisterUi(kTab, 182, 62, [](Pen& p, float w, float h) { PaintTab(p, w, h, false); });
  RegisterUi(kTabSelected, 182, 62, [](Pen& p, float w, float h) { PaintTab(p, w, h, true); });
  RegisterUi(kTabMarker, 182, 62, [](Pen& p, float w, float h) {
    Shape rim = Cut(RoundRect(0, 0, w, h + 20, 22), RoundRect(5, 5, w - 10, h + 20, 17));
    p.Fill(Intersect(rim, RoundRect(0, 0, w, h, 0)), Vertical(0, palette::kGoldLight, h, palette::kGoldDark));
    p.Fill(Intersect(RoundRect(5, 5, w - 10, h, 17), RoundRect(0, 0, w, h * 0.4f, 0)),
           Vertical(5, Color{255, 240, 180, 70}, h * 0.4f, Color{255, 200, 80, 0}));
    p.Fill(Polygon({{w / 2 - 12, 0}, {w / 2 + 12, 0}, {w / 2, 10}}), palette::kGoldLight);
  });
  RegisterUi(kRedDot, 30, 30, [](Pen& p, float, float) {
    p.Fill(Circle({15, 15}, 14), palette::kWhite);
    p.Fill(Circle({15, 15}, 11), Vertical(4, Color{255, 110, 110, 255}, 26, palette::kRedDark));
    p.Fill(Ellipse({13, 10}, 5, 3), palette::kWhite, 0.6f);
  });
  RegisterUi(kLockOpen, 60, 60, [](Pen& p, float, float) { PaintLock(p, true); });
  RegisterUi(kLockClosed, 60, 60, [](Pen& p, float, float) { PaintLock(p, false); });
  RegisterUi(kCloseButton, 70, 70, [](Pen& p, float, float) {
    p.Inked(Circle({35, 35}, 30), Vertical(5, Color{255, 120, 120, 255}, 65, palette::kRedDark), 3, kInk);
    p.Fill(Ellipse({35, 20}, 18, 9), palette::kWhite, 0.3f);
    p.Fill(Capsule({24, 24}, {46, 46}, 5), palette::kWhite);
    p.Fill(Capsule({46, 24}, {24, 46}, 5), palette::kWhite);
  });
  RegisterUi(kWaitBackdrop, 75, 133, [](Pen& p, float w, float h) {
    p.Fill(RoundRect(0, 0, w, h, 0), Radial({w / 2, h / 2}, h * 0.6f, Color{10, 6, 30, 150}, Color{4, 2, 14, 215}));
  });
  RegisterUi(kSpinner, 120, 120, [](Pen& p, float, float) { PaintSpinner(p); });
  RegisterUi(kPowerIcon, 60, 60, [](Pen& p, float, float) { PaintPowerIcon(p); });
  RegisterUi(kAdIcon, 40, 40, [](Pen& p, float, float) {
    // A little screen with a play mark, as advert buttons carry in phone games.
    p.Inked(RoundRect(3, 7, 34, 26, 7), Vertical(7, Color{255, 214, 92, 255}, 33, palette::kGoldDark), 2.5f, kInk);
    p.Fill(RoundRect(7, 10, 26, 9, 4), palette::kWhite, 0.3f);
    p.Inked(Polygon({{16, 13}, {16, 27}, {27, 20}}), Solid(palette::kWhite), 1.5f, kInk);
  });
}

}  // namespace art
