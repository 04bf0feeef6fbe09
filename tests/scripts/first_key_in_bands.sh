# The key that ends the colour bands is the first of the title's line, as
# typed: q as q, at moments from the bands' start on, while the frames and
# the terminal's answers to them come and go (tmux answers for the terminal;
# TERM and COLORTERM as a user's tmux has them). Where the title shows a Q,
# the key was a Q or PgDn: its line shows an extended key's scan code (51h
# for PgDn) as DOS does.
source "$(dirname "$0")/lib/tmux_session.bash"

delays="0 0.4 1.3"
keys="q q q NPage"
start_session "
export TERM=xterm-256color COLORTERM=truecolor
for key in $keys; do
  \"\$bin\"
  echo \$? >> codes
done"

first_cell() { screen | head -1 | cut -c1; }
# The logo's spaced letters over the bands: between them a half block where
# the band's two halves differ in colour, a blank where they do not.
logo_shown() { screen | grep -qE "P( |▀)R( |▀)O( |▀)D( |▀)U( |▀)C( |▀)T( |▀)i( |▀)O( |▀)N( |▀)S"; }
set -- $delays 0
for key in $keys; do
  wait_for program_running
  wait_for logo_shown
  sleep "$1"
  shift
  tmux_ send-keys "$key"
  wait_for '[ "$(first_cell)" != " " ] && ! logo_shown'
  # A frame may reach the terminal's screen row by row: the title's first
  # cell is read once it shows a letter.
  wait_for '[[ "$(first_cell)" == [qQ] ]]'
  expected=q
  [ "$key" = NPage ] && expected=Q
  [ "$(first_cell)" = "$expected" ] || fail "$key showed as '$(first_cell)', not $expected"
  pid=$(program_pid)
  kill "$pid"
  wait_for "! kill -0 $pid 2>/dev/null"
done
echo "ok"
