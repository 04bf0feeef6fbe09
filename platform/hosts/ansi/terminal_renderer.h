// Frames turned into the escape sequences that show them on a terminal: only
// the cells that changed since the last frame, colours only where they
// change, the cursor moved only where the next change is not adjacent, runs
// of one cell repeated or erased, a row moved sideways shifted in place.
// The cell under the cursor always carries its foreground; what lies beyond
// the page is black, as a monitor's border.
// A pure object: a frame goes in, bytes come out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/machine/host.h"

enum class ColourDepth {
  TrueColour,  // 24-bit
  Palette256,  // the xterm 256-colour palette
  Ansi16,      // the 16 ANSI colours
  // The 16 colours as BBS terminals take them: SGR 30-37 and 40-47, bold for
  // the bright foregrounds, blink for attribute bit 7 (the terminal blinks
  // the cell itself), bright backgrounds only with iCE colours.
  AnsiBbs,
};

struct TerminalCapabilities {
  ColourDepth colours = ColourDepth::TrueColour;
  bool synchronizedOutput = false;  // mode 2026: the frame shows all at once
  bool linuxConsoleCursor = false;  // cursor shape by CSI ? n c, not CSI n SP q
  bool repeat = false;              // REP (CSI n b) repeats the last character
  bool backgroundErase = true;      // erased cells take the background colour set
  bool codePage437 = false;         // characters go out as code page 437 bytes, not UTF-8
  bool cursorShapes = true;         // the cursor's shape may be set (else only shown or hidden)
  bool characterEdits = true;       // cells may be inserted and deleted (ICH, DCH)
  // Without characterEdits: IRM (CSI 4 h) makes what is written push the
  // row's cells right (VT102).
  bool insertMode = false;
  // ECH (CSI n X) erases cells where the cursor is (a VT220's; a VT102
  // erases only to the row's end, EL).
  bool eraseCharacters = true;
  // ECH erases up to the terminal's last column (CTerm's stops before it).
  bool eraseReachesLastColumn = true;
  // DCH blanks one cell more than it deletes, the last one pulled in (CTerm).
  bool deleteBlanksOneMore = false;
  // With AnsiBbs: SGR 22 and 25 turn bold and blink off (else a reset does).
  bool attributesOff = false;
  // Bytes count more than time (a BBS caller's link): a row is drawn two
  // ways and the shorter kept, and the cursor goes back by CUB.
  bool fewestBytes = false;
  // A character written in the last column moves the cursor on at once
  // (BBS terminals): the bottom right cell must be written without a scroll.
  bool lastColumnWraps = false;
  // With AnsiBbs: CSI ? 33 h makes blink a bright background (iCE colours).
  bool iceColours = false;
};

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

class TerminalRenderer {
 public:
  explicit TerminalRenderer(TerminalCapabilities capabilities) : capabilities_(capabilities) {}

  // The bytes that turn the screen from the last rendered frame into this one.
  // With mostBytes, rows are drawn until their bytes reach it (one row at
  // least), so that a slow link gets a part of the frame rather than a queue:
  // the rows left stay due, and a frame whose page is as before resumes with
  // them, one whose page changed starts at the top again.
  std::string Render(const Frame& frame, size_t mostBytes = SIZE_MAX);
  // Whether the last Render left rows to draw.
  bool RowsDue() const { return rowsDue_; }
  // The terminal's screen is unknown (cleared, resized): repaint it all next.
  void Invalidate();
  // The terminal's size (0 where not known): where it is larger than the
  // page, what lies beyond is painted black, and painted again after a
  // change; a shifted row must not pull colour into the columns beyond it.
  void SetTerminalSize(int columns, int rows);
  // The bytes that give what lies beyond the page the terminal's own
  // background again (at the end: the page itself stays).
  std::string RemoveBorder();

