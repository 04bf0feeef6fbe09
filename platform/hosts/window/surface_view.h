// The window's picture scaled on the CPU, straight into the window's surface
// (a shared-memory image on X11): only the rows that show changed scan lines
// are scaled and sent.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/hosts/picture/sharp_scale.h"
#include "platform/hosts/window/picture_view.h"

class SurfaceView : public PictureView {
 public:
  // The view in the window, or none where its surface does not open.
  static std::unique_ptr<SurfaceView> Open(SDL_Window* window);
  void Show(const Picture& picture, LineSpan lines, bool whole) override;

 private:
  explicit SurfaceView(SDL_Window* window) : window_(window) {}
  void Scale(SDL_Surface* surface, const Picture& picture, int x, int y, RowSpan rows);

  SDL_Window* window_;
  std::optional<SharpScale> scale_;  // to the size last shown
  std::vector<uint32_t> scaled_;     // rows for a surface whose dots are not 0x00RRGGBB
};
