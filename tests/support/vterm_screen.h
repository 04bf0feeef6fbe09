// A real terminal emulator (libvterm) of a given size, the judge of what a
// program writes to a terminal: fed with bytes (UTF-8), read cell by cell.
// Columns and rows count from 0.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine/cp437.h"

class VtermScreen {
 public:
  struct Rgb {
    uint8_t r, g, b;
  };

  VtermScreen(int cols, int rows) : vt_(vterm_new(rows, cols), vterm_free), cols_(cols), rows_(rows) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      auto* self = static_cast<VtermScreen*>(user);
      if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean;
      if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }
  void Resize(int cols, int rows) {
    vterm_set_size(vt_.get(), rows, cols);
    cols_ = cols;
    rows_ = rows;
  }
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  VTermScreenCell Cell(int col, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell;
  }
  // The cell's character; a blank for a cell never written.
  char32_t Glyph(int col, int row) const {
    const VTermScreenCell cell = Cell(col, row);
    return cell.chars[0] == 0 ? U' ' : char32_t(cell.chars[0]);
  }
  // A row's characters, in UTF-8.
  std::string Row(int row) const {
    std::string text;
    for (int col = 0; col < cols_; ++col) AppendUtf8(text, Glyph(col, row));
    return text;
  }
  // A colour as the terminal shows it, in 24 bits.
  Rgb RgbOf(VTermColor colour) const {
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  }
  Rgb Fg(int col, int row) const { return RgbOf(Cell(col, row).fg); }
  Rgb Bg(int col, int row) const { return RgbOf(Cell(col, row).bg); }

  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }

 private:
  std::unique_ptr<VTerm, decltype(&vterm_free)> vt_;
  int cols_, rows_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
};
