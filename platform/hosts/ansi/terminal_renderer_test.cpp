#include "platform/hosts/ansi/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/cp437.h"
#include "platform/machine/machine.h"
#include "tests/support/vterm_screen.h"

namespace {

// The 16 text colours of a VGA with its default DAC, in 8 bits.
constexpr std::array<Rgb8, 16> kVgaColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// The real terminal emulator fed with the renderer's bytes is larger than
// the page unless told otherwise.
constexpr int kRows = 30, kCols = 100;

// A colour's 24 bits, of the page or as the emulator shows it.
template <class Colour>
std::string Hex(Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// Frames come from the machine itself, with its default DAC.
class Renderer : public testing::Test {
 protected:
  void SetUp() override { machine.Boot(host_); }

  void Put(int col, int row, uint8_t c, uint8_t attr) {
    machine.colourText[(row * 80 + col) * 2] = c;
    machine.colourText[(row * 80 + col) * 2 + 1] = attr;
  }
  Frame FrameNow() { return machine.CurrentFrame(); }

  // Every cell of the emulator's top 80x25 shows the page: its glyph, its
  // background, and (where the glyph is not blank) its foreground. A cell
  // of one colour all over is a space on that colour; a lower half block is
  // an upper one, its colours swapped. The cell under a visible cursor is
  // not split, and always has its foreground.
  static void ExpectPageShown(const VtermScreen& emulator, const Frame& frame) {
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        const uint8_t c = frame.cells[(row * 80 + col) * 2], attr = frame.cells[(row * 80 + col) * 2 + 1];
        const int fg = attr & 15, bg = frame.blinkEnabled ? (attr >> 4) & 7 : attr >> 4;
        const bool hidden = frame.blinkEnabled && (attr & 0x80) && !frame.blinkOn;
        const bool blank = hidden || Cp437ToUnicode(c) == U' ';
        const bool solid = !blank && (c == 219 || kVgaColours[fg] == kVgaColours[bg]);
        const bool underCursor = !(frame.cursorStart & 0x20) && frame.cursorStart <= frame.cursorEnd &&
                                 col == frame.cursorCol && row == frame.cursorRow;
        const bool lowerHalf = !blank && !solid && c == 220 && !underCursor;
        const char32_t glyph = blank || solid ? U' ' : lowerHalf ? U'▀' : Cp437ToUnicode(c);
        const Rgb8 background = kVgaColours[solid || lowerHalf ? fg : bg];
        const Rgb8 foreground = kVgaColours[lowerHalf ? bg : fg];
        ASSERT_EQ(emulator.Glyph(col, row), glyph) << "col " << col << " row " << row << " char " << int(c);
        ASSERT_EQ(Hex(emulator.Bg(col, row)), Hex(background)) << "col " << col << " row " << row;
        if (glyph != U' ' || underCursor) {
          ASSERT_EQ(Hex(emulator.Fg(col, row)), Hex(foreground)) << "col " << col << " row " << row;
        }
      }
    }
  }
  void ExpectPageShown(const Frame& frame) { ExpectPageShown(emulator_, frame); }

  // Every cell beyond the page is black (not the terminal's default), or,
  // with black false, has the terminal's default background again.
  static void ExpectBorderBlack(const VtermScreen& emulator, bool black = true) {
    for (int row = 0; row < emulator.rows(); ++row) {
      for (int col = row < 25 ? 80 : 0; col < emulator.cols(); ++col) {
        const VTermScreenCell cell = emulator.Cell(col, row);
        ASSERT_EQ(emulator.Glyph(col, row), U' ') << "col " << col << " row " << row;
        ASSERT_EQ(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), !black) << "col " << col << " row " << row;
        if (black) {
          ASSERT_EQ(Hex(emulator.Bg(col, row)), "000000") << "col " << col << " row " << row;
        }
      }
    }
  }

  HeadlessHost host_;
  VtermScreen emulator_{kCols, kRows};
  TerminalRenderer renderer_{TerminalCapabilities{ColourDepth::TrueColour, false}};
};

