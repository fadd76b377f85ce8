// SPDX-License-Identifier: MIT
#include "rewards/buff.h"

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node_helpers.h"
#include "platform/base/readable_float.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "rewards/buff_state.h"
#include "rewards/reward_templates.h"
#include "ui/language.h"

namespace {
// Runs the three timed buffs, from button to effect and back. InitBuff places the buttons, and a
// click on an idle one opens an offer whose advert button goes to the controller. Once the reward
// is paid, OpenBuff switches the effect on and has the countdown set to kBuffSeconds, through the
// offer if it is still open or else on the button itself. The button counts down in Update, saves
// the seconds left and calls CloseBuff at zero to undo the effect.
constexpr int32_t kBuffSeconds = 900;
// Indexed by type - 1; the buttons stand in a row, 72 apart.
constexpr float kBuffX[3] = {-300, -228, -156};
constexpr float kBuffY = -300;
}  // namespace

// ---- Buff button ----

Buff::Buff() = default;
Buff::~Buff() = default;

std::string_view Buff::LeftTimeKey(int32_t type) {
  switch (type) {
    case 1:
      return BuffState::kBuffHeroNumLeftTime;
    case 2:
      return BuffState::kBuffHeroSpeedLeftTime;
    // Types other than 1 and 2 use the coin buff's key, just as Init gives them the coin buff's
    // time.
    default:
      return BuffState::kBuffCoinLeftTime;
  }
}

std::string Buff::TimeText(int32_t seconds) {
  // 545 seconds give 9 minutes and 5 left over, so a zero is put in: "9:05".
  const int32_t s = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (s <= 9 ? "0" : "") + std::to_string(s);
}

void Buff::Init(FightControl& fc, int32_t buffType) {
  fightControl = &fc;
  type = buffType;
  // at() throws for a type outside 1 to 3, so a bad type stops here before the switch could treat
  // it as the coin buff.
  platform::SetPicture(iconObj, buffIconSprite.at(static_cast<size_t>(type - 1)));
  switch (type) {
    case 1:
      leftTime = fc.buffHeroNumLeftTime;
      break;
    case 2:
      leftTime = fc.buffHeroSpeedLeftTime;
      break;
    default:
      leftTime = fc.buffCoinLeftTime;
      break;
  }
}

void Buff::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  InitUITextLanguage();
  // Shows the time that Init took from the controller, so Init has to come first or a running buff
  // would appear idle.
  UpdateBuffBtnShow();
}

void Buff::InitUITextLanguage() { platform::SetText(unlockText, language->GetLanguageText("BuffUnlockBtn")); }

void Buff::UpdateBuffBtnShow() {
  const bool idle = leftTime <= 0;
  platform::SetActive(unlockText, idle);
  platform::SetActive(timeText, !idle);
  if (!idle) platform::SetText(timeText, TimeText(leftTime));
}

void Buff::BuffLeftTimeToMax() {
  leftTime = kBuffSeconds;
  // Drops the fraction left from earlier counting, so the first second is a whole one.
  nowTime = 0;
  fightControl->Store().SetInt(LeftTimeKey(type), leftTime);
  UpdateBuffBtnShow();
}

void Buff::Update(float frameTime) {
  // Before Init leftTime is 0, so this return also keeps the null fightControl from being used.
  if (leftTime <= 0) return;
  nowTime += frameTime;
  if (!(nowTime > 1.0f)) return;
  // One second a frame at most: a long frame is made up over the next ones.
  nowTime -= 1.0f;
  // With nowTime at 0.4, a frame of 2.5 seconds makes 2.9: one second is counted, 1.9 stays, and
  // the next frame counts another.
  leftTime -= 1;
  fightControl->Store().SetInt(LeftTimeKey(type), leftTime);
  UpdateBuffBtnShow();
  // leftTime was above 0 on entry, so this runs only on the step from 1 to 0, once for each run of
  // the buff.
  if (leftTime <= 0) fightControl->CloseBuff(type);
}

void Buff::ClickBuffBtn() {
  if (leftTime > 0) return;  // a running buff is neither renewed nor extended
  platform::Node* area = GetScene().Find("WeaponPropertyViewArea");
  if (!area) return;
  platform::Node& view = GetScene().Instantiate(buffDesTemplate, *area, {0, 0});
  if (auto* offer = view.GetBehaviour<BuffDes>()) offer->Init(*fightControl, *this, type);
}

void Buff::DumpFields(nlohmann::json& out) const {
  out["buffIconSprite"] = buffIconSprite;
  out["type"] = type;
  out["leftTime"] = leftTime;
  out["nowTime"] = platform::ReadableFloat(nowTime);
}

