#include "platform/hosts/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/hosts/end_by_signal.h"
#include "platform/hosts/host_clock.h"
#include "platform/hosts/terminal/colour_depth.h"
#include "platform/hosts/ansi/cursor_position.h"
#include "platform/hosts/ansi/last_written_row.h"
#include "platform/hosts/terminal/linux_console.h"
#include "platform/hosts/terminal/size_hold.h"
#include "platform/hosts/ansi/terminal_signals.h"
#include "platform/hosts/terminal/terminfo_description.h"

namespace {

constexpr int64_t kProbeTimeoutUs = 500'000;
constexpr int64_t kDrainTimeoutUs = 300'000;
constexpr int64_t kReadIntervalUs = 1'000;        // PollKey reads the terminal at most this often
constexpr int64_t kShiftPollIntervalUs = 10'000;  // the console's shift keys make no bytes
// After this many bytes of frames the terminal is asked to tell when it has
// shown them, and no frame follows before it has: so no more than about one
// frame is ever on its way, however slowly the terminal reads.
constexpr size_t kBytesBeforeAsking = 2048;
constexpr int64_t kAnswerTimeoutUs = 2'000'000;  // a lost answer holds the frames no longer

// Kitty keyboard flags: disambiguate keys, report event types, report the
// shifted key, report all keys as escape codes (so also the modifiers alone),
// report the text a key types; then ask which of them the terminal took.
constexpr std::string_view kKittyPush = "\x1b[>31u\x1b[?u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

std::string_view Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

KeyboardDialect DialectOfTerminal() {
  const std::string_view term = Environment("TERM");
  if (term == "linux") return KeyboardDialect::LinuxConsole;
  if (term.starts_with("rxvt")) return KeyboardDialect::Rxvt;
  return KeyboardDialect::Xterm;
}

}  // namespace

TerminalHost::TerminalHost() : input_(DialectOfTerminal()) {}

TerminalHost::~TerminalHost() { GiveBack(); }

int TerminalHost::Run(const std::function<int(Host&)>& run) {
  TakeOver();
  struct GiveBackAtEnd {
    TerminalHost* host;
    ~GiveBackAtEnd() { host->GiveBack(); }
  } giveBack{this};
  const int result = run(*this);
  endOnFreshLine_ = result != 0;
  return result;
}

// ---- Taking the terminal and giving it back ----

