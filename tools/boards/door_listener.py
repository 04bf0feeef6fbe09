"""A telnet listener that starts one door per accepted caller, each in a node folder of
its own, and hands the caller's socket over as a DOOR32.SYS of comm type 2."""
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
