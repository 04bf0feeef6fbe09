#include "platform/hosts/door/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += char(v);
  return bytes;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, LINEMODE = 34;

TEST(TelnetTest, CommandsAndNegotiationNeverReachTheData) {
  struct Case {
    std::string in, data;
  };
  const std::vector<Case> cases = {
      {"abc", "abc"},
      {Bytes({'a', IAC, IAC, 'b'}), Bytes({'a', 255, 'b'})},
      {Bytes({'a', IAC, 241, 'b'}), "ab"},                            // NOP
      {Bytes({IAC, 246, IAC, 244, IAC, 249}), ""},                    // AYT, IP, GA
      {Bytes({'x', IAC, WILL, TTYPE, 'y'}), "xy"},                    // an offer
      {Bytes({IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE, 'k'}), "k"},      // a size
      {Bytes({IAC, SB, TTYPE, 0, 'A', 'N', 'S', 'I', IAC, SE}), ""},  // an unread subnegotiation
      {Bytes({IAC, SB, NAWS, 0, IAC, IAC, 0, 25, IAC, SE, 'z'}), "z"},
      // A command inside a subnegotiation ends it: no SE is waited for.
      {Bytes({IAC, SB, TTYPE, 0, 'A', IAC, 241, 'x', 'y'}), "xy"},
      {Bytes({IAC, SB, TTYPE, 0, IAC, WILL, ECHO, 'x'}), "x"},
      {Bytes({IAC, SB, TTYPE, 0, IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE, 'z'}), "z"},
      {"\r\n\r" + std::string(1, '\0'), "\r\n\r" + std::string(1, '\0')},  // line ends are the caller's
  };
  for (const Case& c : cases) {
    TelnetDecoder decoder;
    EXPECT_EQ(decoder.Feed(c.in), c.data);
    // Byte by byte: the same.
    TelnetDecoder split;
    std::string data;
    for (char byte : c.in) data += split.Feed(std::string(1, byte));
    EXPECT_EQ(data, c.data);
  }
}

TEST(TelnetTest, WindowSizeFromNaws) {
  TelnetDecoder decoder;
  decoder.Feed(Bytes({IAC, SB, NAWS, 0, 132, 0, 50, IAC, SE}));
  EXPECT_EQ(decoder.TakeSize(), (WindowSize{132, 50}));
  EXPECT_EQ(decoder.TakeSize(), std::nullopt);
  // 255 columns come doubled inside the subnegotiation.
  decoder.Feed(Bytes({IAC, SB, NAWS, 1, IAC, IAC, 0, 25, IAC, SE}));
  EXPECT_EQ(decoder.TakeSize(), (WindowSize{511, 25}));
  // Zero, a short one and an overlong one say nothing.
  decoder.Feed(Bytes({IAC, SB, NAWS, 0, 0, 0, 25, IAC, SE}));
  decoder.Feed(Bytes({IAC, SB, NAWS, 0, 80, IAC, SE}));
  std::string overlong = Bytes({IAC, SB, NAWS, 0, 80, 0, 25});
  overlong += std::string(100, 'x') + Bytes({IAC, SE, 'q'});
  EXPECT_TRUE(decoder.Feed(overlong).ends_with("q"));
  EXPECT_EQ(decoder.TakeSize(), std::nullopt);
  // After it the next size counts.
  decoder.Feed(Bytes({IAC, SB, NAWS, 0, 100, 0, 40, IAC, SE}));
  EXPECT_EQ(decoder.TakeSize(), (WindowSize{100, 40}));
}

// A caller whose subnegotiation never ends (no SE) loses no keys: a command
// ends it, read as far as it came, and one longer than any option needs is
// given up, the rest of the input going on as data.
TEST(TelnetTest, ASubnegotiationWithoutItsEndSwallowsNothingAfterIt) {
  TelnetDecoder decoder;
  decoder.Opening();
  EXPECT_EQ(decoder.Feed(Bytes({IAC, SB, NAWS, 0, 90, 0, 30, IAC, WILL, TTYPE, 'k'})), "k");
  EXPECT_EQ(decoder.TakeSize(), (WindowSize{90, 30}));
  EXPECT_EQ(decoder.TakeAnswers(), Bytes({IAC, DONT, TTYPE}));

  const std::string endless = Bytes({IAC, SB, TTYPE, 0}) + std::string(1000, 'x');
  const std::string data = decoder.Feed(endless) + decoder.Feed("typed\r");
  EXPECT_TRUE(data.ends_with("typed\r"));
  EXPECT_LT(data.size(), endless.size());
  decoder.Feed(Bytes({IAC, SB, NAWS, 0, 100, 0, 40, IAC, SE}));
  EXPECT_EQ(decoder.TakeSize(), (WindowSize{100, 40}));
}

TEST(TelnetTest, NegotiationAnswersOnlyChanges) {
  struct Case {
    std::string in, answers;
  };
  const std::vector<Case> cases = {
      // The caller agrees to what the door asked: no answer.
      {Bytes({IAC, DO, ECHO, IAC, WILL, NAWS, IAC, DO, SGA, IAC, WILL, SGA}), ""},
      // Unknown options are refused.
      {Bytes({IAC, WILL, TTYPE}), Bytes({IAC, DONT, TTYPE})},
      {Bytes({IAC, DO, LINEMODE}), Bytes({IAC, WONT, LINEMODE})},
      // Refusing what the door asked ends it without an answer; asked again
      // later, the caller is answered as anew.
      {Bytes({IAC, DONT, ECHO}), ""},
      {Bytes({IAC, DONT, ECHO, IAC, DO, ECHO}), Bytes({IAC, WILL, ECHO})},
      {Bytes({IAC, WONT, NAWS, IAC, WILL, NAWS}), Bytes({IAC, DO, NAWS})},
      {Bytes({IAC, WONT, NAWS, IAC, WONT, NAWS}), ""},
      // Turning off what is on is acknowledged once.
      {Bytes({IAC, WILL, NAWS, IAC, WONT, NAWS, IAC, WONT, NAWS}), Bytes({IAC, DONT, NAWS})},
      // Asked again when already on: silence, so no loop.
      {Bytes({IAC, DO, ECHO, IAC, DO, ECHO}), ""},
  };
  for (const Case& c : cases) {
    TelnetDecoder decoder;
    const std::string opening = decoder.Opening();
    EXPECT_NE(opening.find(Bytes({IAC, DO, NAWS})), std::string::npos);
    EXPECT_NE(opening.find(Bytes({IAC, WILL, ECHO})), std::string::npos);
    EXPECT_EQ(decoder.Feed(c.in), "");
    EXPECT_EQ(decoder.TakeAnswers(), c.answers);
  }
}

TEST(TelnetTest, OutputDoublesIac) {
  EXPECT_EQ(TelnetEscaped(Bytes({'a', 255, 255, 'b', 0xDF})), Bytes({'a', 255, 255, 255, 255, 'b', 0xDF}));
  EXPECT_EQ(TelnetEscaped(""), "");
}

}  // namespace
