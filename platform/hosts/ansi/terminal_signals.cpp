#include "platform/hosts/ansi/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/hosts/end_by_signal.h"

namespace {

// Every signal whose default action ends the process, but for SIGKILL, which
// cannot be caught, and the two below; the real-time signals besides.
constexpr std::array kEndingSignals = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// A write to a closed pipe or beyond the file size limit fails instead:
// the program reports a failed write.
constexpr std::array kIgnoredSignals = {SIGPIPE, SIGXFSZ};
constexpr size_t kMaxBytes = 256;
// The handlers' writes to the terminal give up after this long: a terminal
// that reads nothing does not hold the process.
constexpr int64_t kWriteLimitNs = 200'000'000;
// The handlers' own stack, for a crash by stack overflow.
constexpr size_t kHandlerStackBytes = 64 * 1024;

// Everything the handlers use, prepared beforehand.
struct RestoreState {
  int fd = -1;
  termios saved{};
  termios raw{};
  char restore[kMaxBytes]{};
  size_t restoreLength = 0;
  char resume[kMaxBytes]{};
  size_t resumeLength = 0;
  volatile sig_atomic_t fileFlags = -1;
};
RestoreState state;
sigset_t handlerMask;  // the ending signals, which wait while a handler runs
volatile sig_atomic_t installed = 0;
volatile sig_atomic_t given = 0;       // the terminal has its own settings back
volatile sig_atomic_t takingBack = 1;  // a continue takes the terminal again
bool stopsIgnored = false;
int changePipe[2] = {-1, -1};

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Writes what the terminal takes within the time limit, a byte each time it
// says it can take one: so also a blocking descriptor never blocks.
void WriteWithoutWaiting(const char* bytes, size_t length) {
  const int64_t end = NowNs() + kWriteLimitNs;
  while (length > 0) {
    const int64_t leftNs = end - NowNs();
    if (leftNs <= 0) return;
    pollfd out{state.fd, POLLOUT, 0};
    const int ready = poll(&out, 1, int(leftNs / 1'000'000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(out.revents & POLLOUT)) return;
    const ssize_t n = write(state.fd, bytes, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    ++bytes;
    --length;
  }
}

// The settings at once, without waiting for the output to drain (which a
// terminal that reads nothing never does); what was typed is dropped.
void PutBack() {
  const int savedErrno = errno;
  WriteWithoutWaiting(state.restore, state.restoreLength);
  tcsetattr(state.fd, TCSANOW, &state.saved);
  tcflush(state.fd, TCIFLUSH);
  if (state.fileFlags >= 0) fcntl(state.fd, F_SETFL, int(state.fileFlags));
  given = 1;
  errno = savedErrno;
}

void NoteChange() {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(changePipe[1], &byte, 1);
  errno = savedErrno;
}

// While one handler runs, the ending signals wait: the terminal is put back
// once, by the first. Every handler runs on a stack of its own.
void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handlerMask;
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  sigaction(signal, &action, nullptr);
}

// Takes the terminal again after a stop, unless it is being given back for
// good; the screen is redrawn.
void TakeBack() {
  if (!given || !takingBack) return;
  given = 0;
  const int savedErrno = errno;
  tcsetattr(state.fd, TCSANOW, &state.raw);
  WriteWithoutWaiting(state.resume, state.resumeLength);
  errno = savedErrno;
  NoteChange();
}

void OnEndingSignal(int signal) {
  if (installed) PutBack();
  EndBySignal(signal);
}

// Stops with the terminal given back. Where nobody could continue the
// process (an orphaned process group), the stop does not happen and the
// program goes on at once.
void OnStop(int) {
  if (!installed) return;
  PutBack();
  RaiseWithDefaultAction(SIGTSTP);
  SetHandler(SIGTSTP, OnStop);
  TakeBack();
}

void OnContinue(int) {
  if (installed) TakeBack();
}

void OnWindowChange(int) { NoteChange(); }

template <typename Each>
void ForEachEndingSignal(Each each) {
  for (int signal : kEndingSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

// A crash by stack overflow leaves its handler no stack but this one. One
// set up before (by a sanitizer's runtime) is kept.
void GiveHandlersAStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  alignas(16) static char handlerStack[kHandlerStackBytes];
  stack_t own{};
  own.ss_sp = handlerStack;
  own.ss_size = sizeof handlerStack;
  sigaltstack(&own, nullptr);
}

size_t CopyBytes(char* to, std::string_view from) {
  const size_t length = std::min(from.size(), kMaxBytes);
  std::copy_n(from.data(), length, to);
  return length;
}

}  // namespace

// The state changes while every signal waits: a handler sees the old
// texts or the new, never none.
void InstallTerminalRestore(int fd, const termios& saved, std::string_view restoreBytes, const termios& raw,
                            std::string_view resumeBytes) {
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  given = 0;
  takingBack = 1;
  state.fd = fd;
  state.saved = saved;
  state.raw = raw;
  state.restoreLength = CopyBytes(state.restore, restoreBytes);
  state.resumeLength = CopyBytes(state.resume, resumeBytes);
  TerminalChangeFd();
  GiveHandlersAStack();
  sigemptyset(&handlerMask);
  ForEachEndingSignal([](int signal) { sigaddset(&handlerMask, signal); });
  for (int signal : kIgnoredSignals) ::signal(signal, SIG_IGN);
  ForEachEndingSignal([](int signal) { SetHandler(signal, OnEndingSignal); });
  if (!stopsIgnored) SetHandler(SIGTSTP, OnStop);
  SetHandler(SIGCONT, OnContinue);
  SetHandler(SIGWINCH, OnWindowChange);
  installed = 1;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void KeepTerminalGivenBack() { takingBack = 0; }

void PutBackFileFlagsToo(int flags) { state.fileFlags = flags; }

void IgnoreStops() {
  stopsIgnored = true;
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(signal, SIG_IGN);
}

void RemoveTerminalRestore() {
  installed = 0;
  state.fileFlags = -1;
  ForEachEndingSignal([](int signal) { ::signal(signal, SIG_DFL); });
  for (int signal : {SIGCONT, SIGWINCH}) ::signal(signal, SIG_DFL);
  if (!stopsIgnored) ::signal(SIGTSTP, SIG_DFL);
}

int TerminalChangeFd() {
  if (changePipe[0] < 0 && pipe2(changePipe, O_NONBLOCK | O_CLOEXEC) != 0) changePipe[0] = changePipe[1] = -1;
  return changePipe[0];
}

bool TakeTerminalChange() {
  char bytes[64];
  bool changed = false;
  while (changePipe[0] >= 0 && read(changePipe[0], bytes, sizeof bytes) > 0) changed = true;
  return changed;
}
