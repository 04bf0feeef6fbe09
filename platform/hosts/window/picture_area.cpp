#include "platform/hosts/window/picture_area.h"

#include <algorithm>

Extent WindowSizeFor(Extent usable) {
  const int multiple = std::min(usable.width / kShownPicture.width, usable.height / kShownPicture.height);
  if (multiple >= 1) return {kShownPicture.width * multiple, kShownPicture.height * multiple};
  const Area area = PictureAreaIn(usable);
  return {std::max(area.width, 4), std::max(area.height, 3)};
}

Area PictureAreaIn(Extent window) {
  int width = window.width, height = window.width * 3 / 4;
  if (height > window.height) {
    height = window.height;
    width = window.height * 4 / 3;
  }
  return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}
