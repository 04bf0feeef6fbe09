#include "platform/hosts/door/telnet.h"

namespace {

constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kNaws = 31;

bool WeDo(uint8_t option) { return option == kEcho || option == kSuppressGoAhead || option == kBinary; }
bool WeAccept(uint8_t option) { return option == kNaws || option == kSuppressGoAhead || option == kBinary; }

}  // namespace

void TelnetDecoder::Send(uint8_t verb, uint8_t option) {
  answers_ += char(kIac);
  answers_ += char(verb);
  answers_ += char(option);
}

std::string TelnetDecoder::Opening() {
  for (uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    ours_[option] = Side::WantYes;
    Send(kWill, option);
  }
  for (uint8_t option : {kNaws, kSuppressGoAhead, kBinary}) {
    theirs_[option] = Side::WantYes;
    Send(kDo, option);
  }
  return TakeAnswers();
}

// RFC 1143: an answer only where the option's state changes, so that two
// sides never answer each other for ever.
void TelnetDecoder::Negotiate(uint8_t verb, uint8_t option) {
  const bool theirSide = verb == kWill || verb == kWont;
  const bool on = verb == kWill || verb == kDo;
  Side& side = theirSide ? theirs_[option] : ours_[option];
  const bool wanted = theirSide ? WeAccept(option) : WeDo(option);
  const uint8_t yes = theirSide ? kDo : kWill, no = theirSide ? kDont : kWont;
  switch (side) {
    case Side::No:
      if (!on) return;
      if (wanted) {
        side = Side::Yes;
        Send(yes, option);
      } else {
        Send(no, option);
      }
      return;
    case Side::Yes:
      if (on) return;
      side = Side::No;
      Send(no, option);
      return;
    case Side::WantYes:
      side = on ? Side::Yes : Side::No;
      return;
    case Side::WantNo:
      side = Side::No;
      return;
  }
}

void TelnetDecoder::EndSub() {
  if (sub_.size() == 5 && uint8_t(sub_[0]) == kNaws) {
    const int columns = uint8_t(sub_[1]) << 8 | uint8_t(sub_[2]);
    const int rows = uint8_t(sub_[3]) << 8 | uint8_t(sub_[4]);
    if (columns > 0 && rows > 0) size_ = WindowSize{columns, rows};
  }
  sub_.clear();
}

void TelnetDecoder::AddToSub(char c, std::string& data) {
  if (sub_.size() < kLongestSub) {
    sub_ += c;
    return;
  }
  sub_.clear();
  state_ = State::Data;
  data += c;
}

// The command after an IAC outside a subnegotiation.
void TelnetDecoder::Command(uint8_t byte, std::string& data) {
  state_ = State::Data;
  if (byte == kIac) {
    data += char(byte);
  } else if (byte >= kWill) {
    verb_ = byte;
    state_ = State::Option;
  } else if (byte == kSb) {
    state_ = State::Sub;
  }
  // Every other command (NOP, AYT, IP, BRK, GA, ...) does nothing here.
}

std::string TelnetDecoder::Feed(std::string_view bytes) {
  std::string data;
  for (const char c : bytes) {
    const auto byte = uint8_t(c);
    switch (state_) {
      case State::Data:
        if (byte == kIac) {
          state_ = State::Command;
        } else {
          data += c;
        }
        break;
      case State::Command:
        Command(byte, data);
        break;
      case State::Option:
        Negotiate(verb_, byte);
        state_ = State::Data;
        break;
      case State::Sub:
        if (byte == kIac) {
          state_ = State::SubCommand;
        } else {
          AddToSub(c, data);
        }
        break;
      case State::SubCommand:
        if (byte == kIac) {  // a 255 of the subnegotiation
          state_ = State::Sub;
          AddToSub(c, data);
        } else {
          // SE ends it; any other command ends it as well, read so far, and
          // is carried out: a caller's lost SE never swallows what follows.
          EndSub();
          state_ = State::Data;
          if (byte != kSe) Command(byte, data);
        }
        break;
    }
  }
  return data;
}

std::string TelnetDecoder::TakeAnswers() {
  std::string answers;
  answers.swap(answers_);
  return answers;
}

std::optional<WindowSize> TelnetDecoder::TakeSize() {
  std::optional<WindowSize> size;
  size.swap(size_);
  return size;
}

std::string TelnetEscaped(std::string_view bytes) {
  std::string escaped;
  escaped.reserve(bytes.size());
  for (const char c : bytes) {
    escaped += c;
    if (uint8_t(c) == kIac) escaped += c;
  }
  return escaped;
}
