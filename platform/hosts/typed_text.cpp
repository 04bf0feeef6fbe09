#include "platform/hosts/typed_text.h"

#include <utility>

#include "platform/hosts/utf8.h"
#include "platform/machine/cp437.h"

namespace {

bool HighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool LowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void TypedText::FeedUtf8(std::string_view bytes) {
  std::string text = std::exchange(unfinishedUtf8_, {});
  text.append(bytes);
  std::string_view rest = text;
  while (!rest.empty()) {
    const Utf8Result utf8 = DecodeUtf8(rest);
    if (utf8.status == Utf8::Incomplete) {
      unfinishedUtf8_ = rest;  // shorter than a character
      return;
    }
    if (utf8.status == Utf8::Complete) Feed(utf8.codePoint);
    rest.remove_prefix(utf8.length);
  }
}

void TypedText::FeedUtf16(std::u16string_view units) {
  for (const char16_t unit : units) {
    const char16_t high = std::exchange(highSurrogate_, 0);
    if (HighSurrogate(unit)) {
      highSurrogate_ = unit;
    } else if (LowSurrogate(unit)) {
      if (high != 0) Feed(0x10000 + (char32_t(high - 0xD800) << 10) + char32_t(unit - 0xDC00));
    } else {
      Feed(unit);
    }
  }
}

// Control characters other than line ends and Tab, like the characters
// outside code page 437, have no form that TypedCharacter gives.
void TypedText::Feed(char32_t u) {
  switch (lineEnds_.Take(u)) {
    case EnterFold::Step::Enter:
      keys_.push_back({PcKey::Enter});
      return;
    case EnterFold::Step::Folded:
      return;
    case EnterFold::Step::Other:
      break;
  }
  if (u == '\t') {
    keys_.push_back({PcKey::Tab});
  } else if (const std::optional<uint8_t> c = TypedCharacter(u)) {
    keys_.push_back({std::nullopt, *c});
  }
}

void TypedText::End() {
  unfinishedUtf8_.clear();
  highSurrogate_ = 0;
  lineEnds_.Forget();
}

std::vector<TextKey> TypedText::Take() { return std::exchange(keys_, {}); }

KeyEvent PressOf(const TextKey& key, uint8_t shiftFlags) {
  return key.key ? PressOf(*key.key, shiftFlags) : PressOfChar(key.character, shiftFlags);
}

KeyEvent TypedPressOf(const TextKey& key, uint8_t heldFlags) {
  KeyEvent event = PressOf(key, uint8_t(heldFlags & ~(kCtrlFlag | kAltFlag)));
  event.shiftFlags = heldFlags;
  return event;
}

std::vector<KeyEvent> PastedKeys(const std::vector<TextKey>& keys, std::optional<uint8_t> lockFlags) {
  std::vector<KeyEvent> events;
  events.reserve(keys.size() * 2);
  for (const TextKey& key : keys) {
    KeyEvent press = PressOf(key, 0);
    press.lockFlags = lockFlags;
    KeyEvent release = ReleaseOf(press.scan, 0);
    release.lockFlags = lockFlags;
    events.push_back(press);
    events.push_back(release);
  }
  return events;
}
