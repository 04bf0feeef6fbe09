#!/usr/bin/env python3
"""The edits the door sends a CTerm caller, tried on a real SyncTERM.

Usage: tools/syncterm_edits.py PATH/TO/syncterm

SyncTERM runs without a display (SDL offscreen) with this script as the
program on its end of a `shell:` connection. The script writes each edit,
reads the row back with STS (SyncTERM answers with the row's text), and
says, for each, whether SyncTERM still does what the door's renderer
expects of CTerm. Exits 1 where one differs. A SyncTERM that fixed a fault
the renderer works around fails here too: the workaround can then go.
"""
import os
import select
import subprocess
import sys
import tempfile
import time
import tty

# Each check: its name, the bytes after a cleared screen (rows 1-based),
# the row read back and the text expected on it (80 columns, blanks kept).
ROW = bytes(range(0x41, 0x41 + 26)) * 3  # A..Z three times: 78 cells
CHECKS = [
    ("ECH stops before the last column (the door erases a row's end by EL)",
     b"\x1b[44m" + b"A" * 80 + b"\x1b[1;70H\x1b[11X", 1, "A" * 69 + " " * 10 + "A"),
    ("EL reaches the last column",
     b"\x1b[44m" + b"A" * 80 + b"\x1b[1;70H\x1b[K", 1, "A" * 69 + " " * 11),
    ("DCH blanks one cell more than it deletes (the door draws it again)",
     b"\x1b[1;1H" + ROW + b"xy\x1b[1;10H\x1b[P", 1, (ROW[:9] + ROW[10:]).decode() + "x  "),
    ("ICH at the row's end pushes cells off without a wrap or a scroll",
     b"\x1b[1;1Htop\x1b[25;1H" + ROW + b"\x1b[25;77H\x1b[3@", 25, ROW[:76].decode() + "   Y"),
    ("the bottom right cell: written at 79, moved back, inserted before",
     b"\x1b[1;1Htop\x1b[25;79H\x1b[42mZ\x1b[D\x1b[44m\x1b[@Y", 25, " " * 78 + "YZ"),
    ("no scroll after the bottom right cell", None, 1, "top" + " " * 77),
    ("REP up to column 79 of the bottom row",
     b"\x1b[1;1Htop\x1b[25;1H\x1b[45mR\x1b[78b", 25, "R" * 79 + " "),
]


def child(results_path):
    tty.setraw(0)
    results = open(results_path, "w")

    def write(data):
        os.write(1, data)

    def answer(until, timeout=2.0):
        data, start = b"", time.time()
        while time.time() - start < timeout and until not in data:
            if select.select([0], [], [], 0.05)[0]:
                data += os.read(0, 65536)
        return data

    def row_text(row):
        write(b"\x1b[16h\x1b[14h\x1b[%d;1H\x1bF\x1b[%d;80H\x1bG\x1bS\x1b[14l\x1b[16l" % (row, row))
        reply = answer(b"\x1b\\")
        start = reply.find(b"CTerm:STS:1:")
        return reply[start + 12:reply.rfind(b"\x1b\\")].decode("latin-1") if start >= 0 else None

    write(b"\x1b[0$~")  # the status line's row to the screen: 80x25
    time.sleep(0.3)
    for name, edit, row, expected in CHECKS:
        if edit is not None:
            write(b"\x1b[0m\x1b[2J\x1b[H" + edit)
            time.sleep(0.1)
        shown = row_text(row)
        results.write(("PASS " if shown == expected else "FAIL ") + name + "\n")
        if shown != expected:
            results.write("  expected %r\n  shown    %r\n" % (expected, shown))
    results.close()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--child":
        return child(sys.argv[2])
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as folder:
        results = os.path.join(folder, "results")
        # shell: URLs are short: a script of its own starts the checks.
        starter = os.path.join(folder, "run")
        with open(starter, "w") as out:
            out.write("#!/bin/sh\nexec %s %s --child %s\n" % (sys.executable, os.path.abspath(__file__), results))
        os.chmod(starter, 0o755)
        environment = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_RENDER_DRIVER="software",
                           SDL_VIDEO_EGL_DRIVER="none")
        subprocess.run([sys.argv[1], "-iS", "-Q", "shell:" + starter], env=environment, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if not os.path.exists(results):
            print("no results: SyncTERM did not run the checks", file=sys.stderr)
            return 1
        text = open(results).read()
    print(text, end="")
    return 1 if "FAIL" in text or not text else 0


if __name__ == "__main__":
    sys.exit(main())
