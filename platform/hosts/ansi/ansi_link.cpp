#include "platform/hosts/ansi/ansi_link.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/hosts/ansi/terminal_replies.h"
#include "platform/hosts/end_by_signal.h"
#include "platform/hosts/host_clock.h"

namespace {

int MillisecondsUntil(int64_t untilUs, int64_t nowUs) { return int(std::max<int64_t>(untilUs - nowUs, 0) / 1000) + 1; }

}  // namespace

AnsiLink::AnsiLink(Adapter& adapter, const AnsiLinkSettings& settings, TerminalInput keys)
    : adapter_(adapter), settings_(settings), keys_(std::move(keys)) {}

int64_t AnsiLink::NowUs() { return MonotonicUs(); }

void AnsiLink::Open(int in, int out) {
  in_ = in;
  writer_.Open(out);
  taken_ = true;
}

// ---- The questions at the start, the answer at the end ----

bool AnsiLink::AskAtStart(std::string_view questions) {
  SendAsking(std::string(questions), questions.size(), keys_.replies().deviceAttributes);
  WaitForAnswer(settings_.startAnswerTimeoutUs);
  answersAttributes_ = keys_.replies().deviceAttributes > 0;
  // A terminal that does not answer holds no frame waiting for it.
  if (!answersAttributes_) awaitedAnswer_ = 0;
  return answersAttributes_;
}

// The answer to a frame's question may still be on its way: it is not the last.
void AnsiLink::GiveBack(std::string_view lastBytes) {
  taken_ = false;
  if (!hungUp_) {
    Send(lastBytes);
    writer_.Drain(settings_.lastBytesTimeoutMs);
    if (answersAttributes_) {
      SendAsking("", 0, std::max(keys_.replies().deviceAttributes, awaitedAnswer_));
      WaitForAnswer(kLastAnswerTimeoutUs);
    }
  }
  writer_.Close(settings_.lastBytesTimeoutMs);
}

// A hangup while the terminal is being given back only ends the wait for
// its answer.
void AnsiLink::Hangup() {
  hungUp_ = true;
  if (!taken_) return;
  adapter_.LinkLost();
  EndBySignal(SIGHUP);
}

// ---- Time and input ----

size_t AnsiLink::ReadRoom() {
  if (keys_.NextDeadlineUs() > NowUs()) bytesWaiting_ = 0;
  return kMostBytesWaiting - std::min(bytesWaiting_, kMostBytesWaiting);
}

// The terminal's input in raw mode reads nothing also when nothing was
// typed; a poll tells that from the end. End of file, a failing read and
// an error on the descriptor are a hangup; what came before a hangup is
// still read. A read takes no more than the room left for keys, or, with
// none left, a read of keys that are dropped.
void AnsiLink::ReadInput() {
  char bytes[4096];
  for (size_t taken = 0; taken < kMostBytesARead;) {
    pollfd fd{in_, POLLIN, 0};
    if (poll(&fd, 1, 0) < 0) {
      if (errno == EINTR) continue;
      return Hangup();
    }
    if (fd.revents & (POLLERR | POLLNVAL)) return Hangup();
    if (!(fd.revents & (POLLIN | POLLHUP))) return;
    const size_t room = ReadRoom();
    const size_t most = room > 0 ? std::min(room, sizeof bytes) : sizeof bytes;
    const ssize_t n = read(in_, bytes, most);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Hangup();
    taken += size_t(n);
    bytesWaiting_ += size_t(n);
    keys_.DropKeys(room == 0);
    keys_.Feed(adapter_.Received(std::string_view(bytes, size_t(n))), NowUs());
    keys_.DropKeys(false);
    NoteAnswer();
    if (size_t(n) < most) return;
  }
}

// Cheap: hands out decoded events, and reads the terminal at most once a
// millisecond.
std::optional<KeyEvent> AnsiLink::PollKey() {
  const int64_t now = NowUs();
  if (std::optional<KeyEvent> event = keys_.Take(now)) return event;
  if (now - lastReadUs_ < kReadIntervalUs) return std::nullopt;
  lastReadUs_ = now;
  adapter_.Follow();
  ReadInput();
  SendNewestFrame();
  keys_.Timeout(now);
  return keys_.Take(now);
}

