// What a picture host shows, apart from its platform: the machine's frames
// and the time go in; the VGA picture, the scan lines a draw changed and the
// cursor's blink come out. The window and the web page each scale the
// picture and bring it to their display.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/hosts/picture/vga_picture.h"
#include "platform/machine/frame.h"

// Scan lines firstLine..endLine-1; none when equal.
struct LineSpan {
  int firstLine = 0, endLine = 0;
  bool empty() const { return endLine <= firstLine; }
  friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

class PictureScreen {
 public:
  // The cursor's blink counts from startUs, on the clock Draw is given. A
  // screen whose lines drawn as runs are left to their runs fills their dots
  // only when the picture is asked for.
  explicit PictureScreen(int64_t startUs, RunLineDots runLineDots = RunLineDots::Filled)
      : startUs_(startUs), runLineDots_(runLineDots) {}

  // Takes the latest frame; false where it is the frame already held.
  bool Present(const Frame& frame);
  // Whether Draw at nowUs would draw: a new frame, or the cursor's blink.
  bool Changed(int64_t nowUs) const;
  // Draws the latest frame, or only the cursor's row where only its blink
  // phase changed, and tells the scan lines whose dots changed.
  LineSpan Draw(int64_t nowUs);
  // When the picture next changes by itself: the cursor's next blink, if
  // it is shown.
  std::optional<int64_t> NextBlinkUs(int64_t nowUs) const;
  // The picture as last drawn; the reference holds until the next Draw.
  const Picture& picture() const;
  // Scan line y of the picture as last drawn.
  const uint32_t* LineDots(int y) const;
  // Scan line y of the picture as runs of one dot, where it was drawn so
  // (DrawnRuns); the span holds until the next Draw.
  std::span<const DrawnRuns::Run> Runs(int y) const { return runs_->Runs(y); }

 private:
  bool CursorPhaseOn(int64_t nowUs) const;
  bool CursorShown() const;
  bool LineChanged(int y) const;
  static const uint32_t* DotsOf(Picture& picture, const DrawnRuns& runs, RunLineDots runLineDots, int y);

  int64_t startUs_;
  RunLineDots runLineDots_;
  mutable bool leftOutFilled_ = true;  // the picture's lines left to their runs are filled
  Frame frame_{};
  bool frameChanged_ = true;
  bool drawnCursorOn_ = false;
  TextColours colours_;
  // Where frames are drawn: the lines last drawn there are the frame's.
  std::unique_ptr<Picture> drawn_ = std::make_unique<Picture>();
  std::unique_ptr<Picture> picture_ = std::make_unique<Picture>();  // as shown
  // Each picture's lines as runs, kept with it.
  std::unique_ptr<DrawnRuns> drawnRuns_ = std::make_unique<DrawnRuns>();
  std::unique_ptr<DrawnRuns> runs_ = std::make_unique<DrawnRuns>();
};
