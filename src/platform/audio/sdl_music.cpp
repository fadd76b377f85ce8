// SPDX-License-Identifier: MIT
#include "platform/audio/sdl_music.h"

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/base/threads.h"

namespace platform {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kBpm = 128.0;
constexpr double kBeat = 60.0 / kBpm;
constexpr int kBars = 16;
constexpr int kSampleRate = 44100;

double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// One cycle of a waveform as a sum of harmonics, read with linear interpolation: far cheaper
// than calling sin() for every voice and sample.
class Wavetable {
 public:
  static constexpr int kSize = 2048;
  template <class Amp>
  explicit Wavetable(int harmonics, Amp amplitude) {
    float peak = 0;
    for (int i = 0; i < kSize; ++i) {
      double v = 0;
      for (int h = 1; h <= harmonics; ++h) v += amplitude(h) * std::sin(kTwoPi * h * i / kSize);
      table_[i] = static_cast<float>(v);
      peak = std::max(peak, std::fabs(table_[i]));
    }
    for (float& v : table_) v /= peak > 0 ? peak : 1.0f;
    table_[kSize] = table_[0];
  }
  float At(double phase) const {  // phase in [0, kSize)
    int i = static_cast<int>(phase);
    float f = static_cast<float>(phase - i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  std::array<float, kSize + 1> table_{};
};

struct Envelope {
  double attack, decay, sustain, release;  // seconds, except sustain (level)
};

class Mixer {
 public:
  Mixer(int sampleRate, size_t frames) : sr_(sampleRate), left_(frames, 0.0f), right_(frames, 0.0f) {}

  size_t Frames() const { return left_.size(); }
  int Rate() const { return sr_; }

  // Writes past the end wrap to the start, so note tails ring into the next time round the loop.
  void Add(size_t frame, float l, float r) {
    while (frame >= left_.size()) frame -= left_.size();
    left_[frame] += l;
    right_[frame] += r;
  }

  void Note(const Wavetable& wave, double start, double length, double hz, float amp, Envelope env, float pan,
            float vibrato = 0) {
    const size_t n = left_.size();
    size_t held = static_cast<size_t>(length * sr_);
    size_t tail = std::max<size_t>(1, static_cast<size_t>(env.release * sr_));
    size_t attack = std::min(held, std::max<size_t>(1, static_cast<size_t>(env.attack * sr_)));
    size_t vibratoFrom = static_cast<size_t>(0.12 * sr_);
    const float decayK = static_cast<float>(std::exp(-1.0 / std::max(1.0, env.decay * sr_)));
    const float sustain = static_cast<float>(env.sustain);
    const float gl = amp * std::sqrt(0.5f * (1.0f - pan)), gr = amp * std::sqrt(0.5f * (1.0f + pan));
    const double inc = hz * Wavetable::kSize / sr_, lfoInc = 5.5 * Wavetable::kSize / sr_;
    const Wavetable& sine = Sine();
    double phase = 0, lfo = 0;
    size_t j = static_cast<size_t>(start * sr_) % n;
    auto emit = [&](size_t i, float level) __attribute__((always_inline)) {
      float v = wave.At(phase) * level;
      left_[j] += v * gl;
      right_[j] += v * gr;
      if (++j == n) j = 0;
      double step = inc;
      if (vibrato > 0 && i > vibratoFrom) {
        step *= 1.0 + vibrato * sine.At(lfo);
        lfo += lfoInc;
        if (lfo >= Wavetable::kSize) lfo -= Wavetable::kSize;
      }
      phase += step;
      if (phase >= Wavetable::kSize) phase -= Wavetable::kSize;
    };
    float level = 0;
    for (size_t i = 0; i < attack; ++i) emit(i, level = static_cast<float>(i + 1) / attack);
    for (size_t i = attack; i < held; ++i) emit(i, level = sustain + (level - sustain) * decayK);
    // Linear fade to exactly zero: no step at the end of a note.
    const float fall = level / tail;
    for (size_t i = 0; i < tail; ++i) emit(held + i, level - fall * (i + 1));
  }

  void Kick(double start) {
    size_t first = static_cast<size_t>(start * sr_);
    size_t n = static_cast<size_t>(0.32 * sr_);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / sr_;
      double hz = 45.0 + 95.0 * std::exp(-t * 28.0);
      phase += hz * Wavetable::kSize / sr_;
      while (phase >= Wavetable::kSize) phase -= Wavetable::kSize;
      double env = std::exp(-t * 11.0) * std::min(1.0, i / (0.002 * sr_)) * (1.0 - static_cast<double>(i) / n);
      float v = 0.85f * Sine().At(phase) * static_cast<float>(env);
      Add(first + i, v, v);
    }
  }

  // Noise through a one-pole high-pass; `tone` adds a body to the snare.
  void Noise(double start, double seconds, float amp, double decayRate, double highpass, double tone, float pan) {
    size_t first = static_cast<size_t>(start * sr_);
    size_t n = static_cast<size_t>(seconds * sr_);
    double prevIn = 0, hp = 0, phase = 0;
    double a = std::exp(-kTwoPi * highpass / sr_);
    float gl = std::sqrt(0.5f * (1.0f - pan)), gr = std::sqrt(0.5f * (1.0f + pan));
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / sr_;
      seed_ = seed_ * 1664525u + 1013904223u;
      double in = (seed_ >> 8) / 8388608.0 - 1.0;
      hp = a * (hp + in - prevIn);
      prevIn = in;
      double body = 0;
      if (tone > 0) {
        phase += tone * Wavetable::kSize / sr_;
        while (phase >= Wavetable::kSize) phase -= Wavetable::kSize;
        body = 0.6 * Sine().At(phase) * std::exp(-t * 30.0);
      }
      double env = std::exp(-t * decayRate) * std::min(1.0, i / (0.001 * sr_)) * (1.0 - static_cast<double>(i) / n);
      float v = amp * static_cast<float>((hp + body) * env);
      Add(first + i, v * gl, v * gr);
    }
  }

