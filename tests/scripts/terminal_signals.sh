# A signal from outside or a crash ends the program with the terminal's
# settings put back; the process dies by that signal.
source "$(dirname "$0")/lib/tmux_session.bash"

signals="TERM HUP INT QUIT SEGV ABRT BUS"
start_session "
ulimit -c 0
for s in $signals; do
  stty -a > before.\$s
  \"\$bin\"
  echo \$? > code.\$s
  stty -a > after.\$s
done"

for s in $signals; do
  wait_for program_running
  wait_for '[ "$(cursor)" = "0,0" ]'
  pid=$(program_pid)
  kill -s "$s" "$pid"
  wait_for "[ -f after.$s ]"
  expected=$((128 + $(kill -l "$s")))
  [ "$(cat code.$s)" = "$expected" ] || fail "SIG$s: exit code $(cat code.$s), not $expected"
  diff "before.$s" "after.$s" >&2 || fail "SIG$s: terminal settings not restored"
done
echo "ok"
