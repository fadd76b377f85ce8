// SPDX-License-Identifier: MIT
#include "platform/render/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/base/threads.h"

namespace platform {

// Every shape is drawn from a signed distance (negative inside, in pixels) sampled at pixel
// centres: coverage = clamp(0.5 - d) gives a one-pixel anti-aliased edge with no supersampling.
namespace {

// Rasterises anti-aliased shapes into an ARGB pixel buffer and keeps a library of named pictures
// painted that way. Each shape method clips a pixel range, computes a distance per pixel and hands
// the resulting coverage to Blend, which does the mixing. PictureLibrary paints an entry at most
// once, guarded by the entry's once flag, whether the request comes from Get, a background thread
// or the disk cache. Background threads hold raw pointers to entries, so whatever replaces or
// destroys an entry must wait for them first.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

Color Lerp(Color a, Color b, float t) {
  t = Clamp01(t);
  auto mix = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// The rectangle is shrunk by r, the distance to that inner box is taken, and r is subtracted to
// round the corners. For a 10 x 10 box at the origin with radius 2, point (9, 5) has qx = 1 and qy
// = -3, giving 1 - 2 = -1: one pixel inside the right edge.
float RoundedRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
  float r = std::clamp(radius, 0.0f, 0.5f * std::min(w, h));
  float cx = x + 0.5f * w, cy = y + 0.5f * h;
  float qx = std::fabs(px - cx) - (0.5f * w - r);
  float qy = std::fabs(py - cy) - (0.5f * h - r);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A zero or negative radius reports a huge distance, so nothing is drawn. On an axis the estimate
// is exact: with rx 4 and ry 2, the point 5 to the right of the centre has k0 = 1.25 and k1 =
// 0.3125, which gives 1.
float EllipseDistance(float px, float py, Vec2 c, float rx, float ry) {
  float dx = px - c.x, dy = py - c.y;
  if (rx <= 0 || ry <= 0) return 1e9f;
  if (std::fabs(rx - ry) < 1e-4f) return std::hypot(dx, dy) - rx;
  // First-order distance estimate: the implicit value divided by its gradient length.
  float k0 = std::hypot(dx / rx, dy / ry);
  float k1 = std::hypot(dx / (rx * rx), dy / (ry * ry));
  // The gradient vanishes at the centre, so the division is replaced by the distance to the
  // nearest edge.
  if (k1 <= 1e-9f) return -std::min(rx, ry);
  return k0 * (k0 - 1.0f) / k1;
}

// Projects the point on the line and clamps it to the ends, so beyond an end the distance is to
// that end point. A zero-length segment acts as a point.
float SegmentDistance(float px, float py, Vec2 a, Vec2 b) {
  float abx = b.x - a.x, aby = b.y - a.y;
  float len2 = abx * abx + aby * aby;
  float t = len2 > 0 ? Clamp01(((px - a.x) * abx + (py - a.y) * aby) / len2) : 0.0f;
  return std::hypot(px - (a.x + t * abx), py - (a.y + t * aby));
}

struct Bounds {
  int x0, y0, x1, y1;  // inclusive-exclusive pixel range
};

// Widened by a pixel on each side so the soft edge is not cut off: 2.3 to 7.2 becomes 1 to 9. A
// shape wholly off the canvas gives an empty range, and the callers' loops do not run.
Bounds Clip(float minX, float minY, float maxX, float maxY, int w, int h) {
  return {std::max(0, static_cast<int>(std::floor(minX)) - 1), std::max(0, static_cast<int>(std::floor(minY)) - 1),
          std::min(w, static_cast<int>(std::ceil(maxX)) + 1), std::min(h, static_cast<int>(std::ceil(maxY)) + 1)};
}

}  // namespace

PixelCanvas::PixelCanvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(static_cast<size_t>(width_) * height_, 0) {}

PixelCanvas::PixelCanvas(int width, int height, std::vector<uint32_t> pixels)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)) {
  // Whatever was passed in, the buffer is cut or zero-filled to width * height, which the indexing
  // in Blend relies on.
  pixels_.resize(static_cast<size_t>(width_) * height_, 0);
}

