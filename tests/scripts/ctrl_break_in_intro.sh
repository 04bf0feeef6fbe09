# Ctrl-C while the intro plays is Ctrl-Break: the operator's report box
# waits for a key, the program ends with 255, and the terminal is as before.
source "$(dirname "$0")/lib/tmux_session.bash"

start_session '
stty -a > before
"$bin"
echo $? > code
stty -a > after'

wait_for program_running
sleep 0.5
tmux_ send-keys C-c
wait_for 'screen | grep -q "Program Terminated by Operator !"'
screen | grep -q "Press <any key> to Continue" || fail "no key prompt in the box"
tmux_ send-keys x
wait_for '[ -f after ]'
[ "$(cat code)" = 255 ] || fail "exit code $(cat code), not 255"
diff before after >&2 || fail "terminal settings changed"
[ ! -e BRINE.APP ] || fail "BRINE.APP was created"
echo "ok"
