// The host for a person at a terminal: the ANSI link to the terminal the
// program runs in, with what that terminal adds: its terminfo entry and
// colour depth, the size hold, the Linux console's shift keys, the kitty
// keyboard and bracketed paste; real time, standing still while held.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "platform/hosts/ansi/ansi_host.h"
#include "platform/hosts/terminal/terminfo_description.h"

class TerminalHost : public AnsiHost {
 public:
  TerminalHost();
  ~TerminalHost() override;

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;

 private:
  void TakeOver() override;
  void GiveBack() override;
  void Probe();
  std::string PageClearing() const;

  // What the terminal adds to the link.
  std::string Received(std::string_view bytes) override;
  void Follow() override;
  int64_t WakeUs(int64_t nowUs) const override;
  int ChangeFd() const override;
  int64_t LinkTimeUs(int64_t hostUs) const override;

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
  // The host's clocks leave out the time the terminal was held too small.
  int64_t heldUs_ = 0;
  bool holding_ = false;
  int64_t holdStartUs_ = 0;
};
