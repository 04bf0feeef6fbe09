// The host for a BBS caller, handed over by the board on a pseudo-terminal
// or as a telnet socket: code page 437 bytes and ANSI-BBS colours out, keys
// in, real time. The caller never holds the node: a lost carrier, no key for
// the idle time, and the end of the caller's time each end the door, with
// the terminal or socket given back clean.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/hosts/door/door_keys.h"
#include "platform/hosts/door/drop_file.h"
#include "platform/hosts/door/link_pace.h"
#include "platform/hosts/door/telnet.h"
#include "platform/hosts/ansi/terminal_renderer.h"
#include "platform/hosts/ansi/terminal_writer.h"
#include "platform/machine/host.h"

struct DoorSettings {
  HandOver handOver = HandOver::StandardIo;
  int socket = -1;
  int idleMinutes = 5;
  int minutesLeft = kMostMinutesLeft;
};

// Exit codes of the door's own ends.
inline constexpr int kDoorIdleExit = 124;      // no key for the idle time
inline constexpr int kDoorTimeUpExit = 125;    // the caller's time is up

class DoorHost : public Host {
 public:
  explicit DoorHost(const DoorSettings& settings);
  ~DoorHost() override;
  DoorHost(const DoorHost&) = delete;
  DoorHost& operator=(const DoorHost&) = delete;

  // Takes the caller over, runs the program and gives the caller back,
  // whatever way the program ends. A lost carrier ends the process as
  // SIGHUP does.
  int Run(const std::function<int(Host&)>& run);

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override;
  std::optional<KeyEvent> PollKey() override;
  void Present(const Frame& frame) override;
  void Beep() override;

 private:
  void TakeOver();
  void Probe();
  void GiveBack(std::string_view notice);
  std::string RestoreBytes() const;
  [[noreturn]] void OnHangup();
  [[noreturn]] void EndWithNotice(std::string_view notice, const std::string& cause, int code);
  void CheckLimits();
  int64_t LimitDeadlineUs() const;
  void ReadInput();
  void Send(std::string_view bytes);
  void WaitForAnswer(int answers, int64_t timeoutUs);
  void SendNewestFrame();
  bool AnswerAwaited() const;
  void NoteAnswer();

  DoorSettings settings_;
  bool socket_ = false;
  int in_ = 0, out_ = 1;
  bool active_ = false;
  bool hungUp_ = false;
  bool haveTermios_ = false;
  termios saved_{}, raw_{};
  int savedFlags_ = -1;  // the socket's file status flags
  TelnetDecoder telnet_;
  DoorKeys keys_;
  TerminalCapabilities capabilities_;
  TerminalRenderer renderer_{TerminalCapabilities{}};
  TerminalWriter writer_;
  Frame lastFrame_{};
  bool frameWaiting_ = false;
  bool answersAttributes_ = false;
  int awaitedAnswer_ = 0;
  int64_t askedAtUs_ = 0;
  size_t awaitedBytes_ = 0;  // the frame's bytes, while its answer is awaited
  LinkPace pace_;
  int64_t lastReadUs_ = 0;
  int64_t startUs_ = 0;
  int64_t lastKeyUs_ = 0;
  bool endOnFreshLine_ = false;
};
