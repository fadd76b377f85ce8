// SPDX-License-Identifier: MIT
#include <array>

#include <benchmark/benchmark.h>

#include "ui/language.h"
#include "ui/notation.h"

namespace {

void BM_GetLanguageText2(benchmark::State& state) {
  const Language language("EN");
  for (auto _ : state) {
    benchmark::DoNotOptimize(language.GetLanguageText("MenuHeroTitle", "3", "4"));
  }
}
BENCHMARK(BM_GetLanguageText2)->Name("Text/GetLanguageText2");

// Every view builds its own table, so this is paid each time one opens.
void BM_LanguageConstruct(benchmark::State& state) {
  for (auto _ : state) {
    Language language("CN");
    benchmark::DoNotOptimize(language.languageDictCN.size());
  }
}
BENCHMARK(BM_LanguageConstruct)->Name("Text/LanguageConstruct");

void BM_ChangeLongNumToStringK(benchmark::State& state) {
  // A spread of magnitudes, from plain integers to the last unit.
  const std::array<double, 8> values = {7, 999.9, 1234, 1500000, 2.5e13, 987654321e20, 1e87, 4.2e89};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChangeLongNumToStringK(values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_ChangeLongNumToStringK)->Name("Notation/ChangeLongNumToStringK");

}  // namespace
