// The picture a terminal is sent, decoded as the terminal decodes it, against
// the shared picture function at the same moment of a run of the bands; and
// which way a terminal is sent it, from its answers.
#include "platform/hosts/terminal/images/picture_on_terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "platform/hosts/picture/sharp_scale.h"
#include "platform/machine/machine.h"
#include "tests/support/band_frames.h"
#include "tests/support/terminal_images.h"

namespace {

// The frames the bands showed at speed until a key at 1 s.
std::vector<Frame> BandFrames(int speed) {
  ScreenRecordingHost host;
  return BandFrames(host, speed);
}

// A new screen for each call: the expected picture depends on the frame and the moment alone, not
// on frames presented before it.
Picture SharedPicture(const Frame& frame, int64_t nowUs) {
  PictureScreen screen(0);
  screen.Present(frame);
  screen.Draw(nowUs);
  return screen.picture();
}

// Both sides count from 0 and draw at this moment, so the cursor is in the same phase of its blink
// in the pictures compared.
constexpr int64_t kMomentUs = 100'000;

TEST(KittyOnTerminal, EachFrameIsTheSharedPictureDotByDot) {
  const std::vector<Frame> frames = BandFrames(-1);
  ASSERT_GE(frames.size(), 20u);
  // One object takes the frames in turn, so anything wrongly kept from the frame before would show
  // in the next comparison. The frames must differ from each other, as an unchanged one sends no
  // image and would fail the count of one.
  PictureOnTerminal picture({ImageProtocol::Kitty, {}, 0}, 0);
  for (size_t i = 10; i < 14; ++i) {
    const std::vector<KittyTransmission> sent = KittyImages(picture.Update(frames[i], kMomentUs));
    ASSERT_EQ(sent.size(), 1u) << "frame " << i;
    const Picture expected = SharedPicture(frames[i], kMomentUs);
    ASSERT_EQ(sent[0].image.dots, std::vector<uint32_t>(expected.begin(), expected.end())) << "frame " << i;
  }
  EXPECT_EQ(picture.Update(frames[13], kMomentUs), "") << "an unchanged frame is sent again";
}

// At speed 0 the bands stand still: each frame draws the same picture.
TEST(KittyOnTerminal, AtSpeedZeroTwoFramesAreEqual) {
  const std::vector<Frame> frames = BandFrames(0);
  ASSERT_GE(frames.size(), 20u);
  // Two objects, since a single one would send nothing for a second picture equal to its first.
  PictureOnTerminal first({ImageProtocol::Kitty, {}, 0}, 0), second({ImageProtocol::Kitty, {}, 0}, 0);
  const std::vector<KittyTransmission> a = KittyImages(first.Update(frames[10], kMomentUs));
  const std::vector<KittyTransmission> b = KittyImages(second.Update(frames[15], kMomentUs));
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(a[0].image == b[0].image);
}

// Each dot within the rounding of the colour introducer's percentages of
// the palette colour nearest the sharply scaled picture's dot, at whole and
// at uneven scales; more colours down a column than cell rows.
TEST(SixelOnTerminal, TheScaledPictureInThePalettesColours) {
  const std::vector<Frame> frames = BandFrames(-1);
  ASSERT_GE(frames.size(), 12u);
  const Frame& frame = frames[10];
  // Against the picture's 720x400 dots, 8x16 cells make a page of 640x400, narrower at the same
  // height; 9x18 make 720x450, taller at the same width; 7x15 make 560x375, smaller both ways.
  for (const Pixels cell : {Pixels{8, 16}, Pixels{9, 18}, Pixels{7, 15}}) {
    const Pixels page{cell.width * kTextColumns, cell.height * kTextRows};
    PictureOnTerminal picture({ImageProtocol::Sixel, page, 256}, 0);
    const std::string bytes = picture.Update(frame, kMomentUs);
    // The bytes start with saving and moving the cursor; the image itself begins at ESC P.
    const std::optional<DecodedImage> decoded = SixelImageAt(bytes, bytes.find("\x1bP"));
    ASSERT_TRUE(decoded) << cell.width;
    ASSERT_EQ(decoded->width, page.width);
    ASSERT_EQ(decoded->height, page.height);

    const Picture shared = SharedPicture(frame, kMomentUs);
    std::vector<uint32_t> scaled(size_t(page.width) * size_t(page.height));
    // Scaled in one go over the whole page, by the same function that the class calls for a range
    // of rows.
    ScaleSharp(shared.data(), kPictureWidth, kPictureHeight, page.width, page.height, scaled.data(), page.width);
    std::array<uint32_t, 16> attributes{};
    for (size_t i = 0; i < attributes.size(); ++i) attributes[i] = Rgb8Of(frame.palette[i]);
    // Given the same attribute colours and register count as the palette that SixelRows builds, so
    // that the same dots should find the same colours.
    SixelPalette palette(attributes, 256);
    int worst = 0;
    for (size_t i = 0; i < scaled.size(); ++i) {
      const uint32_t want = palette.Colour(palette.Index(scaled[i])), got = decoded->dots[i];
      // Red, green and blue are compared apart, and the largest difference is kept for one check
      // after the loop.
      for (const int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)));
    }
    // A component of 85 is sent as 33 percent, which is 84.15 of 255. Steps of a percent are about
    // 2.55 apart, so rounding there and back can cost up to 2.
    EXPECT_LE(worst, 2) << cell.width << "x" << cell.height;
    // Collects the colours of one pixel column within the first cell row. More than one shows that
    // colours change inside a cell's height, which a picture made of whole cells in one colour
    // could not give.
    std::set<uint32_t> down;
    for (int y = 0; y < cell.height; ++y) down.insert(decoded->Dot(4, y));
    EXPECT_GT(down.size(), 1u) << "one colour down the first cell row";
  }
}

