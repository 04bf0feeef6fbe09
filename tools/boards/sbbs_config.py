"""Sets up a Synchronet board built in its own tree: the terminal server alone, telnet
on one port of 127.0.0.1, four nodes, users to log in as, and the door as two
external programs of a section of its own, one for each I/O method:
  1  BCV application (Standard I/O)   the door on the board's pseudo-terminal
  2  BCV application (Socket)         the caller's socket, handed over in DOOR32.SYS
Both with DOOR32.SYS (%f is its path), Native Executable and Multiple Concurrent Users.
A command line holds at most 100 characters, so the door is started from a folder of
the board's, xtrn/bcv, where a link names it and the applications go to xtrn/bcv/apps.
Usage: sbbs_config.py BOARD DOOR PORT PASSWORD USER...  (users with that password)"""
import os, re, shutil, subprocess, sys

board, door, port, password = sys.argv[1:5]
users = sys.argv[5:]
ctrl = os.path.join(board, 'ctrl')

MULTIUSER, XTRN_STDIO, XTRN_NATIVE = 1 << 0, 1 << 2, 1 << 14
XTRN_DOOR32 = 12  # the drop file types of sbbsdefs.h, from 0 (none)


def set_keys(path, section, values):
    """Sets KEY = VALUE in [section] of an ini file, adding the keys it lacks."""
    text = open(path).read()
    head = re.search(r'^\[%s\][^\n]*\n' % re.escape(section), text, re.M)
    end = re.compile(r'^\[', re.M).search(text, head.end())
    body = text[head.end():end.start() if end else len(text)]
    for key, value in values.items():
        line = '\t%s = %s\n' % (key, value)
        body, n = re.subn(r'^[ \t]*%s[ \t]*=.*\n' % re.escape(key), line.replace('\\', r'\\'), body, flags=re.M)
        if n == 0:
            body = line + body
    open(path, 'w').write(text[:head.end()] + body + (text[end.start():] if end else ''))


sbbs_ini = os.path.join(ctrl, 'sbbs.ini')
set_keys(sbbs_ini, 'BBS', {'TelnetInterface': '127.0.0.1', 'TelnetPort': port, 'Pet40Port': 0,
                           'Pet80Port': 0, 'Options': 'XTRN_MINIMIZED',
                           'FirstNode': 1, 'LastNode': 4})
for server in ('Mail', 'FTP', 'Web', 'Services'):
    set_keys(sbbs_ini, server, {'AutoStart': 'false'})
set_keys(sbbs_ini, 'UNIX', {'Daemonize': 'False', 'PidFile': 'sbbs.pid'})

for n in (2, 3, 4):
    node = os.path.join(board, 'node%d' % n)
    if not os.path.isdir(node):
        shutil.copytree(os.path.join(board, 'node1'), node)

xtrn_ini = os.path.join(ctrl, 'xtrn.ini')
text = re.sub(r'^\[(sec|prog):BCV\b[^\n]*\n(?:(?!\[)[^\n]*\n)*', '', open(xtrn_ini).read(), flags=re.M)
folder = os.path.join(board, 'xtrn', 'bcv')
os.makedirs(os.path.join(folder, 'apps'), exist_ok=True)
link = os.path.join(folder, 'bcv-app')
if os.path.lexists(link):
    os.remove(link)
os.symlink(os.path.abspath(door), link)
command = './bcv-app --door %f --applications apps --idle-minutes 5'
entries = ['[sec:BCV]\n\tname=BCV\n\tars=\n']
for code, name, settings in (('BCVSTDIO', 'BCV application (Standard I/O)', MULTIUSER | XTRN_STDIO | XTRN_NATIVE),
                             ('BCVSOCK', 'BCV application (Socket)', MULTIUSER | XTRN_NATIVE)):
    entries.append('[prog:BCV:%s]\n\tname=%s\n\tars=\n\texecution_ars=\n\ttype=%d\n\tsettings=%d\n'
                   '\tevent=0\n\tcost=0\n\tcmd=%s\n\tclean_cmd=\n\tstartup_dir=../xtrn/bcv/\n\ttextra=0\n'
                   '\tmax_time=0\n\tmax_inactivity=0\n' % (code, name, XTRN_DOOR32, settings, command))
# the sections come first in the file, the programs after them
first_prog = text.index('\n[prog:')
text = text[:first_prog + 1] + entries[0] + text[first_prog + 1:]
open(xtrn_ini, 'w').write(text.rstrip('\n') + '\n' + ''.join(entries[1:]))

# with all a logon asks for where it is missing
os.makedirs(os.path.join(board, 'data', 'user'), exist_ok=True)
for user in users:
    made = subprocess.run([os.path.join(board, 'exec', 'makeuser'), user, '-P', password, '-R', 'John Doe',
                           '-S', '50', '-G', 'M', '-B', '01/01/70', '-T', '555-123-4567', '-N',
                           user + '@example.com', '-A', '1 Here Street', '-L', 'Here, There', '-Z', '12345'],
                          env=dict(os.environ, SBBSCTRL=ctrl), capture_output=True, text=True)
    if made.returncode != 0:
        sys.exit('makeuser failed: ' + made.stdout + made.stderr)
