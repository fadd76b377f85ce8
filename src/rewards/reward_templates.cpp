#include "rewards/reward_templates.h"

#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "rewards/buff.h"
#include "rewards/thanks.h"
#include "screen/art/art.h"
#include "screen/reward_looks.h"

namespace rewards {

namespace {

void BindThanks(platform::Node& root) {
  screen::LookThanks(root);
  Thanks& t = root.AddBehaviour<Thanks>();
  t.titleText = root.Find("titleText");
  t.desText = root.Find("desText");
  t.btnText = root.Find("btnText");
  Thanks* p = &t;
  platform::OnClick(root.Find("getButton"), [p] { p->ClickGetBtn(); });
}

void BindBuff(platform::Node& root) {
  screen::LookBuff(root);
  Buff& b = root.AddBehaviour<Buff>();
  for (size_t i = 0; i < 3; ++i) b.buffIconSprite[i] = art::kBuffIcons[i];
  b.iconObj = root.Find("iconObj");
  b.timeText = root.Find("timeText");
  b.unlockText = root.Find("unlockText");
  b.buffDesTemplate = templates::kBuffDes;
  Buff* p = &b;
  platform::OnClick(&root, [p] { p->ClickBuffBtn(); });
}

void BindBuffDes(platform::Node& root) {
  screen::LookBuffDes(root);
  BuffDes& d = root.AddBehaviour<BuffDes>();
  d.titleText = root.Find("titleText");
  d.desText = root.Find("desText");
  d.btnText = root.Find("btnText");
  d.iconObj = root.Find("iconObj");
  BuffDes* p = &d;
  platform::OnClick(root.Find("adsButton"), [p] { p->ClickAdsBtn(); });
  platform::OnClick(root.Find("closeButton"), [p] { p->ClickCloseBtn(); });
}

}  // namespace

void RegisterRewardTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kThanks, BindThanks);
  scene.RegisterTemplate(templates::kBuff, BindBuff);
  scene.RegisterTemplate(templates::kBuffDes, BindBuffDes);
}

}  // namespace rewards
