#include "platform/hosts/door/door_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/hosts/ansi/cursor_position.h"
#include "platform/hosts/ansi/last_written_row.h"
#include "platform/hosts/ansi/terminal_signals.h"
#include "platform/hosts/door/caller_terminal.h"
#include "platform/hosts/door/page_fit.h"
#include "platform/hosts/host_clock.h"

namespace {

// A caller's link is slower than a local terminal: the questions at the
// start wait longer for their answer.
constexpr int64_t kProbeTimeoutUs = 1'000'000;
// A caller who reads nothing more does not hold the node.
constexpr int kLastBytesTimeoutMs = 300;
constexpr int64_t kMinuteUs = 60'000'000;
// To the far bottom right, where the terminal stops, and ask where that is.
constexpr std::string_view kAskSize = "\x1b[999;999H\x1b[6n";
constexpr std::string_view kIdleNotice = "No key for a while: the door closes.";
constexpr std::string_view kTimeUpNotice = "Your time on the board is up: the door closes.";

// A size reported by a terminal that does not know its own (1x1, or the
// 999 it was sent) says nothing.
bool Plausible(int columns, int rows) {
  return columns > 1 && rows > 1 && columns < 999 && rows < 999;
}

// Whether standard error is fd's terminal or socket itself, as where a
// board runs the door on one pseudo-terminal: a line there reaches the
// caller's screen.
bool StandardErrorIs(int fd) {
  struct stat error {}, caller {};
  return fstat(STDERR_FILENO, &error) == 0 && fstat(fd, &caller) == 0 && error.st_dev == caller.st_dev &&
         error.st_ino == caller.st_ino;
}

}  // namespace

// Each frame is asked after: the link's pace is learnt from every answer. A
// BBS terminal's F3 is SS3 R: a cursor position report is always an answer.
DoorHost::DoorHost(const DoorSettings& settings)
    : AnsiHost(AnsiLinkSettings{kProbeTimeoutUs, 0, kLastBytesTimeoutMs},
               TerminalInput(KeyboardDialect::Xterm, TerminalText::Cp437)),
      settings_(settings),
      socket_(settings.handOver == HandOver::Socket),
      speaksTelnet_(socket_ && settings.telnet) {
  if (socket_) in_ = out_ = settings.socket;
  link_.keys().SetModifiedF3AsCsiR(false);
  IgnoreStops();
}

DoorHost::~DoorHost() { GiveBack(); }

// ---- Taking the caller over and giving the caller back ----

// Standard I/O is made raw here, whatever the board left it in (boards leave
// it cooked); a socket is made non-blocking, and its flags, which the board
// shares, are put back at every end, by a signal too.
void DoorHost::TakeOver() {
  startUs_ = lastKeyUs_ = NowUs();
  haveTermios_ = !socket_ && tcgetattr(in_, &saved_) == 0;
  if (haveTermios_) {
    raw_ = saved_;
    cfmakeraw(&raw_);
    raw_.c_cc[VMIN] = 0;
    raw_.c_cc[VTIME] = 0;
    tcsetattr(in_, TCSANOW, &raw_);
  }
  if (socket_) {
    savedFlags_ = fcntl(in_, F_GETFL);
    if (savedFlags_ >= 0) fcntl(in_, F_SETFL, savedFlags_ | O_NONBLOCK);
  }
  link_.Open(in_, out_);
  InstallTerminalRestore(out_, saved_, RestoreBytes(), raw_, "");
  PutBackFileFlagsToo(savedFlags_);
  Probe();
  InstallTerminalRestore(out_, saved_, RestoreBytes(), raw_, "");
  if (!PageFits(size_)) WaitForThePage();
  link_.WriteAll("\x1b[0m\x1b[2J\x1b[H");
  drawing_ = true;
}

// Telnet's offers first, then where the cursor stops at the far bottom
// right, then the device attributes, which every BBS terminal answers and
// which come back after the rest: they tell what the caller's terminal can
// do.
void DoorHost::Probe() {
  if (speaksTelnet_) link_.writer().Send(telnet_.Opening());
  link_.AskAtStart(kAskSize);
  capabilities_ = CallerCapabilities(link_.keys().replies());
  link_.renderer() = TerminalRenderer(capabilities_);
  TakeSize();
}

// The terminal's size: as telnet told it, else where the cursor stopped at
// the far corner, else the page's.
void DoorHost::TakeSize() {
  WindowSize size{kTextColumns, kTextRows};
  if (const std::optional<CursorReport> report = link_.keys().TakeCursorReport();
      report && Plausible(report->col, report->row))
    size = {report->col, report->row};
  if (toldSize_) size = *toldSize_;
  size_ = size;
  link_.renderer().SetTerminalSize(size.columns, size.rows);
}