TEST_F(Renderer, AllCharactersShowAsTheirUnicodeForms) {
  for (int c = 0; c < 256; ++c) Put(c % 80, c / 80, uint8_t(c), 0x07);
  const Frame frame = FrameNow();
  emulator_.Feed(renderer_.Render(frame));
  ExpectPageShown(frame);
  EXPECT_EQ(emulator_.Glyph(27, 0), U'←');
  EXPECT_EQ(emulator_.Glyph(127 % 80, 1), U'⌂');
  EXPECT_EQ(emulator_.Glyph(0, 0), U' ');
  EXPECT_EQ(emulator_.Glyph(255 % 80, 3), U' ');
  EXPECT_EQ(emulator_.Glyph(80, 0), U' ') << "nothing beyond column 80";
  EXPECT_EQ(emulator_.Glyph(219 % 80, 2), U' ') << "a full block is a space on its colour";
  EXPECT_EQ(Hex(emulator_.Bg(219 % 80, 2)), "AAAAAA");
  EXPECT_EQ(emulator_.Glyph(223 % 80, 2), U'▀');
  EXPECT_EQ(emulator_.Glyph(220 % 80, 2), U'▀') << "every split cell is one glyph";
  EXPECT_EQ(Hex(emulator_.Fg(220 % 80, 2)), "000000");
  EXPECT_EQ(Hex(emulator_.Bg(220 % 80, 2)), "AAAAAA");
}

TEST_F(Renderer, AllAttributesShowTheirColours) {
  for (bool blink : {false, true}) {
    machine.blinkEnabled = blink;
    for (int a = 0; a < 256; ++a) Put(a % 80, a / 80, 'A', uint8_t(a));
    const Frame frame = FrameNow();
    ASSERT_TRUE(frame.blinkOn);
    emulator_.Feed(renderer_.Render(frame));
    ExpectPageShown(frame);
  }
  EXPECT_EQ(Hex(emulator_.Bg(0, 0)), "000000");
  const VTermScreenCell corner = emulator_.Cell(0, 0);
  EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_BG(&corner.bg)) << "colour 0 is black, not the default";
}

TEST_F(Renderer, BlinkingCellInBothPhasesAndWithBlinkOff) {
  Put(5, 3, 'B', 0x8F);
  Put(6, 3, 223, 0xCE);
  Frame frame = FrameNow();
  for (bool on : {true, false, true}) {
    frame.blinkOn = on;
    emulator_.Feed(renderer_.Render(frame));
    ExpectPageShown(frame);
  }
  frame.blinkOn = false;
  emulator_.Feed(renderer_.Render(frame));
  EXPECT_EQ(emulator_.Glyph(5, 3), U' ');
  frame.blinkEnabled = false;
  emulator_.Feed(renderer_.Render(frame));
  ExpectPageShown(frame);
  EXPECT_EQ(Hex(emulator_.Bg(6, 3)), "FF5555") << "bright red background";
}

