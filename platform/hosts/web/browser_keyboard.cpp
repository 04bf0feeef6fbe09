#include "platform/hosts/web/browser_keyboard.h"

#include <vector>

#include "platform/hosts/typed_text.h"
#include "platform/hosts/web/browser_key_codes.h"
#include "platform/machine/cp437.h"
#include "platform/machine/pc_keyboard.h"

// A key that types a character brings it in the event's key text (any layout,
// dead keys included); all others are pressed at once. With Ctrl or the left
// Alt a key gives its US character, as the PC's BIOS does; AltGr is the
// layout's own. Ctrl-C is Ctrl-Break, as Ctrl-Break itself.
void BrowserKeyboard::Down(const PageKey& key) {
  Hold(key.code, true);
  const uint8_t flags = ShiftFlags(key.modifiers);
  const bool ctrl = (flags & kCtrlFlag) != 0;
  if (key.code == "Pause" || (key.code == "KeyC" && ctrl)) {
    Emit(CtrlBreakPress(flags), key.modifiers);
    return;
  }
  if (const std::optional<PcKey> special = SpecialKeyOfKeyCode(key.code, key.modifiers & kPageNumLock)) {
    Emit(PressOf(*special, flags), key.modifiers);
    return;
  }
  const uint8_t set1 = Set1CodeOfKeyCode(key.code);
  if (set1 == 0) return;
  const uint8_t us = UsCharacterOfKeyCode(key.code);
  const bool altGr = (key.modifiers & kPageAltGraph) != 0;
  if (us != 0 && !altGr && (ctrl || leftAlt_)) {
    const bool shifted = (flags & (kLeftShiftFlag | kRightShiftFlag)) && us >= 'a' && us <= 'z';
    KeyEvent event = PressOfChar(shifted ? uint8_t(us - 'a' + 'A') : us, flags);
    event.scan = set1;
    Emit(event, key.modifiers);
    return;
  }
  // The character, where the layout gives one that code page 437 has; a key
  // without one still reaches port 60h.
  const std::optional<uint8_t> c = key.character != 0 ? TypedCharacter(key.character) : std::nullopt;
  KeyEvent event;
  if (c) event = PressOfChar(*c, uint8_t(flags & ~(kCtrlFlag | kAltFlag)));
  event.shiftFlags = flags;
  event.scan = set1;
  Emit(event, key.modifiers);
}

void BrowserKeyboard::Up(const PageKey& key) {
  Hold(key.code, false);
  const uint8_t set1 = Set1CodeOfKeyCode(key.code);
  if (set1 != 0) Emit(ReleaseOf(set1, ShiftFlags(key.modifiers)), key.modifiers);
}

// A composition's text, by the rule for typed text: each character the
// press of a key with the modifiers held.
void BrowserKeyboard::Text(std::u16string_view text, uint8_t modifiers) {
  const uint8_t flags = ShiftFlags(modifiers);
  TypedText typed;
  typed.FeedUtf16(text);
  typed.End();
  for (const TextKey& key : typed.Take()) Emit(TypedPressOf(key, flags), modifiers);
}

// A paste, by the rule for typed text: each key pressed and released with no
// modifier held. The keys that do not fit the queue are dropped, never a
// press without its release.
void BrowserKeyboard::Paste(std::u16string_view text, uint8_t modifiers) {
  TypedText paste;
  paste.FeedUtf16(text);
  paste.End();
  events_.PushPaste(PastedKeys(paste.Take(), LockFlags(modifiers)));
}

void BrowserKeyboard::Hold(std::string_view code, bool down) {
  if (code == "ShiftLeft") leftShift_ = down;
  if (code == "ShiftRight") rightShift_ = down;
  if (code == "AltLeft") leftAlt_ = down;
}

// The event's own states win over the sides held: a key released while the
// page had no focus sends no keyup.
uint8_t BrowserKeyboard::ShiftFlags(uint8_t modifiers) const {
  uint8_t flags = 0;
  if (modifiers & kPageShift) {
    if (leftShift_) flags |= kLeftShiftFlag;
    if (rightShift_) flags |= kRightShiftFlag;
    if (!leftShift_ && !rightShift_) flags |= kLeftShiftFlag;
  }
  if (modifiers & kPageCtrl) flags |= kCtrlFlag;
  if (modifiers & kPageAlt) flags |= kAltFlag;
  return flags;
}

uint8_t BrowserKeyboard::LockFlags(uint8_t modifiers) {
  uint8_t locks = 0;
  if (modifiers & kPageScrollLock) locks |= kScrollLockFlag;
  if (modifiers & kPageNumLock) locks |= kNumLockFlag;
  if (modifiers & kPageCapsLock) locks |= kCapsLockFlag;
  return locks;
}

void BrowserKeyboard::Emit(KeyEvent event, uint8_t modifiers) {
  event.lockFlags = LockFlags(modifiers);
  events_.Push(event);
}
