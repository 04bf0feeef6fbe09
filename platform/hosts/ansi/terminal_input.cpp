#include "platform/hosts/ansi/terminal_input.h"

#include <algorithm>
#include <array>

#include "platform/hosts/utf8.h"
#include "platform/machine/cp437.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr size_t kLongestSequence = 64;  // anything longer is noise

// Modifier bits of xterm's parameter (value - 1) and of the kitty protocol.
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModCapsLock = 64, kModNumLock = 128;

// The kitty keyboard flag for the text a key types.
constexpr int kKittyReportsText = 16;

// Kitty codes of keys that have no Unicode character.
constexpr uint32_t kKittyCapsLock = 57358;
constexpr uint32_t kKittyScrollLock = 57359;
constexpr uint32_t kKittyNumLock = 57360;
constexpr uint32_t kKittyPause = 57362;
constexpr uint32_t kKittyKeypadFirst = 57399;  // KP_0
constexpr uint32_t kKittyLeftShift = 57441;
constexpr uint32_t kKittyRightMeta = 57452;

uint8_t FlagsOfModifierParameter(int value) {
  const int bits = value > 0 ? value - 1 : 0;
  uint8_t flags = 0;
  if (bits & kModShift) flags |= kLeftShiftFlag;
  if (bits & kModAlt) flags |= kAltFlag;
  if (bits & kModCtrl) flags |= kCtrlFlag;
  return flags;
}

// The lock bits of the BIOS flag byte from kitty's modifiers; the terminal
// does not report Scroll Lock.
uint8_t LocksOfModifierParameter(int value) {
  const int bits = value > 0 ? value - 1 : 0;
  uint8_t locks = 0;
  if (bits & kModCapsLock) locks |= kCapsLockFlag;
  if (bits & kModNumLock) locks |= kNumLockFlag;
  return locks;
}

PcKey FunctionKey(int n) { return static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 1); }

struct NumberedKey {
  PcKey key;
  bool shifted;
};

// The keys of CSI n ~. F11 and F12 have no place on the keyboard we model.
std::optional<NumberedKey> NumberedKeyOf(int n, KeyboardDialect dialect) {
  switch (n) {
    case 1:
    case 7:
      return NumberedKey{PcKey::Home, false};
    case 2:
      return NumberedKey{PcKey::Ins, false};
    case 3:
      return NumberedKey{PcKey::Del, false};
    case 4:
    case 8:
      return NumberedKey{PcKey::End, false};
    case 5:
      return NumberedKey{PcKey::PgUp, false};
    case 6:
      return NumberedKey{PcKey::PgDn, false};
    default:
      break;
  }
  if (n >= 11 && n <= 15) return NumberedKey{FunctionKey(n - 10), false};
  if (n >= 17 && n <= 21) return NumberedKey{FunctionKey(n - 11), false};
  // F11..F20 in the VT220 numbering, which skips 22, 27 and 30.
  constexpr std::array<int, 10> kUpperKeys = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  const auto found = std::find(kUpperKeys.begin(), kUpperKeys.end(), n);
  if (found == kUpperKeys.end()) return std::nullopt;
  const int upper = int(found - kUpperKeys.begin()) + 11;  // F11..F20
  const int shiftedOf = dialect == KeyboardDialect::LinuxConsole ? upper - 12 : upper - 10;
  if (shiftedOf < 1) return std::nullopt;
  if (dialect == KeyboardDialect::Xterm && upper <= 12) return std::nullopt;
  return NumberedKey{FunctionKey(shiftedOf), true};
}

// The upper-case partner of a letter; other characters as they are.
uint32_t UpperCase(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  // Lower-case letters of code page 437 that have an upper-case partner.
  constexpr std::array<std::pair<char32_t, char32_t>, 9> kCases = {{{U'ç', U'Ç'},
                                                                    {U'ü', U'Ü'},
                                                                    {U'é', U'É'},
                                                                    {U'ä', U'Ä'},
                                                                    {U'å', U'Å'},
                                                                    {U'æ', U'Æ'},
                                                                    {U'ö', U'Ö'},
                                                                    {U'ñ', U'Ñ'},
                                                                    {U'à', U'À'}}};
  for (const auto& [lower, upper] : kCases) {
    if (c == lower) return upper;
  }
  return c;
}