TEST_F(Renderer, CursorShapes) {
  struct Shape {
    uint8_t start, end;
    bool visible;
    int vtermShape;
  };
  const Shape shapes[] = {{6, 7, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
                          {0, 7, true, VTERM_PROP_CURSORSHAPE_BLOCK},
                          {0x20, 0, false, 0},
                          {4, 7, true, VTERM_PROP_CURSORSHAPE_BLOCK},
                          {6, 7, true, VTERM_PROP_CURSORSHAPE_UNDERLINE}};
  int col = 0;
  for (const Shape& shape : shapes) {
    machine.VideoSetCursorType(shape.start, shape.end);
    machine.cursorCol = uint8_t(col += 7);
    machine.cursorRow = 24;
    emulator_.Feed(renderer_.Render(FrameNow()));
    EXPECT_EQ(emulator_.cursorVisible(), shape.visible) << int(shape.start);
    if (!shape.visible) continue;
    EXPECT_EQ(emulator_.cursorShape(), shape.vtermShape) << int(shape.start);
    EXPECT_EQ(emulator_.Cursor().col, col);
    EXPECT_EQ(emulator_.Cursor().row, 24);
  }
}

// Terminals that draw the cursor in its cell's foreground show it in the
// colour of the cell's attribute, as the PC does: on a blank sent before
// (whose foreground the terminal took from whatever was sent last), on one
// sent with the cursor on it, on a full block, and on a lower half block.
TEST_F(Renderer, CellUnderTheCursorHasItsForeground) {
  for (int col = 0; col < 80; ++col) Put(col, 12, ' ', 0x1E);
  Put(0, 12, 'k', 0x70);
  Put(60, 12, 219, 0x1C);
  Put(61, 12, 220, 0x1A);
  machine.cursorCol = 79;
  machine.cursorRow = 24;
  emulator_.Feed(renderer_.Render(FrameNow()));
  struct Step {
    int col;
    bool typed;
    const char* fg;
  };
  for (const Step step : {Step{20, false, "FFFF55"}, Step{21, false, "FFFF55"}, Step{22, true, "FFFF55"},
                          Step{60, false, "FF5555"}, Step{61, false, "55FF55"}}) {
    if (step.typed) Put(step.col - 1, 12, 'a', 0x1E);
    machine.cursorCol = uint8_t(step.col);
    machine.cursorRow = 12;
    const std::string bytes = renderer_.Render(FrameNow());
    emulator_.Feed(bytes);
    EXPECT_EQ(Hex(emulator_.Fg(step.col, 12)), step.fg) << "col " << step.col;
    EXPECT_EQ(emulator_.Cursor().col, step.col);
    ExpectPageShown(FrameNow());
    if (step.col == 21) {
      EXPECT_EQ(bytes, "  \b") << "over the blank left behind, the next in the colours set, one back";
    }
  }
  EXPECT_EQ(emulator_.Glyph(61, 12), U'▄') << "under the cursor: not split";
  machine.VideoSetCursorType(0x20, 0);
  emulator_.Feed(renderer_.Render(FrameNow()));
  EXPECT_EQ(emulator_.Glyph(61, 12), U'▀') << "the cursor hidden: split again";
  ExpectPageShown(FrameNow());
}

// A terminal larger than the page shows black beyond it, as a monitor its
// border, at every colour depth; after a change of size the new cells too.
// At the end the terminal's own background comes back, the page staying.
TEST_F(Renderer, BlackBeyondThePage) {
  for (int col = 0; col < 80; ++col) Put(col, 24, 'x', 0x70);
  for (const ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Palette256, ColourDepth::Ansi16}) {
    SCOPED_TRACE(int(depth));
    VtermScreen emulator(kCols, kRows);
    TerminalRenderer renderer(TerminalCapabilities{depth, false});
    renderer.SetTerminalSize(kCols, kRows);
    emulator.Feed(renderer.Render(FrameNow()));
    const VTermScreenCell right = emulator.Cell(90, 5), below = emulator.Cell(10, 27);
    EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_BG(&right.bg));
    EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_BG(&below.bg));
    EXPECT_EQ(Hex(emulator.Bg(90, 5)), "000000");
    EXPECT_EQ(Hex(emulator.Bg(10, 27)), "000000");
  }
  renderer_.SetTerminalSize(kCols, kRows);
  emulator_.Feed(renderer_.Render(FrameNow()));
  ExpectBorderBlack(emulator_);
  emulator_.Feed("\x1b" "7\x1b[m");  // the cells a terminal adds take its default colours
  emulator_.Resize(130, 40);
  emulator_.Feed("\x1b" "8");
  renderer_.SetTerminalSize(130, 40);
  emulator_.Feed(renderer_.Render(FrameNow()));
  ExpectBorderBlack(emulator_);
  ExpectPageShown(FrameNow());
  emulator_.Feed(renderer_.RemoveBorder());
  ExpectBorderBlack(emulator_, false);
  ExpectPageShown(FrameNow());
}

