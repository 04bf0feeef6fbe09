// Telnet on the socket a board hands over: the caller's bytes with the
// commands and option negotiation taken out, the answers to the
// negotiation, and the window size the caller reports (NAWS). A pure
// object: bytes in, data, answers and sizes out. The door offers to echo
// and to suppress go-ahead, asks for the window size, and sends and takes
// 8-bit data (binary); every other option is refused.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct WindowSize {
  int columns = 0, rows = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

class TelnetDecoder {
 public:
  // What the door sends first: its offers and requests.
  std::string Opening();
  // Takes bytes from the socket; returns the caller's data in them.
  std::string Feed(std::string_view bytes);
  // The answers to send back, collected since the last call.
  std::string TakeAnswers();
  // The last window size reported since the last call, if any.
  std::optional<WindowSize> TakeSize();

 private:
  // Each side of an option (RFC 1143): off, on, or asked and not yet answered.
  enum class Side : uint8_t { No, Yes, WantYes, WantNo };
  enum class State : uint8_t { Data, Command, Option, Sub, SubCommand };
  // More than any option the door reads needs: a longer subnegotiation is
  // given up, and what follows is the caller's data again.
  static constexpr size_t kLongestSub = 64;

  void Command(uint8_t byte, std::string& data);
  void Negotiate(uint8_t verb, uint8_t option);
  void AddToSub(char c, std::string& data);
  void EndSub();
  void Send(uint8_t verb, uint8_t option);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  std::string sub_;
  std::array<Side, 256> ours_{};    // options the door does
  std::array<Side, 256> theirs_{};  // options the caller does
  std::string answers_;
  std::optional<WindowSize> size_;
};

// The bytes as telnet data: each 0xFF doubled.
std::string TelnetEscaped(std::string_view bytes);
