// The real window on a virtual X display (Xvfb): keys sent with xdotool, the
// window captured with ImageMagick's import, closed as a window manager
// closes it. Skipped where those programs are missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/hosts/picture/sharp_scale.h"
#include "platform/hosts/picture/vga_picture.h"
#include "platform/hosts/window/texture_view.h"
#include "screens/stored_screens.h"
#include "screens/uncrunch.h"
#include "tests/support/close_window.h"
#include "toolkit/settings.h"
#include "vga_font_glyphs.h"

namespace {

using namespace std::chrono_literals;

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null").c_str()) == 0;
}

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

struct Capture {
  int width = 0, height = 0;
  std::vector<uint32_t> dots;  // 0x00RRGGBB
  uint32_t At(int x, int y) const { return dots[size_t(y * width + x)]; }
};

// A binary PPM (P6, maxval 255) as import writes it.
std::optional<Capture> ParsePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int maxValue = 0;
  Capture capture;
  in >> magic >> capture.width >> capture.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || capture.width <= 0 || capture.height <= 0) return std::nullopt;
  const size_t start = size_t(in.tellg());
  if (bytes.size() < start + size_t(capture.width * capture.height * 3)) return std::nullopt;
  capture.dots.resize(size_t(capture.width * capture.height));
  for (size_t i = 0; i < capture.dots.size(); ++i) {
    const auto* rgb = reinterpret_cast<const unsigned char*>(bytes.data() + start + i * 3);
    capture.dots[i] = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
  return capture;
}

class WindowOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenDisplay();
    if (IsSkipped() || HasFatalFailure()) return;
    work_ = std::filesystem::temp_directory_path() / ("bcv-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(work_);
    StartWindowManager();
    if (IsSkipped() || HasFatalFailure()) return;
    StartProgram();
    const std::string whyNot = AwaitWindow("^bcv-app");
    if (!whyNot.empty()) {
      std::ifstream errors(work_ / "stderr.txt");
      FAIL() << "no window; the program " << whyNot
             << ", standard error: " << std::string(std::istreambuf_iterator<char>(errors), {});
    }
    Xdotool("windowfocus --sync " + window_);
    Xdotool("mousemove --window " + window_ + " 5 5");
  }

  // Waits up to 30 s for program_'s window whose name matches the pattern,
  // into window_; where none shows, says why: the program's end, or that it
  // runs. Under load a search with --sync was seen to end at once with nothing
  // found, so the search is tried again until the window shows.
  std::string AwaitWindow(const std::string& name) {
    for (auto start = std::chrono::steady_clock::now();;) {
      window_ = Output("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -1");
      while (!window_.empty() && window_.back() == '\n') window_.pop_back();
      if (!window_.empty()) return "";
      int status = 0;
      if (waitpid(program_, &status, WNOHANG) == program_) {
        program_ = -1;
        return WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                   : "ended with status " + std::to_string(WEXITSTATUS(status));
      }
      if (std::chrono::steady_clock::now() - start > 30s) return "runs";
      std::this_thread::sleep_for(50ms);
    }
  }

  void TearDown() override {
    for (pid_t child : {program_, manager_}) {
      if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
      }
    }
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    if (!work_.empty()) std::filesystem::remove_all(work_);
  }

  // The virtual display started; skipped where a program the tests use is
  // missing.
  void OpenDisplay() {
    for (const char* program : {"Xvfb", "xdotool", "import"}) {
      if (!Installed(program)) GTEST_SKIP() << program << " is not installed";
    }
    StartDisplay();
    ASSERT_GE(display_, 0) << "Xvfb did not start";
  }

  void StartDisplay() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server_ = fork();
    if (server_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             nullptr);
      _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    display_ = n > 0 ? std::atoi(number) : -1;
    setenv("DISPLAY", (":" + std::to_string(display_)).c_str(), 1);
  }

  // A bare X server by default.
  virtual void StartWindowManager() {}
  // The scaling asked for (BCV_WINDOW_SCALING); the window's own choice by
  // default.
  virtual const char* Scaling() const { return nullptr; }

  void StartProgram() {
    program_ = fork();
    if (program_ == 0) {
      if (chdir(work_.c_str()) != 0) _exit(127);
      const int null = open("/dev/null", O_RDWR);
      const int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(errors, STDERR_FILENO);
      if (Scaling() != nullptr) {
        setenv("BCV_WINDOW_SCALING", Scaling(), 1);
      } else {
        unsetenv("BCV_WINDOW_SCALING");
      }
      execl(BCV_APP_BINARY, BCV_APP_BINARY, "--window", "0", nullptr);
      _exit(127);
    }
  }

  void Xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0) << arguments;
  }

  std::string WindowName() {
    std::string name = Output("xdotool getwindowname " + window_ + " 2>/dev/null");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  std::optional<Capture> CaptureWindow() {
    return ParsePpm(Output("import -window " + window_ + " -depth 8 ppm:- 2>/dev/null"));
  }

  // Captures until check accepts one, doing step between tries; none when
  // none did in time.
  std::optional<Capture> CaptureUntil(
      const std::function<bool(const Capture&)>& check, const std::function<void()>& step = [] {}) {
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < 40s;) {
      std::optional<Capture> capture = CaptureWindow();
      if (capture && check(*capture)) return capture;
      step();
      std::this_thread::sleep_for(300ms);
    }
    return std::nullopt;
  }

  void CloseWindow() { ASSERT_TRUE(AskWindowToClose(std::stoul(window_))); }

  // The bands change colour within a scan line and stand still at speed 0.
  void ExpectBandsWithinAScanLine();
  // Every cell of the title screen shows in the VGA font.
  void ExpectTitleInTheVgaFont();
  // F11 and Alt-Enter switch the whole title to the display's size and back.
  void ExpectFullScreenOnAndOff();
  // Every dot of the window, the mixed ones too, is the title's picture
  // scaled sharp, to `tolerance` in each channel, at 720x540 and full screen.
  void ExpectTheTitleScaledSharp(int tolerance);

  // Passes the title and answers the first two questions: Zebra, Ann.
  void AnswerTheFirstTwoQuestions();
  std::string Answers() const;
  // The program ends as a hangup with both answers in BRINE.APP.
  void ExpectHangUpWithTheFirstTwoAnswers();

  int display_ = -1;
  pid_t server_ = -1, manager_ = -1, program_ = -1;
  std::filesystem::path work_;
  std::string window_;
};

