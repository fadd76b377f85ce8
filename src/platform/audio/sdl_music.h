// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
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

  // Play asked for before the loop is made starts it once it is ready.
  void Play() override;
  void Stop() override;
  bool IsPlaying() const override { return playing_; }

 private:
  SdlMusicPlayer() = default;
  // Makes the loop (about 80 ms of work) on its own thread, so the window shows sooner.
  void MakeLoop();
  void Start();  // with mutex_ held

  std::vector<int16_t> pcm_;
  std::mutex mutex_;  // chunk_ and channel_ between the making thread and the game's
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
  bool playing_ = false;  // wanted: the loop may not be ready yet
  std::thread maker_;
};

}  // namespace platform
