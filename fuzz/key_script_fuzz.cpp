// Any bytes as the key script, with any number of keys already pending: the
// loader appends the bytes before the first 1Ah, up to 255 keys in all, and
// deletes the script.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolkit/key_script.h"
#include "toolkit/settings.h"

namespace {

// The script is written to a folder of its own, made once and removed at exit.
char folder[] = "/tmp/bcv-key-script-fuzz-XXXXXX";

bool EnterScratchFolder() {
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return false;
  std::atexit([] { rmdir(folder); });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = EnterScratchFolder();
  if (!ready) std::abort();
  if (size < 1) return 0;
  const std::string pending(data[0], 'p');
  const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);
  FILE* file = std::fopen(kKeyScriptName.data(), "wb");
  if (!file || std::fwrite(script.data(), 1, script.size(), file) != script.size() ||
      std::fclose(file) != 0) {
    std::abort();
  }
  toolkit.pendingKeys = pending;
  LoadKeyScript();
  const std::string expected = (pending + std::string(script.substr(0, script.find('\x1A')))).substr(0, 255);
  if (toolkit.pendingKeys != expected) std::abort();
  if (access(kKeyScriptName.data(), F_OK) == 0) std::abort();
  return 0;
}
