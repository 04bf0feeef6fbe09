#include "platform/hosts/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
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

// Everything the handlers use, prepared beforehand.
struct RestoreState {
  int fd = -1;
  termios saved{};
  termios raw{};
  char restore[kMaxBytes]{};
  size_t restoreLength = 0;
  char resume[kMaxBytes]{};
  size_t resumeLength = 0;
};
RestoreState state;
volatile sig_atomic_t installed = 0;
volatile sig_atomic_t given = 0;  // the terminal has its own settings back
int changePipe[2] = {-1, -1};

void WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = write(state.fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= size_t(n);
  }
}

void PutBack() {
  const int savedErrno = errno;
  WriteAll(state.restore, state.restoreLength);
  tcsetattr(state.fd, TCSAFLUSH, &state.saved);
  given = 1;
  errno = savedErrno;
}

void NoteChange() {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(changePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnStop(int);

// Takes the terminal again after a stop; the screen is redrawn.
void TakeBack() {
  if (!given) return;
  given = 0;
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  const int savedErrno = errno;
  tcsetattr(state.fd, TCSANOW, &state.raw);
  WriteAll(state.resume, state.resumeLength);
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

// While one handler runs, the ending signals wait: the terminal is put back
// once, by the first.
void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ForEachEndingSignal([&](int ending) { sigaddset(&action.sa_mask, ending); });
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

size_t CopyBytes(char* to, std::string_view from) {
  const size_t length = std::min(from.size(), kMaxBytes);
  std::copy_n(from.data(), length, to);
  return length;
}

}  // namespace

void InstallTerminalRestore(int fd, const termios& saved, std::string_view restoreBytes, const termios& raw,
                            std::string_view resumeBytes) {
  installed = 0;
  given = 0;
  state.fd = fd;
  state.saved = saved;
  state.raw = raw;
  state.restoreLength = CopyBytes(state.restore, restoreBytes);
  state.resumeLength = CopyBytes(state.resume, resumeBytes);
  TerminalChangeFd();
  installed = 1;
  for (int signal : kIgnoredSignals) ::signal(signal, SIG_IGN);
  ForEachEndingSignal([](int signal) { SetHandler(signal, OnEndingSignal); });
  SetHandler(SIGTSTP, OnStop);
  SetHandler(SIGCONT, OnContinue);
  SetHandler(SIGWINCH, OnWindowChange);
}

void RemoveTerminalRestore() {
  installed = 0;
  ForEachEndingSignal([](int signal) { ::signal(signal, SIG_DFL); });
  for (int signal : {SIGTSTP, SIGCONT, SIGWINCH}) ::signal(signal, SIG_DFL);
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
