#include "platform/hosts/door/door_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/hosts/end_by_signal.h"
#include "platform/hosts/host_clock.h"
#include "platform/hosts/ansi/cursor_position.h"
#include "platform/hosts/ansi/last_written_row.h"
#include "platform/hosts/ansi/terminal_signals.h"

namespace {

constexpr int64_t kProbeTimeoutUs = 1'000'000;
constexpr int64_t kDrainTimeoutUs = 300'000;
constexpr int64_t kReadIntervalUs = 1'000;
// A frame whose arrival the terminal does not confirm holds the next no longer.
constexpr int64_t kAnswerTimeoutUs = 2'000'000;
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

}  // namespace

DoorHost::DoorHost(const DoorSettings& settings)
    : settings_(settings), socket_(settings.handOver == HandOver::Socket) {
  if (socket_) in_ = out_ = settings.socket;
}

DoorHost::~DoorHost() { GiveBack(""); }

int DoorHost::Run(const std::function<int(Host&)>& run) {
  TakeOver();
  struct GiveBackAtEnd {
    DoorHost* host;
    ~GiveBackAtEnd() { host->GiveBack(""); }
  } giveBack{this};
  const int result = run(*this);
  endOnFreshLine_ = result != 0;
  return result;
}

// ---- Taking the caller over and giving the caller back ----

// Standard I/O is made raw here, whatever the board left it in (boards leave
// it cooked); a socket is made non-blocking.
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
  writer_.Open(out_);
  active_ = true;
  capabilities_.colours = ColourDepth::AnsiBbs;
  capabilities_.codePage437 = true;
  capabilities_.cursorShapes = false;
  capabilities_.lastColumnWraps = true;
  InstallTerminalRestore(out_, saved_, RestoreBytes(), raw_, "");
  Probe();
  InstallTerminalRestore(out_, saved_, RestoreBytes(), raw_, "");
  Send("\x1b[0m\x1b[2J\x1b[H");
  writer_.Drain();
}

// Telnet's offers first, then where the cursor stops at the far bottom
// right, then the device attributes, which every BBS terminal answers and
// which come back after the rest. CTerm (SyncTERM) has the edits and iCE
// colours; other terminals get only what ANSI.SYS already had.
void DoorHost::Probe() {
  if (socket_) writer_.Send(telnet_.Opening());
  const std::string questions = std::string(kAskSize) + std::string(kAskAttributes);
  const int64_t askedUs = NowUs();
  Send(questions);
  WaitForAnswer(0, kProbeTimeoutUs);
  answersAttributes_ = keys_.replies().deviceAttributes > 0;
  if (answersAttributes_) pace_.Answered(questions.size(), askedUs, NowUs());
  const bool cterm = keys_.replies().cterm;
  capabilities_.repeat = cterm;
  capabilities_.backgroundErase = cterm;
  capabilities_.characterEdits = cterm;
  capabilities_.iceColours = cterm;
  renderer_ = TerminalRenderer(capabilities_);
  WindowSize size{kTextColumns, kTextRows};
  if (const std::optional<CursorReport> report = keys_.TakeCursorReport();
      report && Plausible(report->col, report->row))
    size = {report->col, report->row};
  if (const std::optional<WindowSize> told = telnet_.TakeSize(); told && Plausible(told->columns, told->rows))
    size = *told;
  renderer_.SetTerminalSize(size.columns, size.rows);
}

std::string DoorHost::RestoreBytes() const {
  std::string bytes = "\x1b[0m";
  if (capabilities_.iceColours) bytes += "\x1b[?33l";
  return bytes + "\x1b[?25h";
}

// The last screen stays, the cursor where the program left it (or on a
// fresh line below the page, with a notice). The device attributes asked
// once more come back behind everything still on its way, so that no answer
// reaches the board after the door.
void DoorHost::GiveBack(std::string_view notice) {
  if (!active_) return;
  active_ = false;
  std::string bytes = RestoreBytes();
  if (!notice.empty()) {
    bytes += CursorTo(0, kTextRows - 1) + "\r\n" + std::string(notice) + "\r\n";
  } else {
    bytes += CursorAtEnd(lastFrame_, endOnFreshLine_);
  }
  if (!hungUp_) {
    Send(bytes);
    if (answersAttributes_) {
      // The answer to a frame's question may still be on its way: it is not the last.
      const int answers = std::max(keys_.replies().deviceAttributes, awaitedAnswer_);
      Send(kAskAttributes);
      WaitForAnswer(answers, kDrainTimeoutUs);
    }
  }
  // A caller who reads nothing more does not hold the node.
  writer_.Close(int(kDrainTimeoutUs / 1000));
  if (haveTermios_) tcsetattr(in_, TCSAFLUSH, &saved_);
  if (savedFlags_ >= 0) fcntl(in_, F_SETFL, savedFlags_);
  RemoveTerminalRestore();
}

// A lost carrier: what the caller answered is on the disk already, line by
// line; the door ends as a hangup does.
void DoorHost::OnHangup() {
  hungUp_ = true;
  GiveBack("");
  EndBySignal(SIGHUP);
}

// The notice is the caller's; the cause goes to the board's log on standard
// error, after the terminal is given back.
void DoorHost::EndWithNotice(std::string_view notice, const std::string& cause, int code) {
  GiveBack(notice);
  const std::string line = "bcv-app: " + cause + "\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line.data(), line.size());
  _exit(code);
}

