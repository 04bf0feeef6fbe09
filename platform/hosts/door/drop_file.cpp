#include "platform/hosts/door/drop_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace {

constexpr size_t kDoor32Lines = 11;
constexpr size_t kDoorSysShortLines = 31;
constexpr size_t kDoorSysAliasLine = 36;  // present in the 52-line form

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y));
         });
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Lines end with LF, a CR before it belongs to the end; a last line without
// an end counts as a line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

class Reader {
 public:
  explicit Reader(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}

  size_t count() const { return lines_.size(); }
  std::string_view Text(size_t line) const { return Trimmed(lines_[line - 1]); }

  // A decimal number, possibly signed; a number too large for an int is
  // taken as the largest of its sign.
  std::optional<long long> Number(size_t line) const {
    std::string_view text = Text(line);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) return text[0] == '-' ? -(1LL << 40) : 1LL << 40;
    if (error != std::errc{}) return std::nullopt;
    return value;
  }

 private:
  std::vector<std::string_view> lines_;
};

DropFileResult Fail(size_t line, std::string what) { return {std::nullopt, {int(line), std::move(what)}}; }

int MinutesLeft(long long minutes) {
  if (minutes < 0 || minutes > kMostMinutesLeft) return kMostMinutesLeft;
  return int(minutes);
}

DropFileResult ParseDoor32(const Reader& lines) {
  if (lines.count() < kDoor32Lines) return Fail(lines.count() + 1, "missing (a DOOR32.SYS has 11 lines)");
  DropFile file;
  const std::optional<long long> comm = lines.Number(1);
  if (!comm || *comm < 0 || *comm > 2) return Fail(1, "comm type is not 0, 1 or 2");
  if (*comm == 1) return Fail(1, "a serial port (comm type 1) is not supported");
  const std::optional<long long> handle = lines.Number(2);
  if (!handle || *handle < -1 || *handle > 65535) return Fail(2, "comm handle is not a descriptor");
  // Handle 0 or -1 (and a local caller) mean standard input and output.
  if (*comm == 2 && *handle > 0) {
    file.handOver = HandOver::Socket;
    file.socket = int(*handle);
  }
  file.board = std::string(lines.Text(4));
  file.realName = std::string(lines.Text(6));
  file.alias = std::string(lines.Text(7));
  const std::optional<long long> minutes = lines.Number(9);
  if (!minutes) return Fail(9, "minutes left is not a number");
  file.minutesLeft = MinutesLeft(*minutes);
  const std::optional<long long> emulation = lines.Number(10);
  if (!emulation) return Fail(10, "emulation is not a number");
  file.ansi = *emulation != 0;
  const std::optional<long long> node = lines.Number(11);
  if (!node || *node < 0 || *node > 65535) return Fail(11, "node is not a number");
  file.node = int(*node);
  return {file, {}};
}

DropFileResult ParseDoorSys(const Reader& lines) {
  if (lines.count() < kDoorSysShortLines) {
    return Fail(lines.count() + 1, "missing (a DOOR.SYS has 31 or 52 lines)");
  }
  DropFile file;
  const std::string_view port = lines.Text(1);
  // COM0: is a local caller, COMn: one on a port; a board that writes
  // DOOR.SYS on this system runs its doors on standard input and output.
  if (port.size() < 3 || !SameLetters(port.substr(0, 3), "COM")) return Fail(1, "comm port is not COMn:");
  const std::optional<long long> node = lines.Number(4);
  if (!node || *node < 0 || *node > 65535) return Fail(4, "node is not a number");
  file.node = int(*node);
  file.realName = std::string(lines.Text(10));
  const std::optional<long long> minutes = lines.Number(19);
  if (!minutes) return Fail(19, "minutes left is not a number");
  file.minutesLeft = MinutesLeft(*minutes);
  file.ansi = !SameLetters(lines.Text(20), "NG");
  const bool hasAlias = lines.count() >= kDoorSysAliasLine && !lines.Text(kDoorSysAliasLine).empty();
  file.alias = hasAlias ? std::string(lines.Text(kDoorSysAliasLine)) : file.realName;
  return {file, {}};
}

}  // namespace

std::optional<DropFileKind> DropFileKindOfName(std::string_view fileName) {
  if (SameLetters(fileName, "DOOR32.SYS")) return DropFileKind::Door32;
  if (SameLetters(fileName, "DOOR.SYS")) return DropFileKind::DoorSys;
  return std::nullopt;
}

bool BoardTakesTelnetOut(std::string_view board) {
  constexpr std::string_view kSynchronet = "Synchronet";
  return board.size() >= kSynchronet.size() && SameLetters(board.substr(0, kSynchronet.size()), kSynchronet);
}

DropFileResult ParseDropFile(DropFileKind kind, std::string_view bytes) {
  if (bytes.size() > kLongestDropFile) return Fail(0, "too long for a drop file");
  const std::vector<std::string_view> split = SplitLines(bytes);
  for (size_t i = 0; i < split.size(); ++i) {
    if (split[i].size() > kLongestDropFileLine) return Fail(i + 1, "too long");
    if (split[i].find('\0') != std::string_view::npos) return Fail(i + 1, "holds a NUL byte");
  }
  const Reader lines(split);
  return kind == DropFileKind::Door32 ? ParseDoor32(lines) : ParseDoorSys(lines);
}
