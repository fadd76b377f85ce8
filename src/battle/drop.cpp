// SPDX-License-Identifier: MIT
#include "battle/drop.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/base/random.h"
#include "platform/scene/scene.h"
#include "screen/looks.h"

namespace {
// Where the counters sit in the resource area, in drop-area coordinates.
constexpr platform::Vec2 kCounterPoint{-112, 485};
constexpr platform::Vec2 kDiamondCounterPoint{150, 485};
// Being this near the target counts as arrival, so a drop may pay slightly before its flight time
// is over.
constexpr float kArrivalDistance = 10;
}  // namespace

Drop::Drop()
    : coinSprite(screen::kCoinPicture),
      diamondSprite(screen::kDiamondPicture),
      blueDiamondSprite(screen::kBlueDiamondPicture),
      rebirthPointSprite(screen::kRebirthPointPicture) {}

// Only stores the values. It has to run before Start, which derives the picture, the target and
// the burst point from them.
void Drop::Init(FightControl& fc, ResourceType type, int64_t amount, float radius) {
  fightControl = &fc;
  resourceType = type;
  realDropNum = amount;
  r = radius;
}

void Drop::Start() {
  platform::Node& node = GetNode();
  const std::string* picture = nullptr;
  switch (resourceType) {
    case ResourceType::Coin:
      picture = &coinSprite;
      targetPos = kCounterPoint;
      break;
    case ResourceType::Diamond:
      picture = &diamondSprite;
      targetPos = kDiamondCounterPoint;
      break;
    case ResourceType::BlueDiamond:
      picture = &blueDiamondSprite;
      targetPos = kCounterPoint;
      break;
    case ResourceType::RebirthPoint:
      picture = &rebirthPointSprite;
      targetPos = kCounterPoint;
      break;
  }
  if (picture) {
    if (!node.sprite) node.sprite.emplace();
    node.sprite->picture = *picture;
  }
  // The node must already stand where the drop is made, since the burst is measured from here.
  startPos = node.position;
  platform::Random& rand = GetEngine().GetDevice().Rand();
  const float a = rand.Range(-r, r);
  const float b = rand.Range(-r, r);
  // The burst point lies in a square reaching r to each side of the start, not in a circle.
  boomPos = startPos + platform::Vec2{a, b};
  // Not below the default boomTime of 0.2, so the burst is over before the flight begins.
  existTime = rand.Range(0.2f, 0.6f);
}

void Drop::Update(float frameTime) {
  platform::Node& node = GetNode();
  nowTime += frameTime;
  if (nowTime <= boomTime) node.position = startPos + (boomPos - startPos) * std::min(nowTime / boomTime, 1.0f);
  if (nowTime >= existTime) {
    // With an existTime of 0.4 the drop is halfway at 0.775 s and reaches its target at 1.15 s.
    // The min keeps a long frame from carrying it past.
    node.position = boomPos + (targetPos - boomPos) * std::min((nowTime - existTime) / flyTime, 1.0f);
  }
  // Checked in every phase, so a drop that bursts out next to its target pays without waiting for
  // the flight.
  if (platform::Distance(node.position, targetPos) <= kArrivalDistance && isAlive) {
    GetScene().Destroy(node);
    // Cleared before paying, so a later PayNow returns false and the amount is credited once.
    isAlive = false;
    Pay();
  }
}

bool Drop::PayNow() {
  // A drop that has landed may still be found in the scene; this keeps it from paying twice.
  if (!isAlive) return false;
  isAlive = false;
  GetScene().Destroy(GetNode());
  Pay();
  return true;
}

// Credits the amount through the FightControl given to Init; without one, nothing is paid. Update
// and PayNow both clear isAlive first, and Pay itself does not check it.
void Drop::Pay() {
  if (!fightControl) return;
  if (fromPending) {
    // PayPendingShare raises the counter as well as lowering the pending amount, so going on to
    // the switch below would credit the drop twice.
    fightControl->PayPendingShare(resourceType, realDropNum);
    return;
  }
  switch (resourceType) {
    case ResourceType::Coin:
      fightControl->UpdateCoinNum(realDropNum);
      break;
    case ResourceType::Diamond:
      fightControl->UpdateDiamondNum(realDropNum);
      break;
    case ResourceType::BlueDiamond:
      fightControl->UpdateBlueDiamondNum(realDropNum);
      break;
    case ResourceType::RebirthPoint:
      fightControl->UpdateRebirthPointNum(realDropNum);
      break;
  }
}

void Drop::DumpFields(nlohmann::json& out) const {
  out["coinSprite"] = coinSprite;
  out["diamondSprite"] = diamondSprite;
  out["blueDiamondSprite"] = blueDiamondSprite;
  out["rebirthPointSprite"] = rebirthPointSprite;
  // Records just whether the link is set, as an address would differ from run to run.
  out["fightControl"] = fightControl != nullptr;
  out["resourceType"] = static_cast<int32_t>(resourceType);
  out["realDropNum"] = realDropNum;
  out["r"] = r;
  out["boomPos"] = {boomPos.x, boomPos.y};
  out["boomTime"] = boomTime;
  out["existTime"] = existTime;
  out["flyTime"] = flyTime;
  out["nowTime"] = nowTime;
  out["startPos"] = {startPos.x, startPos.y};
  out["targetPos"] = {targetPos.x, targetPos.y};
  out["isAlive"] = isAlive;
  out["fromPending"] = fromPending;
}
