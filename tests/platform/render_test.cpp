// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "platform/scene/scene.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/text_cache.h"

namespace {

using platform::Color;
using platform::Node;
using platform::PictureLibrary;
using platform::PixelCanvas;
using platform::Scene;
using platform::SdlRenderer;

// Canvas point (centre origin, y up) to the surface pixel under it.
uint32_t PixelAt(SDL_Surface* s, float x, float y) {
  int px = static_cast<int>(375 + x), py = static_cast<int>(667 - y);
  return static_cast<const uint32_t*>(s->pixels)[py * (s->pitch / 4) + px] & 0xFFFFFF;
}

uint32_t Rgb(Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

class OffscreenRender : public ::testing::Test {
 protected:
  void SetUp() override {
    PictureLibrary::Instance().Register("test_white", 16, 16, [](PixelCanvas& c) { c.Clear({255, 255, 255, 255}); });
    std::string error;
    renderer = SdlRenderer::CreateOffscreen(&error);
    ASSERT_TRUE(renderer) << error;
  }
  Node& Square(Node& parent, const std::string& name, platform::Vec2 pos, Color tint) {
    Node& n = scene.CreateNode(parent, name);
    n.position = pos;
    n.size = {60, 60};
    n.sprite = platform::Sprite{"test_white", tint, true};
    return n;
  }

  Node& Label(const std::string& name, platform::Vec2 pos, const std::string& content) {
    Node& n = scene.CreateNode(scene.Root(), name);
    n.position = pos;
    n.size = {300, 80};
    n.text.emplace();
    n.text->content = content;
    n.text->fontSize = 40;
    return n;
  }
  // Pixels other than the clear colour in the 300 x 80 rectangle a Label at (0, y) covers.
  int InkAround(float y) {
    int n = 0;
    for (float x = -150; x < 150; x += 2)
      for (float dy = -40; dy < 40; dy += 2) n += PixelAt(renderer->Surface(), x, y + dy) != 0x120E1Cu;
    return n;
  }

  Scene scene;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(OffscreenRender, PlacesSpritesWithYUpAndSkipsHiddenOnes) {
  const Color red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  Square(scene.Root(), "top", {0, 500}, red);
  Square(scene.Root(), "right", {300, 0}, blue);
  Square(scene.Root(), "inactive", {-300, 0}, green).active = false;
  Node& dead = Square(scene.Root(), "dead", {-300, -300}, green);
  scene.Destroy(dead);
  // A hidden picture hides only itself: its child still draws.
  Node& hidden = Square(scene.Root(), "hidden", {0, -500}, green);
  hidden.sprite->visible = false;
  Square(hidden, "childOfHidden", {100, 0}, blue);
  // The later sibling is drawn on top.
  Square(scene.Root(), "under", {-200, 300}, red);
  Square(scene.Root(), "over", {-200, 300}, blue);

  renderer->Render(scene);
  SDL_Surface* s = renderer->Surface();
  ASSERT_EQ(s->w, 750);
  ASSERT_EQ(s->h, 1334);
  const uint32_t background = Rgb(renderer->clearColor);
  EXPECT_EQ(PixelAt(s, 0, 500), Rgb(red));
  EXPECT_EQ(PixelAt(s, 0, -500), background);
  EXPECT_EQ(PixelAt(s, 300, 0), Rgb(blue));
  EXPECT_EQ(PixelAt(s, -300, 0), background);
  EXPECT_EQ(PixelAt(s, -300, -300), background);
  EXPECT_EQ(PixelAt(s, 100, -500), Rgb(blue));
  EXPECT_EQ(PixelAt(s, -200, 300), Rgb(blue));
  EXPECT_EQ(PixelAt(s, 0, 0), background);
}

TEST_F(OffscreenRender, RotationScaleMirrorAndPressedButton) {
  Node& bar = Square(scene.Root(), "bar", {0, 0}, {255, 255, 255, 255});
  bar.size = {200, 20};
  bar.rotation = 90;  // now a vertical bar
  Node& half = Square(scene.Root(), "half", {250, 0}, {255, 255, 255, 255});
  half.scale = {0.5f, 0.5f};  // 30 x 30
  Node& button = Square(scene.Root(), "button", {-250, 0}, {255, 255, 255, 255});
  button.button.emplace();
  button.button->pressed = true;

  // Top: red then blue; bottom: green. A negative x scale mirrors it left to right only.
  PictureLibrary::Instance().Register("test_quarters", 16, 16, [](PixelCanvas& c) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        c.Blend(x, y, y >= 8 ? Color{0, 255, 0, 255} : x < 8 ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255});
  });
  Node& mirrored = Square(scene.Root(), "mirrored", {0, 400}, {255, 255, 255, 255});
  mirrored.sprite->picture = "test_quarters";
  mirrored.scale = {-1, 1};
  Node& upright = Square(scene.Root(), "upright", {0, -400}, {255, 255, 255, 255});
  upright.sprite->picture = "test_quarters";

  renderer->Render(scene);
  SDL_Surface* s = renderer->Surface();
  const uint32_t background = Rgb(renderer->clearColor);
  EXPECT_EQ(PixelAt(s, -20, 415), 0x0000FFu);
  EXPECT_EQ(PixelAt(s, 20, 415), 0xFF0000u);
  EXPECT_EQ(PixelAt(s, 0, 385), 0x00FF00u);
  EXPECT_EQ(PixelAt(s, -20, -385), 0xFF0000u);
  EXPECT_EQ(PixelAt(s, 0, -415), 0x00FF00u);
  EXPECT_EQ(PixelAt(s, 0, 80), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(s, 80, 0), background);
  EXPECT_EQ(PixelAt(s, 250, 10), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(s, 250, 20), background);
  uint32_t pressed = PixelAt(s, -250, 0);
  EXPECT_NE(pressed, 0xFFFFFFu);  // darkened
  EXPECT_GT(pressed & 0xFF, 128u);
  EXPECT_EQ(PixelAt(s, -250, 29.5f), background);  // shrunk from 60 to 57 tall
}

TEST_F(OffscreenRender, ScreenshotIsAFullCanvasPngWithContent) {
  Node& bg = Square(scene.Root(), "backdrop", {0, 0}, {40, 60, 110, 255});
  bg.size = {750, 1334};
  Square(scene.Root(), "icon", {-200, 400}, {250, 200, 60, 255});
  Node& hp = scene.CreateNode(scene.Root(), "hp");
  hp.position = {0, 200};
  hp.size = {400, 30};
  hp.bar = platform::FillBar{0.6f, {30, 20, 40, 255}, {220, 60, 60, 255}};
  Node& label = scene.CreateNode(scene.Root(), "label");
  label.position = {0, -200};
  label.size = {600, 200};
  label.text.emplace();
  label.text->content = "Ricochet <color=#FFD040><b>Squad</b></color>\n弹射小队";
  label.text->fontSize = 48;
  label.text->outline = true;

  auto path = std::filesystem::path(RICOCHET_BINARY_DIR) / "render_test_screenshot.png";
  std::filesystem::remove(path);
  std::string error;
  ASSERT_TRUE(renderer->SaveScreenshot(scene, path.string(), error)) << error;

  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 750);
  EXPECT_EQ(png->h, 1334);
  std::set<uint32_t> colours;
  for (int y = 0; y < png->h; y += 3)
    for (int x = 0; x < png->w; x += 3)
      colours.insert(static_cast<const uint32_t*>(png->pixels)[y * (png->pitch / 4) + x]);
  EXPECT_GT(colours.size(), 20u);  // backdrop, icon, bar, anti-aliased text edges
  // Bar: filled part in front colour tones, the rest in the back colour.
  uint32_t filled = PixelAt(png, -150, 200), empty = PixelAt(png, 150, 200);
  EXPECT_GT((filled >> 16) & 0xFF, 150u);
  EXPECT_LT((empty >> 16) & 0xFF, 60u);
  // Text is drawn somewhere inside its box: some pixels there are not the backdrop.
  int textPixels = 0;
  for (float x = -300; x < 300; x += 2)
    for (float y = -280; y < -120; y += 2) textPixels += PixelAt(png, x, y) != Rgb({40, 60, 110, 255});
  EXPECT_GT(textPixels, 200);
  SDL_FreeSurface(png);
}

