// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A picture with premultiplied alpha (0xAARRGGBB), ready to be blended straight onto a frame.
struct PremulImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool opaque = false;  // every pixel has alpha 255
  // Per row, the half-open range of columns that are not fully transparent (begin == end: none).
  // Glows, beams and turned copies are mostly clear; blending skips what cannot change the frame.
  std::vector<uint16_t> spanBegin, spanEnd;

  // From straight-alpha 0xAARRGGBB rows `pitch` pixels apart.
  static PremulImage FromStraight(const uint32_t* rows, int width, int height, int pitch);
  // `source` drawn over clear pixels as BlendImageTurned draws it at w x h, turned by `degrees`
  // clockwise: made once, such a copy is blended like an upright picture. Its centre is the turned
  // picture's centre.
  static PremulImage Turned(const PremulImage& source, float w, float h, double degrees, bool flipY);
  // Fills spanBegin and spanEnd from the pixels.
  void FindSpans();
  // Pixels BlendImage touches when it draws the whole image.
  size_t CoveredPixels() const;
};

// A 32-bit 0xAARRGGBB frame in memory and the rectangle drawing may touch.
struct FrameTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0;                                       // pixels per row
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // half-open
};

// Colour and alpha modulation, 255 = unchanged.
struct Modulation {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool Identity() const { return (r & g & b & a) == 255; }
};

// "Over" at the image's own size, its top left corner at (x, y). Both return how many frame pixels
// they blended.
size_t BlendImage(const FrameTarget& target, const PremulImage& image, int x, int y, Modulation mod);

// "Over" through a rotation and scale with nearest sampling: the image's centre lands on (cx, cy)
// and it covers w x h pixels turned by `degrees` clockwise, mirrored top to bottom when flipY.
size_t BlendImageTurned(const FrameTarget& target, const PremulImage& image, float cx, float cy, float w, float h,
                        double degrees, bool flipY, Modulation mod);

}  // namespace platform
