"""What a caller does and what it expects, whatever terminal plays it.

A caller gives two functions: keys(bytes), which types the bytes (an escape sequence
as one key), and wait_for(*words, timeout), which waits until the board has shown one
of the words (lower case, escape sequences left out) and returns it.
"""
import glob, os, re, sys, threading, time

# The line answers end with Enter; the masked fields end when full (Enter keeps the
# data number the voice number). 0xFF and 0x82 are code page 437 letters a caller
# can type (a no-break space and e acute).
ANSWERS = [b'CORVEX', b'J\xffhn \x82 ', b'5551234567', b'', b'010294',
           b'dnc one', b'ptg two', b'pwa three', b'tif four', b'486DX2', b'v1 v2 v3',
           b'Board One', b'Board Two', b'Board Three', b'none', b'4', b'3', b'Courier',
           b'Yes', b'Maybe', b'0-day', b'2', b'150', b'line one', b'line two', b'line three',
           b'line four', b'line five']
MASKED = {2, 4}
FIRST_NAME = 1


class Transcript:
    """What the board has sent, for wait_for."""

    def __init__(self):
        self.text = bytearray()
        self.lock = threading.Lock()

    def feed(self, data):
        with self.lock:
            self.text.extend(data)
            del self.text[:-65536]

    def wait_for(self, *words, timeout=30):
        end = time.time() + timeout
        plain = b''
        while time.time() < end:
            with self.lock:
                plain = re.sub(rb'\x1b\[[0-9;?=]*[ -/]*[@-~]', b'', bytes(self.text)).lower()
                for w in words:
                    if w in plain:
                        del self.text[:]
                        return w
            time.sleep(0.2)
        sys.exit('timed out waiting for %r; the last text: %r' % (words, plain[-300:]))


def answers(ascii_only=False):
    """The answers; ascii_only leaves the letters above 127 out, for a board that
    changes them on their way to the door."""
    if not ascii_only:
        return list(ANSWERS)
    return [bytes(c for c in a if c < 128) for a in ANSWERS]


def enigma_login(keys, wait_for, user, password, apply):
    """Logs in to ENiGMA½ (applying as a new user first if asked) and opens the door."""
    wait_for(b'log off'); time.sleep(1)
    if apply:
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
        if w == b'main menu':
            break
        keys({b'smash your keyboard': b' ', b'oneliner': b'\r', b'newscan': b'\x1b[C\r'}[w])
    keys(b'd\r'); wait_for(b'doors menu'); time.sleep(1)
    keys(b'bcv\r')


SYNCHRONET_ENTRIES = {'stdio': b'1', 'socket': b'2'}


def synchronet_login(keys, wait_for, user, password, entry):
    """Logs in to Synchronet and opens the door's entry (stdio or socket) of the BCV
    section, the third of the external programs (after Main and Games)."""
    wait_for(b'login:', timeout=60); time.sleep(0.5)
    keys(user.encode() + b'\r'); wait_for(b'password:'); time.sleep(0.5)
    keys(password.encode() + b'\r')
    while True:
        # its logon loads SyncTERM's fonts first, which takes a while
        w = wait_for(b'[hit a key]', b'bulletin or [quit]:', b'search all groups for new messages',
                     b'notices: ', timeout=120)
        time.sleep(0.5)
        if w == b'notices: ':
            break
        keys({b'[hit a key]': b'\r', b'bulletin or [quit]:': b'\r', b'search all groups for new messages': b'n'}[w])
    keys(b'x'); wait_for(b'which, quit or'); time.sleep(0.5)
    keys(b'3'); wait_for(b'which or quit'); time.sleep(0.5)
    keys(SYNCHRONET_ENTRIES[entry])


def play(keys, given, at=None):
    """Plays a whole application from the intro on; at(name) is called at each stage."""
    at = at or (lambda name: None)
    time.sleep(3); at('intro')
    time.sleep(3); at('bands')
    keys(b'\r')                 # Enter ends the bands and passes the title
    time.sleep(2); at('form')
    for i, answer in enumerate(given):
        if i == 15:
            time.sleep(1.5)
        keys(answer if i in MASKED else answer + b'\r')
        time.sleep(0.4)
        if i == 14:
            at('answers')
    time.sleep(3); at('instructions')
    time.sleep(22)              # the instructions, the scroller and the ten-second pause


def expected_lines(A):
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
    return [l + b'\r\n' for l in lines]


def check(folder, since, given, alias=''):
    """Compares the newest application filed in folder since the time given (by the
    alias given, if any) with what the answers make; exits 3 when it differs, 2 when
    none was filed."""
    files = [f for f in glob.glob(os.path.join(folder, '*.APP')) if os.path.getmtime(f) >= since
             and (not alias or f.lower().endswith('-%s.app' % alias.lower()))]
    if not files:
        print('no application filed in', folder)
        sys.exit(2)
    path = max(files, key=os.path.getmtime)
    filed = open(path, 'rb').read().splitlines(keepends=True)
    expected = expected_lines(given)
    if filed == expected:
        print('byte-exact, %d answers, %d lines: %s' % (len(given), len(filed), path))
        return
    print('differs:', path)
    for n in range(max(len(expected), len(filed))):
        e = expected[n] if n < len(expected) else b''
        f = filed[n] if n < len(filed) else b''
        if e != f:
            print('  line %d: expected %r, filed %r' % (n + 1, e, f))
    sys.exit(3)
