// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/render/quad_batch.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// Draws a frame's pieces from SDL's textures with one vertex buffer and a draw call per run of
// the same texture and clip, straight through the GPU. SDL's own renderer queues and draws each
// piece with its own state set up again (three vertex pointers and a flush of the queue whenever
// a texture changes), which is most of a frame's drawing in a browser, where every GPU call is a
// call out to JavaScript. SDL's renderer keeps making, updating and showing the textures; it must
// draw nothing itself while a batch is in use, since the batch leaves the GPU's state as it needs.
class GpuBatch {
 public:
  // nullptr where SDL's renderer draws the pieces itself (every renderer but WebGL's).
  static std::unique_ptr<GpuBatch> Create(SDL_Renderer* renderer);
  virtual ~GpuBatch() = default;

  // Starts a frame on an outW x outH output: clears all of it, and maps the canvas by `scale`
  // from the canvas's top left corner at (offsetX, offsetY) output pixels.
  virtual void Begin(int outW, int outH, float scale, float offsetX, float offsetY, Color clear) = 0;
  // The clip of what is added next, in canvas units (Begin leaves none set: add one first).
  virtual void SetClip(QuadBatch::Clip clip) = 0;
  virtual QuadBatch::Clip CurrentClip() const = 0;
  // As QuadBatch::Add; src nullptr is the whole texture. Textures must stay alive until the next
  // Flush.
  virtual void Add(SDL_Texture* texture, const SDL_Rect* src, float dstX, float dstY, float dstW, float dstH,
                   double degrees, bool flipY, Color color) = 0;
  // Draws what was added (before a texture it uses is written over, and at the end of a frame).
  virtual void Flush() = 0;
};

}  // namespace platform
