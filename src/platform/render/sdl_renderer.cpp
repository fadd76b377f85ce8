// SPDX-License-Identifier: MIT
#include "platform/render/sdl_renderer.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string_view>

#include "platform/render/draw_budget.h"
#include "platform/render/font.h"
#include "platform/render/picture.h"
#include "platform/render/png_file.h"
#include "platform/render/rich_text.h"
#include "platform/scene/scene.h"
#include "platform/window/window.h"

namespace platform {

namespace {

constexpr float kHalfW = kCanvasWidth * 0.5f;
constexpr float kHalfH = kCanvasHeight * 0.5f;
constexpr float kPi = 3.14159265358979323846f;

// One font library for every renderer: fonts are not tied to a renderer, and opening the CJK
// collection at each size is the slow part.
std::shared_ptr<FontLibrary> SharedFonts() {
  static std::weak_ptr<FontLibrary> shared;
  auto fonts = shared.lock();
  if (!fonts) {
    fonts = std::make_shared<FontLibrary>();
    shared = fonts;
  }
  return fonts;
}

void SetError(std::string* error, const char* what) {
  if (error) *error = std::string(what) + ": " + SDL_GetError();
}

uint8_t Channel(uint8_t base, float factor) {
  float v = base * factor;
  return static_cast<uint8_t>(v >= 255.0f ? 255 : v <= 0.0f ? 0 : static_cast<int>(v + 0.5f));
}

SDL_Texture* TextureFromCanvas(SDL_Renderer* r, const PixelCanvas& canvas) {
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return nullptr;
  SDL_Texture* t =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, canvas.Width(), canvas.Height());
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, canvas.Pixels().data(), canvas.Width() * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// Bars are drawn as three slices of a pill so the round ends keep their shape at any length.
constexpr int kPillW = 64, kPillH = 32;

PixelCanvas PillCanvas(bool front) {
  PixelCanvas c(kPillW, kPillH);
  if (front) {
    c.FillRoundedRectGradient(0, 0, kPillW, kPillH, kPillH * 0.5f, {255, 255, 255, 255}, {168, 168, 168, 255});
    c.FillRoundedRect(6, 3, kPillW - 12, 7, 3.5f, {255, 255, 255, 110});
  } else {
    c.FillRoundedRect(0, 0, kPillW, kPillH, kPillH * 0.5f, {255, 255, 255, 255});
  }
  return c;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::shared_ptr<FontLibrary> fonts)
    : renderer_(renderer), surface_(surface), fonts_(std::move(fonts)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    name_ = info.name ? info.name : "unknown";
    // One large page holds every picture and the texts where the GPU allows it, so a frame
    // seldom changes texture (a draw call each time).
    if (info.max_texture_width >= kAtlasLargeW && info.max_texture_height >= kAtlasLargeH) {
      atlasW_ = kAtlasLargeW;
      atlasH_ = kAtlasLargeH;
      atlasMaxPiece_ = kAtlasLargeMaxPiece;
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  screenshotter_.reset();
  batch_.reset();  // its buffers and program live in the renderer's context
  texts_.Clear();
  ClearScaled();
  if (backdrop_) SDL_DestroyTexture(backdrop_);
  for (auto& [name, t] : pictures_)
    if (t) SDL_DestroyTexture(t);
  for (const AtlasPage& page : atlas_) SDL_DestroyTexture(page.texture);
  if (barBack_) SDL_DestroyTexture(barBack_);
  if (barFront_) SDL_DestroyTexture(barFront_);
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

namespace {

// The OpenGL renderer's rasteriser; empty when the renderer is not OpenGL or cannot tell.
std::string GlRendererName(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return {};
  std::string_view driver = info.name;
  if (driver.substr(0, 6) != "opengl") return {};
  // The renderer made its context current when it was created.
  using GetString = const unsigned char* (*)(unsigned int);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = glGetString ? glGetString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's rasterisers on the CPU: SDL's own software renderer draws the same picture for about
// half the CPU, since it skips the GL pipeline's per-pixel shading and the copy back to X.
bool IsSoftwareGl(std::string_view glRenderer) {
  for (std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (glRenderer.find(cpu) != std::string_view::npos) return true;
  return false;
}

// Whether OpenGL could run on a GPU here at all. On Linux a GPU shows up as a DRM device; without
// one, making the OpenGL renderer only starts Mesa's CPU rasteriser (about 90 ms and some thirty
// idle threads) to learn that it is software.
bool MayHaveGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && std::string_view(soft) != "0")
    return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, std::string* error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A driver named in SDL_RENDER_DRIVER is the player's choice, kept even when it is slower.
  const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool chosen = wanted && *wanted;
  SDL_Renderer* r = nullptr;
  std::string gl;
  if (chosen || MayHaveGpu()) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    gl = r ? GlRendererName(r) : std::string();
    if (r && !chosen && IsSoftwareGl(gl)) {
      SDL_DestroyRenderer(r);
      r = nullptr;
      gl.clear();
    }
  }
  if (!r) {
    // Otherwise SDL shows the window's pixels through an OpenGL texture (its "texture
    // framebuffer" on X11), which starts the CPU rasteriser after all. A setting of the hint by
    // the player wins (SDL_SetHint does not replace an environment value).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    SetError(error, "cannot create a renderer for the window");
    return nullptr;
  }
  // Letterboxing is done by hand (viewport and scale each frame, see FitToOutput) rather than
  // with SDL_RenderSetLogicalSize: that also rewrites every mouse and touch event in place,
  // and the window maps pointer positions itself with WindowToCanvas.
  std::unique_ptr<SdlRenderer> made(new SdlRenderer(r, nullptr, SharedFonts()));
  if (!gl.empty()) made->name_ += " (" + gl + ")";
  if (!made->software_) made->batch_ = GpuBatch::Create(r);
  if (made->software_) {
    // SDL's software renderer draws into the window's own surface: the frame is in memory, so it
    // is blended there in place and shown once by SDL_RenderPresent.
    made->window_ = window;
    made->name_ += " (in memory)";
  }
  return made;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(std::string* error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    SetError(error, "cannot create the offscreen canvas");
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    SetError(error, "cannot create the software renderer");
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface, SharedFonts()));
}

namespace {

// Milliseconds since the process started (the kernel's start time, in its 10 ms ticks), or -1.
long MillisecondsSinceLaunch() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char buffer[1024];
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = '\0';
  // Field 22 counts from the end of the command name, which may hold spaces: 20 fields on.
  const char* p = std::strrchr(buffer, ')');
  for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
  if (!p) return -1;
  char* end = nullptr;
  const unsigned long long start = std::strtoull(p + 1, &end, 10);
  if (end == p + 1) return -1;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return std::lround((now.tv_sec + now.tv_nsec * 1e-9 - static_cast<double>(start) / ticks) * 1000.0);
#else
  return -1;
#endif
}

}  // namespace

void SdlRenderer::Draw(Scene& scene) {
  Render(scene);
  SDL_RenderPresent(renderer_);
  if (!surface_ && !shownOnce_) {
    shownOnce_ = true;
    if (const long ms = MillisecondsSinceLaunch(); ms >= 0)
      std::fprintf(stderr, "ricochet: first frame shown %ld ms after launch\n", ms);
  }
}

void SdlRenderer::FitToOutput() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  outW_ = w;
  outH_ = h;
  Letterbox box = ComputeLetterbox(static_cast<float>(w), static_cast<float>(h));
  // The viewport is given in scaled units, so the scale goes first.
  SDL_RenderSetScale(renderer_, box.scale, box.scale);
  SDL_Rect viewport{static_cast<int>(std::lround(box.offsetX / box.scale)),
                    static_cast<int>(std::lround(box.offsetY / box.scale)), kCanvasWidth, kCanvasHeight};
  SDL_RenderSetViewport(renderer_, &viewport);
  // Drawing in memory lands where SDL would put the same piece.
  outScale_ = box.scale;
  outX_ = static_cast<float>(viewport.x) * box.scale;
  outY_ = static_cast<float>(viewport.y) * box.scale;
  SDL_Rect clip{0, 0, kCanvasWidth, kCanvasHeight};
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_RenderGetViewport(renderer_, &viewport);  // as SDL gives it back, to see when it changes
  fitted_ = {viewport.x, viewport.y, viewport.w, viewport.h};
}

namespace {

// FNV-1a: the signature only has to change when the cached layers would look different.
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
template <class T>
void Mix(uint64_t& h, const T& v) {
  Mix(h, &v, sizeof v);
}
void Mix(uint64_t& h, const std::string& s) {
  Mix(h, s.size());
  Mix(h, s.data(), s.size());
}
void Mix(uint64_t& h, Color c) { Mix(h, uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | c.a); }

bool DrawsItself(const Node& n) {
  return (n.sprite && n.sprite->visible && !n.sprite->picture.empty()) || n.bar || (n.text && !n.text->content.empty());
}

bool IsInside(const Node* n, const Node& ancestor) {
  for (; n; n = n->Parent())
    if (n == &ancestor) return true;
  return false;
}

}  // namespace

bool SdlRenderer::StaticPrefix(const Node& node, uint64_t& hash, const Node*& end, bool& draws) const {
  if (!node.IsAlive() || !node.active) return true;
  const bool drawsItself = DrawsItself(node);
  if (drawsItself && !node.staticLayer) {
    end = &node;
    return false;
  }
  draws = draws || drawsItself;
  // Local state is enough: every ancestor of a prefix node is in the prefix and hashed too.
  Mix(hash, node.Id());
  Mix(hash, node.position);
  Mix(hash, node.rotation);
  Mix(hash, node.scale);
  Mix(hash, node.size);
  Mix(hash, node.clipChildren);
  Mix(hash, node.button && node.button->pressed);
  if (node.sprite) {
    Mix(hash, node.sprite->picture);
    Mix(hash, node.sprite->tint);
    Mix(hash, node.sprite->visible);
  }
  if (node.bar) {
    Mix(hash, node.bar->fill);
    Mix(hash, node.bar->back);
    Mix(hash, node.bar->front);
  }
  if (node.text) {
    Mix(hash, node.text->content);
    Mix(hash, node.text->fontSize);
    Mix(hash, node.text->color);
    Mix(hash, node.text->align);
    Mix(hash, node.text->valign);
    Mix(hash, node.text->wrap);
    Mix(hash, node.text->outline);
  }
  for (auto& child : node.Children())
    if (!StaticPrefix(*child, hash, end, draws)) return false;
  Mix(hash, uint8_t{0xFE});  // end of children: moving a node up a level changes the hash
  return true;
}

bool SdlRenderer::PrepareBackdrop(Scene& scene) {
  if (!software_ || !cacheStaticLayers || backdropBroken_) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  uint64_t hash = 14695981039346656037ull;
  Mix(hash, w);
  Mix(hash, h);
  Mix(hash, RasterScale());
  Mix(hash, clearColor);
  const Node* end = nullptr;
  bool draws = false;
  StaticPrefix(scene.Root(), hash, end, draws);
  if (!draws) return false;
  Mix(hash, end ? end->Id() : 0);
  prefixEnd_ = end;
  if (CanvasInMemory()) {
    // The canvas is blended in place: the back layers are drawn into it the same way and kept as
    // a copy of its pixels, so a cached frame and a plain one are the same to the bit.
    if (!backdropPixels_.empty() && hash == backdropHash_) return true;
    ClearCanvas();
    buildingBackdrop_ = true;
    stopped_ = false;
    DrawNode(scene.Root(), Transform{}, Tint{});
    buildingBackdrop_ = false;
    stopped_ = false;
    SDL_RenderFlush(renderer_);
    const auto* pixels = static_cast<const uint32_t*>(canvas_->pixels);
    backdropPixels_.assign(pixels, pixels + static_cast<size_t>(canvas_->w) * canvas_->h);
    backdropHash_ = hash;
    return true;
  }
  if (backdrop_ && hash == backdropHash_) return true;

  int tw = 0, th = 0;
  if (backdrop_ && (SDL_QueryTexture(backdrop_, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)) {
    SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
  }
  if (!backdrop_) backdrop_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (backdrop_) SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
  if (!backdrop_ || SDL_SetRenderTarget(renderer_, backdrop_) != 0) {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    backdropBroken_ = true;
    return false;
  }
  // The target has its own view: the same letterbox as the output, so the copy lands 1:1.
  if (!surface_) FitToOutput();
  SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer_);
  buildingBackdrop_ = true;
  drawingToTexture_ = true;
  stopped_ = false;
  DrawNode(scene.Root(), Transform{}, Tint{});
  buildingBackdrop_ = false;
  drawingToTexture_ = false;
  stopped_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
  backdropHash_ = hash;
  return true;
}

void SdlRenderer::LeavePrefix() {
  if (buildingBackdrop_)
    stopped_ = true;
  else
    skipOwn_ = false;
}

namespace {

// 32-bit pixels with red, green and blue where the blender puts them; the window's X pixels
// (RGB888) ignore the top byte the blender writes alpha into.
bool BlendableFormat(const SDL_Surface* s) {
  return s && s->pitch == s->w * 4 && !SDL_MUSTLOCK(s) &&
         (s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888);
}

}  // namespace

bool SdlRenderer::CanvasInMemory() const { return canvas_ != nullptr; }

bool SdlRenderer::DrawsInMemory() const {
  if (surface_) return BlendableFormat(surface_) && surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  return window_ && BlendableFormat(SDL_GetWindowSurface(window_));
}

void SdlRenderer::ClearCanvas() {
  // SDL's fill streams past the cache, so every blend after it reads the canvas from memory;
  // plain stores leave it cached (the queue is empty here: the last frame ended with a flush).
  const uint32_t packed = SDL_MapRGBA(canvas_->format, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  auto* pixels = static_cast<uint32_t*>(canvas_->pixels);
  std::fill(pixels, pixels + static_cast<size_t>(canvas_->w) * canvas_->h, packed);
}

void SdlRenderer::Render(Scene& scene) {
  prefixEnd_ = nullptr;
  stats_ = {};
  // Only this frame's missing texts are worth making after it.
  waitingTexts_.clear();
  waiting_.clear();
  ++renderedFrames_;
  if (batch_) {
    // Nothing is cached at the back on the GPU: each frame is cleared and drawn whole, its pieces
    // in runs of one texture and clip. SDL's viewport, scale and clip are set again only when the
    // output changes: each setting queues a command, and a queue that is not empty costs SDL a
    // vertex upload and several calls out to the browser at the frame's flush.
    // (SDL puts the whole output back as the viewport when the window changes, even at one size.)
    int w = 0, h = 0;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != outW_ || h != outH_ ||
        fitted_ != std::array<int, 4>{viewport.x, viewport.y, viewport.w, viewport.h})
      FitToOutput();
    canvas_ = nullptr;
    batch_->Begin(outW_, outH_, outScale_, outX_, outY_, clearColor);
    batch_->SetClip({0, 0, kCanvasWidth, kCanvasHeight});
    texts_.HoldReleases(true);
    skipOwn_ = false;
    stopped_ = false;
    DrawNode(scene.Root(), Transform{}, Tint{});
    batch_->Flush();
    texts_.HoldReleases(false);
    texts_.ReleaseHeld();
    SDL_RenderFlush(renderer_);
    EndTexts();
    return;
  }
  // The window's surface is made again when the window changes size; asked for each frame.
  canvas_ = DrawsInMemory() ? (surface_ ? surface_ : SDL_GetWindowSurface(window_)) : nullptr;
  if (!surface_) FitToOutput();
  const bool cached = PrepareBackdrop(scene);
  if (cached && CanvasInMemory()) {
    std::copy(backdropPixels_.begin(), backdropPixels_.end(), static_cast<uint32_t*>(canvas_->pixels));
  } else if (cached) {
    // It holds the cleared output too, letterbox bands included.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, backdrop_, nullptr, nullptr);
  }
  if (!surface_) FitToOutput();
  if (!cached && CanvasInMemory()) {
    ClearCanvas();
  } else if (!cached) {
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(renderer_);
  }
  skipOwn_ = cached;
  stopped_ = false;
  DrawNode(scene.Root(), Transform{}, Tint{});
  skipOwn_ = false;
  prefixEnd_ = nullptr;
  SDL_RenderFlush(renderer_);
  EndTexts();
}

void SdlRenderer::EndTexts() {
  ForgetUndrawnTexts();
  if (!waitingTexts_.empty() && onTextsWaiting) onTextsWaiting();
}

SdlRenderer::ShownText& SdlRenderer::ShownFor(uint64_t nodeId) {
  if (const uint32_t at = shownAt_.Find(nodeId)) return shown_[at - 1];
  uint32_t place = 0;
  if (freeShown_.empty()) {
    place = static_cast<uint32_t>(shown_.size());
    shown_.emplace_back();
  } else {
    place = freeShown_.back();
    freeShown_.pop_back();
  }
  shownAt_.Insert(nodeId, place + 1);
  ShownText& shown = shown_[place];
  shown = ShownText{};  // nothing of the place's last node: a new one has not been drawn yet
  shown.node = nodeId;
  return shown;
}

void SdlRenderer::ForgetUndrawnTexts() {
  for (size_t i = 0; i < shown_.size(); ++i) {
    ShownText& shown = shown_[i];
    if (shown.node == 0 || shown.frame == renderedFrames_) continue;
    shownAt_.Erase(shown.node);
    shown.node = 0;
    freeShown_.push_back(static_cast<uint32_t>(i));
  }
}

bool SdlRenderer::SaveScreenshot(Scene& scene, const std::string& path, std::string& error) {
  if (!surface_) {
    if (!screenshotter_) {
      std::string why;
      screenshotter_ = CreateOffscreen(&why);
      if (!screenshotter_) {
        error = why;
        return false;
      }
      screenshotter_->clearColor = clearColor;
    }
    return screenshotter_->SaveScreenshot(scene, path, error);
  }
  Render(scene);
  return SaveSurfacePng(surface_, path, error);
}

float SdlRenderer::RasterScale() const {
  if (surface_) return 1.0f;
  // In memory, texts are made at the exact size they are shown, then blended one to one.
  if (canvas_) return outScale_ > 0.1f ? outScale_ : 1.0f;
  int w = outW_, h = outH_;
  if (w <= 0 && (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)) return 1.0f;
  // Texts are rasterised at the window's real resolution (in quarter steps, so a resize does not
  // make every text new), never below the canvas resolution.
  float s = std::fmin(w / static_cast<float>(kCanvasWidth), h / static_cast<float>(kCanvasHeight));
  s = std::round(s * 4.0f) / 4.0f;
  return s < 1.0f ? 1.0f : s > 3.0f ? 3.0f : s;
}

void SdlRenderer::DrawNode(Node& node, const Transform& parentWorld, Tint inherited) {
  if (stopped_ || !node.IsAlive() || !node.active) return;
  if (&node == prefixEnd_) {
    LeavePrefix();
    if (stopped_) return;
  }
  Transform world = parentWorld * node.LocalTransform();
  Tint tint = inherited;
  if (node.button && node.button->pressed) {
    world = world * Transform::From({0, 0}, 0, {0.95f, 0.95f});
    tint.r *= 0.78f;
    tint.g *= 0.78f;
    tint.b *= 0.78f;
  }
  if (!skipOwn_) {
    if (node.sprite && node.sprite->visible && !node.sprite->picture.empty()) DrawSprite(node, world, tint);
    if (node.bar) DrawBar(node, world, tint);
    if (node.text && !node.text->content.empty()) DrawText(node, world, tint);
  }
  if (!node.clipChildren) {
    if (!node.Children().empty()) DrawChildren(node, world, tint);
    return;
  }
  // The node's rectangle in canvas pixels (y down), cut down to the clip already in force.
  const Vec2 lo = world.Apply({-0.5f * node.size.x, -0.5f * node.size.y});
  const Vec2 hi = world.Apply({0.5f * node.size.x, 0.5f * node.size.y});
  SDL_Rect outer;
  if (batch_) {
    const QuadBatch::Clip c = batch_->CurrentClip();
    outer = {c.x, c.y, c.w, c.h};
  } else {
    SDL_RenderGetClipRect(renderer_, &outer);
  }
  if (outer.w <= 0 || outer.h <= 0) outer = {0, 0, kCanvasWidth, kCanvasHeight};
  const int x0 = static_cast<int>(std::floor(kHalfW + std::fmin(lo.x, hi.x)));
  const int x1 = static_cast<int>(std::ceil(kHalfW + std::fmax(lo.x, hi.x)));
  const int y0 = static_cast<int>(std::floor(kHalfH - std::fmax(lo.y, hi.y)));
  const int y1 = static_cast<int>(std::ceil(kHalfH - std::fmin(lo.y, hi.y)));
  SDL_Rect mine{x0, y0, x1 - x0, y1 - y0}, inner;
  if (!SDL_IntersectRect(&outer, &mine, &inner)) {
    // The prefix may end in the part cut away; what follows must still be drawn once.
    if (prefixEnd_ && IsInside(prefixEnd_, node)) LeavePrefix();
    return;
  }
  if (batch_) {
    batch_->SetClip({inner.x, inner.y, inner.w, inner.h});
    DrawChildren(node, world, tint);
    batch_->SetClip({outer.x, outer.y, outer.w, outer.h});
    return;
  }
  SDL_RenderSetClipRect(renderer_, &inner);
  DrawChildren(node, world, tint);
  SDL_RenderSetClipRect(renderer_, &outer);
}

void SdlRenderer::SkipNode(const Node& node) {
  ++stats_.skipped;
  if (prefixEnd_ && IsInside(prefixEnd_, node)) LeavePrefix();
}

void SdlRenderer::DrawChildren(Node& node, const Transform& world, Tint tint) {
  const auto& children = node.Children();
  const DrawBudget& budget = DrawBudget::Instance();
  if (!budget.Any() || children.size() < 2) {
    for (auto& child : children) DrawNode(*child, world, tint);
    return;
  }
  // First the size of each crowd among the children.
  struct Crowd {
    int count = 0, sampled = 0, skip = 0;
    uint32_t stride = 1;
  };
  std::array<Crowd, DrawBudget::kMaxKinds> crowds{};
  bool crowded = false;
  // The kind of each child, on a stack shared with the calls below (indices: it may grow). Most
  // parents have no child of any kind: their children's kinds are never stored.
  const size_t base = kinds_.size();
  for (size_t i = 0; i < children.size(); ++i) {
    const Node& child = *children[i];
    const int kind = child.IsAlive() && child.active ? budget.KindOf(child.name) : -1;
    if (kind >= 0 && kinds_.size() == base) kinds_.resize(base + i, -1);  // those before have none
    if (kinds_.size() > base) kinds_.push_back(static_cast<int16_t>(kind));
    if (kind >= 0) crowded = ++crowds[static_cast<size_t>(kind)].count > budget.LimitOf(kind) || crowded;
  }
  if (!crowded) {
    kinds_.resize(base);
    for (auto& child : children) DrawNode(*child, world, tint);
    return;
  }
  // A crowd over its limit is sampled by id: every stride-th id, stride a power of two, so a piece
  // keeps being drawn or left out for its whole life while the crowd keeps its size. The stride
  // doubles as soon as the crowd outgrows it and halves only once it has clearly shrunk.
  for (size_t kind = 0; kind < crowds.size(); ++kind) {
    Crowd& c = crowds[kind];
    const int limit = c.count > 0 ? budget.LimitOf(static_cast<int>(kind)) : 0;
    if (c.count <= limit) continue;
    uint32_t& stride = strides_[{node.Id(), static_cast<int>(kind)}];
    if (stride == 0) stride = 1;
    while (static_cast<uint64_t>(c.count) > static_cast<uint64_t>(limit) * stride && stride < (1u << 20)) stride *= 2;
    while (stride > 1 && static_cast<uint64_t>(c.count) * 5 < static_cast<uint64_t>(limit) * stride * 2) stride /= 2;
    c.stride = stride;
  }
  for (size_t i = 0; i < children.size(); ++i) {
    const int kind = kinds_[base + i];
    if (kind < 0) continue;
    Crowd& c = crowds[static_cast<size_t>(kind)];
    if (c.stride > 1 && children[i]->Id() % c.stride == 0) ++c.sampled;
  }
  // The sample may still be a little over the limit: its oldest members go.
  for (size_t kind = 0; kind < crowds.size(); ++kind)
    if (crowds[kind].stride > 1)
      crowds[kind].skip = std::max(0, crowds[kind].sampled - budget.LimitOf(static_cast<int>(kind)));
  for (size_t i = 0; i < children.size(); ++i) {
    Node& child = *children[i];
    const int kind = kinds_[base + i];
    if (kind >= 0 && crowds[static_cast<size_t>(kind)].stride > 1) {
      Crowd& c = crowds[static_cast<size_t>(kind)];
      if (child.Id() % c.stride != 0 || c.skip > 0) {
        if (child.Id() % c.stride == 0) --c.skip;
        SkipNode(child);
        continue;
      }
    }
    DrawNode(child, world, tint);
  }
  kinds_.resize(base);
}

void SdlRenderer::DrawPiece(SDL_Texture* texture, const void* srcRect, Vec2 centre, Vec2 size, const Transform& world,
                            Color color, const PremulImage* premul, const std::string* turnKey) {
  if ((!texture && !premul) || color.a == 0) return;
  // Most pieces are not turned: then the scale is |a| and the angle 0 or 180 exactly, without the
  // library's hypot and atan2.
  const bool level = world.b == 0.0f;
  float sx = level ? std::fabs(world.a) : std::hypot(world.a, world.b);
  if (sx < 1e-6f) return;
  float sy = (world.a * world.d - world.b * world.c) / sx;  // signed: negative means mirrored
  float w = size.x * sx, h = size.y * std::fabs(sy);
  if (w <= 0.0f || h <= 0.0f) return;
  Vec2 c = world.Apply(centre);
  float cx = kHalfW + c.x, cy = kHalfH - c.y;
  // Off the canvas even turned: the half diagonal reaches no further than half of w + h, so a
  // piece well inside needs no hypot.
  const float most = 0.5f * (w + h);
  if (cx - most < 0 || cy - most < 0 || cx + most > kCanvasWidth || cy + most > kCanvasHeight) {
    const float reach = 0.5f * std::hypot(w, h);
    if (cx + reach < 0 || cy + reach < 0 || cx - reach > kCanvasWidth || cy - reach > kCanvasHeight) return;
  }
  SDL_FRect dst{cx - 0.5f * w, cy - 0.5f * h, w, h};
  // Canvas y points up, SDL's down: a counter-clockwise angle becomes SDL's clockwise negative.
  double angle =
      level && world.a > 0.0f ? (std::signbit(world.b) ? 0.0 : -0.0) : -std::atan2(world.b, world.a) * 180.0 / kPi;
  SDL_RendererFlip flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  const bool upright = std::fabs(angle) < 0.01 && flip == SDL_FLIP_NONE;
  FrameTarget target;
  if (premul && !srcRect && DirectTarget(target)) {
    // SDL's software blitter works a pixel at a time, and its rotator turns a copy of the whole
    // piece before blending it: blending premultiplied pixels in place costs a fraction of either.
    const Modulation mod{color.r, color.g, color.b, color.a};
    const float ocx = outX_ + outScale_ * cx, ocy = outY_ + outScale_ * cy;
    const float ow = outScale_ * w, oh = outScale_ * h;
    if (!upright) {
      const bool flipped = flip == SDL_FLIP_VERTICAL;
      if (const PremulImage* copy = turnKey ? TurnedPicture(*turnKey, *premul, ow, oh, angle, flipped) : nullptr)
        stats_.pixels += BlendImage(target, *copy, static_cast<int>(std::lround(ocx - 0.5f * copy->width)),
                                    static_cast<int>(std::lround(ocy - 0.5f * copy->height)), mod);
      else
        stats_.pixels += BlendImageTurned(target, *premul, ocx, ocy, ow, oh, angle, flipped, mod);
      ++stats_.pieces;
      return;
    }
    // Snapped edges in output pixels, as below.
    const long x0 = std::lround(ocx - 0.5f * ow), x1 = std::lround(ocx + 0.5f * ow);
    const long y0 = std::lround(ocy - 0.5f * oh), y1 = std::lround(ocy + 0.5f * oh);
    // A text made at the shown size may be a pixel off the rounded rectangle.
    if (std::labs(x1 - x0 - premul->width) <= 1 && std::labs(y1 - y0 - premul->height) <= 1) {
      stats_.pixels += BlendImage(target, *premul, static_cast<int>(x0), static_cast<int>(y0), mod);
      ++stats_.pieces;
      return;
    }
  }
  if (upright) {
    // Snapped edges: slices of one shape (bar ends and middle) then meet with no seam.
    float x0 = std::round(dst.x), y0 = std::round(dst.y);
    dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
  }
  if (!texture) return;
  ++stats_.pieces;
  stats_.pixels += static_cast<size_t>(dst.w * dst.h * outScale_ * outScale_);
  const SDL_Rect* src = static_cast<const SDL_Rect*>(srcRect);
  if (batch_) {
    batch_->Add(texture, src, dst.x, dst.y, dst.w, dst.h, angle, flip == SDL_FLIP_VERTICAL, color);
    return;
  }
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  if (upright) {
    SDL_RenderCopyF(renderer_, texture, src, &dst);
  } else if (software_) {
    // The software rotator is four times slower with filtering (7.5 ms against 1.9 ms for 20
    // effects); the offscreen frame keeps within budget with nearest sampling for turned pieces.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_RenderCopyExF(renderer_, texture, src, &dst, angle, nullptr, flip);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  } else {
    SDL_RenderCopyExF(renderer_, texture, src, &dst, angle, nullptr, flip);
  }
}

SDL_Texture* SdlRenderer::PictureTexture(const std::string& name) {
  if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
  const PixelCanvas* canvas = PictureLibrary::Instance().Get(name);
  if (!canvas) {
    // Not cached: the art may register it later. Say so once, it is a layout mistake.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(name).second) std::fprintf(stderr, "ricochet: no picture named \"%s\"\n", name.c_str());
    return nullptr;
  }
  SDL_Texture* t = TextureFromCanvas(renderer_, *canvas);
  pictures_.emplace(name, t);
  return t;
}

void SdlRenderer::PreparePicture(const std::string& name) {
  // In memory a picture is copied at the size it is drawn, known only then.
  if (software_)
    PictureLibrary::Instance().Get(name);
  else
    PictureSpot(name);
}

const SdlRenderer::AtlasSpot& SdlRenderer::PictureSpot(const std::string& name) {
  // Every sprite of every frame asks: a few dozen names, looked up first in a small open table
  // (spots are never moved or dropped, so an entry stays right, and none is ever taken out).
  SpotMemo* memo = nullptr;
  if (!name.empty()) {
    constexpr size_t kMask = std::tuple_size_v<decltype(spotMemo_)> - 1;
    size_t at = std::hash<std::string>{}(name) & kMask;
    // A name is in one of the few places from its own on, or not in the table at all.
    for (int probe = 0; probe < 8; ++probe, at = (at + 1) & kMask) {
      SpotMemo& m = spotMemo_[at];
      if (!m.spot) {
        memo = &m;
        break;
      }
      if (m.name == name) return *m.spot;
    }
  }
  if (auto it = spots_.find(name); it != spots_.end()) {
    if (memo) *memo = {name, &it->second};
    return it->second;
  }
  static const AtlasSpot kNone;
  const PixelCanvas* canvas = PictureLibrary::Instance().Get(name);
  if (!canvas) {
    PictureTexture(name);  // which says so; the art may register it later
    return kNone;
  }
  const int w = canvas->Width(), h = canvas->Height();
  AtlasSpot spot;
  if (!planned_) PlanAtlas();
  const auto planned = plan_.find(name);
  if (w > 0 && h > 0 && w <= atlasMaxPiece_ && h <= atlasMaxPiece_)
    spot = Place(canvas->Pixels().data(), w, h, w, false, planned == plan_.end() ? nullptr : &planned->second);
  if (!spot.texture) spot = {PictureTexture(name), 0, 0, w, h};
  return spots_.emplace(name, spot).first->second;
}

void SdlRenderer::PlanAtlas() {
  planned_ = true;
  struct Item {
    std::string name;
    int w, h;
  };
  std::vector<Item> items;
  const PictureLibrary& library = PictureLibrary::Instance();
  for (std::string& name : library.Names()) {
    int w = 0, h = 0;
    if (library.SizeOf(name, w, h) && w > 0 && h > 0 && w <= atlasMaxPiece_ && h <= atlasMaxPiece_)
      items.push_back({std::move(name), w + 2, h + 2});
  }
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return std::tie(b.h, b.w, a.name) < std::tie(a.h, a.w, b.name); });
  size_t page = 0;
  int x = 0, y = 0, shelf = 0;
  for (const Item& item : items) {
    if (x + item.w > atlasW_) {
      y += shelf;
      x = shelf = 0;
    }
    if (y + item.h > (page == 0 ? atlasH_ - kAtlasTextRows : atlasH_)) {
      planEnd_.push_back(y + shelf);
      ++page;
      x = y = shelf = 0;
    }
    plan_[item.name] = {page, x, y, item.w, item.h};
    x += item.w;
    shelf = std::max(shelf, item.h);
  }
  planEnd_.push_back(y + shelf);
}

