#include "platform/hosts/terminal/terminal_host.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "platform/hosts/ansi/cursor_position.h"
#include "platform/hosts/ansi/last_written_row.h"
#include "platform/hosts/ansi/terminal_signals.h"
#include "platform/hosts/host_clock.h"
#include "platform/hosts/terminal/colour_depth.h"
#include "platform/hosts/terminal/linux_console.h"
#include "platform/hosts/terminal/size_hold.h"
#include "platform/hosts/terminal/terminfo_description.h"
#ifdef BCV_TERMINAL_PICTURES
#include "platform/hosts/terminal/images/picture_on_terminal.h"
#endif

namespace {

constexpr int64_t kShiftPollIntervalUs = 10'000;  // the console's shift keys make no bytes

// The questions at the start wait this long for their answer.
constexpr int64_t kProbeTimeoutUs = 500'000;
// After this many bytes of frames the terminal is asked to tell when it has
// shown them, and no frame follows before it has: so no more than about one
// frame is ever on its way, however slowly the terminal reads.
constexpr size_t kBytesBeforeAsking = 2048;

// Kitty keyboard flags: disambiguate keys, report event types, report the
// shifted key, report all keys as escape codes (so also the modifiers alone),
// report the text a key types; then ask which of them the terminal took.
constexpr std::string_view kKittyPush = "\x1b[>31u\x1b[?u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
// mlterm names itself so in its secondary device attributes; after DECSCUSR
// 3 or 4 (an underline) it draws no cursor at all.
constexpr int kMltermKind = 24;
// urxvt names itself so ('U'); it answers no colour question but takes a
// cursor colour.
constexpr int kUrxvtKind = 85;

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

TerminalHost::TerminalHost(PictureMode pictureMode)
    : AnsiHost(AnsiLinkSettings{kProbeTimeoutUs, kBytesBeforeAsking, -1}, TerminalInput(DialectOfTerminal())),
      pictureMode_(pictureMode) {}

TerminalHost::~TerminalHost() { GiveBack(); }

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
  link_.Open(in_, out_);
  linuxConsole_ = LinuxConsoleShiftFlags(in_).has_value();
  InstallTerminalRestore(out_, saved_, RestoreBytes(), raw_, ResumeBytes());

  description_ = DescribeTerminal(Environment("TERM"));
  Probe();
  const TerminalReplies& replies = link_.keys().replies();
  TerminalCapabilities capabilities;
  capabilities.colours = ColourDepthOfTerminal(description_, Environment, replies.trueColour);
  capabilities.repeat = description_.repeat;
  capabilities.backgroundErase = description_.backgroundErase;
  capabilities.synchronizedOutput = replies.synchronizedOutput;
  capabilities.linuxConsoleCursor = linuxConsole_;
  capabilities.cursorShapes = replies.terminalKind != kMltermKind;
  link_.renderer() = TerminalRenderer(capabilities);
  kittyKeyboard_ = replies.kittyKeyboard;
  cursorShapes_ = capabilities.cursorShapes;
  colours_ = replies.colours;
  colours_.cursorUntold = replies.terminalKind == kUrxvtKind && colours_.cursor.empty();
  link_.keys().SetKittyKeyboard(kittyKeyboard_);
  StartPicture();
  InstallRestore();
  link_.WriteAll(ResumeBytes());
  link_.WriteAll(PageClearing());
  FollowSize();
  if (TerminalTooSmall(out_)) Redraw();
}

// Once the page is shown, the lines the shell writes after a signal's end
// or stop go below it instead of over the form.
void TerminalHost::InstallRestore() {
  InstallTerminalRestore(out_, saved_, RestoreBytes() + CursorTo(0, kTextRows - 1) + "\r\n", raw_, ResumeBytes());
}

// Asks whether the terminal speaks the kitty keyboard protocol, knows
// synchronized output, what kind it is, its background and cursor colours
// and, where nothing else tells, whether it keeps 24-bit colours; the device
// attributes, which every terminal answers, come back last. Keys typed
// meanwhile are kept. The Linux console is asked nothing: it would show the
// questions it does not know as text.
void TerminalHost::Probe() {
  const bool askColours = !linuxConsole_ && !ColourDepthWithoutAsking(description_, Environment);
  std::string ask;
  if (!linuxConsole_) {
    ask = std::string(kAskKittyFlags) + std::string(kAskSynchronizedOutput) +
          std::string(kAskSecondaryAttributes) + std::string(kAskColours);
  }
  if (askColours) ask += kAskTrueColour;
  if (PictureAsked()) ask += kAskImages;
  link_.keys().AwaitSettingAnswer(askColours);
  link_.AskAtStart(ask);
  link_.keys().AwaitSettingAnswer(false);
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
  bytes += colours_.RunBytes();
  return bytes;
}

// A cursor shape never set is not reset either.
std::string TerminalHost::RestoreBytes() const {
  std::string bytes = "\x1b[?2026l";
  if (picture_) bytes += picture_->Removal();
  if (kittyKeyboard_) bytes += kKittyPop;
  bytes += kPasteOff;
  bytes += colours_.GiveBackBytes();
  bytes += "\x1b[0m";
  if (linuxConsole_) bytes += "\x1b[?0c";
  if (!linuxConsole_ && cursorShapes_) bytes += "\x1b[0 q";
  bytes += "\x1b[?25h";
  return bytes;
}

// The last screen stays, the cursor where the program left it, and what
// lies beyond the page has the terminal's own background again. What is
// left of the terminal's input once its last answer came is dropped with
// the settings put back.
void TerminalHost::GiveBack() {
  if (!link_.taken()) return;
  EndPicture();
  KeepTerminalGivenBack();
  link_.GiveBack(RestoreBytes() + link_.renderer().RemoveBorder() + CursorAtEnd(link_.frame(), endOnFreshLine_));
  tcsetattr(in_, TCSAFLUSH, &saved_);
  RemoveTerminalRestore();
}