TEST_F(OffscreenRender, UnchangedTextIsNotRasterisedAgain) {
  Node& label = scene.CreateNode(scene.Root(), "label");
  label.size = {300, 80};
  label.text.emplace();
  label.text->content = "12345";
  label.text->fontSize = 32;
  renderer->Render(scene);
  renderer->Render(scene);
  EXPECT_EQ(renderer->Texts().Misses(), 1u);
  EXPECT_EQ(renderer->Texts().Hits(), 1u);
  label.text->content = "12346";
  renderer->Render(scene);
  EXPECT_EQ(renderer->Texts().Misses(), 2u);
}

// Set apart from UnchangedTextIsNotRasterisedAgain: a page has texts that change on screen made
// after the frame, the frame showing the text from before; a label just shown is drawn at once.
TEST_F(OffscreenRender, ChangedTextOnScreenIsMadeAfterTheFrame) {
  int asked = 0;
  renderer->onTextsWaiting = [&asked] { ++asked; };
  Node& counter = Label("counter", {0, 0}, "1111");
  auto snapshot = [&] {
    SDL_Surface* s = renderer->Surface();
    return std::vector<uint32_t>(static_cast<const uint32_t*>(s->pixels),
                                 static_cast<const uint32_t*>(s->pixels) + s->h * (s->pitch / 4));
  };
  renderer->Render(scene);
  renderer->Render(scene);
  const std::vector<uint32_t> before = snapshot();
  EXPECT_EQ(asked, 0);

  counter.text->content = "8888";
  Label("fresh", {0, -400}, "NEW");
  renderer->Render(scene);
  EXPECT_EQ(asked, 1);
  EXPECT_GT(InkAround(-400), 20) << "a text just shown is drawn in its first frame";
  // The counter still shows "1111": its rows (around the canvas's middle, row 667) are as before.
  const std::vector<uint32_t> during = snapshot();
  const size_t pitch = renderer->Surface()->pitch / 4, first = 600 * pitch, last = 740 * pitch;
  int counterPixels = 0;
  for (size_t i = first; i < last; ++i) counterPixels += before[i] != before[first];
  ASSERT_GT(counterPixels, 50) << "the counter is drawn in the rows looked at";
  for (size_t i = first; i < last; ++i) ASSERT_EQ(during[i], before[i]) << "pixel " << i;

  // A floating number may wait: it is not drawn until it is made.
  Label("number", {0, 400}, "725.25K").text->mayWait = true;
  renderer->Render(scene);
  EXPECT_EQ(InkAround(400), 0) << "the number waits for its text";
  EXPECT_FALSE(renderer->MakeWaitingTexts(1000));
  renderer->Render(scene);
  EXPECT_GT(InkAround(400), 20) << "and shows once it is made";
  EXPECT_EQ(asked, 2) << "nothing left to make";
  const std::vector<uint32_t> after = snapshot();
  int changed = 0;
  for (size_t i = first; i < last; ++i) changed += after[i] != before[i];
  EXPECT_GT(changed, 50) << "the counter shows 8888 once it is made";

  // Without a page to make them later, a changed text is made in its frame.
  renderer->onTextsWaiting = nullptr;
  renderer->Render(scene);
  counter.text->content = "1111";
  renderer->Render(scene);
  const std::vector<uint32_t> plain = snapshot();
  for (size_t i = first; i < last; ++i) ASSERT_EQ(plain[i], before[i]) << "pixel " << i;
}

