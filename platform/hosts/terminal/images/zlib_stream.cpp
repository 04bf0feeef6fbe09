#include "platform/hosts/terminal/images/zlib_stream.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr size_t kShortestMatch = 3, kLongestMatch = 258;
constexpr size_t kWindow = 32768;

// The length codes 257..285 and the distance codes 0..29: each one's
// smallest value and its extra bits.
struct Range {
  uint16_t base;
  uint8_t extraBits;
};
constexpr std::array<Range, 29> kLengths = {{{3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},
                                              {9, 0},   {10, 0},  {11, 1},  {13, 1},  {15, 1},  {17, 1},
                                              {19, 2},  {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},
                                              {51, 3},  {59, 3},  {67, 4},  {83, 4},  {99, 4},  {115, 4},
                                              {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0}}};
constexpr std::array<Range, 30> kDistances = {
    {{1, 0},     {2, 0},     {3, 0},     {4, 0},     {5, 1},     {7, 1},     {9, 2},     {13, 2},
     {17, 3},    {25, 3},    {33, 4},    {49, 4},    {65, 5},    {97, 5},    {129, 6},   {193, 6},
     {257, 7},   {385, 7},   {513, 8},   {769, 8},   {1025, 9},  {1537, 9},  {2049, 10}, {3073, 10},
     {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13}}};

// Bits least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(uint32_t value, int bits) {
    buffer_ |= uint64_t(value) << count_;
    count_ += bits;
    while (count_ >= 8) {
      out_ += char(buffer_ & 0xFF);
      buffer_ >>= 8;
      count_ -= 8;
    }
  }
  // A Huffman code goes most significant bit first.
  void PutCode(uint32_t code, int bits) {
    uint32_t reversed = 0;
    for (int i = 0; i < bits; ++i) reversed |= ((code >> i) & 1u) << (bits - 1 - i);
    Put(reversed, bits);
  }
  void Finish() {
    if (count_ > 0) out_ += char(buffer_ & 0xFF);
    buffer_ = 0;
    count_ = 0;
  }

 private:
  std::string& out_;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

// The fixed literal/length code of symbol 0..287.
void PutSymbol(BitWriter& bits, uint32_t symbol) {
  if (symbol < 144) return bits.PutCode(0x30 + symbol, 8);
  if (symbol < 256) return bits.PutCode(0x190 + symbol - 144, 9);
  if (symbol < 280) return bits.PutCode(symbol - 256, 7);
  bits.PutCode(0xC0 + symbol - 280, 8);
}

template <size_t N>
size_t RangeOf(const std::array<Range, N>& ranges, size_t value) {
  size_t i = N - 1;
  while (ranges[i].base > value) --i;
  return i;
}

void PutMatch(BitWriter& bits, size_t length, size_t distance) {
  const size_t l = RangeOf(kLengths, length), d = RangeOf(kDistances, distance);
  PutSymbol(bits, uint32_t(257 + l));
  bits.Put(uint32_t(length - kLengths[l].base), kLengths[l].extraBits);
  bits.PutCode(uint32_t(d), 5);
  bits.Put(uint32_t(distance - kDistances[d].base), kDistances[d].extraBits);
}

size_t MatchLength(std::string_view bytes, size_t at, size_t distance) {
  if (distance == 0 || distance > at || distance > kWindow) return 0;
  const size_t most = std::min(kLongestMatch, bytes.size() - at);
  size_t length = 0;
  while (length < most && bytes[at + length] == bytes[at + length - distance]) ++length;
  return length;
}

uint32_t Adler32(std::string_view bytes) {
  constexpr uint32_t kModulus = 65521;
  constexpr size_t kRun = 5552;  // the most bytes before the sums may overflow
  uint32_t a = 1, b = 0;
  for (size_t at = 0; at < bytes.size(); at += kRun) {
    const size_t end = std::min(bytes.size(), at + kRun);
    for (size_t i = at; i < end; ++i) {
      a += uint8_t(bytes[i]);
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
  }
  return b << 16 | a;
}

}  // namespace

std::string ZlibStream(std::string_view bytes, size_t dotBytes, size_t lineBytes) {
  std::string out = "\x78\x01";  // deflate, 32 KB window; the check bits
  BitWriter bits(out);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed Huffman codes
  for (size_t at = 0; at < bytes.size();) {
    const size_t back = MatchLength(bytes, at, dotBytes), up = MatchLength(bytes, at, lineBytes);
    const size_t length = std::max(back, up);
    if (length < kShortestMatch) {
      PutSymbol(bits, uint8_t(bytes[at++]));
      continue;
    }
    PutMatch(bits, length, back >= up ? dotBytes : lineBytes);
    at += length;
  }
  PutSymbol(bits, 256);
  bits.Finish();
  const uint32_t check = Adler32(bytes);
  for (const int shift : {24, 16, 8, 0}) out += char((check >> shift) & 0xFF);
  return out;
}
