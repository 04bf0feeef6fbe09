/*
 * Brackets a run with TakeOver and GiveBack, and passes waits to the link in the link's own time.
 */
#include "platform/hosts/ansi/ansi_host.h"

int AnsiHost::Run(const std::function<int(Host&)>& run) {
  TakeOver();
  struct GiveBackAtEnd {
    AnsiHost* host;
    ~GiveBackAtEnd() { host->GiveBack(); }
  } giveBack{this};
  const int result = run(*this);
  // Set before giveBack is destroyed, so GiveBack already sees it.
  endOnFreshLine_ = result != 0;
  return result;
}

void AnsiHost::WaitUntil(int64_t deadlineUs, WaitKind) { link_.WaitUntil(LinkTimeUs(deadlineUs)); }
