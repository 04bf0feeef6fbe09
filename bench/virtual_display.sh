# Sourced by the benchmarks that run on a virtual display (Xvfb).

# Ends the benchmark as skipped (77) where a program it needs is missing.
needs() {
  for program in "$@"; do
    command -v "$program" > /dev/null || { echo "needs $program"; exit 77; }
  done
}

# start_display FOLDER WIDTHxHEIGHT: an X server of that size on a free
# display; its pid in $server, DISPLAY set to it.
start_display() {
  local displayfd
  exec {displayfd}<> "$1/display"
  Xvfb -displayfd "$displayfd" -screen 0 "$2x24" -nolisten tcp 2> /dev/null &
  server=$!
  for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$1/display")
}

# The CPU a process has used, in clock ticks (0 once it has gone).
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2> /dev/null || echo 0; }
