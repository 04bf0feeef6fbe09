# Runs bcv-app inside a private tmux server and reads its screen back.
# Source it, then: start_session "commands for the pane"; wait_for ...; screen.
set -euo pipefail
unset TMUX

bin=$(realpath "$1")
work=$(mktemp -d)
socket="bcv-test-$$-$RANDOM"
cd "$work"

tmux_() { tmux -L "$socket" -f /dev/null "$@"; }

cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  tmux_ capture-pane -p >&2 2>/dev/null || true
  exit 1
}

# Starts a session (100x30, or of the size given as $2 and $3) whose pane
# runs the given shell commands, with $bin the program; the pane stays open
# afterwards.
start_session() {
  printf '%s\n' "bin='$bin'" "$1" 'sleep 600' > pane.sh
  tmux_ new-session -d -x "${2:-100}" -y "${3:-30}" "bash --norc --noprofile $work/pane.sh"
}

screen() { tmux_ capture-pane -p; }
cursor() { tmux_ display -p '#{cursor_x},#{cursor_y}'; }
pane_pid() { tmux_ display -p '#{pane_pid}'; }

# Waits up to $2 seconds (default 10) until the shell test $1 holds.
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  until eval "$1"; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for: $1"
    sleep 0.1
  done
}

# The program is running in the pane (a child of the pane's shell).
program_pid() { pgrep -P "$(pane_pid)" -x bcv-app || true; }
program_running() { [ -n "$(program_pid)" ]; }
