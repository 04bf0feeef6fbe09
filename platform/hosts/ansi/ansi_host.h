// What the hosts over an ANSI link have in common: the run between taking
// the terminal over and giving it back, and the Host calls, which go to the
// link. A host adds its own taking over and giving back, and its part in
// each step of the link (AnsiLink::Adapter).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/hosts/ansi/ansi_link.h"
#include "platform/machine/host.h"

class AnsiHost : public Host, protected AnsiLink::Adapter {
 public:
  AnsiHost(const AnsiHost&) = delete;
  AnsiHost& operator=(const AnsiHost&) = delete;

  // Takes the terminal over, runs the program and gives the terminal back,
  // whatever way the program ends. Returns run's result; after a non-zero
  // one the cursor goes to a fresh line below the page's last written row,
  // where a line about the end may follow. A terminal that hangs up ends
  // the process as SIGHUP does.
  int Run(const std::function<int(Host&)>& run);

  void WaitUntil(int64_t deadlineUs, WaitKind kind) override;
  std::optional<KeyEvent> PollKey() override { return link_.PollKey(); }
  void Present(const Frame& frame) override { link_.Present(frame); }
  void Beep() override { link_.Send("\a"); }

 protected:
  AnsiHost(const AnsiLinkSettings& settings, TerminalInput keys) : link_(*this, settings, std::move(keys)) {}

  virtual void TakeOver() = 0;
  // Gives the terminal back once; a host's destructor calls it too.
  virtual void GiveBack() = 0;
  void LinkLost() override { GiveBack(); }
  // The link's time at a time of the host's clock.
  virtual int64_t LinkTimeUs(int64_t hostUs) const { return hostUs; }

  AnsiLink link_;
  bool endOnFreshLine_ = false;  // run ended with a non-zero result
};
