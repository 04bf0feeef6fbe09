#include "toolkit/keyboard_state.h"

#include <cctype>

#include "platform/machine/machine.h"
#include "platform/machine/pc_keyboard.h"

bool ShiftKeyDown(char letter) {
  uint8_t bit = 0;
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'A':
      bit = kAltFlag;
      break;
    case 'C':
      bit = kCtrlFlag;
      break;
    case 'L':
      bit = kLeftShiftFlag;
      break;
    case 'R':
      bit = kRightShiftFlag;
      break;
    default:
      return false;
  }
  return (machine.keyboardFlags & bit) != 0;
}
