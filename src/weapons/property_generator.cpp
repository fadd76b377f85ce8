// SPDX-License-Identifier: MIT
#include "weapons/property_generator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/random.h"

namespace weapons {

namespace {

using Pool = std::vector<std::string_view>;

struct Pools {
  Pool grade3, grade2, grade1;
};

// Every weapon rolls attack (01) and speed (02), hero count (03) only from grade 3; weapons 0 to 4
// also the damage (k2) and the size or beam count (k3) of their own skill k = id + 1.
const Pools& PoolsFor(int32_t weaponId) {
  static const Pools kPools[6] = {
      {{"013", "023", "033", "123", "133"}, {"012", "022", "122", "132"}, {"011", "021", "121", "131"}},
      {{"013", "023", "033", "223", "233"}, {"012", "022", "222", "232"}, {"011", "021", "221", "231"}},
      {{"013", "023", "033", "323", "333"}, {"012", "022", "322", "332"}, {"011", "021", "321", "331"}},
      {{"013", "023", "033", "423", "433"}, {"012", "022", "422", "432"}, {"011", "021", "421", "431"}},
      {{"013", "023", "033", "523", "533"}, {"012", "022", "522", "532"}, {"011", "021", "521", "531"}},
      {{"013", "023", "033"}, {"012", "022"}, {"011", "021"}},
  };
  return kPools[std::clamp(weaponId, 0, 5)];
}

std::string_view Pick(const Pool& pool, platform::Random& rand) {
  return pool[static_cast<size_t>(rand.Range(0, static_cast<int32_t>(pool.size())))];
}

}  // namespace

std::array<float, 6> GradeThresholds(int32_t r) {
  auto share = [r](int32_t from) { return std::min(std::max(r - from, 0), 20); };
  std::array<float, 6> t{};
  float acc = 0;
  // s9 (from 100) first, down to s4 (from 0).
  for (int i = 0; i < 6; ++i) {
    acc = static_cast<float>(share(100 - 20 * i)) / 100.0f + acc;
    t[static_cast<size_t>(i)] = acc;
  }
  return t;
}

int32_t GradeForDraw(float r, const std::array<float, 6>& t) {
  // A grade whose share is closed has no band at all: without this a draw of exactly 0 would
  // give grade 9 to a player who has not opened it.
  float below = 0;
  for (int i = 0; i < 6; ++i) {
    const float top = t[static_cast<size_t>(i)];
    if (top > below && r <= top) return 9 - i;
    below = top;
  }
  const float t4 = t[5];
  if (r <= t4 + 0.2f) return 3;
  if (r <= t4 + 0.5f) return 2;
  return 1;
}

std::string CreateAProperty(int32_t weaponId, int32_t rebirthSkillLvAboutWeapon, platform::Random& rand) {
  const float r = rand.Value();
  const int32_t grade = GradeForDraw(r, GradeThresholds(rebirthSkillLvAboutWeapon));
  const Pools& pools = PoolsFor(weaponId);
  switch (grade) {
    case 1:
      return std::string(Pick(pools.grade1, rand));
    case 2:
      return std::string(Pick(pools.grade2, rand));
    case 3:
      return std::string(Pick(pools.grade3, rand));
    default: {
      std::string group(Pick(pools.grade3, rand).substr(0, 2));
      group += static_cast<char>('0' + grade);
      return group;
    }
  }
}

std::string CreateNewRandomProperty(int32_t weaponId, int32_t n, bool isAll, std::string_view current,
                                    std::string_view lockString, int32_t rebirthSkillLvAboutWeapon,
                                    platform::Random& rand) {
  if (n <= 0) return std::string(current);
  std::vector<int32_t> unlocked;
  for (int32_t k = 0; k < n; ++k)
    if (static_cast<size_t>(k) >= lockString.size() || lockString[static_cast<size_t>(k)] == '0') unlocked.push_back(k);
  // A single reroll needs a line it may change, and a string that holds the lines it keeps.
  if (!isAll && (unlocked.empty() || current.size() < static_cast<size_t>(3 * n))) return std::string(current);

  while (true) {
    std::string result;
    if (isAll) {
      for (int32_t k = 0; k < n; ++k) result += CreateAProperty(weaponId, rebirthSkillLvAboutWeapon, rand);
    } else {
      const int32_t p = unlocked[static_cast<size_t>(rand.Range(0, static_cast<int32_t>(unlocked.size())))];
      const size_t at = static_cast<size_t>(3 * p);
      result = std::string(current.substr(0, at));
      result += CreateAProperty(weaponId, rebirthSkillLvAboutWeapon, rand);
      if (p < n - 1) result += current.substr(at + 3, static_cast<size_t>(3 * (n - p - 1)));
    }
    // A draw that gives back the old string is thrown away.
    if (result != current) return result;
  }
}

int32_t RerollAllCost(int32_t weaponId) { return weaponId == 0 ? 10 : 20 * weaponId; }

int32_t RerollOneCost(int32_t lines, int32_t lockNum) {
  const float cost = 100.0f * static_cast<float>(std::max(lines, 1)) / static_cast<float>(std::max(lines - lockNum, 1));
  return static_cast<int32_t>(std::ceil(cost));
}

}  // namespace weapons
