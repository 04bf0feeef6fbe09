#!/bin/bash
# Usage: tools/try_door_on_boards.sh COMMAND [OPTIONS]
#
# Tries the door on real boards built from their public source: ENiGMA½ (a menu entry
# of its abracadabra module, standard I/O on a pseudo-terminal), Synchronet (two external
# programs, I/O methods Standard and Socket) and a telnet listener of our own that hands
# the caller's socket over as a DOOR32.SYS of comm type 2, each played by a scripted
# telnet caller and by SyncTERM under Xvfb.
#
#   build     builds SyncTERM, Synchronet and ENiGMA½ into OUT and adds the door to the boards
#   start     starts Xvfb, the listener (port 2323), Synchronet (telnet port 2325) and
#             ENiGMA½ (telnet port 8888)
#   play      the scripted telnet caller plays a whole application through each (applying
#             to ENiGMA½ as a new user the first time; through both of Synchronet's
#             entries, one caller and then two of two users at once) and says whether
#             the application filed is byte-exact for the answers given, and whether
#             telnet reached a Synchronet caller while the door ran (as commands, or as
#             text where the door sent it)
#   syncterm  SyncTERM at 80x25 plays a whole application through each the same way,
#             with screenshots along the way, then looks at the door in its default
#             window (80x24 with its status line); screenshots in OUT/shots
#   idle      ENiGMA½ with its idle logout at 60 s (put back after): a caller who types
#             nothing in the door, alone and with another caller coming and going
#             meanwhile; says how long the door ran on and what the board logged
#   stop      ends what start started
#
# Options: --out DIR (required), --door PATH (default build/program/bcv-app),
#   for build: --sbbs DIR (the Synchronet tree, whose src/syncterm is SyncTERM),
#   --mozjs DIR, --cryptlib DIR (clones of jiusi250/mozjs-18.5 and cryptlib/cryptlib;
#   with --sbbs, the board itself is built too: the SpiderMonkey 1.8.5 and cryptlib
#   3.4.8 its tree lacks are made from these),
#   --enigma DIR, --telnet-socket DIR, --node-buffers DIR (ENiGMA½ and the two packages
#   it takes from their repositories).
#
# It fetches no source: clone the repositories into folders first (NuSkooler/enigma-bbs,
# NuSkooler/telnet-socket, NuSkooler/node-buffers, SynchronetBBS/sbbs, jiusi250/mozjs-18.5,
# cryptlib/cryptlib with its tags), say into SRC, then
#   tools/try_door_on_boards.sh build --out OUT --sbbs SRC/sbbs --mozjs SRC/mozjs-18.5 \
#     --cryptlib SRC/cryptlib --enigma SRC/enigma-bbs \
#     --telnet-socket SRC/telnet-socket --node-buffers SRC/node-buffers
#   tools/try_door_on_boards.sh start --out OUT   (then play, syncterm, idle, stop)
# Synchronet is built in a copy of its tree (OUT/sbbs, which is also the board's folder)
# as its GNUmakefile builds it, after the two sources it would unpack from 3rdp/dist are
# made: libmozjs.tgz from mozjs-18.5's js folder, cryptlib.zip from cryptlib's tag v3.4.8
# (tools/boards/cryptlib_zip.sh). tools/boards/sbbs_config.py sets it up: the terminal
# server alone on 127.0.0.1, two users, the door in section BCV of the external programs.
# Its build needs, besides gcc, make, perl, patch, zip and unzip: autoconf2.13,
# libarchive-dev, libnspr4-dev, libncurses-dev and libssl-dev (OpenSSL 3).
# SyncTERM is built without the features whose sources or libraries are not in its tree
# (OOII sounds, cryptlib's SSH, JPEG XL). The build needs cmake, gcc, libsdl2-dev and libx11-dev
# (SyncTERM), Node.js 20 or later with its headers and npm (ENiGMA½, whose other
# packages come from the npm registry), python3, and for syncterm xvfb, xdotool and
# imagemagick. Packages the registry does not serve and ENiGMA½ needs only for features
# not used here (FAT images, avatars) are replaced by stand-ins that fail when called.
# ENiGMA½ changes what a caller types above 127 before the door has it (an escaped 0xFF
# is taken for a telnet command and lost; another such byte arriving alone in a packet is
# taken for Meta and arrives 128 lower), so its callers type the answers without those
# letters. Not run by the tests.
set -euo pipefail

