#include "platform/hosts/key_event_queue.h"

void KeyEventQueue::Push(const KeyEvent& event) {
  if (events_.size() < kMostWaiting) events_.push_back(event);
}

void KeyEventQueue::PushPaste(const std::vector<KeyEvent>& pressesAndReleases) {
  for (size_t i = 0; i + 1 < pressesAndReleases.size() && events_.size() + 2 <= kMostWaiting; i += 2) {
    events_.push_back(pressesAndReleases[i]);
    events_.push_back(pressesAndReleases[i + 1]);
  }
}

std::optional<KeyEvent> KeyEventQueue::Next() {
  if (events_.empty()) return std::nullopt;
  const KeyEvent event = events_.front();
  events_.pop_front();
  return event;
}
