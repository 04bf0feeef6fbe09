#include "platform/hosts/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The keys as text: Enter as CR, Tab as Tab, characters in code page 437.
std::string Typed(const std::vector<TextKey>& keys) {
  std::string typed;
  for (const TextKey& key : keys) {
    if (key.key == PcKey::Enter) {
      typed += '\r';
    } else if (key.key == PcKey::Tab) {
      typed += '\t';
    } else {
      typed += char(key.character);
    }
  }
  return typed;
}

std::string TypedByUtf8(const std::vector<std::string>& pieces) {
  TypedText text;
  for (const std::string& piece : pieces) text.FeedUtf8(piece);
  return Typed(text.Take());
}

TEST(TypedText, Utf8TextTypesItsCodePage437Characters) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string typed;
  } const cases[] = {
      {"letters, digits, signs", {"Hello World 123 /x"}, "Hello World 123 /x"},
      {"accents and box drawing", {"\xc3\xa9\xc3\x87\xe2\x95\x94\xc2\xa0"}, "\x82\x80\xc9\xff"},
      {"CR LF, LF, CR: one line end each", {"a\r\nb\nc\rd"}, "a\rb\rc\rd"},
      {"CR CR and LF LF: two line ends", {"\r\r\n\n"}, "\r\r\r"},
      {"CR NUL: one line end, also split", {std::string("a\r\0b\r", 5), std::string("\0c", 2)}, "a\rb\rc"},
      {"LF CR: two line ends", {"\n\r"}, "\r\r"},
      {"CR LF split between pieces", {"a\r", "\nb"}, "a\rb"},
      {"a dropped character between CR and LF", {"\r\xe2\x82\xac\n"}, "\r\r"},
      {"Tab", {"a\tb"}, "a\tb"},
      {"control characters: C0, Esc, DEL, C1", {"a\x01\x1b\x7f\xc2\x85\xc2\x9b" "b"}, "ab"},
      {"symbols code page 437 keeps below 20h", {"\xe2\x98\xba\xe2\x99\xaa\xe2\x86\x91\xc2\xa7"}, ""},
      {"symbols code page 437 keeps at 7Fh and up", {"\xe2\x8c\x82\xe2\x96\x91"}, "\x7f\xb0"},
      {"characters outside code page 437", {"\xe2\x82\xac\xf0\x9f\x98\x80\xe4\xb8\xad"}, ""},
      {"invalid bytes, the next character kept", {"\xff" "a\xc3(b\x80" "c"}, "a(bc"},
      {"a character split between pieces", {"a\xe2", "\x95", "\x94" "b"}, "a\xc9" "b"},
      {"a character broken off by the next piece", {"a\xc3", "b"}, "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedByUtf8(c.pieces), c.typed) << c.name;
}

TEST(TypedText, EndDropsAnUnfinishedCharacterAndSeparatesLineEnds) {
  TypedText text;
  text.FeedUtf8("a\r");
  text.End();
  text.FeedUtf8("\nb\xc3");
  text.End();
  text.FeedUtf8("\xa9" "c");
  EXPECT_EQ(Typed(text.Take()), "a\r\rbc");
  EXPECT_TRUE(text.Take().empty()) << "taken once";
}

TEST(TypedText, Utf16TextJoinsSurrogatePairs) {
  struct Case {
    const char* name;
    std::vector<std::u16string> pieces;
    std::string typed;
  } const cases[] = {
      {"letters and accents", {u"Caf\u00e9 \u00bd"}, "Caf\x82 \xab"},
      {"a pair outside code page 437", {u"a\U0001F600b"}, "ab"},
      {"a pair split between pieces", {u"a\xD83D", u"\xDE00" "b"}, "ab"},
      {"lone surrogates", {u"a\xDE00" "b\xD83D" "c\xD83D"}, "abc"},
      {"CR LF split between pieces", {u"a\r", u"\nb"}, "a\rb"},
      {"symbols below 20h and controls", {u"\u263a\u0007\u001b\t"}, "\t"},
  };
  for (const Case& c : cases) {
    TypedText text;
    for (const std::u16string& piece : c.pieces) text.FeedUtf16(piece);
    EXPECT_EQ(Typed(text.Take()), c.typed) << c.name;
  }
}

TEST(TypedText, PastedKeysArePressedAndReleasedWithNoModifierHeld) {
  TypedText text;
  text.FeedUtf8("H\xc3\xa9\r\t");
  const std::vector<KeyEvent> events = PastedKeys(text.Take());
  const std::vector<KeyEvent> expected = {PressOfChar('H', 0),         ReleaseOf(0x23, 0),
                                          PressOfChar(0x82, 0),        ReleaseOf(kScanAlt, 0),
                                          PressOf(PcKey::Enter, 0), ReleaseOf(kScanEnter, 0),
                                          PressOf(PcKey::Tab, 0),   ReleaseOf(kScanTab, 0)};
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].release, expected[i].release) << i;
    EXPECT_EQ(events[i].scan, expected[i].scan) << i;
    EXPECT_EQ(events[i].keystroke, expected[i].keystroke) << i;
    EXPECT_EQ(events[i].shiftFlags, 0) << i;
  }
  EXPECT_EQ(events[0].keystroke, 0x2348) << "H as typed, not Ctrl-H";
}

}  // namespace