// The positions along an axis of `to` capture dots that show one of `from`
// picture dots unmixed, by picture dot; -1 for dots that none shows alone.
std::vector<int> ExactPositions(int from, int to) {
  std::vector<int> positions(size_t(from), -1);
  const std::vector<ScaleTap> taps = SharpTaps(from, to);
  for (int at = 0; at < to; ++at) {
    const ScaleTap& tap = taps[size_t(at)];
    if (tap.weight == 0 && positions[size_t(tap.first)] < 0) positions[size_t(tap.first)] = at;
  }
  return positions;
}

// Whether the font lights dot `dot` of scan line `line` of glyph c (the
// ninth dot repeats the eighth for line graphics alone); with underline, the
// cursor on its two bottom lines.
bool GlyphDotLit(uint8_t c, int line, int dot, bool underline) {
  const uint8_t bits = kVgaFontGlyphs[size_t(c) * kGlyphLines + size_t(line)];
  return (underline && line >= 14) ||
         (dot < 8 ? (bits >> (7 - dot)) & 1 : (c >= 0xC0 && c <= 0xDF && (bits & 1)));
}

// Whether the cell shows glyph c in foreground on background, dot by dot,
// wherever a dot of the capture (the whole picture at any size) shows one
// dot of the picture unmixed; with underline, the cursor on its two bottom
// lines.
bool ShowsGlyph(const Capture& capture, int col, int row, uint8_t c, uint32_t foreground, uint32_t background,
                bool underline = false) {
  const std::vector<int> rows = ExactPositions(kPictureHeight, capture.height);
  const std::vector<int> columns = ExactPositions(kPictureWidth, capture.width);
  for (int line = 0; line < kGlyphLines; ++line) {
    const int y = rows[size_t(row * kGlyphLines + line)];
    if (y < 0) continue;
    for (int dot = 0; dot < kCellDots; ++dot) {
      const int x = columns[size_t(col * kCellDots + dot)];
      if (x < 0) continue;
      if (capture.At(x, y) != (GlyphDotLit(c, line, dot, underline) ? foreground : background)) return false;
    }
  }
  return true;
}

