#include "platform/hosts/door/caller_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>

#include "platform/hosts/ansi/terminal_input.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/cp437.h"
#include "platform/machine/machine.h"
#include "tests/support/bbs_terminal.h"

namespace {

// The callers: their answer to the device attributes, as each sends it.
struct Caller {
  const char* name;
  std::string_view answer;
  bool inserts;  // its answer shows it can insert characters
};
constexpr Caller kCterm{"CTerm", "\x1b[=67;84;101;114;109;1;316c", true};
constexpr Caller kVt102{"VT102", "\x1b[?6c", true};
constexpr Caller kVt220{"VT220", "\x1b[?62;1;6c", true};
constexpr Caller kVt100{"VT100", "\x1b[?1;2c", false};
constexpr Caller kSilent{"none", "", false};
constexpr std::array<Caller, 5> kCallers = {kCterm, kVt102, kVt220, kVt100, kSilent};

TerminalReplies RepliesOf(const Caller& caller) {
  TerminalInput input(KeyboardDialect::Xterm, TerminalText::Cp437);
  input.Feed(caller.answer, 0);
  return input.replies();
}

// The PC's colour numbers as ANSI ones.
constexpr std::array<int, 16> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

class CallerTerminal : public testing::Test {
 protected:
  void SetUp() override {
    machine.Boot(host_);
    machine.blinkEnabled = false;
  }

  // A fresh page, and the renderer for the caller's terminal of 80x25.
  TerminalRenderer Start(const Caller& caller) {
    machine.Boot(host_);
    machine.blinkEnabled = false;
    TerminalRenderer renderer(CallerCapabilities(RepliesOf(caller)));
    renderer.SetTerminalSize(80, 25);
    return renderer;
  }
  static void Put(int col, int row, uint8_t c, uint8_t attr) {
    machine.colourText[(row * 80 + col) * 2] = c;
    machine.colourText[(row * 80 + col) * 2 + 1] = attr;
  }
  static CellLook LookOnPage(int col, int row) {
    const size_t at = size_t(row * 80 + col) * 2;
    const uint8_t attr = machine.colourText[at + 1];
    return CellLookOf(Cp437ToUnicode(machine.colourText[at]), kAnsiOfPc[attr & 15], kAnsiOfPc[attr >> 4]);
  }
  // Every cell shows the page's (but the bottom right one, where told).
  static void ExpectPageShown(const BbsTerminal& terminal, bool lastCell) {
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        if (!lastCell && col == 79 && row == 24) continue;
        const CellLook shown = terminal.LookAt(col, row), wanted = LookOnPage(col, row);
        ASSERT_TRUE(shown == wanted) << "col " << col + 1 << " row " << row + 1 << ": shows "
                                     << uint32_t(shown.glyph) << " " << shown.upper << "/" << shown.lower
                                     << ", page " << uint32_t(wanted.glyph) << " " << wanted.upper << "/"
                                     << wanted.lower;
      }
    }
  }

  HeadlessHost host_;
};

// The bottom right cell, frame after frame, without a scroll: drawn for each
// caller whose answer shows it inserts, by the edit its answer names (a
// VT102 has no ICH, only insert mode), and left alone for the others.
TEST_F(CallerTerminal, TheLastCellIsDrawnWhereTheTerminalInserts) {
  for (const Caller& caller : kCallers) {
    SCOPED_TRACE(caller.name);
    BbsTerminal terminal(caller.answer == kCterm.answer);
    TerminalRenderer renderer = Start(caller);
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) Put(col, row, uint8_t('a' + (col + row) % 26), uint8_t(0x10 + row % 7));
    }
    std::string bytes;
    for (const auto& [c, attr] : {std::pair{'Z', 0x4E}, std::pair{'Y', 0x2F}, std::pair{' ', 0x30}}) {
      Put(79, 24, uint8_t(c), uint8_t(attr));
      const std::string frame = renderer.Render(machine.CurrentFrame());
      terminal.Feed(frame);
      bytes += frame;
      EXPECT_EQ(terminal.scrolls, 0);
      ExpectPageShown(terminal, caller.inserts);
      if (HasFatalFailure()) return;
      if (!caller.inserts) {
        EXPECT_FALSE(terminal.LookAt(79, 24) == LookOnPage(79, 24));
      }
    }
    EXPECT_EQ(bytes.find("\x1b[@") != std::string::npos, caller.inserts && caller.answer != kVt102.answer);
    EXPECT_EQ(bytes.find("\x1b[4h") != std::string::npos, caller.answer == kVt102.answer);
  }
}

