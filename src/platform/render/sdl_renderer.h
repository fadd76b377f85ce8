// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/blend.h"
#include "platform/render/gpu_batch.h"
#include "platform/scene/id_table.h"
#include "platform/scene/node.h"
#include "platform/render/renderer.h"
#include "platform/render/text_cache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

class FontLibrary;
struct Transform;

// Draws the scene graph with SDL2: into a window (letterboxed logical canvas) or into an
// offscreen software surface of exactly the canvas size (headless screenshots, tests, benchmarks).
class SdlRenderer final : public Renderer {
 public:
  // Accelerated with vsync when there is a real GPU. Without one (no GPU device, or the only
  // OpenGL is rasterised on the CPU) the frame is drawn in memory at the window's size with the
  // project's own blender and shown once a frame; SDL_RENDER_DRIVER, when set, picks SDL's driver.
  // nullptr on failure.
  static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, std::string* error = nullptr);
  // Needs no video driver.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(std::string* error = nullptr);
  ~SdlRenderer() override;

  void Draw(Scene& scene) override;
  // Offscreen: draws and writes the surface. Windowed: draws through a private offscreen
  // renderer, so the PNG is always 750 x 1334 whatever the window size.
  bool SaveScreenshot(Scene& scene, const std::string& path, std::string& error) override;

  // Draws without presenting (offscreen: the surface holds the frame afterwards).
  void Render(Scene& scene);

  // What the last Render drew: pieces blended or copied, crowd members left out by the draw
  // budget, and frame pixels written (a measure of overdraw).
  struct DrawStats {
    size_t pieces = 0, skipped = 0, pixels = 0;
  };
  const DrawStats& Stats() const { return stats_; }
  // Whether frames are drawn in memory with the project's blender (offscreen, or a window without
  // a GPU), rather than by SDL's driver.
  bool DrawsInMemory() const;
  SDL_Renderer* Raw() const { return renderer_; }
  SDL_Surface* Surface() const { return surface_; }  // offscreen only
  bool HasVsync() const { return vsync_; }
  // SDL's driver name, with the OpenGL rasteriser when known: "software", "opengl (AMD ...)".
  const std::string& Name() const { return name_; }
  TextCache& Texts() { return texts_; }
  // The text nodes followed from the frame before (those it drew, while a page makes texts later).
  size_t FollowedTexts() const { return shownAt_.Size(); }
  // Paints the picture and, when drawing on the GPU, makes its texture, so its first frame on
  // screen does neither (a page warms up this way while it waits for frames).
  void PreparePicture(const std::string& name);
  // Set (by a page), a node whose text changed while it is on screen (a counter, a clock) shows
  // its text from before for a frame, and the new text is made after the frame rather than in it,
  // rasterising being the dearest part of such a frame; a text just shown is made at once, unless
  // it may wait (Text::mayWait), and then it first shows in the next frame. Called
  // after a frame that left some; MakeWaitingTexts makes them for about `ms`, true while some
  // still wait.
  std::function<void()> onTextsWaiting;
  bool MakeWaitingTexts(double ms);

  Color clearColor{18, 14, 28, 255};
  // Software renderers only: the static layers at the back are drawn once into a texture and
  // copied each frame. Off draws every node every frame (the same picture).
  bool cacheStaticLayers = true;

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::shared_ptr<FontLibrary> fonts);
  struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
  };
  void DrawNode(Node& node, const Transform& parentWorld, Tint inherited);
  // The children in order, less the crowd members the draw budget leaves out this frame.
  void DrawChildren(Node& node, const Transform& world, Tint tint);
  // A node that is not drawn this frame: the cached back layers may still end inside it.
  void SkipNode(const Node& node);
  // Walks the static prefix of the draw order below `node`, hashing what it draws; false once it
  // meets `end`, the first node that draws and is not static.
  bool StaticPrefix(const Node& node, uint64_t& hash, const Node*& end, bool& draws) const;
  // Brings the cached back layers up to date; false when there are none or no target texture.
  bool PrepareBackdrop(Scene& scene);
  void LeavePrefix();
  void DrawSprite(const Node& node, const Transform& world, Tint tint);
  void DrawBar(const Node& node, const Transform& world, Tint tint);
  void DrawText(const Node& node, const Transform& world, Tint tint);
  void DrawCachedText(const Node& node, const CachedText& cached, const Transform& world, Tint tint);
  // Draws src (or the whole texture) as a rectangle of `size` centred at `centre`, both in the
  // node's local units, through the node's world transform. `premul`, the texture's pixels, lets a
  // software frame be blended in place instead of through SDL's per-pixel blitter.
  // `turnKey`, the picture's name, lets a turned piece be drawn from a copy made at that angle.
  void DrawPiece(SDL_Texture* texture, const void* srcRect, Vec2 centre, Vec2 size, const Transform& world, Color color,
                 const PremulImage* premul = nullptr, const std::string* turnKey = nullptr);
  // The picture turned to one of kTurnSteps angles at w x h output pixels; nullptr when it is too
  // large to keep copies of.
  const PremulImage* TurnedPicture(const std::string& name, const PremulImage& source, float w, float h, double degrees,
                                   bool flipY);
  // The frame in memory when drawing may go straight into it: the offscreen canvas (never SDL's
  // target texture of a window's back layers). SDL's queued drawing is flushed first.
  bool DirectTarget(FrameTarget& target);
  // The offscreen canvas as plain 0xAARRGGBB rows, which drawing may write directly.
  bool CanvasInMemory() const;
  void ClearCanvas();
  // A picture's premultiplied pixels at w x h (0 x 0: its own size), for DirectTarget drawing.
  const PremulImage* PremulPicture(const std::string& name, int w, int h);
  SDL_Texture* PictureTexture(const std::string& name);
  // On the GPU pictures share a few large textures, so that pieces of different pictures drawn
  // one after another are one draw call: the texture and the picture's rectangle in it.
  struct AtlasSpot {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
  };
  const AtlasSpot& PictureSpot(const std::string& name);
  // Copies w x h pixels (rows `pitch` pixels apart) into an atlas page with a border of their own
  // edge pixels, so filtering at the rectangle's edge samples what a texture of its own would.
  // Pictures stay for good; texts share the bottom rows of the first page with its pictures
  // (drawn after one another, they are one draw call too) and, when those rows are full, all
  // texts there are forgotten and made again when next shown. An empty spot when they cannot fit.
  // A picture planned by PlanAtlas goes where the plan put it.
  struct PlannedSpot {
    size_t page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the picture with its border
  };
  AtlasSpot Place(const uint32_t* pixels, int w, int h, int pitch, bool text, const PlannedSpot* planned = nullptr);
  // Lays out every picture known so far, highest first, in shelves across the pages: pictures
  // placed in the order they are first drawn waste the height of shelves (and a battle drawn from
  // two pages changes texture at every turn). Pictures registered later fill in after the plan.
  void PlanAtlas();
  // The bar's pill texture and where the pill starts in it.
  AtlasSpot BarPill(bool front);
  // The picture stretched once to w x h output pixels (software renderer only).
  SDL_Texture* ScaledPictureTexture(const std::string& name, int w, int h);
  void ClearScaled();
  SDL_Texture* BarTexture(bool front);
  const CachedText* TextTexture(const Text& text, float wrapWidth);
  // The cached text (probe_ holding its key), or nullptr; `where` is set to its entry.
  const CachedText* FindText(const Text& text, float wrapWidth, TextCache::Handle* where = nullptr);
  const CachedText* MakeText(TextKey key, TextCache::Handle* where = nullptr);
  // Whether `key` is what `text` shows now, without making a key of it.
  bool Shows(const TextKey& key, const Text& text, float wrapWidth) const;
  // After a frame: whether the next may leave texts for later, and asking for the ones this left.
  void EndTexts();
  float RasterScale() const;
  void FitToOutput();

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;  // offscreen target, owned
  // On WebGL the pieces go to the GPU in one batch a frame instead of through SDL's queue.
  std::unique_ptr<GpuBatch> batch_;
  // A window drawn in memory: its surface is the frame (SDL's software renderer shares it).
  SDL_Window* window_ = nullptr;
  SDL_Surface* canvas_ = nullptr;  // the frame in memory this Render, or nullptr
  // Canvas units to output pixels for drawing in memory: scale, then the letterbox offset.
  float outScale_ = 1, outX_ = 0, outY_ = 0;
  // The output's size as FitToOutput found it this frame (0 before): a browser asks the page for
  // it each time, too dear for every text.
  int outW_ = 0, outH_ = 0;
  std::array<int, 4> fitted_{};  // SDL's viewport as FitToOutput left it: x, y, w, h
  DrawStats stats_;
  bool vsync_ = false;
  bool software_ = false;
  std::string name_;
  std::shared_ptr<FontLibrary> fonts_;
  // Looked up for every sprite of every frame: hashed rather than ordered.
  std::unordered_map<std::string, SDL_Texture*> pictures_;
  struct ScaledKey {
    std::string picture;
    int w, h;
    // Not a defaulted <=>: the browser's libc++ 13 has none for std::string.
    bool operator<(const ScaledKey& o) const { return std::tie(picture, w, h) < std::tie(o.picture, o.w, o.h); }
  };
  static constexpr size_t kMaxScaled = 512;
  std::map<ScaledKey, SDL_Texture*> scaled_;
  std::map<ScaledKey, PremulImage> premul_;
  struct TurnedKey {
    std::string picture;
    int w, h, step;
    bool flip;
    bool operator<(const TurnedKey& o) const {
      return std::tie(picture, w, h, step, flip) < std::tie(o.picture, o.w, o.h, o.step, o.flip);
    }
  };
  static constexpr int kTurnSteps = 64;
  static constexpr size_t kMaxTurnedPixels = size_t{16} << 20;
  std::map<TurnedKey, PremulImage> turned_;
  size_t turnedPixels_ = 0;
  // The sampling stride of each crowd (parent id, kind), kept from frame to frame so that the
  // pieces drawn do not change every frame.
  std::map<std::pair<uint64_t, int>, uint32_t> strides_;
  std::vector<int16_t> kinds_;  // DrawChildren's kind of each child, for every level being drawn
  std::unordered_map<std::string, AtlasSpot> spots_;
  struct SpotMemo {
    std::string name;
    const AtlasSpot* spot = nullptr;
  };
  std::array<SpotMemo, 256> spotMemo_;  // PictureSpot's first look (a power of two)
  // Pictures fill a page in shelves, each as high as the first picture put on it: a picture goes on
  // the lowest shelf it fits that is not much higher than itself, so small pictures do not waste
  // the height of large ones; `y` is where the next shelf starts. Texts fill the last shelf of
  // their own rows.
  struct AtlasShelf {
    int y = 0, height = 0, x = 0;
  };
  struct AtlasPage {
    SDL_Texture* texture = nullptr;
    std::vector<AtlasShelf> shelves;
    int y = 0;
    int textX = 0, textY = 0, textShelf = 0;
  };
  std::vector<AtlasPage> atlas_;
  bool planned_ = false;
  std::unordered_map<std::string, PlannedSpot> plan_;
  std::vector<int> planEnd_;  // each page's rows the plan uses
  AtlasSpot pillSpots_[2];
  // Pages are 2048 x 2048, or one 4096 x 3072 page where the GPU has textures that large.
  static constexpr int kAtlasLargeW = 4096, kAtlasLargeH = 3072, kAtlasLargeMaxPiece = 1100;
  int atlasW_ = 2048, atlasH_ = 2048;
  int atlasMaxPiece_ = 512;  // larger pictures keep a texture of their own
  static constexpr int kAtlasTextRows = 1024;  // the bottom rows of the first page
  static constexpr int kAtlasMaxTextWidth = 1024, kAtlasMaxTextHeight = 256;
  SDL_Texture* barBack_ = nullptr;
  SDL_Texture* barFront_ = nullptr;
  TextCache texts_;
  TextKey probe_;  // TextTexture's look-up key
  uint64_t renderedFrames_ = 0;  // frames drawn
  std::vector<TextKey> waitingTexts_;
  std::unordered_set<TextKey, TextKeyHash> waiting_;
  // Each text node's text as last drawn and as last asked for, and the frame it was drawn in. Only
  // the frame after may go on from it, so each frame forgets the nodes it did not draw: pooled
  // effects come back with new ids many times a second.
  struct ShownText {
    uint64_t node = 0;  // the text node's id; 0 for a free place
    TextKey key, wanted;  // drawn, and asked for
    uint64_t frame = 0;
    // The cache's entry for `key` when the frame drew the text it asked for: the next frame that
    // shows the same text needs no look-up while the cache still holds it.
    std::optional<TextCache::Handle> entry;
  };
  ShownText& ShownFor(uint64_t nodeId);
  void ForgetUndrawnTexts();
  std::vector<ShownText> shown_;
  std::vector<uint32_t> freeShown_;  // free places in shown_
  BasicIdTable<uint32_t> shownAt_;   // node id to its place in shown_, plus one
  std::unique_ptr<SdlRenderer> screenshotter_;

  SDL_Texture* backdrop_ = nullptr;
  uint64_t backdropHash_ = 0;
  bool backdropBroken_ = false;  // the renderer refused a target texture: draw plainly
  // Draw-order state: nodes before prefixEnd_ are drawn only into the cache (buildingBackdrop_)
  // or only from it (skipOwn_).
  const Node* prefixEnd_ = nullptr;
  bool buildingBackdrop_ = false;
  bool drawingToTexture_ = false;         // building backdrop_ as SDL's render target
  std::vector<uint32_t> backdropPixels_;  // the back layers when the canvas is in memory
  bool skipOwn_ = false;
  bool stopped_ = false;
  bool shownOnce_ = false;  // a window's first frame has been presented (and its time told)
};

}  // namespace platform
