/*
 * Feeds byte strings, as terminals send them, to TerminalInput and compares the key events that
 * come out with expected PC scan codes, BIOS keystroke words and shift flags. Bytes go in through
 * Feed, pauses are made by Timeout, and events come out of Take; all three get made-up times in
 * microseconds, so the tests need no sleeping. Events are compared as text: Describe formats both
 * what the decoder gave and what Press, Release and Break expect, so a failure prints readable
 * keys. Where the typed text matters more than the keys, TypedCharacters reduces the events to
 * code page 437 characters. The helpers create a new TerminalInput per call, so decoder state left
 * by one case does not reach the next.
 */
#include "platform/hosts/ansi/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/terminal/linux_console.h"
#include "platform/machine/cp437.h"
#include "tests/support/device_attributes.h"

namespace {

constexpr uint8_t kNone = 0;
constexpr uint8_t kShift = kLeftShiftFlag, kCtrl = kCtrlFlag, kAlt = kAltFlag;
// One second in microseconds. The tests use it as a moment by which a waiting Esc has been settled
// and a synthesised release has come due.
constexpr int64_t kLater = 1'000'000;

// The order of the branches matters: a Ctrl-Break event also carries a keystroke, the word 0 in
// Break below, and would read as a press if keystroke were tested first. A press with no keystroke
// gets its own form, so a key the BIOS has no word for cannot pass for one with word 0000.
std::string Describe(const KeyEvent& e) {
  char text[80];
  if (e.ctrlBreak) {
    std::snprintf(text, sizeof text, "break %02X flags %02X", e.scan, e.shiftFlags);
  } else if (e.release) {
    std::snprintf(text, sizeof text, "release %02X flags %02X", e.scan, e.shiftFlags);
  } else if (e.keystroke) {
    std::snprintf(text, sizeof text, "press %02X word %04X flags %02X", e.scan, *e.keystroke, e.shiftFlags);
  } else {
    std::snprintf(text, sizeof text, "press %02X flags %02X", e.scan, e.shiftFlags);
  }
  // The suffix depends on whether the optional holds a value, not on the value: locks reported as
  // all off give " locks 00", while an event that says nothing of the locks gets no suffix and
  // compares unequal to it.
  if (!e.lockFlags) return text;
  char locks[16];
  std::snprintf(locks, sizeof locks, " locks %02X", *e.lockFlags);
  return text + std::string(locks);
}

// Events from the kitty protocol carry the state of the locks.
std::vector<std::string> WithLocks(std::vector<std::string> events, uint8_t locks) {
  for (std::string& event : events) {
    char text[16];
    std::snprintf(text, sizeof text, " locks %02X", locks);
    event += text;
  }
  return events;
}

// Drains the events due by nowUs. An event with a later time stays in the decoder, which lets a
// test call this again with a later time to see when a release comes out.
std::vector<std::string> TakeAll(TerminalInput& input, int64_t nowUs) {
  std::vector<std::string> events;
  while (std::optional<KeyEvent> event = input.Take(nowUs)) events.push_back(Describe(*event));
  return events;
}

// Runs one string through a new decoder from start to end. Timeout comes after Feed to settle what
// is still open at the end of the bytes, such as a lone Esc. That key is then pressed at kLater
// and its synthesised release falls due after that, which is why the events are taken at twice
// kLater.
std::vector<std::string> Decode(std::string_view bytes, KeyboardDialect dialect = KeyboardDialect::Xterm,
                                bool kitty = false) {
  TerminalInput input(dialect);
  input.SetKittyKeyboard(kitty);
  input.Feed(bytes, 0);
  input.Timeout(kLater);
  return TakeAll(input, 2 * kLater);
}

// The initialiser follows the field order of KeyEvent as Describe reads it: release, scan,
// keystroke, ctrlBreak, shiftFlags, lockFlags. Press(0x48, 0x4800, kNone) gives "press 48 word
// 4800 flags 00".
std::string Press(uint8_t scan, uint16_t word, uint8_t flags) {
  return Describe(KeyEvent{false, scan, word, false, flags, {}});
}
// Leaves the keystroke empty, for a key that goes down but puts nothing into the type-ahead
// buffer: a modifier, or a combination without a BIOS word such as Ctrl-Up.
std::string PressWithoutWord(uint8_t scan, uint8_t flags) {
  return Describe(KeyEvent{false, scan, {}, false, flags, {}});
}
// The flags default to none because a terminal without release reports says nothing of modifiers
// being let go; the decoder's made-up release comes with them already cleared.
std::string Release(uint8_t scan, uint8_t flags = kNone) {
  return Describe(KeyEvent{true, scan, {}, false, flags, {}});
}
// The keystroke is set to 0 here, yet Describe does not print it, since it looks at ctrlBreak
// first.
std::string Break(uint8_t flags) { return Describe(KeyEvent{false, kScanBreak, 0, true, flags, {}}); }

// One key as a terminal sends it. The name also becomes part of the test's name, so it has to stay
// unique after its punctuation has been replaced.
struct LegacyCase {
  const char* name;
  KeyboardDialect dialect;
  std::string bytes;
  std::string press;  // followed by its release, the modifiers let go
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const LegacyCase& c, std::ostream* os) { *os << c.name; }

class LegacyKeys : public testing::TestWithParam<LegacyCase> {};

// The expected release is derived from the expected press, so a case states its scan code once. In
// "press 48 word 4800 flags 00" the first space is at index 5, the two characters from index 6 are
// "48", and read as hexadecimal they give Release(0x48). The same cut works for "break". The size
// is asserted first because both elements are then indexed.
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

// A word holds the scan code in its high byte and the character in its low byte, though some
// shifted keys have codes of their own: F1 is 3B00, Shift-F1 5400. The modifier parameter is 1
// plus Shift 1, Alt 2 and Ctrl 4, so 5 means Ctrl. The dialect decides between equal bytes: ESC [
// 34 ~ is Shift-F10 for xterm and rxvt but Shift-F8 on the Linux console. A character outside the
// US keyboard arrives as if entered with Alt and the keypad: scan 38 and a word with only the
// character, as in 0082 for 130.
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
    [](const testing::TestParamInfo<LegacyCase>& test) {
      // GoogleTest accepts letters, digits and underscores in a parameter's name, so "xterm
      // Ctrl-Left" becomes xterm_Ctrl_Left. The cast to uint8_t matters because isalnum is
      // undefined for negative values, which a plain char may have.
      std::string name;
      for (const char* c = test.param.name; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
      return name;
    });

// An empty list means neither a press nor a release came out, so nothing is left half pressed.
TEST(TerminalInput, DropsWhatThePcKeyboardCannotType) {
  EXPECT_TRUE(Decode("\xe2\x82\xac").empty()) << "the euro sign has no code page 437 character";
  // The same bytes are Shift-F1 in the rxvt dialect, so the result holds for the xterm default of
  // Decode alone.
  EXPECT_TRUE(Decode("\x1b[23~").empty()) << "xterm's F11";
  EXPECT_TRUE(Decode("\x1b[?1049h").empty());
  EXPECT_TRUE(Decode("\xff").empty()) << "not UTF-8";
}

// Checks both sides of the deadline. One microsecond before it the Esc is still held back, and the
// x that follows makes Alt-x.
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
  // At the deadline itself Timeout settles the Esc as a key, so the x fed at that same time is a
  // plain letter. The four events are press and release of Esc, then press and release of x, hence
  // the indices 0 and 2.
  late.Timeout(TerminalInput::kEscTimeoutUs);
  late.Feed("x", TerminalInput::kEscTimeoutUs);
  const std::vector<std::string> events = TakeAll(late, kLater);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], Press(0x01, 0x011B, kNone));
  EXPECT_EQ(events[2], Press(0x2D, 0x2D78, kNone));
}

