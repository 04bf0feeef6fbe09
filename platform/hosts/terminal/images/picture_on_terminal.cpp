/*
 * Chooses from the terminal's replies how it can take the picture, then turns frames into the
 * bytes that show it. Update hands the frame to the screen, whose draw tells which scan lines to
 * send; Whole sends the picture as last drawn, without drawing it again. Kitty gets the full
 * picture for a change of any size, sixel just the cell rows touched.
 */
#include "platform/hosts/terminal/images/picture_on_terminal.h"

#include <algorithm>

#include "platform/hosts/ansi/cursor_position.h"
#include "platform/hosts/picture/sharp_scale.h"
#include "platform/hosts/terminal/images/kitty_image.h"
#include "platform/hosts/terminal/images/sixel_image.h"

namespace {

// Cell sizes a sixel picture is drawn for; any other report is taken for
// a wrong one.
constexpr int kWidestCell = 64, kTallestCell = 128;
constexpr int kSixelRegisters = 256;

std::optional<Pixels> CellOf(const TerminalReplies& replies, int columns, int rows) {
  Pixels cell = replies.cell;
  // Without a reported cell size, the text area's is divided by the grid, rounding down: 1000x600
  // over 100x30 cells gives 10x20.
  if ((cell.width <= 0 || cell.height <= 0) && columns > 0 && rows > 0)
    cell = {replies.textArea.width / columns, replies.textArea.height / rows};
  if (cell.width <= 0 || cell.height <= 0 || cell.width > kWidestCell || cell.height > kTallestCell)
    return std::nullopt;
  return cell;
}

}  // namespace

std::optional<ImageChoice> ChooseImage(const TerminalReplies& replies, int columns, int rows) {
  // Asked before the image protocols, so a multiplexer gets no picture even where kitty graphics
  // were reported.
  if (replies.Multiplexer()) return std::nullopt;
  if (replies.kittyGraphics) return ImageChoice{ImageProtocol::Kitty, {}, 0};
  if (!replies.sixel || rows <= kTextRows) return std::nullopt;
  const std::optional<Pixels> cell = CellOf(replies, columns, rows);
  if (!cell) return std::nullopt;
  // No positive count means the full 256; larger counts are cut to that, since SixelImage keeps
  // its register numbers in bytes.
  const int registers = replies.sixelRegisters > 0 ? std::min(replies.sixelRegisters, kSixelRegisters) : kSixelRegisters;
  return ImageChoice{ImageProtocol::Sixel, {cell->width * kTextColumns, cell->height * kTextRows}, registers};
}

PictureOnTerminal::PictureOnTerminal(const ImageChoice& choice, int64_t startUs)
    : choice_(choice), screen_(startUs) {
  if (choice_.protocol == ImageProtocol::Sixel) scaled_.resize(size_t(choice_.size.width) * size_t(choice_.size.height));
}

std::string PictureOnTerminal::Update(const Frame& frame, int64_t nowUs) {
  screen_.Present(frame);
  for (size_t i = 0; i < attributeColours_.size(); ++i) attributeColours_[i] = Rgb8Of(frame.palette[i]);
  return Show(screen_.Draw(nowUs));
}

std::string PictureOnTerminal::Whole() { return Show({0, kPictureHeight}); }

std::string PictureOnTerminal::Show(LineSpan lines) {
  if (lines.empty()) return "";
  if (choice_.protocol == ImageProtocol::Kitty) return KittyImage(screen_.picture());
  // Whole cell rows, each sixel image starting at a row's top left.
  return SixelRows(lines.firstLine / kGlyphLines, (lines.endLine + kGlyphLines - 1) / kGlyphLines);
}

// The rows drawn with the cursor saved and put back: a sixel image moves it.
std::string PictureOnTerminal::SixelRows(int firstRow, int endRow) {
  const int width = choice_.size.width, height = choice_.size.height;
  // Exact, because ChooseImage makes the page's height a whole number of pixels per row.
  const int cellHeight = height / kTextRows;
  ScaleSharp(screen_.picture().data(), kPictureWidth, kPictureHeight, width, height, scaled_.data(), width,
             firstRow * cellHeight, endRow * cellHeight);
  // Built for each image from the last frame's colours; the image defines the registers it uses,
  // so it needs none from an earlier one.
  SixelPalette palette(attributeColours_, choice_.sixelRegisters);
  return "\x1b" "7" + CursorTo(0, firstRow) +
         SixelImage(scaled_.data(), width, (endRow - firstRow) * cellHeight, palette) + "\x1b" "8";
}

// A sixel image is part of the cells it covers: the page is erased.
std::string PictureOnTerminal::Removal() const {
  if (choice_.protocol == ImageProtocol::Kitty) return std::string(kKittyImageRemoval);
  return "\x1b[0m\x1b[H\x1b[2J";
}

std::unique_ptr<TerminalImage> PictureFor(const TerminalReplies& replies, int columns, int rows, int64_t startUs) {
  const std::optional<ImageChoice> choice = ChooseImage(replies, columns, rows);
  if (!choice) return nullptr;
  return std::make_unique<PictureOnTerminal>(*choice, startUs);
}