// ---- Changes of the terminal ----

// The console's shift keys are read before the keys that came with them.
std::string TerminalHost::Received(std::string_view bytes) {
  FollowShiftKeys();
  return std::string(bytes);
}

// The size is read at each turn: a frame is drawn for the size the terminal
// has, also before its signal is seen.
// The picture's cursor blinks: the frame is shown again.
void TerminalHost::Follow() {
  if (!holding_ && TakeTerminalChange()) Redraw();
  FollowSize();
  FollowShiftKeys();
  if (picture_ && picture_->Changed(AnsiLink::NowUs())) {
    const Frame frame = link_.frame();
    link_.Present(frame);
  }
}

void TerminalHost::FollowSize() {
  const winsize size = TerminalSizeOf(out_);
  link_.renderer().SetTerminalSize(size.ws_col, size.ws_row);
}

void TerminalHost::FollowShiftKeys() {
  if (!linuxConsole_) return;
  if (const std::optional<uint8_t> flags = LinuxConsoleShiftFlags(in_))
    link_.keys().SetHeldModifiers(*flags, AnsiLink::NowUs());
}

int64_t TerminalHost::WakeUs(int64_t nowUs) const {
  int64_t wakeUs = linuxConsole_ ? nowUs + kShiftPollIntervalUs : TerminalInput::kNever;
  if (picture_) wakeUs = std::min(wakeUs, picture_->NextChangeUs(nowUs).value_or(TerminalInput::kNever));
  return wakeUs;
}

int TerminalHost::ChangeFd() const { return TerminalChangeFd(); }

// While the terminal is too small the virtual PC stands still: the clocks
// are held and keys typed meanwhile wait in their queue.
void TerminalHost::HoldWhileTooSmall() {
  HoldClock();
  WaitUntilLargeEnough(
      in_, out_, [this](std::string_view bytes) { link_.WriteAll(bytes); }, [this] { link_.ReadInput(); });
  ReleaseClock();
}

// After a change of size or a continue: the whole page again, once it fits.
void TerminalHost::Redraw() {
  if (TerminalTooSmall(out_)) HoldWhileTooSmall();
  FollowSize();
  DrawWhole("");
}

// The screen cleared after bytes, and the page drawn whole: in cells, and
// the picture over them.
void TerminalHost::DrawWhole(std::string bytes) {
  link_.renderer().Invalidate();
  bytes += "\x1b[0m\x1b[H\x1b[2J";
  bytes += link_.renderer().Render(link_.frame());
  if (picture_) bytes += picture_->Whole();
  link_.WriteAll(bytes);
}

// ---- The picture ----

bool TerminalHost::PictureAsked() const {
#ifdef BCV_TERMINAL_PICTURES
  return pictureMode_ != PictureMode::Cells && !linuxConsole_;
#else
  return false;
#endif
}

// The terminal's cursor is hidden: the picture shows the VGA's. A terminal
// that keeps its size in pixels to itself (xterm allows no window reports
// by default) may still give it with its size in cells.
void TerminalHost::StartPicture() {
#ifdef BCV_TERMINAL_PICTURES
  if (!PictureAsked()) return;
  const winsize size = TerminalSizeOf(out_);
  TerminalReplies replies = link_.keys().replies();
  if (replies.textArea.width <= 0 || replies.textArea.height <= 0) replies.textArea = {size.ws_xpixel, size.ws_ypixel};
  picture_ = PictureFor(replies, size.ws_col, size.ws_row, AnsiLink::NowUs());
  if (picture_) link_.WriteAll("\x1b[?25l");
#endif
}

// The picture is taken off and the newest frame drawn whole in cells; the
// restore bytes no longer take it off.
void TerminalHost::EndPicture() {
  if (!picture_) return;
  std::string removal = picture_->Removal();
  picture_.reset();
  InstallRestore();
  DrawWhole(std::move(removal));
}

// The first picture goes over the page drawn in cells, with the black
// border beyond it.
std::optional<std::string> TerminalHost::DrawnFrame(const Frame& frame) {
  if (!picture_) return std::nullopt;
  bandsSeen_ = bandsSeen_ || !frame.dacWrites.empty();
  std::string bytes = std::exchange(pictureUnder_, false) ? link_.renderer().Render(frame) : "";
  return bytes + picture_->Update(frame, AnsiLink::NowUs());
}

// A link too slow for 10 pictures a second has cells for the rest of the run.
void TerminalHost::Answered(size_t, int64_t askedUs, int64_t answeredUs) {
  if (!picture_) return;
  picturePace_.Answered(askedUs, answeredUs);
  if (picturePace_.TooSlow()) EndPicture();
}

// The intro ends with the key that ends the bands, or else where the
// program first waits for typed input.
std::optional<KeyEvent> TerminalHost::PollKey() {
  std::optional<KeyEvent> event = AnsiHost::PollKey();
  if (event && !event->release && bandsSeen_ && pictureMode_ == PictureMode::Auto) EndPicture();
  return event;
}

void TerminalHost::WaitUntil(int64_t deadlineUs, WaitKind kind) {
  if (kind == WaitKind::Input && pictureMode_ == PictureMode::Auto) EndPicture();
  AnsiHost::WaitUntil(deadlineUs, kind);
}

// ---- Time ----

int64_t TerminalHost::NowUs() { return AnsiLink::NowUs() - HeldUs(); }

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

// The link's clock counts the time held: a time of the host's clock is
// that much later on it.
int64_t TerminalHost::LinkTimeUs(int64_t hostUs) const { return hostUs + HeldUs(); }