// What a key reported only by its unshifted character types with Shift and
// Caps Lock, as the US layout has it.
uint32_t UsLayoutCharacter(uint32_t c, bool shift, bool capsLock) {
  const uint32_t upper = UpperCase(c);
  if (upper != c) return shift != capsLock ? upper : c;
  if (!shift || c >= 128) return c;
  constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  const size_t at = kPlain.find(char(c));
  return at == std::string_view::npos ? c : uint8_t(kShifted[at]);
}

// The length of the longest tail of bytes that could begin the paste's end.
size_t PasteEndStartAtEnd(std::string_view bytes) {
  for (size_t length = std::min(bytes.size(), kPasteEnd.size() - 1); length > 0; --length) {
    if (kPasteEnd.starts_with(bytes.substr(bytes.size() - length))) return length;
  }
  return 0;
}

}  // namespace

// A key as the kitty protocol reports it.
struct TerminalInput::KittyKey {
  uint32_t code = 0;     // the key's unshifted character, or a functional key
  uint32_t shifted = 0;  // its character with Shift, where reported
  std::u32string text;   // the text it types, where reported
};

// ---- Bytes in ----

void TerminalInput::Feed(std::string_view bytes, int64_t nowUs) {
  nowUs_ = nowUs;
  lastInputUs_ = nowUs;
  const bool waiting = !unread_.empty();
  unread_.append(bytes);
  if (DecodeUnread(false) > 0 || !waiting) unreadSinceUs_ = nowUs;
}

// Inside a paste no pause ends a sequence: only a long silence ends the
// paste, and drops what was kept back of an end marker that never came.
void TerminalInput::Timeout(int64_t nowUs) {
  nowUs_ = nowUs;
  if (inPaste_) {
    if (nowUs - lastInputUs_ < kPasteTimeoutUs) return;
    unread_.clear();
    EndPaste();
    return;
  }
  if (skipping_ != Skipping::Nothing && nowUs - lastInputUs_ >= kEscTimeoutUs) skipping_ = Skipping::Nothing;
  if (unread_.empty() || nowUs - unreadSinceUs_ < kEscTimeoutUs) return;
  DecodeUnread(true);
}

size_t TerminalInput::DecodeUnread(bool final) {
  size_t used = 0;
  while (used < unread_.size()) {
    const size_t n = DecodeOne(std::string_view(unread_).substr(used), final);
    if (n == 0) break;
    used += n;
  }
  unread_.erase(0, used);
  return used;
}

size_t TerminalInput::DecodeOne(std::string_view bytes, bool final) {
  if (skipping_ == Skipping::Sequence) {
    const size_t skipped = SkipOverlong(bytes);
    if (skipped > 0) return skipped;
  }
  if (skipping_ == Skipping::ControlString) return SkipControlString(bytes);
  if (inPaste_) return DecodePaste(bytes);
  if (text_ == TerminalText::Cp437) {
    switch (lineEnds_.Take(uint8_t(bytes[0]))) {
      case EnterFold::Step::Enter:
        HandlePcKey(PcKey::Enter, 0, EventType::Press, false);
        return 1;
      case EnterFold::Step::Folded:
        return 1;
      case EnterFold::Step::Other:
        break;
    }
  }
  if (bytes[0] == kEsc) return DecodeEscape(bytes, final);
  return DecodeText(bytes, final, 0);
}

size_t TerminalInput::SkipOverlong(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = uint8_t(bytes[i]);
    if (byte >= 0x20 && byte <= 0x3F) continue;  // parameter and intermediate bytes
    skipping_ = Skipping::Nothing;
    return byte >= 0x40 && byte <= 0x7E ? i + 1 : i;  // the final byte is the sequence's own
  }
  return bytes.size();
}

