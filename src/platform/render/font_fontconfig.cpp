// SPDX-License-Identifier: MIT
#include "platform/render/font.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

// The desktop finds its font through fontconfig; a page ships its own (web_font_find.cpp).
namespace platform {

namespace {

// Picks the font file for Chinese text from what fontconfig knows. FindCjkFont first tries one
// preferred family, then ranks every listed face with Chinese coverage. Both steps sort faces into
// bold or not by the same demibold threshold and hand the winning pattern to FaceOf. A request for
// bold is never answered with a regular face, so an empty result tells the caller to embolden for
// itself.
bool IsBoldWeight(int weight) { return weight >= FC_WEIGHT_DEMIBOLD; }

std::optional<FontFace> FaceOf(FcPattern* p) {
  FcChar8* file = nullptr;
  // The string belongs to the pattern. FaceOf copies it into FontFace, so callers may destroy the
  // pattern afterwards. A pattern without an index means face 0.
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  return FontFace{reinterpret_cast<const char*>(file), index};
}

std::optional<FontFace> MatchPreferred(bool bold) {
  static constexpr const char* kFamily = "Noto Sans CJK SC";
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return std::nullopt;
  // FcFontMatch always answers with something; only accept the family asked for.
  std::optional<FontFace> face;
  FcChar8* family = nullptr;
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  // The weight is checked as well as the name, because a family without a bold face would be
  // answered with its regular one.
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family &&
      std::strcmp(reinterpret_cast<const char*>(family), kFamily) == 0 && IsBoldWeight(weight) == bold)
    face = FaceOf(match);
  FcPatternDestroy(match);
  return face;
}

// Any installed font declaring Chinese coverage; sans-serif faces first, then by path so the
// choice is the same on every run.
std::optional<FontFace> AnyChineseFont(bool bold) {
  FcPattern* pat = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh"));
  FcPatternAddLangSet(pat, FC_LANG, langs);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, objects);
  FcObjectSetDestroy(objects);
  FcLangSetDestroy(langs);
  FcPatternDestroy(pat);
  if (!set) return std::nullopt;
  std::optional<FontFace> best;
  int bestScore = -1;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    if (IsBoldWeight(weight) != bold) continue;
    FcChar8* family = nullptr;
    FcPatternGetString(p, FC_FAMILY, 0, &family);
    std::string fam = family ? reinterpret_cast<const char*>(family) : "";
    int score = (fam.find("Sans") != std::string::npos || fam.find("Hei") != std::string::npos) ? 2 : 1;
    auto face = FaceOf(p);
    if (!face) continue;
    // A sans face scores 2 and beats a score of 1 whatever their paths; on a tie the smaller path
    // wins. bestScore starts at -1, so the first usable face is taken before best is ever read.
    if (score > bestScore || (score == bestScore && face->path < best->path)) {
      best = face;
      bestScore = score;
    }
  }
  FcFontSetDestroy(set);
  return best;
}

}  // namespace

std::optional<FontFace> FindCjkFont(bool bold) {
  if (!FcInit()) return std::nullopt;
  if (auto face = MatchPreferred(bold)) return face;
  return AnyChineseFont(bold);
}

}  // namespace platform
