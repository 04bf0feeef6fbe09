// The host: what the virtual PC needs of the machine it runs on. It supplies
// time, delivers key events and presents frames. The terminal host serves a
// person at a terminal; the headless host serves tests with a virtual clock.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine/frame.h"
#include "platform/machine/key_event.h"

enum class WaitKind {
  Time,          // a delay: nothing to do until the deadline
  Input,         // the program polls the keyboard buffer and finds nothing
  KeyboardPort,  // the program polls the keyboard controller's port
};

class Host {
 public:
  virtual ~Host() = default;
  // Monotonic time in microseconds.
  virtual int64_t NowUs() = 0;
  // Local civil time, in microseconds since 1970-01-01 00:00 local time.
  virtual int64_t LocalTimeUs() = 0;
  // Blocks until the deadline, or earlier when input may have arrived.
  virtual void WaitUntil(int64_t deadlineUs, WaitKind kind) = 0;
  // How far the machine's clock may run ahead of real time while the program
  // works the ports before the machine waits for real time: a host whose
  // every wait costs much lets it run ahead and waits less often.
  virtual int64_t MostAheadUs() const { return 0; }
  // The next key event that is due, if any.
  virtual std::optional<KeyEvent> PollKey() = 0;
  // Shows a frame; the host draws only what changed.
  virtual void Present(const Frame& frame) = 0;
  virtual void Beep() = 0;
};
