// SPDX-License-Identifier: MIT
#include "platform/render/rich_text.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace platform {

namespace {

// Turns markup into styled spans, and spans into positioned lines. ParseRichText cuts the string
// into tokens, pairs opening with closing tags, then replays the tokens over a stack of styles.
// LayoutRichText decodes the spans into one flat array of characters, which Layouter walks word by
// word while holding one open line. Emit turns a finished line into runs and Finish shifts them
// for the alignment. Layouter keeps a reference to the spans and moves its results out, so the
// spans must outlive it and each Layouter serves a single Run.
enum class TagKind { Color, Size, Bold };

struct Token {
  enum class Type { Text, Open, Close } type = Type::Text;
  TagKind tag = TagKind::Bold;
  Color color;
  float size = 0;
  // A view into the caller's markup, tag brackets included, so an unmatched tag can be put back
  // exactly as typed.
  std::string_view raw;
  bool matched = false;
};

std::optional<uint8_t> HexByte(std::string_view two) {
  unsigned v = 0;
  auto [end, ec] = std::from_chars(two.data(), two.data() + 2, v, 16);
  // from_chars stops at the first character that is no hex digit: "1G" parses as 1 and is caught
  // only by the end check.
  if (ec != std::errc() || end != two.data() + 2) return std::nullopt;
  return static_cast<uint8_t>(v);
}

std::optional<Color> ParseHexColor(std::string_view s) {
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
  Color c;
  // Seven characters fill r, g and b and leave alpha as Color starts it; nine fill alpha too.
  uint8_t* out[] = {&c.r, &c.g, &c.b, &c.a};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    auto byte = HexByte(s.substr(i, 2));
    if (!byte) return std::nullopt;
    *out[k] = *byte;
  }
  return c;
}

std::optional<float> ParseSize(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // from_chars would also accept a minus sign, an exponent, "inf" or "nan", so only digits and
  // dots get through to it.
  for (char ch : s)
    if (!(ch >= '0' && ch <= '9') && ch != '.') return std::nullopt;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses "1.2.3", which parses as 1.2, and the last test refuses a size of zero.
  if (ec != std::errc() || end != s.data() + s.size() || !(v > 0.0f)) return std::nullopt;
  return std::min(v, 512.0f);  // a typo such as size=9000 must not ask for a giant font
}

// Recognises the tag body between '<' and '>'; anything else is not a tag.
std::optional<Token> ParseTag(std::string_view body) {
  Token t;
  if (body == "b") {
    t.type = Token::Type::Open;
    t.tag = TagKind::Bold;
  } else if (body == "/b" || body == "/color" || body == "/size") {
    t.type = Token::Type::Close;
    t.tag = body == "/b" ? TagKind::Bold : body == "/color" ? TagKind::Color : TagKind::Size;
  } else if (body.starts_with("color=")) {
    auto c = ParseHexColor(body.substr(6));
    if (!c) return std::nullopt;
    t.type = Token::Type::Open;
    t.tag = TagKind::Color;
    t.color = *c;
  } else if (body.starts_with("size=")) {
    auto s = ParseSize(body.substr(5));
    if (!s) return std::nullopt;
    t.type = Token::Type::Open;
    t.tag = TagKind::Size;
    t.size = *s;
  } else {
    return std::nullopt;
  }
  return t;
}

