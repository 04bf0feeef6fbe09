// The window's picture scaled by the GPU: the 720x400 picture in a streaming
// texture (only its changed lines sent), enlarged by whole factors with
// nearest dots into a target texture, and that brought to the window with
// linear filtering: the same sharp look the CPU gives.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/hosts/window/picture_area.h"
#include "platform/hosts/window/picture_view.h"

class TextureView : public PictureView {
 public:
  // The view in the window, or none where no renderer with target textures
  // opens there.
  static std::unique_ptr<TextureView> Open(SDL_Window* window);
  ~TextureView() override;
  TextureView(const TextureView&) = delete;
  TextureView& operator=(const TextureView&) = delete;
  void Show(const Picture& picture, LineSpan lines, bool whole) override;
  void TexturesLost() override;

 private:
  explicit TextureView(SDL_Renderer* renderer) : renderer_(renderer) {}
  bool MakePicture();
  SDL_Texture* EnlargedFor(Area area);

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;  // none once lost, until it is made again
  SDL_Texture* enlarged_ = nullptr;
  Extent enlargedSize_;
};