size_t TerminalInput::DecodeEscape(std::string_view bytes, bool final) {
  if (bytes.size() == 1) {
    if (final) HandlePcKey(PcKey::Esc, 0, EventType::Press, false);
    return final ? 1 : 0;
  }
  switch (bytes[1]) {
    case '[':
      return DecodeCsi(bytes, final, 0);
    case 'O':
      return DecodeSs3(bytes, final, 0);
    case kEsc: {
      // Alt with a key that sends a sequence (rxvt), or Esc typed twice.
      if (bytes.size() == 2 && !final) return 0;
      if (bytes.size() > 2 && bytes[2] == '[') {
        const size_t n = DecodeCsi(bytes.substr(1), final, kAltFlag);
        return n == 0 ? 0 : n + 1;
      }
      if (bytes.size() > 2 && bytes[2] == 'O') {
        const size_t n = DecodeSs3(bytes.substr(1), final, kAltFlag);
        return n == 0 ? 0 : n + 1;
      }
      HandlePcKey(PcKey::Esc, 0, EventType::Press, false);
      return 1;
    }
    case ']':  // OSC
    case '_':  // APC
    case '^':  // PM
    case 'X':  // SOS
      return DecodeControlString(bytes, final);
    case 'P':  // DCS
      if (!awaitingSetting_) return DecodeAltKey(bytes, final);
      switch (SettingAnswerShape(bytes)) {
        case Shape::Matches:
          return DecodeControlString(bytes, final);
        case Shape::MayMatch:
          return final ? DecodeAltKey(bytes, final) : 0;
        case Shape::Differs:
          return DecodeAltKey(bytes, final);
      }
      return DecodeAltKey(bytes, final);
    default:
      return DecodeAltKey(bytes, final);
  }
}

// Esc and the key after it.
size_t TerminalInput::DecodeAltKey(std::string_view bytes, bool final) {
  const size_t n = DecodeText(bytes.substr(1), final, kAltFlag);
  return n == 0 ? 0 : n + 1;
}

// A terminal sends a report whole, so a string whose end has not come when
// the pause has passed, or that other control characters break off, was
// typed: Alt with the key after Esc, then the keys after it.
size_t TerminalInput::DecodeControlString(std::string_view bytes, bool final) {
  const ControlString string = ScanControlString(bytes);
  if (string.status == ControlString::Ended) {
    const std::string_view text = bytes.substr(2, string.textEnd - 2);
    if (bytes[1] == 'P' && AnswersTrueColour(text)) replies_.trueColour = true;
    if (bytes[1] == '_' && AnswersKittyGraphics(text)) replies_.kittyGraphics = true;
    if (bytes[1] == ']') replies_.colours.Take(text);
    return string.length;
  }
  if (string.status == ControlString::Open && bytes.size() > kLongestControlString) {
    skipping_ = Skipping::ControlString;
    return kLongestControlString;
  }
  if (string.status == ControlString::Open && !final) return 0;
  return DecodeAltKey(bytes, final);
}

// The rest of a string too long to be a report, up to and with its
// terminator; a pause ends it too.
size_t TerminalInput::SkipControlString(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool terminator = bytes[i] == '\a' || (bytes[i] == kEsc && i + 1 < bytes.size() && bytes[i + 1] == '\\');
    if (!terminator) continue;
    skipping_ = Skipping::Nothing;
    return bytes[i] == kEsc ? i + 2 : i + 1;
  }
  // An Esc at the end may begin the terminator.
  return bytes.ends_with(kEsc) ? (bytes.size() == 1 ? 0 : bytes.size() - 1) : bytes.size();
}

size_t TerminalInput::DecodeText(std::string_view bytes, bool final, uint8_t extraFlags) {
  const auto byte = uint8_t(bytes[0]);
  if (byte < 0x20 || byte == 0x7F) {
    HandleControlByte(byte, extraFlags);
    return 1;
  }
  if (text_ == TerminalText::Cp437) {
    HandleTextCharacter(byte, extraFlags);
    return 1;
  }
  const Utf8Result utf8 = DecodeUtf8(bytes);
  if (utf8.status == Utf8::Incomplete) return final ? bytes.size() : 0;
  if (utf8.status == Utf8::Invalid) return 1;
  if (const std::optional<uint8_t> c = TypedCharacter(utf8.codePoint)) HandleTextCharacter(*c, extraFlags);
  return utf8.length;
}

// A character of text, typed with Shift where the US layout has it shifted.
void TerminalInput::HandleTextCharacter(uint8_t c, uint8_t extraFlags) {
  const uint8_t shift = KeyForChar(c).shifted ? kLeftShiftFlag : 0;
  HandleCharacter(c, uint8_t(extraFlags | shift), EventType::Press, false);
}

