#include "app/usage.h"

const std::string_view kUsageText =
    "Usage: bcv-app [BAR-SPEED]\n"
    "\n"
    "The BRINECOVE application generator: an intro with colour bands, then two\n"
    "form pages whose 28 answers are written to BRINE.APP in the current directory.\n"
    "\n"
    "  BAR-SPEED   steps the colour bands move per frame, a signed number in\n"
    "              decimal or, after $, hexadecimal (default -1; 0 stands still;\n"
    "              the low 16 bits of a 32-bit value are used)\n"
    "  --help, /h, /H, /?   show this text\n"
    "  --version            show the version\n"
    "\n"
    "Files: writes BRINE.APP; reads and then deletes the key script UTILITY.GO\n"
    "if present.\n"
    "Exit codes: 0 done, 1 illegal bar speed, 255 Ctrl-Break during the intro,\n"
    "64 not run in a terminal, 129 the terminal was closed (hangup), other codes:\n"
    "a file error (DOS code).\n";

bool AsksForHelp(std::string_view argument) {
  return argument == "/h" || argument == "/H" || argument == "/?" || argument == "--help";
}
