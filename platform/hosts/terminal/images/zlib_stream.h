// A zlib stream (RFC 1950) of one deflate block with the fixed Huffman codes
// (RFC 1951), its matches looked for at two distances only: one dot back
// and one scan line up. The VGA picture's scan lines are long runs of one
// colour and its text rows repeat their lines, so that finds most of what a
// general compressor finds, at a fraction of the work and without a library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// bytes, dots of dotBytes each in lines of lineBytes, compressed.
std::string ZlibStream(std::string_view bytes, size_t dotBytes, size_t lineBytes);
