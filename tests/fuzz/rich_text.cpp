// SPDX-License-Identifier: MIT
// The rich-text markup of every label: parsed, then laid out with a stand-in font.

#include <cmath>

#include "fuzz_bytes.h"
#include "platform/render/rich_text.h"

namespace {

// Widths proportional to the bytes, like a monospaced font: enough for the line breaker's logic.
class FakeMeasure : public platform::TextMeasure {
 public:
  float Width(std::string_view utf8, float size, bool bold) override {
    return static_cast<float>(utf8.size()) * size * (bold ? 0.6f : 0.5f);
  }
  float Ascent(float size, bool) override { return size * 0.8f; }
  float LineHeight(float size, bool) override { return size * 1.2f; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  const float maxWidth = static_cast<float>(in.Take<uint16_t>() % 1000);
  const uint8_t mode = in.Take<uint8_t>();
  const std::string_view markup = in.Rest();

  const std::vector<platform::TextSpan> spans = platform::ParseRichText(markup, platform::Color{}, 28);
  size_t textBytes = 0;
  for (const auto& s : spans) {
    textBytes += s.text.size();
    fuzz::Require(std::isfinite(s.size), "a span with a size that is not finite");
  }
  // Tags are taken out or kept as they are: the text never grows.
  fuzz::Require(textBytes <= markup.size(), "the spans hold more text than the markup");

  FakeMeasure measure;
  const auto align = static_cast<platform::TextAlign>(mode % 3);
  const platform::TextLayout layout = platform::LayoutRichText(spans, maxWidth, (mode & 4) != 0, align, measure);
  fuzz::Require(std::isfinite(layout.width) && std::isfinite(layout.height), "a layout size that is not finite");
  return 0;
}
