// The drop file a board writes for a door: who the caller is and how the
// caller is reached. DOOR32.SYS (11 lines) and DOOR.SYS (the 31- and
// 52-line forms), with CR LF or LF line ends. A pure parser: the file's
// bytes in, the caller or the line that spoils the file out. The bytes
// come from outside and are never trusted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class DropFileKind { Door32, DoorSys };

// The kind of drop file a name stands for, in any letter case; none for
// other names.
std::optional<DropFileKind> DropFileKindOfName(std::string_view fileName);

// How the board hands the caller over.
enum class HandOver {
  StandardIo,  // a pseudo-terminal on standard input and output
  Socket,      // an inherited socket: telnet, or the bytes raw
};

struct DropFile {
  HandOver handOver = HandOver::StandardIo;
  int socket = -1;  // the descriptor, for HandOver::Socket
  std::string board;  // the board's software, where the file names it
  std::string alias;
  std::string realName;
  int minutesLeft = 0;  // at most kMostMinutesLeft
  bool ansi = true;     // false: the caller said ASCII only
  int node = 0;
};

// Boards write "unlimited" time as numbers that overflow: anything above
// this (and any negative number) is this many minutes, the most a day's
// limit of 16-bit boards could hold.
inline constexpr int kMostMinutesLeft = 546;

// Anything longer is not a drop file.
inline constexpr size_t kLongestDropFile = 16 * 1024;
inline constexpr size_t kLongestDropFileLine = 255;

struct DropFileError {
  int line = 0;  // 1-based; 0 where the file as a whole is wrong
  std::string what;
};

struct DropFileResult {
  std::optional<DropFile> file;
  DropFileError error;  // where file is empty
};

DropFileResult ParseDropFile(DropFileKind kind, std::string_view bytes);

// Whether the board hands its socket doors the caller's bytes with telnet
// already taken out (Synchronet does, for all that its DOOR32.SYS says
// telnet), by the name of its software in any letter case.
bool BoardTakesTelnetOut(std::string_view board);
