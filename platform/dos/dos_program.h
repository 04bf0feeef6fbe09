// The program's run under DOS: the command line, the program's path, the
// DOS break flag, and the end of the program with its exit chain.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

class Host;

// A position in the program, shown as segment:offset in error reports. It
// names the failing operation's place in the source: the segment is a fixed
// number of the source file, the offset its line. The same on every run.
struct CodeAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(const CodeAddress&, const CodeAddress&) = default;
};
CodeAddress AddressOf(const std::source_location& where);

using ExitHandler = void (*)();

extern ExitHandler exitChain;                    // head of the exit chain
extern int16_t ExitCode;                         // the code the program ends with
extern std::optional<CodeAddress> ErrorAddress;  // set by a run-time error

// The command line.
int ParamCount();
std::string ParamStr(int index);  // 1-based; empty beyond the count
// The full path of the running program; its file name alone after
// ShowProgramNameOnly.
std::string ProgramPath();
// No folder of the system is shown from now on (a BBS door: the caller sees
// no path of the board).
void ShowProgramNameOnly();

// The DOS break flag (interrupt 21h, function 33h).
void SetDosBreakFlag(bool on);
bool DosBreakFlag();

// Ends the program with an exit code: the exit chain runs, last installed first.
[[noreturn]] void Halt(int16_t code);
// Ends the program as a run-time error with the given code at the caller's place.
[[noreturn]] void RunError(uint16_t code, std::source_location where = std::source_location::current());
// The check that follows every file operation: a non-zero LastIoError ends
// the program as a run-time error with that code, at the caller's place.
void CheckIo(std::source_location where = std::source_location::current());

// The run-time error that ended the last run, in words: "BRINE.APP: disk
// full (error 101)" where an operation on that file failed with the code,
// else "run-time error 200 at 0ABC:0123"; empty when no run-time error ended
// it. Kept after the exit chain, which clears ErrorAddress.
std::string RunErrorCause();

// Runs a program on the machine: boots it on host, sets the command line,
// calls program, then runs the exit chain. Returns the exit code.
int RunProgram(Host& host, const std::vector<std::string>& arguments, void (*program)());