// The first read stops inside the parameters of Ctrl-Left. The second finishes it and also brings
// the first byte of a two-byte UTF-8 character, whose other byte comes in the third, so the
// decoder has to carry both kinds of unfinished input from one Feed to the next.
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
  // Taking at the time of the press yields the press alone; its release is already scheduled but
  // not yet due.
  EXPECT_EQ(TakeAll(input, 0), std::vector<std::string>{Press(0x1E, 0x1E61, kNone)});
  EXPECT_EQ(input.NextDeadlineUs(), TerminalInput::kReleaseAfterUs) << "a wait must wake for the release";
  EXPECT_TRUE(TakeAll(input, TerminalInput::kReleaseAfterUs - 1).empty());
  EXPECT_EQ(TakeAll(input, TerminalInput::kReleaseAfterUs), std::vector<std::string>{Release(0x1E)});

  // Ctrl-A is not taken before b arrives 30 ms later. The single drain then has to give the
  // release of A before the press of b, so that two keys are not down at once and Ctrl is gone by
  // the time b is pressed. The next deadline counts from the time of b, not from that of Ctrl-A.
  input.Feed("\x01", 200'000);
  input.Feed("b", 230'000);
  EXPECT_EQ(TakeAll(input, 230'000), (std::vector<std::string>{Press(0x1E, 0x1E01, kCtrl), Release(0x1E),
                                                               Press(0x30, 0x3062, kNone)}));
  EXPECT_EQ(input.NextDeadlineUs(), 230'000 + TerminalInput::kReleaseAfterUs);
}

// The first Feed ends inside the end marker ESC [ 201 ~, and the second brings the rest together
// with a q typed by hand. The expected 203 presses are 200 letters, one Enter for CR LF, the z and
// the q; a piece of the marker taken for text would raise the count.
TEST(TerminalInput, BracketedPasteArrivesAsTypedKeysAndLosesNothing) {
  TerminalInput input;
  std::string text = "\x1b[200~";
  for (int i = 0; i < 200; ++i) text += char('a' + i % 26);
  text += "\r\nz\x1b[2";
  input.Feed(text, 0);
  input.Feed("01~q", 10);
  std::vector<std::string> presses;
  // Takes everything at the time of the second Feed, without moving the clock on. Keys spaced out
  // by the release delay would still be waiting here and the count would fall short.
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
  // In ESC [ code ; modifiers : event u the event 3 is a release and a missing one a press. 57441
  // is the left Shift, 57442 the left Ctrl, 57443 and 57449 the left and right Alt.
  const std::vector<std::string> events = Decode(
      "\x1b[97u\x1b[97;1:3u"                       // a
      "\x1b[57441;2u\x1b[49;2u\x1b[49;2:3u"        // Shift held, 1 gives !
      "\x1b[57441;1:3u"                            // Shift let go
      "\x1b[57442;5u\x1b[57442;1:3u"               // a lone Ctrl
      "\x1b[57443;3u\x1b[57449;3u\x1b[57443;3:3u"  // both Alts, the left let go
      "\x1b[57449;1:3u",
      X, true);
  // Both Alts share scan code 38, so what tells them apart is the flags: letting go of the left
  // one while the right is held still gives kAlt, and the flag goes out with the second release.
  // The flags of a modifier's own event are those after the change.
  const std::vector<std::string> expected = {
      Press(0x1E, 0x1E61, kNone),    Release(0x1E),         PressWithoutWord(0x2A, kShift),
      Press(0x02, 0x0221, kShift),   Release(0x02, kShift), Release(0x2A),
      PressWithoutWord(0x1D, kCtrl), Release(0x1D),         PressWithoutWord(0x38, kAlt),
      PressWithoutWord(0x38, kAlt),  Release(0x38, kAlt),   Release(0x38)};
  // The modifier parameters here have no lock bits, so the protocol reports both locks as off,
  // which is the value 0 and not a missing one.
  EXPECT_EQ(events, WithLocks(expected, 0));
}

TEST(TerminalInput, KittyProtocolFunctionKeysRepeatsAndCtrlC) {
  // 57399, 57414 and 57426 are the keypad's 0, Enter and Del. Event type 2 marks a repeat.
  const std::vector<std::string> events = Decode(
      "\x1b[P\x1b[1;1:3P"                  // F1
      "\x1b[13~"                           // F3
      "\x1b[1;5:1D\x1b[1;5:3D"             // Ctrl-Left, Ctrl not reported as a key
      "\x1b[13u\x1b[13;1:2u"               // Enter, repeated
      "\x1b[57399u\x1b[57414u\x1b[57426u"  // keypad 0, Enter, Del
      "\x1b[57442;5u\x1b[99;5u",           // Ctrl, then C
      X, true);
  // F3 gets no release although Decode waits two seconds: with this protocol releases are
  // reported, so the decoder makes up none. Ctrl-Left has the word 7300 of the Ctrl combination
  // but no flags, because the word follows the report's modifier parameter while the flags follow
  // the modifier keys reported as pressed. The repeated Enter is a second press without a release
  // in between.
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
  EXPECT_EQ(events, WithLocks(expected, 0));
}

TEST(TerminalInput, RepliesToQueriesAreNoKeys) {
  TerminalInput input;
  // In the answer about mode 2026 the value 2 says that the mode is known and switched off, which
  // counts as supported.
  input.Feed(std::string("\x1b[?1u\x1b[?2026;2$y") + kXtermAttributes, 0);
  input.Timeout(kLater);
  EXPECT_TRUE(TakeAll(input, kLater).empty());
  EXPECT_TRUE(input.replies().kittyKeyboard);
  EXPECT_TRUE(input.replies().synchronizedOutput);
  EXPECT_EQ(input.replies().deviceAttributes, 1);

  // The value 0 says the mode is not recognised, so synchronizedOutput stays false though an
  // answer came. An attributes answer alone gives no hint of the kitty keyboard.
  TerminalInput unknown;
  unknown.Feed(std::string("\x1b[?2026;0$y") + kVt102Attributes, 0);
  EXPECT_FALSE(unknown.replies().kittyKeyboard);
  EXPECT_FALSE(unknown.replies().synchronizedOutput);
  EXPECT_EQ(unknown.replies().deviceAttributes, 1);
  EXPECT_FALSE(unknown.replies().cterm);
}


// The presses of what the pieces typed, fed 10 ms apart while the probe
// awaits the answer to DECRQSS or not, and what the answer said.
struct Decoded {
  std::vector<std::string> presses;
  bool trueColour;
};
// The decoder has to be told whether an answer is awaited before the first byte arrives, as that
// decides how ESC P is read. After each piece the clock moves on 10 ms and Timeout runs, so an
// empty piece feeds nothing and just lets time pass: five of them between two texts make the gap
// 60 ms.
Decoded DecodePieces(const std::vector<std::string>& pieces, bool awaitingSetting) {
  TerminalInput input;
  input.AwaitSettingAnswer(awaitingSetting);
  Decoded decoded{{}, false};
  int64_t now = 0;
  for (const std::string& piece : pieces) {
    input.Feed(piece, now);
    now += 10'000;
    input.Timeout(now);
  }
  // Settles whatever the last piece left open. The events are taken a further second on, so that
  // keys which come out at this very Timeout are due as well.
  input.Timeout(now + kLater);
  while (std::optional<KeyEvent> event = input.Take(now + 2 * kLater)) {
    if (!event->release) decoded.presses.push_back(Describe(*event));
  }
  decoded.trueColour = input.replies().trueColour;
  return decoded;
}

// Builds the expected presses with KeyForChar and PressOfChar, so a test can name plain text
// instead of scan codes. Shift is added where the character needs it, as for $ in an answer read
// as keys. An empty text gives an empty list, which stands for nothing typed.
std::vector<std::string> PressesOf(std::string_view keys) {
  std::vector<std::string> presses;
  for (const char c : keys) {
    const bool shifted = KeyForChar(uint8_t(c)).shifted;
    presses.push_back(Describe(PressOfChar(uint8_t(c), shifted ? kShift : kNone)));
  }
  return presses;
}

// The capital P after Esc implies Shift, so both flags are set, while the word 1900 is that of
// Alt-P.
const std::string kAltP = Press(0x19, 0x1900, kAlt | kShift);

// Answers to DECRQSS as terminals send them, in pieces as they may arrive,
// between keys: the keys pass, the answers do not.
TEST(TerminalInput, SettingAnswersAreNoKeysWhileTheProbeAwaitsThem) {
  struct Case {
    std::vector<std::string> pieces;
    std::string keys;
    bool trueColour;
  };
  const Case cases[] = {
      {{"\x1bP1$r0;48:2::1:2:3m\x1b\\"}, "", true},                     // colons, empty colour space
      {{"a\x1bP1$r48;2;1;2;3m\x1b\\b"}, "ab", true},                    // semicolons
      {{"\x1bP1$r0;48:2", "::1:2:3m\x1b", "\\x"}, "x", true},           // split anywhere
      {{"k\x1b", "P", "1$r48;2;1;2;3m\x1b\\"}, "k", true},              // split after its Esc and its P
      {{"\x1bP1$r0;48;5;16m\x1b\\"}, "", false},                        // a 256-colour terminal
      {{"\x1bP0$r\x1b\\q"}, "q", false},                                // not understood
      {{"\x1bP1$r48;2;1;2;3\x1b\\"}, "", false},                        // not a colour setting
      {{"\x1bP1$r" + std::string(5000, '1'), "2\x1b\\z"}, "z", false},  // too long: dropped
  };
  for (const Case& c : cases) {
    const Decoded decoded = DecodePieces(c.pieces, true);
    EXPECT_EQ(decoded.presses, PressesOf(c.keys)) << c.pieces[0];
    EXPECT_EQ(decoded.trueColour, c.trueColour) << c.pieces[0];
  }
}

// Alt+Shift+P is Esc and P: a key, but for a DCS string in the shape of the
// answer while the probe awaits it.
TEST(TerminalInput, EscAndPIsAltPUnlessItIsTheAwaitedAnswer) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool awaiting;
    std::vector<std::string> presses;
  };
  // The presses for a, b, Alt-P, c, d and Enter. Four cases share this list, since how the bytes
  // are split and whether an answer is awaited must not change it.
  const std::vector<std::string> abAltPcd = {Press(0x1E, 0x1E61, kNone), Press(0x30, 0x3062, kNone), kAltP,
                                             Press(0x2E, 0x2E63, kNone), Press(0x20, 0x2064, kNone),
                                             Press(0x1C, 0x1C0D, kNone)};
  std::vector<std::string> answerAsKeys = {kAltP};
  for (const std::string& press : PressesOf("1$r48;2;1;2;3m")) answerAsKeys.push_back(press);
  answerAsKeys.push_back(PressWithoutWord(0x2B, kAlt));  // Alt-\, which the BIOS drops
  // In the last case the beginning does look like an answer but the rest is late, so the bytes
  // held back must come out as keys, in order and with none lost. Its pieces contain no ESC \, so
  // the expected list leaves out the last element, Alt-\.
  const Case cases[] = {
      {"in one read", {"ab\x1bPcd\r"}, false, abAltPcd},
      {"typed key by key", {"a", "b", "\x1b", "P", "c", "d", "\r"}, false, abAltPcd},
      {"in one read while the answer is awaited", {"ab\x1bPcd\r"}, true, abAltPcd},
      {"alone while the answer is awaited", {"ab\x1bP", "", "", "", "", "cd\r"}, true, abAltPcd},
      {"an answer's shape when none is awaited", {"\x1bP1$r48;2;1;2;3m\x1b\\"}, false, answerAsKeys},
      {"an answer that never ends", {"\x1bP1$r48;2", "", "", "", "", "", ";1;2;3m"}, true,
       {answerAsKeys.begin(), answerAsKeys.end() - 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePieces(c.pieces, c.awaiting).presses, c.presses) << c.name;
}

// Reports that arrive unasked (answers to another program's questions, a
// mouse still reporting) type nothing, in pieces as they may arrive; keys
// that share their starts stay keys.
TEST(TerminalInput, ReportsAreNoKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> presses;
  };
  const std::string longText(5000, 'A');
  const Case cases[] = {
      {"OSC 52, ended by BEL", {"a\x1b]52;c;SGVsbG8gV29ybGQ=\x07" "b"}, PressesOf("ab")},
      {"OSC 11, ended by ST", {"\x1b]11;rgb:0000/0000/0000\x1b\\x"}, PressesOf("x")},
      {"OSC in pieces", {"\x1b]11;rgb:00", "00/0000/0000\x1b", "\\x"}, PressesOf("x")},
      {"APC", {"\x1b_Gi=31;OK\x1b\\y"}, PressesOf("y")},
      {"PM and SOS", {"\x1b^private\x1b\\\x1bXstring\x07z"}, PressesOf("z")},
      {"an OSC too long to be one", {"\x1b]52;c;" + longText, longText + "\x07q"}, PressesOf("q")},
      {"X10 mouse", {"\x1b[M !!a"}, PressesOf("a")},
      {"X10 mouse in pieces", {"\x1b[M", " !", "!a"}, PressesOf("a")},
      {"SGR mouse", {"\x1b[<0;10;5M\x1b[<0;10;5ma"}, PressesOf("a")},
      {"cursor position", {"\x1b[12;40R\x1b[1;40R\x1b[25;1Rb"}, PressesOf("b")},
      {"Shift-F3 and Ctrl-F3 in xterm's legacy form",
       {"\x1b[1;2R\x1b[1;5R"},
       {Press(0x3D, 0x5600, kShift), Press(0x3D, 0x6000, kCtrl)}},
      {"Alt-] alone", {"\x1b]"}, {PressWithoutWord(0x1B, kAlt)}},
      {"Alt-] and keys typed after it", {"\x1b]", "", "", "", "", "ab"}, {PressWithoutWord(0x1B, kAlt), PressesOf("a")[0], PressesOf("b")[0]}},
      {"Alt-] and Enter in one read", {"\x1b]\r"}, {PressWithoutWord(0x1B, kAlt), Press(0x1C, 0x1C0D, kNone)}},
      {"Alt-_ and a key, then a pause", {"\x1b_a", "", "", "", "", "b"},
       {PressWithoutWord(0x0C, kAlt | kShift), PressesOf("a")[0], PressesOf("b")[0]}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePieces(c.pieces, false).presses, c.presses) << c.name;
}

// Here the modifiers come from the console's shift state and not from the bytes: ESC [ D is a
// plain Left, and the Ctrl set beforehand makes it 7300. When Ctrl goes at time 10, Left must be
// released first, still with the Ctrl flag, and then Ctrl itself, or the program would see Left
// held without Ctrl. The decoder makes these modifier events out of the difference between two
// states.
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

  // The low bits name a modifier without its side: 01 Shift, 02 AltGr, 04 Ctrl, 08 Alt. 10 and 20
  // add the left and right Shift and 40 the left Ctrl. So 21 is the right Shift, while 01 alone
  // counts as the left, and AltGr is taken for Alt.
  struct {
    uint8_t state, flags;
  } const states[] = {{0x00, 0},
                      {0x01 | 0x10, kLeftShiftFlag},
                      {0x01 | 0x20, kRightShiftFlag},
                      {0x01, kLeftShiftFlag},
                      {0x04 | 0x40, kCtrl},
                      {0x08, kAlt},
                      {0x02, kAlt}};
  // The state is converted to int for the message because a uint8_t would be printed as a
  // character.
  for (const auto& s : states) EXPECT_EQ(BiosFlagsOfConsoleShiftState(s.state), s.flags) << int(s.state);
}

