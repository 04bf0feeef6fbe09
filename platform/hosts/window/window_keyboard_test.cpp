#include "platform/hosts/window/window_keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One event from SDL: a key going down or up, the text input's text, or a
// paste the window read.
struct Step {
  enum Kind : uint8_t { Down, Up, Text, Paste } kind;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  int mods = KMOD_NONE;
  const char* text = "";
  bool repeat = false;
};

Step Down(SDL_Scancode scancode, int mods = KMOD_NONE) { return {Step::Down, scancode, mods}; }
Step Repeat(SDL_Scancode scancode, int mods = KMOD_NONE) { return {Step::Down, scancode, mods, "", true}; }
Step Up(SDL_Scancode scancode, int mods = KMOD_NONE) { return {Step::Up, scancode, mods}; }
Step Text(const char* utf8, int mods = KMOD_NONE) { return {Step::Text, SDL_SCANCODE_UNKNOWN, mods, utf8}; }
Step Paste(const char* utf8, int mods = KMOD_NONE) { return {Step::Paste, SDL_SCANCODE_UNKNOWN, mods, utf8}; }

SDL_KeyboardEvent KeyOf(const Step& step) {
  SDL_KeyboardEvent key{};
  key.type = step.kind == Step::Down ? SDL_KEYDOWN : SDL_KEYUP;
  key.state = step.kind == Step::Down ? SDL_PRESSED : SDL_RELEASED;
  key.repeat = step.repeat ? 1 : 0;
  key.keysym.scancode = step.scancode;
  key.keysym.mod = uint16_t(step.mods);
  return key;
}

// A key event as "+1E 1E61" (press, port 60h, the BIOS word), "-1E" (release),
// then " s04" for the shift flags and " l40" for the locks where set;
// a request to the window in brackets.
std::string Described(const KeyEvent& event) {
  char text[64];
  int at = std::snprintf(text, sizeof text, "%c%02X", event.release ? '-' : '+', event.scan);
  if (event.keystroke) at += std::snprintf(text + at, sizeof text - size_t(at), " %04X", *event.keystroke);
  if (event.shiftFlags) at += std::snprintf(text + at, sizeof text - size_t(at), " s%02X", event.shiftFlags);
  if (!event.lockFlags) at += std::snprintf(text + at, sizeof text - size_t(at), " no locks");
  if (event.lockFlags && *event.lockFlags)
    at += std::snprintf(text + at, sizeof text - size_t(at), " l%02X", *event.lockFlags);
  if (event.ctrlBreak) std::snprintf(text + at, sizeof text - size_t(at), " break");
  return text;
}

std::string Described(WindowKeyboard::Request request) {
  return request == WindowKeyboard::Request::ToggleFullScreen ? "[full screen]" : "[paste clipboard]";
}

std::vector<std::string> Played(const std::vector<Step>& steps) {
  WindowKeyboard keyboard;
  std::vector<std::string> out;
  auto drain = [&] {
    while (const std::optional<KeyEvent> event = keyboard.Next()) out.push_back(Described(*event));
  };
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Down:
        if (const WindowKeyboard::Request request = keyboard.KeyDown(KeyOf(step));
            request != WindowKeyboard::Request::None) {
          drain();
          out.push_back(Described(request));
        }
        break;
      case Step::Up:
        keyboard.KeyUp(KeyOf(step));
        break;
      case Step::Text:
        keyboard.Text(step.text, SDL_Keymod(step.mods));
        break;
      case Step::Paste:
        keyboard.Paste(step.text, SDL_Keymod(step.mods));
        break;
    }
  }
  drain();
  EXPECT_TRUE(keyboard.Empty());
  return out;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> events;
};

