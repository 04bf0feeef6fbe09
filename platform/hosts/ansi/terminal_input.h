// The terminal's input decoded into PC key events: the byte sequences of
// xterm, VT220, rxvt, the Linux console and the kitty keyboard protocol,
// UTF-8 or code page 437 text and bracketed paste. The terminal's answers to our queries and
// the reports it sends unasked (control strings, mouse and cursor position
// reports) are no keys.
// A pure object: bytes and time go in, events come out; no file inside.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/hosts/ansi/terminal_replies.h"
#include "platform/hosts/enter_fold.h"
#include "platform/hosts/typed_text.h"
#include "platform/machine/host.h"
#include "platform/machine/pc_keyboard.h"

// Where the terminal's function-key numbers differ, whose numbering to use.
enum class KeyboardDialect {
  Xterm,         // CSI 23~/24~ are F11/F12, CSI 25~..34~ the VT220 F13..F20
  Rxvt,          // Shift-F1..F10 are F11..F20 (CSI 23~..34~)
  LinuxConsole,  // Shift-F1..F8 are F13..F20 (CSI 25~..34~), F1..F5 are CSI [A..[E
};

// What the terminal's text is.
enum class TerminalText {
  Utf8,   // a local terminal's: CR is Enter, LF Ctrl-J
  // A BBS terminal's: code page 437 bytes, each its character; line ends as
  // EnterFold has them (CR, LF, CR LF and CR NUL each one Enter).
  Cp437,
};

class TerminalInput {
 public:
  // A lone Esc is told from the start of a sequence by this pause.
  static constexpr int64_t kEscTimeoutUs = 40'000;
  // Where the terminal reports no releases, a press is released this late.
  static constexpr int64_t kReleaseAfterUs = 100'000;
  // A bracketed paste whose end marker never comes ends after this pause.
  static constexpr int64_t kPasteTimeoutUs = 1'000'000;
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  explicit TerminalInput(KeyboardDialect dialect = KeyboardDialect::Xterm, TerminalText text = TerminalText::Utf8)
      : dialect_(dialect), text_(text) {}

  // The terminal now reports presses, repeats and releases of every key,
  // modifiers included, with the shifted key and the text it types (kitty
  // keyboard flags 1, 2, 4, 8 and 16).
  void SetKittyKeyboard(bool on) { kitty_ = on; }
  // The start-up probe asked DECRQSS and waits for the answer: meanwhile DCS
  // strings in the shape of that answer are the answer. Else Esc and P is
  // Alt-P, as it is also from a user while the probe waits.
  void AwaitSettingAnswer(bool awaiting) { awaitingSetting_ = awaiting; }
  // Whether the terminal sends F3 with modifiers as CSI 1 ; modifiers R, as
  // xterm's legacy keys do (the default). Where it does not, every cursor
  // position report is an answer (IsCursorPositionReport).
  void SetModifiedF3AsCsiR(bool sends) { modifiedF3AsCsiR_ = sends; }

  void Feed(std::string_view bytes, int64_t nowUs);
  // While set, the keys decoded are dropped, as a full keyboard buffer
  // drops them; answers and reports still count.
  void DropKeys(bool drop) { droppingKeys_ = drop; }
  // Resolves an unfinished sequence whose pause has passed: a lone Esc, or
  // Alt with the key that followed it; ends a paste whose end never came.
  void Timeout(int64_t nowUs);
  // The Shift, Ctrl and Alt keys held, as the Linux console reports them
  // (BIOS flag bits); changes become presses and releases of those keys.
  void SetHeldModifiers(uint8_t shiftFlags, int64_t nowUs);

  // The next event that is due.
  std::optional<KeyEvent> Take(int64_t nowUs);
  // When Take or Timeout next has something to do; kNever when nothing waits.
  int64_t NextDeadlineUs() const;

  const TerminalReplies& replies() const { return replies_; }
  // The last cursor position reported since the last call.
  std::optional<CursorReport> TakeCursorReport() { return std::exchange(replies_.cursor, std::nullopt); }

 private:
  enum class EventType { Press, Repeat, Release };
  struct Pending {
    int64_t dueUs;
    KeyEvent event;
  };
  struct KittyKey;

