"""Answers ENiGMA½'s `oputil.js config new` with what it offers."""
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
