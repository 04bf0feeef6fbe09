#!/bin/bash
# CPU of the window host on a virtual display (Xvfb): during the colour bands
# and while the title screen waits for Enter, with the X server's share for
# drawing what the window sends. Usage: bench/window_cpu.sh BINARY
set -uo pipefail
bin=$(realpath "${1:-build/release/bcv-app}")
for program in Xvfb xdotool; do
  command -v "$program" > /dev/null || { echo "needs $program"; exit 77; }
done
work=$(mktemp -d)
exec {displayfd}<> "$work/display"
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp 2> /dev/null &
server=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
(cd "$work" && exec "$bin" --window > /dev/null 2>&1) &
app=$!
trap 'kill $app $server 2> /dev/null; rm -rf "$work"' EXIT
window=$(xdotool search --sync --onlyvisible --name '^bcv-app$' | head -1)
xdotool windowfocus --sync "$window"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
share() {  # percent of one core over $1 seconds: the program's, then the X server's
  local app0 server0 app1 server1 per=$(( $1 * $(getconf CLK_TCK) ))
  app0=$(ticks $app); server0=$(ticks $server); sleep "$1"; app1=$(ticks $app); server1=$(ticks $server)
  awk -v a=$((app1 - app0)) -v s=$((server1 - server0)) -v per=$per \
    'BEGIN { printf "%.1f %% (X server %.1f %%)\n", a * 100 / per, s * 100 / per }'
}
sleep 6
echo "colour bands: $(share 5)"
for _ in $(seq 16); do xdotool key shift; sleep 0.5; done  # ends the bands
echo "title waiting for Enter: $(share 10)"
