// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/blend.h"
#include "platform/render/picture.h"
#include "screen/art/art.h"

#if defined(RICOCHET_BENCH_PIXMAN)
#include <pixman.h>
#endif

namespace {

using platform::PremulImage;

// The pieces a budgeted peak frame blends most: turning whirlwinds, beams across the field, hit
// stars at random angles, with colour and alpha modulation, over a 750 x 1334 frame.
struct Piece {
  // Points into Pieces::images, so it is valid only while that vector keeps its storage.
  const PremulImage* image;
  // The centre and the drawn size in frame pixels; the picture is scaled to w by h before it is
  // turned.
  float cx, cy, w, h;
  double degrees;
  platform::Modulation mod;
};

// All images are stored before the first piece takes an address, because a later push_back could
// move them. A copied Pieces would still point at the images of the one it was copied from. The
// fixed seed gives both benchmarks the same pieces.
struct Pieces {
  std::vector<PremulImage> images;
  std::vector<Piece> pieces;
  Pieces() {
    art::RegisterArt();
    // The order here sets the indices used below: 0 whirlwind, 1 beam, 2 hit flash, 3 octa cut.
    for (const char* name : {art::kWhirlwind, art::kBeam, art::kHitFlash, art::kOctaCut}) {
      const platform::PixelCanvas* c = platform::PictureLibrary::Instance().Get(name);
      images.push_back(PremulImage::FromStraight(c->Pixels().data(), c->Width(), c->Height(), c->Width()));
    }
    uint32_t seed = 5;
    // Returns 0 to n - 1 and needs n above zero. The low 8 bits are dropped because they repeat
    // soonest in a generator that wraps at 32 bits. From seed 5 the first step gives 1022226848,
    // shifted 3993073, so next(360) is 313.
    auto next = [&seed](int n) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 3; ++i)
      pieces.push_back(
          {&images[0], 150.0f + 200 * i, 400.0f + 250 * i, 300, 300, next(360) * 1.0, {255, 255, 255, 200}});
    // Even beams lie flat and odd ones stand upright. With centres from y 300 to 930 and a length
    // of 720, all of them stay inside the frame.
    for (int i = 0; i < 8; ++i)
      pieces.push_back({&images[1], 375, 300.0f + 90 * i, 720, 60, i % 2 ? 90.0 : 0.0, {255, 255, 255, 255}});
    // Braces evaluate their parts from left to right, so x, y and angle take their random numbers
    // in a fixed order.
    for (int i = 0; i < 48; ++i)
      pieces.push_back(
          {&images[2], 50.0f + next(650), 350.0f + next(700), 36, 36, next(360) * 1.0, {255, 240, 200, 255}});
    for (int i = 0; i < 32; ++i)
      pieces.push_back(
          {&images[3], 50.0f + next(650), 350.0f + next(700), 70, 70, next(8) * 45.0, {255, 255, 255, 230}});
  }
};

constexpr int kW = 750, kH = 1334;

void DrawOurs(const Pieces& p, std::vector<uint32_t>& frame) {
  platform::FrameTarget target{frame.data(), kW, 0, 0, kW, kH};
  for (const Piece& piece : p.pieces) {
    // An unturned piece at its picture's own size needs no resampling. BlendImage takes the top
    // left corner instead of the centre: a 720 x 60 piece centred at (375, 300) starts at (345 -
    // 330, 300 - 30), which is (15, 270).
    if (piece.degrees == 0 && piece.image->width == piece.w && piece.image->height == piece.h)
      platform::BlendImage(target, *piece.image, static_cast<int>(piece.cx - piece.w / 2),
                           static_cast<int>(piece.cy - piece.h / 2), piece.mod);
    else
      platform::BlendImageTurned(target, *piece.image, piece.cx, piece.cy, piece.w, piece.h, piece.degrees, false,
                                 piece.mod);
  }
}

