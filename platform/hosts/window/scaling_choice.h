// Where the window's picture is scaled: by the GPU where SDL's renderer runs
// on one, else by the CPU. A GL renderer that rasterises in software
// (llvmpipe, softpipe, SwiftShader; all a virtual display like Xvfb has)
// costs more than the CPU's own scaling.
#pragma once

#include <string_view>

enum class Scaling { Cpu, Gpu };

// Whether the GL renderer of that name (GL_RENDERER) rasterises in software.
bool SoftwareGlRenderer(std::string_view name);

// The scaling chosen by BCV_WINDOW_SCALING ("cpu" or "gpu"), else found out
// with a renderer in a hidden window of its own: opening one makes its
// window a GL window, which the CPU's path does not want.
Scaling ChooseScaling();

// The window's title, which tells the scaling chosen.
const char* WindowTitle(Scaling scaling);