  // Each Decode step takes one item from the start of bytes and returns the
  // bytes it used, or 0 when the item is not complete yet. With final set
  // (the pause has passed) an unfinished item is resolved or dropped.
  size_t DecodeOne(std::string_view bytes, bool final);
  // Decodes what unread_ holds and drops the bytes used; returns their count.
  size_t DecodeUnread(bool final);
  // The rest of a sequence too long to be one, up to and with its final byte.
  size_t SkipOverlong(std::string_view bytes);
  size_t DecodeEscape(std::string_view bytes, bool final);
  size_t DecodeAltKey(std::string_view bytes, bool final);
  size_t DecodeControlString(std::string_view bytes, bool final);
  size_t SkipControlString(std::string_view bytes);
  size_t DecodeText(std::string_view bytes, bool final, uint8_t extraFlags);
  size_t DecodeCsi(std::string_view bytes, bool final, uint8_t extraFlags);
  size_t DecodeSs3(std::string_view bytes, bool final, uint8_t extraFlags);
  size_t DecodePaste(std::string_view bytes);
  void PasteText(std::string_view text);
  void EndPaste();

  void HandleCsi(const CsiSequence& csi, uint8_t extraFlags);
  void HandleControlByte(uint8_t byte, uint8_t flags);
  // A key by its kitty code: a Unicode character or a functional key.
  void HandleKey(const KittyKey& key, uint8_t flags, EventType type, bool reportsRelease);
  // The characters a character key types: the text the terminal reports,
  // else its shifted key, else the US layout's.
  std::u32string TypedBy(const KittyKey& key, uint8_t flags) const;
  void HandleTypedKey(const KittyKey& key, uint8_t flags, EventType type, bool reportsRelease);
  std::vector<std::pair<uint32_t, uint8_t>>::iterator Pressed(uint32_t code);
  void HoldTypedKey(uint32_t code, uint8_t scan);
  void ReleaseTypedKey(uint32_t code);
  void HandleNumberedKey(int number, uint8_t flags, EventType type, bool reportsRelease);
  void HandleModifierKey(uint32_t code, EventType type);
  void HandleTextCharacter(uint8_t c, uint8_t extraFlags);
  void HandleCharacter(uint8_t c, uint8_t flags, EventType type, bool reportsRelease);
  void HandlePcKey(PcKey key, uint8_t flags, EventType type, bool reportsRelease);
  void HandleCtrlBreak(uint8_t flags, EventType type, bool reportsRelease);

  // Queues a press (or repeat) with its release: the terminal's own, or one
  // synthesised releaseAfterUs later.
  void Emit(const KeyEvent& press, EventType type, bool reportsRelease,
            int64_t releaseAfterUs = kReleaseAfterUs);
  void Queue(const KeyEvent& event, int64_t dueUs);
  // The modifiers that a key's keystroke is made with, and the BIOS flag
  // byte shown with it.
  uint8_t KeystrokeFlags(uint8_t sequenceFlags) const;
  uint8_t FlagsFor(uint8_t sequenceFlags) const;
  uint8_t KittyHeldFlags() const;

  KeyboardDialect dialect_;
  TerminalText text_;
  EnterFold lineEnds_;  // with code page 437 text
  bool kitty_ = false;
  bool textSeen_ = false;  // a kitty report came with associated text
  bool inPaste_ = false;
  bool awaitingSetting_ = false;
  bool modifiedF3AsCsiR_ = true;
  bool droppingKeys_ = false;
  enum class Skipping { Nothing, Sequence, ControlString };
  Skipping skipping_ = Skipping::Nothing;  // inside a sequence or a string too long to be one
  TypedText paste_;
  std::string unread_;         // bytes of an unfinished item
  int64_t unreadSinceUs_ = 0;
  int64_t lastInputUs_ = 0;
  int64_t nowUs_ = 0;
  uint8_t consoleHeld_ = 0;            // from the Linux console
  uint8_t kittyHeld_ = 0;              // modifier keys held, one bit per key
  std::optional<uint8_t> kittyLocks_;  // the lock bits of the last kitty report
  // Character keys held (kitty code, make code of the press), so that a
  // release finds its press whatever the modifiers are by then; a PC
  // keyboard reports no more keys held than this.
  static constexpr size_t kMostKeysHeld = 16;
  std::vector<std::pair<uint32_t, uint8_t>> kittyPressed_;
  std::deque<Pending> queue_;
  TerminalReplies replies_;
};