void PixelCanvas::Clear(Color c) {
  uint32_t v = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  std::fill(pixels_.begin(), pixels_.end(), v);
}

// Pixels off the canvas are ignored, so callers may pass any coordinates. Opaque white at coverage
// 0.5 over opaque black gives outA = 1 and 127.5, stored as 128; over a fully transparent pixel
// the source colour is kept unchanged.
void PixelCanvas::Blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float sa = (c.a / 255.0f) * Clamp01(coverage);
  if (sa <= 0.0f) return;
  uint32_t& px = pixels_[static_cast<size_t>(y) * width_ + x];
  float da = ((px >> 24) & 0xFF) / 255.0f;
  float outA = sa + da * (1.0f - sa);
  if (outA <= 0.0f) return;
  // Straight-alpha "over": the destination colour counts only as much as it is opaque.
  auto channel = [&](uint8_t src, int shift) {
    float d = static_cast<float>((px >> shift) & 0xFF);
    float v = (src * sa + d * da * (1.0f - sa)) / outA;
    return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L));
  };
  uint32_t r = channel(c.r, 16), g = channel(c.g, 8), b = channel(c.b, 0);
  uint32_t a = static_cast<uint32_t>(std::clamp(std::lround(outA * 255.0f), 0L, 255L));
  px = (a << 24) | (r << 16) | (g << 8) | b;
}

void PixelCanvas::FillCircle(Vec2 centre, float radius, Color c) { FillEllipse(centre, radius, radius, c); }

void PixelCanvas::FillEllipse(Vec2 centre, float rx, float ry, Color c) {
  Bounds b = Clip(centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry, width_, height_);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) Blend(x, y, c, 0.5f - EllipseDistance(x + 0.5f, y + 0.5f, centre, rx, ry));
}

void PixelCanvas::StrokeCircle(Vec2 centre, float radius, float width, Color c) {
  float outer = radius + 0.5f * width;
  Bounds b = Clip(centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer, width_, height_);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      // Distance to the ring's centre line, less half the width. With radius 10 and width 4, a
      // point 12 from the centre lies on the outer edge, has d = 0 and gets half coverage.
      float d = std::fabs(std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) - radius) - 0.5f * width;
      Blend(x, y, c, 0.5f - d);
    }
}

void PixelCanvas::FillRoundedRect(float x, float y, float w, float h, float radius, Color c) {
  Bounds b = Clip(x, y, x + w, y + h, width_, height_);
  for (int py = b.y0; py < b.y1; ++py)
    for (int px = b.x0; px < b.x1; ++px)
      Blend(px, py, c, 0.5f - RoundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius));
}

// The stroke straddles the outline, half its width on each side, so the bounds grow by hw.
void PixelCanvas::StrokeRoundedRect(float x, float y, float w, float h, float radius, float width, Color c) {
  float hw = 0.5f * width;
  Bounds b = Clip(x - hw, y - hw, x + w + hw, y + h + hw, width_, height_);
  for (int py = b.y0; py < b.y1; ++py)
    for (int px = b.x0; px < b.x1; ++px) {
      float d = std::fabs(RoundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius)) - hw;
      Blend(px, py, c, 0.5f - d);
    }
}

void PixelCanvas::FillPolygon(const std::vector<Vec2>& points, Color c) {
  if (points.size() < 3) return;
  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (Vec2 p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  Bounds b = Clip(minX, minY, maxX, maxY, width_, height_);
  size_t n = points.size();
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float dist = 1e9f;
      bool inside = false;  // even-odd rule, so star outlines given point by point fill as expected
      // j trails i by one and starts at the last point, so the closing edge is included.
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = points[j], e = points[i];
        dist = std::min(dist, SegmentDistance(px, py, a, e));
        // Counts edges crossed by a ray to the right. One end must be above py and the other not,
        // so a shared vertex is not counted twice, and horizontal edges drop out before the
        // division by their zero height.
        if ((e.y > py) != (a.y > py) && px < (a.x - e.x) * (py - e.y) / (a.y - e.y) + e.x) inside = !inside;
      }
      Blend(x, y, c, 0.5f - (inside ? -dist : dist));
    }
}

