// Base64 (RFC 4648, with padding), as the kitty graphics protocol carries
// its data.
#pragma once

#include <string>
#include <string_view>

std::string Base64(std::string_view bytes);
