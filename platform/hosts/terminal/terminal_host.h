// The host for a person at a terminal: the ANSI link to the terminal the
// program runs in, with what that terminal adds: its terminfo entry and
// colour depth, the size hold, the Linux console's shift keys, the kitty
// keyboard and bracketed paste, the VGA picture where it shows images; real
// time, standing still while held.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/hosts/ansi/ansi_host.h"
#include "platform/hosts/terminal/picture_pace.h"
#include "platform/hosts/terminal/terminal_image.h"
#include "platform/hosts/ansi/terminal_colours.h"
#include "platform/hosts/terminal/terminfo_description.h"

// Where the terminal shows images, what is shown as the VGA picture dot by
// dot rather than in cells.
enum class PictureMode {
  Auto,   // the intro (credit, flash, logo, bands); the text screens in cells
  Cells,  // nothing
  All,    // the whole run
};

class TerminalHost : public AnsiHost {
 public:
  explicit TerminalHost(PictureMode pictureMode = PictureMode::Auto);
  ~TerminalHost() override;

  int64_t NowUs() override;
  int64_t LocalTimeUs() override;
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override;
  std::optional<KeyEvent> PollKey() override;

 private:
  void TakeOver() override;
  void GiveBack() override;
  void Probe();
  std::string PageClearing() const;
  void InstallRestore();

  // The picture in place of the cells, and its end: the cells drawn whole.
  bool PictureAsked() const;
  void StartPicture();
  void EndPicture();
  std::optional<std::string> DrawnFrame(const Frame& frame) override;
  void Answered(size_t bytes, int64_t askedUs, int64_t answeredUs) override;

  // What the terminal adds to the link.
  std::string Received(std::string_view bytes) override;
  void Follow() override;
  int64_t WakeUs(int64_t nowUs) const override;
  int ChangeFd() const override;
  int64_t LinkTimeUs(int64_t hostUs) const override;

  void FollowSize();
  void FollowShiftKeys();
  // While the terminal is smaller than the page the host shows a notice
  // and blocks, its clock standing still.
  void HoldWhileTooSmall();
  void Redraw();
  void DrawWhole(std::string bytes);

  // The host's clocks stand still from HoldClock to ReleaseClock.
  void HoldClock();
  void ReleaseClock();
  int64_t HeldUs() const;
  std::string RestoreBytes() const;
  std::string ResumeBytes() const;

  int in_ = 0, out_ = 1;
  termios saved_{}, raw_{};
  bool linuxConsole_ = false;
  bool kittyKeyboard_ = false;
  bool cursorShapes_ = true;
  TerminalColours colours_;  // the terminal's own, where it told them
  TerminalDescription description_;
  PictureMode pictureMode_;
  std::unique_ptr<TerminalImage> picture_;  // none: cells
  bool pictureUnder_ = true;                // the next picture goes over the page in cells
  bool bandsSeen_ = false;                  // a frame changed colours as it was drawn
  PicturePace picturePace_;
  // The host's clocks leave out the time the terminal was held too small.
  int64_t heldUs_ = 0;
  bool holding_ = false;
  int64_t holdStartUs_ = 0;
};
