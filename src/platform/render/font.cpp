// SPDX-License-Identifier: MIT
#include "platform/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

// Opens Chinese-capable fonts through SDL_ttf and turns a laid-out block of text into one ARGB
// surface. FontLibrary looks up the regular and bold faces once, then keeps one opened font for
// each size, weight and outline width requested. TtfMeasure and RenderTextBlock both fetch fonts
// from it and share PixelSize, so text is drawn at the sizes it was measured with. Without a
// regular face Get returns null, measuring falls back to rough values and drawing skips the runs.
FontLibrary::FontLibrary() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    std::fprintf(stderr, "ricochet: text disabled, SDL_ttf failed to start: %s\n", TTF_GetError());
    return;
  }
  regular_ = FindCjkFont(false);
  if (!regular_) {
    std::fprintf(stderr,
                 "ricochet: text disabled, no font with Chinese coverage was found through fontconfig "
                 "(install Noto Sans CJK, e.g. the fonts-noto-cjk package)\n");
    return;
  }
  bold_ = FindCjkFont(true);
}

FontLibrary::~FontLibrary() {
  // Once SDL_ttf has been shut down its fonts can no longer be closed, so the pointers are just
  // dropped.
  if (!TTF_WasInit()) return;
  for (auto& [key, font] : open_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold, int outline) {
  if (!regular_) return nullptr;
  // Clamped before the key is built, so sizes 2 and 4 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto key = std::make_tuple(pixelSize, bold, outline);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const FontFace& face = bold && bold_ ? *bold_ : *regular_;
  TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
  if (!font) {
    if (!reportedOpenFailure_)
      std::fprintf(stderr, "ricochet: cannot open font %s: %s\n", face.path.c_str(), TTF_GetError());
    reportedOpenFailure_ = true;
  } else {
    // With no bold face the regular one was opened, and SDL_ttf thickens its glyphs. The key
    // includes bold, so regular text keeps its own unthickened font.
    if (bold && !bold_) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  open_[key] = font;  // a failure is remembered too, so it is not retried every frame
  return font;
}

}  // namespace platform

namespace platform {

// Rounds to the nearest pixel within the range Get enforces: size 14.4 at scale 1.5 gives 21.6, so
// 22, and size 1 gives 4.
int TtfMeasure::PixelSize(float size) const {
  float px = size * scale_;
  return px < 4.0f ? 4 : px > 512.0f ? 512 : static_cast<int>(px + 0.5f);
}

float TtfMeasure::Width(std::string_view utf8, float size, bool bold) {
  TTF_Font* font = fonts_.Get(PixelSize(size), bold);
  if (!font || utf8.empty()) return 0;
  int w = 0, h = 0;
  // SDL_ttf needs a terminating zero, which a string_view does not promise, hence the copy.
  if (TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

float TtfMeasure::Ascent(float size, bool bold) {
  TTF_Font* font = fonts_.Get(PixelSize(size), bold);
  return font ? static_cast<float>(TTF_FontAscent(font)) : size * scale_;
}

float TtfMeasure::LineHeight(float size, bool bold) {
  TTF_Font* font = fonts_.Get(PixelSize(size), bold);
  return font ? static_cast<float>(TTF_FontHeight(font)) : size * scale_;
}

// One more pixel for every 13 of font size: 19 gives 1, 20 gives 26 / 13 = 2, 33 gives 3.
int OutlinePixels(int pixelSize) { return std::max(1, (pixelSize + 6) / 13); }

namespace {

// Straight-alpha "over" of an ARGB8888 source onto an ARGB8888 destination.
void Composite(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
  for (int y = 0; y < src->h; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= dst->h) continue;
    auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + ty * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= dst->w) continue;
      uint32_t sp = s[x];
      uint32_t sa = sp >> 24;
      if (sa == 0) continue;
      uint32_t dp = d[tx];
      uint32_t da = dp >> 24;
      if (sa == 255 || da == 0) {
        d[tx] = sp;
        continue;
      }
      // Integer form of out = src*sa + dst*da*(1-sa), all divided by the resulting alpha.
      uint32_t dw = da * (255 - sa);     // destination weight, scale 255^2
      // Half-opaque white (sa 128) over opaque black: dw = 255 * 127 = 32385 and outA255 = 65025,
      // so each channel becomes 128 and alpha 255.
      uint32_t outA255 = sa * 255 + dw;  // scale 255^2
      auto ch = [&](int shift) {
        uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
        return (sc * sa * 255 + dc * dw + outA255 / 2) / outA255;
      };
      uint32_t outA = (outA255 + 127) / 255;
      d[tx] = (outA << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
}

// Takes ownership of s: the result is s itself or a converted copy with s already freed, so the
// caller frees only what comes back. A failed conversion gives null.
SDL_Surface* AsArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

SDL_Surface* RenderTextBlock(FontLibrary& fonts, const TextLayout& layout, float pixelsPerUnit, bool outline,
                             int& padding) {
  TtfMeasure measure(fonts, pixelsPerUnit);
  padding = 1;  // glyph overhang past the advance width
  if (outline)
    for (const LaidOutRun& run : layout.runs)
      padding = std::max(padding, OutlinePixels(measure.PixelSize(run.size)) + 1);
  int w = static_cast<int>(std::ceil(layout.width)) + 2 * padding;
  int h = static_cast<int>(std::ceil(layout.height)) + 2 * padding;
  bool anyVisible = false;
  for (const LaidOutRun& run : layout.runs) anyVisible = anyVisible || !Blank(run.text);
  if (!anyVisible || layout.width <= 0 || layout.height <= 0) return nullptr;

  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) return nullptr;
  SDL_FillRect(block, nullptr, 0);
  SDL_LockSurface(block);
  // Outlines first for every run, so a neighbour's outline never covers a letter.
  for (int pass = outline ? 0 : 1; pass < 2; ++pass) {
    for (const LaidOutRun& run : layout.runs) {
      if (Blank(run.text)) continue;
      int px = measure.PixelSize(run.size);
      int o = pass == 0 ? OutlinePixels(px) : 0;
      TTF_Font* font = fonts.Get(px, run.bold, o);
      if (!font) continue;
      SDL_Color c = pass == 0 ? SDL_Color{22, 14, 34, static_cast<uint8_t>(run.color.a * 0.9f)}
                              : SDL_Color{run.color.r, run.color.g, run.color.b, run.color.a};
      SDL_Surface* glyphs = AsArgb(TTF_RenderUTF8_Blended(font, run.text.c_str(), c));
      if (!glyphs) continue;
      SDL_LockSurface(glyphs);
      // An outlined glyph surface reaches o pixels further on each side, so it is shifted back by
      // o to surround its letter. With padding 3, run.x 10 and o 2, the outline starts at 11 and
      // the fill at 13.
      Composite(glyphs, block, padding + static_cast<int>(std::lround(run.x)) - o,
                padding + static_cast<int>(std::lround(run.y)) - o);
      SDL_UnlockSurface(glyphs);
      SDL_FreeSurface(glyphs);
    }
  }
  SDL_UnlockSurface(block);
  return block;
}

}  // namespace platform
