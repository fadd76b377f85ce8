// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "screen/art/paint_kit.h"

// The painters of each art group, and the figures one group borrows from another (a buff icon
// shows little heroes, the world boss icon shows the demon). Figures draw into a 100-unit box.
namespace art {

void RegisterCharacterArt();
void RegisterBossArt();
void RegisterEffectArt();
void RegisterItemArt();
void RegisterWeaponIconArt();
void RegisterBuffIconArt();
void RegisterUiArt();
void RegisterFieldArt();
void RegisterWorldBossArt();

// Registers a painter whose design is unitsWide across, scaled onto a width x height texture.
void RegisterDesign(const std::string& name, int width, int height, std::function<void(Pen&)> paint,
                    float unitsWide = 100.0f);

// A cartoon eye: white, iris (or none when iris.a is 0), pupil and a sparkle.
void PaintEye(Pen& pen, Vec2 centre, float rx, float ry, Color iris, float ink);
// A four-pointed sparkle with a soft glow.
void PaintSparkle(Pen& pen, Vec2 centre, float size, Color c);

void PaintHeroFigure(Pen& pen, Color armour);
void PaintDemonFigure(Pen& pen);
void PaintCoinFigure(Pen& pen);
void PaintGemFigure(Pen& pen, Color light, Color dark);
void PaintRebirthOrbFigure(Pen& pen);

}  // namespace art
