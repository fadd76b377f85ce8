// SPDX-License-Identifier: MIT
#include "platform/render/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Color;
using platform::LayoutRichText;
using platform::ParseRichText;
using platform::TextAlign;
using platform::TextLayout;
using platform::TextSpan;

namespace {

// Checks that markup is parsed into styled spans and that the spans are then laid out into lines
// and positioned runs. The parse tests compare span lists directly. The layout tests go through
// Layout, which parses at size 10 and hands the spans to the layout code with a FakeMeasure, so
// expected positions are simple multiples that can be worked out by hand. kBase is the colour that
// text outside any colour tag must carry.
constexpr Color kBase{200, 200, 200, 255};

struct ParseCase {
  const char* name;
  std::string markup;
  std::vector<TextSpan> expected;
};

// The size 28 has to match the one the table test passes to ParseRichText, or expectations for
// unstyled text fail.
TextSpan Plain(std::string text) { return {std::move(text), kBase, 28, false}; }

TEST(RichTextParse, Table) {
  const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, dark{0x11, 0x22, 0x33, 255};
  const std::vector<ParseCase> cases = {
      {"empty", "", {}},
      {"plain", "hello", {Plain("hello")}},
      {"bold in the middle", "a<b>b</b>c", {Plain("a"), {"b", kBase, 28, true}, Plain("c")}},
      {"colour", "<color=#FF0000>red</color>", {{"red", red, 28, false}}},
      {"colour with alpha", "<color=#00FF0080>x</color>", {{"x", {0, 255, 0, 0x80}, 28, false}}},
      {"lower-case hex", "<color=#ff0000>r</color>", {{"r", red, 28, false}}},
      {"nested",
       "<size=40><color=#00FF00>x<b>y</b></color></size>z",
       {{"x", green, 40, false}, {"y", green, 40, true}, Plain("z")}},
      {"decimal size", "<size=12.5>s</size>", {{"s", kBase, 12.5f, false}}},
      {"line breaks stay in the text", "one\ntwo", {Plain("one\ntwo")}},
      {"empty pair leaves nothing", "<b></b>", {}},
      {"unknown tag is literal", "<i>x</i>", {Plain("<i>x</i>")}},
      {"malformed size is literal", "<size=abc>x</size>", {Plain("<size=abc>x</size>")}},
      {"zero size is literal", "<size=0>x</size>", {Plain("<size=0>x</size>")}},
      {"bad hex is literal", "<color=#GG0000>x</color>", {Plain("<color=#GG0000>x</color>")}},
      {"short hex is literal", "<color=#F00>x</color>", {Plain("<color=#F00>x</color>")}},
      {"unclosed opener is literal", "<b>bold?", {Plain("<b>bold?")}},
      {"stray closer is literal", "x</b>", {Plain("x</b>")}},
      {"comparison signs", "a < b > c", {Plain("a < b > c")}},
      {"lone bracket before a tag", "<<b>x</b>", {Plain("<"), {"x", kBase, 28, true}}},
      {"unterminated tag", "x<color=#FF0000", {Plain("x<color=#FF0000")}},
      {"crossed tags: the inner pair wins",
       "<b><color=#112233>x</b></color>",
       {Plain("<b>"), {"x</b>", dark, 28, false}}},
  };
  // Whole span lists are compared, so a wrong split fails even when the joined text is right: a
  // literal "<i>x</i>" must come back as one span, not three.
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRichText(c.markup, kBase, 28), c.expected);
  }
}

TEST(RichTextParse, SurvivesHostileInput) {
  // Truncated UTF-8, nested angle brackets and huge sizes must neither crash nor drop text.
  std::string s = "\xE4\xBD<size=99999>\xFF<<>></size>";
  // The base size is 20 while the tag asks for 99999, so the limit below fails if that number gets
  // through unchanged.
  auto spans = ParseRichText(s, kBase, 20);
  std::string all;
  for (auto& sp : spans) {
    all += sp.text;
    EXPECT_LE(sp.size, 512.0f);
  }
  // These two bytes begin a three-byte character that is never finished; they must come through as
  // they stand.
  EXPECT_NE(all.find("\xE4\xBD"), std::string::npos);
  EXPECT_NE(all.find("<<>>"), std::string::npos);
}

// Monospace: every character is half its size wide; ascent 0.8 size, line height = size.
class FakeMeasure final : public platform::TextMeasure {
 public:
  // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so a three-byte
  // CJK character adds one. At size 10 it is 5 units wide, the same as a Latin letter. The bold
  // flag is ignored, so bold text keeps these widths.
  float Width(std::string_view s, float size, bool) override {
    float n = 0;
    for (unsigned char c : s)
      if ((c & 0xC0) != 0x80) n += 1;
    return n * size * 0.5f;
  }
  // Puts the baseline at 8 for size 10 and at 16 for size 20, the numbers behind the y values
  // expected below.
  float Ascent(float size, bool) override { return 0.8f * size; }
  float LineHeight(float size, bool) override { return size; }
};

// Keeps the text alone, so the wrapping tests do not depend on positions or heights.
std::vector<std::string> Lines(const TextLayout& layout) {
  std::vector<std::string> out;
  for (auto& l : layout.lines) out.push_back(l.text);
  return out;
}

// The base size of 10 is what makes every unstyled character 5 units wide; changing it would shift
// the widths and positions expected by the layout tests.
TextLayout Layout(const std::string& markup, float width, bool wrap = true, TextAlign align = TextAlign::Left) {
  FakeMeasure m;
  return LayoutRichText(ParseRichText(markup, kBase, 10), width, wrap, align, m);
}

