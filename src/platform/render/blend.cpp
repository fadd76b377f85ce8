// SPDX-License-Identifier: MIT
#include "platform/render/blend.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Only says the compiler can build the AVX2 functions, which carry their own target attribute;
// kHasAvx2 decides at run time whether they are called.
#define RICOCHET_BLEND_AVX2 1
#endif

namespace platform {

namespace {

// x / 255 rounded, exact for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x) {
  // Worked through for 128 * 255 = 32640: adding 128 gives 32768, the shift adds another 128, and
  // 32896 >> 8 is 128 again.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Per channel factors of a modulation on a premultiplied pixel: alpha scales every channel.
struct Factors {
  uint32_t a, r, g, b;
  // Colour factors carry the alpha too, because fading a premultiplied pixel must darken its
  // colour: r = 128 with a = 128 gives 64. No colour factor can exceed f.a, so a modulated pixel
  // keeps its colours at or below its alpha.
  explicit Factors(Modulation m)
      : a(m.a), r(Div255(uint32_t{m.r} * m.a)), g(Div255(uint32_t{m.g} * m.a)), b(Div255(uint32_t{m.b} * m.a)) {}
};

inline uint32_t Modulate(uint32_t s, const Factors& f) {
  return Div255((s >> 24) * f.a) << 24 | Div255(((s >> 16) & 0xFF) * f.r) << 16 | Div255(((s >> 8) & 0xFF) * f.g) << 8 |
         Div255((s & 0xFF) * f.b);
}

// The source is added whole and the destination is scaled by what the source lets through:
// 0x80800000 over 0xFF0000FF gives 0xFF80007F. The source must be properly premultiplied: a colour
// above its alpha could push a sum past 255 and carry into the next channel.
inline uint32_t Over(uint32_t d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  const uint32_t ia = 255 - a;
  return (a + Div255((d >> 24) * ia)) << 24 | (((s >> 16) & 0xFF) + Div255(((d >> 16) & 0xFF) * ia)) << 16 |
         (((s >> 8) & 0xFF) + Div255(((d >> 8) & 0xFF) * ia)) << 8 | ((s & 0xFF) + Div255((d & 0xFF) * ia));
}

#if defined(__SSE2__)
// Div255 on eight 16-bit lanes, each at most 255 * 255.
inline __m128i Div255x8(__m128i x) {
  // (x + 128) * 257 >> 16 is the same rounding as Div255 for these x.
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two unpacked premultiplied pixels over two unpacked destination pixels.
inline __m128i Over2(__m128i d, __m128i s) {
  // Lane 3 of each pixel is its alpha; the two shuffles spread it over all four lanes, one pixel
  // in each half.
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  // Keeping the low 16 bits loses nothing: 255 * 255 + 128 = 65153 still fits an unsigned lane.
  return _mm_add_epi16(s, Div255x8(_mm_mullo_epi16(d, inverse)));
}
#endif

#if defined(RICOCHET_BLEND_AVX2)
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i v) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i Over4(__m256i d, __m256i s) {
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, Div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha))));
}

// The same as BlendRow's vector loop, eight pixels a step, for processors that have AVX2. Returns
// how many pixels it did; the caller finishes the row.
__attribute__((target("avx2"))) int BlendRowAvx2(uint32_t* dst, const uint32_t* src, int n, Modulation mod,
                                                 const Factors& f) {
  const bool plain = mod.Identity();
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi32(255);
  // Lanes run blue, green, red, alpha from the lowest up, the order in which a little-endian
  // 0xAARRGGBB pixel unpacks.
  const __m256i factors = _mm256_set1_epi64x(
      static_cast<int64_t>(uint64_t{f.a} << 48 | uint64_t{f.r} << 32 | uint64_t{f.g} << 16 | uint64_t{f.b}));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    // Tested before modulation, since no factor can make a clear pixel visible; the frame is left
    // unread and unwritten.
    if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero))) == 0xFFFFFFFFu) continue;
    // AVX2 unpacks within each 128-bit half, so sLo holds pixels 0, 1, 4, 5 and sHi holds 2, 3, 6,
    // 7. The pack at the end of the step works by the same halves and restores the order.
    __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    if (plain) {
      // Only an unmodulated group may be stored as it is; a modulation could still change its
      // colours or make it translucent.
      if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, full))) == 0xFFFFFFFFu) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
        continue;
      }
    } else {
      sLo = Div255x16(_mm256_mullo_epi16(sLo, factors));
      sHi = Div255x16(_mm256_mullo_epi16(sHi, factors));
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
    const __m256i lo = Over4(_mm256_unpacklo_epi8(d, zero), sLo);
    const __m256i hi = Over4(_mm256_unpackhi_epi8(d, zero), sHi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
  }
  return x;
}