size_t TerminalInput::DecodeCsi(std::string_view bytes, bool final, uint8_t extraFlags) {
  // The Linux console's F1..F5: CSI [ A .. CSI [ E.
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() == 3) return final ? 3 : 0;
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      HandlePcKey(FunctionKey(bytes[3] - 'A' + 1), extraFlags, EventType::Press, false);
    }
    return 4;
  }
  CsiSequence csi;
  int param = 0, part = 0;
  for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      int& value = csi.params[param][part];
      value = std::min(std::max(value, 0) * 10 + (c - '0'), 0xFFFFFF);
    } else if (c == ';') {
      param = std::min(param + 1, CsiSequence::kMaxParams - 1);
      part = 0;
    } else if (c == ':') {
      part = std::min(part + 1, CsiSequence::kMaxParts - 1);
    } else if (c >= '<' && c <= '?') {
      if (i == 2) csi.marker = c;
    } else if (c == '$' && csi.marker == 0) {
      csi.final = c;  // rxvt's Shift suffix ends the sequence
    } else if (c >= 0x20 && c <= 0x2F) {
      csi.intermediate = c;
    } else if (c >= 0x40 && c <= 0x7E) {
      csi.final = c;
    } else {
      return i;  // broken off: drop what came so far
    }
    if (csi.final == 'M' && i == 2) {
      // An X10 mouse report: its button, column and row follow as bytes.
      constexpr size_t kMouseReport = 6;
      if (bytes.size() >= kMouseReport) return kMouseReport;
      return final ? bytes.size() : 0;
    }
    if (csi.final != 0) {
      HandleCsi(csi, extraFlags);
      return i + 1;
    }
  }
  if (bytes.size() >= kLongestSequence) {
    skipping_ = Skipping::Sequence;
    return kLongestSequence;
  }
  if (!final) return 0;
  // Alt-[ is ESC [ followed by nothing.
  if (bytes.size() == 2) HandleCharacter('[', kAltFlag, EventType::Press, false);
  return bytes.size();
}

size_t TerminalInput::DecodeSs3(std::string_view bytes, bool final, uint8_t extraFlags) {
  size_t i = 2;
  int modifiers = 1;
  while (i < bytes.size() && i < kLongestSequence && bytes[i] >= '0' && bytes[i] <= '9')
    modifiers = bytes[i++] - '0';
  if (i >= kLongestSequence) {
    skipping_ = Skipping::Sequence;
    return i;
  }
  if (i >= bytes.size()) {
    if (!final) return 0;
    if (bytes.size() == 2) HandleCharacter('O', kAltFlag | kLeftShiftFlag, EventType::Press, false);
    return bytes.size();
  }
  const uint8_t flags = uint8_t(extraFlags | FlagsOfModifierParameter(modifiers));
  const char c = bytes[i];
  constexpr std::string_view kArrows = "ABCD", kCtrlArrows = "abcd", kKeypad = "pqrstuvwxyjklmno";
  constexpr std::array<PcKey, 4> kArrowKeys = {PcKey::Up, PcKey::Down, PcKey::Right, PcKey::Left};
  constexpr std::string_view kKeypadChars = "0123456789*+,-./";
  if (const size_t at = kArrows.find(c); at != std::string_view::npos) {
    HandlePcKey(kArrowKeys[at], flags, EventType::Press, false);
  } else if (const size_t ctrlAt = kCtrlArrows.find(c); ctrlAt != std::string_view::npos) {
    HandlePcKey(kArrowKeys[ctrlAt], flags | kCtrlFlag, EventType::Press, false);
  } else if (c >= 'P' && c <= 'S') {
    HandlePcKey(FunctionKey(c - 'P' + 1), flags, EventType::Press, false);
  } else if (c == 'H' || c == 'F') {
    HandlePcKey(c == 'H' ? PcKey::Home : PcKey::End, flags, EventType::Press, false);
  } else if (c == 'M') {
    HandlePcKey(PcKey::Enter, flags, EventType::Press, false);
  } else if (const size_t padAt = kKeypad.find(c); padAt != std::string_view::npos) {
    HandleCharacter(uint8_t(kKeypadChars[padAt]), flags, EventType::Press, false);
  }
  return i + 1;
}

size_t TerminalInput::DecodePaste(std::string_view bytes) {
  const size_t end = bytes.find(kPasteEnd);
  if (end != std::string_view::npos) {
    PasteText(bytes.substr(0, end));
    EndPaste();
    return end + kPasteEnd.size();
  }
  // Keep back what may be the start of the end marker.
  const size_t usable = bytes.size() - PasteEndStartAtEnd(bytes);
  PasteText(bytes.substr(0, usable));
  return usable;
}

