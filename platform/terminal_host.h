// The host for a person at a terminal: the page drawn with escape sequences,
// keys decoded from the terminal's input, real time.
#pragma once

#include <functional>

#include "platform/host.h"

class TerminalHost : public Host {
 public:
  TerminalHost();
  ~TerminalHost() override;
  // Takes over the terminal, runs the program, and gives the terminal back
  // as it was, whatever way the program ends. Returns run's result.
  int Run(const std::function<int(Host&)>& run);

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override;
  std::optional<KeyEvent> PollKey() override;
  void Present(const Frame& frame) override;
  void Beep() override;
};
