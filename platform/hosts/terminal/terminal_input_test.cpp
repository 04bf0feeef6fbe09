#include "platform/hosts/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/terminal/linux_console.h"

namespace {

constexpr uint8_t kNone = 0;
constexpr uint8_t kShift = kLeftShiftFlag, kCtrl = kCtrlFlag, kAlt = kAltFlag;
constexpr int64_t kLater = 1'000'000;

std::string Describe(const KeyEvent& e) {
  char text[64];
  if (e.ctrlBreak) {
    std::snprintf(text, sizeof text, "break %02X flags %02X", e.scan, e.shiftFlags);
  } else if (e.release) {
    std::snprintf(text, sizeof text, "release %02X flags %02X", e.scan, e.shiftFlags);
  } else if (e.keystroke) {
    std::snprintf(text, sizeof text, "press %02X word %04X flags %02X", e.scan, *e.keystroke, e.shiftFlags);
  } else {
    std::snprintf(text, sizeof text, "press %02X flags %02X", e.scan, e.shiftFlags);
  }
  return text;
}

std::vector<std::string> TakeAll(TerminalInput& input, int64_t nowUs) {
  std::vector<std::string> events;
  while (std::optional<KeyEvent> event = input.Take(nowUs)) events.push_back(Describe(*event));
  return events;
}

std::vector<std::string> Decode(std::string_view bytes, KeyboardDialect dialect = KeyboardDialect::Xterm,
                                bool kitty = false) {
  TerminalInput input(dialect);
  input.SetKittyKeyboard(kitty);
  input.Feed(bytes, 0);
  input.Timeout(kLater);
  return TakeAll(input, 2 * kLater);
}

std::string Press(uint8_t scan, uint16_t word, uint8_t flags) {
  return Describe(KeyEvent{false, scan, word, false, flags, {}});
}
std::string PressWithoutWord(uint8_t scan, uint8_t flags) {
  return Describe(KeyEvent{false, scan, {}, false, flags, {}});
}
std::string Release(uint8_t scan, uint8_t flags = kNone) {
  return Describe(KeyEvent{true, scan, {}, false, flags, {}});
}
std::string Break(uint8_t flags) { return Describe(KeyEvent{false, kScanBreak, 0, true, flags, {}}); }

struct LegacyCase {
  const char* name;
  KeyboardDialect dialect;
  std::string bytes;
  std::string press;  // followed by its release, the modifiers let go
};

void PrintTo(const LegacyCase& c, std::ostream* os) { *os << c.name; }

class LegacyKeys : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyKeys, GivePressThenRelease) {
  const LegacyCase& c = GetParam();
  const std::vector<std::string> events = Decode(c.bytes, c.dialect);
  ASSERT_EQ(events.size(), 2u) << c.name;
  EXPECT_EQ(events[0], c.press) << c.name;
  EXPECT_EQ(events[1], Release(uint8_t(std::stoi(c.press.substr(c.press.find(' ') + 1, 2), nullptr, 16))))
      << c.name;
}

constexpr auto X = KeyboardDialect::Xterm;
constexpr auto R = KeyboardDialect::Rxvt;
constexpr auto L = KeyboardDialect::LinuxConsole;

