#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

struct Mix_Chunk;

namespace platform {

// The background loop, made by code: 16 bars of chords, bass, arpeggio, melody and soft drums.
// Returns interleaved stereo 16-bit samples whose end joins its start without a click.
std::vector<int16_t> SynthesiseMusicLoop(int sampleRate);
double MusicLoopSeconds();

class SdlMusicPlayer final : public MusicPlayer {
 public:
  // nullptr (and the reason) when no audio device opens; the caller then stays silent.
  static std::unique_ptr<SdlMusicPlayer> Open(std::string& error);
  ~SdlMusicPlayer() override;
  SdlMusicPlayer(const SdlMusicPlayer&) = delete;
  SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

  void Play() override;
  void Stop() override;
  bool IsPlaying() const override { return playing_; }

 private:
  SdlMusicPlayer() = default;
  std::vector<int16_t> pcm_;
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
  bool playing_ = false;
};

}  // namespace platform
