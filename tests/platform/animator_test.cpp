// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/scene/animator.h"
#include "platform/scene/engine.h"

namespace {

using platform::Animator;
using platform::Color;

// Drives an Animator through whole engine frames and checks that the hurt clip visibly alters a
// node, then gives back its exact starting tint and scale. The fixture picks a tinted sprite and a
// 1.1 scale, so a clip that merely reset the node to plain defaults would fail. Tests start the
// clip by name and then let Run() move time on.
struct AnimatorFixture : ::testing::Test {
  platform::Engine engine;
  platform::Node* node = nullptr;
  Animator* animator = nullptr;
  void SetUp() override {
    node = &engine.GetScene().CreateNode(engine.GetScene().Root(), "monster");
    node->sprite = platform::Sprite{"slime", Color{200, 180, 160, 255}, true};
    node->scale = {1.1f, 1.1f};
    animator = &node->AddBehaviour<Animator>();
    animator->AddClip("MonsterHurted", platform::MakeHurtFlashClip());
    engine.Frame(1.0f / 60, false);  // started
  }
  void Run(float seconds) {
    // Only whole frames are run, so the time covered rounds up: 0.08 s takes five frames, about
    // 0.083 s.
    for (float t = 0; t < seconds; t += 1.0f / 60) engine.Frame(1.0f / 60, false);
  }
};

TEST_F(AnimatorFixture, UnknownClipIsRefused) {
  EXPECT_FALSE(animator->Play("Dance"));
  EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(AnimatorFixture, HurtClipChangesTheLookAndPutsItBack) {
  ASSERT_TRUE(animator->Play("MonsterHurted"));
  Run(0.08f);
  EXPECT_TRUE(animator->IsPlaying());
  // A change in either tint or scale is enough, whatever the clip shows at this moment.
  bool changed = node->sprite->tint != Color{200, 180, 160, 255} || node->scale != platform::Vec2{1.1f, 1.1f};
  EXPECT_TRUE(changed);
  Run(0.3f);
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(node->sprite->tint, (Color{200, 180, 160, 255}));
  EXPECT_FLOAT_EQ(node->scale.x, 1.1f);
  EXPECT_FLOAT_EQ(node->scale.y, 1.1f);
}

TEST_F(AnimatorFixture, RestartMidClipKeepsTheOriginalLook) {
  // Hits come faster than the clip lasts: a restart must not take the flashed look as its base.
  ASSERT_TRUE(animator->Play("MonsterHurted"));
  Run(0.07f);
  ASSERT_TRUE(animator->Play("MonsterHurted"));
  Run(0.07f);
  ASSERT_TRUE(animator->Play("MonsterHurted"));
  Run(0.4f);
  EXPECT_EQ(node->sprite->tint, (Color{200, 180, 160, 255}));
  EXPECT_FLOAT_EQ(node->scale.x, 1.1f);
}

}  // namespace