// Pixels that differ between two canvases of the same size.
int DifferentPixels(SDL_Surface* a, SDL_Surface* b) {
  int n = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      n += static_cast<const uint32_t*>(a->pixels)[y * (a->pitch / 4) + x] !=
           static_cast<const uint32_t*>(b->pixels)[y * (b->pitch / 4) + x];
  return n;
}

// Pooled effects come back with new ids many times a second: only the nodes of the frame just
// drawn are followed into the next, and one that missed a frame starts afresh.
TEST_F(OffscreenRender, TextsAreFollowedOnlyFromTheFrameBefore) {
  renderer->onTextsWaiting = [] {};
  Node& counter = Label("counter", {0, 0}, "1111");
  renderer->Render(scene);
  Node* number = nullptr;
  for (int frame = 0; frame < 300; ++frame) {
    if (number) scene.Destroy(*number);
    number = &Label("number", {0, 400}, std::to_string(frame % 7));
    number->text->mayWait = true;
    renderer->Render(scene);
    renderer->MakeWaitingTexts(1000);
    ASSERT_LE(renderer->FollowedTexts(), 2u) << "frame " << frame;
  }
  // Hidden for a frame, then shown with a new text: drawn at once, not a frame late.
  counter.active = false;
  renderer->Render(scene);
  counter.active = true;
  counter.text->content = "8888";
  const uint64_t misses = renderer->Texts().Misses();
  renderer->Render(scene);
  EXPECT_EQ(renderer->Texts().Misses(), misses + 1) << "the new text is made in its frame";
  EXPECT_GT(InkAround(0), 20);
  renderer->onTextsWaiting = nullptr;
}

