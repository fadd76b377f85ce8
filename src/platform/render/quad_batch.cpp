// SPDX-License-Identifier: MIT
#include "platform/render/quad_batch.h"

#include <cmath>
#include <utility>

namespace platform {

// Turns each rectangle into four finished vertices and groups neighbours that share a texture and
// clip into runs. Add stamps the clip last given to SetClip, so that must be set before the quads
// it covers. Clear empties vertices and runs together but leaves the clip in force.
bool QuadBatch::Add(const void* texture, int texW, int texH, int srcX, int srcY, int srcW, int srcH, float dstX,
                    float dstY, float dstW, float dstH, double degrees, bool flipY, Color color) {
  if (Quads() >= kMaxQuads) return false;
  // Nothing can be sampled from a texture without area. The quad is dropped, yet the answer is
  // true because false means a full batch.
  if (texW <= 0 || texH <= 0) return true;
  const float u0 = static_cast<float>(srcX) / static_cast<float>(texW);
  const float u1 = static_cast<float>(srcX + srcW) / static_cast<float>(texW);
  float v0 = static_cast<float>(srcY) / static_cast<float>(texH);
  float v1 = static_cast<float>(srcY + srcH) / static_cast<float>(texH);
  if (flipY) std::swap(v0, v1);
  // Corners about the centre, turned: y points down, so a positive angle turns clockwise on screen.
  const float cx = dstX + 0.5f * dstW, cy = dstY + 0.5f * dstH;
  const float hx = 0.5f * dstW, hy = 0.5f * dstH;
  float c = 1, s = 0;
  if (degrees != 0.0) {
    const double rad = degrees * 3.14159265358979323846 / 180.0;
    c = static_cast<float>(std::cos(rad));
    s = static_cast<float>(std::sin(rad));
  }
  // Top left, top right, bottom right, bottom left: two triangles 0-1-2 and 2-3-0.
  auto corner = [&](float x, float y, float u, float v) {
    return Vertex{c * x - s * y + cx, s * x + c * y + cy, u, v, color.r, color.g, color.b, color.a};
  };
  const Vertex quad[4] = {corner(-hx, -hy, u0, v0), corner(hx, -hy, u1, v0), corner(hx, hy, u1, v1),
                          corner(-hx, hy, u0, v1)};
  vertices_.insert(vertices_.end(), quad, quad + 4);
  // Only the last run is compared, which keeps the draw order: textures A, B, A give three runs.
  if (runs_.empty() || runs_.back().texture != texture || !(runs_.back().clip == clip_))
    runs_.push_back({texture, clip_, Quads() - 1, 0});
  ++runs_.back().count;
  return true;
}

void QuadBatch::Clear() {
  vertices_.clear();
  runs_.clear();
}

}  // namespace platform