TEST(WindowKeyboard, SdlEventsGiveThePcKeysInOrder) {
  const Case kCases[] = {
      // The character from the text input, port 60h from the key's place.
      {"a letter through its key, then its text",
       {Down(SDL_SCANCODE_A), Text("a"), Up(SDL_SCANCODE_A)},
       {"+1E 1E61", "-1E"}},
      {"a shifted letter",
       {Down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), Down(SDL_SCANCODE_A, KMOD_LSHIFT), Text("A", KMOD_LSHIFT),
        Up(SDL_SCANCODE_A, KMOD_LSHIFT), Up(SDL_SCANCODE_LSHIFT)},
       {"+2A s02", "+1E 1E41 s02", "-1E s02", "-2A"}},
      {"AZERTY's a at Q's place", {Down(SDL_SCANCODE_Q), Text("a")}, {"+10 1E61"}},
      {"a held key repeats",
       {Down(SDL_SCANCODE_A), Text("a"), Repeat(SDL_SCANCODE_A), Text("a"), Up(SDL_SCANCODE_A)},
       {"+1E 1E61", "+1E 1E61", "-1E"}},
      {"the locks as the text comes",
       {Down(SDL_SCANCODE_A, KMOD_CAPS), Text("A", KMOD_CAPS | KMOD_NUM)},
       {"+1E 1E41 l60"}},
      {"an input method's text without a key", {Text("\xC3\xA9")}, {"+38 0082"}},
      // A key let go before its text came is still pressed before it is released.
      {"a key released before its text arrives",
       {Down(SDL_SCANCODE_A), Up(SDL_SCANCODE_A), Text("a"), Down(SDL_SCANCODE_B), Text("b"),
        Up(SDL_SCANCODE_B)},
       {"+1E 1E61", "-1E", "+30 3062", "-30"}},
      {"a dead key, then the letter it accents",
       {Down(SDL_SCANCODE_LEFTBRACKET), Up(SDL_SCANCODE_LEFTBRACKET), Down(SDL_SCANCODE_E), Text("\xC3\xAA"),
        Up(SDL_SCANCODE_E)},
       {"-1A", "+12 0088", "-12"}},
      // With Ctrl or the left Alt a key gives its US character at once, as the BIOS does.
      {"Ctrl-A",
       {Down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), Down(SDL_SCANCODE_A, KMOD_LCTRL)},
       {"+1D s04", "+1E 1E01 s04"}},
      {"Ctrl at Q's place is Ctrl-Q", {Down(SDL_SCANCODE_Q, KMOD_RCTRL)}, {"+10 1011 s04"}},
      {"left Alt-X", {Down(SDL_SCANCODE_X, KMOD_LALT)}, {"+2D 2D00 s08"}},
      {"Ctrl-C is Ctrl-Break", {Down(SDL_SCANCODE_C, KMOD_LCTRL)}, {"+46 0000 s04 break"}},
      // AltGr is the layout's own: the character comes from the text input.
      {"AltGr-Q types @",
       {Down(SDL_SCANCODE_RALT, KMOD_RALT), Down(SDL_SCANCODE_Q, KMOD_RALT), Text("@", KMOD_RALT),
        Up(SDL_SCANCODE_Q, KMOD_RALT), Up(SDL_SCANCODE_RALT)},
       {"+38 s08", "+10 0340 s08", "-10 s08", "-38"}},
      // A paste: each key pressed and released with no modifier held, CR LF one Enter.
      {"a paste's keys",
       {Paste("a\r\nB\t\x01")},
       {"+1E 1E61", "-1E", "+1C 1C0D", "-1C", "+30 3042", "-30", "+0F 0F09", "-0F"}},
      {"a paste with Ctrl held", {Paste("c", KMOD_LCTRL | KMOD_CAPS)}, {"+2E 2E63 l40", "-2E l40"}},
      // The window's own keys reach the PC only as their releases.
      {"F11",
       {Down(SDL_SCANCODE_F11), Repeat(SDL_SCANCODE_F11), Up(SDL_SCANCODE_F11)},
       {"[full screen]", "-57"}},
      {"Alt-Enter",
       {Down(SDL_SCANCODE_LALT, KMOD_LALT), Down(SDL_SCANCODE_RETURN, KMOD_LALT),
        Up(SDL_SCANCODE_RETURN, KMOD_LALT)},
       {"+38 s08", "[full screen]", "-1C s08"}},
      {"Shift-Insert",
       {Down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), Down(SDL_SCANCODE_INSERT, KMOD_LSHIFT),
        Repeat(SDL_SCANCODE_INSERT, KMOD_LSHIFT)},
       {"+2A s02", "[paste clipboard]", "[paste clipboard]"}},
      {"a key the PC has not", {Down(SDL_SCANCODE_APPLICATION), Up(SDL_SCANCODE_APPLICATION)}, {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(Played(c.steps), c.events) << c.name;
}

// A clipboard larger than the queue is cut short between keys: the queue
// stays bounded and every press it holds has its release.
TEST(WindowKeyboard, APasteBeyondTheQueueIsCutShortBetweenKeys) {
  WindowKeyboard keyboard;
  keyboard.Paste(std::string(3 * KeyEventQueue::kMostWaiting, 'x'), KMOD_NONE);
  std::vector<KeyEvent> events;
  while (std::optional<KeyEvent> event = keyboard.Next()) events.push_back(*event);
  ASSERT_EQ(events.size(), KeyEventQueue::kMostWaiting);
  for (size_t i = 0; i + 1 < events.size(); i += 2) {
    EXPECT_FALSE(events[i].release) << i;
    EXPECT_TRUE(events[i + 1].release) << i;
  }
}

}  // namespace
