#include "app/closing_scroller.h"

#include <string_view>

#include "app/generator_state.h"
#include "platform/dos/console.h"

namespace {

constexpr int kScrollRow = 10;
constexpr int kRowWidth = 80;
constexpr uint16_t kFrameMs = 50;

// One frame: the 80 characters from scrollPos on, as far as the text reaches.
void ShowScrollFrame() {
  MoveCursor(1, kScrollRow);
  for (int column = 0; column < kRowWidth; ++column) {
    const int i = generator.scrollPos + column;
    if (i <= kScrollTextLength) {
      ConsoleWrite(std::string_view(&scrollText[i - 1], 1));
    } else {
      generator.scrollDone = true;
    }
  }
  DelayMs(kFrameMs);
  generator.scrollPos = uint16_t(generator.scrollPos + 1);
}

}  // namespace

void RunClosingScroller() {
  SetTextColor(8);
  generator.scrollDone = false;
  generator.scrollPos = 1;
  do {
    ShowScrollFrame();
  } while (!generator.scrollDone);
}