TEST_F(Renderer, ColourZeroPerHalfRow) {
  Frame frame = FrameNow();
  for (int line = 32; line < 40; ++line) frame.colour0Lines[line] = {63, 0, 0};
  for (int line = 40; line < 48; ++line) frame.colour0Lines[line] = {0, 0, 63};
  auto at = [](int col) { return (2 * 80 + col) * 2; };
  frame.cells[at(1)] = 220;
  frame.cells[at(1) + 1] = 0x0F;
  frame.cells[at(2)] = 223;
  frame.cells[at(2) + 1] = 0x0F;
  frame.cells[at(3)] = 'x';
  frame.cells[at(3) + 1] = 0x0F;
  frame.cells[at(4)] = ' ';
  frame.cells[at(4) + 1] = 0x1F;
  emulator_.Feed(renderer_.Render(frame));
  EXPECT_EQ(emulator_.Glyph(0, 2), U'▀') << "a blank on colour 0: upper half over lower half";
  EXPECT_EQ(Hex(emulator_.Fg(0, 2)), "FF0000");
  EXPECT_EQ(Hex(emulator_.Bg(0, 2)), "0000FF");
  EXPECT_EQ(emulator_.Glyph(1, 2), U'▀') << "a lower half block: its colours swapped";
  EXPECT_EQ(Hex(emulator_.Fg(1, 2)), "FF0000");
  EXPECT_EQ(Hex(emulator_.Bg(1, 2)), "FFFFFF");
  EXPECT_EQ(emulator_.Glyph(2, 2), U'▀');
  EXPECT_EQ(Hex(emulator_.Bg(2, 2)), "0000FF");
  EXPECT_EQ(Hex(emulator_.Bg(3, 2)), "800080") << "other characters: the mean of the row's 16 lines";
  EXPECT_EQ(Hex(emulator_.Bg(4, 2)), "0000AA") << "colour 1 is not colour 0";
  EXPECT_EQ(Hex(emulator_.Bg(0, 1)), "000000");
}

TEST_F(Renderer, SendsOnlyWhatChanged) {
  Put(0, 0, 'a', 0x07);
  const std::string full = renderer_.Render(FrameNow());
  EXPECT_TRUE(renderer_.Render(FrameNow()).empty()) << "the same frame again";
  Put(40, 12, 'b', 0x07);
  machine.cursorCol = 41;
  machine.cursorRow = 12;
  const std::string one = renderer_.Render(FrameNow());
  EXPECT_EQ(one, "\x1b[13;41Hb \b") << "one move, no colour; the blank under the cursor with its foreground";
  for (int col = 0; col < 80; ++col) Put(col, 20, uint8_t('A' + col % 26), 0x07);
  const std::string row = renderer_.Render(FrameNow());
  EXPECT_LT(row.size(), 110u);
  Put(10, 5, 'x', 0x07);
  Put(12, 5, 'y', 0x07);
  Put(30, 5, 'z', 0x07);
  const std::string gaps = renderer_.Render(FrameNow());
  EXPECT_EQ(std::count(gaps.begin(), gaps.end(), 'H'), 2) << "one move into the row, one back to the cursor";
  emulator_.Feed(full + one + row + gaps);
  ExpectPageShown(FrameNow());

  TerminalRenderer synchronized(TerminalCapabilities{ColourDepth::TrueColour, true});
  const std::string wrapped = synchronized.Render(FrameNow());
  EXPECT_TRUE(wrapped.starts_with("\x1b[?2026h"));
  EXPECT_TRUE(wrapped.ends_with("\x1b[?2026l"));
  EXPECT_TRUE(synchronized.Render(FrameNow()).empty());
}

TEST_F(Renderer, FewerColoursTakeTheNearest) {
  Put(0, 0, 'W', 0x1F);
  Put(1, 0, 'k', 0x70);
  for (const auto& [depth, white, blue, black] :
       {std::tuple{ColourDepth::Palette256, 231, 19, 16}, std::tuple{ColourDepth::Ansi16, 15, 4, 0}}) {
    VtermScreen emulator(kCols, kRows);
    TerminalRenderer renderer(TerminalCapabilities{depth, false});
    emulator.Feed(renderer.Render(FrameNow()));
    const VTermScreenCell cell = emulator.Cell(0, 0), grey = emulator.Cell(1, 0);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
    EXPECT_EQ(cell.fg.indexed.idx, white);
    EXPECT_EQ(cell.bg.indexed.idx, blue);
    EXPECT_EQ(grey.fg.indexed.idx, black);
    EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_FG(&grey.fg));
  }
}

