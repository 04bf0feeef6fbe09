#include "platform/hosts/window/window_keyboard.h"

#include "platform/hosts/typed_text.h"
#include "platform/hosts/window/window_keys.h"

// A key that types a character gives its press when the text input brings
// the character (any layout, dead keys and compose included); all others are
// pressed at once.
WindowKeyboard::Request WindowKeyboard::KeyDown(const SDL_KeyboardEvent& key) {
  ReleaseHeld();
  const WindowKeyPress press = KeyPressOf(key.keysym.scancode, SDL_Keymod(key.keysym.mod));
  pendingScan_ = press.action == KeyAction::AwaitCharacter ? press.event.scan : 0;
  switch (press.action) {
    case KeyAction::Press:
      events_.Push(press.event);
      return Request::None;
    case KeyAction::ToggleFullScreen:
      return key.repeat == 0 ? Request::ToggleFullScreen : Request::None;
    case KeyAction::PasteClipboard:
      return Request::PasteClipboard;
    case KeyAction::AwaitCharacter:
    case KeyAction::Ignore:
      return Request::None;
  }
  return Request::None;
}

// A key let go before its character came (an input method can be that
// slow) is released after it, as the PC saw it: press, then release.
void WindowKeyboard::KeyUp(const SDL_KeyboardEvent& key) {
  const std::optional<KeyEvent> release = KeyReleaseOf(key.keysym.scancode, SDL_Keymod(key.keysym.mod));
  if (!release) return;
  if (pendingScan_ != 0 && release->scan == pendingScan_) {
    heldRelease_ = release;
    return;
  }
  events_.Push(*release);
}

// The characters, by the rule for typed text, each as the press of the key
// that brought it with the modifiers held.
void WindowKeyboard::Text(std::string_view utf8, SDL_Keymod mods) {
  const uint8_t flags = ShiftFlagsOf(mods);
  TypedText text;
  text.FeedUtf8(utf8);
  text.End();
  for (const TextKey& key : text.Take()) {
    KeyEvent event = TypedPressOf(key, flags);
    event.lockFlags = LockFlagsOf(mods);
    if (pendingScan_ != 0) event.scan = pendingScan_;
    events_.Push(event);
  }
  pendingScan_ = 0;
  ReleaseHeld();
}

void WindowKeyboard::Paste(std::string_view utf8, SDL_Keymod mods) {
  TypedText paste;
  paste.FeedUtf8(utf8);
  paste.End();
  events_.PushPaste(PastedKeys(paste.Take(), LockFlagsOf(mods)));
}

// A held release whose character never came (a dead key's) goes out when
// the next key goes down.
void WindowKeyboard::ReleaseHeld() {
  if (heldRelease_) events_.Push(*heldRelease_);
  heldRelease_.reset();
}
