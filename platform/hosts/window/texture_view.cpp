#include "platform/hosts/window/texture_view.h"

#include "platform/hosts/picture/sharp_scale.h"

namespace {

constexpr int kPicturePitch = kPictureWidth * int(sizeof(uint32_t));

}  // namespace

std::unique_ptr<TextureView> TextureView::Open(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) return nullptr;
  std::unique_ptr<TextureView> view(new TextureView(renderer));
  if (!view->MakePicture()) return nullptr;
  return view;
}

TextureView::~TextureView() {
  TexturesLost();
  SDL_DestroyRenderer(renderer_);
}

// The streaming texture the picture's lines go to.
bool TextureView::MakePicture() {
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kPictureWidth,
                               kPictureHeight);
  if (picture_ != nullptr) SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  return picture_ != nullptr;
}

void TextureView::TexturesLost() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  enlarged_ = picture_ = nullptr;
}

// The picture enlarged by the whole factors that reach the area; none where
// the renderer cannot make a texture that large.
SDL_Texture* TextureView::EnlargedFor(Area area) {
  const Extent size{kPictureWidth * SharpFactor(kPictureWidth, area.width),
                    kPictureHeight * SharpFactor(kPictureHeight, area.height)};
  if (enlarged_ != nullptr && size == enlargedSize_) return enlarged_;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
  enlargedSize_ = size;
  if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  return enlarged_;
}

// A renderer draws the whole window each time: the picture is enlarged
// again from its texture (a copy on the GPU) and brought to the area. A
// picture texture made again receives the whole picture; where none can be
// made yet, the next show tries again.
void TextureView::Show(const Picture& picture, LineSpan lines, bool whole) {
  if (picture_ == nullptr) {
    if (!MakePicture()) return;
    whole = true;
  }
  if (whole) lines = {0, kPictureHeight};
  if (!lines.empty()) {
    const SDL_Rect changed{0, lines.firstLine, kPictureWidth, lines.endLine - lines.firstLine};
    SDL_UpdateTexture(picture_, &changed, picture.data() + size_t(lines.firstLine) * kPictureWidth,
                      kPicturePitch);
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Area area = PictureAreaIn({width, height});
  SDL_Texture* shown = picture_;  // nearest alone, uneven, where no enlarged texture can be had
  if (area.width > 0 && area.height > 0) {
    SDL_Texture* enlarged = EnlargedFor(area);
    if (enlarged != nullptr && SDL_SetRenderTarget(renderer_, enlarged) == 0) {
      SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      shown = enlarged;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  const SDL_Rect to{area.x, area.y, area.width, area.height};
  if (area.width > 0 && area.height > 0) SDL_RenderCopy(renderer_, shown, nullptr, &to);
  SDL_RenderPresent(renderer_);
}