// The default text colours of the VGA.
uint32_t TextColour(int colour) {
  constexpr std::array<uint32_t, 16> kColours = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kColours[size_t(colour)];
}

struct Mismatch {
  int col = -1, row = -1;
};

// A cell of the title as a capture shows it: its glyph and colours, and
// whether the capture shows it in its blink's off phase, or with the cursor
// (which blinks in the top left cell).
struct ShownCell {
  uint8_t c = 0;
  uint32_t foreground = 0, background = 0;
  bool hidden = false, cursorOn = false;
};
ShownCell CellAsShown(const Capture& capture, const std::array<uint8_t, kPageBytes>& title, int col,
                      int row) {
  ShownCell cell;
  cell.c = title[size_t((row * kTextColumns + col) * 2)];
  const uint8_t attr = title[size_t((row * kTextColumns + col) * 2 + 1)];
  cell.foreground = TextColour(attr & 0x0F);
  cell.background = TextColour((attr >> 4) & 7);
  cell.hidden = (attr & 0x80) && ShowsGlyph(capture, col, row, ' ', cell.background, cell.background);
  cell.cursorOn =
      row == 0 && col == 0 && ShowsGlyph(capture, col, row, cell.c, cell.foreground, cell.background, true);
  return cell;
}

// The first cell of the title screen that the capture does not show as the
// font draws it, or none.
std::optional<Mismatch> TitleMismatch(const Capture& capture, const std::array<uint8_t, kPageBytes>& title) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const ShownCell cell = CellAsShown(capture, title, col, row);
      if (!cell.hidden && !cell.cursorOn &&
          !ShowsGlyph(capture, col, row, cell.c, cell.foreground, cell.background))
        return Mismatch{col, row};
    }
  }
  return std::nullopt;
}

// The title as the VGA draws it, 720x400 dots, scaled sharp to the
// capture's size: each blinking cell, and the cursor's, in the phase the
// capture shows it.
std::vector<uint32_t> TitleScaledSharp(const Capture& capture, const std::array<uint8_t, kPageBytes>& title) {
  std::vector<uint32_t> picture(size_t(kPictureWidth * kPictureHeight));
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const ShownCell cell = CellAsShown(capture, title, col, row);
      for (int line = 0; line < kGlyphLines; ++line) {
        for (int dot = 0; dot < kCellDots; ++dot) {
          const bool lit = !cell.hidden && GlyphDotLit(cell.c, line, dot, cell.cursorOn);
          picture[size_t((row * kGlyphLines + line) * kPictureWidth + col * kCellDots + dot)] =
              lit ? cell.foreground : cell.background;
        }
      }
    }
  }
  std::vector<uint32_t> scaled(size_t(capture.width * capture.height));
  ScaleSharp(picture.data(), kPictureWidth, kPictureHeight, capture.width, capture.height, scaled.data(),
             capture.width);
  return scaled;
}

// The largest difference of one channel of one dot between the capture and
// the dots expected, and where.
struct Difference {
  int most = 0, x = 0, y = 0;
};
Difference DifferenceFrom(const Capture& capture, const std::vector<uint32_t>& expected) {
  Difference difference;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      const uint32_t shown = capture.At(x, y), wanted = expected[size_t(y * capture.width + x)];
      for (int shift : {0, 8, 16}) {
        const int apart = std::abs(int((shown >> shift) & 0xFF) - int((wanted >> shift) & 0xFF));
        if (apart > difference.most) difference = {apart, x, y};
      }
    }
  }
  return difference;
}

std::array<uint8_t, kPageBytes> TitlePage() {
  std::array<uint8_t, kPageBytes> page{};
  for (size_t i = 0; i < page.size(); i += 2) {
    page[i] = ' ';
    page[i + 1] = 0x07;
  }
  UncrunchScreen(page, std::span<const uint8_t>(titleImage.bytes, titleImage.length), 0, titleImage.length);
  return page;
}

// The most colours any row of the capture shows.
size_t MostColoursInARow(const Capture& capture) {
  size_t most = 0;
  for (int y = 0; y < capture.height; ++y) {
    const auto row = capture.dots.begin() + y * capture.width;
    std::vector<uint32_t> colours(row, row + capture.width);
    std::sort(colours.begin(), colours.end());
    most = std::max(most, size_t(std::unique(colours.begin(), colours.end()) - colours.begin()));
  }
  return most;
}

struct Dot {
  int x = 0, y = 0;
};

