#!/bin/bash
# Usage: tools/try_door_on_boards.sh COMMAND [OPTIONS]
#
# Tries the door on real boards built from their public source: ENiGMA½ (a menu entry
# of its abracadabra module, standard I/O on a pseudo-terminal) and a telnet listener of
# our own that hands the caller's socket over as a DOOR32.SYS of comm type 2, each
# played by a scripted telnet caller and by SyncTERM under Xvfb.
#
#   build  builds SyncTERM and ENiGMA½ into OUT
#   start  starts Xvfb, the listener (port 2323) and ENiGMA½ (telnet port 8888)
#   play   plays a whole application through each with the scripted caller and
#          says whether the filed application is byte-exact for the answers given
#   shots  SyncTERM against the listener, at 80x25 and in its default window, with
#          screenshots in OUT/shots
#   stop   ends what start started
#
# Options: --out DIR (required), --door PATH (default build/program/bcv-app),
#   for build: --sbbs DIR (the Synchronet tree, whose src/syncterm is SyncTERM),
#   --enigma DIR, --telnet-socket DIR, --node-buffers DIR (ENiGMA½ and the two packages
#   it takes from their repositories).
#
# It fetches no source: put the repositories in folders first. The build needs cmake,
# gcc, libsdl2-dev and libx11-dev (SyncTERM), nodejs with its headers and npm (ENiGMA½,
# whose other packages come from the npm registry), python3, and for shots xvfb,
# xdotool and imagemagick. Packages the registry does not serve and ENiGMA½ needs only
# for features not used here (FAT images, avatars) are replaced by stand-ins that fail
# when called. Not run by the tests.
set -euo pipefail

command=${1:-}
[ -n "$command" ] && shift
out="" door="$(cd "$(dirname "$0")/.." && pwd)/build/program/bcv-app"
sbbs="" enigma="" telnet_socket="" node_buffers=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2 ;;
    --door) door=$2 ;;
    --sbbs) sbbs=$2 ;;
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
run=$out/run bin=$out/bin
display=:42 listener_port=2323 enigma_port=8888
mkdir -p "$run" "$bin"

