#include "platform/hosts/ansi/terminal_renderer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/hosts/ansi/cursor_position.h"
#include "platform/machine/cp437.h"

namespace {

constexpr int kLinesPerRow = kVisibleScanLines / kTextRows;  // 16
constexpr int kLinesPerHalf = kLinesPerRow / 2;
// Writing over a few unchanged cells is shorter than a cursor move.
constexpr int kLongestOverwrittenGap = 3;

constexpr uint8_t kFullBlock = 219, kLowerHalfBlock = 220, kUpperHalfBlock = 223;
// A row moved sideways by at most this many cells is shifted in place.
constexpr int kLongestShift = 4;

Rgb8 ToRgb8(Rgb6 c) {
  auto level = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
  return {level(c.r), level(c.g), level(c.b)};
}

bool IsBlank(uint8_t c) { return c == 0 || c == ' ' || c == 255; }

// Glyphs outside ASCII, box drawing and blocks: symbols that some fonts
// draw two columns wide. After one, the cursor column is not trusted.
bool WidthUncertain(char32_t glyph) { return glyph >= 0x2000 && !(glyph >= 0x2500 && glyph <= 0x259F); }

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

int SquaredDistance(Rgb8 a, Rgb8 b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The 16 ANSI colours as a VGA shows them, in ANSI order.
constexpr std::array<Rgb8, 16> kAnsiColours = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

// Code page 437 characters 1..31 and 127 are controls to a BBS terminal:
// they go out as printable characters that look like them.
uint8_t PrintableCp437(uint8_t c) {
  constexpr std::array<uint8_t, 32> kLookAlikes = {
      ' ', 'o', 'o', '*', '*', '*', '*', 249, 219, 'o', 219, 'o', '+', '#', '#', '*',
      '>', '<', '|', '!', '|', 'S', 254, '|', '^', 'v', '>', '<', 192, '-', '^', 'v'};
  if (c == 127) return '^';
  return c < 32 ? kLookAlikes[c] : c;
}

uint32_t NearestAnsi(Rgb8 c) {
  uint32_t best = 0;
  for (uint32_t i = 1; i < kAnsiColours.size(); ++i) {
    if (SquaredDistance(c, kAnsiColours[i]) < SquaredDistance(c, kAnsiColours[best])) best = i;
  }
  return best;
}

// The nearest colour of the 6x6x6 cube and the grey ramp of the 256-colour
// palette (16..255; the first 16 follow the terminal's theme).
uint32_t NearestOf256(Rgb8 c) {
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  auto step = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  const int r = step(c.r), g = step(c.g), b = step(c.b);
  const Rgb8 cube{uint8_t(kLevels[r]), uint8_t(kLevels[g]), uint8_t(kLevels[b])};
  const int average = (c.r + c.g + c.b) / 3;
  const int grey = average < 8 ? 0 : average > 238 ? 23 : (average - 3) / 10;
  const auto greyLevel = uint8_t(8 + grey * 10);
  const Rgb8 greyColour{greyLevel, greyLevel, greyLevel};
  if (SquaredDistance(c, greyColour) < SquaredDistance(c, cube)) return uint32_t(232 + grey);
  return uint32_t(16 + r * 36 + g * 6 + b);
}

// The mean colour of attribute colour 0 over count scan lines from first.
Rgb8 MeanColour0(const Frame& frame, int first, int count) {
  int r = 0, g = 0, b = 0;
  for (int line = first; line < first + count; ++line) {
    const Rgb8 c = ToRgb8(frame.colour0Lines[line]);
    r += c.r;
    g += c.g;
    b += c.b;
  }
  auto mean = [count](int sum) { return uint8_t((sum + count / 2) / count); };
  return {mean(r), mean(g), mean(b)};
}

}  // namespace

TerminalRenderer::FrameColours::FrameColours(const Frame& frame)
    : blinkEnabled(frame.blinkEnabled), blinkOn(frame.blinkOn) {
  for (int i = 0; i < 16; ++i) palette[i] = ToRgb8(frame.palette[i]);
  for (int row = 0; row < kTextRows; ++row) {
    const int top = row * kLinesPerRow;
    upper0[row] = MeanColour0(frame, top, kLinesPerHalf);
    lower0[row] = MeanColour0(frame, top + kLinesPerHalf, kLinesPerHalf);
    whole0[row] = MeanColour0(frame, top, kLinesPerRow);
  }
}

bool TerminalRenderer::FrameColours::SameRow(const FrameColours& other, int row) const {
  return palette == other.palette && blinkEnabled == other.blinkEnabled && blinkOn == other.blinkOn &&
         upper0[row] == other.upper0[row] && lower0[row] == other.lower0[row] &&
         whole0[row] == other.whole0[row];
}

// The cell at (col, row): the character in its colours and blink phase.
// A cell of one colour all over (a blank, a full block, a character in its
// background colour) is a space on that background: no font leaves a seam
// in it. Blanks and full blocks on colour 0 show each half of the cell in
// its own colour, as half blocks do. Every cell split in halves is an upper
// half block (a lower one with its colours swapped): in terminals that draw
// blocks from their font, one glyph's boundary lines up from cell to cell.
// A BBS terminal blinks a cell itself.
//
// The PC draws the cursor in the foreground of the cell under it, and many
// terminals draw it in the foreground last sent with the cell: that cell is
// sent with its foreground, whatever it shows, and is not split in halves.
TerminalRenderer::Cell TerminalRenderer::ShowCell(const Frame& frame, const FrameColours& colours, int col,
                                                  int row, bool underCursor) {
  const int at = (row * kTextColumns + col) * 2;
  const uint8_t c = frame.cells[at];
  const uint8_t attr = frame.cells[at + 1];
  const int bgIndex = frame.blinkEnabled ? (attr >> 4) & 7 : attr >> 4;
  const int fgIndex = attr & 0x0F;
  const bool blinks = frame.blinkEnabled && (attr & 0x80);
  const bool bbs = capabilities_.colours == ColourDepth::AnsiBbs;
  // In the off phase a blinking cell shows its background colour as
  // foreground: it looks blank.
  const bool hidden = blinks && !frame.blinkOn && !bbs;

  if (underCursor) {
    const uint32_t fg = Encode(colours.Whole(fgIndex, row));
    const uint32_t bg = c == kFullBlock ? fg : Encode(colours.Whole(bgIndex, row));
    const uint32_t shownBg = DarkBackgrounds() ? bg & 7 : bg;
    return IsBlank(c) || hidden || fg == bg ? Cell{U' ', fg, shownBg} : Cell{Glyph(c), fg, shownBg, blinks && bbs};
  }
  const char32_t upperHalf = Glyph(kUpperHalfBlock);
  if (IsBlank(c) || hidden) {
    return Halves(upperHalf, Encode(colours.Upper(bgIndex, row)), Encode(colours.Lower(bgIndex, row)));
  }
  if (c == kFullBlock) {
    return Halves(upperHalf, Encode(colours.Upper(fgIndex, row)), Encode(colours.Lower(fgIndex, row)));
  }
  if (c == kUpperHalfBlock) {
    return Halves(upperHalf, Encode(colours.Upper(fgIndex, row)), Encode(colours.Lower(bgIndex, row)));
  }
  if (c == kLowerHalfBlock) {
    return Halves(upperHalf, Encode(colours.Upper(bgIndex, row)), Encode(colours.Lower(fgIndex, row)));
  }
  const uint32_t fg = Encode(colours.Whole(fgIndex, row));
  const uint32_t bg = Encode(colours.Whole(bgIndex, row));
  if (fg == bg) return Halves(upperHalf, bg, bg);
  return Cell{Glyph(c), fg, DarkBackgrounds() ? bg & 7 : bg, blinks && bbs};
}

// A cell whose upper half shows one colour and its lower half another. On
// a BBS terminal without bright backgrounds the bright one of the two is
// the foreground of a half block.
TerminalRenderer::Cell TerminalRenderer::Halves(char32_t upperHalf, uint32_t upper, uint32_t lower) const {
  if (!DarkBackgrounds()) return upper == lower ? Cell{U' ', kAnyColour, upper} : Cell{upperHalf, upper, lower};
  if (upper == lower) return upper < 8 ? Cell{U' ', kAnyColour, upper} : Cell{Glyph(kFullBlock), upper, upper & 7};
  if (lower < 8) return Cell{upperHalf, upper, lower};
  if (upper < 8) return Cell{Glyph(kLowerHalfBlock), lower, upper};
  return Cell{upperHalf, upper, lower & 7};
}

// Without iCE colours a BBS terminal has no bright background.
bool TerminalRenderer::DarkBackgrounds() const { return capabilities_.colours == ColourDepth::AnsiBbs && !iceOn_; }

char32_t TerminalRenderer::Glyph(uint8_t c) const {
  return capabilities_.codePage437 ? PrintableCp437(c) : Cp437ToUnicode(c);
}

void TerminalRenderer::AppendGlyph(char32_t glyph) {
  if (capabilities_.codePage437) {
    out_ += char(glyph);
  } else {
    AppendUtf8(out_, glyph);
  }
}

// iCE colours where the terminal has them and no cell blinks: blink is then
// a bright background, for the whole screen, which is drawn anew.
void TerminalRenderer::UseIceColours(const Frame& frame) {
  if (capabilities_.colours != ColourDepth::AnsiBbs || !capabilities_.iceColours) return;
  bool blinking = false;
  for (int at = 0; at < kPageBytes && frame.blinkEnabled && !blinking; at += 2) {
    blinking = (frame.cells[at + 1] & 0x80) && !IsBlank(frame.cells[at]);
  }
  const bool ice = !blinking;
  if (ice == iceOn_) return;
  iceOn_ = ice;
  Invalidate();
  out_ += ice ? "\x1b[?33h" : "\x1b[?33l";
}

void TerminalRenderer::Invalidate() {
  screenKnown_ = false;
  borderShown_ = false;
  fgCode_ = bgCode_ = kUnknownColour;
  boldSet_ = blinkSet_ = false;
  col_ = row_ = -1;
  cursorLook_ = CursorLook::Unknown;
}

std::string TerminalRenderer::Render(const Frame& frame, size_t mostBytes) {
  out_.clear();
  UseIceColours(frame);
  const FrameColours colours(frame);
  const int cursorCell = CursorCellOf(frame);
  auto holdsCursor = [](int cell, int row) { return cell >= 0 && cell / kTextColumns == row; };
  if (!screenKnown_) std::fill(shown_.begin(), shown_.end(), Cell{kUnknownGlyph, 0, 0});
  const int start = screenKnown_ && frame.cells == lastCells_ ? resumeRow_ : 0;
  bool cut = false;
  for (int i = 0; i < kTextRows; ++i) {
    const int row = (start + i) % kTextRows;
    const int first = row * kTextColumns;
    const bool rowAsBefore =
        screenKnown_ && !rowDue_[row] && colours.SameRow(lastColours_, row) &&
        (cursorCell == lastCursorCell_ || !(holdsCursor(cursorCell, row) || holdsCursor(lastCursorCell_, row))) &&
        std::equal(frame.cells.begin() + first * 2, frame.cells.begin() + (first + kTextColumns) * 2,
                   lastCells_.begin() + first * 2);
    if (rowAsBefore) continue;
    if (cut) {
      rowDue_[row] = true;
      continue;
    }
    for (int col = 0; col < kTextColumns; ++col)
      next_[first + col] = ShowCell(frame, colours, col, row, first + col == cursorCell);
    if (screenKnown_) ShiftRow(row);
    DrawRow(row);
    rowDue_[row] = false;
    if (out_.size() >= mostBytes) {
      cut = true;
      resumeRow_ = (row + 1) % kTextRows;
    }
  }
  rowsDue_ = std::find(rowDue_.begin(), rowDue_.end(), true) != rowDue_.end();
  if (!rowsDue_) resumeRow_ = 0;
  if (!borderShown_) PaintBorder();
  PlaceCursor(frame);
  lastCells_ = frame.cells;
  lastColours_ = colours;
  lastCursorCell_ = cursorCell;
  screenKnown_ = true;
  if (capabilities_.synchronizedOutput && !out_.empty()) {
    out_.insert(0, "\x1b[?2026h");
    out_.append("\x1b[?2026l");
  }
  return out_;
}

// A row whose cells moved sideways (a scroller) is shifted by the terminal
// itself, deleting or inserting cells where the change starts, when that
// leaves fewer cells to draw. The cells the shift brings in are not known.
void TerminalRenderer::ShiftRow(int row) {
  const Cell* next = &next_[row * kTextColumns];
  Cell* shown = &shown_[row * kTextColumns];
  auto uncertain = [](const Cell& cell) { return WidthUncertain(cell.glyph); };
  if (!capabilities_.characterEdits) return;
  if (std::any_of(next, next + kTextColumns, uncertain) ||
      std::any_of(shown, shown + kTextColumns, uncertain))
    return;
  auto shows = [](const Cell& wanted, const Cell& onScreen) { return Shows(onScreen, wanted); };
  const int first = int(std::mismatch(next, next + kTextColumns, shown, shows).first - next);
  if (first >= kTextColumns - 1) return;
  // Cells inserted push the row's end beyond the page: only where the
  // terminal ends with it.
  const bool mayInsert = terminalColumns_ == kTextColumns;
  int bestShift = 0, bestCost = ShiftCost(row, first, 0);
  for (int shift = -kLongestShift; shift <= kLongestShift; ++shift) {
    if (shift == 0 || (shift > 0 && !mayInsert)) continue;
    // The first cell after a delete must be one shown further right.
    if (shift < 0 && !Shows(shown[first - shift], next[first])) continue;
    const int cost = ShiftCost(row, first, shift) + 8;  // the move and the edit
    if (cost < bestCost) bestShift = shift, bestCost = cost;
  }
  if (bestShift == 0) return;

  GoTo(first, row);
  // Cells deleted pull in the border beyond the page, and the cells freed
  // at the terminal's right end take the background set (in most
  // terminals, whatever terminfo says): the border's.
  if (bestShift < 0 && terminalColumns_ != kTextColumns) SetColours(BorderCell());
  const int count = bestShift < 0 ? -bestShift : bestShift;
  out_ += "\x1b[";
  if (count > 1) AppendNumber(out_, count);
  out_ += bestShift < 0 ? 'P' : '@';
  if (bestShift < 0) {
    const int lost = count + (capabilities_.deleteBlanksOneMore ? 1 : 0);
    std::copy(shown + first + count, shown + kTextColumns, shown + first);
    std::fill(shown + kTextColumns - lost, shown + kTextColumns, Cell{kUnknownGlyph, 0, 0});
  } else {
    std::copy_backward(shown + first, shown + kTextColumns - count, shown + kTextColumns);
    std::fill(shown + first, shown + first + count, Cell{kUnknownGlyph, 0, 0});
  }
}

// How many cells from first on would differ from the row shown after a
// shift by that many cells (negative: to the left).
int TerminalRenderer::ShiftCost(int row, int first, int shift) const {
  const Cell* next = &next_[row * kTextColumns];
  const Cell* shown = &shown_[row * kTextColumns];
  int differing = 0;
  for (int col = first; col < kTextColumns; ++col) {
    const int from = col - shift;
    const bool inPlace = shift < 0 ? from < kTextColumns : from >= first;
    if (!inPlace || !Shows(shown[from], next[col])) ++differing;
  }
  return differing;
}

TerminalRenderer::DrawState TerminalRenderer::SaveDrawState(int row) const {
  DrawState state{out_.size(), {}, fgCode_, bgCode_, boldSet_, blinkSet_, col_, row_};
  std::copy_n(shown_.begin() + row * kTextColumns, kTextColumns, state.shownRow.begin());
  return state;
}

void TerminalRenderer::RestoreDrawState(int row, const DrawState& state) {
  out_.resize(state.bytes);
  std::copy(state.shownRow.begin(), state.shownRow.end(), shown_.begin() + row * kTextColumns);
  fgCode_ = state.fgCode;
  bgCode_ = state.bgCode;
  boldSet_ = state.boldSet;
  blinkSet_ = state.blinkSet;
  col_ = state.col;
  row_ = state.row;
}

// A row is drawn as its changes come, left to right; where bytes count
// most, also a colour at a time, alone and after its most common changed
// cell was painted first (repeated, or erased to the row's end where the
// terminal has no repeat), and the shortest is kept: bands behind a logo
// are then a colour change for each kind of edge, not for each edge, and
// one repeat or erase for each stretch between the logo's cells.
void TerminalRenderer::DrawRow(int row) {
  if (!capabilities_.fewestBytes) return DrawChanges(row);
  const DrawState start = SaveDrawState(row);
  DrawChanges(row);
  std::string shortest = out_.substr(start.bytes);
  DrawState shortestState = SaveDrawState(row);
  enum class First { Nothing, Stretches, Across };
  auto tryByColours = [&](First paint) {
    RestoreDrawState(row, start);
    if (paint != First::Nothing && capabilities_.repeat) PaintCommonCell(row, paint == First::Across);
    if (paint != First::Nothing && !capabilities_.repeat) EraseCommonCell(row);
    DrawByColours(row);
    if (out_.size() - start.bytes >= shortest.size()) return;
    shortest = out_.substr(start.bytes);
    shortestState = SaveDrawState(row);
  };
  tryByColours(First::Nothing);
  tryByColours(First::Stretches);
  if (capabilities_.repeat) tryByColours(First::Across);
  RestoreDrawState(row, start);
  out_ += shortest;
  RestoreDrawState(row, shortestState);
}

// The changed cells of the row, those of one set of colours after another.
void TerminalRenderer::DrawByColours(int row) {
  const Cell* next = &next_[row * kTextColumns];
  const Cell* shown = &shown_[row * kTextColumns];
  auto sameColours = [](const Cell& a, const Cell& b) { return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink; };
  for (int first = 0; first < kTextColumns; ++first) {
    if (Shows(shown[first], next[first])) continue;
    const Cell colours = next[first];
    for (int col = first; col < kTextColumns;) {
      if (!Shows(shown[col], next[col]) && sameColours(next[col], colours)) {
        col = DrawRun(col, row);
      } else {
        ++col;
      }
    }
  }
}

void TerminalRenderer::DrawChanges(int row) {
  const Cell* next = &next_[row * kTextColumns];
  const Cell* shown = &shown_[row * kTextColumns];
  for (int col = 0; col < kTextColumns;) {
    if (Shows(shown[col], next[col])) {
      ++col;
    } else {
      col = DrawRun(col, row);
    }
  }
}

// The changed cell the row has most of, and how many of it.
std::pair<TerminalRenderer::Cell, int> TerminalRenderer::CommonChange(int row) const {
  const Cell* next = &next_[row * kTextColumns];
  const Cell* shown = &shown_[row * kTextColumns];
  std::array<bool, kTextColumns> changed{};
  for (int col = 0; col < kTextColumns; ++col) changed[col] = !Shows(shown[col], next[col]);
  Cell common;
  int most = 0;
  for (int col = 0; col < kTextColumns; ++col) {
    int count = 0;
    for (int other = col; other < kTextColumns && changed[col]; ++other) count += changed[other] && next[other] == next[col];
    if (count > most) most = count, common = next[col];
  }
  return {common, most};
}

// The changed cell the row has most of, painted over each stretch of
// changed cells (or, across, over the whole row) from the first to the last
// it holds: what else lies between, changed or not, is drawn over it next.
void TerminalRenderer::PaintCommonCell(int row, bool across) {
  const Cell* next = &next_[row * kTextColumns];
  const Cell* shown = &shown_[row * kTextColumns];
  const auto [common, most] = CommonChange(row);
  if (most < 2 || (common.glyph >= 0x80 && !capabilities_.codePage437)) return;
  const int end = AtTerminalsEnd(kTextColumns - 1, row) ? kTextColumns - 1 : kTextColumns;
  for (int col = 0; col < end;) {
    int first = -1, last = -1, stop = col;
    for (; stop < end && (across || !Shows(shown[stop], next[stop])); ++stop) {
      if (across && Shows(shown[stop], next[stop])) continue;
      if (next[stop] != common) continue;
      if (first < 0) first = stop;
      last = stop;
    }
    if (first >= 0) PaintSpan(first, row, common, last - first + 1);
    col = std::max(stop, col + 1);
  }
}

// The changed cell the row has most of, where it is a blank, erased from
// the first cell it changes to the row's end (EL): what else lies there,
// changed or not, is drawn over it next.
void TerminalRenderer::EraseCommonCell(int row) {
  const auto [common, most] = CommonChange(row);
  if (most < 2 || common.glyph != U' ' || common.fg != kAnyColour || !capabilities_.backgroundErase ||
      terminalColumns_ > kTextColumns)
    return;
  const Cell* next = &next_[row * kTextColumns];
  const Cell* shown = &shown_[row * kTextColumns];
  int first = 0;
  while (Shows(shown[first], next[first]) || next[first] != common) ++first;
  GoTo(first, row);
  SetColours(common);
  out_ += "\x1b[K";
  std::fill(shown_.begin() + row * kTextColumns + first, shown_.begin() + (row + 1) * kTextColumns,
            Cell{U' ', kUnknownColour, bgCode_});
}

// count cells from col painted as cell: written, then repeated.
void TerminalRenderer::PaintSpan(int col, int row, const Cell& cell, int count) {
  DrawCell(col, row, cell);
  Repeat(col + 1, row, count - 1);
}

// Draws the cell at col, and the cells like it that follow it: repeated by
// the terminal (REP) or erased in the background colour (ECH) where that is
// shorter than sending them. Returns the column after the cells drawn.
int TerminalRenderer::DrawRun(int col, int row) {
  const Cell* next = &next_[row * kTextColumns];
  const Cell* shown = &shown_[row * kTextColumns];
  const Cell& cell = next[col];
  // Erased cells keep no foreground that every terminal agrees on.
  const bool erasable = cell.glyph == U' ' && cell.fg == kAnyColour && capabilities_.backgroundErase;
  // Only an ASCII character is repeated: some terminals that have REP (tmux)
  // repeat no other and leave the rest of the run unwritten.
  const bool repeatable = capabilities_.repeat && (cell.glyph < 0x80 || capabilities_.codePage437);
  if (!erasable && !repeatable) {
    DrawCell(col, row, cell);
    return col + 1;
  }
  // Erasing to the row's end with EL where ECH stops short of the last
  // column or is not known; that writes nothing, so it may reach the bottom
  // right cell too.
  const bool eraseLine = erasable && (!capabilities_.eraseCharacters || !capabilities_.eraseReachesLastColumn) &&
                         terminalColumns_ <= kTextColumns;
  int run = int(std::find_if(next + col, next + kTextColumns, [&](const Cell& c) { return c != cell; }) - (next + col));
  auto digits = [](int n) { return n < 10 ? 1 : 2; };
  auto changesAfterRun = [&] {
    return !std::equal(next + col + run, next + kTextColumns, shown + col + run,
                       [](const Cell& wanted, const Cell& onScreen) { return Shows(onScreen, wanted); });
  };
  const bool toLineEnd = eraseLine && col + run == kTextColumns;
  // A repeat into the bottom right cell would scroll a terminal that wraps at once.
  if (!toLineEnd && AtTerminalsEnd(kTextColumns - 1, row)) run = std::max(1, std::min(run, kTextColumns - 1 - col));

  const bool erasedShorter = toLineEnd ? run >= 3 : capabilities_.eraseCharacters && run > 3 + digits(run);
  if (erasable && erasedShorter && (!repeatable || !changesAfterRun())) {
    GoTo(col, row);
    SetColours(cell);
    if (toLineEnd) {
      out_ += "\x1b[K";
    } else {
      out_ += "\x1b[";
      AppendNumber(out_, run);
      out_ += 'X';
    }
    std::fill_n(shown_.begin() + row * kTextColumns + col, run, Cell{U' ', kUnknownColour, bgCode_});
    return col + run;
  }
  DrawCell(col, row, cell);
  const int repeats = run - 1;
  if (repeatable && repeats > 3 + digits(repeats)) {
    Repeat(col + 1, row, repeats);
    return col + run;
  }
  return col + 1;
}

// The cell just drawn, again in count cells from col: by REP where that is
// shorter.
void TerminalRenderer::Repeat(int col, int row, int count) {
  if (count <= 3 + (count < 10 ? 1 : 2)) {
    const Cell cell = shown_[row * kTextColumns + col - 1];
    for (int at = col; at < col + count; ++at) DrawCell(at, row, cell);
    return;
  }
  out_ += "\x1b[";
  AppendNumber(out_, count);
  out_ += 'b';
  std::fill_n(shown_.begin() + row * kTextColumns + col, count, shown_[row * kTextColumns + col - 1]);
  col_ = col + count;
  // Near the right margin some terminals (libvterm) misplace the cursor
  // after a repeat: the next cell is reached by an absolute move.
  if (col_ >= kTextColumns - 1) col_ = row_ = -1;
}

void TerminalRenderer::DrawCell(int col, int row, const Cell& cell) {
  if (AtTerminalsEnd(col, row)) {
    DrawLastCell(col, row, cell);
    return;
  }
  GoTo(col, row);
  SetColours(cell);
  AppendGlyph(cell.glyph);
  Wrote(col, row, cell.glyph);
  col_ = col + 1;
  row_ = row;
  // At the last column the terminal waits to wrap: its column is not col + 1.
  if (col_ >= kTextColumns || WidthUncertain(cell.glyph)) col_ = row_ = -1;
}

// The bottom right cell of a terminal that wraps at once, where writing it
// would scroll.
bool TerminalRenderer::AtTerminalsEnd(int col, int row) const {
  return capabilities_.lastColumnWraps && col == kTextColumns - 1 && row == kTextRows - 1 &&
         terminalColumns_ <= kTextColumns && terminalRows_ <= kTextRows;
}

void TerminalRenderer::Wrote(int col, int row, char32_t glyph) {
  shown_[row * kTextColumns + col] = Cell{glyph, fgCode_, bgCode_, blinkSet_ && !iceOn_};
}

// The bottom right cell of a terminal that wraps at once: written one cell
// to the left and pushed into place as the cell to the left is written
// again, inserted (by ICH before it, or in insert mode). Without insertion
// it is left as it is.
void TerminalRenderer::DrawLastCell(int col, int row, const Cell& cell) {
  if (!capabilities_.characterEdits && !capabilities_.insertMode) return;
  const Cell& left = next_[row * kTextColumns + col - 1];
  GoTo(col - 1, row);
  SetColours(cell);
  AppendGlyph(cell.glyph);
  Wrote(col, row, cell.glyph);
  out_ += "\x1b[D";
  SetColours(left);
  out_ += capabilities_.characterEdits ? "\x1b[@" : "\x1b[4h";
  AppendGlyph(left.glyph);
  if (!capabilities_.characterEdits) out_ += "\x1b[4l";
  Wrote(col - 1, row, left.glyph);
  col_ = col;
  row_ = row;
}

// Puts the cursor at (col, row): by writing over a short gap of cells that
// are shown already, or by a move.
void TerminalRenderer::GoTo(int col, int row) {
  if (row_ == row && col_ == col) return;
  if (row_ == row && col_ >= 0 && col_ < col && CanOverwriteGap(row, col_, col)) {
    for (int gap = col_; gap < col; ++gap) {
      const char32_t glyph = next_[row * kTextColumns + gap].glyph;
      AppendGlyph(glyph);
      Wrote(gap, row, glyph);
    }
    col_ = col;
  } else {
    MoveTo(col, row);
  }
}

bool TerminalRenderer::CanOverwriteGap(int row, int fromCol, int toCol) const {
  if (toCol - fromCol > kLongestOverwrittenGap) return false;
  for (int col = fromCol; col < toCol; ++col) {
    const Cell& cell = next_[row * kTextColumns + col];
    if (cell.glyph >= 0x80 || cell.bg != bgCode_ || cell.blink != (blinkSet_ && !iceOn_)) return false;
    if (cell.fg != kAnyColour && cell.fg != fgCode_) return false;
  }
  return true;
}

// One cell back (to the cell under the cursor, just drawn) is a backspace;
// within the row the cursor goes forward by its distance, and where bytes
// count most back by it too.
void TerminalRenderer::MoveTo(int col, int row) {
  if (row_ == row && col_ == col + 1) {
    out_ += '\b';
    col_ = col;
    return;
  }
  out_ += "\x1b[";
  if (row_ == row && col_ >= 0 && (col_ < col || capabilities_.fewestBytes)) {
    if (std::abs(col - col_) > 1) AppendNumber(out_, std::abs(col - col_));
    out_ += col > col_ ? 'C' : 'D';
  } else {
    if (row > 0) AppendNumber(out_, row + 1);
    if (col > 0) {
      out_ += ';';
      AppendNumber(out_, col + 1);
    }
    out_ += 'H';
  }
  col_ = col;
  row_ = row;
}

void TerminalRenderer::SetColours(const Cell& cell) {
  if (capabilities_.colours == ColourDepth::AnsiBbs) {
    SetBbsColours(cell);
    return;
  }
  const uint32_t fg = cell.fg, bg = cell.bg;
  // A blank shows no foreground: keep whatever is set.
  const bool fgChanges = fg != kAnyColour && fg != fgCode_;
  const bool bgChanges = bg != bgCode_;
  if (!fgChanges && !bgChanges) return;
  out_ += "\x1b[";
  if (fgChanges) AppendColour(false, fg);
  if (fgChanges && bgChanges) out_ += ';';
  if (bgChanges) AppendColour(true, bg);
  out_ += 'm';
  if (fgChanges) fgCode_ = fg;
  bgCode_ = bg;
}

// ANSI-BBS colours: codes 30-37 and 40-47, bold for a bright foreground and
// blink for a blinking cell or (iCE colours) a bright background. Turning
// bold or blink off takes a reset, which terminals of the kind all know, or
// 22 and 25 where the terminal knows them.
void TerminalRenderer::SetBbsColours(const Cell& cell) {
  const uint32_t known = fgCode_ == kUnknownColour ? 7 : fgCode_;
  const uint32_t fg = cell.fg == kAnyColour ? known : cell.fg;
  const bool bold = fg >= 8;
  const bool blink = iceOn_ ? cell.bg >= 8 : cell.blink;
  const bool boldOff = boldSet_ && !bold, blinkOff = blinkSet_ && !blink;
  const bool reset = fgCode_ == kUnknownColour || bgCode_ == kUnknownColour ||
                     ((boldOff || blinkOff) && !capabilities_.attributesOff);
  std::string codes;
  auto add = [&codes](int code) {
    if (!codes.empty()) codes += ';';
    AppendNumber(codes, code);
  };
  if (reset) add(0);
  if (!reset && boldOff) add(22);
  if (!reset && blinkOff) add(25);
  if (bold && (reset || !boldSet_)) add(1);
  if (blink && (reset || !blinkSet_)) add(5);
  if (reset || (fg & 7) != (fgCode_ & 7)) add(30 + int(fg & 7));
  if (reset || (cell.bg & 7) != (bgCode_ & 7)) add(40 + int(cell.bg & 7));
  fgCode_ = fg;
  bgCode_ = cell.bg;
  boldSet_ = bold;
  blinkSet_ = blink;
  if (codes.empty()) return;
  out_ += "\x1b[";
  out_ += codes;
  out_ += 'm';
}

uint32_t TerminalRenderer::Encode(Rgb8 colour) {
  const uint32_t rgb = uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
  if (capabilities_.colours == ColourDepth::TrueColour) return rgb;
  Encoded& slot = encoded_[(rgb * 2654435761u) >> 24];
  if (slot.code == kUnknownColour || !(slot.colour == colour)) {
    slot.colour = colour;
    slot.code = capabilities_.colours == ColourDepth::Palette256 ? NearestOf256(colour) : NearestAnsi(colour);
  }
  return slot.code;
}

void TerminalRenderer::AppendColour(bool background, uint32_t code) {
  switch (capabilities_.colours) {
    case ColourDepth::TrueColour:
      out_ += background ? "48;2;" : "38;2;";
      AppendNumber(out_, int(code >> 16));
      out_ += ';';
      AppendNumber(out_, int(code >> 8 & 0xFF));
      out_ += ';';
      AppendNumber(out_, int(code & 0xFF));
      break;
    case ColourDepth::Palette256:
      out_ += background ? "48;5;" : "38;5;";
      AppendNumber(out_, int(code));
      break;
    case ColourDepth::AnsiBbs:
    case ColourDepth::Ansi16:
      AppendNumber(out_, int(code < 8 ? (background ? 40 : 30) + code : (background ? 100 : 90) + code - 8));
      break;
  }
}

// The cursor: hidden when its start line has bit 5 set or lies below its
// end line; a short one is an underline, anything taller a block.
TerminalRenderer::CursorLook TerminalRenderer::LookOf(const Frame& frame) {
  const int start = frame.cursorStart, end = frame.cursorEnd;
  const int cellHeight = end < 8 ? 8 : 16;
  if ((start & 0x20) || start > end) return CursorLook::Hidden;
  return (end - start + 1) * 4 <= cellHeight ? CursorLook::Underline : CursorLook::Block;
}

// The page's cell under the visible cursor; -1 for none.
int TerminalRenderer::CursorCellOf(const Frame& frame) {
  const bool onPage = frame.cursorCol < kTextColumns && frame.cursorRow < kTextRows;
  if (LookOf(frame) == CursorLook::Hidden || !onPage) return -1;
  return frame.cursorRow * kTextColumns + frame.cursorCol;
}

void TerminalRenderer::PlaceCursor(const Frame& frame) {
  const CursorLook look = LookOf(frame);
  if (look != CursorLook::Hidden && (col_ != frame.cursorCol || row_ != frame.cursorRow)) {
    MoveTo(frame.cursorCol, frame.cursorRow);
  }
  if (look == cursorLook_) return;
  if (look == CursorLook::Hidden) {
    out_ += "\x1b[?25l";
  } else {
    if (cursorLook_ == CursorLook::Hidden || cursorLook_ == CursorLook::Unknown) out_ += "\x1b[?25h";
    if (!capabilities_.cursorShapes) {
      cursorLook_ = look;
      return;
    }
    const bool underline = look == CursorLook::Underline;
    if (capabilities_.linuxConsoleCursor) {
      out_ += underline ? "\x1b[?2c" : "\x1b[?6c";
    } else {
      out_ += underline ? "\x1b[3 q" : "\x1b[1 q";  // blinking, as on the PC
    }
  }
  cursorLook_ = look;
}

void TerminalRenderer::SetTerminalSize(int columns, int rows) {
  if (columns == terminalColumns_ && rows == terminalRows_) return;
  terminalColumns_ = columns;
  terminalRows_ = rows;
  borderShown_ = false;
}

// Beyond the page the terminal shows black, as a VGA monitor shows its
// border: the columns right of the page, then the rows below it.
void TerminalRenderer::PaintBorder() {
  borderShown_ = true;
  const Cell border = BorderCell();
  if (terminalColumns_ > kTextColumns) {
    for (int row = 0; row < kTextRows; ++row) {
      MoveTo(kTextColumns, row);
      SetColours(border);
      EraseToEnd(terminalColumns_ - kTextColumns);
    }
  }
  for (int row = kTextRows; row < terminalRows_; ++row) {
    MoveTo(0, row);
    SetColours(border);
    if (capabilities_.backgroundErase) {
      out_ += "\x1b[J";  // to the end of the screen
      break;
    }
    EraseToEnd(terminalColumns_);
  }
  col_ = row_ = -1;
}

// Blanks in the background set from the cursor to the row's end, cells of
// them: erased where erased cells take that background, else written.
void TerminalRenderer::EraseToEnd(int cells) {
  if (capabilities_.backgroundErase) {
    out_ += "\x1b[K";
  } else if (capabilities_.repeat && cells > 6) {
    out_ += " \x1b[";
    AppendNumber(out_, cells - 1);
    out_ += 'b';
  } else {
    out_.append(size_t(cells), ' ');
  }
}

std::string TerminalRenderer::RemoveBorder() {
  std::string bytes;
  if (!borderShown_ || (terminalColumns_ <= kTextColumns && terminalRows_ <= kTextRows)) return bytes;
  bytes = "\x1b[49m";
  if (terminalColumns_ > kTextColumns) {
    for (int row = 0; row < kTextRows; ++row) bytes += CursorTo(kTextColumns, row) + "\x1b[K";
  }
  if (terminalRows_ > kTextRows) bytes += CursorTo(0, kTextRows) + "\x1b[J";
  borderShown_ = false;
  bgCode_ = kUnknownColour;
  col_ = row_ = -1;
  return bytes;
}
