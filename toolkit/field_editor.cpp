#include "toolkit/field_editor.h"

#include <algorithm>
#include <cctype>

#include "platform/dos/console.h"
#include "toolkit/cursor.h"
#include "toolkit/direct_video.h"
#include "toolkit/field_text.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_reader.h"
#include "toolkit/settings.h"

namespace {

constexpr int kMaxMask = 80;
constexpr int kStartFromLastSlot = 100;
constexpr std::string_view kSingleKindSlots = "yA01.!+";

KeyCode Upper(KeyCode key) { return key >= 'a' && key <= 'z' ? KeyCode(key - 'a' + 'A') : key; }

bool IsDigit(KeyCode key) { return key >= '0' && key <= '9'; }

// Whether a slot of kind slot accepts key; "A" and "y" slots upper-case key
// first, whether they accept it or not.
bool AcceptKey(char slot, KeyCode& key) {
  switch (slot) {
    case ' ':
    case 'c':
      return true;
    case 'A':
      key = Upper(key);
      return true;
    case 'y':
      key = Upper(key);
      return key == 'Y' || key == 'N';
    case '0':
      return IsDigit(key);
    case '1':
      return key == ' ' || IsDigit(key);
    case '.':
      return key == '.' || IsDigit(key);
    case '!':
      return key == ' ' || key == '.' || IsDigit(key);
    case '+':
      return key == ' ' || key == '+' || key == '-' || key == '.' || IsDigit(key);
    default:
      return false;
  }
}

// One call's state. Positions are 1-based as on screen; field[p - 1] is the
// character at position p.
struct Edit {
  explicit Edit(std::string& text) : field(text) {}

  std::string& field;
  std::string mask;
  int length = 0;
  int startCol = 0;
  int row = 0;
  int n = 1;
  bool insertMode = false;
  KeyCode edgeExit = 0;  // 0: none recorded
  bool wordCaps = false;
  bool uniform = true;

  bool IsSlotAt(int p) const { return p >= 1 && p <= length && IsMaskSlot(mask[size_t(p - 1)]); }
  char& At(int p) { return field[size_t(p - 1)]; }

  // The first slot at or after p; length + 1 when there is none.
  int SlotFrom(int p) const {
    while (p <= length && !IsSlotAt(p)) ++p;
    return p;
  }
  // The nearest slot before p; 0 when there is none.
  int SlotBefore(int p) const {
    do --p;
    while (p >= 1 && !IsSlotAt(p));
    return p;
  }
  // A mask without slots keeps the cursor on position 1.
  int FirstSlot() const {
    const int p = SlotFrom(1);
    return p <= length ? p : 1;
  }
  int LastSlot() const { return std::max(SlotBefore(length + 1), 1); }

  void Draw() {
    MoveCursor(startCol, row);
    ConsoleWrite(field);
  }

  void EdgeLeft() {
    if (toolkit.edgeExitArrows) {
      edgeExit = kKeyLeft;
    } else {
      toolkit.lastKey = kKeyUp;
    }
  }
  void EdgeRight() {
    if (toolkit.edgeExitArrows) {
      edgeExit = kKeyRight;
    } else {
      toolkit.lastKey = kKeyDown;
    }
  }

  // Deletes the character at p; a blank enters at the end.
  void DeleteAt(int p) {
    field.erase(size_t(p - 1), 1);
    field += ' ';
    Draw();
  }

  void Home() { n = FirstSlot(); }

  // Behind the last non-blank character, or position 1 in a blank field.
  void End() {
    int p = length;
    while (p > 2 && At(p - 1) == ' ') --p;
    p = SlotFrom(p);
    while (p >= 1 && !IsSlotAt(p)) --p;
    if (p < 1) {
      p = 1;
    } else if (p == 2 && At(1) == ' ' && IsSlotAt(1)) {
      p = 1;
    }
    n = p;
  }

  void Backspace() {
    if (n == 1) {
      EdgeLeft();
    } else if (uniform) {
      DeleteAt(n - 1);
      --n;
    } else if (const int p = SlotBefore(n); p >= 1) {
      n = p;
    }
  }

  void Left() {
    const int p = n > 1 ? SlotBefore(n) : 0;
    if (p >= 1) {
      n = p;
    } else {
      EdgeLeft();
    }
  }

  void Right() {
    const int p = n < length ? SlotFrom(n + 1) : length + 1;
    if (p <= length) {
      n = p;
    } else {
      EdgeRight();
    }
  }

