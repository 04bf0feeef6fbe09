"""A scripted telnet caller: answers what a CTerm terminal answers (cursor reports, device
attributes), can apply to and log in to ENiGMA½ or log in to Synchronet and open the door,
plays a whole application and checks the filed one."""
import argparse, re, socket, sys, threading, time
import cterm_cursor, session
ap = argparse.ArgumentParser()
ap.add_argument('--port', type=int, required=True)
ap.add_argument('--enigma', metavar='USER:PASSWORD', help='log in to ENiGMA½ and open the door')
ap.add_argument('--synchronet', metavar='USER:PASSWORD', help='log in to Synchronet and open the door')
ap.add_argument('--entry', choices=sorted(session.SYNCHRONET_ENTRIES), default='stdio',
                help="the Synchronet door entry: I/O method Standard or Socket")
ap.add_argument('--apply', action='store_true', help='apply as a new user first')
ap.add_argument('--idle', type=int, metavar='SECONDS', help='in the door, type nothing for this long, then hang up')
ap.add_argument('--applications', help='folder where the door files the application: compare the newest')
ap.add_argument('--ascii-only', action='store_true', help='type no letter above 127 (for a board that changes them)')
a = ap.parse_args()
IAC, SB, SE, WILL, WONT, DO, DONT = 255, 250, 240, 251, 252, 253, 254
link = socket.create_connection(('127.0.0.1', a.port))
lock = threading.Lock(); transcript = session.Transcript(); screen = cterm_cursor.Cursor()
def send(b):
    with lock: link.sendall(b)
def answer_queries(data):
    transcript.feed(data)
    for answer in screen.feed(data):
        send(answer)
in_door = []   # the telnet commands the board sent while the door ran, once it runs
door_text = bytearray()   # and the text it sent then
def reader():
    state = 0; verb = 0; command = b''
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
                if b != IAC and a.synchronet and door_open.is_set(): in_door.append(bytes([IAC, b]))
            elif state == 2:
                if in_door and in_door[-1] == bytes([IAC, verb]): in_door[-1] += bytes([b])
                if verb == DO and b == 31: send(bytes([IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 25, IAC, SE]))
                elif verb == DO: send(bytes([IAC, WILL if b in (0, 3) else WONT, b]))
                elif verb == WILL: send(bytes([IAC, DO if b in (0, 1, 3) else DONT, b]))
                state = 0
            elif state == 3:
                if b == IAC: state = 4
            else:
                state = 0 if b == SE else 3
        if door_open.is_set(): door_text.extend(plain)
        answer_queries(bytes(plain))
door_open = threading.Event()
threading.Thread(target=reader, daemon=True).start()
def keys(b, gap=0.03):
    # one key at a time, an escape sequence as one key; 255 doubled as telnet has it
    for k in re.findall(rb'\x1b\[[0-9;]*[A-Za-z~]|.', b, re.S):
        send(k.replace(b'\xff', b'\xff\xff')); time.sleep(gap)
if a.enigma:
    user, password = a.enigma.split(':', 1)
    session.enigma_login(keys, transcript.wait_for, user, password, a.apply)
if a.synchronet:
    user, password = a.synchronet.split(':', 1)
    session.synchronet_login(keys, transcript.wait_for, user, password, a.entry)
    door_open.set()
if a.idle:
    time.sleep(a.idle); link.close(); sys.exit(0)
given = session.answers(a.ascii_only)
started = time.time()
session.play(keys, given)
link.close()
if in_door:
    print('telnet from the board while in the door:', ' '.join(c.hex(' ').upper() for c in in_door))
# a door that sends telnet where the board has taken it out (a socket door of
# Synchronet) has its commands shown to the caller as text
shown = re.findall(rb'\xff[\xfb-\xfe].', bytes(door_text), re.S)
if shown:
    print('telnet shown as text in the door:', ' '.join(c.hex(' ').upper() for c in shown))
if a.applications:
    session.check(a.applications, started, given, a.synchronet.split(':')[0] if a.synchronet else '')
if shown:
    sys.exit(4)
