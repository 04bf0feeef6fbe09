#include "platform/hosts/window/pc_speaker.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kToneHz = 800;
constexpr int kToneMs = 150;
constexpr int16_t kAmplitude = 6000;

}  // namespace

PcSpeaker::PcSpeaker() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  rate_ = got.freq;
}

PcSpeaker::~PcSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void PcSpeaker::Beep() {
  if (device_ == 0 || rate_ <= 0) return;
  std::vector<int16_t> samples(size_t(rate_ * kToneMs / 1000));
  const int halfPeriod = rate_ / (2 * kToneHz);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = (int(i) / halfPeriod) % 2 == 0 ? kAmplitude : int16_t(-kAmplitude);
  }
  SDL_QueueAudio(device_, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
  SDL_PauseAudioDevice(device_, 0);
  playing_ = true;
}

void PcSpeaker::PauseWhenDone() {
  if (!playing_ || SDL_GetQueuedAudioSize(device_) > 0) return;
  SDL_PauseAudioDevice(device_, 1);
  playing_ = false;
}
