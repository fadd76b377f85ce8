// SPDX-License-Identifier: MIT
// A weapon's property string from the save: the groups that count, their effect on the hero stats
// and their lines in the property list.

#include <cmath>

#include "fuzz_bytes.h"
#include "ui/language.h"
#include "weapons/hero_stats.h"
#include "weapons/property_effects.h"
#include "weapons/property_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  // The game has nine weapon slots; the id is never taken from the save.
  const int32_t weaponId = in.Take<uint8_t>() % 9;
  const int32_t level = in.Take<int32_t>();
  const std::string_view property = in.Rest();

  HeroStats stats;
  const int64_t baseAtk = weapons::WeaponBaseAtk(weaponId, level);
  const std::vector<weapons::PropertyGroup> groups = weapons::ActivePropertyGroups(property, level);
  fuzz::Require(groups.size() <= property.size() / 3, "more groups than the string holds");
  for (const weapons::PropertyGroup& g : groups) weapons::ApplyPropertyGroup(stats, g, baseAtk, stats.heroInitSpd);
  fuzz::Require(!std::isnan(stats.heroAtk) && !std::isnan(stats.heroSpd), "a hero stat became NaN");

  static const Language languages[] = {Language("CN"), Language("TC"), Language("EN")};
  const Language& language = languages[static_cast<uint32_t>(level) % 3];
  for (size_t at = 0; at + 3 <= property.size(); at += 3) weapons::PropertyLineText(language, property.substr(at, 3));
  // A damaged trailing group, too, is shown.
  if (property.size() % 3 != 0)
    weapons::PropertyLineText(language, property.substr(property.size() - property.size() % 3));
  return 0;
}