// Sleeps in poll until the deadline, or until a key event is due: a key
// arrived, a lone Esc was told from a sequence, or a synthesised release is
// due; or until the frame waiting may go, its answer lost.
void AnsiLink::WaitUntil(int64_t deadlineUs) {
  for (;;) {
    adapter_.Follow();
    SendNewestFrame();
    const int64_t now = NowUs();
    keys_.Timeout(now);
    const int64_t eventDue = keys_.NextDeadlineUs();
    if (eventDue <= now || deadlineUs <= now) return;
    int64_t until = std::min({deadlineUs, eventDue, adapter_.WakeUs(now)});
    if (frameWaiting_ && AnswerAwaited()) until = std::min(until, askedAtUs_ + kAnswerTimeoutUs);
    if (frameWaiting_ && adapter_.FrameDueUs() > now) until = std::min(until, adapter_.FrameDueUs());
    const int64_t waitUs = std::max<int64_t>(until - now, 0);
    const timespec timeout{time_t(waitUs / 1'000'000), long(waitUs % 1'000'000 * 1000)};
    pollfd fds[3] = {{in_, POLLIN, 0},
                     {adapter_.ChangeFd(), POLLIN, 0},
                     {writer_.Pending() ? writer_.fd() : -1, POLLOUT, 0}};
    if (ppoll(fds, 3, &timeout, nullptr) > 0 && fds[0].revents != 0) {
      ReadInput();
      lastReadUs_ = NowUs();
    }
  }
}

// ---- Answers ----

void AnsiLink::SendAsking(std::string bytes, size_t bytesAsked, int answersBefore) {
  bytes += kAskAttributes;
  awaitedAnswer_ = answersBefore + 1;
  askedAtUs_ = NowUs();
  bytesAsked_ = bytesAsked;
  Send(bytes);
}

// A terminal that hung up answers nothing more.
bool AnsiLink::AnswerAwaited(int64_t timeoutUs) const {
  return !hungUp_ && keys_.replies().deviceAttributes < awaitedAnswer_ && NowUs() - askedAtUs_ < timeoutUs;
}

// Reads the terminal (keeping its keys) until the answer awaited came, or
// timeoutUs after the question.
void AnsiLink::WaitForAnswer(int64_t timeoutUs) {
  while (AnswerAwaited(timeoutUs)) {
    writer_.Flush();
    pollfd fds[2] = {{in_, POLLIN, 0}, {writer_.Pending() ? writer_.fd() : -1, POLLOUT, 0}};
    poll(fds, 2, MillisecondsUntil(askedAtUs_ + timeoutUs, NowUs()));
    ReadInput();
  }
}

void AnsiLink::NoteAnswer() {
  if (bytesAsked_ == 0 || keys_.replies().deviceAttributes < awaitedAnswer_) return;
  adapter_.Answered(bytesAsked_, askedAtUs_, NowUs());
  bytesAsked_ = 0;
}

// ---- Output ----

void AnsiLink::Send(std::string_view bytes) { writer_.Send(adapter_.Outgoing(bytes)); }

void AnsiLink::WriteAll(std::string_view bytes) {
  writer_.Drain();
  WaitForAnswer(kAnswerTimeoutUs);
  Send(bytes);
  writer_.Drain();
}

void AnsiLink::Present(const Frame& frame) {
  frame_ = frame;
  frameWaiting_ = true;
  SendNewestFrame();
}

// At most one frame on its way: while the terminal has not taken the last
// one, frames are not drawn, and the next drawn is the newest, compared with
// what was sent. On a slow link frames are dropped, never queued, and a frame
// goes in parts no larger than the adapter allows, and no sooner than it
// allows.
void AnsiLink::SendNewestFrame() {
  if (!writer_.Flush() || !frameWaiting_ || AnswerAwaited() || NowUs() < adapter_.FrameDueUs()) return;
  std::optional<std::string> drawn = adapter_.DrawnFrame(frame_);
  std::string bytes = drawn ? std::move(*drawn) : renderer_.Render(frame_, adapter_.FrameBytes());
  frameWaiting_ = !drawn && renderer_.RowsDue();
  if (bytes.empty()) return;
  bytesUnasked_ += bytes.size();
  if (!answersAttributes_ || bytesUnasked_ < settings_.bytesBeforeAsking) return Send(bytes);
  SendAsking(std::move(bytes), std::exchange(bytesUnasked_, 0), keys_.replies().deviceAttributes);
}