// Pasted text is typed as keys with no modifier held, whatever the terminal
// reports meanwhile (kitty reports Ctrl and Shift held around its paste key).
void TerminalInput::PasteText(std::string_view text) {
  paste_.FeedUtf8(text);
  for (const KeyEvent& event : PastedKeys(paste_.Take())) Queue(event, nowUs_);
}

void TerminalInput::EndPaste() {
  paste_.End();
  inPaste_ = false;
}

// ---- Sequences to keys ----

void TerminalInput::HandleCsi(const CsiSequence& csi, uint8_t extraFlags) {
  if (replies_.Take(csi)) return;
  if (IsCursorPositionReport(csi, modifiedF3AsCsiR_)) {
    replies_.cursor = CursorReport{csi.Param(0, 0, 1), csi.Param(1, 0, 1)};
    return;
  }
  if (csi.marker != 0) return;
  const int number = csi.Param(0, 0, 1);
  const bool pasteMarker = csi.final == '~' && (number == 200 || number == 201);
  if (kitty_ && !pasteMarker) kittyLocks_ = LocksOfModifierParameter(csi.Param(1, 0, 1));
  uint8_t flags = uint8_t(extraFlags | FlagsOfModifierParameter(csi.Param(1, 0, 1)));
  const int eventPart = csi.Param(1, 1, 1);
  const EventType type = eventPart == 3   ? EventType::Release
                         : eventPart == 2 ? EventType::Repeat
                                          : EventType::Press;
  const bool reportsRelease = kitty_;
  switch (csi.final) {
    case '~':
      if (number == 200) {
        inPaste_ = true;
      } else if (number == 27) {  // xterm's modifyOtherKeys: CSI 27 ; modifiers ; code ~
        HandleKey(KittyKey{uint32_t(csi.Param(2, 0, 0)), 0, {}}, flags, EventType::Press, false);
      } else {
        HandleNumberedKey(number, flags, type, reportsRelease);
      }
      return;
    case '$':
    case '^':
    case '@':  // rxvt: Shift, Ctrl, Ctrl-Shift
      if (csi.final != '^') flags |= kLeftShiftFlag;
      if (csi.final != '$') flags |= kCtrlFlag;
      HandleNumberedKey(number, flags, EventType::Press, false);
      return;
    case 'u': {
      KittyKey key{uint32_t(number), uint32_t(csi.Param(0, 1, 0)), {}};
      for (const int codePoint : csi.params[2]) {
        if (codePoint < 0) break;
        key.text += char32_t(codePoint);
      }
      if (!key.text.empty()) textSeen_ = true;
      HandleKey(key, flags, type, reportsRelease);
      return;
    }
    case 'Z':
      HandlePcKey(PcKey::Tab, flags | kLeftShiftFlag, type, reportsRelease);
      return;
    default:
      break;
  }
  constexpr std::string_view kLetters = "ABCDHFPQRS", kShiftedArrows = "abcd";
  constexpr std::array<PcKey, 10> kLetterKeys = {PcKey::Up,   PcKey::Down, PcKey::Right, PcKey::Left,
                                                 PcKey::Home, PcKey::End,  PcKey::F1,    PcKey::F2,
                                                 PcKey::F3,   PcKey::F4};
  if (const size_t at = kLetters.find(csi.final); at != std::string_view::npos) {
    HandlePcKey(kLetterKeys[at], flags, type, reportsRelease);
  } else if (const size_t shiftedAt = kShiftedArrows.find(csi.final); shiftedAt != std::string_view::npos) {
    HandlePcKey(kLetterKeys[shiftedAt], flags | kLeftShiftFlag, EventType::Press, false);
  }
}

void TerminalInput::HandleNumberedKey(int number, uint8_t flags, EventType type, bool reportsRelease) {
  if (number == 13) {  // kitty's F3
    HandlePcKey(PcKey::F3, flags, type, reportsRelease);
    return;
  }
  if (const std::optional<NumberedKey> key = NumberedKeyOf(number, dialect_)) {
    HandlePcKey(key->key, key->shifted ? uint8_t(flags | kLeftShiftFlag) : flags, type, reportsRelease);
  }
}

