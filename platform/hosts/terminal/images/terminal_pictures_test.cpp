// The built program on a pseudo-terminal that shows images: the intro as
// the VGA picture (kitty graphics, or sixel at the size of its cells), taken
// off again at the intro's end and on every way out; cells only where the
// terminal shows none, is a multiplexer, or the user asks for cells.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/hosts/ansi/terminal_replies.h"
#include "platform/hosts/terminal/images/kitty_image.h"
#include "tests/support/device_attributes.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_images.h"

namespace {

using std::chrono::seconds;

const ProgramOnTerminal::Answer kAttributes{kAskDeviceAttributes, kXtermAttributes};
const ProgramOnTerminal::Answer kSixelAttributes{kAskDeviceAttributes, "\x1b[?62;4;22c"};
const ProgramOnTerminal::Answer kKittyGraphics{"\x1b_Gi=31,", "\x1b_Gi=31;OK\x1b\\"};
const ProgramOnTerminal::Answer kCellSize{"\x1b[16t", "\x1b[6;16;8t"};
const ProgramOnTerminal::Answer kTmux{"\x1b[>c", "\x1b[>84;0;0c"};

constexpr std::string_view kSixelStart = "\x1bP9;1q";
constexpr std::string_view kTitleShown = "GENERATOR";

std::unique_ptr<ProgramOnTerminal> Start(std::vector<ProgramOnTerminal::Answer> answers,
                                         std::vector<std::string> arguments = {}, size_t bytesPerTick = 0,
                                         winsize size = {30, 100, 0, 0}) {
  const PtyOptions options{.cols = size.ws_col,
                           .rows = size.ws_row,
                           .environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
                           .xpixels = size.ws_xpixel,
                           .ypixels = size.ws_ypixel};
  auto terminal = std::make_unique<ProgramOnTerminal>(options, Program{BCV_APP_BINARY, std::move(arguments)});
  terminal->answers = std::move(answers);
  terminal->bytesPerTick = bytesPerTick;
  return terminal;
}

// The colours down a column of the picture change more often than a cell
// row does: the bands change colour within each scan line's row of cells.
int ChangesDown(const DecodedImage& image, int x) {
  int changes = 0;
  for (int y = 1; y < image.height; ++y) changes += image.Dot(x, y) != image.Dot(x, y - 1);
  return changes;
}
bool ShowsBands(const DecodedImage& image) { return ChangesDown(image, 4) > 2 * kTextRows; }

// The last picture whole in the output (the ones before it are not decoded:
// a terminal that reads slowly would answer late and pace the program down).
std::optional<DecodedImage> LastKittyImage(const std::string& output) {
  const size_t last = output.rfind("\x1b_Ga=T");
  const size_t before = last == std::string::npos || last == 0 ? last : output.rfind("\x1b_Ga=T", last - 1);
  const std::vector<KittyTransmission> images = KittyImages(output.substr(before == std::string::npos ? 0 : before));
  if (images.empty()) return std::nullopt;
  return images.back().image;
}

// Reads until a kitty picture of the bands came; the pictures so far.
std::vector<KittyTransmission> UntilKittyBands(ProgramOnTerminal& terminal) {
  for (int i = 0; i < 300; ++i) {
    terminal.ReadFor(std::chrono::milliseconds(100));
    const std::optional<DecodedImage> last = LastKittyImage(terminal.output);
    if (last && ShowsBands(*last)) return KittyImages(terminal.output);
  }
  return {};
}

TEST(KittyPictures, TheBandsAreThePictureAndTheTitleIsCellsAgain) {
  const std::unique_ptr<ProgramOnTerminal> started = Start({kAttributes, kKittyGraphics});
  ProgramOnTerminal& terminal = *started;
  const std::vector<KittyTransmission> images = UntilKittyBands(terminal);
  ASSERT_FALSE(images.empty()) << "no picture of the bands";
  for (const KittyTransmission& sent : images) {
    EXPECT_EQ(sent.image.width, 720);
    EXPECT_EQ(sent.image.height, 400);
    EXPECT_NE(sent.keys.find("i=1994"), std::string::npos);
    EXPECT_NE(sent.keys.find("c=80,r=25"), std::string::npos);
  }
  EXPECT_EQ(terminal.output.find(kKittyImageRemoval), std::string::npos) << "taken off on a fast link";
  terminal.Send("q");
  terminal.searchFrom = images.back().image.at;
  ASSERT_TRUE(terminal.ReadUntil(std::string(kTitleShown), seconds(10)));
  const std::vector<KittyTransmission> all = KittyImages(terminal.output);
  const size_t removed = terminal.output.find(kKittyImageRemoval, all.back().image.at);
  ASSERT_NE(removed, std::string::npos) << "the picture was not taken off";
  EXPECT_GT(terminal.output.find(std::string(kTitleShown), all.back().image.at), removed);
}

// A terminal that reads 100 KB a second takes a picture of the bands in
// about 0.2 s: the bands go on in cells (half blocks) for the rest of the
// intro, with no picture sent again.
TEST(KittyPictures, OnASlowLinkTheBandsGoOnInCells) {
  const std::unique_ptr<ProgramOnTerminal> started = Start({kAttributes, kKittyGraphics}, {}, 1000);
  ProgramOnTerminal& terminal = *started;
  ASSERT_TRUE(terminal.ReadUntil(std::string(kKittyImageRemoval), seconds(30)));
  const size_t removed = terminal.output.find(kKittyImageRemoval);
  terminal.searchFrom = removed;
  EXPECT_TRUE(terminal.ReadUntil("\u2580", seconds(10)) || terminal.ReadUntil("\u2584", seconds(1)));
  terminal.ReadFor(seconds(2));
  EXPECT_EQ(terminal.output.find("\x1b_Ga=T", removed), std::string::npos) << "a picture after the fall back";
}

// SIGTERM, SIGHUP (where the terminal is still there) and the program's end
// each take the picture off.
class KittyPicturesAtTheEnd : public TemporaryDirectoryTest {};

TEST_F(KittyPicturesAtTheEnd, TheEndTakesThePictureOff) {
  for (const int signal : {SIGTERM, SIGHUP, 0}) {
    const std::unique_ptr<ProgramOnTerminal> started = Start({kAttributes, kKittyGraphics}, {"--picture", "all"});
    ProgramOnTerminal& terminal = *started;
    ASSERT_FALSE(UntilKittyBands(terminal).empty()) << signal;
    if (signal != 0) {
      terminal.Signal(signal);
    } else {
      // A folder where the application file goes: the run ends in the error
      // report once the title is passed, and the key after it ends the program.
      std::filesystem::create_directory("BRINE.APP");
      terminal.Send("\r");
      terminal.ReadFor(seconds(2));
      terminal.Send("x");
    }
    ASSERT_TRUE(terminal.WaitForExit(seconds(10))) << signal;
    const std::vector<KittyTransmission> images = KittyImages(terminal.output);
    ASSERT_FALSE(images.empty());
    EXPECT_NE(terminal.output.find(kKittyImageRemoval, images.back().image.at), std::string::npos) << signal;
  }
}

// The newest sixel picture of the bands, read for at most 30 s.
std::optional<DecodedImage> UntilSixelBands(ProgramOnTerminal& terminal) {
  std::optional<DecodedImage> last;
  for (int i = 0; i < 300 && (!last || !ShowsBands(*last)); ++i) {
    terminal.ReadFor(std::chrono::milliseconds(100));
    const size_t start = terminal.output.rfind(kSixelStart);
    const size_t before = start == std::string::npos || start == 0 ? start : terminal.output.rfind(kSixelStart, start - 1);
    if (before != std::string::npos) last = SixelImageAt(terminal.output, before);
  }
  return last;
}

// Whole, 1:1 over the page's 80x25 cells of 8x16 pixels, at the top left;
// the cursor put back where it was.
TEST(SixelPictures, TheBandsAreThePictureAtTheCellsSize) {
  const std::unique_ptr<ProgramOnTerminal> started = Start({kSixelAttributes, kCellSize});
  ProgramOnTerminal& terminal = *started;
  const std::optional<DecodedImage> last = UntilSixelBands(terminal);
  ASSERT_TRUE(last) << "no sixel picture";
  const DecodedImage& bands = *last;
  ASSERT_TRUE(ShowsBands(bands));
  EXPECT_EQ(bands.width, 640);
  const std::string before = terminal.output.substr(bands.at - 12, 12);
  EXPECT_NE(before.find("\x1b" "7\x1b["), std::string::npos);
  EXPECT_EQ(terminal.output.substr(terminal.output.find("\x1b\\", bands.at) + 2, 2), "\x1b" "8");
  std::set<uint32_t> colours(bands.dots.begin(), bands.dots.end());
  EXPECT_GT(colours.size(), 64u);
  EXPECT_LE(colours.size(), 256u);
}

// A terminal that makes no window reports (xterm by default) but gives the
// kernel its size in pixels: 900x540 over 100x30 cells are cells of 9x18
// (a picture of the rows that changed: whole rows).
TEST(SixelPictures, TheCellSizeFromTheTerminalsSizeInPixels) {
  const std::unique_ptr<ProgramOnTerminal> started = Start({kSixelAttributes}, {}, 0, {30, 100, 900, 540});
  ProgramOnTerminal& terminal = *started;
  const std::optional<DecodedImage> bands = UntilSixelBands(terminal);
  ASSERT_TRUE(bands) << "no sixel picture";
  EXPECT_EQ(bands->width, 720);
  EXPECT_EQ(bands->height % 18, 0);
  EXPECT_LE(bands->height, 450);
}

// The terminal's own cells, as without images: a terminal that shows none,
// tmux (which answers for a terminal that may), or the user's choice.
TEST(Pictures, CellsOnlyWhereNoImagesGo) {
  struct Case {
    const char* name;
    std::vector<ProgramOnTerminal::Answer> answers;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {"no images", {kAttributes}, {}},
      {"tmux", {kAttributes, kKittyGraphics, kTmux}, {}},
      {"sixel without a cell size", {kSixelAttributes}, {}},
      {"cells asked", {kAttributes, kKittyGraphics, kCellSize}, {"--picture", "cells"}},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ProgramOnTerminal> started = Start(c.answers, c.arguments);
    ProgramOnTerminal& terminal = *started;
    ASSERT_TRUE(terminal.ReadUntil("P R O D U C T i O N S", seconds(30))) << c.name;
    terminal.ReadFor(seconds(1));
    EXPECT_EQ(terminal.output.find("\x1b_Ga=T"), std::string::npos) << c.name;
    EXPECT_EQ(terminal.output.find(kSixelStart), std::string::npos) << c.name;
    if (!c.arguments.empty()) {
      EXPECT_EQ(terminal.output.find("\x1b_G"), std::string::npos) << "asked";
    }
  }
}

}  // namespace
