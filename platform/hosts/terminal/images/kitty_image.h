// The VGA picture as the kitty graphics protocol takes it: 24-bit dots,
// zlib-compressed, in base64 chunks; placed at the top left to cover the
// page's 80x25 cells, so that the terminal scales it; one image id, each
// picture replacing the last in place. The cursor stays where it was and
// the terminal sends no answers.
#pragma once

#include <string>
#include <string_view>

#include "platform/hosts/picture/vga_picture.h"

// Deletes the image and its data.
inline constexpr std::string_view kKittyImageRemoval = "\x1b_Ga=d,d=I,i=1994,q=2\x1b\\";

std::string KittyImage(const Picture& picture);