// Asked once, before main; the processor table must be filled in first at that point.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// Each stage takes over at the x where the one before it stopped: with AVX2, a row of 15 is done
// as 8, then 4, then 3 single pixels. All of them must round alike, or a picture would change with
// the processor or with where a row is clipped.
void BlendRow(uint32_t* dst, const uint32_t* src, int n, Modulation mod) {
  int x = 0;
  const bool plain = mod.Identity();
  const Factors f(mod);
#if defined(RICOCHET_BLEND_AVX2)
  if (kHasAvx2 && n >= 8) x = BlendRowAvx2(dst, src, n, mod, f);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  const __m128i factors =
      _mm_set_epi16(static_cast<short>(f.a), static_cast<short>(f.r), static_cast<short>(f.g), static_cast<short>(f.b),
                    static_cast<short>(f.a), static_cast<short>(f.r), static_cast<short>(f.g), static_cast<short>(f.b));
  for (; x + 4 <= n; x += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    const __m128i alpha = _mm_srli_epi32(s, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
    __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    if (plain) {
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, full)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
        continue;
      }
    } else {
      sLo = Div255x8(_mm_mullo_epi16(sLo, factors));
      sHi = Div255x8(_mm_mullo_epi16(sHi, factors));
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
    const __m128i lo = Over2(_mm_unpacklo_epi8(d, zero), sLo);
    const __m128i hi = Over2(_mm_unpackhi_epi8(d, zero), sHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < n; ++x) dst[x] = Over(dst[x], plain ? src[x] : Modulate(src[x], f));
}

}  // namespace

PremulImage PremulImage::FromStraight(const uint32_t* rows, int width, int height, int pitch) {
  PremulImage image;
  // The result has no pixels, which both blend functions treat as nothing to draw.
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  bool opaque = true;
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = rows + static_cast<size_t>(y) * pitch;
    uint32_t* to = image.pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = from[x], a = p >> 24;
      opaque = opaque && a == 255;
      // Colours are scaled by alpha, so 0x80FF0000 becomes 0x80800000 and a fully clear pixel
      // becomes 0 whatever colour it had.
      to[x] = a == 255 ? p
                       : a << 24 | Div255(((p >> 16) & 0xFF) * a) << 16 | Div255(((p >> 8) & 0xFF) * a) << 8 |
                             Div255((p & 0xFF) * a);
    }
  }
  image.opaque = opaque;
  image.FindSpans();
  return image;
}

void PremulImage::FindSpans() {
  // A column number past 65535 does not fit the 16-bit spans. With the vectors empty, BlendImage
  // finds no entry per row and draws full rows.
  if (width > 65535) {
    spanBegin.clear();
    spanEnd.clear();
    return;
  }
  spanBegin.assign(static_cast<size_t>(height), 0);
  spanEnd.assign(static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
    // Trims from both ends only: alphas 0, 0, 9, 0, 7, 0 give the range 2 to 5, with the clear
    // pixel in the middle kept. A clear row ends with both at width.
    int b = 0, e = width;
    while (b < e && (row[b] >> 24) == 0) ++b;
    while (e > b && (row[e - 1] >> 24) == 0) --e;
    spanBegin[static_cast<size_t>(y)] = static_cast<uint16_t>(b);
    spanEnd[static_cast<size_t>(y)] = static_cast<uint16_t>(e);
  }
}

size_t PremulImage::CoveredPixels() const {
  size_t n = 0;
  for (size_t y = 0; y < spanBegin.size(); ++y) n += spanEnd[y] - spanBegin[y];
  return n;
}

PremulImage PremulImage::Turned(const PremulImage& source, float w, float h, double degrees, bool flipY) {
  PremulImage image;
  if (source.pixels.empty() || !(w > 0) || !(h > 0)) return image;
  const double rad = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  // The box around the turned rectangle, rounded up: 100 x 50 at 30 degrees needs 112 x 94.
  image.width = static_cast<int>(std::ceil(w * c + h * s));
  image.height = static_cast<int>(std::ceil(w * s + h * c));
  if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535) return PremulImage{};
  // Must start clear: over a zero pixel, Over yields the source pixel itself, so the copy stays
  // premultiplied.
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  FrameTarget target{image.pixels.data(), image.width, 0, 0, image.width, image.height};
  BlendImageTurned(target, source, 0.5f * image.width, 0.5f * image.height, w, h, degrees, flipY, {});
  image.opaque = false;
  image.FindSpans();
  return image;
}

size_t BlendImage(const FrameTarget& t, const PremulImage& image, int x, int y, Modulation mod) {
  if (!t.pixels || image.pixels.empty() || mod.a == 0) return 0;
  // Intersects the picture with the clip rectangle in frame coordinates. With x = -10 and a clip
  // from 0, drawing starts at source column 10, the from - x below.
  const int x0 = std::max(x, t.clipX0), x1 = std::min(x + image.width, t.clipX1);
  const int y0 = std::max(y, t.clipY0), y1 = std::min(y + image.height, t.clipY1);
  if (x0 >= x1 || y0 >= y1) return 0;
  size_t blended = 0;
  const bool spans = image.spanBegin.size() == static_cast<size_t>(image.height);
  for (int row = y0; row < y1; ++row) {
    int from = x0, to = x1;
    if (spans) {
      from = std::max(from, x + image.spanBegin[static_cast<size_t>(row - y)]);
      to = std::min(to, x + image.spanEnd[static_cast<size_t>(row - y)]);
      if (from >= to) continue;
    }
    uint32_t* dst = t.pixels + static_cast<size_t>(row) * t.pitch + from;
    const uint32_t* src = image.pixels.data() + static_cast<size_t>(row - y) * image.width + (from - x);
    if (image.opaque && mod.Identity())
      std::copy(src, src + (to - from), dst);
    else
      BlendRow(dst, src, to - from, mod);
    blended += static_cast<size_t>(to - from);
  }
  return blended;
}

