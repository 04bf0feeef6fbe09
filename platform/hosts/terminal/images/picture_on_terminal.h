// The VGA picture on a terminal that shows images: which way it takes them
// (kitty graphics, or sixel at the size of its cells), chosen from its
// answers; and the picture kept as the window keeps it, its changes sent
// as the terminal takes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/ansi/terminal_replies.h"
#include "platform/hosts/picture/picture_screen.h"
#include "platform/hosts/terminal/images/sixel_palette.h"
#include "platform/hosts/terminal/terminal_image.h"

enum class ImageProtocol { Kitty, Sixel };

struct ImageChoice {
  ImageProtocol protocol = ImageProtocol::Kitty;
  Pixels size;            // of the whole page (sixel)
  int sixelRegisters = 0;  // the colours a sixel image may have
  friend bool operator==(const ImageChoice&, const ImageChoice&) = default;
};

// How the terminal of columns x rows cells takes the picture; none where it
// is a multiplexer, shows no images, or tells no cell size for sixel. A sixel
// image ending on the last row scrolls the screen in many terminals, so
// sixel wants a row below the page.
std::optional<ImageChoice> ChooseImage(const TerminalReplies& replies, int columns, int rows);

class PictureOnTerminal : public TerminalImage {
 public:
  // The cursor's blink counts from startUs.
  PictureOnTerminal(const ImageChoice& choice, int64_t startUs);

  std::string Update(const Frame& frame, int64_t nowUs) override;
  std::string Whole() override;
  bool Changed(int64_t nowUs) const override { return screen_.Changed(nowUs); }
  std::optional<int64_t> NextChangeUs(int64_t nowUs) const override { return screen_.NextBlinkUs(nowUs); }
  std::string Removal() const override;

 private:
  // The bytes that show the picture's scan lines of lines.
  std::string Show(LineSpan lines);
  std::string SixelRows(int firstRow, int endRow);

  ImageChoice choice_;
  PictureScreen screen_;
  std::array<uint32_t, 16> attributeColours_{};  // of the last frame
  std::vector<uint32_t> scaled_;                  // sixel: the picture at the page's size in pixels
};

// The picture for the terminal, or none where it shows no images.
std::unique_ptr<TerminalImage> PictureFor(const TerminalReplies& replies, int columns, int rows, int64_t startUs);
