# A session in a real terminal: typed keys are decoded and echoed at the top
# left, a too small terminal shows a notice and the page comes back, and after
# the end the terminal's settings are as before and no input is left over;
# also after a stop and a continue.
source "$(dirname "$0")/lib/tmux_session.bash"

start_session '
stty -a > before
"$bin"
echo $? > code
stty -a > after
read -t 0.5 -r -d "" leftover || true
printf "%q" "$leftover" > left'

wait_for program_running
# After the intro the colour bands run behind the logo until a key: the h
# that ends them is the first character of the title's line read.
# (while the bands roll, the blanks between the letters show as half blocks)
wait_for 'screen | grep -q "P.R.O.D.U.C.T.i.O.N.S"'
sleep 0.3
tmux_ send-keys h
wait_for 'screen | grep -q "BCV-APP.EXE"'
# The title waits for a line: letters, F1 (its scan code 3Bh, ";"), Up (48h,
# "H"), a UTF-8 character of code page 437, Backspace, Ctrl-C (ignored here).
tmux_ send-keys x F1 Up 'é' BSpace C-c
wait_for '[ "$(screen | head -1)" = "hx;H" ]'
[ "$(cursor)" = "4,0" ] || fail "cursor at $(cursor), not after the echo"

# Stopped and continued (a stop signal from outside, which in this orphaned
# process group does not stop): the keys still arrive raw.
pid=$(program_pid)
kill -s TSTP "$pid"
kill -s STOP "$pid"
kill -s CONT "$pid"
tmux_ send-keys z
wait_for '[ "$(screen | head -1)" = "hx;Hz" ]'

tmux_ resize-window -x 60 -y 20
wait_for 'screen | grep -q "needs 80x25"'
tmux_ resize-window -x 100 -y 30
wait_for '[ "$(screen | head -1)" = "hx;Hz" ]'

# Enter ends the title; Enter answers each of the 28 questions; the closing
# scroller and the ten-second pause follow.
tmux_ send-keys Enter
wait_for 'screen | grep -q "Handle:"'
for i in $(seq 28); do tmux_ send-keys Enter; sleep 0.05; done
wait_for 'screen | grep -q "PAUSiNG FOR 10 SECONDS"'
wait_for '[ -f left ]' 40
[ "$(wc -l < BRINE.APP)" = 39 ] || fail "BRINE.APP has $(wc -l < BRINE.APP) lines"
[ "$(cat code)" = 0 ] || fail "exit code $(cat code)"
diff before after >&2 || fail "terminal settings changed"
[ "$(cat left)" = "''" ] || fail "input left for the shell: $(cat left)"
echo "ok"
