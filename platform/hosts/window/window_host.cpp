#include "platform/hosts/window/window_host.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/hosts/end_by_signal.h"
#include "platform/hosts/host_clock.h"
#include "platform/hosts/window/picture_area.h"
#include "platform/hosts/window/scaling_choice.h"
#include "platform/hosts/window/surface_view.h"
#include "platform/hosts/window/texture_view.h"
#include "platform/hosts/window/x11_display.h"

namespace {

constexpr int64_t kPumpIntervalUs = 4'000;  // the display's events are read at most this often

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

WindowHost::WindowHost() : screen_(MonotonicUs()) {}

WindowHost::~WindowHost() { Close(); }

bool WindowHost::Open(std::string& error) {
  // Signals keep their own meaning: SDL would turn SIGINT and SIGTERM into a
  // request to close the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window on a desktop only, the one the environment names: without one
  // SDL would fall back to drivers that show nothing (or take over the
  // console) and the run would go on unseen. SDL_VIDEODRIVER still chooses.
  std::string drivers = Set("DISPLAY") ? "x11" : "";
  if (Set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty()) {
    error = "no display (DISPLAY or WAYLAND_DISPLAY)";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (Set("DISPLAY")) EndAsHangUpWhenDisplayLost();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // X11 copies a window surface to the window itself (shared memory), which
  // costs less than SDL's default of drawing it through OpenGL.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kShownPicture.width, kShownPicture.height};
  const Extent size = WindowSizeFor({usable.w, usable.h});
  // Hidden until its view is open and its title tells which.
  Scaling scaling = ChooseScaling();
  window_ = SDL_CreateWindow(WindowTitle(scaling), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ != nullptr && scaling == Scaling::Gpu) view_ = TextureView::Open(window_);
  if (window_ != nullptr && !view_) {
    scaling = Scaling::Cpu;
    view_ = SurfaceView::Open(window_);
  }
  if (!view_) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowTitle(window_, WindowTitle(scaling));
  SDL_ShowWindow(window_);
  FollowDisplayRate();
  SDL_StartTextInput();
  return true;
}

void WindowHost::Close() {
  speaker_.reset();
  view_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

// ---- Time ----

int64_t WindowHost::NowUs() { return MonotonicUs(); }

int64_t WindowHost::LocalTimeUs() { return LocalCivilUs(); }

// ---- Waiting and input ----

// Shows what changed, then sleeps in the event queue until the deadline, an
// event, or the cursor's next blink. The bus waits hundreds of times a second
// during the bands, each under a millisecond or two: those sleep plainly, as
// a wait in the queue reads the display several times over, and the events
// are read at most once a pump interval.
void WindowHost::WaitUntil(int64_t deadlineUs, WaitKind) {
  for (;;) {
    TakeEvents();
    if (!keyboard_.Empty()) return;
    Show();
    if (speaker_) speaker_->PauseWhenDone();
    const int64_t now = NowUs();
    if (deadlineUs <= now) return;
    const int64_t until = std::min(deadlineUs, NextShowUs(now));
    if (until - now < kPumpIntervalUs) {
      std::this_thread::sleep_for(std::chrono::microseconds(until - now));
      continue;
    }
    SDL_Event event;
    const int got = SDL_WaitEventTimeout(&event, int(std::max<int64_t>(1, (until - now + 999) / 1000)));
    lastPumpUs_ = NowUs();
    if (got == 1) Handle(event);
  }
}

std::optional<KeyEvent> WindowHost::PollKey() {
  if (keyboard_.Empty()) TakeEvents();
  return keyboard_.Next();
}

// The events queued, read from the display first where the last read is a
// pump interval old.
void WindowHost::TakeEvents() {
  const int64_t now = NowUs();
  if (now - lastPumpUs_ >= kPumpIntervalUs) {
    SDL_PumpEvents();
    lastPumpUs_ = now;
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Handle(event);
}

void WindowHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      HangUp();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) HangUp();
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) FollowDisplayRate();
      windowChanged_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:  // the enlarged picture of the GPU's path is lost
      windowChanged_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:  // and its textures with it
      view_->TexturesLost();
      windowChanged_ = true;
      break;
    case SDL_KEYDOWN:
      KeyDown(event.key);
      break;
    case SDL_KEYUP:
      keyboard_.KeyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      keyboard_.Text(event.text.text, SDL_GetModState());
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_MIDDLE) Paste(SDL_GetPrimarySelectionText());
      break;
    default:
      break;
  }
}

void WindowHost::KeyDown(const SDL_KeyboardEvent& key) {
  switch (keyboard_.KeyDown(key)) {
    case WindowKeyboard::Request::ToggleFullScreen:
      ToggleFullScreen();
      break;
    case WindowKeyboard::Request::PasteClipboard:
      Paste(SDL_GetClipboardText());
      break;
    case WindowKeyboard::Request::None:
      break;
  }
}

// A pasted text (SDL's, freed here) is typed with the locks as they are now.
void WindowHost::Paste(char* text) {
  if (text == nullptr) return;
  keyboard_.Paste(text, SDL_GetModState());
  SDL_free(text);
}

// Closing the window ends the program as a hangup ends it in a terminal: by
// SIGHUP with its default action, so the shell sees 129. The exit chain does
// not run; every answer already given was written to the application file.
void WindowHost::HangUp() {
  Close();
  EndBySignal(SIGHUP);
}

// A window manager takes the window to full screen and back. Where none
// will, the window itself covers its display and then goes back to where it
// was.
void WindowHost::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (coveredFrom_) {
    SDL_SetWindowPosition(window_, coveredFrom_->x, coveredFrom_->y);
    SDL_SetWindowSize(window_, coveredFrom_->w, coveredFrom_->h);
    coveredFrom_.reset();
  } else if (full || WindowManagerTakesFullScreen(window_)) {
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_Rect display{}, was{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
    SDL_GetWindowPosition(window_, &was.x, &was.y);
    SDL_GetWindowSize(window_, &was.w, &was.h);
    coveredFrom_ = was;
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  }
  windowChanged_ = true;
}

// ---- Output ----

void WindowHost::Present(const Frame& frame) { screen_.Present(frame); }

// The audio device opens at the first bell: a run without one needs none.
void WindowHost::Beep() {
  if (!speaker_) speaker_ = std::make_unique<PcSpeaker>();
  speaker_->Beep();
}

// When Show has something new to show: at the display's next refresh once
// the picture has changed, else at the cursor's next blink.
int64_t WindowHost::NextShowUs(int64_t nowUs) const {
  if (screen_.Changed(nowUs)) return std::max(nowUs, nextShowUs_);
  if (const std::optional<int64_t> blink = screen_.NextBlinkUs(nowUs)) return std::max(*blink, nextShowUs_);
  return INT64_MAX;
}

void WindowHost::FollowDisplayRate() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    displayFrameUs_ = 1'000'000 / mode.refresh_rate;
}

// Shows the picture when it or the window changed, at most once a refresh
// of the display (the latest frame wins), telling the view the scan lines
// whose dots changed.
void WindowHost::Show() {
  const int64_t now = NowUs();
  if (!screen_.Changed(now) && !windowChanged_) return;
  if (!windowChanged_ && now < nextShowUs_) return;
  nextShowUs_ = now + displayFrameUs_;
  const LineSpan lines = screen_.Draw(now);
  const bool whole = windowChanged_;
  windowChanged_ = false;
  if (whole || !lines.empty()) view_->Show(screen_.picture(), lines, whole);
}
