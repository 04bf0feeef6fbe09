# The usage text and the version need no terminal: they go to standard output
# with exit code 0, before anything else starts; only the first argument counts.
set -uo pipefail
bin=$1
for argument in --help /h /H '/?'; do
  out=$("$bin" "$argument" 5 < /dev/null)
  code=$?
  [ "$code" = 0 ] || { echo "FAIL: $argument: exit code $code"; exit 1; }
  grep -q "^Usage: bcv-app \[--picture auto|cells|all\] \[BAR-SPEED\]" <<< "$out" || { echo "FAIL: $argument: no usage text"; exit 1; }
  grep -q "BRINE.APP" <<< "$out" || { echo "FAIL: $argument: the files are not named"; exit 1; }
done
out=$("$bin" --version < /dev/null)
[ $? = 0 ] && grep -q "^bcv-app [0-9]" <<< "$out" || { echo "FAIL: --version gave: $out"; exit 1; }
"$bin" 5 --help < /dev/null > /dev/null 2>&1
[ $? = 64 ] || { echo "FAIL: --help as the second argument was taken"; exit 1; }
out=$("$bin" --picture sideways < /dev/null 2>&1)
[ $? = 64 ] && grep -q "auto, cells or all" <<< "$out" || { echo "FAIL: --picture sideways gave: $out"; exit 1; }
echo "ok"
