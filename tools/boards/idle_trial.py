"""What ENiGMA½'s idle logout does to a door whose caller types nothing: once with the
caller alone on the board, once with another caller coming and going while the first
is in the door. Watches the door's process and reads the board's log."""
import argparse, json, os, socket, subprocess, sys, time

ap = argparse.ArgumentParser()
ap.add_argument('--port', type=int, required=True)
ap.add_argument('--login', required=True, metavar='USER:PASSWORD')
ap.add_argument('--board', required=True, help="the board's folder")
a = ap.parse_args()
drops = os.path.join(a.board, 'drop')
log = os.path.join(a.board, 'logs', 'enigma-bbs.log')
here = os.path.dirname(os.path.abspath(__file__))


def doors():
    found = []
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            args = open('/proc/%s/cmdline' % pid, 'rb').read().split(b'\0')
        except OSError:
            continue
        if b'--door' in args and any(arg.startswith(drops.encode()) for arg in args):
            found.append(int(pid))
    return found


def board_says(since, *words):
    """The board's log lines since the time given that name one of the words, of the
    session that ran the door."""
    entries = []
    for line in open(log, errors='replace'):
        try:
            entry = json.loads(line)
        except ValueError:
            continue
        if entry.get('time', '') >= since:
            entries.append(entry)
    door_sessions = {e.get('sessionId') for e in entries if 'cmd' in e}
    return ['%s %s%s' % (e['time'][11:19], e['msg'],
                         ' (exit %s, signal %s)' % (e['exitCode'], e['signal']) if 'exitCode' in e else '')
            for e in entries
            if e.get('sessionId') in door_sessions and any(w in e.get('msg', '') for w in words)]


def trial(name, other_caller):
    since = time.strftime('%Y-%m-%dT%H:%M:%S', time.gmtime())
    caller = subprocess.Popen([sys.executable, os.path.join(here, 'telnet_caller.py'), '--port', str(a.port),
                               '--enigma', a.login, '--idle', '600'])
    try:
        end = time.time() + 60
        while not doors():
            if time.time() > end:
                sys.exit('%s: the door did not start' % name)
            time.sleep(0.5)
        door, started = doors()[0], time.time()
        if other_caller:
            time.sleep(10)
            other = socket.create_connection(('127.0.0.1', a.port))
            time.sleep(2)
            other.close()
        while door in doors() and time.time() - started < 480:
            time.sleep(1)
        ran = time.time() - started
    finally:
        caller.terminate()
        caller.wait()
    print('%s: the door ran %.0f s after the last key' % (name, ran))
    for line in board_says(since, 'idle timeout', 'Killing door', 'Door exited'):
        print('  board:', line)


trial('the caller alone', False)
trial('another caller came and went', True)