  // A feedback echo over the whole loop; two passes so the echo of the end reaches the start.
  void Echo(double seconds, float feedback, float wet) {
    size_t d = static_cast<size_t>(seconds * sr_), n = left_.size();
    std::vector<float> l(n, 0.0f), r(n, 0.0f);
    if (d == 0 || d >= n) return;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        size_t j = i >= d ? i - d : i + n - d;
        // Ping-pong: each repeat crosses to the other side.
        l[i] = feedback * (right_[j] + r[j]);
        r[i] = feedback * (left_[j] + l[j]);
      }
    for (size_t i = 0; i < n; ++i) {
      left_[i] += wet * l[i];
      right_[i] += wet * r[i];
    }
  }

  // Adds this whole buffer into `out` starting at `frame` (wrapping round the loop).
  void MixInto(Mixer& out, size_t frame = 0) const {
    size_t n = out.left_.size();
    for (size_t i = 0, j = frame % n; i < left_.size(); ++i, j = j + 1 == n ? 0 : j + 1) {
      out.left_[j] += left_[i];
      out.right_[j] += right_[i];
    }
  }

  std::vector<int16_t> ToPcm(float peakTarget) const {
    float peak = 1e-6f;
    for (size_t i = 0; i < left_.size(); ++i) peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
    float g = peakTarget / peak;
    std::vector<int16_t> pcm(left_.size() * 2);
    auto sample = [g](float v) {
      float x = std::clamp(v * g, -1.0f, 1.0f) * 32767.0f;
      return static_cast<int16_t>(x >= 0 ? x + 0.5f : x - 0.5f);
    };
    for (size_t i = 0; i < left_.size(); ++i) {
      pcm[2 * i] = sample(left_[i]);
      pcm[2 * i + 1] = sample(right_[i]);
    }
    return pcm;
  }

  static const Wavetable& Sine() {
    static const Wavetable sine(1, [](int) { return 1.0; });
    return sine;
  }

 private:
  int sr_;
  std::vector<float> left_, right_;
  uint32_t seed_ = 12345;
};

struct Chord {
  int root;  // MIDI note of the bass root
  int third, fifth;
};

// C G Am F | C G F G | Am F C G | Am F G G
constexpr Chord kC{36, 4, 7}, kG{43, 4, 7}, kAm{45, 3, 7}, kF{41, 4, 7};
constexpr std::array<Chord, kBars> kChords{kC, kG, kAm, kF, kC, kG, kF, kG, kAm, kF, kC, kG, kAm, kF, kG, kG};

