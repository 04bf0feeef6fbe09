#include "app/usage.h"

const std::string_view kUsageText =
    "Usage: bcv-app [--picture auto|cells|all] [BAR-SPEED]\n"
    "       bcv-app --window [BAR-SPEED]\n"
    "       bcv-app --door DROPFILE [--applications DIR] [--idle-minutes N] [BAR-SPEED]\n"
    "\n"
    "The BRINECOVE application generator: an intro with colour bands, then two\n"
    "form pages whose 28 answers are written to BRINE.APP in the current directory.\n"
    "\n"
    "  BAR-SPEED   steps the colour bands move per frame, a signed number in\n"
    "              decimal or, after $, hexadecimal (default -1; 0 stands still;\n"
    "              the low 16 bits of a 32-bit value are used)\n"
    "  --picture MODE  in a terminal that shows images (kitty graphics, sixel):\n"
    "              auto (the default) shows the intro as the VGA picture dot by dot\n"
    "              and the text screens in cells; cells never shows the picture;\n"
    "              all shows the whole run as the picture. Inside tmux or screen\n"
    "              and as a door: cells\n"
    "  --window    runs in a window of its own (the default without a terminal\n"
    "              where there is a display); closing it ends the program as a\n"
    "              hangup (exit status 129), the answers given so far kept\n"
    "  --door DROPFILE  runs as a BBS door for the caller in DOOR32.SYS or DOOR.SYS;\n"
    "              --applications DIR puts each application there under a name\n"
    "              of its own, --idle-minutes N (default 5) sends an idle caller away\n"
    "  --help, /h, /H, /?   show this text\n"
    "  --version            show the version\n"
    "\n"
    "Files: writes BRINE.APP; reads and then deletes the key script UTILITY.GO\n"
    "if present.\n"
    "Exit codes: 0 done, 1 illegal bar speed, 255 Ctrl-Break during the intro,\n"
    "64 not run in a terminal or --picture given no mode it knows, 69 no window\n"
    "could open, 129 the terminal or the window was closed (hangup), 66 an\n"
    "unusable drop file, 124 an idle caller, 125 the caller's time was up, other\n"
    "codes: a file error (DOS code).\n";

bool AsksForHelp(std::string_view argument) {
  return argument == "/h" || argument == "/H" || argument == "/?" || argument == "--help";
}
