// A BBS caller's terminal on libvterm, as the door's tests judge what the
// renderer sends a caller: code page 437 bytes in, what each cell shows out.
#pragma once

#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine/cp437.h"

// What a cell shows: its character on its background, or, for blanks and
// blocks, the colours of its halves.
struct CellLook {
  char32_t glyph;
  int upper, lower;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
inline CellLook CellLookOf(char32_t glyph, int fg, int bg) {
  if (glyph == U' ' || glyph == 0 || glyph == U'\u00a0' || fg == bg) return {U' ', bg, bg};
  if (glyph == U'█') return {U' ', fg, fg};
  if (glyph == U'▀') return fg == bg ? CellLook{U' ', fg, fg} : CellLook{U'▀', fg, bg};
  if (glyph == U'▄') return fg == bg ? CellLook{U' ', fg, fg} : CellLook{U'▀', bg, fg};
  return {glyph, fg, bg};
}

// A BBS terminal of 80x25 on libvterm, fed the renderer's code page 437
// bytes. A character written in the last column moves the cursor on at
// once, as BBS terminals do (libvterm waits for the next character). As
// CTerm: ECH stops before the last column, DCH blanks the cell before the
// cells it frees too, and REP writes its characters one by one, wrapping
// as they do.
class BbsTerminal {
 public:
  explicit BbsTerminal(bool cterm) : cterm_(cterm), vt_(vterm_new(25, 80), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORSHAPE) static_cast<BbsTerminal*>(user)->cursorShape = value->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }

  void Feed(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
      if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        size_t end = at + 2;
        while (end < bytes.size() && (uint8_t(bytes[end]) < 0x40 || uint8_t(bytes[end]) > 0x7E)) ++end;
        Control(bytes.substr(at, end + 1 - at));
        at = end + 1;
      } else if (uint8_t(bytes[at]) < 0x20) {
        Write(bytes.substr(at++, 1));
      } else {
        Character(uint8_t(bytes[at++]));
      }
    }
  }

  CellLook LookAt(int col, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    const int fg = cell.fg.indexed.idx + (cell.attrs.bold && cell.fg.indexed.idx < 8 ? 8 : 0);
    const int bg = cell.bg.indexed.idx + (ice_ && cell.attrs.blink && cell.bg.indexed.idx < 8 ? 8 : 0);
    return CellLookOf(cell.chars[0] == 0 ? U' ' : char32_t(cell.chars[0]), fg, bg);
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

  int cursorShape = 0;
  int scrolls = 0;  // rows the screen moved up

 private:
  void Write(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  void Character(uint8_t c) {
    last_ = c;
    const VTermPos before = Cursor();
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(c));
    Write(utf8);
    if (before.col == 79) {
      if (before.row == 24) ++scrolls;
      Write("\r\n");
    }
  }

  void Control(std::string_view sequence) {
    if (sequence == "\x1b[?33h") ice_ = true;
    if (sequence == "\x1b[?33l") ice_ = false;
    const char final = sequence.back();
    const std::string params(sequence.substr(2, sequence.size() - 3));
    const int count = params.empty() || !std::isdigit(uint8_t(params[0])) ? 1 : std::stoi(params);
    if (cterm_ && final == 'b') {
      for (int i = 0; i < count; ++i) Character(last_);
      return;
    }
    if (cterm_ && final == 'X') {
      const int reach = std::min(count, 79 - Cursor().col);
      if (reach > 0) Write("\x1b[" + std::to_string(reach) + "X");
      return;
    }
    Write(sequence);
    if (cterm_ && final == 'P') {
      const VTermPos at = Cursor();
      Write("\x1b" "7\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(80 - count) + "H\x1b[X\x1b" "8");
    }
  }

  bool cterm_;
  bool ice_ = false;
  uint8_t last_ = ' ';
  std::unique_ptr<VTerm, decltype(&vterm_free)> vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
};
