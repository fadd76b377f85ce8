// SPDX-License-Identifier: MIT
#include "platform/render/blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using platform::BlendImage;
using platform::BlendImageTurned;
using platform::FrameTarget;
using platform::Modulation;
using platform::PremulImage;

uint32_t Argb(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
int Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// Straight-alpha "over" in real numbers, with colour and alpha modulation on the source.
uint32_t Reference(uint32_t dst, uint32_t src, Modulation m) {
  const double sa = Ch(src, 24) / 255.0 * m.a / 255.0, da = Ch(dst, 24) / 255.0;
  const double outA = sa + da * (1 - sa);
  auto mix = [&](int shift, uint8_t mod) {
    const double s = Ch(src, shift) / 255.0 * mod / 255.0, d = Ch(dst, shift) / 255.0;
    return static_cast<int>(std::lround((s * sa + d * da * (1 - sa)) / (outA > 0 ? outA : 1) * 255));
  };
  // The frame is opaque in the game; then premultiplied and straight colour are the same.
  return Argb(static_cast<int>(std::lround(outA * 255)), mix(16, m.r), mix(8, m.g), mix(0, m.b));
}

// Every kind of pixel: clear, opaque, half and faint, in runs longer and shorter than a vector.
std::vector<uint32_t> SourceRow() {
  std::vector<uint32_t> row;
  const uint32_t kinds[] = {Argb(0, 200, 10, 10), Argb(255, 10, 200, 30), Argb(128, 250, 128, 0), Argb(7, 0, 0, 255),
                            Argb(254, 90, 60, 30)};
  for (int run : {1, 4, 5, 3, 8})
    for (uint32_t k : kinds)
      for (int i = 0; i < run; ++i) row.push_back(k);
  return row;
}

TEST(Blend, OverMatchesStraightAlphaOnAnOpaqueFrameWithAndWithoutModulation) {
  const std::vector<uint32_t> src = SourceRow();
  const int w = static_cast<int>(src.size());
  const PremulImage image = PremulImage::FromStraight(src.data(), w, 1, w);
  for (Modulation mod : {Modulation{}, Modulation{255, 128, 0, 255}, Modulation{200, 255, 100, 90}}) {
    std::vector<uint32_t> frame(w + 6, Argb(255, 30, 140, 220));
    FrameTarget target{frame.data(), w + 6, 0, 0, w + 6, 1};
    BlendImage(target, image, 3, 0, mod);
    EXPECT_EQ(frame[2], Argb(255, 30, 140, 220));  // nothing outside the image
    EXPECT_EQ(frame[w + 3], Argb(255, 30, 140, 220));
    for (int x = 0; x < w; ++x) {
      const uint32_t want = Reference(Argb(255, 30, 140, 220), src[x], mod), got = frame[x + 3];
      for (int shift : {24, 16, 8, 0})
        ASSERT_LE(std::abs(Ch(got, shift) - Ch(want, shift)), 1)
            << "pixel " << x << " channel " << shift << " mod a=" << int(mod.a);
    }
  }
}

TEST(Blend, StaysInsideTheClipAndTurnsClockwise) {
  // A 4 x 2 picture: left half red, right half blue, all opaque.
  const uint32_t red = Argb(255, 255, 0, 0), blue = Argb(255, 0, 0, 255), back = Argb(255, 0, 0, 0);
  const uint32_t px[8] = {red, red, blue, blue, red, red, blue, blue};
  const PremulImage image = PremulImage::FromStraight(px, 4, 2, 4);
  std::vector<uint32_t> frame(40 * 40, back);
  auto at = [&](int x, int y) { return frame[y * 40 + x]; };

  FrameTarget clipped{frame.data(), 40, 9, 9, 11, 12};
  BlendImage(clipped, image, 8, 8, {});
  int touched = 0;
  for (uint32_t p : frame) touched += p != back;
  EXPECT_EQ(touched, 2);  // only (9, 9) and (10, 9) lie in both the clip and the picture

  std::fill(frame.begin(), frame.end(), back);
  FrameTarget whole{frame.data(), 40, 0, 0, 40, 40};
  // 20 x 10 pixels centred at (20, 20), turned 90 degrees clockwise: the right (blue) half points down.
  BlendImageTurned(whole, image, 20, 20, 20, 10, 90, false, {});
  EXPECT_EQ(at(20, 14), red);
  EXPECT_EQ(at(20, 26), blue);
  EXPECT_EQ(at(10, 20), back);  // the long side now runs up and down
  EXPECT_EQ(at(20, 31), back);
  std::fill(frame.begin(), frame.end(), back);
  FrameTarget corner{frame.data(), 40, 0, 0, 20, 40};
  BlendImageTurned(corner, image, 20, 20, 20, 10, 0, false, {});
  EXPECT_EQ(at(15, 20), red);
  EXPECT_EQ(at(25, 20), back);  // past the clip
}

// A soft round spot with a clear margin, a lopsided mark so a wrong turn or mirror shows.
PremulImage Spot(int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - 0.5 * w) / (0.4 * w), dy = (y + 0.5 - 0.5 * h) / (0.4 * h);
      const double d = dx * dx + dy * dy;
      if (d < 1) px[y * w + x] = Argb(static_cast<int>(255 * (1 - d)), x < w / 3 ? 250 : 40, 180, y < h / 4 ? 220 : 20);
    }
  return PremulImage::FromStraight(px.data(), w, h, w);
}

TEST(Blend, ClearSpansAndTurnedCopiesDrawTheSamePixels) {
  const uint32_t back = Argb(255, 30, 60, 90);
  const PremulImage spot = Spot(23, 14);
  // Rows and spans that are fully clear are known, and skipping them changes nothing.
  EXPECT_LT(spot.CoveredPixels(), static_cast<size_t>(23 * 14));
  EXPECT_EQ(spot.spanBegin[0], spot.spanEnd[0]);  // the top row is clear
  PremulImage noSpans = spot;
  noSpans.spanBegin.clear();
  noSpans.spanEnd.clear();
  const Modulation faded{255, 200, 120, 140};
  std::vector<uint32_t> a(64 * 64, back), b(64 * 64, back);
  FrameTarget ta{a.data(), 64, 0, 0, 64, 64}, tb{b.data(), 64, 0, 0, 64, 64};
  EXPECT_EQ(BlendImage(ta, spot, 5, 9, faded), spot.CoveredPixels());
  BlendImage(tb, noSpans, 5, 9, faded);
  EXPECT_EQ(a, b);

  // A copy made once at an angle, blended upright, equals turning the picture as it is drawn.
  struct Turn {
    double degrees;
    float w, h;
    bool flip;
  };
  for (const Turn& t : {Turn{0, 23, 14, false}, Turn{33.75, 23, 14, false}, Turn{90, 40, 10, false},
                        Turn{-146.25, 17, 30, true}, Turn{270, 23, 14, true}}) {
    std::fill(a.begin(), a.end(), back);
    std::fill(b.begin(), b.end(), back);
    const PremulImage copy = PremulImage::Turned(spot, t.w, t.h, t.degrees, t.flip);
    ASSERT_GT(copy.width, 0);
    const int x = 11, y = 7;  // the copy's top left; its centre is where the turned picture goes
    BlendImage(ta, copy, x, y, faded);
    BlendImageTurned(tb, spot, x + 0.5f * copy.width, y + 0.5f * copy.height, t.w, t.h, t.degrees, t.flip, faded);
    EXPECT_EQ(a, b) << t.degrees << " degrees";
    EXPECT_NE(a, std::vector<uint32_t>(64 * 64, back)) << t.degrees << " degrees";
  }
}

}  // namespace