// The first dot that differs between two captures of one size, but for the
// cursor's cell (top left, it blinks); none where all agree.
std::optional<Dot> MovedDot(const Capture& first, const Capture& second) {
  const int cursorCellRows = (kGlyphLines * first.height + kPictureHeight - 1) / kPictureHeight;
  for (int y = 0; y < first.height; ++y) {
    for (int x = y < cursorCellRows ? kCellDots : 0; x < first.width; ++x) {
      if (first.At(x, y) != second.At(x, y)) return Dot{x, y};
    }
  }
  return std::nullopt;
}

// The bands change colour within a scan line, and at bar speed 0 they stand
// still: once the intro has drawn them (two captures in a row agree), a
// capture 150 ms later differs at most in the cursor's cell.
void WindowOnXvfb::ExpectBandsWithinAScanLine() {
  constexpr size_t kSeveral = 6;
  std::optional<Capture> previous;
  const std::optional<Capture> first = CaptureUntil([&](const Capture& shot) {
    const bool drawn = MostColoursInARow(shot) >= kSeveral && previous && previous->width == shot.width &&
                       previous->height == shot.height && !MovedDot(*previous, shot);
    previous = shot;
    return drawn;
  });
  ASSERT_TRUE(first) << "no two captures in a row agree and show " << kSeveral << " colours in a row";
  std::this_thread::sleep_for(150ms);
  const std::optional<Capture> second = CaptureWindow();
  ASSERT_TRUE(second && second->width == first->width && second->height == first->height);
  const std::optional<Dot> moved = MovedDot(*first, *second);
  EXPECT_FALSE(moved) << "dot " << moved->x << "," << moved->y << " moved";
}

TEST_F(WindowOnXvfb, BandsChangeWithinAScanLineAndStandStillAtSpeedZero) { ExpectBandsWithinAScanLine(); }

void WindowOnXvfb::ExpectTitleInTheVgaFont() {
  const std::array<uint8_t, kPageBytes> title = TitlePage();
  // Shift ends the bands and types nothing.
  const std::optional<Capture> capture = CaptureUntil(
      [&](const Capture& shot) { return !TitleMismatch(shot, title); }, [&] { Xdotool("key shift"); });
  if (!capture) {
    const std::optional<Capture> last = CaptureWindow();
    ASSERT_TRUE(last) << "no capture";
    const std::optional<Mismatch> mismatch = TitleMismatch(*last, title);
    FAIL() << "cell " << mismatch->col << "," << mismatch->row << " differs";
  }
  EXPECT_EQ(capture->width, 720);
  EXPECT_EQ(capture->height, 540);
}

TEST_F(WindowOnXvfb, TitleScreenShowsEveryCellInTheVgaFont) { ExpectTitleInTheVgaFont(); }

// A virtual display has no GPU: its GL rasterises in software, so the CPU
// scales, and the window's title says so.
TEST_F(WindowOnXvfb, CpuScalesWhereTheRendererIsSoftware) {
  EXPECT_EQ(WindowName(), "bcv-app (CPU scaling)");
}

// The GPU's path, asked for on the virtual display (its software GL stands
// in for a GPU): the same picture, dot by dot, at every size.
class WindowScaledByTheGpu : public WindowOnXvfb {
 protected:
  const char* Scaling() const override { return "gpu"; }
};

TEST_F(WindowScaledByTheGpu, BandsChangeWithinAScanLineAndStandStillAtSpeedZero) {
  EXPECT_EQ(WindowName(), "bcv-app (GPU scaling)");
  ExpectBandsWithinAScanLine();
}

TEST_F(WindowScaledByTheGpu, TitleScreenShowsEveryCellInTheVgaFont) { ExpectTitleInTheVgaFont(); }

void WindowOnXvfb::ExpectFullScreenOnAndOff() {
  const std::array<uint8_t, kPageBytes> title = TitlePage();
  auto showsTitleAt = [&](int width, int height) {
    return [&title, width, height](const Capture& shot) {
      return shot.width == width && shot.height == height && !TitleMismatch(shot, title);
    };
  };
  ASSERT_TRUE(CaptureUntil(showsTitleAt(720, 540), [&] { Xdotool("key shift"); }));
  struct Step {
    const char* key;
    int width, height;
  };
  for (const Step& step : {Step{"F11", 1024, 768}, Step{"F11", 720, 540}, Step{"alt+Return", 1024, 768},
                           Step{"alt+Return", 720, 540}}) {
    Xdotool(std::string("key ") + step.key);
    ASSERT_TRUE(CaptureUntil(showsTitleAt(step.width, step.height)))
        << step.key << " does not show the whole title at " << step.width << "x" << step.height;
  }
}

