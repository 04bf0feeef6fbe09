// A BBS caller's input turned into PC key events: Enter as CR with LF or
// NUL after it, code page 437 text, and the key sequences and terminal
// answers of the terminal host's decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/hosts/door/line_ends.h"
#include "platform/hosts/ansi/terminal_input.h"

class DoorKeys {
 public:
  void Feed(std::string_view bytes, int64_t nowUs);
  void Timeout(int64_t nowUs) { keys_.Timeout(nowUs); }
  std::optional<KeyEvent> Take(int64_t nowUs) { return keys_.Take(nowUs); }
  int64_t NextDeadlineUs() const { return keys_.NextDeadlineUs(); }
  const TerminalReplies& replies() const { return keys_.replies(); }
  std::optional<CursorReport> TakeCursorReport() { return keys_.TakeCursorReport(); }

 private:
  EnterFold enter_;
  TerminalInput keys_;
};
