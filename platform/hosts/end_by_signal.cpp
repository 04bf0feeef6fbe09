#include "platform/hosts/end_by_signal.h"

#include <signal.h>
#include <unistd.h>

void RaiseWithDefaultAction(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

void EndBySignal(int signal) {
  RaiseWithDefaultAction(signal);
  _exit(128 + signal);
}
