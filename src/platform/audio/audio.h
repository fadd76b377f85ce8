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

}  // namespace platform
