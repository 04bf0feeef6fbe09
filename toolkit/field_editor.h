// The masked field editor: one single-line field edited under a mask whose
// characters are input slots or fixed characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Slot characters: blank, "c", "y", "A", "0", "1", ".", "!" and "+".
bool IsMaskSlot(char c);
// n copies of c; the empty text when n <= 0 or n >= 256.
std::string RepeatChar(char c, int n);

// Edits field at (col, row) under mask (at most 80 characters used). A col
// of 100 or more draws the field from col - 100 and starts on the last slot.
// On return: field has the mask's length, toolkit.lastKey holds the ending
// key, editEndPos the final position, fieldChanged whether the text changed,
// and textAttr is afterEditAttr.
void EditMasked(int16_t col, int16_t row, std::string& field, std::string_view mask);