TEST(ChooseImage, FromTheTerminalsAnswers) {
  TerminalReplies kitty;
  kitty.kittyGraphics = true;
  // The two multiplexers are copies of the kitty case, so the terminal kind alone turns the choice
  // into none.
  TerminalReplies tmux = kitty;
  tmux.terminalKind = 'T';
  TerminalReplies screen = kitty;
  screen.terminalKind = 'S';
  TerminalReplies sixel;
  sixel.sixel = true;
  sixel.cell = {10, 20};
  TerminalReplies fewRegisters = sixel;
  fewRegisters.sixelRegisters = 64;
  TerminalReplies textArea;
  textArea.sixel = true;
  // Over 100x30 cells this comes to 10x20, the size the sixel case reports directly, so both
  // expect a page of 800x500.
  textArea.textArea = {1000, 600};
  TerminalReplies noSize;
  noSize.sixel = true;
  TerminalReplies hugeCell = sixel;
  // Just the width is beyond the 64 pixels allowed; the height would pass.
  hugeCell.cell = {5000, 20};
  const struct {
    const char* name;
    TerminalReplies replies;
    int rows;
    std::optional<ImageChoice> choice;
  } cases[] = {
      {"nothing", {}, 30, std::nullopt},
      {"kitty", kitty, 25, ImageChoice{ImageProtocol::Kitty, {}, 0}},
      {"tmux", tmux, 30, std::nullopt},
      {"screen", screen, 30, std::nullopt},
      {"sixel", sixel, 30, ImageChoice{ImageProtocol::Sixel, {800, 500}, 256}},
      {"sixel, 64 registers", fewRegisters, 30, ImageChoice{ImageProtocol::Sixel, {800, 500}, 64}},
      {"sixel, no row below the page", sixel, 25, std::nullopt},
      {"sixel, text area of 100x30 cells", textArea, 30, ImageChoice{ImageProtocol::Sixel, {800, 500}, 256}},
      {"sixel, no size", noSize, 30, std::nullopt},
      {"sixel, a cell too wide to be true", hugeCell, 30, std::nullopt},
  };
  // The width is 100 columns throughout. With 25 rows kitty is still chosen while sixel is
  // refused, as only sixel needs a row below the page.
  for (const auto& c : cases) EXPECT_EQ(ChooseImage(c.replies, 100, c.rows), c.choice) << c.name;
}

}  // namespace