std::vector<Token> Tokenise(std::string_view s) {
  std::vector<Token> tokens;
  auto addText = [&](size_t from, size_t to) {
    if (to <= from) return;
    Token t;
    t.raw = s.substr(from, to - from);
    tokens.push_back(t);
  };
  size_t textStart = 0, i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    size_t close = s.find('>', i + 1);
    size_t nextOpen = s.find('<', i + 1);
    // In "a < b <b>" the first '<' meets another '<' before any '>', so it cannot open a tag.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      ++i;  // a lone '<' is ordinary text
      continue;
    }
    auto tag = ParseTag(s.substr(i + 1, close - i - 1));
    // textStart stays where it is, so a refused tag remains part of the text around it.
    if (!tag) {
      ++i;
      continue;
    }
    addText(textStart, i);
    tag->raw = s.substr(i, close - i + 1);
    tokens.push_back(*tag);
    i = close + 1;
    textStart = i;
  }
  addText(textStart, s.size());
  return tokens;
}

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view markup, Color baseColor, float baseSize) {
  std::vector<Token> tokens = Tokenise(markup);

  // Indices of opening tags still waiting for their end. A closing tag pairs only with the
  // innermost: in "<b><size=20>x</b></size>" the </b> meets the size tag and stays text, </size>
  // pairs, and <b> is left unmatched.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.type == Token::Type::Open) {
      open.push_back(i);
    } else if (t.type == Token::Type::Close && !open.empty() && tokens[open.back()].tag == t.tag) {
      t.matched = tokens[open.back()].matched = true;
      open.pop_back();
    }
  }

  struct Style {
    Color color;
    float size;
    bool bold;
  };
  // The base style at the bottom is never popped, because matched tags always form properly nested
  // pairs.
  std::vector<Style> styles{{baseColor, baseSize, false}};
  std::vector<TextSpan> spans;
  auto append = [&](std::string_view text) {
    const Style& st = styles.back();
    // Text in the same style as the span before it joins that span, so a tag kept as literal text
    // does not split it.
    if (!spans.empty() && spans.back().color == st.color && spans.back().size == st.size &&
        spans.back().bold == st.bold) {
      spans.back().text += text;
      return;
    }
    spans.push_back({std::string(text), st.color, st.size, st.bold});
  };
  for (const Token& t : tokens) {
    if (t.type == Token::Type::Text || !t.matched) {
      append(t.raw);
    } else if (t.type == Token::Type::Open) {
      Style st = styles.back();
      if (t.tag == TagKind::Color) st.color = t.color;
      if (t.tag == TagKind::Size) st.size = t.size;
      if (t.tag == TagKind::Bold) st.bold = true;
      styles.push_back(st);
    } else {
      styles.pop_back();
    }
  }
  return spans;
}

namespace {

struct Char {
  uint32_t cp;
  int span;
  size_t begin, end;  // bytes within the span's text
};

std::vector<Char> Decode(const std::vector<TextSpan>& spans) {
  std::vector<Char> chars;
  for (int si = 0; si < static_cast<int>(spans.size()); ++si) {
    const std::string& s = spans[si].text;
    size_t i = 0;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
      // A sequence cut off by the end of the span is taken byte by byte, which keeps the reads
      // below inside the string.
      if (i + len > s.size()) len = 1;
      // The mask keeps the payload bits of the lead byte. For E4 B8 AD it is 0x0F, and cp goes
      // from 4 to 0x138 to 0x4E2D.
      uint32_t cp = len == 1 ? c : c & (0x7F >> len);
      for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {  // broken sequence: take the lead byte alone
          len = 1;
          cp = 0xFFFD;
          break;
        }
        cp = (cp << 6) | (cc & 0x3F);
      }
      // Broken bytes get an entry too, so neighbours in a span always touch and any range of them
      // is one substring.
      chars.push_back({cp, si, i, i + len});
      i += len;
    }
  }
  return chars;
}

