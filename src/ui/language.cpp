// SPDX-License-Identifier: MIT
#include "ui/language.h"

#include <array>

namespace {

// Turns the three built-in text tables into hash maps and answers look-ups by key, with arguments
// put into the text. The Language constructor copies all three tables whatever the device language
// is, then picks languageType. CurrentDict reads that field on each look-up, so changing it
// switches the texts from the next call on, with nothing to reload. The GetLanguageText overloads
// only pack their arguments into an array; Fill does the look-up and the replacement for all of
// them.
void FillDict(std::unordered_map<std::string, std::string>& dict, std::span<const LanguageEntry> texts) {
  // Reserving room for the whole table up front avoids rehashing while it is filled.
  dict.reserve(texts.size());
  // emplace keeps the entry already there, so if a key stood twice in a table the first text would
  // win.
  for (const auto& [key, text] : texts) dict.emplace(key, text);
}

}  // namespace

Language::Language(std::string_view systemLanguage) {
  FillDict(languageDictCN, LanguageTextsCN());
  FillDict(languageDictTC, LanguageTextsTC());
  FillDict(languageDictEN, LanguageTextsEN());
  // The codes are matched exactly, including case. "EN" and unknown codes take no branch and keep
  // the member's default, EN.
  if (systemLanguage == "CN") {
    languageType = LanguageType::CN;
  } else if (systemLanguage == "TC") {
    languageType = LanguageType::TC;
  }
}

const std::unordered_map<std::string, std::string>* Language::CurrentDict() const {
  switch (languageType) {
    case LanguageType::CN:
      return &languageDictCN;
    case LanguageType::TC:
      return &languageDictTC;
    case LanguageType::EN:
      return &languageDictEN;
  }
  // Reached only if languageType holds a number outside the enum, for example after a cast from an
  // integer. Fill answers that with an empty string.
  return nullptr;
}

// Works on a copy of the text, so the map's entry keeps its placeholders for the next call. "Hero
// Quantity [0]→[1]" with "3" and "4" becomes "Hero Quantity 3→[1]" and then "Hero Quantity 3→4".
std::string Language::Fill(std::string_view key, std::span<const std::string_view> args) const {
  const auto* dict = CurrentDict();
  if (dict == nullptr) return {};
  // The maps keep the standard hash, which only looks up by std::string.
  const auto it = dict->find(std::string(key));
  if (it == dict->end()) return {};
  std::string text = it->second;
  // Each step works on the previous output, so an argument may itself carry a later placeholder.
  std::array<char, 3> placeholder{'[', '0', ']'};
  for (size_t i = 0; i < args.size(); ++i) {
    // One character holds the index, which limits this to ten arguments; the overloads pass five
    // at most.
    placeholder[1] = static_cast<char>('0' + i);
    const size_t at = text.find(std::string_view(placeholder.data(), placeholder.size()));
    // Replaces only the first occurrence, so a text that repeats "[0]" keeps the second one. An
    // argument without a placeholder is ignored, and a placeholder without an argument stays in
    // the text.
    if (at != std::string::npos) text.replace(at, placeholder.size(), args[i]);
  }
  return text;
}

// With no arguments the loop in Fill does not run, and a text with placeholders comes back with
// them still in it.
std::string Language::GetLanguageText(std::string_view key) const { return Fill(key, {}); }

std::string Language::GetLanguageText(std::string_view key, std::string_view a) const {
  // The array holds views, not copies. They need to last only until Fill returns, because the
  // result is a string of its own.
  const std::array args{a};
  return Fill(key, args);
}

std::string Language::GetLanguageText(std::string_view key, std::string_view a, std::string_view b) const {
  const std::array args{a, b};
  return Fill(key, args);
}

std::string Language::GetLanguageText(std::string_view key, std::string_view a, std::string_view b,
                                      std::string_view c) const {
  const std::array args{a, b, c};
  return Fill(key, args);
}

std::string Language::GetLanguageText(std::string_view key, std::string_view a, std::string_view b, std::string_view c,
                                      std::string_view d) const {
  const std::array args{a, b, c, d};
  return Fill(key, args);
}

// The longest form, needed by texts such as "RebirthUpgradeAboutWeapon", which uses "[0]" to
// "[4]".
std::string Language::GetLanguageText(std::string_view key, std::string_view a, std::string_view b, std::string_view c,
                                      std::string_view d, std::string_view e) const {
  const std::array args{a, b, c, d, e};
  return Fill(key, args);
}
