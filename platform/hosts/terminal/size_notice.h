// The notice shown while the terminal is smaller than the 80x25 page: it says
// which way the terminal falls short, wrapped at word boundaries and centred
// in whatever size the terminal has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The notice's words for a terminal of cols x rows.
std::string SizeNoticeText(int cols, int rows);

// Text broken into lines of at most width characters, at blanks; a word
// longer than a line is cut.
std::vector<std::string> WrapAtWords(std::string_view text, int width);

// The bytes that clear the terminal and show the notice centred, the cursor
// hidden; as many of its lines as the terminal has rows.
std::string SizeNoticeBytes(int cols, int rows);