SdlRenderer::AtlasSpot SdlRenderer::Place(const uint32_t* pixels, int w, int h, int pitch, bool text,
                                          const PlannedSpot* planned) {
  const int pw = w + 2, ph = h + 2;
  const int top = atlasH_ - kAtlasTextRows;  // where the first page's rows of texts begin
  if (pw > atlasW_ || ph > (text ? kAtlasTextRows : top)) return {};
  auto addPage = [this, top] {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.max_texture_width < atlasW_ ||
        info.max_texture_height < atlasH_)
      return false;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, atlasW_, atlasH_);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    AtlasPage page;
    page.texture = t;
    page.y = atlas_.size() < planEnd_.size() ? planEnd_[atlas_.size()] : 0;
    page.textY = top;
    atlas_.push_back(page);
    return true;
  };
  if (atlas_.empty() && !addPage()) return {};
  int px = 0, py = 0;
  AtlasPage* page = nullptr;
  if (text) {
    page = &atlas_.front();
    if (page->textX + pw > atlasW_) {
      page->textY += page->textShelf;
      page->textX = page->textShelf = 0;
    }
    if (page->textY + ph > atlasH_) {
      // Texts already batched this frame may be on the rows about to be written over.
      if (batch_) batch_->Flush();
      texts_.DropOnTexture(page->texture);
      page->textX = page->textShelf = 0;
      page->textY = top;
    }
    px = page->textX;
    py = page->textY;
    page->textX += pw;
    page->textShelf = std::max(page->textShelf, ph);
  } else if (planned && planned->w == pw && planned->h == ph) {
    while (atlas_.size() <= planned->page)
      if (!addPage()) return {};
    page = &atlas_[planned->page];
    px = planned->x;
    py = planned->y;
  } else {
    // A shelf up to a quarter (and 8 pixels) higher than the picture takes it; else a new one.
    auto findShelf = [&](AtlasPage& p) -> AtlasShelf* {
      AtlasShelf* best = nullptr;
      for (AtlasShelf& shelf : p.shelves)
        if (shelf.height >= ph && shelf.height <= ph + ph / 4 + 8 && shelf.x + pw <= atlasW_ &&
            (!best || shelf.height < best->height))
          best = &shelf;
      if (best) return best;
      if (p.y + ph > (&p == &atlas_.front() ? top : atlasH_)) return nullptr;
      p.shelves.push_back({p.y, ph, 0});
      p.y += ph;
      return &p.shelves.back();
    };
    AtlasShelf* shelf = nullptr;
    for (AtlasPage& p : atlas_) {
      if ((shelf = findShelf(p))) {
        page = &p;
        break;
      }
    }
    if (!shelf) {
      if (!addPage()) return {};
      page = &atlas_.back();
      if (!(shelf = findShelf(*page))) return {};
    }
    px = shelf->x;
    py = shelf->y;
    shelf->x += pw;
  }
  // The pixels with each edge row and column repeated once outside them.
  std::vector<uint32_t> padded(static_cast<size_t>(pw) * ph);
  for (int y = 0; y < ph; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(std::clamp(y - 1, 0, h - 1)) * pitch;
    uint32_t* out = padded.data() + static_cast<size_t>(y) * pw;
    out[0] = row[0];
    std::copy(row, row + w, out + 1);
    out[pw - 1] = row[w - 1];
  }
  const SDL_Rect at{px, py, pw, ph};
  if (SDL_UpdateTexture(page->texture, &at, padded.data(), pw * 4) != 0) return {};
  return {page->texture, px + 1, py + 1, w, h};
}

