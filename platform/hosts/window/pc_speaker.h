// The bell as the PC speaker sounds it: a short square wave near 800 Hz.
// Silent where the system has no audio device.
#pragma once

#include <SDL.h>

class PcSpeaker {
 public:
  PcSpeaker();
  ~PcSpeaker();
  PcSpeaker(const PcSpeaker&) = delete;
  PcSpeaker& operator=(const PcSpeaker&) = delete;

  void Beep();
  // Stops the device once the tone has played, so that it costs nothing idle.
  void PauseWhenDone();

 private:
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  bool playing_ = false;
};
