// EditMasked on a random mask, start text, place and start position, driven
// by random key codes through the headless host. After every key the field
// keeps the mask's length L, the cursor stays on positions 1..L and the
// mask's fixed characters stay where they are, on the screen and in the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dos/console.h"
#include "platform/dos/dos_program.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "toolkit/field_editor.h"
#include "toolkit/settings.h"
#include "toolkit/toolkit_init.h"

namespace {

constexpr uint8_t kAltF10 = 148;        // opens the version box over the field
constexpr uint8_t kPauseCommand = 255;  // waits in the key reader
constexpr uint8_t kEsc = 27;            // always ends editing

// Mask characters: the slots, "x", fixed characters, and every other byte.
constexpr std::string_view kMaskAlphabet = " cyA01.!+x()-/:";

// The field under test and what its fixed positions must show.
struct Watched {
  int startCol = 1, row = 1;
  std::string mask;       // cut to 80
  std::string fixed;      // per position: the character that must stay, or 0 for a slot
  bool onScreen = false;  // the field shows as cells of its row, without wrapping or scrolling
  int keysTaken = 0;
} watched;

uint8_t CellAt(int col, int row) { return machine.colourText[size_t((row - 1) * 160 + (col - 1) * 2)]; }

// The after-key hook: called as each key is taken, before the editor handles
// it, with the cursor where the editor waits. Before the first key the cursor
// may wait just behind the field (a start position behind the last slot).
void CheckWhileEditing(const std::string&) {
  const int length = int(watched.mask.size());
  if (!watched.onScreen || length == 0) return;
  const int position = machine.cursorCol + 1 - watched.startCol + 1;
  const bool firstKey = watched.keysTaken++ == 0;
  // Behind a field that ends on column 80 is off the row: the cursor cannot go there.
  const bool mayWaitBehind = firstKey && watched.startCol + length - 1 < 80;
  if (!(firstKey && !mayWaitBehind)) {
    const int last = mayWaitBehind ? length + 1 : length;
    if (position < 1 || position > last || machine.cursorRow + 1 != watched.row) std::abort();
  }
  for (int i = 0; i < length; ++i) {
    if (watched.fixed[size_t(i)] != 0 &&
        CellAt(watched.startCol + i, watched.row) != uint8_t(watched.fixed[size_t(i)])) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int col = data[0] % 2 ? 100 + data[0] / 2 % 80 + 1 : data[0] / 2 % 80 + 1;
  const int row = data[1] % 25 + 1;
  const int16_t startPos = int16_t(int8_t(data[2]));
  const size_t maskLength = std::min<size_t>(data[3] % 100, size - 5);
  const size_t fieldLength = std::min<size_t>(data[4] % 90, size - 5 - maskLength);
  std::string mask;
  for (size_t i = 0; i < maskLength; ++i) {
    const uint8_t b = data[5 + i];
    mask += b < 0x80 ? kMaskAlphabet[b % kMaskAlphabet.size()] : char(b);
  }
  std::string field(reinterpret_cast<const char*>(data + 5 + maskLength), fieldLength);
  std::string keys;
  for (size_t i = 5 + maskLength + fieldLength; i < size && keys.size() < 254; ++i) {
    if (data[i] != kAltF10 && data[i] != kPauseCommand) keys += char(data[i]);
  }
  keys += char(kEsc);

  static HeadlessHost host;
  host = HeadlessHost();
  host.onStarved = [] { host.Type("\x1b"); };  // should the keys run out in the version box
  machine.Boot(host);
  ConsoleStart();
  exitChain = nullptr;
  ToolkitInit();
  toolkit.afterKeyHook = CheckWhileEditing;
  toolkit.editStartPos = startPos;
  toolkit.pendingKeys = keys;

  watched = Watched{};
  watched.startCol = col % 100;
  watched.row = row;
  watched.mask = mask.substr(0, 80);
  const size_t length = watched.mask.size();
  std::string start = field.substr(0, length);
  start.resize(length, ' ');
  std::replace(start.begin(), start.end(), '\0', ' ');
  for (size_t i = 0; i < length; ++i) {
    const char m = watched.mask[i];
    watched.fixed += IsMaskSlot(m) ? '\0' : m == 'x' ? start[i] : m;
  }
  const int lastCol = watched.startCol + int(length) - 1;
  // The console acts on CR, LF, BS and BEL in the text instead of showing them.
  const bool showsAsCells = start.find_first_of("\r\n\b\a") == std::string::npos;
  watched.onScreen = showsAsCells && (lastCol < 80 || (lastCol == 80 && row < 25));

  EditMasked(int16_t(col), int16_t(row), field, mask);

  if (field.size() != length) std::abort();
  for (size_t i = 0; i < length; ++i) {
    if (watched.fixed[i] != 0 && field[i] != watched.fixed[i]) std::abort();
  }
  if (length > 0 && (toolkit.editEndPos < 1 || toolkit.editEndPos > int(length))) std::abort();
  return 0;
}