void WindowOnXvfb::ExpectTheTitleScaledSharp(int tolerance) {
  const std::array<uint8_t, kPageBytes> title = TitlePage();
  struct Step {
    const char* key;
    int width, height;
  };
  for (const Step& step : {Step{"shift", 720, 540}, Step{"F11", 1024, 768}}) {
    SCOPED_TRACE(step.key);
    auto scaledSharp = [&](const Capture& shot) {
      return shot.width == step.width && shot.height == step.height && !TitleMismatch(shot, title) &&
             DifferenceFrom(shot, TitleScaledSharp(shot, title)).most <= tolerance;
    };
    Xdotool(std::string("key ") + step.key);
    if (CaptureUntil(scaledSharp, [&] { Xdotool("key shift"); })) continue;
    const std::optional<Capture> last = CaptureWindow();
    ASSERT_TRUE(last && last->width == step.width && last->height == step.height) << "not at the size";
    const Difference difference = DifferenceFrom(*last, TitleScaledSharp(*last, title));
    FAIL() << "dot " << difference.x << "," << difference.y << " is " << difference.most << " off";
  }
}

TEST_F(WindowOnXvfb, EveryDotIsTheTitleScaledSharp) { ExpectTheTitleScaledSharp(0); }

// The window under a window manager that takes windows to full screen.
class WindowUnderAManager : public WindowOnXvfb {
 protected:
  void StartWindowManager() override {
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    const std::filesystem::path ready = work_ / "manager-ready";
    manager_ = fork();
    if (manager_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string startup = "touch '" + ready.string() + "'";
      execlp("openbox", "openbox", "--startup", startup.c_str(), nullptr);
      _exit(127);
    }
    // Its first start on a fresh machine builds the font cache, which takes long on a busy one.
    for (auto start = std::chrono::steady_clock::now(); !std::filesystem::exists(ready);) {
      ASSERT_LT(std::chrono::steady_clock::now() - start, 90s) << "openbox did not start";
      std::this_thread::sleep_for(50ms);
    }
  }
};

// On a bare X server (no window manager, as here) full screen is the window
// covering the display; asked of SDL alone, the window kept its size while
// the picture took the display's: cropped, and pressing again did not undo it.
TEST_F(WindowOnXvfb, FullScreenOnAndOffShowTheWholePictureWithoutAWindowManager) {
  ExpectFullScreenOnAndOff();
}

TEST_F(WindowUnderAManager, FullScreenOnAndOffShowTheWholePicture) { ExpectFullScreenOnAndOff(); }

TEST_F(WindowScaledByTheGpu, FullScreenOnAndOffShowTheWholePicture) { ExpectFullScreenOnAndOff(); }

// The GPU mixes dots with weights of its own precision.
TEST_F(WindowScaledByTheGpu, EveryDotIsTheTitleScaledSharp) { ExpectTheTitleScaledSharp(2); }

void WindowOnXvfb::AnswerTheFirstTwoQuestions() {
  const std::array<uint8_t, kPageBytes> title = TitlePage();
  ASSERT_TRUE(CaptureUntil([&](const Capture& shot) { return !TitleMismatch(shot, title); },
                           [&] { Xdotool("key shift"); }));
  Xdotool("key Return");
  Xdotool("type --delay 30 Zebra");
  Xdotool("key Return");
  Xdotool("type --delay 30 Ann");
  Xdotool("key Return");
}

