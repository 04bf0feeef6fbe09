# A terminal smaller than 80x25 holds the run: a notice worded for its size,
# wrapped at blanks and centred, while the intro stands still and typed keys
# wait; large enough again, the run goes on where it stood.
source "$(dirname "$0")/lib/tmux_session.bash"

start_session '"$bin"; echo $? > code' 60 20

notice="This terminal is 60x20; bcv-app needs 80x25. Please make it wider and taller. The program waits until then."
wait_for 'screen | grep -q "needs 80x25"'
lines=$(screen | grep -v '^ *$')
# The words in order, none cut, no line wider than the terminal.
[ "$(echo $lines)" = "$notice" ] || fail "notice reads: $(echo $lines)"
while IFS= read -r line; do
  lead=${line%%[! ]*}
  text=${line#"$lead"}
  text=${text%"${text##*[! ]}"}
  right=$((60 - ${#lead} - ${#text}))
  [ $((${#lead} - right)) -le 1 ] && [ $((right - ${#lead})) -le 1 ] || fail "not centred: '$line'"
done <<< "$lines"
[ "$(screen | grep -n . | head -1 | cut -d: -f1)" -ge 8 ] || fail "not centred from top to bottom"

tmux_ resize-window -x 40 -y 12
wait_for 'screen | grep -q "^ *This terminal is 40x12;"'
screen | grep -v '^ *$' | awk 'length > 40 { exit 1 }' || fail "a line wider than 40 columns"

# The intro takes less than 3 s; held, it has not begun after 4 s.
sleep 4
tmux_ send-keys x
sleep 0.3
tmux_ resize-window -x 100 -y 30
# The credit climbs from the bottom row: the run starts where it stood.
wait_for 'screen | grep -q "Programmed By: Corvex"' 3
screen | grep -q "needs 80x25" && fail "the notice stayed"
# The x typed while held waited in the queue; the y ends the colour bands
# and follows it on the title screen.
wait_for 'screen | grep -q "P.R.O.D.U.C.T.i.O.N.S"'
sleep 0.3
tmux_ send-keys y
wait_for '[ "$(screen | head -1 | sed "s/ *$//")" = "xy" ]'
echo "ok"
