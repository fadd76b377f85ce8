// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

enum class LanguageType : int32_t { CN = 0, TC = 1, EN = 2 };

// One key of the text table and its text in one language.
using LanguageEntry = std::pair<std::string_view, std::string_view>;

// The game's text table in its three languages. Every view owns one; the maps never change after
// construction.
class Language {
 public:
  // systemLanguage is the device language as the platform maps it: "CN", "TC" or "EN"; anything
  // else is English.
  explicit Language(std::string_view systemLanguage);

  LanguageType languageType = LanguageType::EN;
  std::unordered_map<std::string, std::string> languageDictCN, languageDictTC, languageDictEN;

  // "" for a missing key. Each argument fills the first "[n]" of the text so far, "[0]" first.
  std::string GetLanguageText(std::string_view key) const;
  std::string GetLanguageText(std::string_view key, std::string_view a) const;
  std::string GetLanguageText(std::string_view key, std::string_view a, std::string_view b) const;
  std::string GetLanguageText(std::string_view key, std::string_view a, std::string_view b, std::string_view c) const;
  std::string GetLanguageText(std::string_view key, std::string_view a, std::string_view b, std::string_view c,
                              std::string_view d) const;
  std::string GetLanguageText(std::string_view key, std::string_view a, std::string_view b, std::string_view c,
                              std::string_view d, std::string_view e) const;

 private:
  const std::unordered_map<std::string, std::string>* CurrentDict() const;
  std::string Fill(std::string_view key, std::span<const std::string_view> args) const;
};

// The built-in texts, one table per language, all with the same keys in the same order.
std::span<const LanguageEntry> LanguageTextsCN();
std::span<const LanguageEntry> LanguageTextsTC();
std::span<const LanguageEntry> LanguageTextsEN();
