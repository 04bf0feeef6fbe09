// The pictures a program sent a terminal, decoded as the terminal would:
// kitty graphics (base64 chunks of zlib-compressed 24-bit dots) and sixel
// images (palette, bands of six rows, repeats).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DecodedImage {
  size_t at = 0;  // where in the output the image began
  int width = 0, height = 0;
  std::vector<uint32_t> dots;  // 0x00RRGGBB, row by row; 0 where none was drawn
  uint32_t Dot(int x, int y) const { return dots[size_t(y) * size_t(width) + size_t(x)]; }
  friend bool operator==(const DecodedImage& a, const DecodedImage& b) {
    return a.width == b.width && a.height == b.height && a.dots == b.dots;
  }
};

namespace terminal_images {

inline std::string FromBase64(std::string_view text) {
  std::string out;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (value < 0) continue;
    group = group << 6 | uint32_t(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((group >> bits) & 0xFF);
    }
  }
  return out;
}

// The number after at in text (advancing at); fallback where there is none.
inline int Number(std::string_view text, size_t& at, int fallback) {
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return fallback;
  int value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
  return value;
}

// The value of key (as "s=") in a kitty command's keys; none where absent.
inline std::optional<std::string_view> KeyText(std::string_view keys, std::string_view key) {
  for (size_t at = 0; at < keys.size();) {
    const size_t end = std::min(keys.find(',', at), keys.size());
    const std::string_view pair = keys.substr(at, end - at);
    if (pair.starts_with(key)) return pair.substr(key.size());
    at = end + 1;
  }
  return std::nullopt;
}
// A number's value; -1 where absent.
inline int KeyValue(std::string_view keys, std::string_view key) {
  const std::optional<std::string_view> text = KeyText(keys, key);
  size_t at = 0;
  return text ? Number(*text, at, -1) : -1;
}


}  // namespace terminal_images

// Each image transmitted with a=T (the keys of its first chunk kept in keys),
// decoded; an image whose data does not inflate to its size is left out.
struct KittyTransmission {
  std::string keys;
  DecodedImage image;
};
inline std::vector<KittyTransmission> KittyImages(const std::string& output) {
  using namespace terminal_images;
  std::vector<KittyTransmission> images;
  std::optional<KittyTransmission> open;
  std::string data;
  for (size_t at = output.find("\x1b_G"); at != std::string::npos; at = output.find("\x1b_G", at + 1)) {
    const size_t end = output.find("\x1b\\", at);
    if (end == std::string::npos) break;
    const std::string_view command = std::string_view(output).substr(at + 3, end - at - 3);
    const size_t semicolon = std::min(command.find(';'), command.size());
    const std::string_view keys = command.substr(0, semicolon);
    if (KeyText(keys, "a=") == "T") {
      open = KittyTransmission{std::string(keys), {at, KeyValue(keys, "s="), KeyValue(keys, "v="), {}}};
      data.clear();
    }
    if (!open) continue;
    if (semicolon < command.size()) data += command.substr(semicolon + 1);
    if (KeyValue(keys, "m=") == 1) continue;
    const std::string compressed = FromBase64(data);
    std::vector<uint8_t> bytes(size_t(std::max(open->image.width, 0)) * size_t(std::max(open->image.height, 0)) * 3);
    uLongf size = uLongf(bytes.size());
    const bool whole = uncompress(bytes.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                                  uLong(compressed.size())) == Z_OK &&
                       size == bytes.size() && !bytes.empty();
    if (whole) {
      for (size_t i = 0; i < bytes.size(); i += 3)
        open->image.dots.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
      images.push_back(std::move(*open));
    }
    open.reset();
  }
  return images;
}

// The sixel image whose DCS starts at start in output (its size as its
// raster attributes give it); none where it is not ended.
inline std::optional<DecodedImage> SixelImageAt(const std::string& output, size_t start) {
  using namespace terminal_images;
  const size_t body = output.find('q', start);
  const size_t end = output.find("\x1b\\", start);
  if (body == std::string::npos || end == std::string::npos || end < body) return std::nullopt;
  const std::string_view text = std::string_view(output).substr(body + 1, end - body - 1);
  DecodedImage image{start, 0, 0, {}};
  std::vector<uint32_t> registers(256);
  uint32_t colour = 0;
  int x = 0, band = 0;
  for (size_t at = 0; at < text.size();) {
    const char c = text[at++];
    if (c == '"') {
      Number(text, at, 0);
      ++at;
      Number(text, at, 0);
      ++at;
      image.width = Number(text, at, 0);
      ++at;
      image.height = Number(text, at, 0);
      image.dots.assign(size_t(image.width) * size_t(image.height), 0);
    } else if (c == '#') {
      const int index = Number(text, at, 0) & 0xFF;
      if (at < text.size() && text[at] == ';') {
        int parts[4] = {};
        for (int& part : parts) {
          ++at;
          part = Number(text, at, 0);
        }
        const auto level = [](int percent) { return uint32_t((percent * 255 + 50) / 100); };
        registers[size_t(index)] = level(parts[1]) << 16 | level(parts[2]) << 8 | level(parts[3]);
      }
      colour = registers[size_t(index)];
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      band += 6;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      const int count = c == '!' ? Number(text, at, 1) : 1;
      const char sixel = c == '!' ? text[at++] : c;
      for (int i = 0; i < count; ++i, ++x) {
        for (int k = 0; k < 6; ++k) {
          const int y = band + k;
          if (((sixel - '?') >> k & 1) && x < image.width && y < image.height)
            image.dots[size_t(y) * size_t(image.width) + size_t(x)] = colour;
        }
      }
    }
  }
  return image;
}
