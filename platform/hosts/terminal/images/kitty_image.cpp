#include "platform/hosts/terminal/images/kitty_image.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/hosts/terminal/images/base64.h"

namespace {

// The protocol's largest chunk of base64 data.
constexpr size_t kChunkBytes = 4096;
// Transmits and places the image (the id kKittyImageRemoval deletes),
// compressed, over the page's cells, the cursor not moved, no answers.
const std::string kFirstChunk = "\x1b_Ga=T,i=1994,p=1,f=24,s=" + std::to_string(kPictureWidth) +
                                ",v=" + std::to_string(kPictureHeight) + ",o=z,c=" + std::to_string(kTextColumns) +
                                ",r=" + std::to_string(kTextRows) + ",C=1,q=2,";

// The fastest zlib level: the bands' scan lines are runs of one colour,
// which it finds as well as the slower levels.
std::string Compressed(const Picture& picture) {
  std::vector<uint8_t> dots;
  dots.reserve(picture.size() * 3);
  for (const uint32_t dot : picture) {
    dots.push_back(uint8_t(dot >> 16));
    dots.push_back(uint8_t(dot >> 8));
    dots.push_back(uint8_t(dot));
  }
  uLongf size = compressBound(uLong(dots.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, dots.data(), uLong(dots.size()), Z_BEST_SPEED);
  out.resize(size);
  return out;
}

}  // namespace

std::string KittyImage(const Picture& picture) {
  const std::string data = Base64(Compressed(picture));
  std::string out = "\x1b" "7\x1b[H";
  for (size_t at = 0; at < data.size(); at += kChunkBytes) {
    const bool last = at + kChunkBytes >= data.size();
    out += at == 0 ? kFirstChunk : "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, std::min(kChunkBytes, data.size() - at));
    out += "\x1b\\";
  }
  return out + "\x1b" "8";
}