// The ranges take in CJK punctuation and fullwidth forms, so the two no-break lists below are
// needed to hold those to their neighbours.
bool IsCjk(uint32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation never starts a line and opening punctuation never ends one.
bool NoBreakBefore(uint32_t c) {
  static constexpr uint32_t kList[] = {',',    '.',    '!',    '?',    ';',    ':',    ')',    ']',
                                       '}',    '%',    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F,
                                       0xFF1B, 0xFF1A, 0xFF09, 0x300D, 0x300F, 0x3011, 0x3015, 0x3009,
                                       0x300B, 0x201D, 0x2019, 0x2026, 0x30FB, 0x30FC, 0xFF05};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}
bool NoBreakAfter(uint32_t c) {
  static constexpr uint32_t kList[] = {'(',    '[',    '{',    0xFF08, 0x300C, 0x300E,
                                       0x3010, 0x3014, 0x3008, 0x300A, 0x201C, 0x2018};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }

class Layouter {
 public:
  Layouter(const std::vector<TextSpan>& spans, float maxWidth, bool wrap, TextMeasure& measure)
      : spans_(spans), chars_(Decode(spans)), maxWidth_(maxWidth), wrap_(wrap && maxWidth > 0), measure_(measure) {}

  // Walks the characters as newlines, stretches of spaces, and words. Spaces are held back until
  // the next word shows whether they join the line or vanish at a wrap.
  TextLayout Run(TextAlign align) {
    size_t n = chars_.size();
    bool paragraphStart = true;
    std::optional<std::pair<size_t, size_t>> pending;  // spaces waiting for the next word
    // The span whose style gives an empty last line its height: the latest newline's, or the first
    // span when there was none.
    int lastBreakSpan = spans_.empty() ? -1 : 0;
    size_t i = 0;
    while (i < n) {
      uint32_t cp = chars_[i].cp;
      if (cp == '\n') {
        if (line_)
          Emit(line_->start, line_->end, chars_[i].span);
        else
          Emit(i, i, chars_[i].span);
        line_.reset();
        pending.reset();
        paragraphStart = true;
        lastBreakSpan = chars_[i].span;
        ++i;
        continue;
      }
      if (IsSpace(cp)) {
        size_t s = i;
        while (i < n && IsSpace(chars_[i].cp)) ++i;
        // Spaces that open a paragraph are kept as its indent, since PlaceWord starts the first
        // line at them.
        if (line_ || paragraphStart) pending = {s, i};
        continue;
      }
      // A word takes at least one character. Neighbouring ideographs become words of their own,
      // but a full stop 0x3002 stays with the ideograph before it.
      size_t ws = i++;
      while (i < n && chars_[i].cp != '\n' && !IsSpace(chars_[i].cp) && !CanBreak(chars_[i - 1].cp, chars_[i].cp)) ++i;
      PlaceWord(ws, i, pending);
      pending.reset();
      paragraphStart = false;
    }
    // The open line goes out last. If the final paragraph held no word, one empty line stands for
    // it, so a trailing newline adds height; no characters at all give no lines.
    if (line_)
      Emit(line_->start, line_->end, chars_[line_->start].span);
    else if (paragraphStart && n > 0)
      Emit(n, n, lastBreakSpan);
    return Finish(align);
  }

 private:
  struct Line {
    size_t start, end;
    // A running sum for the wrap test only; Emit measures the finished runs again.
    float width;
  };

  static bool CanBreak(uint32_t a, uint32_t b) {
    // Two non-CJK characters never part here, which leaves Latin text to break at spaces. One CJK
    // side is enough to allow a break.
    if (!IsCjk(a) && !IsCjk(b)) return false;
    return !NoBreakBefore(b) && !NoBreakAfter(a);
  }

  // Sum of the widths of the same-style pieces in [from, to).
  float Width(size_t from, size_t to) {
    float w = 0;
    while (from < to) {
      size_t e = from;
      while (e < to && chars_[e].span == chars_[from].span) ++e;
      const TextSpan& sp = spans_[chars_[from].span];
      w += measure_.Width(std::string_view(sp.text).substr(chars_[from].begin, chars_[e - 1].end - chars_[from].begin),
                          sp.size, sp.bold);
      from = e;
    }
    return w;
  }

  void PlaceWord(size_t ws, size_t we, const std::optional<std::pair<size_t, size_t>>& pending) {
    float w = Width(ws, we);
    float spaceW = pending ? Width(pending->first, pending->second) : 0.0f;
    if (!line_) {
      size_t start = pending ? pending->first : ws;
      // An indent counts towards the width, and is cut together with the word when the two do not
      // fit.
      if (wrap_ && spaceW + w > maxWidth_)
        CutLongWord(start, we);
      else
        line_ = Line{start, we, spaceW + w};
      return;
    }
    // The spaces before a wrapped word are dropped. With a maximum of 100, a line of 70, a space
    // of 10 and a word of 30 make 110, so the line goes out and the next starts at the word with
    // width 30.
    if (wrap_ && line_->width + spaceW + w > maxWidth_) {
      Emit(line_->start, line_->end, chars_[line_->start].span);
      line_.reset();
      if (w > maxWidth_)
        CutLongWord(ws, we);
      else
        line_ = Line{ws, we, w};
      return;
    }
    line_->end = we;
    line_->width += spaceW + w;
  }

  // A word that cannot fit even alone is cut where it overflows (at least one character a line).
  void CutLongWord(size_t from, size_t to) {
    while (from < to) {
      // Starting with one character taken makes the loop advance even when maxWidth_ is narrower
      // than a single glyph.
      size_t take = from + 1;
      while (take < to && Width(from, take + 1) <= maxWidth_) ++take;
      // The tail stays open so later words can join it. Eight characters 30 wide at a maximum of
      // 100 give two lines of three and an open line of two, 60 wide.
      if (take == to) {
        line_ = Line{from, to, Width(from, to)};
        return;
      }
      Emit(from, take, chars_[from].span);
      from = take;
    }
  }

  // Makes one line of [start, end), with a run for each span it touches. Trailing spaces are
  // trimmed first so they do not shift centred or right-aligned text. If nothing remains,
  // emptyStyleSpan supplies the height.
  void Emit(size_t start, size_t end, int emptyStyleSpan) {
    while (end > start && IsSpace(chars_[end - 1].cp)) --end;
    LaidOutLine line;
    float ascent = 0, descent = 0;
    float x = 0;
    size_t firstRun = runs_.size();
    for (size_t from = start; from < end;) {
      size_t e = from;
      while (e < end && chars_[e].span == chars_[from].span) ++e;
      const TextSpan& sp = spans_[chars_[from].span];
      LaidOutRun run;
      run.text = sp.text.substr(chars_[from].begin, chars_[e - 1].end - chars_[from].begin);
      run.color = sp.color;
      run.size = sp.size;
      run.bold = sp.bold;
      run.x = x;
      run.width = measure_.Width(run.text, sp.size, sp.bold);
      x += run.width;
      float a = measure_.Ascent(sp.size, sp.bold);
      ascent = std::max(ascent, a);
      descent = std::max(descent, measure_.LineHeight(sp.size, sp.bold) - a);
      line.text += run.text;
      runs_.push_back(std::move(run));
      from = e;
    }
    if (start >= end && emptyStyleSpan >= 0 && emptyStyleSpan < static_cast<int>(spans_.size())) {
      const TextSpan& sp = spans_[emptyStyleSpan];
      ascent = measure_.Ascent(sp.size, sp.bold);
      descent = measure_.LineHeight(sp.size, sp.bold) - ascent;
    }
    line.top = height_;
    line.ascent = ascent;
    line.height = ascent + descent;
    line.width = x;
    // Only now is the line's ascent final. It puts all runs on one baseline: in a line with ascent
    // 30, a run with ascent 20 starts 10 below the top.
    for (size_t r = firstRun; r < runs_.size(); ++r)
      runs_[r].y = line.top + ascent - measure_.Ascent(runs_[r].size, runs_[r].bold);
    height_ += line.height;
    // An empty line adds no run, so its index equals that of the line after it and Finish finds
    // nothing to shift.
    lineFirstRun_.push_back(firstRun);
    lines_.push_back(std::move(line));
  }

  TextLayout Finish(TextAlign align) {
    TextLayout out;
    for (auto& l : lines_) out.width = std::max(out.width, l.width);
    out.height = height_;
    float k = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? 0.5f : 1.0f;
    for (size_t li = 0; li < lines_.size(); ++li) {
      size_t end = li + 1 < lines_.size() ? lineFirstRun_[li + 1] : runs_.size();
      // The slack is shared out by k: a line of 140 in a block of 200 moves by 0, 30 or 60 for
      // left, centre or right.
      float dx = (out.width - lines_[li].width) * k;
      for (size_t r = lineFirstRun_[li]; r < end; ++r) runs_[r].x += dx;
    }
    out.runs = std::move(runs_);
    out.lines = std::move(lines_);
    return out;
  }

  const std::vector<TextSpan>& spans_;
  std::vector<Char> chars_;
  float maxWidth_;
  bool wrap_;
  TextMeasure& measure_;
  std::optional<Line> line_;
  std::vector<LaidOutRun> runs_;
  std::vector<LaidOutLine> lines_;
  std::vector<size_t> lineFirstRun_;
  float height_ = 0;
};

}  // namespace

TextLayout LayoutRichText(const std::vector<TextSpan>& spans, float maxWidth, bool wrap, TextAlign align,
                          TextMeasure& measure) {
  return Layouter(spans, maxWidth, wrap, measure).Run(align);
}

}  // namespace platform