struct MelodyNote {
  int note;  // 0 = rest
  int eighths;
};
// Eight eighths per bar.
const std::vector<std::vector<MelodyNote>>& Melody() {
  static const std::vector<std::vector<MelodyNote>> melody{
      {{67, 1}, {72, 1}, {76, 2}, {74, 1}, {72, 1}, {74, 2}},
      {{71, 1}, {74, 1}, {79, 2}, {77, 1}, {76, 1}, {74, 2}},
      {{72, 1}, {76, 1}, {81, 2}, {79, 1}, {76, 1}, {72, 2}},
      {{69, 2}, {72, 1}, {77, 1}, {76, 2}, {74, 2}},
      {{67, 1}, {72, 1}, {76, 2}, {79, 1}, {76, 1}, {72, 2}},
      {{74, 1}, {79, 1}, {83, 2}, {81, 1}, {79, 1}, {74, 2}},
      {{72, 1}, {77, 1}, {81, 2}, {79, 1}, {77, 1}, {76, 1}, {77, 1}},
      {{74, 4}, {0, 2}, {67, 1}, {71, 1}},
      {{84, 2}, {83, 1}, {81, 1}, {76, 2}, {81, 2}},
      {{81, 2}, {79, 1}, {77, 1}, {72, 2}, {77, 2}},
      {{79, 2}, {76, 1}, {79, 1}, {84, 2}, {79, 2}},
      {{83, 2}, {81, 1}, {79, 1}, {74, 4}},
      {{76, 1}, {81, 1}, {84, 2}, {83, 1}, {81, 1}, {76, 2}},
      {{77, 1}, {81, 1}, {84, 2}, {81, 1}, {77, 1}, {72, 2}},
      {{74, 1}, {79, 1}, {83, 2}, {86, 2}, {83, 2}},
      {{79, 4}, {0, 4}},
  };
  return melody;
}

}  // namespace

double MusicLoopSeconds() { return kBars * 4 * kBeat; }

std::vector<int16_t> SynthesiseMusicLoop(int sampleRate) {
  if (sampleRate <= 0) sampleRate = kSampleRate;
  const size_t frames = static_cast<size_t>(MusicLoopSeconds() * sampleRate);
  const double eighth = kBeat / 2;
  const double bar = 4 * kBeat;

  static const Wavetable pad(8, [](int h) { return 1.0 / h; });
  static const Wavetable pluck(6, [](int h) { return 1.0 / (h * h); });
  static const Wavetable lead(9, [](int h) { return h % 2 ? 1.0 / h : 0.12 / h; });
  static const Wavetable bass(3, [](int h) { return h == 1 ? 1.0 : h == 2 ? 0.35 : 0.12; });

  Mixer mix(sampleRate, frames), leadBus(sampleRate, frames);
  // Bars repeat (four chords, two drum patterns): each is made once, then laid down where it
  // plays. This keeps start-up synthesis well under 100 ms.
  const size_t barFrames = static_cast<size_t>(bar * sampleRate);
  const size_t tailFrames = static_cast<size_t>(0.5 * sampleRate);
  auto chordBar = [&](const Chord& c) {
    Mixer m(sampleRate, barFrames + tailFrames);
    int padRoot = c.root + 24;  // C4 region
    for (int interval : {0, c.third, c.fifth, 12}) {
      double hz = MidiToHz(padRoot + interval);
      // Two slightly detuned voices, one each side, make the pad wide.
      m.Note(pad, 0, bar, hz * 0.9985, 0.05f, {0.25, 1.0, 0.8, 0.35}, -0.6f);
      m.Note(pad, 0, bar, hz * 1.0015, 0.05f, {0.25, 1.0, 0.8, 0.35}, 0.6f);
    }
    // Bass: root on the beats, octave on the off-beats, a fifth before the next bar.
    for (int e = 0; e < 8; ++e) {
      int note = c.root + (e % 2 ? 12 : 0);
      if (e == 7) note = c.root + c.fifth;
      m.Note(bass, e * eighth, eighth * 0.8, MidiToHz(note), 0.32f, {0.005, 0.18, 0.55, 0.04}, 0.0f);
    }
    // Arpeggio in sixteenths over the chord tones.
    const int arp[] = {0, c.third, c.fifth, 12, c.fifth + 12, 12, c.fifth, c.third};
    for (int sx = 0; sx < 16; ++sx)
      m.Note(pluck, sx * eighth / 2, eighth / 2, MidiToHz(c.root + 36 + arp[sx % 8]), sx % 4 == 0 ? 0.085f : 0.06f,
             {0.003, 0.12, 0.0, 0.05}, sx % 2 ? 0.45f : 0.25f);
    return m;
  };
  // Drums: kick on 1 and 3 (and a push on the last eighth every other bar), claps on 2 and 4,
  // hats on every eighth with the off-beats louder.
  auto drumBar = [&](bool push) {
    Mixer m(sampleRate, barFrames + tailFrames);
    m.Kick(0);
    m.Kick(2 * kBeat);
    if (push) m.Kick(3.5 * kBeat);
    for (int beat : {1, 3}) m.Noise(beat * kBeat, 0.22, 0.28f, 22.0, 900.0, 185.0, 0.0f);
    for (int e = 0; e < 8; ++e) m.Noise(e * eighth, 0.05, e % 2 ? 0.10f : 0.055f, 90.0, 7000.0, 0.0, 0.3f);
    return m;
  };
  const Mixer drums[2] = {drumBar(false), drumBar(true)};
  std::vector<std::pair<int, Mixer>> chordBars;
  for (int b = 0; b < kBars; ++b) {
    const Chord& c = kChords[b];
    auto it = std::find_if(chordBars.begin(), chordBars.end(), [&](auto& p) { return p.first == c.root; });
    if (it == chordBars.end()) it = chordBars.insert(chordBars.end(), {c.root, chordBar(c)});
    size_t at = static_cast<size_t>(b * bar * sampleRate);
    it->second.MixInto(mix, at);
    drums[b % 2].MixInto(mix, at);
    double t = b * bar;
    for (const MelodyNote& mn : Melody()[b]) {
      double len = mn.eighths * eighth;
      if (mn.note) leadBus.Note(lead, t, len * 0.92, MidiToHz(mn.note), 0.2f, {0.012, 0.25, 0.6, 0.12}, -0.1f, 0.004f);
      t += len;
    }
  }
  leadBus.Echo(3 * eighth / 2, 0.35f, 0.6f);
  leadBus.MixInto(mix);
  return mix.ToPcm(0.72f);
}