SdlRenderer::AtlasSpot SdlRenderer::BarPill(bool front) {
  if (software_) return {BarTexture(front), 0, 0, kPillW, kPillH};
  AtlasSpot& spot = pillSpots_[front ? 1 : 0];
  if (!spot.texture) {
    const PixelCanvas pill = PillCanvas(front);
    spot = Place(pill.Pixels().data(), kPillW, kPillH, kPillW, false);
    if (!spot.texture) spot = {BarTexture(front), 0, 0, kPillW, kPillH};
  }
  return spot;
}

namespace {

// The picture stretched to w x h with the bilinear filter the software renderer applies to a
// scaled copy, done once. nullptr when SDL cannot make the surfaces.
SDL_Surface* StretchedPicture(const PixelCanvas& canvas, int w, int h) {
  SDL_Surface* from =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(canvas.Pixels().data()), canvas.Width(), canvas.Height(),
                                         32, canvas.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  const bool ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
  if (from) SDL_FreeSurface(from);
  if (!ok && to) {
    SDL_FreeSurface(to);
    to = nullptr;
  }
  return to;
}

}  // namespace

SDL_Texture* SdlRenderer::ScaledPictureTexture(const std::string& name, int w, int h) {
  ScaledKey key{name, w, h};
  if (auto it = scaled_.find(key); it != scaled_.end()) return it->second;
  const PixelCanvas* canvas = PictureLibrary::Instance().Get(name);
  if (!canvas || canvas->Width() <= 0 || canvas->Height() <= 0) return nullptr;
  // Sizes that keep changing (a piece growing in) would fill the cache; start it again instead.
  if (scaled_.size() >= kMaxScaled) ClearScaled();
  SDL_Texture* t = nullptr;
  if (SDL_Surface* to = StretchedPicture(*canvas, w, h)) {
    t = SDL_CreateTextureFromSurface(renderer_, to);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(to);
  }
  scaled_.emplace(std::move(key), t);
  return t;
}

