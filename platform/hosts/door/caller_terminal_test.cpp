#include "platform/hosts/door/caller_terminal.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/hosts/ansi/terminal_input.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/cp437.h"
#include "platform/machine/machine.h"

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

// What a cell shows: its character on its background, or, for blanks and
// blocks, the colours of its halves.
struct Look {
  char32_t glyph;
  int upper, lower;
  friend bool operator==(const Look&, const Look&) = default;
};
Look LookOf(char32_t glyph, int fg, int bg) {
  if (glyph == U' ' || glyph == 0 || glyph == U'\u00a0' || fg == bg) return {U' ', bg, bg};
  if (glyph == U'█') return {U' ', fg, fg};
  if (glyph == U'▀') return fg == bg ? Look{U' ', fg, fg} : Look{U'▀', fg, bg};
  if (glyph == U'▄') return fg == bg ? Look{U' ', fg, fg} : Look{U'▀', bg, fg};
  return {glyph, fg, bg};
}

// A BBS terminal of 80x25 on libvterm, fed the renderer's code page 437
// bytes. A character written in the last column moves the cursor on at
// once, as BBS terminals do (libvterm waits for the next character). As
// CTerm: ECH stops before the last column, DCH blanks the cell before the
// cells it frees too, and REP writes its characters one by one, wrapping
// as they do.
class BbsTerminal {
 public:
  explicit BbsTerminal(const Caller& caller) : cterm_(caller.answer == kCterm.answer), vt_(vterm_new(25, 80), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORSHAPE) static_cast<BbsTerminal*>(user)->cursorShape = value->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }

  void Feed(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
      if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        size_t end = at + 2;
        while (end < bytes.size() && (uint8_t(bytes[end]) < 0x40 || uint8_t(bytes[end]) > 0x7E)) ++end;
        Control(bytes.substr(at, end + 1 - at));
        at = end + 1;
      } else if (uint8_t(bytes[at]) < 0x20) {
        Write(bytes.substr(at++, 1));
      } else {
        Character(uint8_t(bytes[at++]));
      }
    }
  }

  Look LookAt(int col, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    const int fg = cell.fg.indexed.idx + (cell.attrs.bold && cell.fg.indexed.idx < 8 ? 8 : 0);
    const int bg = cell.bg.indexed.idx + (ice_ && cell.attrs.blink && cell.bg.indexed.idx < 8 ? 8 : 0);
    return LookOf(cell.chars[0] == 0 ? U' ' : char32_t(cell.chars[0]), fg, bg);
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

  int cursorShape = 0;
  int scrolls = 0;  // rows the screen moved up

 private:
  void Write(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  void Character(uint8_t c) {
    last_ = c;
    const VTermPos before = Cursor();
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(c));
    Write(utf8);
    if (before.col == 79) {
      if (before.row == 24) ++scrolls;
      Write("\r\n");
    }
  }

  void Control(std::string_view sequence) {
    if (sequence == "\x1b[?33h") ice_ = true;
    if (sequence == "\x1b[?33l") ice_ = false;
    const char final = sequence.back();
    const std::string params(sequence.substr(2, sequence.size() - 3));
    const int count = params.empty() || !std::isdigit(uint8_t(params[0])) ? 1 : std::stoi(params);
    if (cterm_ && final == 'b') {
      for (int i = 0; i < count; ++i) Character(last_);
      return;
    }
    if (cterm_ && final == 'X') {
      const int reach = std::min(count, 79 - Cursor().col);
      if (reach > 0) Write("\x1b[" + std::to_string(reach) + "X");
      return;
    }
    Write(sequence);
    if (cterm_ && final == 'P') {
      const VTermPos at = Cursor();
      Write("\x1b" "7\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(80 - count) + "H\x1b[X\x1b" "8");
    }
  }

  bool cterm_;
  bool ice_ = false;
  uint8_t last_ = ' ';
  std::unique_ptr<VTerm, decltype(&vterm_free)> vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
};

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
  static Look LookOnPage(int col, int row) {
    const size_t at = size_t(row * 80 + col) * 2;
    const uint8_t attr = machine.colourText[at + 1];
    return LookOf(Cp437ToUnicode(machine.colourText[at]), kAnsiOfPc[attr & 15], kAnsiOfPc[attr >> 4]);
  }
  // Every cell shows the page's (but the bottom right one, where told).
  static void ExpectPageShown(const BbsTerminal& terminal, bool lastCell) {
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        if (!lastCell && col == 79 && row == 24) continue;
        const Look shown = terminal.LookAt(col, row), wanted = LookOnPage(col, row);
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
    BbsTerminal terminal(caller);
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
    BbsTerminal terminal(caller);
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
  BbsTerminal terminal(kCterm);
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
    BbsTerminal terminal(caller);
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
