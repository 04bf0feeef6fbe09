#include "platform/dos/dos_program.h"

#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/dos/console.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_random.h"
#include "platform/dos/io_result_text.h"
#include "platform/machine/machine.h"

ExitHandler exitChain = nullptr;
int16_t ExitCode = 0;
std::optional<CodeAddress> ErrorAddress;

namespace {

std::vector<std::string> commandLine;
bool dosBreakFlag = true;
bool programNameOnly = false;

struct RunErrorRecord {
  uint16_t code = 0;
  CodeAddress address;
};
std::optional<RunErrorRecord> lastRunError;

// Unwinds the program to RunProgram, which runs the exit chain.
struct ProgramHalt {};

// FNV-1a over the file's base name, folded to 16 bits.
uint16_t SourceFileNumber(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/') name = p + 1;
  }
  uint32_t hash = 2166136261u;
  for (const char* p = name; *p; ++p) hash = (hash ^ uint8_t(*p)) * 16777619u;
  return uint16_t(hash ^ (hash >> 16));
}

void RunExitChain() {
  while (exitChain != nullptr) {
    const ExitHandler handler = exitChain;
    exitChain = nullptr;
    try {
      handler();
    } catch (const ProgramHalt&) {
      // A handler that ends the program itself: the chain goes on.
    }
  }
}

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 15]; }

std::string Hex4(uint16_t value) {
  return {HexDigit(value >> 12), HexDigit(value >> 8), HexDigit(value >> 4), HexDigit(value)};
}

}  // namespace

CodeAddress AddressOf(const std::source_location& where) {
  return {SourceFileNumber(where.file_name()), uint16_t(where.line())};
}

int ParamCount() { return int(commandLine.size()); }

std::string ParamStr(int index) {
  if (index < 1 || index > ParamCount()) return {};
  return commandLine[size_t(index - 1)];
}

std::string ProgramPath() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "bcv-app";
  const std::string full(path.data(), size_t(length));
  return programNameOnly ? full.substr(full.rfind('/') + 1) : full;
}

void ShowProgramNameOnly() { programNameOnly = true; }

void SetDosBreakFlag(bool on) { dosBreakFlag = on; }
bool DosBreakFlag() { return dosBreakFlag; }

void Halt(int16_t code) {
  ExitCode = code;
  throw ProgramHalt{};
}

void RunError(uint16_t code, std::source_location where) {
  ErrorAddress = AddressOf(where);
  lastRunError = RunErrorRecord{code, *ErrorAddress};
  Halt(int16_t(code));
}

void CheckIo(std::source_location where) {
  if (const uint16_t code = LastIoError(); code != 0) RunError(code, where);
}

std::string RunErrorCause() {
  if (!lastRunError) return {};
  const uint16_t code = lastRunError->code;
  const IoFailure& failure = LastReportedIoFailure();
  if (failure.code == code && !failure.fileName.empty()) {
    return failure.fileName + ": " + std::string(IoResultText(code)) + " (error " + std::to_string(code) +
           ")";
  }
  return "run-time error " + std::to_string(code) + " at " + Hex4(lastRunError->address.segment) + ":" +
         Hex4(lastRunError->address.offset);
}

int RunProgram(Host& host, const std::vector<std::string>& arguments, void (*program)()) {
  machine.Boot(host);
  commandLine = arguments;
  exitChain = nullptr;
  ExitCode = 0;
  ErrorAddress.reset();
  lastRunError.reset();
  dosBreakFlag = true;
  ResetFileState();
  randomSeed = 0;
  try {
    program();
  } catch (const ProgramHalt&) {
  }
  RunExitChain();
  if (ErrorAddress) {
    try {
      ConsoleWrite("Runtime error " + std::to_string(ExitCode) + " at " + Hex4(ErrorAddress->segment) + ":" +
                   Hex4(ErrorAddress->offset) + ".\r\n");
    } catch (const ProgramHalt&) {
    }
  }
  machine.PresentNow();
  return ExitCode & 0xFF;
}