const PremulImage* SdlRenderer::TurnedPicture(const std::string& name, const PremulImage& source, float w, float h,
                                              double degrees, bool flipY) {
  // Larger pieces would need too much memory at every angle; they are sampled as they are drawn.
  // A beam across the field turned upright is small enough (60 x 720).
  constexpr double kMaxCopyPixels = 512.0 * 512.0;
  const double rad = degrees * kPi / 180.0;
  const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  if ((w * c + h * s + 1) * (w * s + h * c + 1) > kMaxCopyPixels) return nullptr;
  const int step = static_cast<int>(std::lround(degrees * kTurnSteps / 360.0)) % kTurnSteps;
  TurnedKey key{name, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)),
                step < 0 ? step + kTurnSteps : step, flipY};
  if (auto it = turned_.find(key); it != turned_.end()) return it->second.pixels.empty() ? nullptr : &it->second;
  PremulImage copy = PremulImage::Turned(source, static_cast<float>(key.w), static_cast<float>(key.h),
                                         key.step * 360.0 / kTurnSteps, flipY);
  if (turnedPixels_ + copy.pixels.size() > kMaxTurnedPixels) {
    turned_.clear();
    turnedPixels_ = 0;
  }
  turnedPixels_ += copy.pixels.size();
  auto [it, inserted] = turned_.emplace(std::move(key), std::move(copy));
  return it->second.pixels.empty() ? nullptr : &it->second;
}

