// Any bytes from the terminal: decoding them all at once and decoding them
// byte by byte, at the same time, must give the same key events. The first
// byte picks the keyboard dialect, whether the kitty protocol is on,
// whether the probe awaits the answer to DECRQSS and whether the text is
// code page 437, as a BBS terminal's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/hosts/ansi/terminal_input.h"

namespace {

constexpr int64_t kStartUs = 1'000'000;
// Long enough for a lone Esc and for a paste that never ends.
constexpr int64_t kAfterUs = kStartUs + TerminalInput::kPasteTimeoutUs + TerminalInput::kEscTimeoutUs;

bool Same(const KeyEvent& a, const KeyEvent& b) {
  return a.release == b.release && a.scan == b.scan && a.keystroke == b.keystroke &&
         a.ctrlBreak == b.ctrlBreak && a.shiftFlags == b.shiftFlags && a.lockFlags == b.lockFlags;
}

std::vector<KeyEvent> Drain(TerminalInput& input) {
  input.Timeout(kAfterUs);
  std::vector<KeyEvent> events;
  while (std::optional<KeyEvent> event = input.Take(TerminalInput::kNever)) events.push_back(*event);
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr KeyboardDialect kDialects[] = {KeyboardDialect::Xterm, KeyboardDialect::Rxvt,
                                           KeyboardDialect::LinuxConsole};
  const KeyboardDialect dialect = kDialects[data[0] % 3];
  const bool kitty = data[0] & 0x80;
  const bool awaitingSetting = data[0] & 0x40;
  const TerminalText text = data[0] & 0x20 ? TerminalText::Cp437 : TerminalText::Utf8;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  TerminalInput atOnce(dialect, text), byteByByte(dialect, text);
  atOnce.SetKittyKeyboard(kitty);
  byteByByte.SetKittyKeyboard(kitty);
  atOnce.AwaitSettingAnswer(awaitingSetting);
  byteByByte.AwaitSettingAnswer(awaitingSetting);
  atOnce.Feed(bytes, kStartUs);
  for (size_t i = 0; i < bytes.size(); ++i) byteByByte.Feed(bytes.substr(i, 1), kStartUs);

  const std::vector<KeyEvent> whole = Drain(atOnce), single = Drain(byteByByte);
  if (whole.size() != single.size()) std::abort();
  for (size_t i = 0; i < whole.size(); ++i) {
    if (!Same(whole[i], single[i])) std::abort();
  }
  const TerminalReplies &a = atOnce.replies(), &b = byteByByte.replies();
  if (a.kittyKeyboard != b.kittyKeyboard || a.kittyFlags != b.kittyFlags ||
      a.synchronizedOutput != b.synchronizedOutput || a.deviceAttributes != b.deviceAttributes ||
      a.trueColour != b.trueColour || a.cterm != b.cterm || a.cursor.has_value() != b.cursor.has_value() ||
      (a.cursor && (a.cursor->row != b.cursor->row || a.cursor->col != b.cursor->col))) {
    std::abort();
  }
  if (atOnce.NextDeadlineUs() != TerminalInput::kNever ||
      byteByByte.NextDeadlineUs() != TerminalInput::kNever) {
    std::abort();  // nothing may wait once the pauses have passed
  }
  return 0;
}
