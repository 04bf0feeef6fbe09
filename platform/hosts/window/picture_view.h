// How the window brings the VGA picture to its display: scaled sharp on the
// CPU into the window's own dots (SurfaceView), or sent as it is and scaled
// sharp by the GPU (TextureView).
#pragma once

#include "platform/hosts/picture/picture_screen.h"

class PictureView {
 public:
  virtual ~PictureView() = default;
  // Shows the picture, of which the scan lines `lines` changed since the
  // last show; all of it, and the bars around it, where whole.
  virtual void Show(const Picture& picture, LineSpan lines, bool whole) = 0;
  // The GPU lost what the view keeps there (a device reset): the next show
  // makes it again and sends the whole picture. A view that keeps nothing
  // there has nothing to do.
  virtual void TexturesLost() {}
};
