#include "platform/hosts/terminal/images/kitty_image.h"

#include <algorithm>
#include <string>

#include "platform/hosts/terminal/images/base64.h"
#include "platform/hosts/terminal/images/zlib_stream.h"

namespace {

// The protocol's largest chunk of base64 data.
constexpr size_t kChunkBytes = 4096;
// Transmits and places the image (the id kKittyImageRemoval deletes),
// compressed, over the page's cells, the cursor not moved, no answers.
const std::string kFirstChunk = "\x1b_Ga=T,i=1994,p=1,f=24,s=" + std::to_string(kPictureWidth) +
                                ",v=" + std::to_string(kPictureHeight) + ",o=z,c=" + std::to_string(kTextColumns) +
                                ",r=" + std::to_string(kTextRows) + ",C=1,q=2,";

// The picture's dots as 24-bit RGB, compressed.
std::string Compressed(const Picture& picture) {
  constexpr size_t kDotBytes = 3;
  std::string dots;
  dots.reserve(picture.size() * kDotBytes);
  for (const uint32_t dot : picture) {
    dots += char(dot >> 16);
    dots += char(dot >> 8);
    dots += char(dot);
  }
  return ZlibStream(dots, kDotBytes, kDotBytes * kPictureWidth);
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
