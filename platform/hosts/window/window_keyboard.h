// The window's keyboard as the PC's: SDL's key and text events in, the PC's
// key events out, in order. A pure object: no window, no SDL video; the
// host reads the clipboard and changes the window where a key asks for it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/hosts/key_event_queue.h"
#include "platform/machine/key_event.h"

class WindowKeyboard {
 public:
  // What a key asks of the window itself.
  enum class Request : uint8_t { None, ToggleFullScreen, PasteClipboard };

  Request KeyDown(const SDL_KeyboardEvent& key);
  void KeyUp(const SDL_KeyboardEvent& key);
  // The characters of the text input; mods is SDL's modifier state as they
  // come.
  void Text(std::string_view utf8, SDL_Keymod mods);
  // A pasted text, typed as keys with no modifier held; mods gives the locks.
  void Paste(std::string_view utf8, SDL_Keymod mods);

  std::optional<KeyEvent> Next() { return events_.Next(); }
  bool Empty() const { return events_.Empty(); }

 private:
  void ReleaseHeld();

  KeyEventQueue events_;
  uint8_t pendingScan_ = 0;  // the key whose character the text input brings
  // That key's release, when it came before the character.
  std::optional<KeyEvent> heldRelease_;
};