const PremulImage* SdlRenderer::PremulPicture(const std::string& name, int w, int h) {
  ScaledKey key{name, w, h};
  if (auto it = premul_.find(key); it != premul_.end()) return it->second.pixels.empty() ? nullptr : &it->second;
  const PixelCanvas* canvas = PictureLibrary::Instance().Get(name);
  if (!canvas || canvas->Width() <= 0 || canvas->Height() <= 0) return nullptr;
  if (premul_.size() >= kMaxScaled) premul_.clear();
  PremulImage image;
  if (w == 0 || (w == canvas->Width() && h == canvas->Height())) {
    image = PremulImage::FromStraight(canvas->Pixels().data(), canvas->Width(), canvas->Height(), canvas->Width());
  } else if (SDL_Surface* to = StretchedPicture(*canvas, w, h)) {
    image = PremulImage::FromStraight(static_cast<const uint32_t*>(to->pixels), w, h, to->pitch / 4);
    SDL_FreeSurface(to);
  }
  auto [it, inserted] = premul_.emplace(std::move(key), std::move(image));
  return it->second.pixels.empty() ? nullptr : &it->second;
}

bool SdlRenderer::DirectTarget(FrameTarget& t) {
  if (drawingToTexture_ || !CanvasInMemory()) return false;
  SDL_RenderFlush(renderer_);  // what SDL has queued lands first, as in draw order
  t.pixels = static_cast<uint32_t*>(canvas_->pixels);
  t.pitch = canvas_->pitch / 4;
  SDL_Rect clip{0, 0, 0, 0};
  SDL_RenderGetClipRect(renderer_, &clip);
  if (clip.w <= 0 || clip.h <= 0) clip = {0, 0, kCanvasWidth, kCanvasHeight};
  // The clip is in canvas units inside the viewport; the frame is in output pixels.
  t.clipX0 = std::max(0, static_cast<int>(std::lround(outX_ + outScale_ * clip.x)));
  t.clipY0 = std::max(0, static_cast<int>(std::lround(outY_ + outScale_ * clip.y)));
  t.clipX1 = std::min(canvas_->w, static_cast<int>(std::lround(outX_ + outScale_ * (clip.x + clip.w))));
  t.clipY1 = std::min(canvas_->h, static_cast<int>(std::lround(outY_ + outScale_ * (clip.y + clip.h))));
  return true;
}

