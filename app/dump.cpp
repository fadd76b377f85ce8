// SPDX-License-Identifier: MIT
#include "app/dump.h"

#include <variant>

#include "app/game_host.h"
#include "platform/scene/engine.h"
#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/base/readable_float.h"
#include "platform/store/store.h"

namespace app {

namespace {

// Turns a running game into one JSON object with the parts "store", "controller" and "scene". Dump
// fills them in that order and leaves the scene to DumpNode, which recurses from the root and
// appends to one shared array. The tree thus comes out as a flat list, a parent before its
// children, and the root itself gets no entry.
void DumpNode(const platform::Node& n, nlohmann::json& scene) {
  for (auto& c : n.Children()) {
    // A dead node is left out with its whole subtree, since the recursion below is not reached.
    if (!c->IsAlive()) continue;
    nlohmann::json j;
    j["path"] = c->Path();
    j["name"] = c->name;
    j["tag"] = c->tag;
    j["active"] = static_cast<bool>(c->active);
    j["pos"] = {platform::ReadableFloat(c->position.x), platform::ReadableFloat(c->position.y)};
    if (c->text) j["text"] = c->text->content;
    nlohmann::json fields = nlohmann::json::object();
    for (auto& b : c->Behaviours()) {
      if (!b->IsAlive()) continue;
      nlohmann::json f = nlohmann::json::object();
      b->DumpFields(f);
      fields[b->TypeName()] = std::move(f);
    }
    j["fields"] = std::move(fields);
    scene.push_back(std::move(j));
    DumpNode(*c, scene);
  }
}

}  // namespace

nlohmann::json Dump(GameHost& runtime) {
  nlohmann::json out;
  nlohmann::json store = nlohmann::json::object();
  for (auto& e : runtime.Store().All()) {
    if (auto* i = std::get_if<int32_t>(&e.value))
      store[e.key] = *i;
    else
      store[e.key] = std::get<std::string>(e.value);
  }
  out["store"] = std::move(store);
  nlohmann::json controller = nlohmann::json::object();
  // Without a controller the object stays empty, but the key is still written.
  if (FightControl* fc = runtime.Controller()) fc->DumpFields(controller);
  out["controller"] = std::move(controller);
  nlohmann::json scene = nlohmann::json::array();
  DumpNode(runtime.GetEngine().GetScene().Root(), scene);
  out["scene"] = std::move(scene);
  return out;
}

}  // namespace app