size_t BlendImageTurned(const FrameTarget& t, const PremulImage& image, float cx, float cy, float w, float h,
                        double degrees, bool flipY, Modulation mod) {
  // Written as !(w > 0) so that NaN is refused along with zero and negative sizes.
  if (!t.pixels || image.pixels.empty() || mod.a == 0 || !(w > 0) || !(h > 0)) return 0;
  const double rad = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  // The turned rectangle's bounds.
  const double reachX = 0.5 * (std::fabs(w * c) + std::fabs(h * s));
  const double reachY = 0.5 * (std::fabs(w * s) + std::fabs(h * c));
  const int y0 = std::max(t.clipY0, static_cast<int>(std::floor(cy - reachY)));
  const int y1 = std::min(t.clipY1, static_cast<int>(std::ceil(cy + reachY)));
  const int bx0 = std::max(t.clipX0, static_cast<int>(std::floor(cx - reachX)));
  const int bx1 = std::min(t.clipX1, static_cast<int>(std::ceil(cx + reachX)));
  if (y0 >= y1 || bx0 >= bx1) return 0;
  size_t blended = 0;
  // A pixel centre (x, y) maps back into the picture's frame (u across, v down, origin at the
  // centre) by the inverse rotation; along a row both move linearly with x.
  const double du = c, dv = -s;
  // Source pixels per frame pixel along each of the picture's axes.
  const double scaleU = image.width / static_cast<double>(w), scaleV = image.height / static_cast<double>(h);
  constexpr int kSpan = 256;
  uint32_t span[kSpan];
  for (int py = y0; py < y1; ++py) {
    const double ry = py + 0.5 - cy;
    const double rx0 = bx0 + 0.5 - cx;
    const double u0 = rx0 * c + ry * s, v0 = -rx0 * s + ry * c;
    // The x steps k for which -w/2 <= u < w/2 and -h/2 <= v < h/2.
    double lo = 0, hi = bx1 - bx0;
    // Narrows [lo, hi) to the steps k where start + k * step lies in [-half, half). For start -60,
    // step 1 and half 50 that is 10 to 110. A negative step swaps the two ends.
    auto keep = [&](double start, double step, double half) {
      if (std::fabs(step) < 1e-12) {
        // The coordinate hardly changes along this row, so the row is wholly in or out. An emptied
        // range stays empty, as later calls only raise lo or lower hi.
        if (start < -half || start >= half) hi = lo - 1;
        return;
      }
      double a = (-half - start) / step, b = (half - start) / step;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    };
    keep(u0, du, 0.5 * w);
    keep(v0, dv, 0.5 * h);
    if (hi <= lo) continue;
    // The small slack keeps a first pixel whose bound rounding has pushed just above a whole
    // number. hi is exclusive, so 110 makes 109 the last step.
    const int k0 = static_cast<int>(std::ceil(lo - 1e-9)), k1 = std::min(bx1 - bx0, static_cast<int>(std::ceil(hi)));
    // Sample the span in 16.16 fixed point, then blend it as one row.
    const double a0 = (u0 + k0 * du + 0.5 * w) * scaleU, b0 = (v0 + k0 * dv + 0.5 * h) * scaleV;
    int64_t fx = static_cast<int64_t>(a0 * 65536.0), fy = static_cast<int64_t>(b0 * 65536.0);
    // At half a source pixel per step this is 32768, so each source pixel is read twice.
    const int64_t sx = static_cast<int64_t>(du * scaleU * 65536.0), sy = static_cast<int64_t>(dv * scaleV * 65536.0);
    const int maxX = image.width - 1, maxY = image.height - 1;
    for (int k = k0; k < k1;) {
      const int n = std::min(k1 - k, kSpan);
      for (int i = 0; i < n; ++i, fx += sx, fy += sy) {
        // Truncated steps and the slack on k0 can put a sample just outside the picture, so the
        // index is clamped to its edge.
        const int ix = std::clamp(static_cast<int>(fx >> 16), 0, maxX);
        int iy = std::clamp(static_cast<int>(fy >> 16), 0, maxY);
        // Mirrors the picture's own rows, so the flip happens before the turn.
        if (flipY) iy = maxY - iy;
        span[i] = image.pixels[static_cast<size_t>(iy) * image.width + ix];
      }
      // Rows longer than the buffer go in pieces; fx and fy run on from one to the next, so no
      // seam shows.
      BlendRow(t.pixels + static_cast<size_t>(py) * t.pitch + bx0 + k, span, n, mod);
      blended += static_cast<size_t>(n);
      k += n;
    }
  }
  return blended;
}

}  // namespace platform