struct WrapCase {
  const char* name;
  std::string markup;
  float width;
  std::vector<std::string> lines;
};

TEST(RichTextLayout, WrapTable) {
  // Size 10: each character is 5 units wide.
  const std::vector<WrapCase> cases = {
      {"fits", "aaa bbb", 100, {"aaa bbb"}},
      {"breaks at the last space that fits", "aaa bbb ccc", 40, {"aaa bbb", "ccc"}},
      {"exact fit stays on the line", "aaaa", 20, {"aaaa"}},
      {"spaces at a wrap are dropped", "aaa     bbb", 20, {"aaa", "bbb"}},
      {"too-long word is cut", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
      {"long word after a short one", "ab cdefghij", 20, {"ab", "cdef", "ghij"}},
      {"narrower than one character", "abc", 2, {"a", "b", "c"}},
      {"CJK breaks anywhere", "你好世界和平", 20, {"你好世界", "和平"}},
      {"CJK comma never starts a line", "你好世界，再见", 20, {"你好世", "界，再见"}},
      {"Latin word inside CJK stays whole", "你好abc世界", 20, {"你好", "abc世", "界"}},
      {"explicit breaks", "a\n\nb", 100, {"a", "", "b"}},
      {"break survives wrapping", "aaa bbb\nc", 20, {"aaa", "bbb", "c"}},
      {"markup does not split a word", "ab<b>cd</b> ef", 20, {"abcd", "ef"}},
      {"trailing newline is an empty line", "a\n", 100, {"a", ""}},
  };
  // At width 20 four characters fit. In "你好abc世界" the first two take 10 and "abc" would reach 25,
  // so the word moves down whole, and "abc世" then fills exactly 20. In "你好世界，再见" the comma would
  // open the second line, so 界 is carried down with it.
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(Layout(c.markup, c.width)), c.lines);
  }
}

TEST(RichTextLayout, NoWrapKeepsParagraphsWhole) {
  // Two characters fit in 10 units, but with wrapping off the newline alone divides the text.
  EXPECT_EQ(Lines(Layout("aaa bbb ccc\nd", 10, false)), (std::vector<std::string>{"aaa bbb ccc", "d"}));
  // A width of zero means no limit, even with wrapping on.
  EXPECT_EQ(Lines(Layout("aaa bbb ccc", 0, true)), (std::vector<std::string>{"aaa bbb ccc"}));
}

TEST(RichTextLayout, LineHeightFollowsTheLargestSizeAndBaselinesAlign) {
  // Gives three runs: "a" at size 10 and "B" at size 20 on the first line, then "c" at size 10.
  // The first line is as high as its largest size, so the second starts at 20 and the total is 20
  // + 10.
  TextLayout l = Layout("a<size=20>B</size>\nc", 100);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_FLOAT_EQ(l.lines[0].height, 20);
  EXPECT_FLOAT_EQ(l.lines[1].top, 20);
  EXPECT_FLOAT_EQ(l.lines[1].height, 10);
  EXPECT_FLOAT_EQ(l.height, 30);
  ASSERT_EQ(l.runs.size(), 3u);
  EXPECT_FLOAT_EQ(l.runs[0].y, 8);  // small letter sits on the big one's baseline (16 - 8)
  EXPECT_FLOAT_EQ(l.runs[1].y, 0);
  EXPECT_FLOAT_EQ(l.runs[1].x, 5);
  EXPECT_FLOAT_EQ(l.runs[1].size, 20);
  // The wider line decides: 5 for "a" plus 10 for "B".
  EXPECT_FLOAT_EQ(l.width, 15);
}

TEST(RichTextLayout, EmptyLineTakesTheSizeOfItsBreak) {
  // Both breaks lie inside the size tag, so the line between them has no characters of its own and
  // must be 30 high, not the base 10.
  TextLayout l = Layout("a<size=30>\n\n</size>b", 100);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_FLOAT_EQ(l.lines[1].height, 30);
}

TEST(RichTextLayout, Alignment) {
  struct Case {
    TextAlign align;
    float shortLineX;
  };
  // "aa" (10 wide) against "bbbb" (20 wide): the block is 20 wide.
  for (Case c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, 5}, Case{TextAlign::Right, 10}}) {
    // Lines are aligned within the widest line, not within the limit of 100: centred, "aa" starts
    // at (20 - 10) / 2 = 5, where the limit would have given 45.
    TextLayout l = Layout("aa\nbbbb", 100, true, c.align);
    ASSERT_EQ(l.runs.size(), 2u);
    EXPECT_FLOAT_EQ(l.width, 20);
    EXPECT_FLOAT_EQ(l.runs[0].x, c.shortLineX);
    EXPECT_FLOAT_EQ(l.runs[1].x, 0);
  }
}

TEST(RichTextLayout, TrailingSpacesDoNotCountAndStylesKeepTheirRuns) {
  // Seven characters would measure 35; without the three trailing spaces the line is 20 wide, and
  // the last run's text loses them too.
  TextLayout l = Layout("<color=#FF0000>ab</color>cd   ", 100);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_FLOAT_EQ(l.lines[0].width, 20);
  ASSERT_EQ(l.runs.size(), 2u);
  EXPECT_EQ(l.runs[0].text, "ab");
  EXPECT_EQ(l.runs[0].color, (Color{255, 0, 0, 255}));
  EXPECT_EQ(l.runs[1].text, "cd");
  // The second run starts where the two red letters end, 2 * 5.
  EXPECT_FLOAT_EQ(l.runs[1].x, 10);
}

}  // namespace