void SdlRenderer::ClearScaled() {
  for (auto& [key, t] : scaled_)
    if (t) SDL_DestroyTexture(t);
  scaled_.clear();
  premul_.clear();
  turned_.clear();
  turnedPixels_ = 0;
}

void SdlRenderer::DrawSprite(const Node& node, const Transform& world, Tint tint) {
  const Color& c = node.sprite->tint;
  const Color color{Channel(c.r, tint.r), Channel(c.g, tint.g), Channel(c.b, tint.b), Channel(c.a, tint.a)};
  // The software renderer stretches a scaled copy through temporary surfaces on every draw, the
  // bulk of a battle frame; an upright sprite is drawn from a copy made at its pixel size instead.
  if (software_ && std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f && world.a > 0 && world.d > 0) {
    SDL_Texture* base = PictureTexture(node.sprite->picture);
    if (CanvasInMemory() && !drawingToTexture_) {
      // The snapped rectangle DrawPiece will blend into, in output pixels.
      const Vec2 c = world.Apply({0, 0});
      const float ocx = outX_ + outScale_ * (kHalfW + c.x), ocy = outY_ + outScale_ * (kHalfH - c.y);
      const float ow = outScale_ * node.size.x * std::hypot(world.a, world.b);
      const float oh =
          outScale_ * node.size.y * std::fabs((world.a * world.d - world.b * world.c) / std::hypot(world.a, world.b));
      const long w = std::lround(ocx + 0.5f * ow) - std::lround(ocx - 0.5f * ow);
      const long h = std::lround(ocy + 0.5f * oh) - std::lround(ocy - 0.5f * oh);
      if (w > 0 && h > 0 && w <= 2048 && h <= 2048) {
        DrawPiece(base, nullptr, {0, 0}, node.size, world, color,
                  PremulPicture(node.sprite->picture, static_cast<int>(w), static_cast<int>(h)));
        return;
      }
    }
    Vec2 lo = world.Apply({-0.5f * node.size.x, -0.5f * node.size.y});
    Vec2 hi = world.Apply({0.5f * node.size.x, 0.5f * node.size.y});
    // The snapped destination DrawPiece will use, in output pixels as the renderer scales it.
    float x0 = std::round(kHalfW + lo.x), x1 = std::round(kHalfW + hi.x);
    float y0 = std::round(kHalfH - hi.y), y1 = std::round(kHalfH - lo.y);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    int w = static_cast<int>((x1 - x0) * scaleX), h = static_cast<int>((y1 - y0) * scaleY);
    int tw = 0, th = 0;
    if (base && SDL_QueryTexture(base, nullptr, nullptr, &tw, &th) == 0 && w > 0 && h > 0 && (w != tw || h != th) &&
        w <= 2048 && h <= 2048) {
      if (SDL_Texture* scaled = ScaledPictureTexture(node.sprite->picture, w, h)) {
        DrawPiece(scaled, nullptr, {0, 0}, node.size, world, color);
        return;
      }
    }
  }
  if (!software_) {
    const AtlasSpot& spot = PictureSpot(node.sprite->picture);
    const SDL_Rect src{spot.x, spot.y, spot.w, spot.h};
    DrawPiece(spot.texture, &src, {0, 0}, node.size, world, color);
    return;
  }
  const PremulImage* premul =
      CanvasInMemory() && !drawingToTexture_ ? PremulPicture(node.sprite->picture, 0, 0) : nullptr;
  DrawPiece(PictureTexture(node.sprite->picture), nullptr, {0, 0}, node.size, world, color, premul,
            &node.sprite->picture);
}