write_helpers() {
  # The listener: one door per accepted caller, each in a node folder of its own.
  cat > "$bin/door_listener.py" <<'EOF'
import os, signal, socket, sys
port, rundir, appdir, door = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
nodes = {}
def reap(*_):
    while True:
        try: pid, status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError: return
        if pid == 0: return
        print('node %s ended: %s' % (nodes.pop(pid, '?'), os.waitstatus_to_exitcode(status)), flush=True)
signal.signal(signal.SIGCHLD, reap)
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(('127.0.0.1', port)); listener.listen(8)
node = 0
while True:
    try: caller, _ = listener.accept()
    except InterruptedError: continue
    node += 1
    folder = os.path.join(rundir, 'node%d' % node); os.makedirs(folder, exist_ok=True)
    os.set_inheritable(caller.fileno(), True)
    drop = os.path.join(folder, 'DOOR32.SYS')
    with open(drop, 'w') as f:
        f.write('\r\n'.join(['2', str(caller.fileno()), '38400', 'Listener', '1', 'John Doe',
                             'CORVEX', '10', '60', '1', str(node)]) + '\r\n')
    pid = os.fork()
    if pid == 0:
        listener.close(); os.chdir(folder)
        os.dup2(os.open('door.err', os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 2)
        os.execv(door, [door, '--door', drop, '--applications', appdir])
    nodes[pid] = node
    print('node %d: pid %d' % (node, pid), flush=True)
    caller.close()
EOF

  # The scripted caller: a telnet client that answers what a CTerm terminal answers
  # (cursor reports from positioning, device attributes), can apply to and log in to
  # ENiGMA½ and open the door, plays a whole application and checks the filed one.
  cat > "$bin/caller.py" <<'EOF'
import argparse, glob, os, re, socket, sys, threading, time
ap = argparse.ArgumentParser()
ap.add_argument('--port', type=int, required=True)
ap.add_argument('--enigma', metavar='USER:PASSWORD', help='log in to ENiGMA½ and open the door')
ap.add_argument('--apply', action='store_true', help='apply as a new user first')
ap.add_argument('--idle', type=int, metavar='SECONDS', help='in the door, type nothing for this long, then hang up')
ap.add_argument('--applications', help='folder where the door files the application: compare the newest')
a = ap.parse_args()
IAC, SB, SE, WILL, WONT, DO, DONT = 255, 250, 240, 251, 252, 253, 254
link = socket.create_connection(('127.0.0.1', a.port))
lock = threading.Lock(); pending = bytearray(); text = bytearray(); cursor = [1, 1]
def send(b):
    with lock: link.sendall(b)
def answer_queries(data):
    pending.extend(data); text.extend(data)
    while True:
        m = re.search(rb'\x1b\[(?:(\d*);?(\d*))?[Hf]|\x1b\[6n|\x1b\[0?c', pending)
        if not m: break
        q = m.group(0)
        if q.endswith((b'H', b'f')):
            cursor[:] = [min(int(m.group(1) or 1), 25), min(int(m.group(2) or 1), 80)]
        elif q.endswith(b'n'):
            send(b'\x1b[%d;%dR' % tuple(cursor))
        else:
            send(b'\x1b[=67;84;101;114;109;49;51;49;56c')
        del pending[:m.end()]
    del pending[:-16]
def reader():
    state = 0; verb = 0
    while True:
        data = link.recv(65536)
        if not data: break
        plain = bytearray()
        for b in data:
            if state == 0:
                if b == IAC: state = 1
                else: plain.append(b)
            elif state == 1:
                if b == IAC: plain.append(b); state = 0
                elif b in (WILL, WONT, DO, DONT): verb = b; state = 2
                elif b == SB: state = 3
                else: state = 0
            elif state == 2:
                if verb == DO and b == 31: send(bytes([IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 25, IAC, SE]))
                elif verb == DO: send(bytes([IAC, WILL if b in (0, 3) else WONT, b]))
                elif verb == WILL: send(bytes([IAC, DO if b in (0, 1, 3) else DONT, b]))
                state = 0
            elif state == 3:
                if b == IAC: state = 4
            else:
                state = 0 if b == SE else 3
        answer_queries(bytes(plain))
threading.Thread(target=reader, daemon=True).start()
def keys(b, gap=0.03):
    # one key at a time, an escape sequence as one key; 255 doubled as telnet has it
    for k in re.findall(rb'\x1b\[[0-9;]*[A-Za-z~]|.', b, re.S):
        send(k.replace(b'\xff', b'\xff\xff')); time.sleep(gap)
def wait_for(*words, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        plain = re.sub(rb'\x1b\[[0-9;?=]*[ -/]*[@-~]', b'', bytes(text)).lower()
        for w in words:
            if w in plain:
                del text[:]
                return w
        time.sleep(0.2)
    sys.exit('timed out waiting for %r; the last text: %r' % (words, plain[-300:]))
if a.enigma:
    user, password = a.enigma.split(':', 1)
    wait_for(b'log off'); time.sleep(1)
    if a.apply:
        keys(b'\x1b[B\r'); wait_for(b'smash your keyboard'); time.sleep(1); keys(b' ')
        wait_for(b'new user application'); time.sleep(1.5)
        for field in [user, 'John Doe', '19700101', 'M', 'Here', 'none', user + '@example.com', 'x',
                      password, password, '']:
            keys(field.encode() + b'\r'); time.sleep(0.8)
    else:
        keys(b'\r'); wait_for(b'passw'); time.sleep(1.5)
        keys(user.encode() + b'\r'); time.sleep(1); keys(password.encode() + b'\r')
    while True:
        w = wait_for(b'main menu', b'smash your keyboard', b'oneliner', b'newscan', timeout=60)
        time.sleep(1)
        if w == b'main menu': break
        keys({b'smash your keyboard': b' ', b'oneliner': b'\r', b'newscan': b'\x1b[C\r'}[w])
    keys(b'd\r'); wait_for(b'doors menu'); time.sleep(1)
    keys(b'bcv\r')
if a.idle:
    time.sleep(a.idle); link.close(); sys.exit(0)
# The line answers end with Enter; the masked fields end when full (Enter keeps the data
# number the voice number). 0xFF and 0x82 are code page 437 letters a caller can type.
answers = [b'CORVEX', b'J\xffhn \x82 ', b'5551234567', b'', b'010294',
           b'dnc one', b'ptg two', b'pwa three', b'tif four', b'486DX2', b'v1 v2 v3',
           b'Board One', b'Board Two', b'Board Three', b'none', b'4', b'3', b'Courier',
           b'Yes', b'Maybe', b'0-day', b'2', b'150', b'line one', b'line two', b'line three',
           b'line four', b'line five']
masked = {2, 4}
started = time.time()
time.sleep(6); keys(b'\r')      # Enter ends the bands and passes the title
time.sleep(2)
for i, answer in enumerate(answers):
    if i == 15: time.sleep(1.5)
    keys(answer if i in masked else answer + b'\r')
    time.sleep(0.4)
time.sleep(25)                  # the instructions, the scroller and the ten-second pause
link.close()
if a.applications:
    A = answers
    lines = [b' ' * 22 + b'- BRINECOVE APPLiCATiON GENERATOR -', b' ' * 26 + b"- CODED BY: CORVEX iN '94 -",
             b'', b'', b'Handle: ' + A[0], b'First Name: ' + A[1], b'Voice Number: (555) 123-4567',
             b'Data Number: (555) 123-4567', b'Date Of Birth: 01/02/94', b' - DEFiNE - ',
             b'DNC - ' + A[5], b'PTG - ' + A[6], b'PWA - ' + A[7], b'TiF - ' + A[8], b'CPU - ' + A[9],
             b'3 Vouchers (1 Line): ' + A[10], b"LiST 3 BBS's - " + A[11], b'1: ' + A[11],
             b'2: ' + A[12], b'3: ' + A[13], b'Other Affils: ' + A[14], b"Years BBS'in " + A[15],
             b"Years Pir8'ing " + A[16], b'Applying As A: ' + A[17], b'Run a BBS: ' + A[18],
             b'Your Board Become a Site: ' + A[19], b'What Can The Board Offer US: ' + A[20],
             b'Warez Day: ' + A[21], b'# of GOOD users: ' + A[22],
             b'Enter in 5 Lines What you Can Do for Us: ' + A[23]] + \
            [b': ' + A[i] for i in (23, 24, 25, 26, 27)] + [b'', b'', b'', b'Coded By: Corvex']
    expected = [l + b'\r\n' for l in lines]
    files = [f for f in glob.glob(os.path.join(a.applications, '*.APP')) if os.path.getmtime(f) >= started]
    if not files: sys.exit('no application filed in ' + a.applications)
    path = max(files, key=os.path.getmtime)
    filed = open(path, 'rb').read().splitlines(keepends=True)
    if filed == expected:
        print('byte-exact:', path)
    else:
        print('differs:', path)
        for n, (e, f) in enumerate(zip(expected + [b''] * 50, filed + [b''] * 50)):
            if e != f and n < max(len(expected), len(filed)):
                print('  line %d: expected %r, filed %r' % (n + 1, e, f))
        sys.exit(3)
EOF

  # Answers ENiGMA½'s `oputil.js config new` with what it offers.
  cat > "$bin/enigma_config_new.py" <<'EOF'
import os, pty, select, time
pid, fd = pty.fork()
if pid == 0:
    os.execvp('node', ['node', 'oputil.js', 'config', 'new'])
def drain(seconds):
    end = time.time() + seconds
    while time.time() < end:
        if select.select([fd], [], [], 0.1)[0]:
            try: os.read(fd, 4096)
            except OSError: return
drain(3)
for answer in [b'y\r'] + [b'\r'] * 9:
    os.write(fd, answer); drain(1)
drain(3)
os.waitpid(pid, 0)
EOF
}

build_syncterm() {
  cmake -S "$sbbs/src/syncterm" -B "$out/syncterm" -DCMAKE_BUILD_TYPE=Release \
    -DWITHOUT_OOII=ON -DWITHOUT_CRYPTO=ON -DWITHOUT_DEUCESSH=ON -DWITHOUT_JPEG_XL=ON >"$out/syncterm.log" 2>&1
  cmake --build "$out/syncterm" --parallel 4 >>"$out/syncterm.log" 2>&1
  echo "SyncTERM: $out/syncterm/syncterm"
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
  # The two packages from their repositories; the FAT volume driver, which the registry
  # does not serve, out of the manifest and the lock.
  node - "$telnet_pack" "$buffers_pack" <<'EOF'
const fs = require('fs');
const [telnet, buffers] = process.argv.slice(2);
const manifest = JSON.parse(fs.readFileSync('package.json'));
manifest.dependencies['telnet-socket'] = 'file:' + telnet;
delete manifest.dependencies['fatfs-volume-driver'];
manifest.overrides = Object.assign(manifest.overrides || {}, { 'telnet-socket': 'file:' + telnet, buffers: 'file:' + buffers });
fs.writeFileSync('package.json', JSON.stringify(manifest, null, 4));
const lock = JSON.parse(fs.readFileSync('package-lock.json'));
delete lock.packages[''].dependencies['fatfs-volume-driver'];
for (const key of Object.keys(lock.packages))
    if (key.endsWith('node_modules/fatfs-volume-driver')) delete lock.packages[key];
fs.writeFileSync('package-lock.json', JSON.stringify(lock, null, 4));
EOF
  npm install --omit=dev --ignore-scripts --no-audit --no-fund >"$out/npm.log" 2>&1
  npm_config_nodedir=/usr JOBS=4 npm rebuild better-sqlite3 node-pty >>"$out/npm.log" 2>&1
  stand_in fatfs-volume-driver '{ createFileDriverSync: missing, createBufferDriverSync: missing }'
  rm -rf node_modules/sharp && stand_in sharp 'missing'
  python3 "$bin/enigma_config_new.py"
  mkdir -p "$run/enigma-apps"
  # The door entry: a menu of its own, and the doors menu's command BCV that opens it.
  python3 - "$door" "$run/enigma-apps" <<'EOF'
import re, sys
door, apps = sys.argv[1:]
path = 'config/menus/new_enigma_bbs-doors.hjson'
menu = open(path).read()
entry = """doorBcvApp: {
            desc: BCV application
            module: abracadabra
            config: {
                name: bcvapp
                dropFileType: DOOR32
                cmd: %s
                args: [ "--door", "{dropFilePath}", "--applications", "%s",
                        "--idle-minutes", "5" ]
                io: stdio
                nodeMax: 4
                tooManyArt: DOORMANY
            }
        }

        """ % (door, apps)
command = """submit: [
                {
                    value: { command: "BCV" }
                    action: @menu:doorBcvApp
                }"""
menu, entries = re.subn(r'(?=doorAbracadabraExample: \{)', lambda _: entry, menu, count=1)
menu, commands = re.subn(r'submit: \[', lambda _: command, menu, count=1)
if (entries, commands) != (1, 1): sys.exit('the doors menu is not laid out as expected')
open(path, 'w').write(menu)
EOF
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

case "$command" in
  build)
    write_helpers
    [ -n "$sbbs" ] && build_syncterm
    if [ -n "$enigma" ]; then
      [ -n "$telnet_socket" ] && [ -n "$node_buffers" ] ||
        { echo "$0: ENiGMA½ needs --telnet-socket and --node-buffers too" >&2; exit 64; }
      build_enigma
    fi
    ;;
  start)
    mkdir -p "$run/apps"
    start_one xvfb "$run" Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp
    start_one listener "$run" python3 "$bin/door_listener.py" "$listener_port" "$run" "$run/apps" "$door"
    wait_port "$listener_port"
    if [ -d "$out/enigma-bbs" ]; then
      start_one enigma "$out/enigma-bbs" node main.js
      wait_port "$enigma_port"
    fi
    echo "listener on $listener_port, ENiGMA½ on $enigma_port, Xvfb on $display"
    ;;
  play)
    python3 "$bin/caller.py" --port "$listener_port" --applications "$run/apps" || true
    if [ -d "$out/enigma-bbs" ]; then
      if [ -f "$run/enigma-user" ]; then apply=""; else apply=--apply; fi
      # exit 3: the door ran, but the application filed differs
      rc=0
      python3 "$bin/caller.py" --port "$enigma_port" --enigma corvex:secretpw1 $apply \
        --applications "$run/enigma-apps" || rc=$?
      if [ $rc = 0 ] || [ $rc = 3 ]; then touch "$run/enigma-user"; fi
    fi
    ;;
  shots)
    shots=$out/shots syncterm=$out/syncterm/syncterm
    mkdir -p "$shots" "$run/home"
    for mode in 80x25 default; do
      flags=-c
      [ $mode = default ] && flags=""
      DISPLAY=$display HOME=$run/home "$syncterm" -iXW $flags "telnet://127.0.0.1:$listener_port" \
        >/dev/null 2>&1 &
      term=$!
      sleep 3
      window=$(DISPLAY=$display xdotool search --name SyncTERM | head -1)
      DISPLAY=$display import -window "$window" "$shots/$mode-intro.png"
      sleep 4
      DISPLAY=$display import -window "$window" "$shots/$mode-bands.png"
      DISPLAY=$display xdotool key --window "$window" Return 2>/dev/null
      sleep 2
      DISPLAY=$display import -window "$window" "$shots/$mode-form.png"
      kill "$term"
      wait "$term" 2>/dev/null || true
    done
    echo "screenshots in $shots"
    ;;
  stop)
    for name in enigma listener xvfb; do
      started "$name" && kill "$(cat "$run/$name.pid")"
      rm -f "$run/$name.pid"
    done
    ;;
  *)
    echo "$0: unknown command $command" >&2
    exit 64
    ;;
esac