 private:
  static constexpr uint32_t kUnknownColour = 0xFFFFFFFF;
  // The foreground of a cell to show that shows none (a blank): any will do.
  static constexpr uint32_t kAnyColour = 0xFFFFFFFE;
  // A cell whose content on the terminal is not known: never equal to one shown.
  static constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;
  enum class CursorLook { Unknown, Hidden, Underline, Block };
  // A cell as the terminal is to show it, or as it shows it: its colours as
  // sent (a foreground not known is kUnknownColour).
  struct Cell {
    char32_t glyph = U' ';
    uint32_t fg = 0, bg = 0;
    bool blink = false;  // the terminal blinks it (AnsiBbs)
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  // Whether the cell shown on the terminal looks as the one wanted.
  static bool Shows(const Cell& shown, const Cell& wanted) {
    return shown.glyph == wanted.glyph && shown.bg == wanted.bg && shown.blink == wanted.blink &&
           (wanted.fg == kAnyColour || shown.fg == wanted.fg);
  }
  // The colours of one frame in 8 bits: the 16 attribute colours, and
  // colour 0 as the mean of each row's upper and lower eight scan lines and
  // of all 16.
  struct FrameColours {
    std::array<Rgb8, 16> palette{};
    std::array<Rgb8, kTextRows> upper0{}, lower0{}, whole0{};
    bool blinkEnabled = false, blinkOn = false;
    FrameColours() = default;
    explicit FrameColours(const Frame& frame);
    bool SameRow(const FrameColours& other, int row) const;
    Rgb8 Upper(int index, int row) const { return index == 0 ? upper0[row] : palette[index]; }
    Rgb8 Lower(int index, int row) const { return index == 0 ? lower0[row] : palette[index]; }
    Rgb8 Whole(int index, int row) const { return index == 0 ? whole0[row] : palette[index]; }
  };

  Cell ShowCell(const Frame& frame, const FrameColours& colours, int col, int row, bool underCursor);
  char32_t Glyph(uint8_t c) const;
  bool DarkBackgrounds() const;
  void AppendGlyph(char32_t glyph);
  Cell Halves(char32_t upperHalf, uint32_t upper, uint32_t lower) const;
  void UseIceColours(const Frame& frame);
  void DrawLastCell(int col, int row, const Cell& cell);
  void SetBbsColours(const Cell& cell);
  void ShiftRow(int row);
  int ShiftCost(int row, int first, int shift) const;
  // What drawing a row changes: to draw it two ways and keep the shorter.
  struct DrawState {
    size_t bytes = 0;
    std::array<Cell, kTextColumns> shownRow{};
    uint32_t fgCode = 0, bgCode = 0;
    bool boldSet = false, blinkSet = false;
    int col = -1, row = -1;
  };
  DrawState SaveDrawState(int row) const;
  void RestoreDrawState(int row, const DrawState& state);
  void DrawRow(int row);
  void DrawChanges(int row);
  void DrawByColours(int row);
  std::pair<Cell, int> CommonChange(int row) const;
  void PaintCommonCell(int row, bool across);
  void EraseCommonCell(int row);
  void PaintSpan(int col, int row, const Cell& cell, int count);
  int DrawRun(int col, int row);
  void Repeat(int col, int row, int count);
  void DrawCell(int col, int row, const Cell& cell);
  bool AtTerminalsEnd(int col, int row) const;
  // Notes the glyph written at (col, row), in the colours set.
  void Wrote(int col, int row, char32_t glyph);
  void GoTo(int col, int row);
  void MoveTo(int col, int row);
  bool CanOverwriteGap(int row, int fromCol, int toCol) const;
  void SetColours(const Cell& cell);
  uint32_t Encode(Rgb8 colour);
  void AppendColour(bool background, uint32_t code);
  static CursorLook LookOf(const Frame& frame);
  static int CursorCellOf(const Frame& frame);
  void PlaceCursor(const Frame& frame);
  void PaintBorder();
  void EraseToEnd(int cells);
  Cell BorderCell() { return Cell{U' ', kAnyColour, Encode(Rgb8{})}; }

  TerminalCapabilities capabilities_;
  int terminalColumns_ = 0, terminalRows_ = 0;
  bool borderShown_ = false;  // painted for the terminal's size
  std::array<Cell, kTextColumns * kTextRows> shown_{};
  std::array<Cell, kTextColumns * kTextRows> next_{};
  bool screenKnown_ = false;
  // Rows a Render cut short did not draw, and the row the next one resumes at.
  std::array<bool, kTextRows> rowDue_{};
  bool rowsDue_ = false;
  int resumeRow_ = 0;
  // What the last frame was made of, to pass over rows that did not change.
  std::array<uint8_t, kPageBytes> lastCells_{};
  FrameColours lastColours_;
  int lastCursorCell_ = -1;  // the cell under the cursor in the last frame; -1 none
  uint32_t fgCode_ = kUnknownColour, bgCode_ = kUnknownColour;
  // AnsiBbs: the bold and blink attributes set, and whether blink is a
  // bright background (iCE colours on).
  bool boldSet_ = false, blinkSet_ = false;
  bool iceOn_ = false;
  int col_ = -1, row_ = -1;  // where the terminal's cursor is; -1 unknown
  CursorLook cursorLook_ = CursorLook::Unknown;
  std::string out_;
  // Colours already matched to the palette (by a hash of the colour).
  struct Encoded {
    Rgb8 colour;
    uint32_t code = kUnknownColour;
  };
  std::array<Encoded, 256> encoded_{};
};