command=${1:-}
[ -n "$command" ] && shift
out="" door="$(cd "$(dirname "$0")/.." && pwd)/build/program/bcv-app"
sbbs="" mozjs="" cryptlib="" enigma="" telnet_socket="" node_buffers=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2 ;;
    --door) door=$2 ;;
    --sbbs) sbbs=$2 ;;
    --mozjs) mozjs=$2 ;;
    --cryptlib) cryptlib=$2 ;;
    --enigma) enigma=$2 ;;
    --telnet-socket) telnet_socket=$2 ;;
    --node-buffers) node_buffers=$2 ;;
    *) echo "$0: unknown option $1" >&2; exit 64 ;;
  esac
  shift 2
done
if [ -z "$out" ] || [ -z "$command" ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 64
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
run=$out/run tools=$(cd "$(dirname "$0")/boards" && pwd)
display=:42 listener_port=2323 enigma_port=8888 enigma_login=corvex:secretpw1
sbbs_port=2325 sbbs_password=secretpw1 sbbs_users="corvex brine"
mkdir -p "$run"

need() { # COMMAND...: each is on PATH, or the script names the missing ones and ends
  local missing=""
  for c in "$@"; do command -v "$c" >/dev/null || missing="$missing $c"; done
  [ -z "$missing" ] || { echo "$0: not found:$missing" >&2; exit 69; }
}

build_syncterm() {
  cmake -S "$sbbs/src/syncterm" -B "$out/syncterm" -DCMAKE_BUILD_TYPE=Release \
    -DWITHOUT_OOII=ON -DWITHOUT_CRYPTO=ON -DWITHOUT_DEUCESSH=ON -DWITHOUT_JPEG_XL=ON >"$out/syncterm.log" 2>&1
  cmake --build "$out/syncterm" --parallel 4 >>"$out/syncterm.log" 2>&1
  echo "SyncTERM: $out/syncterm/syncterm"
}

build_synchronet() { # in OUT/sbbs, the board's folder too; the log in OUT/sbbs.log
  local board=$out/sbbs log=$out/sbbs.log
  step() { "$@" >>"$log" 2>&1 || { tail -5 "$log" >&2; echo "$0: Synchronet's build failed, see $log" >&2; exit 1; }; }
  rm -rf "$board" "$log" && cp -a "$sbbs" "$board"
  git -C "$mozjs" ls-files -z js | tar -C "$mozjs" --null -T - --transform 's,^,js-1.8.5/,' \
    -czf "$board/3rdp/dist/libmozjs.tgz"
  step "$tools/cryptlib_zip.sh" "$cryptlib" "$board"
  step make -C "$board/3rdp/build" RELEASE=1 -j6 cryptlib jslib
  # as its all target, in two steps: scfg, uedit and umonitor each make the console
  # libraries in a make of their own, which run at once clash (ar: bus error)
  step make -C "$board/src/sbbs3" RELEASE=1 -j6 gitinfo dlls utils console ciolib-mt uifc-mt
  step make -C "$board/src/sbbs3" RELEASE=1 -j6 scfg uedit umonitor
  step make -C "$board/src/sbbs3" RELEASE=1 SBBSEXEC="$board/exec" symlinks
  step make -C "$board/exec" RELEASE=1 BAJAPATH="$board/exec/baja"
  # shellcheck disable=SC2086
  python3 "$tools/sbbs_config.py" "$board" "$door" "$sbbs_port" "$sbbs_password" $sbbs_users
  echo "Synchronet: $board ($(SBBSCTRL="$board/ctrl" "$board/exec/sbbs" version 2>&1 | grep -m1 'Terminal Server' || true))"
}

stand_in() { # NAME EXPORTS: a package that fails when called
  mkdir -p "node_modules/$1"
  echo "{\"name\":\"$1\",\"version\":\"0.0.0\",\"main\":\"index.js\"}" > "node_modules/$1/package.json"
  printf '%s\n' "const missing = () => { throw new Error('$1 is not installed'); };" \
    "module.exports = $2;" > "node_modules/$1/index.js"
}

build_enigma() {
  local board=$out/enigma-bbs packs=$out/packs
  rm -rf "$board" "$run/enigma-user" && cp -a "$enigma" "$board" && mkdir -p "$packs"
  (cd "$packs" && npm pack --silent "$telnet_socket" "$node_buffers" >/dev/null)
  local telnet_pack buffers_pack
  telnet_pack=$(ls "$packs"/telnet-socket-*.tgz) buffers_pack=$(ls "$packs"/buffers-*.tgz)
  cd "$board"
  node "$tools/enigma_packages.js" "$telnet_pack" "$buffers_pack"
  npm install --omit=dev --ignore-scripts --no-audit --no-fund >"$out/npm.log" 2>&1
  npm_config_nodedir=/usr JOBS=4 npm rebuild better-sqlite3 node-pty >>"$out/npm.log" 2>&1
  stand_in fatfs-volume-driver '{ createFileDriverSync: missing, createBufferDriverSync: missing }'
  rm -rf node_modules/sharp && stand_in sharp 'missing'
  python3 "$tools/enigma_config_new.py"
  mkdir -p "$run/enigma-apps"
  python3 "$tools/enigma_door_entry.py" "$door" "$run/enigma-apps"
  cd - >/dev/null
  echo "ENiGMA½: $board (the door: command BCV of the doors menu, config/menus/new_enigma_bbs-doors.hjson)"
}

started() { [ -f "$run/$1.pid" ] && kill -0 "$(cat "$run/$1.pid")" 2>/dev/null; }

start_one() { # NAME FOLDER COMMAND...
  local name=$1 folder=$2
  shift 2
  started "$name" && return
  (cd "$folder" && exec "$@" >"$run/$name.log" 2>&1) &
  echo $! > "$run/$name.pid"
}

wait_port() {
  for _ in $(seq 60); do
    ss -Hltn "sport = :$1" | grep -q . && return
    sleep 0.5
  done
  echo "$0: nothing listens on port $1 (see $run)" >&2
  exit 1
}

summary() { # NAME RC: what a caller's exit code means
  case $2 in
    0) echo "$1: byte-exact" ;;
    2) echo "$1: no application filed" ;;
    3) echo "$1: the application filed differs" ;;
    4) echo "$1: byte-exact, but telnet reached the caller as text" ;;
    *) echo "$1: the caller failed ($2)" ;;
  esac
}

