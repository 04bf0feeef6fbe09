// The host for a BBS caller, handed over by the board on a pseudo-terminal
// or as a socket (telnet, or raw where the board speaks telnet itself): the
// ANSI link to the caller's terminal, with what a BBS adds: code page 437
// bytes and ANSI-BBS colours out, telnet on a telnet socket, frames sized
// to the link's pace, real time. The caller never holds the node: a lost
// carrier, no key for the idle time, and the end of the caller's time each
// end the door, with the terminal or socket given back clean (also when a
// signal ends it); a stop signal is ignored, as nobody could continue the
// door. Its Run takes the caller over, runs the program and gives the
// caller back, whatever way the program ends.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hosts/ansi/ansi_host.h"
#include "platform/hosts/door/drop_file.h"
#include "platform/hosts/door/link_pace.h"
#include "platform/hosts/door/telnet.h"

struct DoorSettings {
  HandOver handOver = HandOver::StandardIo;
  int socket = -1;
  bool telnet = true;  // the socket carries telnet; false: the caller's bytes as they are
  int idleMinutes = 5;
  int minutesLeft = kMostMinutesLeft;
};

// Exit codes of the door's own ends.
inline constexpr int kDoorIdleExit = 124;      // no key for the idle time
inline constexpr int kDoorTimeUpExit = 125;    // the caller's time is up

class DoorHost : public AnsiHost {
 public:
  explicit DoorHost(const DoorSettings& settings);
  ~DoorHost() override;

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;
  std::optional<KeyEvent> PollKey() override;

 private:
  void TakeOver() override;
  void Probe();
  void GiveBack() override { GiveBackWith(""); }
  void GiveBackWith(std::string_view notice);
  std::string RestoreBytes() const;
  [[noreturn]] void EndWithNotice(std::string_view notice, const std::string& cause, int code);

  // What a BBS adds to the link.
  std::string Received(std::string_view bytes) override;
  std::string Outgoing(std::string_view bytes) override;
  void Follow() override { CheckLimits(); }
  int64_t WakeUs(int64_t nowUs) const override;
  size_t FrameBytes() const override { return pace_.FrameBytes(); }
  void Answered(size_t bytes, int64_t askedUs, int64_t answeredUs) override;

  void CheckLimits();

  DoorSettings settings_;
  bool socket_ = false;
  bool speaksTelnet_ = false;
  int in_ = 0, out_ = 1;
  bool haveTermios_ = false;
  termios saved_{}, raw_{};
  int savedFlags_ = -1;  // the socket's file status flags
  TelnetDecoder telnet_;
  std::optional<WindowSize> toldSize_;  // by telnet (NAWS)
  bool iceColours_ = false;
  LinkPace pace_;
  int64_t startUs_ = 0;
  int64_t lastKeyUs_ = 0;
};
