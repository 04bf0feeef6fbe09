# After a non-zero end, once the terminal is given back, one line on standard
# error names the cause, on a fresh line below the report box; what the shell
# writes next comes below it.
source "$(dirname "$0")/lib/tmux_session.bash"

start_session '
"$bin" abc; echo $? > code.speed; printf "PROMPT>"; read -r
clear
(ulimit -f 0; "$bin"); echo $? > code.full; printf "PROMPT>"; read -r
clear
"$bin"; echo $? > code.break; printf "PROMPT>"'

# Rows of the screen, 1-based.
row() { screen | sed -n "$1p"; }
bottom_of_box() { screen | grep -n "╚" | tail -1 | cut -d: -f1; }

# Checks the line below the box and the prompt below that line.
check_end() {
  local line=$1 code_file=$2 code=$3
  wait_for "[ -f $code_file ]"
  [ "$(cat "$code_file")" = "$code" ] || fail "exit code $(cat "$code_file"), not $code"
  local box
  box=$(bottom_of_box)
  [ -n "$box" ] || fail "the box is gone"
  [ "$(row $((box + 1)))" = "$line" ] || fail "below the box: '$(row $((box + 1)))', not '$line'"
  [ "$(row $((box + 2)))" = "PROMPT>" ] || fail "the prompt is not on the next line"
}

wait_for 'screen | grep -q "Run-Time Error!"' 15
tmux_ send-keys x
check_end "bcv-app: Illegal bar speed!" code.speed 1
tmux_ send-keys Enter

# With no room for the file the first answer's line fails: disk full.
wait_for '! screen | grep -q "PROMPT>"'
wait_for 'screen | grep -q "P.R.O.D.U.C.T.i.O.N.S"'
sleep 0.3
tmux_ send-keys Enter
wait_for 'screen | grep -q "andle:"'
tmux_ send-keys Zed Enter
wait_for 'screen | grep -q "Run-Time Error!"'
screen | grep -q "Error Code    - 101" || fail "the box does not show 101"
tmux_ send-keys x
check_end "bcv-app: BRINE.APP: disk full (error 101)" code.full 101
tmux_ send-keys Enter

wait_for '! screen | grep -q "PROMPT>"'
wait_for program_running
sleep 0.5
tmux_ send-keys C-c
wait_for 'screen | grep -q "Program Terminated by Operator !"'
tmux_ send-keys x
check_end "bcv-app: terminated by Ctrl-Break" code.break 255
echo "ok"
