"""A scripted telnet caller: answers what a CTerm terminal answers (cursor reports from
positioning, device attributes), can apply to and log in to ENiGMA½ and open the door,
plays a whole application and checks the filed one."""
import argparse, re, socket, sys, threading, time
import session
ap = argparse.ArgumentParser()
ap.add_argument('--port', type=int, required=True)
ap.add_argument('--enigma', metavar='USER:PASSWORD', help='log in to ENiGMA½ and open the door')
ap.add_argument('--apply', action='store_true', help='apply as a new user first')
ap.add_argument('--idle', type=int, metavar='SECONDS', help='in the door, type nothing for this long, then hang up')
ap.add_argument('--applications', help='folder where the door files the application: compare the newest')
ap.add_argument('--ascii-only', action='store_true', help='type no letter above 127 (for a board that changes them)')
a = ap.parse_args()
IAC, SB, SE, WILL, WONT, DO, DONT = 255, 250, 240, 251, 252, 253, 254
link = socket.create_connection(('127.0.0.1', a.port))
lock = threading.Lock(); pending = bytearray(); transcript = session.Transcript(); cursor = [1, 1]
def send(b):
    with lock: link.sendall(b)
def answer_queries(data):
    pending.extend(data); transcript.feed(data)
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
if a.enigma:
    user, password = a.enigma.split(':', 1)
    session.enigma_login(keys, transcript.wait_for, user, password, a.apply)
if a.idle:
    time.sleep(a.idle); link.close(); sys.exit(0)
given = session.answers(a.ascii_only)
started = time.time()
session.play(keys, given)
link.close()
if a.applications:
    session.check(a.applications, started, given)