// The PC's underline cursor over the bands: an underline where DECSCUSR is
// safe (a VT220 or later), given back as the terminal's own at the end;
// CTerm's own cursor is already an underline, and older terminals get no
// sequence they may not know.
TEST_F(CallerTerminal, TheCursorIsAnUnderlineWhereTheTerminalSetsShapes) {
  for (const Caller& caller : kCallers) {
    SCOPED_TRACE(caller.name);
    BbsTerminal terminal(caller.answer == kCterm.answer);
    const TerminalCapabilities capabilities = CallerCapabilities(RepliesOf(caller));
    TerminalRenderer renderer(capabilities);
    machine.VideoSetCursorType(6, 7);
    const std::string bytes = renderer.Render(machine.CurrentFrame());
    terminal.Feed(bytes);
    const bool shapes = caller.answer == kVt220.answer;
    EXPECT_EQ(terminal.cursorShape, shapes ? VTERM_PROP_CURSORSHAPE_UNDERLINE : VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_EQ(bytes.find(" q") != std::string::npos, shapes);
    EXPECT_EQ(CallerRestoreBytes(capabilities).find("\x1b[0 q") != std::string::npos, shapes);
  }
}

// CTerm's ECH stops before the last column: rows cleared after the bands
// (the title, the form, the instructions) keep no band colour in column 80,
// in a row's end erased alone or with the row.
TEST_F(CallerTerminal, ClearsReachTheLastColumnOnCterm) {
  BbsTerminal terminal(true);
  TerminalRenderer renderer = Start(kCterm);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) Put(col, row, ' ', uint8_t(0x10 * (1 + row % 5)));
  }
  terminal.Feed(renderer.Render(machine.CurrentFrame()));
  ExpectPageShown(terminal, true);
  for (int row = 0; row < 25; ++row) {
    const int from = row % 3 == 0 ? 0 : 10 + row;
    for (int col = from; col < 80; ++col) Put(col, row, ' ', 0x60);
    if (row % 3 == 1) Put(0, row, 'T', 0x0F);
  }
  terminal.Feed(renderer.Render(machine.CurrentFrame()));
  ExpectPageShown(terminal, true);
}

// Runs, scattered edits and rows moved sideways, frame after frame, as each
// caller takes them: every cell shows the page (the bottom right one where
// the caller inserts), and nothing ever scrolls.
TEST_F(CallerTerminal, EditsOfEveryKindShowOnEveryCaller) {
  for (const Caller& caller : kCallers) {
    SCOPED_TRACE(caller.name);
    BbsTerminal terminal(caller.answer == kCterm.answer);
    TerminalRenderer renderer = Start(caller);
    std::mt19937 random(11);
    auto any = [&](int n) { return int(random() % unsigned(n)); };
    constexpr uint8_t kGlyphs[] = {' ', 'x', 'Q', 219, 220, 223, 0, 196};
    for (int step = 0; step < 300; ++step) {
      const int rowAt = step % 5 == 0 ? 24 : any(25);
      uint8_t* row = machine.colourText.data() + rowAt * 160;
      const int from = any(3) == 0 ? any(60) : 0, shift = any(9) - 4;
      switch (any(3)) {
        case 0:
          if (shift < 0) std::rotate(row + from * 2, row + from * 2 - shift * 2, row + 160);
          if (shift > 0) std::rotate(row + from * 2, row + 160 - shift * 2, row + 160);
          row[158] = kGlyphs[any(8)];
          break;
        case 1:
          for (int col = from, end = from + any(80 - from) + 1; col < end; ++col) {
            row[col * 2] = kGlyphs[step % 8];
            row[col * 2 + 1] = uint8_t(step * 37) & 0x7F;
          }
          break;
        default:
          for (int n = 0; n < 5; ++n) {
            const int col = n == 0 ? 79 : any(80);
            row[col * 2] = kGlyphs[any(8)];
            row[col * 2 + 1] = uint8_t(any(128));
          }
      }
      terminal.Feed(renderer.Render(machine.CurrentFrame()));
      ASSERT_EQ(terminal.scrolls, 0) << "step " << step;
      ExpectPageShown(terminal, caller.inserts);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