void CompositeOurs(benchmark::State& state) {
  Pieces p;
  std::vector<uint32_t> frame(static_cast<size_t>(kW) * kH, 0xFF201830u);
  for (auto _ : state) {
    // The frame is not cleared between iterations, so each pass blends over the result of the one
    // before.
    DrawOurs(p, frame);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(CompositeOurs)->Name("Composite/OurBlender")->Unit(benchmark::kMicrosecond);

#if defined(RICOCHET_BENCH_PIXMAN)
// The same pieces through pixman: source IN a solid component-alpha mask (the modulation) OVER
// the frame, turned by an inverse transform with nearest sampling as ours.
void CompositePixman(benchmark::State& state) {
  Pieces p;
  std::vector<uint32_t> frame(static_cast<size_t>(kW) * kH, 0xFF201830u);
  // Pixman draws straight into this memory without copying it, so frame and p.images must outlive
  // the pixman images. The stride is in bytes.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, frame.data(), kW * 4);
  std::vector<pixman_image_t*> sources;
  for (PremulImage& image : p.images)
    sources.push_back(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width, image.height, image.pixels.data(), image.width * 4));
  // The sources were made in the order of p.images, so the pointer's distance from the first image
  // is the index.
  auto sourceOf = [&](const PremulImage* image) { return sources[static_cast<size_t>(image - p.images.data())]; };
  auto draw = [&] {
    for (const Piece& piece : p.pieces) {
      const platform::Modulation m = piece.mod;
      // Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535.
      const auto a = static_cast<uint16_t>(m.a * 257);
      // Pixman expects premultiplied colours, so each channel is scaled by alpha first: 255 at
      // alpha 200 gives 200, then 51400.
      pixman_color_t colour{static_cast<uint16_t>(m.r * m.a / 255 * 257), static_cast<uint16_t>(m.g * m.a / 255 * 257),
                            static_cast<uint16_t>(m.b * m.a / 255 * 257), a};
      pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
      pixman_image_set_component_alpha(mask, 1);
      pixman_image_t* src = sourceOf(piece.image);
      const double rad = piece.degrees * 3.14159265358979323846 / 180.0, c = std::cos(rad), s = std::sin(rad);
      // Half the width of the box around the turned piece. A 720 x 60 beam at 90 degrees reaches
      // about 30 sideways and 360 up and down. Box pixels outside the piece sample as transparent.
      const double reachX = 0.5 * (std::fabs(piece.w * c) + std::fabs(piece.h * s));
      const double reachY = 0.5 * (std::fabs(piece.w * s) + std::fabs(piece.h * c));
      const int x0 = static_cast<int>(std::floor(piece.cx - reachX)),
                y0 = static_cast<int>(std::floor(piece.cy - reachY));
      const int x1 = static_cast<int>(std::ceil(piece.cx + reachX)),
                y1 = static_cast<int>(std::ceil(piece.cy + reachY));
      // Destination pixel (relative to x0, y0) to source pixel: undo the turn about the centre, then scale.
      const double su = piece.image->width / piece.w, sv = piece.image->height / piece.h;
      // Taking the offset from the centre makes the centre land on the middle of the picture. For
      // a flat beam x0 is 15 and ox is -360, so column 0 maps to the picture's left edge.
      const double ox = x0 - piece.cx, oy = y0 - piece.cy;
      pixman_transform_t t;
      pixman_transform_init_identity(&t);
      t.matrix[0][0] = pixman_double_to_fixed(c * su);
      t.matrix[0][1] = pixman_double_to_fixed(s * su);
      t.matrix[0][2] = pixman_double_to_fixed((ox * c + oy * s) * su + piece.image->width / 2.0);
      t.matrix[1][0] = pixman_double_to_fixed(-s * sv);
      t.matrix[1][1] = pixman_double_to_fixed(c * sv);
      t.matrix[1][2] = pixman_double_to_fixed((-ox * s + oy * c) * sv + piece.image->height / 2.0);
      // The transform stays on the source image, which many pieces share, so it is set anew before
      // each composite.
      pixman_image_set_transform(src, &t);
      pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
      pixman_image_unref(mask);
    }
  };
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(frame.data());
  }
  // That both drew the same picture: pixels of one pass over a fresh frame that differ by more
  // than rounding.
  std::fill(frame.begin(), frame.end(), 0xFF201830u);
  draw();
  std::vector<uint32_t> ours(frame.size(), 0xFF201830u);
  DrawOurs(p, ours);
  size_t differing = 0;
  for (size_t i = 0; i < frame.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(static_cast<int>((frame[i] >> shift) & 0xFF) - static_cast<int>((ours[i] >> shift) & 0xFF)) > 2) {
        // The break leaves only the channel loop, so a pixel counts once however many of its
        // channels differ by 3 or more.
        ++differing;
        break;
      }
  state.counters["pixels_differing"] = static_cast<double>(differing);
  for (pixman_image_t* s : sources) pixman_image_unref(s);
  pixman_image_unref(dst);
}
BENCHMARK(CompositePixman)->Name("Composite/Pixman")->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
