#!/bin/bash
# The colour bands as the VGA picture in real terminals on a virtual display
# (Xvfb): kitty (kitty graphics), xterm as a VT340 and foot (sixel; foot on
# Wayland, in a weston window on the display), each also with --picture
# cells for comparison. For each: the CPU of the program and of the
# terminal during the bands, the bytes the program writes a second, and, from
# a screenshot, how often the colour changes down one column of the page
# (cells show at most two colours a row: 50 changes over the 25 rows).
# Usage: bench/terminal_picture_cpu.sh BINARY [FOLDER for the screenshots]
set -uo pipefail
bin=$(realpath "${1:-build/release/bcv-app}")
shots=${2:-}
. "$(dirname "$(realpath "$0")")/virtual_display.sh"
needs Xvfb import convert
work=$(mktemp -d)
server=
compositor=
trap 'kill $compositor $server 2> /dev/null; rm -rf "$work"' EXIT
start_display "$work" 1280x800
written() { awk '/^wchar/ {print $2}' "/proc/$1/io" 2> /dev/null || echo 0; }

# run NAME MODE TERMINAL-COMMAND...: the program started in the terminal, its
# pid noted; measured for 5 s once the bands run.
run() {
  local name=$1 mode=$2
  shift 2
  rm -f "$work/pid"
  (cd "$work" && exec "$@" sh -c "echo \$\$ > '$work/pid'; exec '$bin' --picture $mode" > /dev/null 2>&1) &
  local terminal=$!
  for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
  local app
  app=$(cat "$work/pid" 2> /dev/null) || { echo "$name: did not start"; kill $terminal; return; }
  sleep 5
  local per=$((5 * $(getconf CLK_TCK))) app0 term0 bytes0 app1 term1 bytes1
  app0=$(ticks "$app"); term0=$(ticks $terminal); bytes0=$(written "$app")
  sleep 5
  app1=$(ticks "$app"); term1=$(ticks $terminal); bytes1=$(written "$app")
  import -window root "$work/shot.png"
  # Column 40 of the page (about a tenth across), down its 25 rows: the page's
  # top left is the screen's, and its rows end where the black below begins.
  local changes
  changes=$(convert "$work/shot.png" -crop 1x800+40+0 -depth 8 txt:- |
    awk 'NR > 1 { c = $3; if (c != last) n++; last = c } END { print n - 1 }')
  awk -v a=$((app1 - app0)) -v t=$((term1 - term0)) -v b=$((bytes1 - bytes0)) -v per="$per" -v n="$name" \
    -v c="$changes" 'BEGIN { printf "%-22s bcv-app %5.1f %%  terminal %5.1f %%  %7.0f KB/s  colour changes down a column %s\n",
      n, a * 100 / per, t * 100 / per, b / 5 / 1024, c }'
  [ -n "$shots" ] && cp "$work/shot.png" "$shots/$name.png"
  kill "$app" $terminal 2> /dev/null
  wait $terminal 2> /dev/null || true  # a terminal killed ends with a code of its own
}

kitty_cmd=(kitty --config NONE -o font_size=10 -o initial_window_width=100c -o initial_window_height=30c)
xterm_cmd=(xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -fa Monospace -fs 10 -geometry 100x30+0+0 -e)
if command -v kitty > /dev/null; then
  run "kitty picture" auto "${kitty_cmd[@]}"
  run "kitty cells" cells "${kitty_cmd[@]}"
fi
if command -v xterm > /dev/null; then
  run "xterm vt340 picture" auto "${xterm_cmd[@]}"
  run "xterm vt340 cells" cells "${xterm_cmd[@]}"
fi
# foot draws on Wayland only: in weston, whose window is on the X display.
if command -v foot > /dev/null && command -v weston > /dev/null; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=x11-backend.so --width=1000 --height=640 --socket=bench --idle-time=0 > /dev/null 2>&1 &
  compositor=$!
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/bench" ] && break; sleep 0.1; done
  sleep 1
  export WAYLAND_DISPLAY=bench
  foot_cmd=(foot -o font=monospace:size=10 -W 100x30)
  run "foot picture" auto "${foot_cmd[@]}"
  run "foot cells" cells "${foot_cmd[@]}"
fi
