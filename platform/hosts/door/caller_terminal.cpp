#include "platform/hosts/door/caller_terminal.h"

namespace {

constexpr int kVt102 = 6, kVt220 = 62;

}  // namespace

TerminalCapabilities CallerCapabilities(const TerminalReplies& replies) {
  const bool cterm = replies.cterm;
  const bool vt220 = !cterm && replies.deviceClass >= kVt220;
  const bool vt102 = !cterm && replies.deviceClass == kVt102;
  TerminalCapabilities capabilities;
  capabilities.colours = ColourDepth::AnsiBbs;
  capabilities.codePage437 = true;
  capabilities.lastColumnWraps = true;
  capabilities.fewestBytes = true;
  capabilities.repeat = cterm;
  capabilities.backgroundErase = cterm || vt102 || vt220;
  capabilities.eraseCharacters = cterm || vt220;
  capabilities.eraseReachesLastColumn = !cterm;
  capabilities.deleteBlanksOneMore = cterm;
  capabilities.attributesOff = cterm;
  capabilities.iceColours = cterm;
  capabilities.characterEdits = cterm || vt220;
  capabilities.insertMode = vt102;
  capabilities.cursorShapes = vt220;
  return capabilities;
}

std::string CallerRestoreBytes(const TerminalCapabilities& capabilities) {
  std::string bytes = "\x1b[0m";
  if (capabilities.iceColours) bytes += "\x1b[?33l";
  if (capabilities.cursorShapes) bytes += "\x1b[0 q";
  return bytes + "\x1b[?25h";
}
