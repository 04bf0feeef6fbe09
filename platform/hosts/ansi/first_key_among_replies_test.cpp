// A key typed while the terminal's answers arrive: whichever answer it
// follows or precedes, and wherever the reads split the bytes (the rest
// coming within the pause that tells a sequence from keys), the key comes
// out as itself, once, and no answer comes out as a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hosts/ansi/terminal_input.h"

namespace {

std::vector<uint16_t> TypedWords(TerminalInput& input, int64_t nowUs) {
  std::vector<uint16_t> words;
  while (std::optional<KeyEvent> event = input.Take(nowUs)) {
    if (!event->release && event->keystroke) words.push_back(*event->keystroke);
  }
  return words;
}

TEST(FirstKeyAmongReplies, TheKeyAsItselfWhereverTheReadsSplit) {
  // The answers to the questions at the start and after frames, as
  // terminals and tmux send them.
  const std::vector<std::string> replies = {
      "\x1b[?1;2c",                        // device attributes (tmux)
      "\x1b[?62;22c",                      // device attributes
      "\x1b[>84;0;0c",                     // secondary device attributes (tmux)
      "\x1b[?0u",                          // kitty keyboard flags
      "\x1b[?2026;2$y",                    // synchronized output known
      "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",  // background colour
      "\x1b]12;rgb:0000/0000/0000\a",      // cursor colour
      "\x1bP1$r0;48:2::1:2:3m\x1b\\",      // the setting asked (24-bit colour)
      "\x1bP0$r\x1b\\",                    // no such setting
  };
  constexpr uint16_t kLowerQ = 0x1071;
  constexpr int64_t kWithinPauseUs = TerminalInput::kEscTimeoutUs / 2;
  for (const std::string& reply : replies) {
    for (const bool keyFirst : {false, true}) {
      const std::string bytes = keyFirst ? "q" + reply + reply : reply + "q" + reply;
      for (size_t split = 1; split < bytes.size(); ++split) {
        SCOPED_TRACE(testing::PrintToString(bytes) + " split at " + std::to_string(split));
        TerminalInput input(KeyboardDialect::Xterm);
        input.AwaitSettingAnswer(true);
        int64_t now = 1'000'000;
        input.Feed(bytes.substr(0, split), now);
        std::vector<uint16_t> words = TypedWords(input, now);
        now += kWithinPauseUs;
        input.Timeout(now);
        input.Feed(bytes.substr(split), now);
        now += 10 * TerminalInput::kEscTimeoutUs;
        input.Timeout(now);
        for (uint16_t word : TypedWords(input, now)) words.push_back(word);
        EXPECT_EQ(words, std::vector<uint16_t>{kLowerQ});
      }
    }
  }
}

}  // namespace
