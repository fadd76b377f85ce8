// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/blend.h"
#include "platform/scene/node.h"

struct SDL_Texture;

namespace platform {

// Everything that changes the rasterised look of a text block.
struct TextKey {
  std::string content;
  float fontSize = 0;
  Color color;
  int width = 0;  // wrap width in canvas units, 0 when not wrapping
  TextAlign align = TextAlign::Center;
  bool outline = false;
  float rasterScale = 1;  // texture pixels per canvas unit
  bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
  size_t operator()(const TextKey& k) const;
};

struct CachedText {
  SDL_Texture* texture = nullptr;  // null for a text with nothing visible
  // A texture shared with other texts (an atlas page: the text is the pixelWidth x pixelHeight
  // rectangle at x, y), which the cache does not destroy.
  bool sharedTexture = false;
  int x = 0, y = 0;
  int pixelWidth = 0, pixelHeight = 0;
  float width = 0, height = 0;  // canvas units
  PremulImage premul;           // the same pixels for drawing straight onto a software frame (else empty)
};

// Least-recently-used store of rasterised texts, bounded both by entry count and by texture
// pixels, so damage numbers that change every frame recycle memory instead of growing it.
// Owns the textures that are not shared (destroyed on eviction).
class TextCache {
 public:
  explicit TextCache(size_t maxEntries = 512, size_t maxPixels = size_t{8} << 20);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Item {
    TextKey key;
    CachedText value;
    uint64_t generation = 0;  // counts the entries this place has held
  };
  using List = std::list<Item>;
  // The place of an entry, for a caller that keeps it from frame to frame instead of looking the
  // text up again. Places are reused, never freed while the cache lives: a kept handle can always
  // be asked whether it still holds the entry it was had for (Holds).
  struct Handle {
    List::iterator item;
    uint64_t generation = 0;
  };

  // Counts a hit or a miss; a hit becomes the most recently used. `where`, when given, is set to
  // the entry found.
  const CachedText* Find(const TextKey& key, Handle* where = nullptr);
  static bool Holds(const Handle& h) { return h.item->generation == h.generation; }
  // A hit on an entry that the handle still holds, without looking it up again.
  const CachedText& Use(const Handle& h);
  // Takes ownership of value.texture; evicts the least recently used entries over the caps.
  // The returned pointer is valid until the next Insert or Clear.
  const CachedText* Insert(TextKey key, CachedText value, Handle* where = nullptr);
  void Clear();
  // Forgets every entry drawn from `texture` (a shared one about to be written over).
  void DropOnTexture(const SDL_Texture* texture);
  // While held, the textures of forgotten entries are kept until ReleaseHeld: a frame batched
  // for the GPU may still draw them.
  void HoldReleases(bool hold) { hold_ = hold; }
  void ReleaseHeld();

  size_t Entries() const { return map_.size(); }
  size_t Pixels() const { return pixels_; }
  uint64_t Hits() const { return hits_; }
  uint64_t Misses() const { return misses_; }
  uint64_t Evictions() const { return evictions_; }
  size_t MaxEntries() const { return maxEntries_; }
  size_t MaxPixels() const { return maxPixels_; }

 private:
  void EvictOldest();
  void Release(CachedText& value);
  // Moves a place that no longer holds its entry to the spares, for the next Insert.
  void Retire(List::iterator item);

  size_t maxEntries_, maxPixels_;
  bool hold_ = false;
  std::vector<SDL_Texture*> held_;
  List order_;   // front = most recently used
  List spares_;  // places of entries gone
  std::unordered_map<TextKey, List::iterator, TextKeyHash> map_;
  size_t pixels_ = 0;
  uint64_t hits_ = 0, misses_ = 0, evictions_ = 0;
};

}  // namespace platform
