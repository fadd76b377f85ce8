// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

class Scene;

// Draws the scene graph onto the 750 x 1334 portrait canvas.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Draw(Scene& scene) = 0;
  // Draws the scene into an offscreen canvas and writes it as a PNG.
  virtual bool SaveScreenshot(Scene& scene, const std::string& path, std::string& error) = 0;
};

constexpr int kCanvasWidth = 750;
constexpr int kCanvasHeight = 1334;

}  // namespace platform