SDL_Texture* SdlRenderer::BarTexture(bool front) {
  SDL_Texture*& slot = front ? barFront_ : barBack_;
  if (!slot) slot = TextureFromCanvas(renderer_, PillCanvas(front));
  return slot;
}

void SdlRenderer::DrawBar(const Node& node, const Transform& world, Tint tint) {
  const FillBar& bar = *node.bar;
  auto pill = [&](const AtlasSpot& t, float left, float width, float height, Color col) {
    if (width <= 0.0f || height <= 0.0f) return;
    Color c{Channel(col.r, tint.r), Channel(col.g, tint.g), Channel(col.b, tint.b), Channel(col.a, tint.a)};
    float cap = std::fmin(0.5f * height, 0.5f * width);
    const SDL_Rect leftEnd{t.x, t.y, kPillH / 2, kPillH};
    const SDL_Rect middle{t.x + kPillH / 2, t.y, kPillW - kPillH, kPillH};
    const SDL_Rect rightEnd{t.x + kPillW - kPillH / 2, t.y, kPillH / 2, kPillH};
    DrawPiece(t.texture, &leftEnd, {left + 0.5f * cap, 0}, {cap, height}, world, c);
    if (width > 2 * cap) DrawPiece(t.texture, &middle, {left + 0.5f * width, 0}, {width - 2 * cap, height}, world, c);
    DrawPiece(t.texture, &rightEnd, {left + width - 0.5f * cap, 0}, {cap, height}, world, c);
  };
  float w = node.size.x, h = node.size.y;
  pill(BarPill(false), -0.5f * w, w, h, bar.back);
  float fill = std::isfinite(bar.fill) ? std::fmin(std::fmax(bar.fill, 0.0f), 1.0f) : 0.0f;
  float inset = std::fmin(2.0f, 0.12f * h);
  pill(BarPill(true), -0.5f * w + inset, (w - 2 * inset) * fill, h - 2 * inset, bar.front);
}

