// Text that reaches a host as characters rather than as keys (a paste, the
// text a keyboard layout or an input method makes, what a web page or a BBS
// caller sends) and the PC keys that type it. One rule for every host:
//  - a character types its code page 437 form; one without a form, or whose
//    form is below 20h (U+263A is 01h, Ctrl-A), types nothing, so that text
//    never acts as an editing key;
//  - control characters type nothing, but for line ends and Tab: line ends
//    as EnterFold has them (CR, LF, CR LF and CR NUL each one Enter); Tab is
//    Tab;
//  - pasted text is typed with no modifier held, whatever the keyboard
//    reports meanwhile: each key pressed and released at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/enter_fold.h"
#include "platform/machine/key_event.h"
#include "platform/machine/pc_keyboard.h"

// What one character of text types.
struct TextKey {
  std::optional<PcKey> key;  // Enter or Tab
  uint8_t character = 0;     // otherwise this code page 437 character, 20h or above
  bool operator==(const TextKey&) const = default;
};

// A pure object: the pieces of a text go in, in the encoding the host
// receives, and the keys they type come out. A character split between two
// pieces is joined, and so is a CR LF.
class TypedText {
 public:
  void FeedUtf8(std::string_view bytes);
  // UTF-16 code units, as JavaScript's strings hold them: a surrogate pair
  // is one character, a lone surrogate none.
  void FeedUtf16(std::u16string_view units);
  void Feed(char32_t u);
  // The text is over: a character left unfinished is dropped, and an LF at
  // the start of the next text ends a line of its own.
  void End();
  // The keys typed since the last Take, in order.
  std::vector<TextKey> Take();

 private:
  std::vector<TextKey> keys_;
  std::string unfinishedUtf8_;
  char16_t highSurrogate_ = 0;
  EnterFold lineEnds_;
};

// The press of a text key with the modifiers in shiftFlags.
KeyEvent PressOf(const TextKey& key, uint8_t shiftFlags);

// The press of a typed character while the modifiers in heldFlags are down:
// the character is what they typed, so the key is pressed as without Ctrl and
// Alt, and the flag byte tells them held.
KeyEvent TypedPressOf(const TextKey& key, uint8_t heldFlags);

// The keys of a paste as events: each one's press and release, no modifier
// held; the locks as given, where the host tells them.
std::vector<KeyEvent> PastedKeys(const std::vector<TextKey>& keys, std::optional<uint8_t> lockFlags = std::nullopt);