TEST_F(OffscreenRender, CachedBackLayersMatchAPlainDrawAndFollowChanges) {
  Node& backdrop = Square(scene.Root(), "backdrop", {0, 0}, {40, 60, 110, 255});
  backdrop.size = {750, 1334};
  backdrop.staticLayer = true;
  Node& band = Square(scene.Root(), "band", {0, 500}, {255, 200, 60, 128});  // blended over the backdrop
  band.size = {750, 200};
  band.staticLayer = true;
  Node& hidden = Square(scene.Root(), "hidden", {-200, 300}, {0, 0, 255, 255});
  hidden.active = false;
  Node& group = scene.CreateNode(scene.Root(), "group");  // draws nothing: the prefix goes on inside
  Node& inGroup = Square(group, "inGroup", {-200, 0}, {0, 200, 0, 255});
  inGroup.staticLayer = true;
  Node& mover = Square(scene.Root(), "mover", {0, -200}, {255, 0, 0, 255});
  Node& over = Square(scene.Root(), "over", {0, -200}, {255, 255, 255, 160});  // after a mover: drawn each frame
  over.staticLayer = true;

  std::string error;
  auto plain = SdlRenderer::CreateOffscreen(&error);
  ASSERT_TRUE(plain) << error;
  plain->cacheStaticLayers = false;
  auto both = [&] {
    renderer->Render(scene);
    plain->Render(scene);
    return DifferentPixels(renderer->Surface(), plain->Surface());
  };
  EXPECT_EQ(both(), 0);
  const uint32_t overMover = PixelAt(renderer->Surface(), 0, -200);
  EXPECT_NE(overMover, Rgb({255, 0, 0, 255}));  // the later static square is over the mover

  mover.position = {200, -400};  // where it was shows the backdrop again, not a cached ghost
  EXPECT_EQ(both(), 0);
  EXPECT_NE(PixelAt(renderer->Surface(), -20, -200), PixelAt(renderer->Surface(), 200, -400));

  backdrop.sprite->tint = {90, 20, 30, 255};  // a changed static layer shows in the next frame
  EXPECT_EQ(both(), 0);
  EXPECT_EQ(PixelAt(renderer->Surface(), 300, -600), Rgb({90, 20, 30, 255}));

  inGroup.position = {-200, 300};
  EXPECT_EQ(both(), 0);
  EXPECT_EQ(PixelAt(renderer->Surface(), -200, 300), 0x00C800u);
  EXPECT_EQ(PixelAt(renderer->Surface(), -200, 0), Rgb({90, 20, 30, 255}));

  band.active = false;
  hidden.active = true;  // a moving piece under a static one now: that one is drawn after it
  hidden.scale = {2, 2};
  EXPECT_EQ(both(), 0);
  EXPECT_EQ(PixelAt(renderer->Surface(), 0, 500), Rgb({90, 20, 30, 255}));
  EXPECT_EQ(PixelAt(renderer->Surface(), -200, 300), 0x00C800u);
  EXPECT_EQ(PixelAt(renderer->Surface(), -250, 300), Rgb({0, 0, 255, 255}));
}

