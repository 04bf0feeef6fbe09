// Code page 437, the character set of the PC text screen, and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The Unicode character that shows code page 437 character c; the glyphs of
// 1..31 and 127 included, 0 and 255 as blanks.
char32_t Cp437ToUnicode(uint8_t c);

// The code page 437 character of a Unicode character, if it has one.
std::optional<uint8_t> UnicodeToCp437(char32_t u);

// The code page 437 character that text typed or pasted gives: none where
// it has none, or where it would be a control code (U+263A is 01h, Ctrl-A),
// so that text never acts as an editing key.
std::optional<uint8_t> TypedCharacter(char32_t u);

// Appends a character of the Basic Multilingual Plane in UTF-8.
void AppendUtf8(std::string& out, char32_t u);