// ---- Text the terminal reports ----

// The code page 437 characters that the presses among events put into the
// type-ahead buffer.
std::string TypedCharacters(TerminalInput& input, int64_t nowUs) {
  std::string typed;
  while (std::optional<KeyEvent> event = input.Take(nowUs)) {
    // Function and cursor keys have a low byte of 0 and add nothing: 4800 for Up is skipped, 1E61
    // adds the a. The conversion to char keeps the low byte of the word.
    if (!event->release && event->keystroke && (*event->keystroke & 0xFF) != 0)
      typed += char(*event->keystroke);
  }
  return typed;
}

// A kitty terminal that took all five keyboard flags answers CSI ? 31 u.
std::string TypedOnKitty(std::string_view bytes, std::string_view answer = "\x1b[?31u") {
  TerminalInput input;
  input.SetKittyKeyboard(true);
  // The flags answer goes in ahead of the keys, because the decoder reads a key without text
  // differently once it knows that text is reported. 31 is 1 + 2 + 4 + 8 + 16, and 16 is the flag
  // for text.
  input.Feed(answer, 0);
  input.Feed(bytes, 0);
  input.Timeout(kLater);
  return TypedCharacters(input, 2 * kLater);
}

// The reports have the form code : shifted : US key ; modifiers : event ; text u, with empty
// fields left out. ESC [ 252:220:91 ; 2 ; 220 u is the German u umlaut key with Shift, placed
// where the US layout has [, and its text 220 is typed as 9A in code page 437.
struct LayoutCase {
  const char* name;
  std::string bytes;  // as kitty sends them with the layout in use
  std::string typed;  // code page 437
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class KittyLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(KittyLayouts, TypeTheTextTheTerminalReports) {
  EXPECT_EQ(TypedOnKitty(GetParam().bytes), GetParam().typed) << GetParam().name;
}

// Shift pressed and let go around a key's report.
std::string Shifted(std::string_view key) { return "\x1b[57441;2u" + std::string(key) + "\x1b[57441;1:3u"; }

// The text field decides what is typed, whatever the key's place or the modifiers suggest: with
// Caps Lock and Shift (66 = 1 + 1 + 64) the text 97 gives a small a. A dead key comes without text
// and types nothing; the accented letter follows in the next key's text. Ctrl-a has no text
// either, yet must remain a key. A text that code page 437 lacks, or holds only at a control code
// such as the section sign, types nothing. 57453 is AltGr, and 129 is 1 plus 128 for Num Lock.
INSTANTIATE_TEST_SUITE_P(
    Kitty, KittyLayouts,
    testing::Values(
        // US.
        LayoutCase{"us a", "\x1b[97;;97u\x1b[97;1:3u", "a"},
        LayoutCase{"us Shift a", Shifted("\x1b[97:65;2;65u\x1b[97:65;2:3u"), "A"},
        LayoutCase{"us Shift 1", Shifted("\x1b[49:33;2;33u\x1b[49:33;2:3u"), "!"},
        LayoutCase{"us Shift slash", Shifted("\x1b[47:63;2;63u"), "?"},
        LayoutCase{"us Caps Lock a", "\x1b[97;65;65u\x1b[97;65:3u", "A"},
        LayoutCase{"us Caps Lock Shift a", Shifted("\x1b[97:65;66;97u"), "a"},
        LayoutCase{"us Caps Lock 1", "\x1b[49;65;49u", "1"},
        LayoutCase{"us Num Lock keypad 7", "\x1b[57406;129;55u\x1b[57406;129:3u", "7"},
        LayoutCase{"us compose ' e", "\x1b[57452u\x1b[57452;1:3u\x1b[39u\x1b[39;1:3u\x1b[101;;233u", "\x82"},
        LayoutCase{"us repeat", "\x1b[120;;120u\x1b[120;1:2;120u\x1b[120;1:3u", "xx"},
        LayoutCase{"us Ctrl a is a key", "\x1b[57442;5u\x1b[97;5u\x1b[97;5:3u", "\x01"},
        // German.
        LayoutCase{"de Shift 7", Shifted("\x1b[55:47;2;47u\x1b[55:47;2:3u"), "/"},
        LayoutCase{"de Shift 2", Shifted("\x1b[50:34;2;34u"), "\""},
        LayoutCase{"de Shift 8", Shifted("\x1b[56:40;2;40u"), "("},
        LayoutCase{"de Shift 0", Shifted("\x1b[48:61;2;61u"), "="},
        LayoutCase{"de Shift sharp s", Shifted("\x1b[223:63:45;2;63u"), "?"},
        LayoutCase{"de Shift u umlaut", Shifted("\x1b[252:220:91;2;220u"), "\x9a"},
        LayoutCase{"de Shift o umlaut", Shifted("\x1b[246:214:59;2;214u"), "\x99"},
        LayoutCase{"de a umlaut", "\x1b[228::39;;228u", "\x84"},
        LayoutCase{"de sharp s", "\x1b[223::45;;223u", "\xe1"},
        LayoutCase{"de z where US has y", "\x1b[122::121;;122u", "z"},
        LayoutCase{"de Caps Lock o umlaut", "\x1b[246::59;65;214u", "\x99"},
        LayoutCase{"de AltGr q", "\x1b[57453u\x1b[113;;64u\x1b[113;1:3u\x1b[57453;1:3u", "@"},
        LayoutCase{"de AltGr sharp s", "\x1b[57453u\x1b[223::45;;92u", "\\"},
        LayoutCase{"de AltGr 7", "\x1b[57453u\x1b[55;;123u", "{"},
        LayoutCase{"de AltGr q reported as Alt", "\x1b[113;3;64u", "@"},
        LayoutCase{"de AltGr e is the euro sign, not in code page 437", "\x1b[57453u\x1b[101;;8364u", ""},
        LayoutCase{"de Shift 3 is the section sign, a control code in code page 437",
                   Shifted("\x1b[51:167;2;167u"), ""},
        LayoutCase{"de dead circumflex e", "\x1b[94::96u\x1b[94::96;1:3u\x1b[101;;234u", "\x88"},
        LayoutCase{"de dead acute a", "\x1b[180::61u\x1b[97;;225u", "\xa0"},
        // French.
        LayoutCase{"fr ampersand", "\x1b[38::49;;38u", "&"},
        LayoutCase{"fr Shift ampersand", Shifted("\x1b[38:49:49;2;49u"), "1"},
        LayoutCase{"fr e acute", "\x1b[233::50;;233u\x1b[233::50;1:3u", "\x82"},
        LayoutCase{"fr Shift e acute", Shifted("\x1b[233:50:50;2;50u"), "2"},
        LayoutCase{"fr c cedilla", "\x1b[231::57;;231u", "\x87"},
        LayoutCase{"fr a grave", "\x1b[224::48;;224u", "\x85"},
        LayoutCase{"fr AltGr a grave", "\x1b[57453u\x1b[224::48;;64u", "@"},
        LayoutCase{"fr u grave", "\x1b[249::39;;249u", "\x97"},
        LayoutCase{"fr Shift u grave", Shifted("\x1b[249:37:39;2;37u"), "%"},
        LayoutCase{"fr a where US has q", "\x1b[97::113;;97u", "a"},
        LayoutCase{"fr Shift a", Shifted("\x1b[97:65:113;2;65u"), "A"},
        LayoutCase{"fr Caps Lock e acute", "\x1b[233::50;65;201u", "\x90"},
        LayoutCase{"fr superscript two", "\x1b[178::96;;178u", "\xfd"},
        LayoutCase{"fr Shift asterisk is micro", Shifted("\x1b[42:181:92;2;181u"), "\xe6"},
        LayoutCase{"fr dead circumflex e", "\x1b[94::91u\x1b[94::91;1:3u\x1b[101::101;;234u", "\x88"},
        LayoutCase{"fr dead diaeresis e", Shifted("\x1b[94:168:91;2u") + "\x1b[101::101;;235u", "\x89"},
        LayoutCase{"fr Shift exclamation is the section sign", Shifted("\x1b[33:167:47;2;167u"), ""}),
    [](const testing::TestParamInfo<LayoutCase>& test) {
      std::string name;
      for (const char* c = test.param.name; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
      return name;
    });

TEST(TerminalInput, KittyWithoutTextFallsBackToTheShiftedKeyThenTheUsLayout) {
  // 15 lacks the flag 16, so the terminal has not promised text and a key without it is not taken
  // for a dead key.
  const char* noText = "\x1b[?15u";
  // Shift with 55:47 takes the reported shifted code 47, a slash. In the next line the report has
  // no shifted code, and the US table turns Shift and 1 into an exclamation mark.
  EXPECT_EQ(TypedOnKitty(Shifted("\x1b[55:47;2u"), noText), "/") << "de Shift 7 by its shifted key";
  EXPECT_EQ(TypedOnKitty(Shifted("\x1b[49;2u"), noText), "!") << "US table";
  EXPECT_EQ(TypedOnKitty("\x1b[97;65u", noText), "A") << "Caps Lock";
  EXPECT_EQ(TypedOnKitty(Shifted("\x1b[97;66u"), noText), "a") << "Caps Lock and Shift";
  EXPECT_EQ(TypedOnKitty("\x1b[252;65u", noText), "\x9a") << "Caps Lock u umlaut";
  // The first key does carry a text, which teaches the decoder that this terminal reports text
  // after all. The 94 after it, having none, is then a dead key, so the result is the u umlaut
  // alone and no circumflex.
  EXPECT_EQ(TypedOnKitty("\x1b[252;;252u\x1b[94u", noText), "\x81")
      << "a report with text: the rest tells too";
}

// Shift and the German 7 type a slash, which on the PC keyboard is scan 35. Once Shift is up, key
// 55 alone would map to scan 08, so the release has to be looked up from the press; releasing 08
// would leave 35 down for good.
TEST(TerminalInput, KittyReleaseFindsItsPressAndLocksReachTheFlagByte) {
  // German Shift+7 with Shift let go first: the release is of the key pressed.
  EXPECT_EQ(
      Decode("\x1b[?31u\x1b[57441;2u\x1b[55:47;2;47u\x1b[57441;1:3u\x1b[55;1:3u", X, true),
      WithLocks({PressWithoutWord(0x2A, kShift), Press(0x35, 0x352F, kShift), Release(0x2A), Release(0x35)},
                0));
  // A repeat is no new press, and a repeat with Shift let go meanwhile lets
  // go of the shifted make code first.
  EXPECT_EQ(Decode("\x1b[?31u\x1b[120;;120u\x1b[120;1:2;120u\x1b[120;1:3u", X, true),
            WithLocks({Press(0x2D, 0x2D78, kNone), Press(0x2D, 0x2D78, kNone), Release(0x2D)}, 0));
  // Shift and the German 2 give a quotation mark, scan 28. The repeat that comes after Shift is
  // let go has the text 2, which is scan 03, so 28 is released, 03 pressed, and the final release
  // is for 03.
  EXPECT_EQ(
      Decode("\x1b[?31u\x1b[57441;2u\x1b[50:34;2;34u\x1b[57441;1:3u\x1b[50;1:2;50u\x1b[50;1:3u", X, true),
      WithLocks({PressWithoutWord(0x2A, kShift), Press(0x28, 0x2822, kShift), Release(0x2A), Release(0x28),
                 Press(0x03, 0x0332, kNone), Release(0x03)},
                0));
  // Caps Lock switched on, then a; Num Lock on, keypad 7; both off, keypad Home.
  const std::vector<std::string> events = Decode(
      "\x1b[57358u\x1b[57358;65:3u\x1b[97;65;65u\x1b[97;65:3u"
      "\x1b[57406;193;55u\x1b[57406;193:3u\x1b[57423u\x1b[57423;1:3u",
      X, true);
  // Each event shows the locks from the report that made it. The press of Caps Lock still has them
  // off; its release has 65 = 1 + 64, which gives 40. 193 = 1 + 64 + 128 has both on, which gives
  // 60. With Num Lock the keypad 7 comes as the digit key, scan 08, and keypad Home as scan 47
  // with no character.
  const std::vector<std::string> expected = {
      PressWithoutWord(0x3A, kNone) + " locks 00", Release(0x3A) + " locks 40",
      Press(0x1E, 0x1E41, kNone) + " locks 40",    Release(0x1E) + " locks 40",
      Press(0x08, 0x0837, kNone) + " locks 60",    Release(0x08) + " locks 60",
      Press(0x47, 0x4700, kNone) + " locks 00",    Release(0x47) + " locks 00"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(Decode("a"), (std::vector<std::string>{Press(0x1E, 0x1E61, kNone), Release(0x1E)}))
      << "other terminals leave the locks alone";
}

// Code page 437 gives the codes 1 to 31 both a picture and a control meaning. A pasted eighth note
// maps to 13 and would press Enter if the code were passed on, so such characters are dropped by
// all three ways text can arrive: typed, pasted and reported by kitty.
TEST(TerminalInput, TextNeverBecomesAControlCode) {
  for (uint8_t c = 1; c < 32; ++c) {
    std::string glyph;
    AppendUtf8(glyph, Cp437ToUnicode(c));
    // The kitty protocol writes text as decimal code points, so the character goes in as a number
    // and not as UTF-8.
    std::string codePoint = std::to_string(uint32_t(Cp437ToUnicode(c)));
    EXPECT_TRUE(Decode(glyph).empty()) << "typed " << int(c);
    EXPECT_TRUE(Decode("\x1b[200~" + glyph + "\x1b[201~").empty()) << "pasted " << int(c);
    EXPECT_EQ(TypedOnKitty("\x1b[97;;" + codePoint + "u"), "") << "kitty text " << int(c);
  }
  TerminalInput paste;
  // Raw control bytes in a paste, here an Esc and 01, are dropped like the pictures, while CR is
  // kept as Enter. The literal is split after \x01 because the b would otherwise be read as
  // another hexadecimal digit.
  paste.Feed(
      "\x1b[200~a\xe2\x99\xaa\x1b\x01"
      "b\r\xe2\x98\xba\x1b[201~",
      0);
  EXPECT_EQ(TypedCharacters(paste, kLater), "ab\r") << "a line end in a paste is Enter, a note is nothing";
}

// A BBS terminal sends code page 437 bytes as they are, and Enter as CR,
// CR LF, CR NUL or a bare LF, in whatever pieces the link carries them.
TEST(TerminalInput, BbsTerminalTypesCodePage437AndEndsLinesByTheEnterRule) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string typed;
  } const cases[] = {
      {"characters as they are", {"Caf\x82 \xab\xc9\xff"}, "Caf\x82 \xab\xc9\xff"},
      {"CR, LF, CR LF, CR NUL: one Enter each", {std::string("a\rb\nc\r\nd\r\0e", 11)}, "a\rb\rc\rd\re"},
      {"CR CR, LF LF, LF CR: two each", {"\r\r", "x\n\n", "x\n\r"}, "\r\rx\r\rx\r\r"},
      {"pairs split between reads", {"a\r", "\nb\r", std::string("\0c", 2)}, "a\rb\rc"},
      {"a key between CR and LF", {"\r\x1b[A\n"}, "\r\r"},
      {"control bytes and DEL", {"\x01\t\x7f"}, "\x01\t\x08"},
  };
  for (const Case& c : cases) {
    // A new decoder for each case, since a CR at the end of one would otherwise swallow an LF or
    // NUL that begins the next.
    TerminalInput input(KeyboardDialect::Xterm, TerminalText::Cp437);
    int64_t now = 0;
    for (const std::string& piece : c.pieces) {
      input.Feed(piece, now);
      now += 10'000;
    }
    input.Timeout(now + kLater);
    EXPECT_EQ(TypedCharacters(input, now + 2 * kLater), c.typed) << c.name;
  }
  TerminalInput crNul(KeyboardDialect::Xterm, TerminalText::Cp437);
  crNul.Feed(std::string("\r\0", 2), 0);
  // Compares whole events and not typed characters: a NUL taken for Ctrl-2 has a word with a low
  // byte of 0, which TypedCharacters would skip without a trace.
  EXPECT_EQ(TakeAll(crNul, kLater), (std::vector<std::string>{Press(0x1C, 0x1C0D, kNone), Release(0x1C)}))
      << "the NUL of CR NUL is no Ctrl-2";
  // Decode uses the default text mode, where LF is a control key like the others; the line end
  // rule belongs to TerminalText::Cp437.
  EXPECT_EQ(Decode("\n"), (std::vector<std::string>{Press(0x24, 0x240A, kCtrl), Release(0x24)}))
      << "a local terminal's LF stays Ctrl-J";
}

// kitty's paste key is Ctrl+Shift+V, and kitty reports both held around
// the paste: the pasted text is typed all the same, with no modifier held.
TEST(TerminalInput, PasteIsTypedWithNoModifierHeldWhateverTheKeyboardReports) {
  // The modifiers count up as the keys go down: 5 is 1 + 4 for Ctrl, then 6 is 1 + 4 + 1 with
  // Shift. The releases come in the opposite order.
  const std::string ctrlShiftHeld = "\x1b[57442;5u\x1b[57441;6u";
  const std::string letGo = "\x1b[57441;6:3u\x1b[57442;5:3u";
  EXPECT_EQ(TypedOnKitty(ctrlShiftHeld + "\x1b[200~Hello\x1b[201~" + letGo), "Hello");
  EXPECT_EQ(TypedOnKitty(ctrlShiftHeld + "\x1b[200~fun\r\x1b[201~" + letGo), "fun\r")
      << "f is no Ctrl-F, and the line end no Ctrl-Enter";
  // The two checks above see characters alone, so this one looks at the flags. The first two
  // events are the modifier keys; the pasted a after them must have no flags even though neither
  // modifier has been released.
  TerminalInput input;
  input.SetKittyKeyboard(true);
  input.Feed("\x1b[?31u" + ctrlShiftHeld + "\x1b[200~a\x1b[201~", 0);
  std::vector<std::string> pasted = TakeAll(input, 0);
  pasted.erase(pasted.begin(), pasted.begin() + 2);  // Ctrl and Shift pressed
  EXPECT_EQ(pasted, WithLocks({Press(0x1E, 0x1E61, kNone), Release(0x1E)}, 0));
}

// ---- Pastes and sequences in pieces ----

struct Piece {
  int64_t atUs;
  std::string bytes;
};

// Feeds the pieces at their times, waking every millisecond between them as
// the terminal host does, and returns what was typed by the end.
std::string TypedFromPieces(const std::vector<Piece>& pieces, int64_t endUs) {
  TerminalInput input;
  std::string typed;
  size_t next = 0;
  for (int64_t now = 0; now <= endUs; now += 1000) {
    // Pieces due in this millisecond are fed before Timeout runs, so bytes that arrive together
    // with a deadline are seen before the pause is judged. More than one piece may fall into the
    // same step.
    for (; next < pieces.size() && pieces[next].atUs <= now; ++next) input.Feed(pieces[next].bytes, now);
    input.Timeout(now);
    typed += TypedCharacters(input, now);
  }
  return typed;
}

// Within a paste the start of an end marker has to be held back through the pause and not settled
// like a lone Esc. If it were missed, its rest, such as 01~, would show up among the typed
// characters.
TEST(TerminalInput, PasteEndFoundWhenItArrivesInPieces) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::string typed;  // the paste, then q typed after it
  } const cases[] = {
      {"ESC[2 and 01~ 20 ms apart", {{0, "\x1b[200~abc\x1b[2"}, {20'000, "01~"}, {30'000, "q"}}, "abcq"},
      {"ESC[20 and 1~ 80 ms apart", {{0, "\x1b[200~abc\x1b[20"}, {80'000, "1~"}, {90'000, "q"}}, "abcq"},
      {"the marker alone, byte by byte",
       {{0, "\x1b[200~abc"}, {50'000, "\x1b"}, {100'000, "["}, {150'000, "2"}, {200'000, "01~q"}},
       "abcq"},
      {"an Esc in the text before the marker", {{0, "\x1b[200~abc\x1b\x1b[2"}, {60'000, "01~q"}}, "abcq"},
      {"a text that ends like a marker's start",
       {{0, "\x1b[200~ab\x1b[20c\x1b["}, {60'000, "201~q"}},
       "ab[20cq"},
      {"a character split in two", {{0, "\x1b[200~abc\xc3"}, {60'000, "\xa9\x1b[201~q"}}, "abc\x82q"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedFromPieces(c.pieces, 500'000), c.typed) << c.name;
}

// The silence is counted from the last bytes, at 500 ms, and not from the start of the paste, so a
// long paste that keeps arriving is not cut short.
TEST(TerminalInput, PasteThatNeverEndsEndsAfterASecondOfSilence) {
  constexpr int64_t kEnd = 500'000 + TerminalInput::kPasteTimeoutUs;
  TerminalInput input;
  input.Feed("\x1b[200~abc", 0);
  input.Feed("d\x1b[20", 500'000);
  // This also takes the releases out of the decoder, so that the deadlines checked below can only
  // be the one of the paste.
  EXPECT_EQ(TypedCharacters(input, 500'000), "abcd");
  EXPECT_EQ(input.NextDeadlineUs(), kEnd) << "a wait must wake for the end";
  input.Timeout(kEnd - 1);
  EXPECT_EQ(input.NextDeadlineUs(), kEnd);
  input.Timeout(kEnd);
  EXPECT_EQ(input.NextDeadlineUs(), TerminalInput::kNever) << "the marker's start is dropped";
  // Inside a paste these bytes would be the text [A; that they give Up shows that the paste has
  // ended.
  input.Feed("\x1b[A", kEnd);
  EXPECT_EQ(TakeAll(input, kEnd), std::vector<std::string>{Press(0x48, 0x4800, kNone)})
      << "after the silence a sequence is a key again";
}

// The sequences are longer than the decoder keeps, and must still be followed to their final byte.
// Giving up at the limit would type the remaining digits.
TEST(TerminalInput, OverlongSequenceEndsWithItsOwnBytes) {
  const std::string digits(100, '1');
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::string typed;
  } const cases[] = {
      {"CSI with its final", {{0, "\x1b[" + digits + "u" + "ab\x1b[Ac"}}, "abc"},
      {"CSI in pieces", {{0, "\x1b[" + digits.substr(0, 70)}, {1000, digits + "~ab"}}, "ab"},
      {"CSI with intermediates", {{0, "\x1b[" + digits + "  ;;$p" + "ab"}}, "ab"},
      {"CSI broken off by text",
       {{0, "\x1b[" + digits +
                "\xc3\xa9"
                "a"}},
       "\x82"
       "a"},
      {"CSI without a final, then a pause", {{0, "\x1b[" + digits}, {100'000, "ab"}}, "ab"},
      {"SS3", {{0, "\x1bO" + digits + "Pab"}}, "ab"},
      {"Alt and CSI", {{0, "\x1b\x1b[" + digits + "Aab"}}, "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedFromPieces(c.pieces, 300'000), c.typed) << c.name;
}

}  // namespace

// SyncTERM names itself in its device attributes with = and the codes of
// "CTerm", more than the decoder keeps as parameters; a cursor position
// report is kept for whoever asked, the last one winning.
TEST(TerminalInput, CtermAttributesAndCursorReportsAreKept) {
  TerminalInput input;
  const std::string_view cterm = kCtermAttributes;
  input.Feed(cterm.substr(0, 18), 0);  // cut in the middle of a code
  input.Feed(std::string(cterm.substr(18)) + "\x1b[12;40R\x1b[25;80Rx", 0);
  const std::vector<std::string> events = TakeAll(input, kLater);
  ASSERT_EQ(events.size(), 2u);  // x pressed and released, no more
  EXPECT_EQ(events[0], PressesOf("x")[0]);
  EXPECT_TRUE(input.replies().cterm);
  EXPECT_EQ(input.replies().deviceAttributes, 1);
  // Both reports arrived before this call and the later one, 25;80, is what remains. Taking it
  // empties the slot, so asking again gives nothing and an old position cannot be mistaken for a
  // new answer.
  const std::optional<CursorReport> report = input.TakeCursorReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->row, 25);
  EXPECT_EQ(report->col, 80);
  EXPECT_FALSE(input.TakeCursorReport());

  TerminalInput other;
  // The codes spell CTerl: the last letter is 108 where CTerm has 109. It still counts as an
  // attributes answer, but the name must match to the end.
  other.Feed("\x1b[=67;84;101;114;108;1c", 0);
  EXPECT_EQ(other.replies().deviceAttributes, 1);
  EXPECT_FALSE(other.replies().cterm);
}

// A terminal that sends no F3 as CSI 1 ; modifiers R (a BBS terminal): a
// report of row 1, as from a terminal that does not move to the far corner
// and answers after the question's time, is an answer and never F3.
TEST(TerminalInput, WithoutModifiedF3AsCsiREveryCursorReportIsAnAnswer) {
  TerminalInput input(KeyboardDialect::Xterm, TerminalText::Cp437);
  input.SetModifiedF3AsCsiR(false);
  // By default ESC [ 1 ; 5 R is Ctrl-F3, as ReportsAreNoKeys expects. With the setting off it is
  // row 1, column 5, and the two events left are the press and release of x.
  input.Feed("\x1b[1;1R\x1b[1;5Rx", 0);
  const std::vector<std::string> events = TakeAll(input, kLater);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], PressesOf("x")[0]);
  const std::optional<CursorReport> report = input.TakeCursorReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->row, 1);
  EXPECT_EQ(report->col, 5);
}
