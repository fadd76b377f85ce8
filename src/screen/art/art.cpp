// SPDX-License-Identifier: MIT
#include "screen/art/art.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/render/picture.h"
#include "screen/art/art_groups.h"

namespace art {

void RegisterDesign(const std::string& name, int width, int height, std::function<void(Pen&)> paint, float unitsWide) {
  platform::PictureLibrary::Instance().Register(name, width, height,
                                                [paint = std::move(paint), unitsWide](PixelCanvas& canvas) {
                                                  Pen pen(canvas, unitsWide);
                                                  paint(pen);
                                                });
}

void RegisterArt() {
  // Registration is cheap but a second one would drop pictures that were already painted.
  if (platform::PictureLibrary::Instance().Has(kHeroPicture)) return;
  RegisterCharacterArt();
  RegisterBossArt();
  RegisterEffectArt();
  RegisterItemArt();
  RegisterWeaponIconArt();
  RegisterBuffIconArt();
  RegisterUiArt();
  RegisterFieldArt();
  RegisterWorldBossArt();
  // Painting everything takes about a quarter of a second on one core: spread over a few threads
  // while the window opens and the game is built, most of it is done by the first frame.
  const unsigned cores = std::thread::hardware_concurrency();
  platform::PictureLibrary::Instance().PaintInBackground(static_cast<int>(std::clamp(cores, 2u, 5u)) - 1);
}

}  // namespace art
