#include "app/intro.h"

#include <cstdint>

#include "platform/dos/console.h"
#include "screens/stored_screens.h"
#include "screens/uncrunch.h"

namespace {

constexpr uint16_t kRiseFrameMs = 60;
constexpr int kCreditColumn = 26;
constexpr uint16_t kLogoPauseMs = 100;

struct FlashStep {
  uint8_t colour;
  uint16_t pauseMs;
};
constexpr FlashStep kFlash[] = {{8, 140}, {7, 140}, {15, 140}, {7, 140}, {8, 500}};

// The credit climbs one row a frame, from row 25 to row 1, each time on a
// freshly cleared screen.
void RiseCredit() {
  for (int row = 25; row >= 1; --row) {
    ClearScreen();
    UncrunchScreen(creditImage, CellOffset(1, row));
    DelayMs(kRiseFrameMs);
  }
}

// The same text written over the credit at row 1: it brightens and fades back.
void FlashCredit() {
  for (const FlashStep& step : kFlash) {
    SetTextColor(step.colour);
    MoveCursor(kCreditColumn, 1);
    ConsoleWrite("Programmed By: Corvex\r\n");
    DelayMs(step.pauseMs);
  }
}

void ShowLogo() {
  ClearScreen();
  UncrunchScreen(logoImage, CellOffset(1, 1));
  DelayMs(kLogoPauseMs);
}

}  // namespace

void PlayIntro() {
  RiseCredit();
  FlashCredit();
  ShowLogo();
}
