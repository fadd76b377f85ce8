// SPDX-License-Identifier: MIT
#include "platform/render/text_cache.h"

#include <SDL.h>

#include <functional>

namespace platform {

// Equal keys must hash alike, so this may only use fields that key equality compares. Alignment is
// doubled to leave the low bit for the outline: alignment 1 outlined gives 3, alignment 2 plain
// gives 4.
size_t TextKeyHash::operator()(const TextKey& k) const {
  size_t h = std::hash<std::string>{}(k.content);
  auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(std::hash<float>{}(k.fontSize));
  mix((size_t{k.color.r} << 24) | (size_t{k.color.g} << 16) | (size_t{k.color.b} << 8) | k.color.a);
  mix(static_cast<size_t>(k.width));
  mix(static_cast<size_t>(k.align) * 2 + (k.outline ? 1 : 0));
  mix(std::hash<float>{}(k.rasterScale));
  return h;
}

TextCache::TextCache(size_t maxEntries, size_t maxPixels)
    : maxEntries_(maxEntries < 1 ? 1 : maxEntries), maxPixels_(maxPixels) {}

// Dropping the hold first makes Clear destroy the textures at once, along with those already held
// back.
TextCache::~TextCache() {
  hold_ = false;
  Clear();
}

const CachedText* TextCache::Find(const TextKey& key, Handle* where) {
  auto it = map_.find(key);
  if (it == map_.end()) {
    ++misses_;
    return nullptr;
  }
  const Handle found{it->second, it->second->generation};
  if (where) *where = found;
  return &Use(found);
}

// The handle must still be current, as its generation is not checked here. Splicing moves the
// entry to the front, the newest end, without invalidating iterators.
const CachedText& TextCache::Use(const Handle& h) {
  ++hits_;
  order_.splice(order_.begin(), order_, h.item);
  return h.item->value;
}

const CachedText* TextCache::Insert(TextKey key, CachedText value, Handle* where) {
  if (auto it = map_.find(key); it != map_.end()) {
    pixels_ -= static_cast<size_t>(it->second->value.pixelWidth) * it->second->value.pixelHeight;
    Release(it->second->value);
    const List::iterator old = it->second;
    map_.erase(it);
    Retire(old);
  }
  // Eviction makes room beforehand: with a cap of 100 pixels and 80 in use, a text of 30 evicts
  // until at most 70 remain.
  size_t px = static_cast<size_t>(value.pixelWidth) * value.pixelHeight;
  // The newest entry always stays, even when it alone is over the pixel cap.
  while (!order_.empty() && (map_.size() + 1 > maxEntries_ || pixels_ + px > maxPixels_)) EvictOldest();
  if (spares_.empty()) spares_.emplace_front();
  order_.splice(order_.begin(), spares_, spares_.begin());
  Item& item = order_.front();
  // The entry keeps its own copy of the key, which eviction needs to find the map's entry.
  item.key = key;
  item.value = value;
  map_.emplace(std::move(key), order_.begin());
  pixels_ += px;
  if (where) *where = {order_.begin(), item.generation};
  return &item.value;
}

// The list node is kept for reuse, never freed, so an old handle can still read its generation and
// see that it differs. Callers subtract the pixels and release the texture first, since the value
// is wiped here.
void TextCache::Retire(List::iterator item) {
  ++item->generation;
  item->value = {};  // its pixels in memory, if any, go now
  spares_.splice(spares_.begin(), order_, item);
}

void TextCache::EvictOldest() {
  Item& old = order_.back();
  pixels_ -= static_cast<size_t>(old.value.pixelWidth) * old.value.pixelHeight;
  Release(old.value);
  map_.erase(old.key);
  Retire(std::prev(order_.end()));
  ++evictions_;
}

// A shared texture is only forgotten, as other entries may use it.
void TextCache::Release(CachedText& value) {
  if (value.texture && !value.sharedTexture) {
    if (hold_)
      held_.push_back(value.texture);
    else
      SDL_DestroyTexture(value.texture);
  }
  value.texture = nullptr;
}

void TextCache::ReleaseHeld() {
  for (SDL_Texture* t : held_) SDL_DestroyTexture(t);
  held_.clear();
}

void TextCache::DropOnTexture(const SDL_Texture* texture) {
  for (auto it = order_.begin(); it != order_.end();) {
    if (it->value.texture != texture) {
      ++it;
      continue;
    }
    pixels_ -= static_cast<size_t>(it->value.pixelWidth) * it->value.pixelHeight;
    Release(it->value);
    map_.erase(it->key);
    // The iterator steps on before the splice; otherwise the walk would carry on into the spares.
    Retire(it++);
  }
}

void TextCache::Clear() {
  while (!order_.empty()) {
    Release(order_.front().value);
    Retire(order_.begin());
  }
  map_.clear();
  pixels_ = 0;
  if (!hold_) ReleaseHeld();
}

}  // namespace platform