int64_t DoorHost::LimitDeadlineUs() const {
  const int64_t idle = lastKeyUs_ + settings_.idleMinutes * kMinuteUs;
  const int64_t timeUp = startUs_ + settings_.minutesLeft * kMinuteUs;
  return std::min(idle, timeUp);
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

// ---- Time and input ----

int64_t DoorHost::NowUs() { return MonotonicUs(); }

int64_t DoorHost::LocalTimeUs() { return LocalCivilUs(); }

// End of file, a failing read and a hang-up are a lost carrier. On a
// socket the bytes are telnet: its answers go back at once.
void DoorHost::ReadInput() {
  char bytes[4096];
  for (;;) {
    pollfd fd{in_, POLLIN, 0};
    if (poll(&fd, 1, 0) < 0) {
      if (errno == EINTR) continue;
      OnHangup();
    }
    if (fd.revents & (POLLERR | POLLNVAL)) OnHangup();
    if (!(fd.revents & (POLLIN | POLLHUP))) return;
    const ssize_t n = read(in_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) OnHangup();
    std::string_view data(bytes, size_t(n));
    std::string decoded;
    if (socket_) {
      decoded = telnet_.Feed(data);
      writer_.Send(telnet_.TakeAnswers());
      if (const std::optional<WindowSize> size = telnet_.TakeSize(); size && Plausible(size->columns, size->rows))
        renderer_.SetTerminalSize(size->columns, size->rows);
      data = decoded;
    }
    keys_.Feed(data, NowUs());
    NoteAnswer();
    if (size_t(n) < sizeof bytes) return;
  }
}

std::optional<KeyEvent> DoorHost::PollKey() {
  const int64_t now = NowUs();
  std::optional<KeyEvent> event = keys_.Take(now);
  if (!event && now - lastReadUs_ >= kReadIntervalUs) {
    lastReadUs_ = now;
    ReadInput();
    SendNewestFrame();
    keys_.Timeout(now);
    CheckLimits();
    event = keys_.Take(now);
  }
  if (event) lastKeyUs_ = now;
  return event;
}

void DoorHost::WaitUntil(int64_t deadlineUs, WaitKind) {
  for (;;) {
    SendNewestFrame();
    CheckLimits();
    const int64_t now = NowUs();
    keys_.Timeout(now);
    const int64_t eventDue = keys_.NextDeadlineUs();
    if (eventDue <= now || deadlineUs <= now) return;
    int64_t until = std::min({deadlineUs, eventDue, LimitDeadlineUs()});
    if (AnswerAwaited()) until = std::min(until, askedAtUs_ + kAnswerTimeoutUs);
    const int64_t waitUs = std::max<int64_t>(until - now, 0);
    const timespec timeout{time_t(waitUs / 1'000'000), long(waitUs % 1'000'000 * 1000)};
    pollfd fds[2] = {{in_, POLLIN, 0}, {writer_.Pending() ? writer_.fd() : -1, POLLOUT, 0}};
    if (ppoll(fds, 2, &timeout, nullptr) > 0 && fds[0].revents != 0) {
      ReadInput();
      lastReadUs_ = NowUs();
    }
  }
}

// Reads and drops the caller's input until the terminal has given one more
// answer than answers, or the time is up.
void DoorHost::WaitForAnswer(int answers, int64_t timeoutUs) {
  const int64_t start = NowUs();
  while (!hungUp_ && keys_.replies().deviceAttributes <= answers && NowUs() - start < timeoutUs) {
    writer_.Flush();
    pollfd fd{in_, POLLIN, 0};
    poll(&fd, 1, int((timeoutUs - (NowUs() - start)) / 1000) + 1);
    if (fd.revents != 0) ReadInput();
  }
}

// ---- Output ----

void DoorHost::Send(std::string_view bytes) { writer_.Send(socket_ ? TelnetEscaped(bytes) : std::string(bytes)); }

void DoorHost::Present(const Frame& frame) {
  lastFrame_ = frame;
  frameWaiting_ = true;
  SendNewestFrame();
}

// One frame on its way at most: a terminal that answers device attributes
// is asked after each frame and gets the next, the newest, once it has
// answered. On a slow link frames are dropped, never queued, and a frame
// goes in parts no longer on their way than the link's pace allows.
void DoorHost::SendNewestFrame() {
  if (!writer_.Flush() || !frameWaiting_ || AnswerAwaited()) return;
  frameWaiting_ = false;
  std::string bytes = renderer_.Render(lastFrame_, pace_.FrameBytes());
  frameWaiting_ = renderer_.RowsDue();
  if (bytes.empty()) return;
  if (answersAttributes_) {
    bytes += kAskAttributes;
    awaitedAnswer_ = keys_.replies().deviceAttributes + 1;
    askedAtUs_ = NowUs();
    awaitedBytes_ = bytes.size();
  }
  Send(bytes);
}

// The answer to the question after a frame: the link's pace.
void DoorHost::NoteAnswer() {
  if (awaitedBytes_ == 0 || keys_.replies().deviceAttributes < awaitedAnswer_) return;
  pace_.Answered(awaitedBytes_, askedAtUs_, NowUs());
  awaitedBytes_ = 0;
}

bool DoorHost::AnswerAwaited() const {
  return !hungUp_ && keys_.replies().deviceAttributes < awaitedAnswer_ && MonotonicUs() - askedAtUs_ < kAnswerTimeoutUs;
}

void DoorHost::Beep() { Send("\a"); }
