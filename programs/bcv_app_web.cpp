// bcv-app in a web page: the program runs on the web host; the page calls
// the functions below with its events.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/end_line.h"
#include "app/main_sequence.h"
#include "platform/dos/dos_program.h"
#include "platform/hosts/web/web_host.h"

extern "C" void page_ended(int code, const char* line);

namespace {
WebHost* host = nullptr;

int64_t UsOf(double ms) { return int64_t(ms * 1000.0); }
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void bcv_key_down(const char* code, uint32_t character, int modifiers) {
  host->keyboard().Down({code, char32_t(character), uint8_t(modifiers)});
}

EMSCRIPTEN_KEEPALIVE void bcv_key_up(const char* code, int modifiers) {
  host->keyboard().Up({code, 0, uint8_t(modifiers)});
}

// Text in UTF-16 units, as the page holds it: a composition's result, or a
// paste.
EMSCRIPTEN_KEEPALIVE void bcv_text(const char16_t* text, int length, int modifiers) {
  host->keyboard().Text(std::u16string_view(text, size_t(length)), uint8_t(modifiers));
}

// The page cuts a paste to this many units before it copies it in.
EMSCRIPTEN_KEEPALIVE int bcv_most_pasted_units() { return int(BrowserKeyboard::kMostPastedUnits); }

EMSCRIPTEN_KEEPALIVE void bcv_paste(const char16_t* text, int length, int modifiers) {
  host->keyboard().Paste(std::u16string_view(text, size_t(length)), uint8_t(modifiers));
}

// Draws what changed into the picture and the view.
EMSCRIPTEN_KEEPALIVE void bcv_draw(double nowMs) { host->Draw(UsOf(nowMs)); }

// The picture's dots as drawn (0x00RRGGBB), and the scan lines the last draw
// changed, as first | end << 16: for a view that scales the picture itself.
EMSCRIPTEN_KEEPALIVE const uint32_t* bcv_dots() { return host->Dots(); }

EMSCRIPTEN_KEEPALIVE int bcv_lines_drawn() {
  const LineSpan lines = host->LinesDrawn();
  return lines.firstLine | lines.endLine << 16;
}

// The page's time of the cursor's next blink; -1 for none.
EMSCRIPTEN_KEEPALIVE double bcv_next_blink_ms(double nowMs) {
  const std::optional<int64_t> next = host->NextBlinkUs(UsOf(nowMs));
  return next ? double(*next) / 1000.0 : -1.0;
}

// The picture the view shows, for whoever checks the view against it.
EMSCRIPTEN_KEEPALIVE const uint32_t* bcv_picture() { return host->Rgba(); }

// The view's size in the display's dots; its dots, and the rows the last
// draw changed, as first | end << 16.
EMSCRIPTEN_KEEPALIVE void bcv_view_size(int width, int height) { host->SetViewSize(width, height); }

EMSCRIPTEN_KEEPALIVE const uint32_t* bcv_view() { return host->ViewRgba(); }

EMSCRIPTEN_KEEPALIVE int bcv_view_rows() {
  const LineSpan rows = host->ViewRowsDrawn();
  return rows.firstLine | rows.endLine << 16;
}

}  // extern "C"

// The arguments are the page's: the bar speed from its address.
int main(int argc, char** argv) {
  static WebHost web;
  host = &web;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int code = RunProgram(web, arguments, MainSequence);
  web.KeepWrittenFiles();
  page_ended(code, EndLine(code).c_str());
  return code;
}
