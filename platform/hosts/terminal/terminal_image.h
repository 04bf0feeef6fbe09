// The VGA picture in a terminal that shows images, drawn in place of the
// page's cells: what the terminal host needs of it, whichever way the
// terminal takes images.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine/frame.h"

class TerminalImage {
 public:
  virtual ~TerminalImage() = default;
  // The bytes that bring the picture on the terminal up to frame at nowUs
  // (the link's clock); empty where nothing changed.
  virtual std::string Update(const Frame& frame, int64_t nowUs) = 0;
  // The bytes of the whole picture again, the terminal's screen cleared.
  virtual std::string Whole() = 0;
  // Whether the picture changed by itself since the last update (the
  // cursor blinked), and when it next does.
  virtual bool Changed(int64_t nowUs) const = 0;
  virtual std::optional<int64_t> NextChangeUs(int64_t nowUs) const = 0;
  // The bytes that take the picture off the terminal's screen.
  virtual std::string Removal() const = 0;
};