std::string WindowOnXvfb::Answers() const {
  std::ifstream file(work_ / "BRINE.APP", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WindowOnXvfb::ExpectHangUpWithTheFirstTwoAnswers() {
  int status = 0;
  for (auto start = std::chrono::steady_clock::now(); waitpid(program_, &status, WNOHANG) != program_;) {
    ASSERT_LT(std::chrono::steady_clock::now() - start, 20s) << "the program did not end";
    std::this_thread::sleep_for(20ms);
  }
  program_ = -1;
  std::ifstream errors(work_ / "stderr.txt");
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP)
      << "status " << status
      << ", standard error: " << std::string(std::istreambuf_iterator<char>(errors), {});
  const std::string answers = Answers();
  EXPECT_NE(answers.find("Handle: Zebra\r\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("First Name: Ann\r\n"), std::string::npos) << answers;
}

TEST_F(WindowOnXvfb, HeldAltShowsItsHintAndClosingKeepsTheAnswers) {
  AnswerTheFirstTwoQuestions();
  // The voice number's masked field: a held Alt shows the hint on row 25.
  const std::string hint = toolkit.altHint;
  auto hintShown = [&](const Capture& shot) {
    for (size_t i = 0; i < hint.size(); ++i) {
      const uint32_t background = shot.At(int(i) * kCellDots, 24 * kGlyphLines * 540 / 400 + 1);
      bool any = false;
      for (int colour = 0; colour < 16 && !any; ++colour) {
        any = TextColour(colour) != background &&
              ShowsGlyph(shot, int(i), 24, uint8_t(hint[i]), TextColour(colour), background);
      }
      if (!any && hint[i] != ' ') return false;
    }
    return true;
  };
  ASSERT_FALSE(hintShown(*CaptureWindow()));
  Xdotool("keydown alt");
  EXPECT_TRUE(CaptureUntil(hintShown).has_value()) << "no hint while Alt is held";
  Xdotool("keyup alt");

  CloseWindow();
  ExpectHangUpWithTheFirstTwoAnswers();
}

// The X server gone under the window (killed, or its connection broken) is
// the window closed. Xlib's own handler ended the run with 1, the code of an
// invalid bar speed.
TEST_F(WindowOnXvfb, LostDisplayEndsAsAHangUpAndKeepsTheAnswers) {
  AnswerTheFirstTwoQuestions();
  for (auto start = std::chrono::steady_clock::now();
       Answers().find("First Name: Ann\r\n") == std::string::npos;) {
    ASSERT_LT(std::chrono::steady_clock::now() - start, 20s) << "the answers were not written: " << Answers();
    std::this_thread::sleep_for(50ms);
  }
  kill(server_, SIGKILL);
  waitpid(server_, nullptr, 0);
  server_ = -1;
  ExpectHangUpWithTheFirstTwoAnswers();
}

// The GPU's view by itself, in a window of a child of this process on the
// virtual display (its software GL standing in for a GPU): the child shows
// the picture, loses its textures, then shows it again every 100 ms with no
// line changed.
class TextureViewOnXvfb : public WindowOnXvfb {
 protected:
  void SetUp() override {
    OpenDisplay();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x)
        (*picture_)[size_t(y * kPictureWidth + x)] = TextColour((x / kCellDots + y / kGlyphLines) % 16);
    }
    program_ = fork();
    if (program_ == 0) ShowAfterTheTexturesAreLost();
    const std::string whyNot = AwaitWindow("^view$");
    ASSERT_TRUE(whyNot.empty()) << "no window; the view's process " << whyNot;
  }

  [[noreturn]] void ShowAfterTheTexturesAreLost() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(2);
    SDL_Window* window = SDL_CreateWindow("view", 0, 0, 720, 540, SDL_WINDOW_SHOWN);
    std::unique_ptr<TextureView> view = window != nullptr ? TextureView::Open(window) : nullptr;
    if (!view) _exit(3);
    view->Show(*picture_, {0, kPictureHeight}, true);
    view->TexturesLost();
    for (;;) {
      SDL_PumpEvents();
      view->Show(*picture_, {}, false);
      SDL_Delay(100);
    }
  }

  std::unique_ptr<Picture> picture_ = std::make_unique<Picture>();
};

// Lost in a device reset, the textures are made again at the next show and
// the whole picture is sent, though no line of it changed.
TEST_F(TextureViewOnXvfb, TexturesLostAreMadeAgainWithTheWholePicture) {
  std::vector<uint32_t> expected(size_t(720 * 540));
  ScaleSharp(picture_->data(), kPictureWidth, kPictureHeight, 720, 540, expected.data(), 720);
  const std::optional<Capture> shown = CaptureUntil([&](const Capture& shot) {
    return shot.width == 720 && shot.height == 540 && DifferenceFrom(shot, expected).most <= 2;
  });
  EXPECT_TRUE(shown) << "the picture is not shown again";
}

}  // namespace
