#include "platform/hosts/terminal/images/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Inflated(const std::string& stream, size_t size) {
  std::string out(size, '\0');
  uLongf got = uLongf(size);
  const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                                reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size()));
  if (status != Z_OK) return "zlib status " + std::to_string(status);
  out.resize(got);
  return out;
}

std::string Random(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random() & 0xFF);
  return bytes;
}

// zlib itself inflates each stream to its bytes: no bytes, literals only,
// runs of one dot of every length about the longest match, lines that
// repeat (the line above further back than the window allows too), and
// the adler sums' overflow run.
TEST(ZlibStream, ZlibInflatesItToTheBytes) {
  const std::string line = Random(2160, 1);
  std::string lines;
  for (int i = 0; i < 5; ++i) lines += line;
  std::string wideLines;
  const std::string wide = Random(40000, 2);
  wideLines = wide + wide;
  const struct {
    const char* name;
    std::string bytes;
    size_t lineBytes;
  } cases[] = {
      {"empty", "", 2160},
      {"one byte", "x", 2160},
      {"two dots", "abcabc", 2160},
      {"random", Random(100000, 3), 2160},
      {"a run of 257", std::string(257 * 3, '\x7f'), 2160},
      {"a run of 258", std::string(258 * 3, '\x7f'), 2160},
      {"a run of 259", std::string(259 * 3 + 1, '\x7f'), 2160},
      {"a scan line of one dot", std::string(2160, '\x10') + "\x01\x02\x03" + std::string(2160, '\x10'), 2160},
      {"repeated lines", lines, 2160},
      {"lines beyond the window", wideLines, 40000},
      {"a long run (adler's sums)", std::string(1 << 20, '\xff'), 2160},
  };
  for (const auto& c : cases) {
    const std::string stream = ZlibStream(c.bytes, 3, c.lineBytes);
    EXPECT_EQ(Inflated(stream, c.bytes.size() + 1), c.bytes) << c.name;
  }
}

// Runs cost bits, not bytes: a 720x400 picture of one colour a scan line.
TEST(ZlibStream, RunsOfOneDotAreShort) {
  std::string picture;
  for (int y = 0; y < 400; ++y) {
    const char level = char(y * 255 / 399);
    for (int x = 0; x < 720; ++x) picture += {level, char(255 - level), '\0'};
  }
  EXPECT_LT(ZlibStream(picture, 3, 2160).size(), 15'000u);
}

}  // namespace
