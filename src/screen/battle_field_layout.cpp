// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/battle_screen_parts.h"
#include "screen/looks.h"
#include "screen/screen_kit.h"

namespace screen::parts {
namespace {

// Walls sit just outside the field's -360..360 box and overlap at the corners, so a fast hero
// cannot slip out between two of them.
void Wall(platform::Node& field, const char* name, platform::Vec2 position, platform::Vec2 size) {
  platform::Node& wall = kit::Group(field, name, position, size);
  wall.tag = "Wall";
  platform::Collider c;
  c.shape = platform::Collider::Shape::Box;
  c.size = size;
  c.category = layers::kWall;
  c.mask = layers::kHero;
  wall.collider = c;
}

}  // namespace

void BuildField(platform::Node& screen) {
  // Every battle area shares the canvas origin and scale, so positions pass between them as is.
  platform::Node& field = kit::Group(screen, "BattleField", {0, 0}, {720, 720});
  kit::Image(field, "FieldBackdrop", art::kFieldBackdrop, {0, 0}, {734, 734}).staticLayer = true;
  // Heroes, skill effects and damage numbers stay on the lawn: one near a wall would otherwise
  // reach over the rails and the labels beyond them. Drops are not clipped: they fly to the counters.
  for (const char* area : {"monsterArea", "heroArea", "effectArea", "hurtArea", "dropArea"}) {
    platform::Node& n = kit::Group(field, area, {0, 0}, {720, 720});
    n.clipChildren = n.name != "dropArea" && n.name != "monsterArea";
  }
  Wall(field, "WallTop", {0, 375}, {780, 30});
  Wall(field, "WallBottom", {0, -375}, {780, 30});
  Wall(field, "WallLeft", {-375, 0}, {30, 780});
  Wall(field, "WallRight", {375, 0}, {30, 780});
  // Buff buttons are placed at (-300, -300) and on to the right in steps of 72: the field's
  // lower-left corner, clear of the monster grid.
  kit::Group(screen, "buffArea", {0, 0}, {720, 720});
}

void BuildOverlays(platform::Node& screen) {
  const platform::Vec2 full{750, 1334};
  // The battle's own messages go under the views, replies to taps over them; both start at the
  // same place and stack as one.
  kit::Group(screen, "battleMsgArea", {0, 150}, {600, 80});
  kit::Group(screen, "WeaponPropertyViewArea", {0, 0}, full);
  kit::Group(screen, "DropAreaUp", {0, 0}, full);
  kit::Group(screen, "offLineArea", {0, 0}, full);
  kit::Group(screen, "thanksArea", {0, 0}, full);
  kit::Group(screen, "msgArea", {0, 150}, {600, 80});
  kit::Group(screen, "holdingOnArea", {0, 0}, full);
}

}  // namespace screen::parts