// ---- Offer view ----

BuffDes::BuffDes() = default;
BuffDes::~BuffDes() = default;

void BuffDes::Init(FightControl& fc, Buff& button, int32_t buffType) {
  fightControl = &fc;
  buff = &button;
  type = buffType;
}

void BuffDes::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  InitUITextLanguage();
  // Needs Init to have run; without a button or with a type out of range the icon is left as it
  // is.
  if (buff && type >= 1 && type <= 3)
    platform::SetPicture(iconObj, buff->buffIconSprite[static_cast<size_t>(type - 1)]);
}

void BuffDes::InitUITextLanguage() {
  static constexpr const char* kTitle[3] = {"BuffHeroNumTitle", "BuffHeroSpdTitle", "BuffCoinTitle"};
  static constexpr const char* kDes[3] = {"BuffHeroNumDes", "BuffHeroSpdDes", "BuffCoinDes"};
  // A type outside 1 to 3 falls back to the first entry, which keeps the index inside both arrays.
  const size_t k = static_cast<size_t>(type >= 1 && type <= 3 ? type - 1 : 0);
  platform::SetText(titleText, language->GetLanguageText(kTitle[k]));
  platform::SetText(desText, language->GetLanguageText(kDes[k]));
  platform::SetText(btnText, language->GetLanguageText("BuffAdsBtn"));
}

// Passes itself along so that the controller can note its node id, by which OpenBuff later finds
// this offer.
void BuffDes::ClickAdsBtn() { fightControl->ClickAdsToGetBuff(*this, type); }

void BuffDes::ClickCloseBtn() { GetScene().Destroy(GetNode()); }

void BuffDes::AdsReward() {
  if (buff) buff->BuffLeftTimeToMax();
  GetScene().Destroy(GetNode());
}

void BuffDes::DumpFields(nlohmann::json& out) const { out["type"] = type; }

// ---- Controller ----

void FightControl::InitBuff() {
  if (!buffArea) return;
  for (int32_t type = 1; type <= 3; ++type) {
    platform::Node& node = GetScene().Instantiate(rewards::templates::kBuff, *buffArea, {kBuffX[type - 1], kBuffY});
    node.name += std::to_string(type);  // "Buff1" .. "Buff3"
    if (Buff* b = node.GetBehaviour<Buff>()) b->Init(*this, type);
  }
}

// Returns false when nothing was started, either for a running buff or an unknown type. RewardAds
// gets this result as its paid flag.
bool FightControl::OpenBuff(int32_t type) {
  // Two letters (or adverts) asked for in one frame would otherwise start it twice.
  if (buffArea)
    for (platform::Node* n : buffArea->FindAllWithTag("Buff"))
      if (Buff* b = n->GetBehaviour<Buff>(); b && b->type == type && b->leftTime > 0) return false;
  switch (type) {
    case 3:
      buffcoinMul = 2;
      break;
    case 2:
      isBuffHeroSpeedActive = true;
      // The flag is set before these two calls so that they run with its new value.
      InitHeroProperty();
      InitHero();
      break;
    case 1:
      isBuffHeroNumActive = true;
      InitHeroProperty();
      InitHero();
      break;
    default:
      return false;
  }
  // The remembered offer is the last one that asked, perhaps for another buff. Without the type
  // check, the wrong button's countdown would start.
  if (BuffDes* offer = platform::FindBehaviour<BuffDes>(GetScene(), buffDes); offer && offer->type == type) {
    offer->AdsReward();
    return true;
  }
  // The offer was closed while the advert played: the buff still gets its fifteen minutes,
  // instead of an effect with no countdown that the next start would silently drop.
  if (!buffArea) return true;
  for (platform::Node* n : buffArea->FindAllWithTag("Buff"))
    if (Buff* b = n->GetBehaviour<Buff>(); b && b->type == type) b->BuffLeftTimeToMax();
  return true;
}

// The counterpart of the switch in OpenBuff: an effect turned on there needs its reversal here, or
// it would stay on after the countdown ends.
void FightControl::CloseBuff(int32_t type) {
  switch (type) {
    case 3:
      buffcoinMul = 1;
      break;
    case 2:
      isBuffHeroSpeedActive = false;
      InitHeroProperty();
      InitHero();
      break;
    case 1:
      isBuffHeroNumActive = false;
      InitHeroProperty();
      InitHero();
      break;
    default:
      break;
  }
}

// OpenBuff sets this to 2 for type 3, and CloseBuff puts it back to 1.
float FightControl::GetBuffcoinMul() const { return buffcoinMul; }
