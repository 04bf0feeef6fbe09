// The terminal's answers to the host's questions, which arrive among the
// keys: the questions, what the answers say, and how an answer is told from
// a key. The input decoder reads the sequences and hands the answers here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/hosts/ansi/terminal_colours.h"

// A control sequence (CSI) as the input decoder reads it.
struct CsiSequence {
  static constexpr int kMaxParams = 16;  // a device attributes answer lists many
  static constexpr int kMaxParts = 8;  // kitty's text: up to eight code points
  char marker = 0;                     // ? > < = before the parameters
  char intermediate = 0;               // 0x20..0x2F
  char final = 0;
  // Parameters with colon-separated parts; -1 where absent.
  std::array<std::array<int, kMaxParts>, kMaxParams> params;
  CsiSequence() {
    for (auto& p : params) p.fill(-1);
  }
  int Param(int index, int part, int absent) const {
    const int value = params[index][part];
    return value < 0 ? absent : value;
  }
};

// Kitty keyboard flags: which the terminal uses.
inline constexpr std::string_view kAskKittyFlags = "\x1b[?u";
// Whether the terminal knows synchronized output (mode 2026).
inline constexpr std::string_view kAskSynchronizedOutput = "\x1b[?2026$p";
// Sets a 24-bit background, asks the terminal what it has set (DECRQSS),
// and resets the colours: a terminal that keeps 24 bits answers with them.
inline constexpr std::string_view kAskTrueColour = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[m";
// The primary device attributes, which every terminal answers.
inline constexpr std::string_view kAskAttributes = "\x1b[c";
// The secondary device attributes: the terminal's kind and version (tmux and
// screen name themselves there).
inline constexpr std::string_view kAskSecondaryAttributes = "\x1b[>c";
// What a terminal that may show images is asked besides: whether it shows
// kitty graphics (a query for a 1x1 image, which it answers OK without
// keeping it); as many sixel colour registers as a picture of the bands
// wants (xterm starts with 16); its cell size in pixels, and its text area's.
inline constexpr std::string_view kAskImages =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[?1;3;256S"
    "\x1b[16t\x1b[14t";

// Where the terminal reported its cursor (1-based).
struct CursorReport {
  int row = 0, col = 0;
};

// A size in pixels.
struct Pixels {
  int width = 0, height = 0;
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

// What the terminal said about itself.
struct TerminalReplies {
  bool kittyKeyboard = false;       // answered CSI ? u
  int kittyFlags = 0;               // the keyboard flags of its last answer
  bool synchronizedOutput = false;  // knows mode 2026
  int deviceAttributes = 0;         // primary device attribute answers seen
  bool trueColour = false;          // answered DECRQSS with the 24-bit background asked
  bool cterm = false;               // named itself CTerm (SyncTERM) in its device attributes
  std::optional<CursorReport> cursor;  // the last cursor position reported
  bool sixel = false;               // attribute 4 in its device attributes
  bool kittyGraphics = false;       // answered the kitty graphics query OK
  int terminalKind = -1;            // the first number of the secondary device attributes
  int sixelRegisters = 0;           // the sixel colour registers it reported; 0 unknown
  Pixels cell, textArea;            // as it reported them; 0 unknown
  TerminalColours colours;          // the background and cursor colours answered

  // A terminal multiplexer (tmux, screen), which passes no images reliably.
  bool Multiplexer() const;

  // Notes what csi says where it is an answer (its parameters are marked
  // with ?, with > in the secondary device attributes, or with = in CTerm's
  // device attributes) and tells whether it was one; a key's sequence is none.
  bool Take(const CsiSequence& csi);

 private:
  bool TakeWindowReport(const CsiSequence& csi);
};

// Whether csi is a cursor position report (CSI row ; column R). Where the
// terminal sends F3 with modifiers as xterm's legacy keys do, CSI 1 ;
// modifiers R (modifiers 2..16), the two share a form (row 1, columns
// 2..16), and there it is the key: the terminal host never asks for the
// cursor position, so such a report comes only unasked, from a question of
// another program. A terminal that sends no such key (a BBS terminal's F3
// is SS3 R) has every report an answer, also one that comes late.
bool IsCursorPositionReport(const CsiSequence& csi, bool modifiedF3AsCsiR);

// Whether a DECRQSS answer (between DCS and ST) holds the 24-bit background
// kAskTrueColour set: "1$r" and the settings, with colons or semicolons
// between the colour's parts.
bool AnswersTrueColour(std::string_view reply);

// Whether an APC string's text is the kitty graphics answer OK to the
// query in kAskImages.
bool AnswersKittyGraphics(std::string_view text);

// A control string (DCS, OSC, APC, PM, SOS: Esc and P, ], _, ^ or X, then
// text) from its start: ended by BEL or ST; not yet ended; or broken off by
// another control character, as text that was typed (Alt with that key,
// then more keys) and not sent as a report.
struct ControlString {
  enum Status { Ended, Open, Broken } status;
  size_t length = 0;   // with its terminator, where it ended
  size_t textEnd = 0;  // where its text ends
};
inline constexpr size_t kLongestControlString = 4096;
// Looks at the first kLongestControlString bytes at most: a string open
// after them is too long to be a report.
ControlString ScanControlString(std::string_view bytes);

// The shape of an answer to DECRQSS: DCS, then 1$r (a setting) or 0$r (none).
enum class Shape { Matches, MayMatch, Differs };
Shape SettingAnswerShape(std::string_view bytes);