// A terminal smaller than the page: CTerm is asked to hide its status line
// (shown again at the end) and the size is asked again; while the page
// still does not fit, the notice says what to change, and the size is asked
// again after each key (telnet may tell it sooner). The keys go to nobody.
void DoorHost::WaitForThePage() {
  constexpr int64_t kLookUs = 50'000;
  if (link_.keys().replies().cterm) {
    link_.Send(kHideStatusLine);
    statusLineHidden_ = true;
    InstallTerminalRestore(out_, saved_, RestoreBytes(), raw_, "");
    link_.AskAtStart(kAskSize);
    TakeSize();
  }
  while (!PageFits(size_)) {
    link_.WriteAll(PageFitNotice(size_, "Press a key once it is."));
    const WindowSize noticed = size_;
    bool pressed = false;
    while (!pressed && size_ == noticed) {
      link_.WaitUntil(NowUs() + kLookUs);
      const std::optional<KeyEvent> key = PollKey();
      pressed = key && !key->release;
    }
    if (pressed) {
      link_.AskAtStart(kAskSize);
      TakeSize();
    }
  }
}

std::string DoorHost::RestoreBytes() const {
  return CallerRestoreBytes(capabilities_) + std::string(statusLineHidden_ ? kShowStatusLine : "");
}

// The last screen stays, the cursor where the program left it (or on a
// fresh line below the page, with a notice).
void DoorHost::GiveBackWith(std::string_view notice) {
  if (!link_.taken()) return;
  std::string bytes = RestoreBytes();
  if (!notice.empty()) {
    bytes += CursorTo(0, kTextRows - 1) + "\r\n" + std::string(notice) + "\r\n";
  } else {
    bytes += CursorAtEnd(link_.frame(), endOnFreshLine_);
  }
  link_.GiveBack(bytes);
  if (haveTermios_) tcsetattr(in_, TCSAFLUSH, &saved_);
  if (savedFlags_ >= 0) fcntl(in_, F_SETFL, savedFlags_);
  RemoveTerminalRestore();
}

// The notice is the caller's; the cause goes to the board's log on standard
// error, after the terminal is given back, where standard error is not the
// caller's terminal.
void DoorHost::EndWithNotice(std::string_view notice, const std::string& cause, int code) {
  GiveBackWith(notice);
  if (!StandardErrorIs(out_)) {
    const std::string line = "bcv-app: " + cause + "\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line.data(), line.size());
  }
  _exit(code);
}

// ---- What a BBS adds to the link ----

// On a telnet socket the bytes are telnet: its answers go back at once, and
// a size it tells is the terminal's.
std::string DoorHost::Received(std::string_view bytes) {
  if (!speaksTelnet_) return std::string(bytes);
  std::string data = telnet_.Feed(bytes);
  link_.writer().Send(telnet_.TakeAnswers());
  if (const std::optional<WindowSize> size = telnet_.TakeSize(); size && Plausible(size->columns, size->rows)) {
    const bool fitted = PageFits(size_);
    toldSize_ = size_ = *size;
    link_.renderer().SetTerminalSize(size->columns, size->rows);
    if (drawing_) Resized(fitted);
  }
  return data;
}

// A terminal made smaller than the page while the program runs gets the
// notice instead of frames, and its keys go to nobody; made large enough
// again, it gets the page anew (the program presents only what changed).
void DoorHost::Resized(bool fitted) {
  if (!PageFits(size_)) {
    link_.Send(PageFitNotice(size_, "The door goes on once it is."));
  } else if (!fitted) {
    link_.renderer().Invalidate();
    link_.Present(link_.frame());
  }
}

int64_t DoorHost::FrameDueUs() const { return PageFits(size_) ? budget_.ReadyUs() : TerminalInput::kNever; }

// Every byte counts against the caller's budget.
std::string DoorHost::Outgoing(std::string_view bytes) {
  std::string wire = speaksTelnet_ ? TelnetEscaped(bytes) : std::string(bytes);
  budget_.Spent(wire.size(), NowUs());
  return wire;
}

int64_t DoorHost::WakeUs(int64_t) const {
  const int64_t idle = lastKeyUs_ + settings_.idleMinutes * kMinuteUs;
  const int64_t timeUp = startUs_ + settings_.minutesLeft * kMinuteUs;
  return std::min(idle, timeUp);
}

void DoorHost::Answered(size_t bytes, int64_t askedUs, int64_t answeredUs) {
  pace_.Answered(bytes, askedUs, answeredUs);
}

void DoorHost::CheckLimits() {
  const int64_t now = NowUs();
  if (now >= startUs_ + settings_.minutesLeft * kMinuteUs)
    EndWithNotice(kTimeUpNotice, "the caller's time on the board is up", kDoorTimeUpExit);
  if (now >= lastKeyUs_ + settings_.idleMinutes * kMinuteUs) {
    const int minutes = settings_.idleMinutes;
    EndWithNotice(kIdleNotice, "no key for " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes"),
                  kDoorIdleExit);
  }
}

// ---- Time, and the keys for the idle limit ----

// The door's clock is the link's.
int64_t DoorHost::NowUs() { return AnsiLink::NowUs(); }

int64_t DoorHost::LocalTimeUs() { return LocalCivilUs(); }

std::optional<KeyEvent> DoorHost::PollKey() {
  std::optional<KeyEvent> event = AnsiHost::PollKey();
  if (event) lastKeyUs_ = NowUs();
  if (drawing_ && !PageFits(size_)) return std::nullopt;
  return event;
}
