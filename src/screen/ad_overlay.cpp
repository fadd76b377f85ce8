// SPDX-License-Identifier: MIT
#include "screen/ad_overlay.h"

#include <string>

#include "platform/scene/scene.h"
#include "screen/art/art.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen {

using platform::Node;

namespace {

// The panel's top band and its right-hand end, where the countdown turns into the close button.
constexpr platform::Vec2 kPanelSize{640, 780};
constexpr platform::Vec2 kCorner{266, 333};

void SetText(Node& label, std::string content) {
  if (label.text) label.text->content = std::move(content);
}

}  // namespace

AdOverlay::AdOverlay(platform::Scene& scene, platform::sdk::AdSdk& ads) : scene_(scene), ads_(ads) {}

AdOverlay::~AdOverlay() { Close(); }

Node* AdOverlay::Root() const { return rootId_ != 0 ? scene_.FindById(rootId_) : nullptr; }

Node* AdOverlay::Part(const char* name) const {
  Node* root = Root();
  return root ? root->Find(name) : nullptr;
}

void AdOverlay::Open(int seconds) {
  Close();
  art::RegisterArt();
  Node& root = kit::Group(scene_.Root(), kRoot, {0, 0}, {750, 1334});
  rootId_ = root.Id();

  // Two dark layers, so the battle hardly shows through the "video". The upper one is a button
  // with no handler: the battle underneath gets no touch while the video plays.
  kit::Image(root, "adDim", art::kShade, {0, 0}, {750, 1334});
  Node& backdrop = kit::Image(root, kBackdrop, art::kWaitBackdrop, {0, 0}, {750, 1334});
  backdrop.button.emplace();

  platform::sdk::AdSdk* ads = &ads_;
  Node& video = kit::Image(root, kVideo, art::kDialogPanel, {0, 0}, kPanelSize);
  video.button.emplace().onClick = [ads] { ads->UserClicked(); };
  // The stand-in advert's own fixed demo copy, not a text of the game.
  SetText(kit::Label(video, "adCaption", {0, 333}, {440, 52}, 32, palette::kWhite), "Rewarded video");
  kit::Image(video, "adScreen", art::kListInset, {0, 40}, {560, 456});
  kit::Image(video, "adHeroPicture", art::kHeroPicture, {0, 40}, {300, 300});
  SetText(kit::Label(video, kTagline, {0, -250}, {560, 96}, 26, palette::kTextSoft, platform::TextAlign::Center, false),
          "Ricochet Squad\nWatch to the end for your reward");

  // Siblings of the panel, not children: pressing the panel must not shrink them with it.
  Node& countdown = kit::Image(root, kCountdown, art::kIconFrame, kCorner, {64, 64});
  // A tap that comes too early for the close button is not a click on the advert.
  countdown.button.emplace();
  SetText(kit::Label(countdown, kCountdownText, {0, 0}, {60, 60}, 30, palette::kTextGold), std::to_string(seconds));
  Node& close = kit::PushButton(root, kCloseButton, art::kCloseButton, kCorner, {64, 64});
  close.button->onClick = [ads] { ads->UserClosed(); };
  close.active = false;
  if (seconds <= 0) SetCountdown(seconds);
}

void AdOverlay::SetCountdown(int seconds) {
  Node* countdown = Part(kCountdown);
  Node* close = Part(kCloseButton);
  if (!countdown || !close) return;
  const bool over = seconds <= 0;
  if (Node* label = countdown->Find(kCountdownText)) SetText(*label, std::to_string(over ? 0 : seconds));
  countdown->active = !over;
  close->active = over;
}

void AdOverlay::RewardEarned() {
  // Past this point closing the video loses nothing: the copy says so instead of asking to wait.
  if (Node* tagline = Part(kTagline)) SetText(*tagline, "Ricochet Squad\nReward received");
}

void AdOverlay::Close() {
  if (Node* root = Root()) scene_.Destroy(*root);
  rootId_ = 0;
}

}  // namespace screen