namespace {
// The sound libraries below SDL print their own lines to stderr when a machine has no sound card;
// the game says it once itself, so their noise is kept out while the device opens.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

std::unique_ptr<SdlMusicPlayer> SdlMusicPlayer::Open(std::string& error) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: SDL converts, so the loop can be made once in this format.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 2048, nullptr, 0) != 0) {
    error = std::string("no sound device found (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMusicPlayer> player(new SdlMusicPlayer());
  // The loop takes a moment to make: on a thread where there are threads, else here.
  if (ThreadsAvailable())
    player->maker_ = std::thread([p = player.get()] { p->MakeLoop(); });
  else
    player->MakeLoop();
  return player;
}

void SdlMusicPlayer::MakeLoop() {
  std::vector<int16_t> pcm = SynthesiseMusicLoop(kSampleRate);
  std::lock_guard lock(mutex_);
  pcm_ = std::move(pcm);
  chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm_.data()), static_cast<Uint32>(pcm_.size() * sizeof(int16_t)));
  if (!chunk_) {
    std::fprintf(stderr, "ricochet: no music (cannot load it: %s)\n", Mix_GetError());
    return;
  }
  if (playing_) Start();
}

SdlMusicPlayer::~SdlMusicPlayer() {
  if (maker_.joinable()) maker_.join();
  if (chunk_) {
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk_);  // does not free pcm_: QuickLoad borrows the buffer
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMusicPlayer::Start() {
  if (channel_ >= 0) Mix_HaltChannel(channel_);
  channel_ = chunk_ ? Mix_PlayChannel(-1, chunk_, -1) : -1;
}

void SdlMusicPlayer::Play() {
  std::lock_guard lock(mutex_);
  playing_ = true;
  if (chunk_) {
    Start();
    playing_ = channel_ >= 0;
  }
}

void SdlMusicPlayer::Stop() {
  std::lock_guard lock(mutex_);
  if (channel_ >= 0) Mix_HaltChannel(channel_);
  channel_ = -1;
  playing_ = false;
}

}  // namespace platform
