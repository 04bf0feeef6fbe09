#include "platform/hosts/window/surface_view.h"

#include "platform/hosts/window/picture_area.h"

std::unique_ptr<SurfaceView> SurfaceView::Open(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::unique_ptr<SurfaceView>(new SurfaceView(window));
}

// The picture at 4:3 in the window's surface, scaled sharp, with black bars.
void SurfaceView::Show(const Picture& picture, LineSpan lines, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Area area = PictureAreaIn({surface->w, surface->h});
  if (!scale_ || scale_->width() != area.width || scale_->height() != area.height)
    scale_.emplace(kPictureWidth, kPictureHeight, area.width, area.height);
  if (whole) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    lines = {0, kPictureHeight};
  }
  const RowSpan rows =
      area.width > 0 && area.height > 0 ? scale_->RowsShowing(lines.firstLine, lines.endLine) : RowSpan{};
  const int height = rows.endRow - rows.firstRow;
  if (height > 0 && SDL_LockSurface(surface) == 0) {
    Scale(surface, picture, area.x, area.y, rows);
    SDL_UnlockSurface(surface);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (height > 0) {
    const SDL_Rect changed{area.x, area.y + rows.firstRow, area.width, height};
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}

// The rows go straight into the surface where its dots are the picture's
// (0x00RRGGBB, as X11 has them at 24 bits); else they are converted.
void SurfaceView::Scale(SDL_Surface* surface, const Picture& picture, int x, int y, RowSpan rows) {
  auto* at = static_cast<uint8_t*>(surface->pixels) + (y + rows.firstRow) * surface->pitch +
             x * surface->format->BytesPerPixel;
  if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
    scale_->Scale(picture.data(), reinterpret_cast<uint32_t*>(at), surface->pitch / int(sizeof(uint32_t)),
                  rows.firstRow, rows.endRow);
    return;
  }
  const int width = scale_->width(), height = rows.endRow - rows.firstRow;
  scaled_.resize(size_t(width) * size_t(height));
  scale_->Scale(picture.data(), scaled_.data(), width, rows.firstRow, rows.endRow);
  SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, scaled_.data(), width * int(sizeof(uint32_t)),
                    surface->format->format, at, surface->pitch);
}
