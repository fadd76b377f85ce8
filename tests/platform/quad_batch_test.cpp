// SPDX-License-Identifier: MIT
#include "platform/render/quad_batch.h"

#include <gtest/gtest.h>

namespace {

using platform::QuadBatch;

// Checks the vertices a quad batch builds and how it groups quads into runs. Each added quad
// becomes four vertices, and neighbouring quads share a run while texture and clip stay the same.
// Clear empties the batch, and a full one refuses more.
TEST(QuadBatch, CornersAndTextureCoordinatesUprightTurnedAndMirrored) {
  QuadBatch b;
  // Only the address matters here: it serves as the texture's identity.
  const int page = 0;
  // A 20 x 10 rectangle at (100, 50) from the texels (64, 32)-(96, 48) of a 128 x 64 texture.
  ASSERT_TRUE(b.Add(&page, 128, 64, 64, 32, 32, 16, 100, 50, 20, 10, 0, false, {1, 2, 3, 4}));
  // A quarter turn clockwise on screen (y down): the top left corner goes to the top right.
  ASSERT_TRUE(b.Add(&page, 128, 64, 64, 32, 32, 16, 100, 50, 20, 10, 90, false, {255, 255, 255, 255}));
  ASSERT_TRUE(b.Add(&page, 128, 64, 64, 32, 32, 16, 100, 50, 20, 10, 0, true, {255, 255, 255, 255}));
  const auto& v = b.Vertices();
  ASSERT_EQ(v.size(), 12u);
  struct Corner {
    float x, y, u, v;
  };
  // Corners go round from the quad's own top left, and keep that order when turned. The turn is
  // about the centre (110, 55): the top left offset (-10, -5) becomes (5, -10), giving (115, 45).
  // The flag in the third quad leaves positions alone and swaps v between top and bottom.
  const Corner want[] = {
      {100, 50, 0.5f, 0.5f},  {120, 50, 0.75f, 0.5f},  {120, 60, 0.75f, 0.75f},  {100, 60, 0.5f, 0.75f},
      {115, 45, 0.5f, 0.5f},  {115, 65, 0.75f, 0.5f},  {105, 65, 0.75f, 0.75f},  {105, 45, 0.5f, 0.75f},
      {100, 50, 0.5f, 0.75f}, {120, 50, 0.75f, 0.75f}, {120, 60, 0.75f, 0.5f},   {100, 60, 0.5f, 0.5f},
  };
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(v[i].x, want[i].x, 1e-4) << i;
    EXPECT_NEAR(v[i].y, want[i].y, 1e-4) << i;
    EXPECT_FLOAT_EQ(v[i].u, want[i].u) << i;
    EXPECT_FLOAT_EQ(v[i].v, want[i].v) << i;
  }
  EXPECT_EQ((v[0].r << 24) | (v[0].g << 16) | (v[0].b << 8) | v[0].a, 0x01020304);
}

TEST(QuadBatch, ARunLastsWhileTextureAndClipStayTheSame) {
  QuadBatch b;
  const int a = 0, c = 0;
  auto add = [&b](const int* texture) { ASSERT_TRUE(b.Add(texture, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, false, {})); };
  b.SetClip({0, 0, 750, 1334});
  add(&a);
  add(&a);
  add(&c);
  b.SetClip({10, 10, 100, 100});
  add(&c);
  // Returning to an earlier clip starts a new run, since a run covers consecutive quads only.
  b.SetClip({0, 0, 750, 1334});
  add(&c);
  add(&c);
  ASSERT_EQ(b.Runs().size(), 4u);
  const int firsts[] = {0, 2, 3, 4}, counts[] = {2, 1, 1, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(b.Runs()[i].first, firsts[i]) << i;
    EXPECT_EQ(b.Runs()[i].count, counts[i]) << i;
  }
  EXPECT_EQ(b.Runs()[2].clip, (QuadBatch::Clip{10, 10, 100, 100}));
  b.Clear();
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Quads(), 0);
}

TEST(QuadBatch, AFullBatchRefusesTheNextQuad) {
  QuadBatch b;
  const int t = 0;
  for (int i = 0; i < QuadBatch::kMaxQuads; ++i) ASSERT_TRUE(b.Add(&t, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, false, {}));
  // The refused quad must leave both the quad count and the runs unchanged.
  EXPECT_FALSE(b.Add(&t, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, false, {}));
  EXPECT_EQ(b.Quads(), QuadBatch::kMaxQuads);
  EXPECT_EQ(b.Runs().size(), 1u);
}

}  // namespace
