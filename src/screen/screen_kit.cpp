// SPDX-License-Identifier: MIT
#include "screen/screen_kit.h"

#include "platform/scene/scene.h"

namespace screen::kit {

// The other makers all build on this one, so a node's parent, name, position and size are set only
// here.
Node& Group(Node& parent, const char* name, Vec2 position, Vec2 size) {
  Node& n = parent.GetScene().CreateNode(parent, name);
  n.position = position;
  n.size = size;
  return n;
}

Node& Image(Node& parent, const char* name, const char* picture, Vec2 position, Vec2 size) {
  Node& n = Group(parent, name, position, size);
  n.sprite = platform::Sprite{picture, {255, 255, 255, 255}, true};
  return n;
}

Node& Label(Node& parent, const char* name, Vec2 position, Vec2 size, float fontSize, Color color, TextAlign align,
            bool outline) {
  Node& n = Group(parent, name, position, size);
  // Only these four fields are set; a caller wanting wrap, valign or fixed content sets it through
  // the returned node's text, which is already filled by then.
  platform::Text text;
  text.fontSize = fontSize;
  text.color = color;
  text.align = align;
  text.outline = outline;
  n.text = text;
  return n;
}

Node& PushButton(Node& parent, const char* name, const char* picture, Vec2 position, Vec2 size) {
  Node& n = Image(parent, name, picture, position, size);
  // A default button is enough to take touches, so full-screen shades are made with this too.
  n.button.emplace();
  return n;
}

}  // namespace screen::kit
