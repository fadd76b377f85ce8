// SPDX-License-Identifier: MIT
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "battle/currency_state.h"
#include "battle/drop.h"
#include "game/fight_control.h"
#include "platform/base/saturating.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "screen/looks.h"

namespace {

// counter + numAdd, exact, then rounded to the nearest float and pinned to 0 .. kCounterMax. A sum
// that leaves int64 is held at its end, far beyond either end of the range.
int64_t ChangedCounter(int64_t counter, int64_t numAdd) {
  // Above 16,777,216 a float can't hold every whole number: 16,777,216 + 1 rounds back to
  // 16,777,216, so a small gain on a large counter may change nothing.
  const float nearest = static_cast<float>(platform::SaturatingAdd(counter, numAdd));
  if (nearest <= 0.0f) return 0;
  // Compared before the cast, because a sum held at the top of int64 rounds to 2^63 as a float,
  // and converting that to int64 is undefined.
  if (nearest >= static_cast<float>(kCounterMax)) return kCounterMax;
  return static_cast<int64_t>(nearest);
}

// Updates the counter, its label and its stored text together. A numAdd of 0 redraws the label
// without writing to the store.
void ChangeCounter(FightControl& fc, int64_t& counter, int64_t numAdd, platform::Node* label, std::string_view key) {
  counter = ChangedCounter(counter, numAdd);
  platform::SetText(label, fc.ChangeLongNumToStringK(static_cast<double>(counter)));
  if (numAdd != 0) fc.Store().SetString(key, std::to_string(counter));
}

// Writes plain digits without an exponent. The largest double has 309 digits before the point, so
// 400 characters are enough.
std::string DecimalText(double v) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

// Splits dropNum over at most objNum drops whose amounts add up to it exactly. 10 in 3 drops gives
// 3, 3 and 4; 2 in 5 drops gives two drops of 1, and the loop stops because nothing remains.
// Without an area or with no drops asked for, nothing is made and nothing is credited here.
void FightControl::DropShow(ResourceType resourceType, int64_t dropNum, int32_t objNum, platform::Vec2 pos, float r,
                            platform::Node* area, bool fromPending) {
  if (!area) area = dropArea;
  if (!area || objNum <= 0) return;
  // A share below 1 becomes 1, so a small amount gives that many drops of 1.
  const float share = std::max(static_cast<float>(dropNum / objNum), 1.0f);
  const int64_t per = static_cast<int64_t>(share);
  int64_t remaining = dropNum;
  platform::Scene& scene = GetScene();
  // Counted once, then raised for each new drop, so one big burst can itself pass the full-size
  // limit.
  size_t inFlight = 0;
  for (auto& n : area->Children())
    if (n->IsAlive() && n->tag == "Drop") ++inFlight;
  for (int32_t i = 0; i < objNum && remaining != 0; ++i) {
    // The last drop takes the whole remainder: what the integer division cut off and what the
    // float share rounded away.
    const int64_t amount = i == objNum - 1 ? remaining : per;
    platform::Node& node = scene.Instantiate(templates::kDrop, *area, pos);
    if (Drop* drop = node.GetBehaviour<Drop>()) {
      // The drop's Start reads the type and radius given here to choose its picture, target and
      // burst point.
      drop->Init(*this, resourceType, amount, r);
      drop->fromPending = fromPending;
    }
    // A boss or a big reward bursts into hundreds of pieces; past the first few dozen on screen
    // they are drawn small and faint, so the battle stays in sight while they fly. Only the look
    // changes: every piece still flies and pays its share.
    if (inFlight++ >= battle::kFullSizeDrops) screen::LookCrowdedDrop(node);
    remaining -= amount;
  }
}

void FightControl::AddPendingReward(ResourceType type, int64_t amount) {
  if (amount <= 0) return;
  int64_t& pending = PendingOf(type);
  // Tested by subtraction because the sum could overflow int64. With pending within 0 ..
  // kCounterMax, the difference can't.
  pending = amount > kCounterMax - pending ? kCounterMax : pending + amount;
  Store().SetString(PendingKey(type), std::to_string(pending));
}

void FightControl::ReleaseReward(ResourceType type, int64_t dropNum, int32_t objNum, platform::Vec2 pos, float r,
                                 platform::Node* area) {
  // Stored before any drop exists, so a reward whose drops are not made or never arrive is still
  // owed, and PayPendingRewards can pay it.
  AddPendingReward(type, dropNum);
  DropShow(type, dropNum, objNum, pos, r, area, true);
}

void FightControl::PayPendingShare(ResourceType type, int64_t amount) {
  // Spans both writes, the raised counter and the lowered pending amount. Stored apart, a stop
  // between them could pay the share again at the next start.
  platform::Transaction commit(Store());
  switch (type) {
    case ResourceType::Coin:
      UpdateCoinNum(amount);
      break;
    case ResourceType::Diamond:
      UpdateDiamondNum(amount);
      break;
    case ResourceType::BlueDiamond:
      UpdateBlueDiamondNum(amount);
      break;
    case ResourceType::RebirthPoint:
      UpdateRebirthPointNum(amount);
      break;
  }
  int64_t& pending = PendingOf(type);
  // After ForgetPendingReward, drops still flying reach this point with 0 pending: their share has
  // been credited above and there is nothing to take off.
  if (amount <= 0 || pending == 0) return;
  pending = std::max<int64_t>(pending - amount, 0);
  Store().SetString(PendingKey(type), std::to_string(pending));
}

// Pays each type's remainder as a single share, which takes its pending amount to 0. A second call
// then finds nothing to pay.
void FightControl::PayPendingRewards() {
  for (ResourceType t : kResourceTypes)
    if (const int64_t pending = PendingOf(t); pending > 0) PayPendingShare(t, pending);
}

// Drops the claim without crediting the counter. When nothing is pending, the store isn't touched.
void FightControl::ForgetPendingReward(ResourceType type) {
  int64_t& pending = PendingOf(type);
  if (pending == 0) return;
  pending = 0;
  Store().SetString(PendingKey(type), "0");
}

void FightControl::UpdateCoinNum(int64_t numAdd) {
  ChangeCounter(*this, coinNum, numAdd, coinNumText, CurrencyState::kCoinNumLong);
  CountCoinsEarned(numAdd);
}

void FightControl::UpdateDiamondNum(int64_t numAdd) {
  ChangeCounter(*this, diamondNum, numAdd, diamondNumText, CurrencyState::kDiamondNumLong);
  CountDiamonds(numAdd);
  if (numAdd < 0) {
    // Keeps a running total of diamonds spent: a numAdd of -50 raises it by 50. The conversion
    // comes before the minus sign because negating the lowest int64 would overflow.
    costDiamondMax += -static_cast<double>(numAdd);
    ReportCustomEvent(CustomEventType::CostDiamond, DecimalText(costDiamondMax));
  }
}

void FightControl::UpdateBlueDiamondNum(int64_t numAdd) {
  ChangeCounter(*this, blueDiamondNum, numAdd, blueDiamondNumText, CurrencyState::kBlueDiamondNumLong);
}

void FightControl::UpdateRebirthPointNum(int64_t numAdd) {
  ChangeCounter(*this, rebirthPointNum, numAdd, rebirthPointNumText, CurrencyState::kRebirthPointNumLong);
}

// Returns a separate list, so a caller can pay the drops, which destroys their nodes, without
// walking the node tree meanwhile.
std::vector<Drop*> FightControl::DropsInFlight() {
  std::vector<Drop*> drops;
  for (platform::Node* area : {dropArea, GetScene().Find("DropAreaUp")}) {
    if (!area) continue;
    for (platform::Node* n : area->FindAllWithTag("Drop"))
      if (Drop* d = n->GetBehaviour<Drop>()) drops.push_back(d);
  }
  return drops;
}

void FightControl::OnApplicationQuit() {
  platform::Transaction commit(Store());
  // Drops in the air are credited as if they had landed. This comes before the flush because
  // paying coins and diamonds also feeds the statistics.
  for (Drop* d : DropsInFlight()) d->PayNow();
  FlushStatistics();
}

// These numbers are not ResourceType values: 2 shows the blue diamonds and 3 the rebirth points,
// which are 3 and 4 in the enum. A type outside 1 .. 3 leaves the areas as they are.
void FightControl::UpdateResourceAreaShow(int32_t type) {
  if (type < 1 || type > 3) return;
  platform::SetActive(coinResourceObj, type == 1);
  platform::SetActive(blueDiamondResourceObj, type == 2);
  platform::SetActive(rebirthPointResourceObj, type == 3);
}
