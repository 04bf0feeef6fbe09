// The page's keyboard as the PC's: each keydown and keyup as set-1 make and
// break codes (lone modifiers included), the character from the event's text
// in any layout, the locks into the BIOS flag byte, pastes typed as keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/hosts/key_event_queue.h"
#include "platform/machine/key_event.h"

// Modifier and lock states of a KeyboardEvent, as bits.
enum PageModifier : uint8_t {
  kPageShift = 0x01,
  kPageCtrl = 0x02,
  kPageAlt = 0x04,
  kPageAltGraph = 0x08,
  kPageCapsLock = 0x10,
  kPageNumLock = 0x20,
  kPageScrollLock = 0x40,
};

// What the page reports of a key event.
struct PageKey {
  std::string_view code;   // KeyboardEvent.code: the key's place
  char32_t character = 0;  // KeyboardEvent.key where it is one character, else 0
  uint8_t modifiers = 0;   // PageModifier bits
};

class BrowserKeyboard {
 public:
  static constexpr size_t kMostWaiting = KeyEventQueue::kMostWaiting;
  // The longest text a paste can bring, in UTF-16 units: each key takes two
  // events and at most two units, so more can never fit.
  static constexpr size_t kMostPastedUnits = kMostWaiting;

  void Down(const PageKey& key);
  void Up(const PageKey& key);
  // The text a composition (an input method) gave, in UTF-16 as the page
  // holds it.
  void Text(std::u16string_view text, uint8_t modifiers);
  // A pasted text, typed as keys.
  void Paste(std::u16string_view text, uint8_t modifiers);

  std::optional<KeyEvent> Next() { return events_.Next(); }
  bool Empty() const { return events_.Empty(); }

 private:
  void Hold(std::string_view code, bool down);
  uint8_t ShiftFlags(uint8_t modifiers) const;
  static uint8_t LockFlags(uint8_t modifiers);
  void Emit(KeyEvent event, uint8_t modifiers);

  KeyEventQueue events_;
  bool leftShift_ = false, rightShift_ = false, leftAlt_ = false;
};