void TerminalInput::HandleControlByte(uint8_t byte, uint8_t flags) {
  switch (byte) {
    case 0x03:
      HandleCtrlBreak(flags | kCtrlFlag, EventType::Press, false);
      return;
    case 0x0D:
      HandlePcKey(PcKey::Enter, flags, EventType::Press, false);
      return;
    case 0x09:
      HandlePcKey(PcKey::Tab, flags, EventType::Press, false);
      return;
    case 0x08:
    case 0x7F:
      HandlePcKey(PcKey::Backspace, flags, EventType::Press, false);
      return;
    case 0x1B:
      HandlePcKey(PcKey::Esc, flags, EventType::Press, false);
      return;
    case 0x00:
      HandleCharacter('2', flags | kCtrlFlag, EventType::Press, false);
      return;
    case 0x1C:
      HandleCharacter('\\', flags | kCtrlFlag, EventType::Press, false);
      return;
    case 0x1D:
      HandleCharacter(']', flags | kCtrlFlag, EventType::Press, false);
      return;
    case 0x1E:
      HandleCharacter('6', flags | kCtrlFlag, EventType::Press, false);
      return;
    case 0x1F:
      HandleCharacter('-', flags | kCtrlFlag, EventType::Press, false);
      return;
    default:
      HandleCharacter(uint8_t('a' + byte - 1), flags | kCtrlFlag, EventType::Press, false);
      return;
  }
}

void TerminalInput::HandleKey(const KittyKey& key, uint8_t flags, EventType type, bool reportsRelease) {
  const uint32_t code = key.code;
  switch (code) {
    case 27:
      HandlePcKey(PcKey::Esc, flags, type, reportsRelease);
      return;
    case 13:
      HandlePcKey(PcKey::Enter, flags, type, reportsRelease);
      return;
    case 9:
      HandlePcKey(PcKey::Tab, flags, type, reportsRelease);
      return;
    case 8:
    case 127:
      HandlePcKey(PcKey::Backspace, flags, type, reportsRelease);
      return;
    case kKittyPause:
      if (flags & kCtrlFlag) HandleCtrlBreak(flags, type, reportsRelease);
      return;
    case kKittyCapsLock:
      HandlePcKey(PcKey::CapsLock, flags, type, reportsRelease);
      return;
    case kKittyNumLock:
      HandlePcKey(PcKey::NumLock, flags, type, reportsRelease);
      return;
    case kKittyScrollLock:
      HandlePcKey(PcKey::ScrollLock, flags, type, reportsRelease);
      return;
    default:
      break;
  }
  if (code >= kKittyLeftShift && code <= kKittyRightMeta) {
    HandleModifierKey(code, type);
    return;
  }
  // The numeric keypad: KP_0 .. KP_ADD, KP_ENTER, KP_EQUAL, KP_SEPARATOR,
  // then its cursor keys.
  constexpr std::string_view kKeypadChars = "0123456789./*-+\r=,";
  constexpr std::array<PcKey, 10> kKeypadKeys = {PcKey::Left, PcKey::Right, PcKey::Up,   PcKey::Down,
                                                 PcKey::PgUp, PcKey::PgDn,  PcKey::Home, PcKey::End,
                                                 PcKey::Ins,  PcKey::Del};
  if (code >= kKittyKeypadFirst && code < kKittyKeypadFirst + kKeypadChars.size() + kKeypadKeys.size()) {
    const uint32_t offset = code - kKittyKeypadFirst;
    if (offset >= kKeypadChars.size()) {
      HandlePcKey(kKeypadKeys[offset - kKeypadChars.size()], flags, type, reportsRelease);
    } else if (kKeypadChars[offset] == '\r') {
      HandlePcKey(PcKey::Enter, flags, type, reportsRelease);
    } else {
      HandleCharacter(uint8_t(kKeypadChars[offset]), flags, type, reportsRelease);
    }
    return;
  }
  if (code >= 0xE000 && code <= 0xF8FF) return;  // other functional keys: none on a PC keyboard
  if ((flags & kCtrlFlag) && (code == 'c' || code == 'C')) {
    HandleCtrlBreak(flags, type, reportsRelease);
    return;
  }
  HandleTypedKey(key, flags, type, reportsRelease);
}

