// The key events a host's keyboard has made that the machine has not taken
// yet, in order. It holds at most kMostWaiting: an event beyond that is
// dropped, and a paste is cut short between keys, never leaving a press
// without its release.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "platform/machine/key_event.h"

class KeyEventQueue {
 public:
  static constexpr size_t kMostWaiting = 4096;

  void Push(const KeyEvent& event);
  // A paste's events, each key's press and release one after the other.
  void PushPaste(const std::vector<KeyEvent>& pressesAndReleases);
  std::optional<KeyEvent> Next();
  bool Empty() const { return events_.empty(); }

 private:
  std::deque<KeyEvent> events_;
};