INSTANTIATE_TEST_SUITE_P(
    RealTerminals, LegacyKeys,
    testing::Values(
        // xterm, normal and application cursor keys, with modifiers.
        LegacyCase{"xterm Up", X, "\x1b[A", Press(0x48, 0x4800, kNone)},
        LegacyCase{"xterm Down", X, "\x1b[B", Press(0x50, 0x5000, kNone)},
        LegacyCase{"xterm Right", X, "\x1b[C", Press(0x4D, 0x4D00, kNone)},
        LegacyCase{"xterm Left", X, "\x1bOD", Press(0x4B, 0x4B00, kNone)},
        LegacyCase{"xterm Home", X, "\x1b[H", Press(0x47, 0x4700, kNone)},
        LegacyCase{"xterm End", X, "\x1bOF", Press(0x4F, 0x4F00, kNone)},
        LegacyCase{"xterm Ins", X, "\x1b[2~", Press(0x52, 0x5200, kNone)},
        LegacyCase{"xterm Del", X, "\x1b[3~", Press(0x53, 0x5300, kNone)},
        LegacyCase{"xterm PgUp", X, "\x1b[5~", Press(0x49, 0x4900, kNone)},
        LegacyCase{"xterm PgDn", X, "\x1b[6~", Press(0x51, 0x5100, kNone)},
        LegacyCase{"xterm F1", X, "\x1bOP", Press(0x3B, 0x3B00, kNone)},
        LegacyCase{"xterm F4", X, "\x1bOS", Press(0x3E, 0x3E00, kNone)},
        LegacyCase{"xterm F5", X, "\x1b[15~", Press(0x3F, 0x3F00, kNone)},
        LegacyCase{"xterm F10", X, "\x1b[21~", Press(0x44, 0x4400, kNone)},
        LegacyCase{"xterm Shift-F1", X, "\x1b[1;2P", Press(0x3B, 0x5400, kShift)},
        LegacyCase{"xterm Ctrl-F2", X, "\x1b[1;5Q", Press(0x3C, 0x5F00, kCtrl)},
        LegacyCase{"xterm Alt-F3", X, "\x1b[1;3R", Press(0x3D, 0x6A00, kAlt)},
        LegacyCase{"xterm Shift-F10", X, "\x1b[21;2~", Press(0x44, 0x5D00, kShift)},
        LegacyCase{"xterm Ctrl-F10", X, "\x1b[21;5~", Press(0x44, 0x6700, kCtrl)},
        LegacyCase{"xterm Alt-F10", X, "\x1b[21;3~", Press(0x44, 0x7100, kAlt)},
        LegacyCase{"xterm Ctrl-Left", X, "\x1b[1;5D", Press(0x4B, 0x7300, kCtrl)},
        LegacyCase{"xterm Ctrl-Right", X, "\x1b[1;5C", Press(0x4D, 0x7400, kCtrl)},
        LegacyCase{"xterm Ctrl-Up has no BIOS word", X, "\x1b[1;5A", PressWithoutWord(0x48, kCtrl)},
        LegacyCase{"xterm Ctrl-Home", X, "\x1b[1;5H", Press(0x47, 0x7700, kCtrl)},
        LegacyCase{"xterm Ctrl-PgUp", X, "\x1b[5;5~", Press(0x49, 0x8400, kCtrl)},
        LegacyCase{"xterm Shift-Tab", X, "\x1b[Z", Press(0x0F, 0x0F00, kShift)},
        LegacyCase{"xterm modifyOtherKeys Ctrl-a", X, "\x1b[27;5;97~", Press(0x1E, 0x1E01, kCtrl)},
        // Bytes every terminal sends.
        LegacyCase{"Enter", X, "\r", Press(0x1C, 0x1C0D, kNone)},
        LegacyCase{"Tab", X, "\t", Press(0x0F, 0x0F09, kNone)},
        LegacyCase{"Backspace as DEL", X, "\x7f", Press(0x0E, 0x0E08, kNone)},
        LegacyCase{"Backspace as BS", X, "\b", Press(0x0E, 0x0E08, kNone)},
        LegacyCase{"lone Esc", X, "\x1b", Press(0x01, 0x011B, kNone)},
        LegacyCase{"letter", X, "a", Press(0x1E, 0x1E61, kNone)},
        LegacyCase{"shifted letter", X, "A", Press(0x1E, 0x1E41, kShift)},
        LegacyCase{"digit", X, "7", Press(0x08, 0x0837, kNone)},
        LegacyCase{"Ctrl-A", X, "\x01", Press(0x1E, 0x1E01, kCtrl)},
        LegacyCase{"Ctrl-S", X, "\x13", Press(0x1F, 0x1F13, kCtrl)},
        LegacyCase{"Ctrl-Z is a key", X, "\x1a", Press(0x2C, 0x2C1A, kCtrl)},
        LegacyCase{"Ctrl-C is Ctrl-Break", X, "\x03", Break(kCtrl)},
        LegacyCase{"Alt-x", X, "\x1bx", Press(0x2D, 0x2D00, kAlt)},
        LegacyCase{"Alt-5", X,
                   "\x1b"
                   "5",
                   Press(0x06, 0x7C00, kAlt)},
        LegacyCase{"Alt-0", X,
                   "\x1b"
                   "0",
                   Press(0x0B, 0x8100, kAlt)},
        LegacyCase{"UTF-8 e acute is 130", X, "\xc3\xa9", Press(0x38, 0x0082, kNone)},
        LegacyCase{"UTF-8 block is 219", X, "\xe2\x96\x88", Press(0x38, 0x00DB, kNone)},
        // VT220 and PuTTY.
        LegacyCase{"VT220 F1", X, "\x1b[11~", Press(0x3B, 0x3B00, kNone)},
        LegacyCase{"VT220 F4", X, "\x1b[14~", Press(0x3E, 0x3E00, kNone)},
        LegacyCase{"VT220 Find is Home", X, "\x1b[1~", Press(0x47, 0x4700, kNone)},
        LegacyCase{"VT220 Select is End", X, "\x1b[4~", Press(0x4F, 0x4F00, kNone)},
        LegacyCase{"VT220 F13 is Shift-F3", X, "\x1b[25~", Press(0x3D, 0x5600, kShift)},
        LegacyCase{"VT220 F20 is Shift-F10", X, "\x1b[34~", Press(0x44, 0x5D00, kShift)},
        // rxvt.
        LegacyCase{"rxvt Home", R, "\x1b[7~", Press(0x47, 0x4700, kNone)},
        LegacyCase{"rxvt End", R, "\x1b[8~", Press(0x4F, 0x4F00, kNone)},
        LegacyCase{"rxvt Shift-F1", R, "\x1b[23~", Press(0x3B, 0x5400, kShift)},
        LegacyCase{"rxvt Shift-F10", R, "\x1b[34~", Press(0x44, 0x5D00, kShift)},
        LegacyCase{"rxvt Ctrl-F1", R, "\x1b[11^", Press(0x3B, 0x5E00, kCtrl)},
        LegacyCase{"rxvt Shift-Home", R, "\x1b[7$", Press(0x47, 0x4700, kShift)},
        LegacyCase{"rxvt Ctrl-End", R, "\x1b[8^", Press(0x4F, 0x7500, kCtrl)},
        LegacyCase{"rxvt Shift-Up", R, "\x1b[a", Press(0x48, 0x4800, kShift)},
        LegacyCase{"rxvt Ctrl-Left", R, "\x1bOd", Press(0x4B, 0x7300, kCtrl)},
        LegacyCase{"rxvt Ctrl-Right", R, "\x1bOc", Press(0x4D, 0x7400, kCtrl)},
        LegacyCase{"rxvt Alt-Up", R, "\x1b\x1b[A", PressWithoutWord(0x48, kAlt)},
        // The Linux console.
        LegacyCase{"console F1", L, "\x1b[[A", Press(0x3B, 0x3B00, kNone)},
        LegacyCase{"console F5", L, "\x1b[[E", Press(0x3F, 0x3F00, kNone)},
        LegacyCase{"console F6", L, "\x1b[17~", Press(0x40, 0x4000, kNone)},
        LegacyCase{"console Shift-F1", L, "\x1b[25~", Press(0x3B, 0x5400, kShift)},
        LegacyCase{"console Shift-F8", L, "\x1b[34~", Press(0x42, 0x5B00, kShift)},
        LegacyCase{"console Home", L, "\x1b[1~", Press(0x47, 0x4700, kNone)},
        LegacyCase{"console End", L, "\x1b[4~", Press(0x4F, 0x4F00, kNone)}),
    [](const testing::TestParamInfo<LegacyCase>& info) {
      std::string name;
      for (const char* c = info.param.name; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
      return name;
    });

TEST(TerminalInput, DropsWhatThePcKeyboardCannotType) {
  EXPECT_TRUE(Decode("\xe2\x82\xac").empty()) << "the euro sign has no code page 437 character";
  EXPECT_TRUE(Decode("\x1b[23~").empty()) << "xterm's F11";
  EXPECT_TRUE(Decode("\x1b[?1049h").empty());
  EXPECT_TRUE(Decode("\xff").empty()) << "not UTF-8";
}

TEST(TerminalInput, LoneEscIsToldFromAltByThePause) {
  TerminalInput input;
  input.Feed("\x1b", 0);
  input.Timeout(TerminalInput::kEscTimeoutUs - 1);
  EXPECT_TRUE(TakeAll(input, TerminalInput::kEscTimeoutUs - 1).empty());
  input.Feed("x", TerminalInput::kEscTimeoutUs - 1);
  EXPECT_EQ(TakeAll(input, TerminalInput::kEscTimeoutUs)[0], Press(0x2D, 0x2D00, kAlt));

  TerminalInput late;
  late.Feed("\x1b", 0);
  EXPECT_EQ(late.NextDeadlineUs(), TerminalInput::kEscTimeoutUs);
  late.Timeout(TerminalInput::kEscTimeoutUs);
  late.Feed("x", TerminalInput::kEscTimeoutUs);
  const std::vector<std::string> events = TakeAll(late, kLater);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], Press(0x01, 0x011B, kNone));
  EXPECT_EQ(events[2], Press(0x2D, 0x2D78, kNone));
}

