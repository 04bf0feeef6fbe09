#include "platform/hosts/door/door_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/hosts/ansi/cursor_position.h"
#include "platform/hosts/ansi/last_written_row.h"
#include "platform/hosts/ansi/terminal_signals.h"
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
  link_.WriteAll("\x1b[0m\x1b[2J\x1b[H");
}

// Telnet's offers first, then where the cursor stops at the far bottom
// right, then the device attributes, which every BBS terminal answers and
// which come back after the rest. CTerm (SyncTERM) has the edits and iCE
// colours; other terminals get only what ANSI.SYS already had.
void DoorHost::Probe() {
  if (speaksTelnet_) link_.writer().Send(telnet_.Opening());
  link_.AskAtStart(kAskSize);
  const bool cterm = link_.keys().replies().cterm;
  TerminalCapabilities capabilities;
  capabilities.colours = ColourDepth::AnsiBbs;
  capabilities.codePage437 = true;
  capabilities.cursorShapes = false;
  capabilities.lastColumnWraps = true;
  capabilities.repeat = cterm;
  capabilities.backgroundErase = cterm;
  capabilities.characterEdits = cterm;
  capabilities.iceColours = cterm;
  iceColours_ = cterm;
  link_.renderer() = TerminalRenderer(capabilities);
  WindowSize size{kTextColumns, kTextRows};
  if (const std::optional<CursorReport> report = link_.keys().TakeCursorReport();
      report && Plausible(report->col, report->row))
    size = {report->col, report->row};
  if (toldSize_) size = *toldSize_;
  link_.renderer().SetTerminalSize(size.columns, size.rows);
}

std::string DoorHost::RestoreBytes() const {
  std::string bytes = "\x1b[0m";
  if (iceColours_) bytes += "\x1b[?33l";
  return bytes + "\x1b[?25h";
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
    toldSize_ = size;
    link_.renderer().SetTerminalSize(size->columns, size->rows);
  }
  return data;
}

std::string DoorHost::Outgoing(std::string_view bytes) {
  return speaksTelnet_ ? TelnetEscaped(bytes) : std::string(bytes);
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
  return event;
}
