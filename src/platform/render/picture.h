// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/scene/node.h"
#include "platform/base/vec2.h"

namespace platform {

// An RGBA pixel buffer that the art code draws into at start-up (premultiplied alpha is not
// used: colours are straight RGBA). Coordinates: pixels, origin top-left, y down.
class PixelCanvas {
 public:
  PixelCanvas(int width, int height);
  // Takes pixels painted before (width * height of them, 0xAARRGGBB).
  PixelCanvas(int width, int height, std::vector<uint32_t> pixels);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }  // 0xAARRGGBB

  void Clear(Color c);
  // Alpha-blends c over the pixel (coverage 0..1 scales c.a) — every primitive below uses it.
  void Blend(int x, int y, Color c, float coverage = 1.0f);
  // Anti-aliased primitives.
  void FillCircle(Vec2 centre, float radius, Color c);
  void FillEllipse(Vec2 centre, float rx, float ry, Color c);
  void StrokeCircle(Vec2 centre, float radius, float width, Color c);
  void FillRoundedRect(float x, float y, float w, float h, float radius, Color c);
  void StrokeRoundedRect(float x, float y, float w, float h, float radius, float width, Color c);
  void FillPolygon(const std::vector<Vec2>& points, Color c);
  void StrokeLine(Vec2 a, Vec2 b, float width, Color c);
  // Gradients inside a shape: vertical linear (top colour to bottom colour) and radial.
  void FillRoundedRectGradient(float x, float y, float w, float h, float radius, Color top, Color bottom);
  void FillCircleRadial(Vec2 centre, float radius, Color inner, Color outer);
  // Soft glow: radial falloff from c at the centre to transparent at radius.
  void Glow(Vec2 centre, float radius, Color c);

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

// Named pictures drawn by code. The renderer turns each into a texture the first time it is drawn.
// Painters must not share state: they may run on other threads (PaintInBackground).
class PictureLibrary {
 public:
  using Painter = std::function<void(PixelCanvas&)>;
  static PictureLibrary& Instance();
  ~PictureLibrary();

  void Register(std::string name, int width, int height, Painter painter);
  bool Has(std::string_view name) const;
  // The size a registered picture is painted at, known before it is painted; false if unknown.
  bool SizeOf(std::string_view name, int& width, int& height) const;
  // Paints (once, then cached) and returns the picture, or nullptr if unknown. A picture a
  // background painter is busy with is waited for.
  const PixelCanvas* Get(std::string_view name);
  // Starts painting every registered picture not painted yet on `threads` threads, so that the
  // first frame finds them ready; Get paints on the calling thread whatever is still waiting.
  void PaintInBackground(int threads);
  // Waits for the background painters (and the cache file they write).
  void FinishBackground();
  // PaintInBackground first takes the pictures from `path` when that file was written for the
  // same `key` and the same names and sizes, and writes it once everything is painted. The key
  // must change whenever a painter may paint differently (the game uses the program's build).
  void UseDiskCache(std::string path, std::string key);
  // Drops every painted picture (they are painted again when next asked for); for measurements.
  void Forget();
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    int width, height;
    Painter painter;
    std::unique_ptr<PixelCanvas> painted;
    std::once_flag once;
  };
  void Paint(Entry& e);
  // The cached pictures for `work`, in order (empty pixels where the file has none); false when
  // the file is missing, of another key or damaged.
  bool ReadCache(const std::vector<std::pair<std::string, Entry*>>& work,
                 std::vector<std::vector<uint32_t>>& pixels) const;
  void WriteCache(const std::vector<std::pair<std::string, Entry*>>& work);
  std::string cachePath_, cacheKey_;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
  std::vector<std::thread> painters_;
  std::atomic<bool> stopPainting_{false};
};

}  // namespace platform
