// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"

namespace platform {

// A run of text with one style. Line breaks stay inside the text as '\n'.
struct TextSpan {
  std::string text;
  Color color;
  float size = 28;
  bool bold = false;
  bool operator==(const TextSpan&) const = default;
};

// Parses <color=#RRGGBB[AA]>, <size=N> and <b> (nested, each closed by its own end tag).
// A tag that is unknown, malformed, unclosed or closed out of order is kept as literal text.
std::vector<TextSpan> ParseRichText(std::string_view markup, Color baseColor, float baseSize);

// Font measurements in the units the layout works in; the renderer backs it with SDL_ttf,
// tests with a fake.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual float Width(std::string_view utf8, float size, bool bold) = 0;
  virtual float Ascent(float size, bool bold) = 0;
  virtual float LineHeight(float size, bool bold) = 0;
};

struct LaidOutRun {
  std::string text;
  Color color;
  float size = 0;
  bool bold = false;
  float x = 0, y = 0;  // top-left within the block, y down
  float width = 0;
};

struct LaidOutLine {
  float top = 0, height = 0, ascent = 0, width = 0;
  std::string text;  // the line's visible characters, for checks and debugging
};

struct TextLayout {
  std::vector<LaidOutRun> runs;
  std::vector<LaidOutLine> lines;
  float width = 0, height = 0;  // the block: widest line by the sum of line heights
};

// Breaks at spaces (Latin) and between any two CJK characters; a word wider than the line is cut
// where it overflows. maxWidth <= 0 or wrap = false keeps each paragraph on one line. Lines are
// aligned inside the block's own width.
TextLayout LayoutRichText(const std::vector<TextSpan>& spans, float maxWidth, bool wrap, TextAlign align,
                          TextMeasure& measure);

}  // namespace platform