// A text cache's key that differs from others in its words only.
platform::TextKey KeyOf(const char* words) {
  platform::TextKey k;
  k.content = words;
  return k;
}

TEST(TextCache, EvictsLeastRecentlyUsedByCountAndByPixels) {
  using platform::CachedText;
  auto value = [](int w, int h) {
    CachedText v;
    v.pixelWidth = w;
    v.pixelHeight = h;
    return v;
  };
  platform::TextCache cache(3, 1000);
  cache.Insert(KeyOf("a"), value(10, 10));
  cache.Insert(KeyOf("b"), value(10, 10));
  cache.Insert(KeyOf("c"), value(10, 10));
  ASSERT_NE(cache.Find(KeyOf("a")), nullptr);  // a becomes the most recent, b the oldest
  cache.Insert(KeyOf("d"), value(10, 10));
  EXPECT_EQ(cache.Entries(), 3u);
  EXPECT_EQ(cache.Find(KeyOf("b")), nullptr);
  EXPECT_NE(cache.Find(KeyOf("a")), nullptr);

  cache.Insert(KeyOf("big"), value(20, 40));  // 800 pixels: pushes out until the total fits
  EXPECT_LE(cache.Pixels(), 1000u);
  EXPECT_NE(cache.Find(KeyOf("big")), nullptr);
  EXPECT_EQ(cache.Entries(), 3u);  // big, and the two most recent small ones (a, d)
  EXPECT_EQ(cache.Find(KeyOf("c")), nullptr);

  cache.Insert(KeyOf("huge"), value(100, 100));  // over the cap alone: kept, everything else goes
  EXPECT_EQ(cache.Entries(), 1u);
  EXPECT_NE(cache.Find(KeyOf("huge")), nullptr);

  platform::TextKey other = KeyOf("huge");
  other.outline = true;
  EXPECT_EQ(cache.Find(other), nullptr);  // every look-affecting field is part of the key
}

