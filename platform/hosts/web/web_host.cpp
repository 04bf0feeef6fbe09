#include "platform/hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/machine/frame.h"

// The page's side (page/bcv_page_library.js).
extern "C" {
double page_now_ms();
double page_local_ms();
void page_wait(double ms);
bool page_hidden();
void page_frame_changed();
void page_beep();
}

namespace {

// The dot 0x00RRGGBB as the canvas's bytes R, G, B, A in memory.
uint32_t RgbaOf(uint32_t dot) {
  return 0xFF000000u | (dot & 0xFF) << 16 | (dot & 0xFF00) | (dot >> 16 & 0xFF);
}

}  // namespace

// The view scales the picture by its runs: the lines drawn as runs need no
// dots, unless a display that scales the picture itself asks for them.
WebHost::WebHost() : screen_(NowUs(), RunLineDots::LeftOut), keptFiles_(NowUs()) {}

// ---- Time ----

// The page's monotonic clock, stopped while the page is hidden.
int64_t WebHost::NowUs() { return int64_t(std::llround(page_now_ms() * 1000.0)); }

int64_t WebHost::LocalTimeUs() { return int64_t(std::llround(page_local_ms() * 1000.0)); }

// ---- Waiting and input ----

// Keeps what the program wrote, then yields to the page until the deadline
// or a key. A hidden page holds the run here: its clock stands still.
void WebHost::WaitUntil(int64_t deadlineUs, WaitKind) {
  keptFiles_.AtWait(NowUs());
  while (keyboard_.Empty()) {
    const int64_t now = NowUs();
    if (deadlineUs <= now && !page_hidden()) return;
    page_wait(double(std::max<int64_t>(deadlineUs - now, 0)) / 1000.0);
  }
}

std::optional<KeyEvent> WebHost::PollKey() {
  std::optional<KeyEvent> event = keyboard_.Next();
  if (event) keptFiles_.KeyTaken();
  return event;
}

void WebHost::KeepWrittenFiles() { keptFiles_.Keep(NowUs()); }

// ---- Output ----

void WebHost::Present(const Frame& frame) {
  if (screen_.Present(frame)) page_frame_changed();
}

void WebHost::Beep() { page_beep(); }

void WebHost::Draw(int64_t nowUs) {
  const LineSpan lines = screen_.Draw(nowUs);
  linesDrawn_ = lines;
  viewRows_ = {};
  if (viewResized_) {
    ScaleView({0, kPictureHeight});
  } else if (!lines.empty() && scale_) {
    ScaleView(lines);
  }
  viewResized_ = false;
}

void WebHost::SetViewSize(int width, int height) {
  if (width < 1 || height < 1 || (width == viewWidth_ && height == viewHeight_)) return;
  viewWidth_ = width;
  viewHeight_ = height;
  view_.assign(size_t(width) * size_t(height), 0);
  scale_.emplace(kPictureWidth, kPictureHeight, width, height);
  viewResized_ = true;
}

// The picture's lines hold few runs of one colour (its cells' two colours,
// the bands' colour changes): the view is filled run by run, from the runs
// the picture was drawn in where it has them.
void WebHost::ScaleView(LineSpan lines) {
  scale_->TakeLines(screen_, lines.firstLine, lines.endLine, RgbaOf);
  const RowSpan rows = scale_->RowsShowing(lines.firstLine, lines.endLine);
  if (rows.endRow <= rows.firstRow) return;
  scale_->Scale(view_.data() + size_t(rows.firstRow) * size_t(viewWidth_), viewWidth_, rows.firstRow, rows.endRow);
  viewRows_ = {rows.firstRow, rows.endRow};
}

const uint32_t* WebHost::Rgba() {
  std::transform(screen_.picture().begin(), screen_.picture().end(), rgba_->begin(), RgbaOf);
  return rgba_->data();
}