// Scroller rows, runs of one cell and scattered edits, frame after frame:
// whatever the renderer sends, the terminal shows the page, and nothing
// beyond it. With and without REP and background erase, in a terminal as
// wide as the page and in a wider one.
TEST_F(Renderer, EditsOfEveryKindShowExactly) {
  struct Terminal {
    bool repeat, backgroundErase;
    int cols;
  };
  for (const Terminal terminal : {Terminal{false, false, 100}, Terminal{true, false, 100},
                                  Terminal{true, true, 100}, Terminal{true, true, 80}, Terminal{false, true, 80}}) {
    SCOPED_TRACE(testing::Message() << "repeat " << terminal.repeat << " erase " << terminal.backgroundErase
                                    << " cols " << terminal.cols);
    machine.Boot(host_);
    VtermScreen emulator(terminal.cols, kRows);
    TerminalRenderer renderer(TerminalCapabilities{ColourDepth::TrueColour, false, false, terminal.repeat,
                                                   terminal.backgroundErase});
    renderer.SetTerminalSize(terminal.cols, kRows);
    std::mt19937 random(7);
    auto any = [&](int n) { return int(random() % unsigned(n)); };
    constexpr uint8_t kGlyphs[] = {' ', 'x', 'Q', 219, 220, 223, 0, 196};
    for (int step = 0; step < 400; ++step) {
      uint8_t* row = machine.colourText.data() + any(25) * 160;
      const int from = any(3) == 0 ? any(60) : 0, shift = any(9) - 4;
      switch (any(3)) {
        case 0:  // a scroller: the row (from some column on) moves, new cells come in
          if (shift < 0) std::rotate(row + from * 2, row + from * 2 - shift * 2, row + 160);
          if (shift > 0) std::rotate(row + from * 2, row + 160 - shift * 2, row + 160);
          row[158] = kGlyphs[any(8)];
          break;
        case 1:  // a run of one cell
          for (int col = from, end = from + any(80 - from) + 1; col < end; ++col) {
            row[col * 2] = kGlyphs[step % 8];
            row[col * 2 + 1] = uint8_t(step * 37);
          }
          break;
        default:  // a few cells anywhere
          for (int n = 0; n < 5; ++n) {
            const int col = any(80);
            row[col * 2] = kGlyphs[any(8)];
            row[col * 2 + 1] = uint8_t(any(256));
          }
      }
      emulator.Feed(renderer.Render(FrameNow()));
      ExpectPageShown(emulator, FrameNow());
      if (HasFatalFailure()) return;
      ExpectBorderBlack(emulator);
    }
  }
}