// Distance to the segment gives the line round caps that reach half the width beyond each end.
void PixelCanvas::StrokeLine(Vec2 a, Vec2 b, float width, Color c) {
  float hw = 0.5f * width;
  Bounds bb = Clip(std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw,
                   width_, height_);
  for (int y = bb.y0; y < bb.y1; ++y)
    for (int x = bb.x0; x < bb.x1; ++x) Blend(x, y, c, 0.5f - (SegmentDistance(x + 0.5f, y + 0.5f, a, b) - hw));
}

void PixelCanvas::FillRoundedRectGradient(float x, float y, float w, float h, float radius, Color top, Color bottom) {
  Bounds b = Clip(x, y, x + w, y + h, width_, height_);
  for (int py = b.y0; py < b.y1; ++py) {
    Color c = Lerp(top, bottom, h > 0 ? (py + 0.5f - y) / h : 0.0f);
    for (int px = b.x0; px < b.x1; ++px)
      Blend(px, py, c, 0.5f - RoundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius));
  }
}

void PixelCanvas::FillCircleRadial(Vec2 centre, float radius, Color inner, Color outer) {
  Bounds b = Clip(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, width_, height_);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      float r = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y);
      Blend(x, y, Lerp(inner, outer, radius > 0 ? r / radius : 1.0f), 0.5f - (r - radius));
    }
}

void PixelCanvas::Glow(Vec2 centre, float radius, Color c) {
  if (radius <= 0) return;
  Bounds b = Clip(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, width_, height_);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      float t = 1.0f - std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) / radius;
      if (t <= 0) continue;
      // Smoothstep-squared falloff: bright core, no visible rim where it reaches zero.
      float s = t * t * (3.0f - 2.0f * t);
      Blend(x, y, c, s * s);
    }
}

PictureLibrary& PictureLibrary::Instance() {
  static PictureLibrary library;
  return library;
}

PictureLibrary::~PictureLibrary() {
  // Set before the wait, so painters stop after their current picture. The threads must be joined
  // before the entries they point to go away.
  stopPainting_ = true;
  FinishBackground();
}

// Replacing a name invalidates pointers Get returned for it. Adding a new name needs no wait,
// since entries live on the heap and do not move when the map grows.
void PictureLibrary::Register(std::string name, int width, int height, Painter painter) {
  auto& slot = entries_[std::move(name)];
  // A painter may be busy with the entry that is replaced.
  if (slot) FinishBackground();
  slot = std::make_unique<Entry>();
  slot->width = width;
  slot->height = height;
  slot->painter = std::move(painter);
}

bool PictureLibrary::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

bool PictureLibrary::SizeOf(std::string_view name, int& width, int& height) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  width = it->second->width;
  height = it->second->height;
  return true;
}

// The first caller paints and concurrent callers block until it is done, so painted is set for
// everyone who returns. An entry with an empty painter becomes a transparent picture.
void PictureLibrary::Paint(Entry& e) {
  std::call_once(e.once, [&e] {
    auto canvas = std::make_unique<PixelCanvas>(e.width, e.height);
    if (e.painter) e.painter(*canvas);
    e.painted = std::move(canvas);
  });
}

// The library owns the result, which stays valid until Forget is called or the name is registered
// again.
const PixelCanvas* PictureLibrary::Get(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  Paint(*it->second);
  return it->second->painted.get();
}

// Call this before PaintInBackground, whose thread later reads both strings without a lock. An
// empty path turns the cache off.
void PictureLibrary::UseDiskCache(std::string path, std::string key) {
  cachePath_ = std::move(path);
  cacheKey_ = std::move(key);
}

