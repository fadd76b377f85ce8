// SPDX-License-Identifier: MIT
#include "rewards/reward_templates.h"

#include "platform/scene/binding.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "rewards/buff.h"
#include "rewards/thanks.h"
#include "screen/art/art.h"
#include "screen/reward_looks.h"

namespace rewards {

namespace {

// Connects three template names to the functions that furnish a root node: each applies a look,
// adds the behaviour, then binds its node fields and taps. RegisterRewardTemplates is the entry
// point and hands these functions to the scene. The look comes before the binding, which goes by
// node name.
void BindThanks(platform::Node& root) {
  screen::LookThanks(root);
  Thanks& t = root.AddBehaviour<Thanks>();
  platform::NodeBinder b(root);
  b.Fields(t, {{"titleText", &Thanks::titleText}, {"desText", &Thanks::desText}, {"btnText", &Thanks::btnText}});
  Thanks* p = &t;
  // The handler holds a plain pointer to the behaviour, so it must not run once the behaviour is
  // gone.
  b.OnClick("getButton", [p] { p->ClickGetBtn(); });
}

void BindBuff(platform::Node& root) {
  screen::LookBuff(root);
  Buff& b = root.AddBehaviour<Buff>();
  // Slot i holds the icon of buff type i + 1, the order in which kBuffIcons is written.
  for (size_t i = 0; i < 3; ++i) b.buffIconSprite[i] = art::kBuffIcons[i];
  platform::BindByName(root, b,
                       {{"iconObj", &Buff::iconObj}, {"timeText", &Buff::timeText}, {"unlockText", &Buff::unlockText}});
  b.buffDesTemplate = templates::kBuffDes;
  Buff* p = &b;
  // The root itself takes the tap here; the other two templates bind named buttons.
  platform::OnClick(&root, [p] { p->ClickBuffBtn(); });
}

void BindBuffDes(platform::Node& root) {
  screen::LookBuffDes(root);
  BuffDes& d = root.AddBehaviour<BuffDes>();
  platform::NodeBinder b(root);
  b.Fields(d, {{"titleText", &BuffDes::titleText},
               {"desText", &BuffDes::desText},
               {"btnText", &BuffDes::btnText},
               {"iconObj", &BuffDes::iconObj}});
  BuffDes* p = &d;
  b.OnClick("adsButton", [p] { p->ClickAdsBtn(); });
  b.OnClick("closeButton", [p] { p->ClickCloseBtn(); });
}

}  // namespace

void RegisterRewardTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kThanks, BindThanks);
  scene.RegisterTemplate(templates::kBuff, BindBuff);
  scene.RegisterTemplate(templates::kBuffDes, BindBuffDes);
}

}  // namespace rewards