  void Printable() {
    KeyCode& key = toolkit.lastKey;
    if (!IsSlotAt(n) || !AcceptKey(mask[size_t(n - 1)], key)) return;
    if (wordCaps && (n == 1 || At(n - 1) == ' ')) key = Upper(key);
    if (insertMode) {
      field.pop_back();
      field.insert(size_t(n - 1), 1, char(key));
      Draw();
    } else {
      At(n) = char(key);
      MoveCursor(startCol + n - 1, row);
      ConsoleWrite(std::string(1, char(key)));
    }
    ++n;
    if (n > length) {
      EdgeRight();
    } else if (const int p = SlotFrom(n); p <= length) {
      n = p;
    } else {
      EdgeRight();
      n = LastSlot();
    }
  }

  void ToggleInsert() {
    insertMode = !insertMode;
    if (insertMode && uniform) {
      SetCursorShape(kCursorBlock);
    } else {
      SetCursorShape(kCursorUnderline);
      insertMode = false;
    }
  }

  // An empty mask has no character to delete under the cursor.
  void Delete() {
    if (uniform && n <= length) DeleteAt(n);
  }

  void ClearSlots() {
    for (int p = 1; p <= length; ++p) {
      if (IsSlotAt(p)) At(p) = ' ';
    }
    Draw();
    n = FirstSlot();
  }

  void HandleKey() {
    switch (toolkit.lastKey) {
      case kKeyHome:
        Home();
        break;
      case kKeyEnd:
        End();
        break;
      case kKeyBackspace:
        Backspace();
        break;
      case kKeyLeft:
        Left();
        break;
      case kKeyRight:
        Right();
        break;
      case kKeyIns:
        ToggleInsert();
        break;
      case kKeyDel:
        Delete();
        break;
      case kKeyAltC:
        ClearSlots();
        break;
      default:
        if (toolkit.lastKey >= 32 && toolkit.lastKey <= 126) Printable();
        break;
    }
  }

  // Key code 0 (an extended key with scan code 0) does not end editing.
  bool Ends() const {
    const KeyCode key = toolkit.lastKey;
    return key == kKeyEsc || (key != 0 && toolkit.exitKeys[key]) || edgeExit != 0;
  }
};

}  // namespace

bool IsMaskSlot(char c) { return std::string_view(" cyA01.!+").find(c) != std::string_view::npos; }

std::string RepeatChar(char c, int n) {
  return n <= 0 || n >= 256 ? std::string() : std::string(size_t(n), c);
}

void EditMasked(int16_t col, int16_t row, std::string& field, std::string_view mask) {
  Edit edit(field);
  edit.mask = std::string(mask.substr(0, kMaxMask));
  edit.length = int(edit.mask.size());
  edit.row = row;

  field = PadField(field, edit.length);
  toolkit.editStartText = field;

  const uint8_t shapeOnEntry = toolkit.cursorShape;
  textAttr = toolkit.fieldAttr;

  for (int i = 1; i <= edit.length; ++i) {
    const char m = edit.mask[size_t(i - 1)];
    if (m == 'c') {
      edit.wordCaps = true;
    } else if (!IsMaskSlot(m)) {
      edit.uniform = false;
      if (m != 'x') edit.At(i) = m;
    }
  }
  if (edit.uniform) {
    for (char kind : kSingleKindSlots) {
      if (edit.mask.find(kind) != std::string::npos && edit.mask != RepeatChar(kind, edit.length))
        edit.uniform = false;
    }
  }

  if (col < kStartFromLastSlot) {
    edit.startCol = col;
    edit.n = std::clamp<int>(toolkit.editStartPos, 1, std::max(edit.length, 1));
  } else {
    edit.startCol = col - kStartFromLastSlot;
    edit.n = edit.length;
    while (edit.n > 2 && !edit.IsSlotAt(edit.n)) --edit.n;
  }

  const uint8_t attrUnderField = AttrAt(edit.startCol, row);
  edit.Draw();
  SetCursorShape(kCursorUnderline);
  edit.n = edit.SlotFrom(edit.n);
  // With no slot at or after the start the cursor waits just behind the field
  // until the first key; in a mask without slots, and when the search from the
  // last slot found none from position 2 on, it waits on position 1.
  if (edit.n > edit.length && (col >= kStartFromLastSlot || edit.SlotFrom(1) > edit.length)) edit.n = 1;

  do {
    MoveCursor(edit.startCol + edit.n - 1, row);
    ReadKeyCode(toolkit.lastKey, false);
    edit.HandleKey();
    if (edit.n > edit.length) edit.n = std::max(edit.length, 1);
  } while (!edit.Ends());

  if (edit.edgeExit != 0) toolkit.lastKey = edit.edgeExit;
  toolkit.editEndPos = int16_t(edit.n);
  toolkit.editStartPos = 1;
  SetCursorShape(kCursorUnderline);
  textAttr = attrUnderField;
  edit.Draw();
  textAttr = toolkit.afterEditAttr;
  SetCursorShape(shapeOnEntry);
  toolkit.fieldChanged = field != toolkit.editStartText;
}
