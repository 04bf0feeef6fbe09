// The colour bands behind the logo as the door sends them to each kind of
// caller, judged on libvterm: what the caller's screen shows after each
// frame, and how many bytes a frame of the bands takes where the terminal
// has no repeat.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/console.h"
#include "platform/hosts/ansi/terminal_input.h"
#include "platform/hosts/door/caller_terminal.h"
#include "screens/stored_screens.h"
#include "screens/uncrunch.h"
#include "tests/support/band_frames.h"
#include "tests/support/bbs_terminal.h"
#include "toolkit/toolkit_init.h"

namespace {

// A frame in six, as the byte budget lets the bands go.
constexpr size_t kFramesApart = 6;

struct Caller {
  const char* name;
  std::string_view answer;
  bool inserts;  // draws the bottom right cell
};
constexpr Caller kCallers[] = {
    {"CTerm", "\x1b[=67;84;101;114;109;1;316c", true},
    {"VT102", "\x1b[?6c", true},
    {"VT220", "\x1b[?62;1;6c", true},
    {"VT100", "\x1b[?1;2c", false},
};

TerminalCapabilities CapabilitiesOf(const Caller& caller) {
  TerminalInput input(KeyboardDialect::Xterm, TerminalText::Cp437);
  input.Feed(caller.answer, 0);
  return CallerCapabilities(input.replies());
}

void DrawLogo() {
  ConsoleStart();
  ToolkitInit();
  UncrunchScreen(logoImage, CellOffset(1, 1));
}

const std::vector<Frame>& BandsBehindTheLogo() {
  static const std::vector<Frame> frames = [] {
    ScreenRecordingHost host;
    return BandFrames(host, -1, DrawLogo, 3'000'000);
  }();
  return frames;
}

// The frame drawn whole on a fresh screen by the plainest means: every cell
// written, no erase, no repeat, no edit but insert mode for the last cell.
std::string DrawnPlainly(const TerminalCapabilities& capabilities, const Frame& frame) {
  TerminalCapabilities plain = capabilities;
  plain.fewestBytes = plain.repeat = plain.backgroundErase = plain.characterEdits = plain.attributesOff = false;
  plain.insertMode = true;
  TerminalRenderer renderer(plain);
  renderer.SetTerminalSize(80, 25);
  return renderer.Render(frame);
}

// Whether bytes erase cells in place (ECH: CSI n X).
bool ErasesCells(std::string_view bytes) {
  for (size_t at = 0; (at = bytes.find("\x1b[", at)) != std::string_view::npos;) {
    at += 2;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') ++at;
    if (at < bytes.size() && bytes[at] == 'X') return true;
  }
  return false;
}

// Frame after frame, each caller's screen shows every cell as the frame
// drawn plainly on a fresh screen shows it (the bottom right one where the
// caller inserts): the erases, the colours set a colour at a time and the
// cells passed over leave nothing behind.
TEST(DoorBandFrames, EachCallersScreenShowsEveryFrameAsItIsDrawnPlainly) {
  const std::vector<Frame>& frames = BandsBehindTheLogo();
  ASSERT_GE(frames.size(), 150u);
  for (const Caller& caller : kCallers) {
    SCOPED_TRACE(caller.name);
    const bool cterm = caller.answer[2] == '=';
    const TerminalCapabilities capabilities = CapabilitiesOf(caller);
    TerminalRenderer renderer(capabilities);
    renderer.SetTerminalSize(80, 25);
    BbsTerminal terminal(cterm);
    for (size_t i = 0; i < frames.size(); i += kFramesApart) {
      terminal.Feed(renderer.Render(frames[i]));
      BbsTerminal fresh(cterm);
      fresh.Feed(DrawnPlainly(capabilities, frames[i]));
      ASSERT_EQ(terminal.scrolls, 0);
      for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
          if (!caller.inserts && col == 79 && row == 24) continue;
          const CellLook shown = terminal.LookAt(col, row), wanted = fresh.LookAt(col, row);
          ASSERT_TRUE(shown == wanted) << "frame " << i << " col " << col + 1 << " row " << row + 1 << ": shows "
                                       << uint32_t(shown.glyph) << " " << shown.upper << "/" << shown.lower
                                       << ", wanted " << uint32_t(wanted.glyph) << " " << wanted.upper << "/"
                                       << wanted.lower;
        }
      }
    }
  }
}

// A VT102 (PuTTY's answer) has no repeat: a frame of the bands writes the
// cells that changed one by one. On average it takes no more than every
// cell of the page once and, for each row, one move (at most 7 bytes) and
// one change of colours (at most 9): 2,400 bytes. It erases to a row's end
// in the background colour (EL), and never by ECH, which a VT102 lacks; a
// VT100 (a multiplexer's answer, whose erases may leave the terminal's own
// background) gets no erase at all.
TEST(DoorBandFrames, AVt102FrameOfTheBandsTakesAtMostEachCellAndARowsMoveAndColours) {
  const std::vector<Frame>& frames = BandsBehindTheLogo();
  for (const Caller& caller : kCallers) {
    if (caller.answer[2] == '=') continue;
    SCOPED_TRACE(caller.name);
    TerminalRenderer renderer(CapabilitiesOf(caller));
    renderer.SetTerminalSize(80, 25);
    std::string bytes;
    size_t count = 0;
    for (size_t i = 0; i < frames.size(); i += kFramesApart) {
      const std::string frame = renderer.Render(frames[i]);
      if (i < 30) continue;  // the page's first paint
      bytes += frame;
      ++count;
    }
    if (caller.answer == kCallers[1].answer) {
      EXPECT_LE(bytes.size() / count, 80u * 25u + 25u * (7u + 9u));
    }
    const bool vt100 = caller.answer == kCallers[3].answer;
    EXPECT_EQ(bytes.find("\x1b[K") != std::string::npos, !vt100);
    EXPECT_EQ(ErasesCells(bytes), caller.answer == kCallers[2].answer);
  }
}

}  // namespace
