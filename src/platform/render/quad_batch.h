// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/node.h"

namespace platform {

// Textured rectangles gathered for one draw call per run of the same texture and clip, in the
// order they were added. Positions are in canvas units (y down); what turns them into output
// pixels and GPU calls is the caller's (see GpuBatch).
class QuadBatch {
 public:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  static_assert(sizeof(Vertex) == 20, "the GPU reads vertices 20 bytes apart");
  // A rectangle in canvas units; w or h <= 0 is nothing at all.
  struct Clip {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Clip&) const = default;
  };
  // Quads [first, first + count) share one texture and one clip.
  struct Run {
    const void* texture = nullptr;
    Clip clip;
    int first = 0, count = 0;
  };
  // Four vertices a quad: the most one draw of 16-bit indices can reach.
  static constexpr int kMaxQuads = 16384;

  void SetClip(Clip clip) { clip_ = clip; }
  const Clip& CurrentClip() const { return clip_; }
  // The source rectangle (texture pixels) of a texW x texH texture, drawn over the destination
  // rectangle turned `degrees` clockwise about its centre, mirrored top to bottom when flipY,
  // its texels multiplied by `color`. False when the batch is full (nothing added).
  bool Add(const void* texture, int texW, int texH, int srcX, int srcY, int srcW, int srcH, float dstX, float dstY,
           float dstW, float dstH, double degrees, bool flipY, Color color);
  void Clear();

  bool Empty() const { return runs_.empty(); }
  int Quads() const { return static_cast<int>(vertices_.size() / 4); }
  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<Run>& Runs() const { return runs_; }

 private:
  Clip clip_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
};

}  // namespace platform
