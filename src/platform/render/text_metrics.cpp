// SPDX-License-Identifier: MIT
#include "platform/render/text_metrics.h"

#include "platform/render/font.h"
#include "platform/render/rich_text.h"

namespace platform {

std::optional<Vec2> MeasureText(const Text& text, float wrapWidth) {
  constexpr float kScale = 2.0f;
  // Opened on first use and kept: fontconfig's look-up is the slow part, once per run.
  static FontLibrary fonts;
  if (!fonts.Available()) return std::nullopt;
  TtfMeasure measure(fonts, kScale);
  const bool wraps = text.wrap && wrapWidth > 0;
  TextLayout l = LayoutRichText(ParseRichText(text.content, text.color, text.fontSize),
                                wraps ? wrapWidth * kScale : 0.0f, wraps, text.align, measure);
  return Vec2{l.width / kScale, l.height / kScale};
}

}  // namespace platform
