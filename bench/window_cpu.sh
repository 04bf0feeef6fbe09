#!/bin/bash
# CPU of the window host on a virtual display (Xvfb): during the colour bands
# and while the title screen waits for Enter. Usage: bench/window_cpu.sh BINARY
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

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
share() {  # percent of one core over $1 seconds
  local before after
  before=$(ticks); sleep "$1"; after=$(ticks)
  echo "$(( (after - before) * 100 / ($1 * $(getconf CLK_TCK)) )) %"
}
sleep 6
echo "colour bands: $(share 5)"
for _ in $(seq 16); do xdotool key shift; sleep 0.5; done  # ends the bands
echo "title waiting for Enter: $(share 10)"
