// The host for a person at a terminal: the ANSI link to the terminal the
// program runs in, with what that terminal adds: its terminfo entry and
// colour depth, the size hold, the Linux console's shift keys, the kitty
// keyboard and bracketed paste; real time, standing still while held.
#pragma once

#include <termios.h>

#include <functional>
#include <string>

#include "platform/hosts/ansi/ansi_link.h"
#include "platform/hosts/terminal/terminfo_description.h"
#include "platform/machine/host.h"

class TerminalHost : public Host, private AnsiLink::Adapter {
 public:
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal, runs the program, and gives the terminal back
  // as it was, whatever way the program ends. Returns run's result; after a
  // non-zero one the cursor stands on a fresh line below the page's last
  // written row, where a line about the end may follow.
  // A terminal that hangs up (its input ends or fails) ends the process as
  // SIGHUP does, with what is left of the terminal given back.
  int Run(const std::function<int(Host&)>& run);

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override;
  std::optional<KeyEvent> PollKey() override;
  void Present(const Frame& frame) override;
  void Beep() override;

 private:
  void TakeOver();
  void GiveBack();
  void Probe();
  std::string PageClearing() const;

  // What the terminal adds to the link.
  std::string Received(std::string_view bytes) override;
  void Follow() override;
  int64_t WakeUs(int64_t nowUs) const override;
  int ChangeFd() const override;
  void LinkLost() override { GiveBack(); }

  void FollowSize();
  void FollowShiftKeys();
  // While the terminal is smaller than the page the host shows a notice
  // and blocks, its clock standing still.
  void HoldWhileTooSmall();
  void Redraw();

  // The host's clocks stand still from HoldClock to ReleaseClock.
  void HoldClock();
  void ReleaseClock();
  int64_t HeldUs() const;
  std::string RestoreBytes() const;
  std::string ResumeBytes() const;

  int in_ = 0, out_ = 1;
  termios saved_{}, raw_{};
  bool linuxConsole_ = false;
  bool kittyKeyboard_ = false;
  TerminalDescription description_;
  AnsiLink link_;
  bool endOnFreshLine_ = false;
  // The host's clocks leave out the time the terminal was held too small.
  int64_t heldUs_ = 0;
  bool holding_ = false;
  int64_t holdStartUs_ = 0;
};