namespace {

constexpr char kCacheMagic[8] = {'R', 'S', 'Q', 'A', 'R', 'T', '1', '\n'};

// Values are stored as raw bytes in the machine's own order, so T must be a plain value type and
// the same type must be used for reading and writing.
template <class T>
bool ReadValue(std::FILE* f, T& v) {
  return std::fread(&v, sizeof v, 1, f) == 1;
}
template <class T>
bool WriteValue(std::FILE* f, const T& v) {
  return std::fwrite(&v, sizeof v, 1, f) == 1;
}
// A 32-bit length, then the bytes. The limit keeps a damaged length from causing a huge
// allocation, so names and the key must stay within 4096 bytes.
bool ReadText(std::FILE* f, std::string& s) {
  uint32_t n = 0;
  if (!ReadValue(f, n) || n > 4096) return false;
  s.resize(n);
  return n == 0 || std::fread(s.data(), 1, n, f) == n;
}
bool WriteText(std::FILE* f, const std::string& s) {
  return WriteValue(f, static_cast<uint32_t>(s.size())) && std::fwrite(s.data(), 1, s.size(), f) == s.size();
}

}  // namespace

// Returns true once the whole list has been read, even if some pictures were not in it; the caller
// finds those by their empty pixels.
bool PictureLibrary::ReadCache(const std::vector<std::pair<std::string, Entry*>>& work,
                               std::vector<std::vector<uint32_t>>& pixels) const {
  pixels.assign(work.size(), {});
  std::FILE* f = cachePath_.empty() ? nullptr : std::fopen(cachePath_.c_str(), "rb");
  if (!f) return false;
  char magic[sizeof kCacheMagic];
  std::string key;
  uint32_t count = 0;
  bool ok = std::fread(magic, 1, sizeof magic, f) == sizeof magic &&
            std::equal(magic, magic + sizeof magic, kCacheMagic) && ReadText(f, key) && key == cacheKey_ &&
            ReadValue(f, count);
  // The file lists pictures in name order, as `work` does; pictures it lacks are painted.
  size_t at = 0;
  for (uint32_t i = 0; ok && i < count; ++i) {
    std::string name;
    int32_t w = 0, h = 0;
    // The size limits are checked before n is used to allocate or skip.
    ok = ReadText(f, name) && ReadValue(f, w) && ReadValue(f, h) && w >= 0 && h >= 0 && w <= 8192 && h <= 8192;
    if (!ok) break;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    while (at < work.size() && work[at].first < name) ++at;
    // Both lists are walked once. With work a, c and file a, b, c, reading b moves at on to c,
    // which does not match, so b is skipped; the next record then matches c. A picture whose size
    // has changed is skipped too.
    const bool wanted =
        at < work.size() && work[at].first == name && work[at].second->width == w && work[at].second->height == h;
    if (!wanted) {
      ok = std::fseek(f, static_cast<long>(n * 4), SEEK_CUR) == 0;
      continue;
    }
    pixels[at].resize(n);
    ok = n == 0 || std::fread(pixels[at].data(), 4, n, f) == n;
  }
  std::fclose(f);
  // One bad record discards everything, including a half-filled buffer.
  if (!ok) pixels.assign(work.size(), {});
  return ok;
}

void PictureLibrary::WriteCache(const std::vector<std::pair<std::string, Entry*>>& work) {
  // Written beside and renamed, so a reader never meets half a file.
  const std::string part = cachePath_ + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return;
  bool ok = std::fwrite(kCacheMagic, 1, sizeof kCacheMagic, f) == sizeof kCacheMagic && WriteText(f, cacheKey_) &&
            WriteValue(f, static_cast<uint32_t>(work.size()));
  for (const auto& [name, e] : work) {
    if (!ok || stopPainting_) break;
    // Returns at once for a picture already painted, and guarantees that painted is not null
    // below.
    Paint(*e);
    const PixelCanvas& c = *e->painted;
    ok = WriteText(f, name) && WriteValue(f, static_cast<int32_t>(c.Width())) &&
         WriteValue(f, static_cast<int32_t>(c.Height())) &&
         std::fwrite(c.Pixels().data(), 4, c.Pixels().size(), f) == c.Pixels().size();
  }
  // fclose comes first so the file is closed whatever ok says; its result also reports buffered
  // data that could not be written.
  ok = std::fclose(f) == 0 && ok && !stopPainting_;
  std::error_code ec;
  if (ok) std::filesystem::rename(part, cachePath_, ec);
  if (!ok || ec) std::filesystem::remove(part, ec);
}

