#include "toolkit/key_script.h"

#include <cstdint>
#include <source_location>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_program.h"
#include "toolkit/settings.h"

namespace {

// Read-only, hidden, system, volume label and archive entries; no directories.
constexpr uint8_t kAnyFile = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrVolume | kAttrArchive;
constexpr size_t kMaxPendingKeys = 255;

// A failed file operation ends the program as a run-time error at its place.
void EndOnIoError(std::source_location where = std::source_location::current()) {
  if (const uint16_t code = LastIoError(); code != 0) RunError(code, where);
}

}  // namespace

bool FileExists(std::string_view name) { return FindFirstFile(name, kAnyFile); }

void LoadKeyScript() {
  TextFile script;
  OpenForRead(script, kKeyScriptName);
  if (LastIoError() != 0) return;
  // A script gives at most 255 keys: reading stops there.
  for (size_t taken = 0; taken < kMaxPendingKeys; ++taken) {
    const bool atEnd = AtEndOfFile(script);
    EndOnIoError();
    if (atEnd) break;
    const uint8_t key = ReadTextChar(script);
    EndOnIoError();
    if (toolkit.pendingKeys.size() < kMaxPendingKeys) toolkit.pendingKeys += char(key);
  }
  CloseTextFile(script);
  EndOnIoError();
  // Archive only, so that a read-only script can be deleted; failures of
  // either step leave the script in place and are no error.
  SetFileAttributes(kKeyScriptName, kAttrArchive);
  LastIoError();
  DeleteFile(kKeyScriptName);
  LastIoError();
}