void TerminalHost::TakeOver() {
  tcgetattr(in_, &saved_);
  raw_ = saved_;
  raw_.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw_.c_oflag &= ~tcflag_t(OPOST);
  // No signals from the keyboard: Ctrl-C is Ctrl-Break and Ctrl-Z a key.
  raw_.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_cflag = (raw_.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
  raw_.c_cc[VMIN] = 0;  // reads never wait
  raw_.c_cc[VTIME] = 0;
  tcsetattr(in_, TCSANOW, &raw_);
  writer_.Open(out_);
  active_ = true;
  linuxConsole_ = LinuxConsoleShiftFlags(in_).has_value();
  InstallTerminalRestore(out_, saved_, RestoreBytes(), raw_, ResumeBytes());

  description_ = DescribeTerminal(Environment("TERM"));
  Probe();
  TerminalCapabilities capabilities;
  capabilities.colours = ColourDepthOfTerminal(description_, Environment, input_.replies().trueColour);
  capabilities.repeat = description_.repeat;
  capabilities.backgroundErase = description_.backgroundErase;
  capabilities.synchronizedOutput = input_.replies().synchronizedOutput;
  capabilities.linuxConsoleCursor = linuxConsole_;
  renderer_ = TerminalRenderer(capabilities);
  kittyKeyboard_ = input_.replies().kittyKeyboard;
  input_.SetKittyKeyboard(kittyKeyboard_);
  // Once the page is shown, the lines the shell writes after a signal's end
  // or stop go below it instead of over the form.
  InstallTerminalRestore(out_, saved_, RestoreBytes() + CursorTo(0, kTextRows - 1) + "\r\n", raw_, ResumeBytes());
  WriteAll(ResumeBytes());
  WriteAll(PageClearing());
  if (TerminalTooSmall(out_)) Redraw();
}

// Asks whether the terminal speaks the kitty keyboard protocol, knows
// synchronized output and, where nothing else tells, keeps 24-bit colours;
// the device attributes, which every terminal answers, come back last. Keys
// typed meanwhile are kept.
void TerminalHost::Probe() {
  const int64_t start = NowUs();
  const bool askColours = !linuxConsole_ && !ColourDepthWithoutAsking(description_, Environment);
  std::string ask;
  if (!linuxConsole_) ask = std::string(kAskKittyFlags) + std::string(kAskSynchronizedOutput);
  if (askColours) ask += kAskTrueColour;
  ask += kAskAttributes;
  input_.AwaitSettingAnswer(askColours);
  WriteAll(ask);
  while (input_.replies().deviceAttributes == 0 && NowUs() - start < kProbeTimeoutUs) {
    pollfd fd{in_, POLLIN, 0};
    poll(&fd, 1, int((kProbeTimeoutUs - (NowUs() - start)) / 1000) + 1);
    ReadInput();
  }
  input_.AwaitSettingAnswer(false);
  answersAttributes_ = input_.replies().deviceAttributes > 0;
}

// The page stands at the top left of the normal screen: what was there
// scrolls up into the terminal's history.
std::string TerminalHost::PageClearing() const {
  const winsize size = TerminalSizeOf(out_);
  std::string bytes = "\x1b[0m" + CursorTo(0, size.ws_row > 0 ? size.ws_row - 1 : 0);
  bytes.append(size.ws_row, '\n');
  bytes += "\x1b[H";
  return bytes;
}

std::string TerminalHost::ResumeBytes() const {
  std::string bytes(kPasteOn);
  if (kittyKeyboard_) bytes += kKittyPush;
  return bytes;
}

std::string TerminalHost::RestoreBytes() const {
  std::string bytes = "\x1b[?2026l";
  if (kittyKeyboard_) bytes += kKittyPop;
  bytes += kPasteOff;
  bytes += linuxConsole_ ? "\x1b[0m\x1b[?0c\x1b[?25h" : "\x1b[0m\x1b[0 q\x1b[?25h";
  return bytes;
}

// The last screen stays, the cursor where the program left it, and what
// lies beyond the page has the terminal's own background again. The device
// attributes asked once more come back behind every reply and key still on
// their way; what is left then is dropped with the settings put back.
void TerminalHost::GiveBack() {
  if (!active_) return;
  active_ = false;
  KeepTerminalGivenBack();
  std::string bytes = RestoreBytes() + renderer_.RemoveBorder() + CursorAtEnd(lastFrame_, endOnFreshLine_);
  if (answersAttributes_ && !hungUp_) bytes += kAskAttributes;
  WriteAll(bytes);
  const int answers = input_.replies().deviceAttributes;
  const int64_t start = NowUs();
  while (answersAttributes_ && !hungUp_ && input_.replies().deviceAttributes == answers &&
         NowUs() - start < kDrainTimeoutUs) {
    pollfd fd{in_, POLLIN, 0};
    poll(&fd, 1, int((kDrainTimeoutUs - (NowUs() - start)) / 1000) + 1);
    ReadInput();
  }
  tcsetattr(in_, TCSAFLUSH, &saved_);
  writer_.Close();
  RemoveTerminalRestore();
}

// The terminal is gone without a SIGHUP (no controlling terminal, or one
// that ignores it): the end is the one SIGHUP gives. The lines of the
// application file written so far are on the disk already. While the
// terminal is being given back already, only the wait for its replies ends.
void TerminalHost::OnHangup() {
  hungUp_ = true;
  if (!active_) return;
  GiveBack();
  EndBySignal(SIGHUP);
}

// ---- Changes of the terminal ----

// While the terminal is too small the virtual PC stands still: the clocks
// are held and keys typed meanwhile wait in their queue.
void TerminalHost::HoldWhileTooSmall() {
  HoldClock();
  WaitUntilLargeEnough(
      in_, out_, [this](std::string_view bytes) { WriteAll(bytes); }, [this] { ReadInput(); });
  ReleaseClock();
}

// After a change of size or a continue: the whole page again, once it fits.
void TerminalHost::Redraw() {
  if (TerminalTooSmall(out_)) HoldWhileTooSmall();
  const winsize size = TerminalSizeOf(out_);
  renderer_.SetTerminalSize(size.ws_col, size.ws_row);
  renderer_.Invalidate();
  WriteAll("\x1b[0m\x1b[H\x1b[2J" + renderer_.Render(lastFrame_));
}

void TerminalHost::FollowTerminal() {
  if (!holding_ && TakeTerminalChange()) Redraw();
  if (linuxConsole_) {
    if (const std::optional<uint8_t> flags = LinuxConsoleShiftFlags(in_))
      input_.SetHeldModifiers(*flags, NowUs());
  }
}

// ---- Time and input ----

int64_t TerminalHost::NowUs() { return MonotonicUs() - HeldUs(); }

void TerminalHost::HoldClock() {
  holdStartUs_ = MonotonicUs();
  holding_ = true;
}

void TerminalHost::ReleaseClock() {
  heldUs_ += MonotonicUs() - holdStartUs_;
  holding_ = false;
}

int64_t TerminalHost::HeldUs() const { return heldUs_ + (holding_ ? MonotonicUs() - holdStartUs_ : 0); }

int64_t TerminalHost::LocalTimeUs() { return LocalCivilUs() - HeldUs(); }

// The terminal's input in raw mode reads nothing also when nothing was
// typed; a poll tells that from the end. End of file, a failing read and
// a hung-up terminal are the terminal's hangup.
void TerminalHost::ReadInput() {
  char bytes[4096];
  for (;;) {
    pollfd fd{in_, POLLIN, 0};
    if (poll(&fd, 1, 0) < 0) {
      if (errno == EINTR) continue;
      return OnHangup();
    }
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) return OnHangup();
    if (!(fd.revents & POLLIN)) return;
    const ssize_t n = read(in_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return OnHangup();
    if (linuxConsole_) FollowTerminal();
    input_.Feed(std::string_view(bytes, size_t(n)), NowUs());
    if (size_t(n) < sizeof bytes) return;
  }
}

// Cheap: hands out decoded events, and reads the terminal at most once a
// millisecond.
std::optional<KeyEvent> TerminalHost::PollKey() {
  const int64_t now = NowUs();
  if (std::optional<KeyEvent> event = input_.Take(now)) return event;
  if (now - lastReadUs_ < kReadIntervalUs) return std::nullopt;
  lastReadUs_ = now;
  FollowTerminal();
  ReadInput();
  SendNewestFrame();
  input_.Timeout(now);
  return input_.Take(now);
}

// Sleeps in poll until the deadline, or until a key event is due: a key
// arrived, a lone Esc was told from a sequence, or a synthesised release is due.
void TerminalHost::WaitUntil(int64_t deadlineUs, WaitKind) {
  for (;;) {
    FollowTerminal();
    SendNewestFrame();
    const int64_t now = NowUs();
    input_.Timeout(now);
    const int64_t eventDue = input_.NextDeadlineUs();
    if (eventDue <= now || deadlineUs <= now) return;
    int64_t until = std::min(deadlineUs, eventDue);
    if (linuxConsole_) until = std::min(until, now + kShiftPollIntervalUs);
    const int64_t waitUs = until - now;
    const timespec timeout{time_t(waitUs / 1'000'000), long(waitUs % 1'000'000 * 1000)};
    pollfd fds[3] = {{in_, POLLIN, 0},
                     {TerminalChangeFd(), POLLIN, 0},
                     {writer_.Pending() ? writer_.fd() : -1, POLLOUT, 0}};
    if (ppoll(fds, 3, &timeout, nullptr) > 0 && fds[0].revents != 0) {
      ReadInput();
      lastReadUs_ = NowUs();
    }
  }
}

// ---- Output ----

void TerminalHost::Present(const Frame& frame) {
  lastFrame_ = frame;
  frameWaiting_ = true;
  SendNewestFrame();
}

// At most one frame on its way: while the terminal has not taken the last
// one, frames are not drawn, and the next drawn is the newest, compared with
// what was sent.
void TerminalHost::SendNewestFrame() {
  if (!writer_.Flush() || !frameWaiting_ || AnswerAwaited()) return;
  frameWaiting_ = false;
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) == 0) renderer_.SetTerminalSize(size.ws_col, size.ws_row);
  std::string bytes = renderer_.Render(lastFrame_);
  bytesUnanswered_ += bytes.size();
  if (answersAttributes_ && bytesUnanswered_ >= kBytesBeforeAsking) {
    bytes += kAskAttributes;
    awaitedAnswer_ = input_.replies().deviceAttributes + 1;
    askedAtUs_ = NowUs();
    bytesUnanswered_ = 0;
  }
  writer_.Send(bytes);
}

// A terminal that hung up answers nothing more.
bool TerminalHost::AnswerAwaited() const {
  return !hungUp_ && input_.replies().deviceAttributes < awaitedAnswer_ &&
         MonotonicUs() - askedAtUs_ < kAnswerTimeoutUs;
}

void TerminalHost::Beep() { writer_.Send("\a"); }

// Bytes that must all arrive, after the frames on their way and the
// terminal's answer to them (it must not be taken for a later one).
void TerminalHost::WriteAll(std::string_view bytes) {
  writer_.Drain();
  while (AnswerAwaited()) {
    pollfd fd{in_, POLLIN, 0};
    poll(&fd, 1, 10);
    ReadInput();
  }
  writer_.Send(bytes);
  writer_.Drain();
}
