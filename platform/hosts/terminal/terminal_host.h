// The host for a person at a terminal: the page drawn with escape sequences,
// keys decoded from the terminal's input, real time.
#pragma once

#include <termios.h>

#include <functional>
#include <string>

#include "platform/machine/host.h"
#include "platform/hosts/ansi/terminal_input.h"
#include "platform/hosts/ansi/terminal_renderer.h"
#include "platform/hosts/ansi/terminal_replies.h"
#include "platform/hosts/ansi/terminal_writer.h"
#include "platform/hosts/terminal/terminfo_description.h"

class TerminalHost : public Host {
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
  void OnHangup();
  void Probe();
  std::string PageClearing() const;
  // Reads what the terminal sent, without waiting; a hangup ends the process.
  void ReadInput();
  // Follows the terminal's changes: its size, the console's shift keys.
  void FollowTerminal();

  // While the terminal is smaller than the page the host shows a notice
  // and blocks, its clock standing still.
  void HoldWhileTooSmall();
  void Redraw();

  // The host's clocks stand still from HoldClock to ReleaseClock.
  void HoldClock();
  void ReleaseClock();
  int64_t HeldUs() const;
  void WriteAll(std::string_view bytes);
  void SendNewestFrame();
  bool AnswerAwaited() const;
  std::string RestoreBytes() const;
  std::string ResumeBytes() const;

  int in_ = 0, out_ = 1;
  bool active_ = false;
  termios saved_{}, raw_{};
  bool linuxConsole_ = false;
  bool kittyKeyboard_ = false;
  bool answersAttributes_ = false;
  TerminalInput input_;
  TerminalDescription description_;
  TerminalRenderer renderer_{TerminalCapabilities{}};
  Frame lastFrame_{};
  TerminalWriter writer_;
  bool frameWaiting_ = false;  // lastFrame_ is not yet drawn
  size_t bytesUnanswered_ = 0;
  int awaitedAnswer_ = 0;  // the count of device attribute answers that tells the frames arrived
  int64_t askedAtUs_ = 0;
  int64_t lastReadUs_ = 0;
  bool endOnFreshLine_ = false;
  bool hungUp_ = false;
  // The host's clocks leave out the time the terminal was held too small.
  int64_t heldUs_ = 0;
  bool holding_ = false;
  int64_t holdStartUs_ = 0;
};
