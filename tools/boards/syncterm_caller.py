"""SyncTERM as the caller: it connects through a relay that keeps what the board sends
(so the caller knows when to type), and its keys are typed into its window with
xdotool. Logs in to ENiGMA½ or Synchronet if asked, plays a whole application, takes screenshots
along the way and checks the filed application."""
import argparse, os, socket, subprocess, sys, threading, time
import session

ap = argparse.ArgumentParser()
ap.add_argument('--syncterm', required=True)
ap.add_argument('--port', type=int, required=True, help="the board's telnet port")
ap.add_argument('--display', required=True)
ap.add_argument('--home', required=True, help="SyncTERM's settings go here")
ap.add_argument('--shots', required=True, metavar='PREFIX', help='screenshots are PREFIX-STAGE.png')
ap.add_argument('--window', choices=['80x25', 'default'], default='80x25',
                help='80x25 hides the status line; default is its 80x24 window with it')
ap.add_argument('--enigma', metavar='USER:PASSWORD', help='log in to ENiGMA½ and open the door')
ap.add_argument('--synchronet', metavar='USER:PASSWORD', help='log in to Synchronet and open the door')
ap.add_argument('--entry', choices=sorted(session.SYNCHRONET_ENTRIES), default='stdio',
                help="the Synchronet door entry: I/O method Standard or Socket")
ap.add_argument('--applications', help='folder where the door files the application: compare the newest')
ap.add_argument('--ascii-only', action='store_true', help='type no letter above 127 (for a board that changes them)')
ap.add_argument('--look-only', action='store_true', help='only the intro, bands and form screenshots, then hang up')
a = ap.parse_args()
env = dict(os.environ, DISPLAY=a.display, HOME=a.home)
transcript = session.Transcript()


def pump(source, sink, keep):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if keep:
                transcript.feed(data)
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


relay = socket.socket()
relay.bind(('127.0.0.1', 0)); relay.listen(1)


def serve():
    caller, _ = relay.accept()
    board = socket.create_connection(('127.0.0.1', a.port))
    threading.Thread(target=pump, args=(board, caller, True), daemon=True).start()
    pump(caller, board, False)


threading.Thread(target=serve, daemon=True).start()
flags = ['-iXW'] + (['-c'] if a.window == '80x25' else [])
term = subprocess.Popen([a.syncterm] + flags + ['telnet://127.0.0.1:%d' % relay.getsockname()[1]],
                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
window = subprocess.run(['xdotool', 'search', '--sync', '--pid', str(term.pid), '--name', 'SyncTERM'],
                        env=env, capture_output=True, text=True, timeout=20).stdout.split()[0]


def xdotool(*args):
    subprocess.run(['xdotool'] + list(args), env=env, stderr=subprocess.DEVNULL, check=True)


NAMED = {b'\r': 'Return', b' ': 'space', b'\x1b[A': 'Up', b'\x1b[B': 'Down', b'\x1b[C': 'Right',
         b'\x1b[D': 'Left', b'\x7f': 'Delete', b'\x08': 'BackSpace'}


def keys(b):
    # a key by its name, any other byte as its code page 437 letter, as SyncTERM sends it
    rest = b
    while rest:
        name = next((k for k in NAMED if rest.startswith(k)), None)
        if name:
            xdotool('key', '--window', window, NAMED[name]); rest = rest[len(name):]
        else:
            xdotool('type', '--window', window, '--delay', '30', rest[:1].decode('cp437')); rest = rest[1:]
        time.sleep(0.03)


def shot(stage):
    subprocess.run(['import', '-window', window, '%s-%s.png' % (a.shots, stage)], env=env, check=True)


try:
    if a.enigma:
        user, password = a.enigma.split(':', 1)
        session.enigma_login(keys, transcript.wait_for, user, password, False)
    if a.synchronet:
        user, password = a.synchronet.split(':', 1)
        session.synchronet_login(keys, transcript.wait_for, user, password, a.entry)
    given = session.answers(a.ascii_only)
    started = time.time()
    if a.look_only:
        time.sleep(3); shot('intro'); time.sleep(3); shot('bands')
        keys(b'\r'); time.sleep(2); shot('form')
        sys.exit(0)
    session.play(keys, given, shot)
    if a.applications:
        session.check(a.applications, started, given)
finally:
    term.terminate()
    term.wait(timeout=10)
