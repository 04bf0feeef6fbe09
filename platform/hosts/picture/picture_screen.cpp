#include "platform/hosts/picture/picture_screen.h"

#include <algorithm>
#include <span>

#include "platform/machine/machine.h"

namespace {

constexpr int64_t kCursorPhaseUs = kFrameNs * kFramesPerCursorPhase / 1000;

}  // namespace

bool PictureScreen::Present(const Frame& frame) {
  if (frame == frame_) return false;
  frame_ = frame;
  frameChanged_ = true;
  return true;
}

bool PictureScreen::CursorPhaseOn(int64_t nowUs) const {
  return (nowUs - startUs_) / kCursorPhaseUs % 2 == 0;
}

// A cursor on a row below the picture blinks unseen.
bool PictureScreen::CursorShown() const {
  return frame_.cursorRow < kTextRows && CursorLinesOf(frame_.cursorStart, frame_.cursorEnd).has_value();
}

bool PictureScreen::Changed(int64_t nowUs) const {
  return frameChanged_ || (CursorShown() && CursorPhaseOn(nowUs) != drawnCursorOn_);
}

std::optional<int64_t> PictureScreen::NextBlinkUs(int64_t nowUs) const {
  if (!CursorShown()) return std::nullopt;
  return startUs_ + ((nowUs - startUs_) / kCursorPhaseUs + 1) * kCursorPhaseUs;
}

// Line y of a picture, filled from its runs first where it was left to them.
const uint32_t* PictureScreen::DotsOf(Picture& picture, const DrawnRuns& runs, RunLineDots runLineDots, int y) {
  uint32_t* line = picture.data() + y * kPictureWidth;
  if (runLineDots == RunLineDots::LeftOut && !runs.Runs(y).empty()) FillFromRuns(runs.Runs(y), line);
  return line;
}

const uint32_t* PictureScreen::LineDots(int y) const {
  return leftOutFilled_ ? picture_->data() + y * kPictureWidth : DotsOf(*picture_, *runs_, runLineDots_, y);
}

const Picture& PictureScreen::picture() const {
  if (!leftOutFilled_) {
    for (int y = 0; y < kPictureHeight; ++y) DotsOf(*picture_, *runs_, runLineDots_, y);
    leftOutFilled_ = true;
  }
  return *picture_;
}

// Runs hold no two neighbours of the same dot: two lines of runs are the
// same dots when they are the same runs.
bool PictureScreen::LineChanged(int y) const {
  const std::span<const DrawnRuns::Run> drawnRuns = drawnRuns_->Runs(y), runs = runs_->Runs(y);
  if (!drawnRuns.empty() && !runs.empty()) {
    return !std::equal(drawnRuns.begin(), drawnRuns.end(), runs.begin(), runs.end(),
                       [](const DrawnRuns::Run& a, const DrawnRuns::Run& b) { return a.start == b.start && a.dot == b.dot; });
  }
  const uint32_t* drawn = DotsOf(*drawn_, *drawnRuns_, runLineDots_, y);
  const uint32_t* shown = LineDots(y);
  return !std::equal(drawn, drawn + kPictureWidth, shown);
}

// The lines drawn are then narrowed to those whose dots differ from the
// picture. A whole draw becomes the picture by a swap (the other buffer then
// holds an older picture, all of which the next whole draw overwrites); the
// cursor's row alone is copied over, line by line. The lines' runs go with
// their dots.
LineSpan PictureScreen::Draw(int64_t nowUs) {
  if (!Changed(nowUs)) return {};
  LineSpan lines{0, kPictureHeight};
  if (!frameChanged_) {
    lines.firstLine = frame_.cursorRow * kGlyphLines;
    lines.endLine = lines.firstLine + kGlyphLines;
  }
  const bool whole = lines == LineSpan{0, kPictureHeight};
  drawnCursorOn_ = CursorPhaseOn(nowUs);
  frameChanged_ = false;
  colours_.Follow(frame_, drawnCursorOn_);
  DrawPicture(frame_, colours_, *drawn_, lines.firstLine, lines.endLine, drawnRuns_.get(), runLineDots_);
  while (!lines.empty() && !LineChanged(lines.firstLine)) ++lines.firstLine;
  while (!lines.empty() && !LineChanged(lines.endLine - 1)) --lines.endLine;
  if (lines.empty()) return {};
  leftOutFilled_ = runLineDots_ == RunLineDots::Filled;
  if (whole) {
    std::swap(drawn_, picture_);
    std::swap(drawnRuns_, runs_);
  } else {
    std::copy(drawn_->begin() + lines.firstLine * kPictureWidth,
              drawn_->begin() + lines.endLine * kPictureWidth,
              picture_->begin() + lines.firstLine * kPictureWidth);
    std::copy(drawnRuns_->lines.begin() + lines.firstLine, drawnRuns_->lines.begin() + lines.endLine,
              runs_->lines.begin() + lines.firstLine);
  }
  return lines;
}
