// A board and its caller for the door: the board writes the drop file and
// starts the built program as a door, on a pseudo-terminal or on one end of
// a TCP connection on 127.0.0.1 that the door inherits; the caller answers
// as SyncTERM does (device attributes naming CTerm, the cursor position,
// telnet with the window size) and keeps the screen its bytes make, read as
// code page 437, in libvterm.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine/cp437.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/stored_screen_page.h"
#include "tests/support/vterm_screen.h"

enum class DoorLink { Pty, Telnet };

// The PC's colour numbers as the nearest ANSI ones.
inline constexpr std::array<int, 16> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What a cell shows: its character on its background, or, for blanks and
// blocks, the colours of its upper and lower half.
struct Look {
  uint8_t c;  // ' ' for a cell made only of colour
  int upper, lower;
  friend bool operator==(const Look&, const Look&) = default;
};

inline Look LookOf(uint8_t c, int fg, int bg) {
  if (c == 0 || c == ' ' || c == 255) return {' ', bg, bg};
  if (c == 219) return {' ', fg, fg};
  if (c == 223) return fg == bg ? Look{' ', fg, fg} : Look{223, fg, bg};
  if (c == 220) return fg == bg ? Look{' ', fg, fg} : Look{223, bg, fg};
  return {c, fg, bg};
}

// How the page's cell (1-based) looks on a PC.
inline Look LookOnPage(const Page& page, int col, int row) {
  const size_t at = size_t((row - 1) * 80 + col - 1) * 2;
  return LookOf(page[at], kAnsiOfPc[page[at + 1] & 15], kAnsiOfPc[(page[at + 1] >> 4) & 7]);
}

class BbsCaller {
 public:
  using Clock = ProgramOnTerminal::Clock;
  static constexpr int kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
  static constexpr int kNaws = 31;