// Texts drawn from a shared page (an atlas the renderer is about to write over) go together; the
// rest, and the pixel count, stay right.
TEST(TextCache, DropsTheTextsOfOneSharedTexture) {
  using platform::CachedText;
  // Stand-ins for two pages: only compared, never drawn (the cache leaves shared ones alone).
  alignas(8) unsigned char pageA[64] = {}, pageB[64] = {};
  auto onPage = [](void* page, int w, int h) {
    CachedText v;
    v.texture = static_cast<SDL_Texture*>(page);
    v.sharedTexture = true;
    v.pixelWidth = w;
    v.pixelHeight = h;
    return v;
  };
  platform::TextCache cache(16, 100000);
  cache.Insert(KeyOf("a1"), onPage(pageA, 10, 10));
  cache.Insert(KeyOf("b1"), onPage(pageB, 20, 10));
  cache.Insert(KeyOf("a2"), onPage(pageA, 5, 4));
  cache.Insert(KeyOf("none"), CachedText{});  // nothing visible: no texture at all
  cache.DropOnTexture(reinterpret_cast<SDL_Texture*>(pageA));
  EXPECT_EQ(cache.Find(KeyOf("a1")), nullptr);
  EXPECT_EQ(cache.Find(KeyOf("a2")), nullptr);
  ASSERT_NE(cache.Find(KeyOf("b1")), nullptr);
  EXPECT_EQ(cache.Find(KeyOf("b1"))->texture, reinterpret_cast<SDL_Texture*>(pageB));
  EXPECT_NE(cache.Find(KeyOf("none")), nullptr);
  EXPECT_EQ(cache.Entries(), 2u);
  EXPECT_EQ(cache.Pixels(), 200u);
  // What was dropped can come back, on the other page.
  cache.Insert(KeyOf("a1"), onPage(pageB, 10, 10));
  EXPECT_EQ(cache.Pixels(), 300u);
}

// A kept handle is honoured only while its entry is still there: a place reused for another text
// after an eviction, a replacement, a drop or a clear must not pass for the old one.
TEST(TextCache, AKeptHandleHoldsOnlyItsOwnEntry) {
  using platform::CachedText;
  using platform::TextCache;
  auto value = [](int w) {
    CachedText v;
    v.pixelWidth = w;
    v.pixelHeight = 1;
    return v;
  };
  TextCache cache(2, 1000);
  TextCache::Handle a, b, c;
  cache.Insert(KeyOf("a"), value(1), &a);
  cache.Insert(KeyOf("b"), value(2), &b);
  ASSERT_TRUE(TextCache::Holds(a));
  EXPECT_EQ(a.item->key.content, "a");
  EXPECT_EQ(cache.Use(a).pixelWidth, 1);  // a is now the most recent: b goes first
  const uint64_t hits = cache.Hits();
  cache.Insert(KeyOf("c"), value(3), &c);  // evicts b; c may take b's place
  EXPECT_FALSE(TextCache::Holds(b));
  EXPECT_TRUE(TextCache::Holds(a));
  EXPECT_TRUE(TextCache::Holds(c));
  EXPECT_EQ(c.item->key.content, "c");
  EXPECT_EQ(cache.Hits(), hits);

  TextCache::Handle found;
  ASSERT_NE(cache.Find(KeyOf("a"), &found), nullptr);
  EXPECT_TRUE(TextCache::Holds(found));
  EXPECT_EQ(found.item, a.item);

  TextCache::Handle again;
  cache.Insert(KeyOf("a"), value(4), &again);  // made anew: the old handle is stale
  EXPECT_FALSE(TextCache::Holds(a));
  EXPECT_TRUE(TextCache::Holds(again));
  EXPECT_EQ(cache.Use(again).pixelWidth, 4);

  alignas(8) unsigned char page[16] = {};
  CachedText shared = value(5);
  shared.texture = reinterpret_cast<SDL_Texture*>(page);
  shared.sharedTexture = true;
  TextCache::Handle onPage;
  cache.Insert(KeyOf("p"), shared, &onPage);
  cache.DropOnTexture(shared.texture);
  EXPECT_FALSE(TextCache::Holds(onPage));

  ASSERT_TRUE(TextCache::Holds(again));
  cache.Clear();
  EXPECT_FALSE(TextCache::Holds(again));
  EXPECT_FALSE(TextCache::Holds(c));
  EXPECT_EQ(cache.Entries(), 0u);
  TextCache::Handle fresh;
  cache.Insert(KeyOf("a"), value(6), &fresh);
  EXPECT_TRUE(TextCache::Holds(fresh));
  EXPECT_FALSE(TextCache::Holds(again));
  EXPECT_EQ(cache.Find(KeyOf("a"))->pixelWidth, 6);
}

}  // namespace
