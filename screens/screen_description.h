// A screen described cell by cell, the form in which the stored screens are
// written down before they are crunched: 24 rows of 80 cells, with builders
// for the pieces the screens are made of. All of it works at compile time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screens/crunched_image.h"

constexpr int kImageRows = 24;  // every stored screen leaves row 25 alone

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLowerHalfBlock = 220;
constexpr uint8_t kUpperHalfBlock = 223;
constexpr uint8_t kFullBlock = 219;

struct Cell {
  uint8_t character = kBlank;
  uint8_t attribute = 0x0F;
  constexpr bool operator==(const Cell&) const = default;
};

// A row is written from column 1 to its last non-blank cell; blanks after it
// are not part of the screen.
using ScreenDescription = std::array<std::array<Cell, kTextColumns>, kImageRows>;

constexpr Cell& CellAt(ScreenDescription& screen, int col, int row) { return screen[row - 1][col - 1]; }

// `count` cells of `character` from (col, row).
constexpr void PutRun(ScreenDescription& screen, int col, int row, int count, uint8_t character,
                      uint8_t attribute) {
  for (int i = 0; i < count; ++i) CellAt(screen, col + i, row) = {character, attribute};
}

// Text in one attribute from (col, row).
constexpr void PutText(ScreenDescription& screen, int col, int row, std::string_view text,
                       uint8_t attribute) {
  for (char c : text) CellAt(screen, col++, row) = {static_cast<uint8_t>(c), attribute};
}

// The attribute a text row gives a character: capitals dark grey, small
// letters light grey, digits cyan, other marks white; a blank takes the
// attribute of the cell to its left.
constexpr uint8_t ColourRuleAttribute(char c, uint8_t left) {
  if (c >= 'A' && c <= 'Z') return 0x08;
  if (c >= 'a' && c <= 'z') return 0x07;
  if (c >= '0' && c <= '9') return 0x03;
  if (c == ' ') return left;
  return 0x0F;
}

// A text row in the colour rule, from column 1: leading blanks in white, then
// `text` from column `firstCol`.
constexpr void PutColourRuleRow(ScreenDescription& screen, int row, int firstCol, std::string_view text) {
  PutRun(screen, 1, row, firstCol - 1, kBlank, 0x0F);
  uint8_t attribute = 0x0F;
  int col = firstCol;
  for (char c : text) {
    attribute = ColourRuleAttribute(c, attribute);
    CellAt(screen, col++, row) = {static_cast<uint8_t>(c), attribute};
  }
}

// The three-row bar at rows 2 to 4, columns 1 to 77, with `caption` in black
// on light grey on row 3 from column `captionCol`.
constexpr void PutTitleBar(ScreenDescription& screen, std::string_view caption, int captionCol) {
  constexpr int kFirst = 3, kLast = 77;
  constexpr int kInner = kLast - kFirst - 1;  // columns 4 to 76
  PutRun(screen, 1, 2, kFirst - 1, kBlank, 0x0F);
  CellAt(screen, kFirst, 2) = {kLowerHalfBlock, 0x78};
  PutRun(screen, kFirst + 1, 2, kInner, kUpperHalfBlock, 0x7F);
  CellAt(screen, kLast, 2) = {kFullBlock, 0x7F};

  const int captionEnd = captionCol + static_cast<int>(caption.size());
  PutRun(screen, 1, 3, kFirst - 1, kBlank, 0x0F);
  CellAt(screen, kFirst, 3) = {kFullBlock, 0x08};
  PutRun(screen, kFirst + 1, 3, captionCol - (kFirst + 1), kFullBlock, 0x07);
  PutText(screen, captionCol, 3, caption, 0x70);
  PutRun(screen, captionEnd, 3, kLast - captionEnd, kFullBlock, 0x07);
  CellAt(screen, kLast, 3) = {kFullBlock, 0x7F};

  PutRun(screen, 1, 4, kFirst - 1, kBlank, 0x0F);
  CellAt(screen, kFirst, 4) = {kFullBlock, 0x78};
  PutRun(screen, kFirst + 1, 4, kInner, kLowerHalfBlock, 0x78);
  CellAt(screen, kLast, 4) = {kUpperHalfBlock, 0x7F};
}

// A row of block art from column 1, drawn as text with the characters
// "█", "▀", "▄" and blanks (UTF-8), all in one attribute.
constexpr void PutBlockRow(ScreenDescription& screen, int row, std::string_view art, uint8_t attribute) {
  int col = 1;
  for (size_t i = 0; i < art.size(); ++col) {
    if (art[i] == ' ') {
      CellAt(screen, col, row) = {kBlank, attribute};
      ++i;
      continue;
    }
    // The three blocks are U+2588, U+2580 and U+2584: E2 96 88/80/84.
    const std::string_view bytes = art.substr(i, 3);
    uint8_t block = 0;
    if (bytes == "\u2588")
      block = kFullBlock;
    else if (bytes == "\u2580")
      block = kUpperHalfBlock;
    else if (bytes == "\u2584")
      block = kLowerHalfBlock;
    else
      throw "block art holds only blanks and the three block characters";
    CellAt(screen, col, row) = {block, attribute};
    i += 3;
  }
}