// The terminal's own edits where they are shorter: a row moved by one cell
// is a delete or an insert, runs of a cell are repeated or erased.
TEST_F(Renderer, RunsAndShiftsAreTheTerminalsOwnEdits) {
  for (int col = 0; col < 80; ++col) Put(col, 10, uint8_t('A' + col % 26), 0x1E);
  TerminalRenderer renderer(TerminalCapabilities{ColourDepth::TrueColour, false, false, true, true});
  renderer.SetTerminalSize(80, 25);
  VtermScreen emulator(80, kRows);
  emulator.Feed(renderer.Render(FrameNow()));
  uint8_t* row = machine.colourText.data() + 10 * 160;

  std::rotate(row, row + 2, row + 160);
  const std::string left = renderer.Render(FrameNow());
  EXPECT_EQ(left, "\x1b[11H\x1b[P\x1b[79C\x1b[48;2;0;0;170mA\x1b[H") << "delete one, write the last";
  std::rotate(row, row + 158, row + 160);
  const std::string right = renderer.Render(FrameNow());
  EXPECT_EQ(right, "\x1b[11H\x1b[@A\x1b[H") << "insert one, write the first";
  emulator.Feed(left + right);

  for (int col = 0; col < 80; ++col) Put(col, 12, 'x', 0x1E);
  const std::string repeated = renderer.Render(FrameNow());
  EXPECT_NE(repeated.find("x\x1b[79b"), std::string::npos) << "one x, repeated 79 times";
  for (int col = 40; col < 80; ++col) Put(col, 12, ' ', 0x1E);
  const std::string erased = renderer.Render(FrameNow());
  EXPECT_NE(erased.find("\x1b[40X"), std::string::npos) << "the rest of the row erased";
  for (int col = 0; col < 80; ++col) Put(col, 14, 0xDF, 0x1E);
  const std::string halves = renderer.Render(FrameNow());
  EXPECT_FALSE(std::regex_search(halves, std::regex("\x1b\\[[0-9]*b"))) << "no REP of a glyph beyond ASCII";
  emulator.Feed(repeated + erased + halves);
  ExpectPageShown(emulator, FrameNow());

  TerminalRenderer plain(TerminalCapabilities{ColourDepth::TrueColour, false, false, false, false});
  const std::string full = plain.Render(FrameNow());
  EXPECT_FALSE(std::regex_search(full, std::regex("\x1b\\[[0-9]*b"))) << "no REP where the terminal lacks it";
  EXPECT_FALSE(std::regex_search(full, std::regex("\x1b\\[[0-9]*X")))
      << "no ECH where erased cells lose the colour";
}

// A frame in parts of at most so many bytes (and one row more), for a slow
// link: each part is whole rows, the parts together show the frame; frames
// whose colours alone change resume where the last part stopped, so that
// every row takes its turn; a changed page starts again at the top.
TEST_F(Renderer, AFrameInPartsShowsItWhole) {
  constexpr size_t kMost = 300;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) Put(col, row, uint8_t('a' + (col * 7 + row) % 26), uint8_t(1 + row % 15));
  Frame frame = FrameNow();
  std::string before;
  int parts = 0;
  do {
    const std::string part = renderer_.Render(frame, kMost);
    EXPECT_LT(part.size(), kMost + 400) << "part " << parts;
    emulator_.Feed(part);
    ++parts;
  } while (renderer_.RowsDue() && parts < 100);
  EXPECT_GT(parts, 5);
  ExpectPageShown(frame);

  // Bands: colour 0 changes on every line in every frame.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) Put(col, row, ' ', 0x07);
  frame = FrameNow();
  emulator_.Feed(renderer_.Render(frame));
  std::array<bool, 25> drawn{};
  int firstRow = 0;  // of the last part
  for (int step = 1; step <= 100 || firstRow < 5 || firstRow > 15; ++step) {
    for (int line = 0; line < 400; ++line)
      frame.colour0Lines[size_t(line)] = {uint8_t((line + step) % 64), 0, uint8_t(step % 64)};
    const std::string part = renderer_.Render(frame, kMost);
    EXPECT_TRUE(renderer_.RowsDue());
    const std::regex move("\x1b\\[([0-9]*)(;[0-9]+)?H");
    for (auto m = std::sregex_iterator(part.begin(), part.end(), move); m != std::sregex_iterator(); ++m) {
      const int row = (*m)[1].length() == 0 ? 0 : std::stoi((*m)[1]) - 1;
      if (m == std::sregex_iterator(part.begin(), part.end(), move)) firstRow = row;
      if (row < 25) drawn[size_t(row)] = true;
    }
    emulator_.Feed(part);
  }
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), false), 0) << "every row in turn";

  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) Put(col, row, uint8_t('A' + (col + row) % 26), 0x0E);
  const Frame title = FrameNow();
  emulator_.Feed(renderer_.Render(title, kMost));
  EXPECT_EQ(emulator_.Glyph(5, 0), U'F') << "a new page from the top";
  while (renderer_.RowsDue()) emulator_.Feed(renderer_.Render(title, kMost));
  ExpectPageShown(title);
}

}  // namespace
