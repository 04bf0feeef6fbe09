#!/bin/bash
# CPU of the window host on a virtual display (Xvfb), in % of one core, the
# median of RUNS runs: during the colour bands and while the title screen
# waits for Enter, at 720x540, 1440x1080 and 1920x1440, with the X server's
# share for drawing what the window sends. Where DOSBox and nasm are
# installed, DOSBox beside it in the same run, on the same display, running
# a raster loop of our own (window_bands_dos.asm) at the sizes of its
# scalers nearest those (640x400, 1280x800, 1920x1200) with its surface
# output; its scaler is forced, as DOSBox otherwise may leave it out and
# draw 640x400 at every size. The sizes each drew at are in the table, and
# the window's title says which path scaled the picture.
# Usage: bench/window_cpu.sh BINARY [RUNS]
set -uo pipefail
bin=$(realpath "${1:-build/release/bcv-app}")
runs=${2:-3}
here=$(dirname "$(realpath "$0")")
sizes=(720x540 1440x1080 1920x1440)
scalers=(normal normal2x normal3x)
. "$here/virtual_display.sh"
needs Xvfb xdotool
work=$(mktemp -d)
app=
server=
trap 'kill $app $server 2> /dev/null; rm -rf "$work"' EXIT
start_display "$work" 1920x1440
dosbox=
if command -v dosbox > /dev/null && command -v nasm > /dev/null &&
  nasm -f bin -o "$work/BANDS.COM" "$here/window_bands_dos.asm"; then
  dosbox=yes
fi

# Percent of one core over $1 seconds: the program's and the X server's.
share() {
  local app0 server0 app1 server1 per=$(( $1 * $(getconf CLK_TCK) ))
  app0=$(ticks $app); server0=$(ticks $server); sleep "$1"; app1=$(ticks $app); server1=$(ticks $server)
  awk -v a=$((app1 - app0)) -v s=$((server1 - server0)) -v per=$per \
    'BEGIN { printf "%.1f %.1f\n", a * 100 / per, s * 100 / per }'
}
# The id of the window whose name matches $1, once it shows: tried again,
# as a search with --sync was seen to end at once with nothing under load.
find_window() {
  local id=
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The program started ($app) and its window ($1) shown: the bands for 5
# seconds, then the key that ends them ($2, a command) and 5 seconds of
# waiting: "bands-program bands-server waiting-program waiting-server". The
# size the window has during the bands goes to $drawn.
bands_then_waiting() {
  sleep 5
  local bands waiting
  drawn=$(xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }')
  bands=$(share 5)
  eval "$2"
  sleep 1
  waiting=$(share 5)
  kill $app; wait $app 2> /dev/null
  echo "$bands $waiting"
}

window() {
  local window
  (cd "$work" && exec "$bin" --window > /dev/null 2>&1) &
  app=$!
  window=$(find_window '^bcv-app')
  title=$(xdotool getwindowname "$window")
  xdotool windowsize --sync "$window" "${1%x*}" "${1#*x}" windowfocus --sync "$window"
  # Shift ends the bands and types nothing on the title screen.
  bands_then_waiting "$window" 'for _ in $(seq 16); do xdotool key shift; sleep 0.5; done'
}

dosbox_at() {
  local window
  printf '[sdl]\noutput=surface\n[render]\naspect=false\nscaler=%s forced\n[mixer]\nnosound=true\n' "$1" \
    > "$work/dosbox.conf"
  (cd "$work" && exec dosbox -conf dosbox.conf -c "mount c ." -c "c:" -c "BANDS.COM" > /dev/null 2>&1) &
  app=$!
  window=$(find_window DOSBox)
  xdotool windowfocus --sync "$window"
  bands_then_waiting "$window" 'xdotool key space'
}

# One column of a table cell: the median of column $1 of the runs in $2.
pick() { awk -v c="$1" '{ print $c }' "$2" | median; }
cell() { echo "$(pick "$1" "$3") ($(pick "$2" "$3"))"; }

echo "% of one core, median of $runs runs (the X server's share in brackets)"
printf "%-10s %-14s %-14s" window "bands" "waiting"
[ -n "$dosbox" ] && printf " %-10s %-14s %-14s" DOSBox "bands" "waiting"
echo
for i in "${!sizes[@]}"; do
  : > "$work/window"
  : > "$work/dosbox"
  for _ in $(seq "$runs"); do
    window "${sizes[$i]}" >> "$work/window"
    window_drawn=$drawn
    [ -n "$dosbox" ] && dosbox_at "${scalers[$i]}" >> "$work/dosbox"
  done
  printf "%-10s %-14s %-14s" "$window_drawn" "$(cell 1 2 "$work/window")" "$(cell 3 4 "$work/window")"
  [ -n "$dosbox" ] && printf " %-10s %-14s %-14s" "$drawn" "$(cell 1 2 "$work/dosbox")" "$(cell 3 4 "$work/dosbox")"
  echo
done
echo "window title: $title"
[ -z "$dosbox" ] && echo "(DOSBox beside it where dosbox and nasm are installed)"
exit 0