std::u32string TerminalInput::TypedBy(const KittyKey& key, uint8_t flags) const {
  if (!key.text.empty()) return key.text;
  // A terminal that reports text sends none for a key that types nothing
  // (a dead key), nor with Ctrl or Alt, where the key itself counts.
  const bool reportsText = textSeen_ || (replies_.kittyFlags & kKittyReportsText);
  if (reportsText && !(flags & (kCtrlFlag | kAltFlag))) return {};
  const bool shift = flags & (kLeftShiftFlag | kRightShiftFlag);
  if (shift && key.shifted != 0) return {char32_t(key.shifted)};
  const bool capsLock = kittyLocks_ && (*kittyLocks_ & kCapsLockFlag);
  return {char32_t(UsLayoutCharacter(key.code, shift, capsLock))};
}

// A key that types text: every character but the last is released at once,
// the last when the terminal reports the key's release.
void TerminalInput::HandleTypedKey(const KittyKey& key, uint8_t flags, EventType type, bool reportsRelease) {
  if (type == EventType::Release) {
    ReleaseTypedKey(key.code);
    return;
  }
  std::vector<uint8_t> typed;
  for (const char32_t u : TypedBy(key, flags)) {
    if (const std::optional<uint8_t> c = TypedCharacter(u)) typed.push_back(*c);
  }
  if (typed.empty()) return;
  // Text that Alt made (Option, or AltGr reported as Alt) is typed without it.
  const bool altMadeText = !key.text.empty() && key.text != std::u32string{char32_t(key.code)} &&
                           key.text != std::u32string{char32_t(key.shifted)};
  const uint8_t typing = altMadeText ? uint8_t(flags & ~kAltFlag) : flags;
  if (reportsRelease) HoldTypedKey(key.code, PressOfChar(typed.back(), KeystrokeFlags(typing)).scan);
  for (size_t i = 0; i + 1 < typed.size(); ++i) HandleCharacter(typed[i], typing, EventType::Press, false);
  HandleCharacter(typed.back(), typing, type, reportsRelease);
}

std::vector<std::pair<uint32_t, uint8_t>>::iterator TerminalInput::Pressed(uint32_t code) {
  return std::find_if(kittyPressed_.begin(), kittyPressed_.end(),
                      [code](const auto& pressed) { return pressed.first == code; });
}

// A key pressed again under another make code (its modifiers changed while
// it repeats) first lets go of the make code it was pressed with.
void TerminalInput::HoldTypedKey(uint32_t code, uint8_t scan) {
  const auto held = Pressed(code);
  if (held != kittyPressed_.end() && held->second == scan) return;
  ReleaseTypedKey(code);
  if (kittyPressed_.size() == kMostKeysHeld) ReleaseTypedKey(kittyPressed_.front().first);
  kittyPressed_.emplace_back(code, scan);
}

void TerminalInput::ReleaseTypedKey(uint32_t code) {
  const auto held = Pressed(code);
  if (held == kittyPressed_.end()) return;
  Queue(ReleaseOf(held->second, FlagsFor(0)), nowUs_);
  kittyPressed_.erase(held);
}

void TerminalInput::HandleModifierKey(uint32_t code, EventType type) {
  // Left Shift, Ctrl, Alt, then Super, Hyper and Meta; then the right ones.
  const uint32_t index = code - kKittyLeftShift;
  const uint32_t side = index / 6, kind = index % 6;
  if (kind > 2) return;
  constexpr std::array<uint8_t, 3> kScans = {kScanLeftShift, kScanCtrl, kScanAlt};
  const uint8_t scan = (kind == 0 && side == 1) ? kScanRightShift : kScans[kind];
  const uint8_t bit = uint8_t(1 << (side * 3 + kind));
  if (type == EventType::Release) {
    kittyHeld_ &= uint8_t(~bit);
    Queue(ReleaseOf(scan, KittyHeldFlags()), nowUs_);
    return;
  }
  kittyHeld_ |= bit;
  KeyEvent press;
  press.scan = scan;
  press.shiftFlags = KittyHeldFlags();
  Queue(press, nowUs_);
}

void TerminalInput::HandleCharacter(uint8_t c, uint8_t flags, EventType type, bool reportsRelease) {
  KeyEvent press = PressOfChar(c, KeystrokeFlags(flags));
  press.shiftFlags = FlagsFor(flags);
  Emit(press, type, reportsRelease);
}

