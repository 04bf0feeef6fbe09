// Frames turned into the escape sequences that show them on a terminal: only
// the cells that changed since the last frame, colours only where they
// change, the cursor moved only where the next change is not adjacent.
// A pure object: a frame goes in, bytes come out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/host.h"

enum class ColourDepth {
  TrueColour,  // 24-bit
  Palette256,  // the xterm 256-colour palette
  Ansi16,      // the 16 ANSI colours
};

struct TerminalCapabilities {
  ColourDepth colours = ColourDepth::TrueColour;
  bool synchronizedOutput = false;  // mode 2026: the frame shows all at once
};

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// One cell as the terminal is to show it.
struct ShownCell {
  char32_t glyph = U' ';
  Rgb8 fg, bg;  // a blank's fg equals its bg: it shows no foreground
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// What the cell at (col, row) of the frame looks like: the character in its
// colours and blink phase, colour 0 taken from the scan lines it covers.
ShownCell ShowCell(const Frame& frame, int col, int row);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(TerminalCapabilities capabilities) : capabilities_(capabilities) {}

  // The bytes that turn the screen from the last rendered frame into this one.
  std::string Render(const Frame& frame);
  // The terminal's screen is unknown (cleared, resized): repaint it all next.
  void Invalidate();

 private:
  static constexpr uint32_t kUnknownColour = 0xFFFFFFFF;
  enum class CursorLook { Unknown, Hidden, Underline, Block };

  void DrawCell(int col, int row, const ShownCell& cell);
  void MoveTo(int col, int row);
  bool CanOverwriteGap(int row, int fromCol, int toCol) const;
  void SetColours(const ShownCell& cell);
  uint32_t Encode(Rgb8 colour) const;
  void AppendColour(bool background, uint32_t code);
  void PlaceCursor(const Frame& frame);

  TerminalCapabilities capabilities_;
  std::array<ShownCell, kTextColumns * kTextRows> shown_{};
  std::array<ShownCell, kTextColumns * kTextRows> next_{};
  bool screenKnown_ = false;
  uint32_t fgCode_ = kUnknownColour, bgCode_ = kUnknownColour;
  int col_ = -1, row_ = -1;  // where the terminal's cursor is; -1 unknown
  CursorLook cursorLook_ = CursorLook::Unknown;
  std::string out_;
};
