// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Background music: Play always starts from the beginning.
class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

// Used headless and when no audio device opens: keeps the state, makes no sound.
class SilentMusicPlayer final : public MusicPlayer {
 public:
  void Play() override {
    playing_ = true;
    ++starts_;
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  int Starts() const { return starts_; }

 private:
  bool playing_ = false;
  int starts_ = 0;
};

// The music as the game switches it, held back while the window is out of focus: the game keeps
// playing in the background, its music does not. IsPlaying is what the game asked for.
class FocusPausedMusic final : public MusicPlayer {
 public:
  explicit FocusPausedMusic(MusicPlayer& inner) : inner_(inner) {}
  void Play() override {
    wanted_ = true;
    if (focused_) inner_.Play();
  }
  void Stop() override {
    wanted_ = false;
    inner_.Stop();
  }
  bool IsPlaying() const override { return wanted_; }
  void SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (!wanted_) return;
    if (focused)
      inner_.Play();
    else
      inner_.Stop();
  }

 private:
  MusicPlayer& inner_;
  bool wanted_ = false;
  bool focused_ = true;
};

}  // namespace platform
