// SPDX-License-Identifier: MIT
#include "battle/wave_formulas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/saturating.h"

namespace battle {

namespace {

int32_t Clamp(int32_t x, int32_t lo, int32_t hi) { return std::max(std::min(x, hi), lo); }

// Truncates toward zero; values beyond int64 (or NaN) are pinned instead of being undefined.
int64_t TruncToInt64(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775808.0f) return std::numeric_limits<int64_t>::max();
  if (x < -9223372036854775808.0f) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

}  // namespace

double MonsterHp(int32_t s) {
  const int32_t o = Clamp(s, 0, 50);
  const int32_t r = Clamp(s - 50, 0, 50);
  const int32_t t = Clamp(s - 100, 0, 50);
  const int32_t u = Clamp(s - 150, 0, 50);
  const int32_t v = Clamp(s - 200, 0, 50);
  const int32_t w = std::max(s - 250, 0);
  // 64w leaves 32 bits past about stage 33.5 million; the sum is kept exact in 64 bits, not wrapped.
  const int64_t a =
      2 * int64_t{o} + 4 * int64_t{r} + 8 * int64_t{t} + 16 * int64_t{u} + 32 * int64_t{v} + 64 * int64_t{w} - 1;
  const float g = static_cast<float>(s - 1) * 0.1f + 10.0f;
  const int64_t q = static_cast<int64_t>(std::ceil(static_cast<float>(s) / 20.0f));
  return static_cast<double>(a) * static_cast<double>(g) * static_cast<double>(q);
}

int64_t MonsterCoin(int32_t s, float buffcoinMul, int32_t rebirthSkillLvAboutCoin) {
  const float k = std::clamp(static_cast<float>(s) / 500.0f, 1.0f, 10.0f);
  const float c = 1.0f + 0.5f * static_cast<float>(rebirthSkillLvAboutCoin);
  const float x = 32.0f * (buffcoinMul * ((k * static_cast<float>(s)) * c));
  float y = static_cast<float>(TruncToInt64(x));
  y = std::min(y, 1e17f);
  return TruncToInt64(y);
}

float BossFactor(int32_t s) { return std::min(std::max(static_cast<float>(s - 60) * 0.05f, 0.0f), 7.0f) + 3.0f; }

float RankPercent(int32_t s) {
  const float share = static_cast<float>(s - 1) / static_cast<float>(s + 108);
  const float scaled = share * 10000.0f;
  // The share lies in [0, 1) for s >= 1; anything else is pinned before the integer cut.
  const float cut = std::isnan(scaled) ? 0.0f : std::clamp(scaled, -1e9f, 1e9f);
  return static_cast<float>(static_cast<int32_t>(cut)) / 100.0f;
}

std::string RankPercentText(int32_t s) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, RankPercent(s));
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

int32_t AddStage(int32_t nowStage, int32_t stageAdd) {
  return platform::AddClamped(nowStage, stageAdd, std::numeric_limits<int32_t>::min(), kStageMax);
}

}  // namespace battle
