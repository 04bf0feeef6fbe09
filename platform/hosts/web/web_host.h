// The host for a person at a web page: the program compiled to WebAssembly
// yields to the page at its waits, the VGA picture is drawn dot by dot for
// the page's canvas at the display's rate, keys come from the page's key
// events, and the files the program writes are kept in the browser's
// storage. The page's side is page/bcv_page.js.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hosts/picture/picture_screen.h"
#include "platform/hosts/picture/run_scale.h"
#include "platform/hosts/web/browser_keyboard.h"
#include "platform/hosts/web/kept_files.h"
#include "platform/machine/frame.h"
#include "platform/machine/host.h"

class WebHost : public Host {
 public:
  WebHost();

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override;
  // Each wait unwinds the program to the page and back and costs a timer
  // task: the machine runs up to a frame ahead, waiting about once a frame.
  int64_t MostAheadUs() const override { return kFrameNs / 1000; }
  std::optional<KeyEvent> PollKey() override;
  void Present(const Frame& frame) override;
  void Beep() override;

  BrowserKeyboard& keyboard() { return keyboard_; }
  // Hands the files the program wrote or changed to the page's storage.
  void KeepWrittenFiles();

  // Draws what changed into the picture, and where the view is sized, the
  // rows of the view that show the lines whose dots changed (all of it
  // after a change of size).
  void Draw(int64_t nowUs);
  // The picture's scan lines the last draw changed.
  LineSpan LinesDrawn() const { return linesDrawn_; }
  // The picture as drawn, 720x400 dots of 0x00RRGGBB: for a display that
  // scales it itself.
  const uint32_t* Dots() const { return screen_.picture().data(); }
  // When the picture next changes by itself: the cursor's next blink, if
  // it is shown.
  std::optional<int64_t> NextBlinkUs(int64_t nowUs) const { return screen_.NextBlinkUs(nowUs); }
  // The picture the view shows, as it stands: 720x400 dots of red, green,
  // blue and alpha bytes.
  const uint32_t* Rgba();

  // The view, for a display that does not scale: the picture at 4:3 in the
  // display's dots, width x height, scaled sharp, in the canvas's bytes.
  // Once sized, Draw keeps it up to date and tells the rows it changed.
  void SetViewSize(int width, int height);
  const uint32_t* ViewRgba() const { return view_.data(); }
  LineSpan ViewRowsDrawn() const { return viewRows_; }

 private:
  void ScaleView(LineSpan lines);

  BrowserKeyboard keyboard_;
  PictureScreen screen_;
  std::unique_ptr<Picture> rgba_ = std::make_unique<Picture>();  // the same in the canvas's bytes, when asked
  std::optional<RunScale> scale_;  // the picture's lines in the canvas's bytes, for the view
  std::vector<uint32_t> view_;
  int viewWidth_ = 0, viewHeight_ = 0;
  bool viewResized_ = false;
  LineSpan viewRows_;  // rows of the view
  LineSpan linesDrawn_;
  KeptFiles keptFiles_;
};
