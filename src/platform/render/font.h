// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/render/rich_text.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for its font type
typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace platform {

struct FontFace {
  std::string path;
  int index = 0;  // face inside a .ttc collection
  bool operator==(const FontFace&) const = default;
};

// Asks fontconfig for a face that covers Chinese: "Noto Sans CJK SC" first, then any font with
// lang=zh. Bold falls back to nullopt when no bold face exists (the caller emboldens the regular).
std::optional<FontFace> FindCjkFont(bool bold);

// Opened fonts, one per (pixel size, bold, outline width); SDL_ttf keeps per-size glyph caches.
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when no usable font was found; the reason has been printed once on stderr.
  bool Available() const { return regular_.has_value(); }
  // nullptr when unavailable. The pointer stays valid for the library's lifetime.
  TTF_Font* Get(int pixelSize, bool bold, int outline = 0);

 private:
  std::optional<FontFace> regular_, bold_;
  std::map<std::tuple<int, bool, int>, TTF_Font*> open_;
  bool reportedOpenFailure_ = false;
};

// Measures with the real fonts, in texture pixels: a size of N canvas units is drawn with a
// font of N * pixelsPerUnit pixels.
class TtfMeasure final : public TextMeasure {
 public:
  TtfMeasure(FontLibrary& fonts, float pixelsPerUnit) : fonts_(fonts), scale_(pixelsPerUnit) {}
  float Width(std::string_view utf8, float size, bool bold) override;
  float Ascent(float size, bool bold) override;
  float LineHeight(float size, bool bold) override;
  int PixelSize(float size) const;

 private:
  FontLibrary& fonts_;
  float scale_;
};

// Outline thickness in pixels for a font of the given pixel size.
int OutlinePixels(int pixelSize);

// Rasterises a block laid out with TtfMeasure into a new ARGB8888 surface (straight alpha), with
// `padding` pixels around it for the outline. nullptr when nothing is visible.
SDL_Surface* RenderTextBlock(FontLibrary& fonts, const TextLayout& layout, float pixelsPerUnit, bool outline,
                             int& padding);

}  // namespace platform
