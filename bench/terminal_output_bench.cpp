// What the terminal renderer sends per frame and how many frames it turns
// out a second: a full repaint (also in a terminal larger than the page),
// one changed row (a scroller frame), one echoed character, and colour bands
// rolling through a blank page. Where ncurses is installed, the same changes
// also drawn by ncurses into a pseudo-terminal, its bytes counted beside ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string_view>

#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/ansi/terminal_renderer.h"
#include "platform/machine/machine.h"
#include "screens/stored_screens.h"
#include "screens/uncrunch.h"
#include "tests/support/program_on_terminal.h"

#ifdef BCV_BENCH_NCURSES
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <thread>
#include <vector>
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "tests/support/vterm_screen.h"
#endif

namespace {

// A page of text coloured like the stored screens: capitals dark grey,
// small letters light grey, digits cyan, other marks white.
Frame TextPage() {
  static HeadlessHost host;
  machine.Boot(host);
  constexpr std::string_view kText =
      "BRINECOVE application generator '94: answer the 28 questions, then press Enter. ";
  for (int i = 0; i < kTextColumns * kTextRows; ++i) {
    const char c = kText[i % kText.size()];
    uint8_t attr = 0x0F;
    if (c >= 'A' && c <= 'Z') attr = 0x08;
    if (c >= 'a' && c <= 'z') attr = 0x07;
    if (c >= '0' && c <= '9') attr = 0x03;
    machine.colourText[i * 2] = uint8_t(c);
    machine.colourText[i * 2 + 1] = attr;
  }
  return machine.CurrentFrame();
}

TerminalCapabilities Capabilities(const benchmark::State& state) {
  return {static_cast<ColourDepth>(state.range(0)), true};
}

void Report(benchmark::State& state, size_t bytes) {
  state.counters["bytes_per_frame"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());  // frames
}

void FullRepaint(benchmark::State& state) {
  const Frame frame = TextPage();
  TerminalRenderer renderer(Capabilities(state));
  renderer.SetTerminalSize(int(state.range(1)), int(state.range(2)));
  size_t bytes = 0;
  for (auto _ : state) {
    renderer.Invalidate();
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

// The scroller: row 10 moves one cell to the left each frame.
void OneChangedRow(benchmark::State& state) {
  Frame frame = TextPage();
  TerminalRenderer renderer(Capabilities(state));
  renderer.Render(frame);
  size_t bytes = 0;
  uint8_t* row = frame.cells.data() + 9 * kTextColumns * 2;
  for (auto _ : state) {
    const uint8_t first = row[0], firstAttr = row[1];
    std::copy(row + 2, row + kTextColumns * 2, row);
    row[kTextColumns * 2 - 2] = first;
    row[kTextColumns * 2 - 1] = firstAttr;
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

// A field's echo: one character typed, the cursor one further.
void OneEchoedCell(benchmark::State& state) {
  Frame frame = TextPage();
  TerminalRenderer renderer(Capabilities(state));
  renderer.Render(frame);
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    const int col = 20 + n % 40;
    frame.cells[(12 * kTextColumns + col) * 2] = uint8_t('a' + n % 26);
    frame.cursorCol = uint8_t(col + 1);
    frame.cursorRow = 12;
    ++n;
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

// Colour bands: a blank black page whose colour 0 changes every few scan
// lines, the bands moving one line a frame.
void RollingBands(benchmark::State& state) {
  static HeadlessHost host;
  machine.Boot(host);
  Frame frame = machine.CurrentFrame();
  TerminalRenderer renderer(Capabilities(state));
  size_t bytes = 0;
  int shift = 0;
  for (auto _ : state) {
    for (int line = 0; line < kVisibleScanLines; ++line) {
      const int band = (line + shift) / 4 % 64;
      frame.colour0Lines[line] = {uint8_t(band), uint8_t(63 - band), uint8_t(band / 2)};
    }
    ++shift;
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

constexpr int kTrue = int(ColourDepth::TrueColour), k256 = int(ColourDepth::Palette256),
              k16 = int(ColourDepth::Ansi16);

#ifdef BCV_BENCH_NCURSES
// ---- Side by side with ncurses ----

// A change of the screen: the frame the terminal shows, and the next.
struct Change {
  Frame before, after;
};

Frame BandsFrame(int shift) {
  Frame frame = machine.CurrentFrame();
  for (int line = 0; line < kVisibleScanLines; ++line) {
    const int band = (line + shift) / 4 % 64;
    frame.colour0Lines[line] = {uint8_t(band), uint8_t(63 - band), uint8_t(band / 2)};
  }
  return frame;
}

enum ChangeKind { kTitlePaint, kNewRow, kShiftedRow, kScrollerText, kEchoedCell, kBandsFrame };

Change MakeChange(int kind) {
  static HeadlessHost host;
  machine.Boot(host);
  Change change;
  switch (kind) {
    case kTitlePaint:
      change.before = machine.CurrentFrame();
      UncrunchScreen(titleImage, 0);
      change.after = machine.CurrentFrame();
      break;
    case kNewRow:
      change.after = TextPage();
      change.before = change.after;
      for (int col = 0; col < kTextColumns; ++col) change.before.cells[(9 * kTextColumns + col) * 2] = ' ';
      break;
    case kShiftedRow: {
      change.before = TextPage();
      change.after = change.before;
      uint8_t* row = change.after.cells.data() + 9 * kTextColumns * 2;
      std::rotate(row, row + 2, row + kTextColumns * 2);
      break;
    }
    case kScrollerText: {  // a line of text in a blank row, one cell further left
      change.before = TextPage();
      uint8_t* row = change.before.cells.data() + 9 * kTextColumns * 2;
      for (int col = 0; col < kTextColumns; ++col) {
        if (col < 20 || col >= 60) row[col * 2] = ' ';
      }
      change.after = change.before;
      row = change.after.cells.data() + 9 * kTextColumns * 2;
      std::rotate(row, row + 2, row + kTextColumns * 2);
      break;
    }
    case kEchoedCell:
      change.before = TextPage();
      change.before.cursorCol = 20;
      change.before.cursorRow = 12;
      change.after = change.before;
      change.after.cells[(12 * kTextColumns + 20) * 2] = 'a';
      change.after.cursorCol = 21;
      break;
    case kBandsFrame:
      change.before = BandsFrame(0);
      change.after = BandsFrame(1);
      break;
  }
  return change;
}

TerminalRenderer XtermRenderer(ColourDepth depth) {
  TerminalRenderer renderer(TerminalCapabilities{depth, false, false, true, true});
  renderer.SetTerminalSize(kTextColumns, kTextRows);
  return renderer;
}

// A cell as a terminal shows it: its character and its colours as sent
// (palette indexes, or 24-bit values).
struct ShownCell {
  wchar_t glyph;
  int fg, bg;
};

// What a real terminal shows after our bytes for a frame: its cells'
// characters and colours.
std::vector<ShownCell> Emulated(const std::string& bytes) {
  VtermScreen screen(kTextColumns, kTextRows);
  screen.Feed(bytes);
  auto code = [](const VTermColor& c) {
    return VTERM_COLOR_IS_INDEXED(&c) ? int(c.indexed.idx) : c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
  };
  std::vector<ShownCell> page;
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const VTermScreenCell cell = screen.Cell(col, row);
      page.push_back({wchar_t(screen.Glyph(col, row)), code(cell.fg), code(cell.bg)});
    }
  }
  return page;
}

// The page of a frame as ncurses is to draw it: what the terminal shows
// after our bytes, a blank in the foreground of its attribute (as a program
// writes a space in the colours of the text around it). That foreground is
// read from the frame with an x in every blank.
std::vector<ShownCell> ShownPage(const std::string& bytes, const Frame& frame, ColourDepth depth) {
  std::vector<ShownCell> page = Emulated(bytes);
  Frame lettered = frame;
  for (int at = 0; at < kPageBytes; at += 2) {
    if (lettered.cells[at] == ' ' || lettered.cells[at] == 0 || lettered.cells[at] == 255)
      lettered.cells[at] = 'x';
  }
  const std::vector<ShownCell> letters = Emulated(XtermRenderer(depth).Render(lettered));
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i].glyph == L' ') page[i].fg = letters[i].fg;
  }
  return page;
}

// ncurses on a pseudo-terminal of 80x25; what it writes is read at once
// and counted.
class Ncurses {
 public:
  explicit Ncurses(const char* term) {
    winsize size{kTextRows, kTextColumns, 0, 0};
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    reader_ = std::thread([this] {
      char chunk[65536];
      for (;;) {
        pollfd p{master_, POLLIN, 0};
        const int ready = poll(&p, 1, 20);
        if (ready < 0 || (ready == 0 && stop_) || !(p.revents & POLLIN || ready == 0)) return;
        if (p.revents & POLLIN) {
          const ssize_t n = read(master_, chunk, sizeof chunk);
          if (n <= 0) return;
          read_ += size_t(n);
        }
      }
    });
    out_ = fdopen(slave_, "w");
    in_ = fdopen(dup(slave_), "r");
    screen_ = newterm(term, out_, in_);
    set_term(screen_);
    start_color();
    Drain();
  }
  ~Ncurses() {
    endwin();
    delscreen(screen_);
    fclose(out_);
    fclose(in_);
    stop_ = true;
    reader_.join();
    close(master_);
  }

  // Draws the page, the cursor at (col, row); returns the bytes sent.
  size_t Draw(const std::vector<ShownCell>& page, int cursorCol, int cursorRow, bool direct) {
    for (int row = 0; row < kTextRows; ++row) {
      for (int col = 0; col < kTextColumns; ++col) {
        const ShownCell& cell = page[row * kTextColumns + col];
        // Direct colours below 8 are the terminal's eight ANSI colours: a
        // near-black stands in for them, to show the same colour.
        auto colour = [direct](int c) { return direct && c < 8 ? 8 : c; };
        int pair = alloc_pair(colour(cell.fg), colour(cell.bg));
        const wchar_t text[2] = {cell.glyph, 0};
        cchar_t shown;
        setcchar(&shown, text, A_NORMAL, 0, &pair);
        mvwadd_wch(stdscr, row, col, &shown);
      }
    }
    wmove(stdscr, cursorRow, cursorCol);
    wrefresh(stdscr);
    return Drain();
  }

 private:
  // The bytes written since the last call, once they stopped coming.
  size_t Drain() {
    fflush(out_);
    for (size_t seen = ~size_t(0); seen != read_;) {
      seen = read_;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const size_t bytes = read_ - counted_;
    counted_ = read_;
    return bytes;
  }

  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<size_t> read_ = 0;
  std::atomic<bool> stop_ = false;
  size_t counted_ = 0;
  FILE *out_ = nullptr, *in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

// The bytes ncurses sends for the change, with the terminfo entry that
// has the renderer's colours.
size_t NcursesBytes(const Change& change, ColourDepth depth) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const char* term = depth == ColourDepth::TrueColour   ? "xterm-direct"
                     : depth == ColourDepth::Palette256 ? "xterm-256color"
                                                        : "xterm-16color";
  TerminalRenderer renderer = XtermRenderer(depth);
  const std::string before = renderer.Render(change.before);
  const std::string after = before + renderer.Render(change.after);
  Ncurses ncurses(term);
  const bool direct = depth == ColourDepth::TrueColour;
  ncurses.Draw(ShownPage(before, change.before, depth), change.before.cursorCol, change.before.cursorRow,
               direct);
  return ncurses.Draw(ShownPage(after, change.after, depth), change.after.cursorCol, change.after.cursorRow,
                      direct);
}

// Ours per frame ("bytes_per_frame") and ncurses' for the same change
// ("ncurses_bytes"), range(0) the change and range(1) the colour depth.
void AgainstNcurses(benchmark::State& state) {
  const Change change = MakeChange(int(state.range(0)));
  const auto depth = static_cast<ColourDepth>(state.range(1));
  state.counters["ncurses_bytes"] = double(NcursesBytes(change, depth));
  size_t bytes = 0;
  for (auto _ : state) {
    TerminalRenderer renderer = XtermRenderer(depth);
    renderer.Render(change.before);
    bytes += renderer.Render(change.after).size();
  }
  Report(state, bytes);
}
#endif

// The built program on a terminal that reads 50 KB a second: the time from
// the key that ends the colour bands to its echo on the title screen.
void SlowLinkKeyToEcho(benchmark::State& state) {
  constexpr size_t kBytesPerTick = 500;
  for (auto _ : state) {
    ProgramOnTerminal terminal({.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}},
                               Program{BCV_APP_BINARY});
    terminal.answers = {{kAskDeviceAttributes, kXtermAttributes}};
    terminal.bytesPerTick = kBytesPerTick;
    if (!terminal.ReadUntil("P R O D U C T i O N S", std::chrono::seconds(30))) {
      state.SkipWithError("the bands never started");
      return;
    }
    terminal.ReadUntil("never", std::chrono::seconds(1));
    const auto latency = terminal.KeyToEcho('z', std::chrono::seconds(5));
    state.SetIterationTime(std::chrono::duration<double>(latency).count());
  }
}

}  // namespace

BENCHMARK(SlowLinkKeyToEcho)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#ifdef BCV_BENCH_NCURSES
BENCHMARK(AgainstNcurses)
    ->ArgNames({"change", "depth"})
    ->ArgsProduct({{kTitlePaint, kNewRow, kShiftedRow, kScrollerText, kEchoedCell, kBandsFrame},
                   {kTrue, k256, k16}});
#endif

// range(1) x range(2): the terminal's size (0 x 0 not known; larger than
// the page, the border beyond it painted too).
BENCHMARK(FullRepaint)->ArgsProduct({{kTrue, k256, k16}, {0}, {0}})->ArgsProduct({{kTrue, k256, k16}, {120}, {40}});
BENCHMARK(OneChangedRow)->Arg(kTrue)->Arg(k256)->Arg(k16);
BENCHMARK(OneEchoedCell)->Arg(kTrue)->Arg(k256)->Arg(k16);
BENCHMARK(RollingBands)->Arg(kTrue)->Arg(k256)->Arg(k16);
BENCHMARK_MAIN();
