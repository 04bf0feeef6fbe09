#include "platform/hosts/window/scaling_choice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned kGlRendererName = 0x1F01;  // GL_RENDERER

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

// The name of the GL renderer behind SDL's, whose context is current; empty
// where it draws through no GL.
std::string GlRendererName(const SDL_RendererInfo& info) {
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRendererName) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

Scaling ProbeScaling() {
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (window == nullptr) return Scaling::Cpu;
  Scaling scaling = Scaling::Cpu;
  if (SDL_Renderer* renderer =
          SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
      scaling = SoftwareGlRenderer(GlRendererName(info)) ? Scaling::Cpu : Scaling::Gpu;
    SDL_DestroyRenderer(renderer);
  }
  SDL_DestroyWindow(window);
  return scaling;
}

}  // namespace

bool SoftwareGlRenderer(std::string_view name) {
  const std::string lower = Lower(name);
  constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swiftshader", "software",
                                                         "gdi generic"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view part) { return lower.find(part) != std::string::npos; });
}

Scaling ChooseScaling() {
  const char* chosen = std::getenv("BCV_WINDOW_SCALING");
  const std::string choice = chosen != nullptr ? Lower(chosen) : "";
  if (choice == "cpu") return Scaling::Cpu;
  if (choice == "gpu") return Scaling::Gpu;
  return ProbeScaling();
}

const char* WindowTitle(Scaling scaling) {
  return scaling == Scaling::Gpu ? "bcv-app (GPU scaling)" : "bcv-app (CPU scaling)";
}
