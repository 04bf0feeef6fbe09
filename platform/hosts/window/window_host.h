// The host for a person at a desktop: the VGA picture dot by dot in a window
// (SDL2), a keyboard that reports every press and release, the bell as a
// speaker tone. Closing the window is a hangup.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/hosts/picture/picture_screen.h"
#include "platform/hosts/window/pc_speaker.h"
#include "platform/hosts/window/picture_view.h"
#include "platform/hosts/window/window_keyboard.h"
#include "platform/machine/host.h"

class WindowHost : public Host {
 public:
  WindowHost();
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window; false, with the reason in error, where none can open.
  bool Open(std::string& error);
  // Runs the program in the open window and returns its exit code.
  int Run(const std::function<int(Host&)>& run) { return run(*this); }

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override;
  std::optional<KeyEvent> PollKey() override;
  void Present(const Frame& frame) override;
  void Beep() override;

 private:
  void TakeEvents();
  void Handle(const SDL_Event& event);
  void KeyDown(const SDL_KeyboardEvent& key);
  void Paste(char* text);
  [[noreturn]] void HangUp();
  void ToggleFullScreen();
  int64_t NextShowUs(int64_t nowUs) const;
  void FollowDisplayRate();
  void Show();
  void Close();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<PictureView> view_;
  std::optional<SDL_Rect> coveredFrom_;  // where the window was before it covered its display
  std::unique_ptr<PcSpeaker> speaker_;

  PictureScreen screen_;
  bool windowChanged_ = true;                // exposed or resized: show again
  int64_t displayFrameUs_ = 1'000'000 / 60;  // the display's refresh interval
  int64_t nextShowUs_ = 0;                   // shows come at most once a refresh
  int64_t lastPumpUs_ = 0;                   // when the display's events were last read

  WindowKeyboard keyboard_;
};