void TerminalInput::HandlePcKey(PcKey key, uint8_t flags, EventType type, bool reportsRelease) {
  KeyEvent press = PressOf(key, KeystrokeFlags(flags));
  press.shiftFlags = FlagsFor(flags);
  Emit(press, type, reportsRelease);
}

void TerminalInput::HandleCtrlBreak(uint8_t flags, EventType type, bool reportsRelease) {
  Emit(CtrlBreakPress(FlagsFor(flags)), type, reportsRelease);
}

void TerminalInput::SetHeldModifiers(uint8_t shiftFlags, int64_t nowUs) {
  nowUs_ = nowUs;
  constexpr std::array<std::pair<uint8_t, uint8_t>, 4> kKeys = {{{kRightShiftFlag, kScanRightShift},
                                                                 {kLeftShiftFlag, kScanLeftShift},
                                                                 {kCtrlFlag, kScanCtrl},
                                                                 {kAltFlag, kScanAlt}}};
  for (const auto& [bit, scan] : kKeys) {
    if ((consoleHeld_ & bit) == (shiftFlags & bit)) continue;
    consoleHeld_ ^= bit;
    if (consoleHeld_ & bit) {
      KeyEvent press;
      press.scan = scan;
      press.shiftFlags = consoleHeld_;
      Queue(press, nowUs);
    } else {
      Queue(ReleaseOf(scan, consoleHeld_), nowUs);
    }
  }
}

// ---- Events out ----

uint8_t TerminalInput::KittyHeldFlags() const {
  uint8_t flags = 0;
  if (kittyHeld_ & 0x01) flags |= kLeftShiftFlag;
  if (kittyHeld_ & 0x08) flags |= kRightShiftFlag;
  if (kittyHeld_ & 0x12) flags |= kCtrlFlag;
  if (kittyHeld_ & 0x24) flags |= kAltFlag;
  return flags;
}

// The kitty protocol reports the modifier keys themselves, so the flag byte
// follows them; elsewhere it follows the key's own modifiers and, on the
// Linux console, the keys the console holds.
uint8_t TerminalInput::KeystrokeFlags(uint8_t sequenceFlags) const {
  return kitty_ ? sequenceFlags : uint8_t(sequenceFlags | consoleHeld_);
}

uint8_t TerminalInput::FlagsFor(uint8_t sequenceFlags) const {
  return kitty_ ? KittyHeldFlags() : uint8_t(sequenceFlags | consoleHeld_);
}

void TerminalInput::Emit(const KeyEvent& press, EventType type, bool reportsRelease, int64_t releaseAfterUs) {
  if (type == EventType::Release) {
    Queue(ReleaseOf(press.scan, FlagsFor(0)), nowUs_);
    return;
  }
  Queue(press, nowUs_);
  if (!reportsRelease) Queue(ReleaseOf(press.scan, FlagsFor(0)), nowUs_ + releaseAfterUs);
}

// Events leave in order: a new event brings forward a synthesised release
// still waiting before it.
void TerminalInput::Queue(const KeyEvent& event, int64_t dueUs) {
  if (droppingKeys_) return;
  for (auto it = queue_.rbegin(); it != queue_.rend() && it->dueUs > dueUs; ++it) it->dueUs = dueUs;
  queue_.push_back({dueUs, event});
  if (kittyLocks_) queue_.back().event.lockFlags = kittyLocks_;
}

std::optional<KeyEvent> TerminalInput::Take(int64_t nowUs) {
  if (queue_.empty() || queue_.front().dueUs > nowUs) return std::nullopt;
  const KeyEvent event = queue_.front().event;
  queue_.pop_front();
  return event;
}

int64_t TerminalInput::NextDeadlineUs() const {
  int64_t deadline = kNever;
  if (!queue_.empty()) deadline = queue_.front().dueUs;
  if (inPaste_) {
    deadline = std::min(deadline, lastInputUs_ + kPasteTimeoutUs);
  } else if (skipping_ != Skipping::Nothing) {
    deadline = std::min(deadline, lastInputUs_ + kEscTimeoutUs);
  } else if (!unread_.empty()) {
    deadline = std::min(deadline, unreadSinceUs_ + kEscTimeoutUs);
  }
  return deadline;
}