void PictureLibrary::PaintInBackground(int threads) {
  FinishBackground();
  // Without threads each picture is painted when first asked for.
  if (!ThreadsAvailable()) return;
  // The entries are fixed here; pictures registered later are painted when first asked for.
  auto work = std::make_shared<std::vector<std::pair<std::string, Entry*>>>();
  for (auto& [name, e] : entries_) work->emplace_back(name, e.get());
  // Cleared only after FinishBackground has joined the previous threads, which test the same flag.
  stopPainting_ = false;
  if (!cachePath_.empty()) {
    // Read here: a few milliseconds for the whole file, and then the first frame never finds a
    // picture still on its way (it would paint it itself).
    std::vector<std::vector<uint32_t>> cached;
    bool complete = ReadCache(*work, cached);
    for (size_t i = 0; i < work->size(); ++i) {
      Entry& e = *(*work)[i].second;
      // Empty pixels mean a missing picture only if it has any area; a zero-sized one counts as
      // found.
      if (cached[i].empty() && static_cast<size_t>(e.width) * static_cast<size_t>(e.height) > 0) {
        complete = false;
        continue;
      }
      // Uses the same once flag as Paint, so the painter will not run later, and a picture Get has
      // already painted keeps its canvas.
      std::call_once(e.once, [&e, &px = cached[i]] {
        e.painted = std::make_unique<PixelCanvas>(e.width, e.height, std::move(px));
      });
    }
    if (complete) return;
    // What the file lacked is painted on as many threads as asked, then the file is written again.
    painters_.emplace_back([this, work, threads] {
      // The shared counter hands each index to exactly one thread. It is held by shared_ptr, like
      // work, because the threads outlive this call.
      auto next = std::make_shared<std::atomic<size_t>>(0);
      std::vector<std::thread> helpers;
      // Starts at 1 because the coordinating thread paints as well: 4 threads means 3 helpers and
      // itself.
      for (int t = 1; t < threads; ++t)
        helpers.emplace_back([this, work, next] {
          for (size_t i = (*next)++; i < work->size() && !stopPainting_; i = (*next)++) Paint(*(*work)[i].second);
        });
      for (size_t i = (*next)++; i < work->size() && !stopPainting_; i = (*next)++) Paint(*(*work)[i].second);
      // Helpers are joined before writing, so WriteCache finds the pictures painted and does not
      // paint them one by one.
      for (std::thread& h : helpers) h.join();
      if (!stopPainting_) WriteCache(*work);
    });
    return;
  }
  auto next = std::make_shared<std::atomic<size_t>>(0);
  for (int t = 0; t < threads; ++t)
    painters_.emplace_back([this, work, next] {
      for (size_t i = (*next)++; i < work->size() && !stopPainting_; i = (*next)++) Paint(*(*work)[i].second);
    });
}

// Does not set stopPainting_, so unless the destructor has set it this waits for all remaining
// pictures and the cache file. A painter must not call it, as it would wait for itself.
void PictureLibrary::FinishBackground() {
  for (std::thread& t : painters_)
    if (t.joinable()) t.join();
  painters_.clear();
}

void PictureLibrary::Forget() {
  FinishBackground();
  for (auto& [name, e] : entries_) {
    // A once flag cannot be reset, so painting again takes a new entry that inherits the size and
    // painter. Pointers from Get become invalid here.
    auto fresh = std::make_unique<Entry>();
    fresh->width = e->width;
    fresh->height = e->height;
    fresh->painter = std::move(e->painter);
    e = std::move(fresh);
  }
}

// Names come out sorted, as the map is ordered by name.
std::vector<std::string> PictureLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

}  // namespace platform