case "$command" in
  build)
    need python3
    if [ -n "$sbbs" ]; then need cmake cc; build_syncterm; fi
    if [ -n "$mozjs$cryptlib" ]; then
      [ -n "$sbbs" ] && [ -n "$mozjs" ] && [ -n "$cryptlib" ] ||
        { echo "$0: Synchronet needs --sbbs, --mozjs and --cryptlib" >&2; exit 64; }
      need make perl patch zip unzip autoconf2.13 git
      build_synchronet
    fi
    if [ -n "$enigma" ]; then
      [ -n "$telnet_socket" ] && [ -n "$node_buffers" ] ||
        { echo "$0: ENiGMA½ needs --telnet-socket and --node-buffers too" >&2; exit 64; }
      need node npm
      build_enigma
    fi
    ;;
  start)
    need Xvfb python3 ss
    mkdir -p "$run/apps"
    start_one xvfb "$run" Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp
    start_one listener "$run" python3 "$tools/door_listener.py" "$listener_port" "$run" "$run/apps" "$door"
    wait_port "$listener_port"
    if [ -d "$out/sbbs" ]; then
      start_one sbbs "$out/sbbs/ctrl" env SBBSCTRL="$out/sbbs/ctrl" "$out/sbbs/exec/sbbs"
      wait_port "$sbbs_port"
    fi
    if [ -d "$out/enigma-bbs" ]; then
      start_one enigma "$out/enigma-bbs" node main.js
      wait_port "$enigma_port"
    fi
    echo "listener on $listener_port, Synchronet on $sbbs_port, ENiGMA½ on $enigma_port, Xvfb on $display"
    ;;
  play)
    failed=0 rc=0
    python3 "$tools/telnet_caller.py" --port "$listener_port" --applications "$run/apps" || rc=$?
    summary "listener, telnet caller" $rc; [ $rc = 0 ] || failed=1
    if [ -d "$out/sbbs" ]; then
      sbbs_caller() { # USER ENTRY
        python3 "$tools/telnet_caller.py" --port "$sbbs_port" --synchronet "$1:$sbbs_password" --entry "$2" \
          --applications "$out/sbbs/xtrn/bcv/apps"
      }
      for entry in stdio socket; do
        rc=0
        sbbs_caller "${sbbs_users%% *}" $entry || rc=$?
        summary "Synchronet ($entry), telnet caller" $rc; [ $rc = 0 ] || failed=1
      done
      # Multiple Concurrent Users: a caller of each user in the same entry at once
      for entry in stdio socket; do
        declare -A pid=()
        for user in $sbbs_users; do
          sbbs_caller "$user" $entry >"$run/$user-$entry.log" 2>&1 &
          pid[$user]=$!
          sleep 2
        done
        for user in $sbbs_users; do
          rc=0; wait "${pid[$user]}" || rc=$?
          cat "$run/$user-$entry.log"
          summary "Synchronet ($entry), $user while the other is in the door" $rc; [ $rc = 0 ] || failed=1
        done
      done
    fi
    if [ -d "$out/enigma-bbs" ]; then
      if [ -f "$run/enigma-user" ]; then apply=""; else apply=--apply; fi
      rc=0
      python3 "$tools/telnet_caller.py" --port "$enigma_port" --enigma "$enigma_login" $apply \
        --ascii-only --applications "$run/enigma-apps" || rc=$?
      # the user is there once the door has run
      if [ $rc = 0 ] || [ $rc = 3 ]; then touch "$run/enigma-user"; fi
      summary "ENiGMA½, telnet caller" $rc; [ $rc = 0 ] || failed=1
    fi
    exit $failed
    ;;
  syncterm)
    need xdotool import python3
    shots=$out/shots home=$run/home failed=0
    mkdir -p "$shots" "$home"
    syncterm_caller() { python3 "$tools/syncterm_caller.py" --syncterm "$out/syncterm/syncterm" \
      --display "$display" --home "$home" "$@"; }
    rc=0
    syncterm_caller --port "$listener_port" --shots "$shots/listener" --applications "$run/apps" || rc=$?
    summary "listener, SyncTERM" $rc; [ $rc = 0 ] || failed=1
    if [ -d "$out/sbbs" ]; then
      for entry in stdio socket; do
        rc=0
        syncterm_caller --port "$sbbs_port" --synchronet "${sbbs_users%% *}:$sbbs_password" --entry $entry \
          --shots "$shots/synchronet-$entry" --applications "$out/sbbs/xtrn/bcv/apps" || rc=$?
        summary "Synchronet ($entry), SyncTERM" $rc; [ $rc = 0 ] || failed=1
      done
    fi
    if [ -d "$out/enigma-bbs" ]; then
      if [ -f "$run/enigma-user" ]; then
        rc=0
        syncterm_caller --port "$enigma_port" --enigma "$enigma_login" --ascii-only \
          --shots "$shots/enigma" --applications "$run/enigma-apps" || rc=$?
        summary "ENiGMA½, SyncTERM" $rc; [ $rc = 0 ] || failed=1
      else
        echo "ENiGMA½, SyncTERM: no user yet (run play first)"; failed=1
      fi
    fi
    syncterm_caller --port "$listener_port" --window default --look-only --shots "$shots/default"
    echo "screenshots in $shots"
    exit $failed
    ;;
  idle)
    [ -f "$run/enigma-user" ] || { echo "$0: build, start and play ENiGMA½ first" >&2; exit 64; }
    config=$out/enigma-bbs/config/config.hjson
    restart_enigma() {
      kill "$(cat "$run/enigma.pid")"; rm -f "$run/enigma.pid"
      while ss -Hltn "sport = :$enigma_port" | grep -q .; do sleep 0.5; done
      start_one enigma "$out/enigma-bbs" node main.js
      wait_port "$enigma_port"
    }
    cp "$config" "$run/config.hjson.saved"
    sed -i 's/^\( *idleLogoutSeconds:\).*/\1 60/' "$config"
    restart_enigma
    rc=0
    python3 "$tools/idle_trial.py" --port "$enigma_port" --login "$enigma_login" --board "$out/enigma-bbs" || rc=$?
    cp "$run/config.hjson.saved" "$config"
    restart_enigma
    exit $rc
    ;;
  stop)
    for name in enigma sbbs listener xvfb; do
      started "$name" && kill "$(cat "$run/$name.pid")"
      rm -f "$run/$name.pid"
    done
    # Synchronet takes a few seconds to end; a start before that finds its port taken
    while ss -Hltn "sport = :$sbbs_port" | grep -q .; do sleep 0.5; done
    ;;
  *)
    echo "$0: unknown command $command" >&2
    exit 64
    ;;
esac
