// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/picture.h"
#include "platform/render/sdl_renderer.h"
#include "platform/scene/scene.h"

namespace {

using platform::Color;
using platform::Node;
using platform::SdlRenderer;

uint32_t Rgb(Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

// A window without a GPU (SDL's dummy video driver here) is drawn in its own surface with our
// blender: pieces land where the letterbox puts them, at any window size, and nothing spills into
// the bands or outside a clipping parent.
TEST(WindowInMemory, LetterboxesAndClipsAtEveryWindowSize) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 375, 667, SDL_WINDOW_RESIZABLE);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    std::string error;
    auto renderer = SdlRenderer::CreateForWindow(window, &error);
    ASSERT_TRUE(renderer) << error;
    ASSERT_TRUE(renderer->DrawsInMemory()) << renderer->Name();
    platform::PictureLibrary::Instance().Register("window_test_white", 16, 16, [](platform::PixelCanvas& c) {
      c.Clear({255, 255, 255, 255});
    });
    platform::Scene scene;
    auto square = [&](Node& parent, platform::Vec2 at, Color tint) -> Node& {
      Node& n = scene.CreateNode(parent, "square");
      n.position = at;
      n.size = {80, 80};
      n.sprite = platform::Sprite{"window_test_white", tint, true};
      return n;
    };
    const Color red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    square(scene.Root(), {100, 200}, red);
    // Only the left half of this one shows: its parent clips at x = -200.
    Node& clip = scene.CreateNode(scene.Root(), "clip");
    clip.position = {-250, -300};
    clip.size = {100, 200};
    clip.clipChildren = true;
    square(clip, {50, 0}, blue);
    // Canvas point to the window pixel under it, for a canvas scaled by s and shifted by (ox, oy).
    struct Size {
      int w, h;
      float s, ox, oy;
    };
    for (const Size& size :
         {Size{375, 667, 0.5f, 0, 0}, Size{600, 667, 0.5f, 112.5f, 0}, Size{750, 1600, 1.0f, 0, 133}}) {
      SDL_SetWindowSize(window, size.w, size.h);
      SDL_PumpEvents();
      renderer->Draw(scene);
      SDL_Surface* s = SDL_GetWindowSurface(window);
      ASSERT_TRUE(s);
      ASSERT_EQ(s->w, size.w);
      auto at = [&](float x, float y) {
        const int px = static_cast<int>(size.ox + (375 + x) * size.s),
                  py = static_cast<int>(size.oy + (667 - y) * size.s);
        return static_cast<const uint32_t*>(s->pixels)[py * (s->pitch / 4) + px] & 0xFFFFFF;
      };
      const uint32_t back = Rgb(renderer->clearColor);
      const std::string where = std::to_string(size.w) + " x " + std::to_string(size.h);
      EXPECT_EQ(at(100, 200), Rgb(red)) << where;
      EXPECT_EQ(at(100 + 30, 200 - 30), Rgb(red)) << where;
      EXPECT_EQ(at(100 + 50, 200), back) << where;
      EXPECT_EQ(at(-210, -300), Rgb(blue)) << where;
      EXPECT_EQ(at(-190, -300), back) << "drawn outside its clipping parent at " << where;
      if (size.ox > 0) {
        EXPECT_EQ(static_cast<const uint32_t*>(s->pixels)[300 * (s->pitch / 4) + 5] & 0xFFFFFF, back) << where;
      }
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