const CachedText* SdlRenderer::FindText(const Text& text, float wrapWidth, TextCache::Handle* where) {
  // The look-up key is kept from call to call: assigning the text reuses its memory, where a new
  // key would copy every label of every frame.
  probe_.content = text.content;
  probe_.fontSize = text.fontSize;
  probe_.color = text.color;
  probe_.width = static_cast<int>(std::lround(wrapWidth));
  probe_.align = text.align;
  probe_.outline = text.outline;
  probe_.rasterScale = RasterScale();
  return texts_.Find(probe_, where);
}

bool SdlRenderer::Shows(const TextKey& key, const Text& text, float wrapWidth) const {
  return key.content == text.content && key.fontSize == text.fontSize && key.color == text.color &&
         key.width == static_cast<int>(std::lround(wrapWidth)) && key.align == text.align &&
         key.outline == text.outline && key.rasterScale == RasterScale();
}

const CachedText* SdlRenderer::TextTexture(const Text& text, float wrapWidth) {
  if (const CachedText* hit = FindText(text, wrapWidth)) return hit;
  return MakeText(probe_);
}

bool SdlRenderer::MakeWaitingTexts(double ms) {
  const uint64_t end = SDL_GetPerformanceCounter() + static_cast<uint64_t>(ms * 1e-3 * SDL_GetPerformanceFrequency());
  while (!waitingTexts_.empty()) {
    TextKey key = std::move(waitingTexts_.back());
    waitingTexts_.pop_back();
    waiting_.erase(key);
    if (!texts_.Find(key)) MakeText(std::move(key));
    if (SDL_GetPerformanceCounter() >= end) break;
  }
  return !waitingTexts_.empty();
}

const CachedText* SdlRenderer::MakeText(TextKey key, TextCache::Handle* where) {
  CachedText value;
  if (fonts_->Available()) {
    float rs = key.rasterScale;
    TtfMeasure measure(*fonts_, rs);
    TextLayout layout = LayoutRichText(ParseRichText(key.content, key.color, key.fontSize), key.width * rs,
                                       key.width > 0, key.align, measure);
    int padding = 0;
    if (SDL_Surface* block = RenderTextBlock(*fonts_, layout, rs, key.outline, padding)) {
      if (!software_ && block->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(block) &&
          block->w <= kAtlasMaxTextWidth && block->h <= kAtlasMaxTextHeight) {
        const AtlasSpot spot =
            Place(static_cast<const uint32_t*>(block->pixels), block->w, block->h, block->pitch / 4, true);
        value.texture = spot.texture;
        value.x = spot.x;
        value.y = spot.y;
        value.sharedTexture = spot.texture != nullptr;
      }
      if (!value.texture) value.texture = SDL_CreateTextureFromSurface(renderer_, block);
      if (value.texture && !value.sharedTexture) {
        SDL_SetTextureBlendMode(value.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(value.texture, SDL_ScaleModeLinear);
      }
      if (value.texture) {
        value.pixelWidth = block->w;
        value.pixelHeight = block->h;
        value.width = block->w / rs;
        value.height = block->h / rs;
        if (DrawsInMemory() && block->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(block))
          value.premul = PremulImage::FromStraight(static_cast<const uint32_t*>(block->pixels), block->w, block->h,
                                                   block->pitch / 4);
      }
      SDL_FreeSurface(block);
    }
  }
  return texts_.Insert(std::move(key), value, where);
}

void SdlRenderer::DrawText(const Node& node, const Transform& world, Tint tint) {
  const Text& text = *node.text;
  const float wrapWidth = text.wrap ? node.size.x : 0.0f;
  const CachedText* cached = nullptr;
  // The cached back layers are kept by what they show: they always get the text itself.
  // The first frame makes every text it shows; later ones may leave changed texts for after them.
  if (onTextsWaiting && renderedFrames_ > 1 && !buildingBackdrop_) {
    // A node drawn in the frame before whose text changed (a counter running up, a clock) keeps
    // showing the newest of its texts that is made, and the new one is made after the frame: it
    // lags a frame behind. A text just shown is made now, so nothing pops in late, unless it may
    // wait (a floating number): then it shows from the next frame.
    ShownText& shown = ShownFor(node.Id());
    const bool continuing = shown.frame + 1 == renderedFrames_;
    if (continuing && shown.entry && TextCache::Holds(*shown.entry) && Shows(shown.entry->item->key, text, wrapWidth)) {
      // The same text as in the frame before, still kept: key and wanted are it already.
      shown.frame = renderedFrames_;
      DrawCachedText(node, texts_.Use(*shown.entry), world, tint);
      return;
    }
    TextCache::Handle entry;
    cached = FindText(text, wrapWidth, &entry);
    bool current = cached != nullptr;
    if (!cached && (continuing || text.mayWait)) {
      if (waiting_.insert(probe_).second) waitingTexts_.push_back(probe_);
      if (!continuing || text.mayWait) {
        // Shown from the next frame on (a pooled number never shows its last life's text).
      } else if ((cached = texts_.Find(shown.wanted))) {
        shown.key = shown.wanted;
      } else {
        cached = texts_.Find(shown.key);
      }
    }
    if (!cached && !text.mayWait) {
      cached = MakeText(probe_, &entry);  // nothing of its own to show meanwhile
      current = true;
    }
    if (current && !(shown.key == probe_)) shown.key = probe_;
    if (!(shown.wanted == probe_)) shown.wanted = probe_;
    shown.frame = renderedFrames_;
    if (current)
      shown.entry = entry;
    else
      shown.entry.reset();
  } else {
    cached = TextTexture(text, wrapWidth);
  }
  if (cached) DrawCachedText(node, *cached, world, tint);
}

void SdlRenderer::DrawCachedText(const Node& node, const CachedText& cached, const Transform& world, Tint tint) {
  if (!cached.texture) return;
  const Text& text = *node.text;
  float x = 0, y = 0;
  if (node.size.x > 0) {
    if (text.align == TextAlign::Left) x = -0.5f * node.size.x + 0.5f * cached.width;
    if (text.align == TextAlign::Right) x = 0.5f * node.size.x - 0.5f * cached.width;
  }
  if (text.valign == TextVAlign::Top && node.size.y > 0) y = 0.5f * node.size.y - 0.5f * cached.height;
  const SDL_Rect src{cached.x, cached.y, cached.pixelWidth, cached.pixelHeight};
  DrawPiece(cached.texture, cached.sharedTexture ? &src : nullptr, {x, y}, {cached.width, cached.height}, world,
            {Channel(255, tint.r), Channel(255, tint.g), Channel(255, tint.b), Channel(255, tint.a)},
            cached.premul.pixels.empty() ? nullptr : &cached.premul);
}

}  // namespace platform