  // Starts the door in the current folder with a DOOR32.SYS (minutes left as
  // given) and the extra arguments; bytesPerSecond 0 reads as fast as it comes.
  BbsCaller(DoorLink link, std::vector<std::string> arguments, int minutesLeft = 546, size_t bytesPerSecond = 0)
      : link_(link), screen_(80, 25) {
    const auto [callerEnd, doorEnd] = link == DoorLink::Pty ? std::pair(-1, -1) : TcpPair();
    const std::string handle = link == DoorLink::Pty ? "-1" : std::to_string(doorEnd);
    std::ofstream("door32.sys") << "2\r\n" << handle << "\r\n38400\r\nTest board\r\n7\r\nJane Doe\r\nz3r0 c00l\r\n"
                                << "10\r\n" << minutesLeft << "\r\n1\r\n3\r\n";
    arguments.insert(arguments.begin(), {"--door", "DOOR32.SYS"});
    const Program door{BCV_APP_BINARY, arguments};
    started_ = Clock::now();
    if (link == DoorLink::Pty) {
      terminal_.emplace(PtyOptions{80, 25, Session::Controlling, {{"TERM", "xterm"}}}, door);
    } else {
      terminal_.emplace(callerEnd, doorEnd, [&]() -> int {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        const int log = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 2);
        fcntl(doorEnd, F_SETFD, 0);
        setenv("TERM", "xterm", 1);
        Exec(door);
      });
    }
    terminal_->answers = {{kAskDeviceAttributes, kCtermAttributes}, {"\x1b[6n", "\x1b[25;80R"}};
    terminal_->bytesPerTick = bytesPerSecond / 100;
    terminal_->onRead = [this](std::string_view bytes) { Take(bytes); };
  }
  BbsCaller(const BbsCaller&) = delete;
  BbsCaller& operator=(const BbsCaller&) = delete;

  // Reads and answers until until() holds or the time is up; whether it held.
  bool RunUntil(const std::function<bool()>& until, Clock::duration limit) {
    terminal_->ReadUntil([&] { return until() || Exited(); }, limit);
    return until();
  }
  bool RunUntilText(const std::string& text, Clock::duration limit) {
    return RunUntil([&] { return wire.find(text, searchFrom) != std::string::npos; }, limit);
  }
  void Run(Clock::duration length) {
    RunUntil([] { return false; }, length);
  }

  // Keys as typed: on telnet a 255 goes doubled, Enter as CR NUL.
  void Type(const std::string& keys) {
    std::string bytes;
    for (char c : keys) {
      bytes += c;
      if (link_ == DoorLink::Telnet && uint8_t(c) == kIac) bytes += c;
      if (link_ == DoorLink::Telnet && c == '\r') bytes += '\0';
      if (link_ == DoorLink::Pty && c == '\r') bytes += '\n';
    }
    Send(bytes);
  }
  void Send(std::string_view bytes) { terminal_->Send(bytes); }
  template <size_t N>
  void Send(const std::array<char, N>& bytes) {
    Send(std::string_view(bytes.data(), N));
  }
  // The carrier is lost: the caller's end closes.
  void HangUp() { terminal_->Close(); }
  // Waits for the door's end; its wait status, and how long after now it came.
  std::pair<int, Clock::duration> WaitForEnd(Clock::duration limit) {
    const auto start = Clock::now();
    terminal_->WaitForExit(limit);  // and what the door sent before its end
    return {terminal_->status(), Clock::now() - start};
  }
  pid_t pid() const { return terminal_->pid(); }
  bool Exited() { return terminal_->Exited(); }

  // The screen: a cell's character (as code page 437) and colours.
  struct Cell {
    uint8_t c;
    int fg, bg;  // ANSI colour numbers, 8..15 bright (bold, or blink with iCE colours)
    bool blink;
  };
  Cell At(int col, int row) const {
    const VTermScreenCell cell = screen_.Cell(col - 1, row - 1);
    const std::optional<uint8_t> c = UnicodeToCp437(screen_.Glyph(col - 1, row - 1));
    const int fg = cell.fg.indexed.idx + (cell.attrs.bold && cell.fg.indexed.idx < 8 ? 8 : 0);
    const int bg = cell.bg.indexed.idx + (ice && cell.attrs.blink && cell.bg.indexed.idx < 8 ? 8 : 0);
    return {c.value_or('?'), fg, bg, cell.attrs.blink && !ice};
  }
  Look LookAt(int col, int row) const {
    const Cell cell = At(col, row);
    return LookOf(cell.c, cell.fg, cell.bg);
  }
  std::string Row(int row) const {
    std::string text;
    for (int col = 1; col <= 80; ++col) text += char(At(col, row).c);
    return text;
  }

  std::string wire;  // the door's bytes, telnet commands taken out
  std::string telnetCommands;  // the door's telnet commands
  size_t searchFrom = 0;
  bool ice = false;  // the door asked for iCE colours
  Clock::time_point started_;

 private:
  // A connection on 127.0.0.1: the caller's end and the door's.
  static std::pair<int, int> TcpPair() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(listener);
      return {caller, -1};
    }
    const int door = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    return {caller, door};
  }

  void Take(std::string_view bytes) {
    for (char c : bytes) {
      if (link_ == DoorLink::Telnet && TelnetByte(uint8_t(c))) continue;
      wire += c;
      if (wire.ends_with("\x1b[?33h")) ice = true;
      if (wire.ends_with("\x1b[?33l")) ice = false;
      std::string utf8;
      AppendUtf8(utf8, uint8_t(c) < 0x80 ? char32_t(c) : Cp437ToUnicode(uint8_t(c)));
      screen_.Feed(utf8);
    }
  }

  // Telnet from the door: the commands taken out and answered as SyncTERM
  // does; true where the byte was part of one.
  bool TelnetByte(uint8_t byte) {
    if (telnetState_ == 0) {
      if (byte != kIac) return false;
      telnetState_ = 1;
      telnetCommands += char(byte);
      return true;
    }
    if (telnetState_ == 1) {
      if (byte == kIac) {
        telnetState_ = 0;
        telnetCommands.pop_back();
        return false;  // a doubled 255 is data
      }
      telnetCommands += char(byte);
      verb_ = byte;
      telnetState_ = byte >= kWill ? 2 : 0;
      return true;
    }
    telnetCommands += char(byte);
    telnetState_ = 0;
    if (verb_ == kWill) Send(std::array<char, 3>{char(kIac), char(kDo), char(byte)});
    if (verb_ == kDo && byte == kNaws) {
      Send(std::array<char, 12>{char(kIac), char(kWill), char(kNaws), char(kIac), char(kSb), char(kNaws), 0, 80, 0,
                                25, char(kIac), char(kSe)});
    } else if (verb_ == kDo) {
      Send(std::array<char, 3>{char(kIac), char(byte <= 3 ? kWill : kWont), char(byte)});
    }
    return true;
  }

  DoorLink link_;
  VtermScreen screen_;
  std::optional<ProgramOnTerminal> terminal_;
  int telnetState_ = 0;
  uint8_t verb_ = 0;
};
