#include "platform/dos/io_result_text.h"

#include <array>

#include "platform/dos/dos_files.h"

namespace {

struct CodeText {
  uint16_t code;
  std::string_view text;
};

constexpr std::array<CodeText, 12> kIoResultTexts = {{
    {kIoFileNotFound, "file not found"},
    {kIoPathNotFound, "path not found"},
    {kIoTooManyOpenFiles, "too many open files"},
    {kIoAccessDenied, "access denied"},
    {kIoInvalidHandle, "invalid file handle"},
    {kIoDiskReadError, "disk read error"},
    {kIoDiskWriteError, "disk full"},
    {kIoFileNotOpen, "file not open"},
    {kIoFileNotOpenForInput, "file not open for input"},
    {kIoFileNotOpenForOutput, "file not open for output"},
    {kIoDiskWriteProtected, "disk write-protected"},
    {kIoHardwareFailure, "hardware failure"},
}};

}  // namespace

std::string_view IoResultText(uint16_t code) {
  for (const CodeText& entry : kIoResultTexts) {
    if (entry.code == code) return entry.text;
  }
  return "I/O error";
}