TEST(TerminalInput, SequencesAndCharactersSplitAcrossReads) {
  TerminalInput input;
  input.Feed("\x1b[1;", 0);
  input.Feed("5D\xc3", 1000);
  input.Feed("\xbc", 2000);
  const std::vector<std::string> events = TakeAll(input, kLater);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], Press(0x4B, 0x7300, kCtrl));
  EXPECT_EQ(events[2], Press(0x38, 0x0081, kNone)) << "u umlaut is 129";
}

TEST(TerminalInput, SynthesisedReleaseComesLaterOrBeforeTheNextKey) {
  TerminalInput input;
  input.Feed("a", 0);
  EXPECT_EQ(TakeAll(input, 0), std::vector<std::string>{Press(0x1E, 0x1E61, kNone)});
  EXPECT_EQ(input.NextDeadlineUs(), TerminalInput::kReleaseAfterUs) << "a wait must wake for the release";
  EXPECT_TRUE(TakeAll(input, TerminalInput::kReleaseAfterUs - 1).empty());
  EXPECT_EQ(TakeAll(input, TerminalInput::kReleaseAfterUs), std::vector<std::string>{Release(0x1E)});

  input.Feed("\x01", 200'000);
  input.Feed("b", 230'000);
  EXPECT_EQ(TakeAll(input, 230'000), (std::vector<std::string>{Press(0x1E, 0x1E01, kCtrl), Release(0x1E),
                                                               Press(0x30, 0x3062, kNone)}));
  EXPECT_EQ(input.NextDeadlineUs(), 230'000 + TerminalInput::kReleaseAfterUs);
}

TEST(TerminalInput, BracketedPasteArrivesAsTypedKeysAndLosesNothing) {
  TerminalInput input;
  std::string text = "\x1b[200~";
  for (int i = 0; i < 200; ++i) text += char('a' + i % 26);
  text += "\r\nz\x1b[2";
  input.Feed(text, 0);
  input.Feed("01~q", 10);
  std::vector<std::string> presses;
  while (std::optional<KeyEvent> event = input.Take(10)) {
    if (!event->release) presses.push_back(Describe(*event));
  }
  ASSERT_EQ(presses.size(), 200u + 2u + 1u) << "the paste's keys are due at once";
  EXPECT_EQ(presses[0], Press(0x1E, 0x1E61, kNone));
  EXPECT_EQ(presses[200], Press(0x1C, 0x1C0D, kNone)) << "CR LF is one Enter";
  EXPECT_EQ(presses[201], Press(0x2C, 0x2C7A, kNone));
  EXPECT_EQ(presses[202], Press(0x10, 0x1071, kNone)) << "typed after the paste ended";
}

TEST(TerminalInput, KittyProtocolReportsPressesReleasesAndLoneModifiers) {
  const std::vector<std::string> events = Decode(
      "\x1b[97u\x1b[97;1:3u"                       // a
      "\x1b[57441;2u\x1b[49;2u\x1b[49;2:3u"        // Shift held, 1 gives !
      "\x1b[57441;1:3u"                            // Shift let go
      "\x1b[57442;5u\x1b[57442;1:3u"               // a lone Ctrl
      "\x1b[57443;3u\x1b[57449;3u\x1b[57443;3:3u"  // both Alts, the left let go
      "\x1b[57449;1:3u",
      X, true);
  const std::vector<std::string> expected = {
      Press(0x1E, 0x1E61, kNone),    Release(0x1E),         PressWithoutWord(0x2A, kShift),
      Press(0x02, 0x0221, kShift),   Release(0x02, kShift), Release(0x2A),
      PressWithoutWord(0x1D, kCtrl), Release(0x1D),         PressWithoutWord(0x38, kAlt),
      PressWithoutWord(0x38, kAlt),  Release(0x38, kAlt),   Release(0x38)};
  EXPECT_EQ(events, expected);
}

TEST(TerminalInput, KittyProtocolFunctionKeysRepeatsAndCtrlC) {
  const std::vector<std::string> events = Decode(
      "\x1b[P\x1b[1;1:3P"                  // F1
      "\x1b[13~"                           // F3
      "\x1b[1;5:1D\x1b[1;5:3D"             // Ctrl-Left, Ctrl not reported as a key
      "\x1b[13u\x1b[13;1:2u"               // Enter, repeated
      "\x1b[57399u\x1b[57414u\x1b[57426u"  // keypad 0, Enter, Del
      "\x1b[57442;5u\x1b[99;5u",           // Ctrl, then C
      X, true);
  const std::vector<std::string> expected = {Press(0x3B, 0x3B00, kNone),
                                             Release(0x3B),
                                             Press(0x3D, 0x3D00, kNone),
                                             Press(0x4B, 0x7300, kNone),
                                             Release(0x4B),
                                             Press(0x1C, 0x1C0D, kNone),
                                             Press(0x1C, 0x1C0D, kNone),
                                             Press(0x0B, 0x0B30, kNone),
                                             Press(0x1C, 0x1C0D, kNone),
                                             Press(0x53, 0x5300, kNone),
                                             PressWithoutWord(0x1D, kCtrl),
                                             Break(kCtrl)};
  EXPECT_EQ(events, expected);
}

TEST(TerminalInput, RepliesToQueriesAreNoKeys) {
  TerminalInput input;
  input.Feed("\x1b[?1u\x1b[?2026;2$y\x1b[?62;22c", 0);
  input.Timeout(kLater);
  EXPECT_TRUE(TakeAll(input, kLater).empty());
  EXPECT_TRUE(input.replies().kittyKeyboard);
  EXPECT_TRUE(input.replies().synchronizedOutput);
  EXPECT_EQ(input.replies().deviceAttributes, 1);

  TerminalInput unknown;
  unknown.Feed("\x1b[?2026;0$y\x1b[?6c", 0);
  EXPECT_FALSE(unknown.replies().kittyKeyboard);
  EXPECT_FALSE(unknown.replies().synchronizedOutput);
  EXPECT_EQ(unknown.replies().deviceAttributes, 1);
}

TEST(TerminalInput, LinuxConsoleShiftStateGivesModifierKeys) {
  TerminalInput input(KeyboardDialect::LinuxConsole);
  input.SetHeldModifiers(kCtrl, 0);
  input.Feed("\x1b[D", 0);
  input.SetHeldModifiers(kNone, 10);
  input.SetHeldModifiers(kRightShiftFlag, 20);
  const std::vector<std::string> expected = {PressWithoutWord(0x1D, kCtrl), Press(0x4B, 0x7300, kCtrl),
                                             Release(0x4B, kCtrl), Release(0x1D),
                                             PressWithoutWord(0x36, kRightShiftFlag)};
  EXPECT_EQ(TakeAll(input, kLater), expected);

  struct {
    uint8_t state, flags;
  } const states[] = {{0x00, 0},
                      {0x01 | 0x10, kLeftShiftFlag},
                      {0x01 | 0x20, kRightShiftFlag},
                      {0x01, kLeftShiftFlag},
                      {0x04 | 0x40, kCtrl},
                      {0x08, kAlt},
                      {0x02, kAlt}};
  for (const auto& s : states) EXPECT_EQ(BiosFlagsOfConsoleShiftState(s.state), s.flags) << int(s.state);
}

}  // namespace
