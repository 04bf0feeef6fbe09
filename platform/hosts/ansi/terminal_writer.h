// The bytes for the terminal, written without waiting for a terminal that
// reads slowly: what it does not take now is kept and goes first next time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TerminalWriter {
 public:
  TerminalWriter() = default;
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;
  ~TerminalWriter() { Close(); }

  // Writes to the terminal on fd through a descriptor of its own that never
  // blocks (the one shared with the shell stays as it is); to fd itself,
  // waiting, where the terminal cannot be opened again.
  void Open(int fd);
  // Writes what is kept first: waiting for at most drainTimeoutMs where it
  // is not negative, and dropping what the terminal has not taken by then.
  void Close(int drainTimeoutMs = -1);

  void Send(std::string_view bytes);
  // Writes what is kept, as far as the terminal takes it now. True when
  // nothing is left.
  bool Flush();
  // Waits until everything kept has been written (or the terminal is gone),
  // for at most timeoutMs where it is not negative. True when nothing is left.
  bool Drain(int timeoutMs = -1);
  bool Pending() const { return !pending_.empty(); }
  // The descriptor to poll for POLLOUT.
  int fd() const { return fd_; }

 private:
  int fd_ = 1;
  bool own_ = false;
  std::string pending_;
};
