"""
End signals in pairs with the real editor: once a SIGTERM, SIGHUP or SIGINT
has asked it to end, further end signals must wait until the unsaved world
is in its recovery file (only SIGKILL ends it at once).  The status is the
first signal's (128 + it), and the one stderr line names a later signal.

- Pairs sent back to back, and pairs whose second signal comes while the
  end's own write of the recovery file is held, many times, the recovery
  file checked after each.
- The terminal closed under an interactive bash that runs the editor: bash
  passes its SIGHUP on to the job, then the kernel sends its own.
- A second SIGTERM while the autosave is in its write, so that the end has
  to wait for it.

A write is held the way an on-access scanner holds it: a fanotify
permission event on the folder that this test answers only once the
signals are in.
"""
import ctypes
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import threading
import time

from editor_session import DEADLINE, Editor, Session, parse_args, report, wait_until

TILE = 26                 # the strip's first tile, what a click paints
RECOVERY = "untitled.rcv"
WORLD_SIZE = 68810
AUTOSAVE_DEADLINE = 90    # seconds: the autosave comes after 6000 passes (30 s or more)

# The pairs; each is sent both ways: back to back, and the second while the
# end's write of the recovery file is held.
PAIRS = [(signal.SIGTERM, signal.SIGTERM), (signal.SIGTERM, signal.SIGHUP),
         (signal.SIGHUP, signal.SIGHUP), (signal.SIGINT, signal.SIGTERM),
         (signal.SIGHUP, signal.SIGINT), (signal.SIGINT, signal.SIGINT)]
ROUNDS = 2


def name(sig):
    return signal.Signals(sig).name


def default_signals():
    """In the child: the end signals at their defaults, whatever this test
    was started with."""
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sig, signal.SIG_DFL)


def pending(pid, sig):
    """Whether `sig` waits to be delivered to process `pid` (its own or its
    threads' shared pending set); False once the process has ended."""
    try:
        status = open("/proc/%d/status" % pid).read()
    except OSError:
        return False
    bits = 0
    for line in status.splitlines():
        if line.startswith("State:") and line.split()[1] in ("Z", "X"):
            return False
        if line.startswith(("SigPnd:", "ShdPnd:")):
            bits |= int(line.split()[1], 16)
    return bool(bits & (1 << (sig - 1)))


def send_taken(pid, sig):
    """Sends `sig` and waits until the kernel has delivered it."""
    os.kill(pid, sig)
    wait_until(lambda: not pending(pid, sig), DEADLINE, name(sig) + " to be taken")


def paint_unsaved(ed, col, row):
    """One painted cell, the button held until the title's unsaved mark
    shows (a click read in one go by a busy editor would paint nothing)."""
    ed.move_to_cell(col, row)
    ed.hold_button_until(1, lambda: ed.title().startswith("untitled* - "), DEADLINE,
                         "the unsaved mark")
    ed.move_to_pixel(300, 230)


def end_lines(folder):
    path = os.path.join(folder, "editor.log")
    text = open(path, errors="replace").read() if os.path.exists(path) else ""
    return [l for l in text.splitlines() if l.startswith("roomedit: ended by")], text


def remove_recovery_files(folder):
    """What a failed trial left, so that the next one's file is untitled.rcv."""
    for entry in os.listdir(folder):
        if entry.endswith(".rcv"):
            os.remove(os.path.join(folder, entry))


def check_end(folder, what, first, second_noted, cell, rc=None):
    """The failures of one end: its status, its stderr line, the recovery
    file holding the painted cell (removed for the next run).  `first` is
    the signal that ended it, or a tuple of those that may have;
    `second_noted` the later signal the line must name, or None when it may
    name one or none."""
    failures = []
    lines, log = end_lines(folder)
    firsts = first if isinstance(first, tuple) else (first,)
    taken = [f for f in firsts if rc == 128 + f] if rc is not None else list(firsts)
    if not taken:
        failures.append("%s: status %s, wanted %s" % (what, rc, " or ".join(str(128 + f) for f in firsts)))
        taken = list(firsts)
    want = "roomedit: ended by (%s)" % "|".join(name(f) for f in taken)
    if second_noted:
        want += re.escape(" (a second end signal, %s, was held until the end)" % name(second_noted))
    else:
        want += r"( \((a second end signal, SIG[A-Z]+, was|[0-9]+ more end signals, the last SIG[A-Z]+, were) held until the end\))?"
    want += re.escape("; the unsaved world is in " + RECOVERY)
    for line in lines:
        print("  " + line, flush=True)
    if len(lines) != 1 or not re.fullmatch(want, lines[0]):
        failures.append("%s: stderr %r, wanted one line like %r" % (what, lines, want))
    path = os.path.join(folder, RECOVERY)
    if not os.path.exists(path):
        failures.append("%s: no recovery file\n%s" % (what, log))
    else:
        data = open(path, "rb").read()
        col, row = cell
        if len(data) != WORLD_SIZE or data[row * 32 + col] != TILE:
            failures.append("%s: the recovery file does not hold the painted cell" % what)
    remove_recovery_files(folder)
    return failures


# ---------------------------------------------------------------------------
# Holding a write
# ---------------------------------------------------------------------------

FAN_CLASS_CONTENT, FAN_CLOEXEC = 0x4, 0x1
FAN_MARK_ADD, FAN_OPEN_PERM, FAN_EVENT_ON_CHILD = 0x1, 0x10000, 0x08000000
FAN_ALLOW = 0x1
EVENT_HEAD = struct.Struct("IBBHQii")


class OpenGate:
    """Holds the first file the editor opens in `folder` (an on-access
    scanner's permission event) until release(); every other open in the
    folder is let through at once."""

    def __init__(self, folder, pid):
        libc = ctypes.CDLL(None, use_errno=True)
        libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64,
                                       ctypes.c_int, ctypes.c_char_p]
        self.fd = libc.fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, os.O_RDONLY)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "fanotify_init")
        if libc.fanotify_mark(self.fd, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD,
                              -100, folder.encode()) != 0:
            raise OSError(ctypes.get_errno(), "fanotify_mark")
        self.pid = pid
        self.held = None
        self.held_path = None
        self.released = False
        self.closed = False
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._answer, daemon=True)
        self.thread.start()

    def _allow(self, event_fd):
        try:
            os.write(self.fd, struct.pack("iI", event_fd, FAN_ALLOW))
        except OSError:
            pass  # the opener is gone: nothing waits for the answer
        os.close(event_fd)

    def _answer(self):
        while not self.closed:
            if not select.select([self.fd], [], [], 0.1)[0]:
                continue
            try:
                buf = os.read(self.fd, 4096)
            except OSError:
                return
            pos = 0
            while pos + EVENT_HEAD.size <= len(buf):
                length, _, _, _, _, event_fd, pid = EVENT_HEAD.unpack_from(buf, pos)
                pos += length
                with self.lock:
                    if pid == self.pid and self.held is None:
                        self.held = event_fd
                        self.held_path = os.readlink("/proc/self/fd/%d" % event_fd)
                        continue
                self._allow(event_fd)

    def release(self):
        with self.lock:
            if self.held is not None and not self.released:
                self._allow(self.held)
                self.released = True

    def close(self):
        self.release()
        self.closed = True
        self.thread.join()
        os.close(self.fd)


def open_gate(folder, pid, what):
    """An OpenGate, or None (said on stdout) where this test may not hold
    files: that needs CAP_SYS_ADMIN; the other cases still run."""
    try:
        return OpenGate(folder, pid)
    except OSError as e:
        print("skipped (%s): %s" % (what, e))
        return None


# ---------------------------------------------------------------------------
# Pairs
# ---------------------------------------------------------------------------

def pairs(s):
    """Each pair back to back (the kernel delivers two pending signals
    lowest number first, and may merge two of the same), and with the
    second sent while the end's own write is held, so that it surely
    arrives while the editor is ending."""
    failures = []
    trial = 0
    for round_number in range(ROUNDS):
        for first, second in PAIRS:
            for held in (False, True):
                trial += 1
                what = "trial %d: %s then %s%s" % (trial, name(first), name(second),
                                                   " during the end's write" if held else " back to back")
                print(what, flush=True)
                ed = s.start_editor(preexec=default_signals)
                cell = (1 + trial % 30, 1 + trial % 14)
                paint_unsaved(ed, *cell)
                gate = None
                if held:
                    gate = open_gate(s.folder, ed.proc.pid, what)
                    if gate is None:
                        ed.close()
                        continue
                try:
                    if held:
                        os.kill(ed.proc.pid, first)
                        wait_until(lambda: gate.held is not None or ed.proc.poll() is not None,
                                   DEADLINE, "the end's write")
                        # The editor sits in the held open, where only a
                        # signal that kills is taken: a caught one waits
                        # until the open returns, still inside the end.
                        os.kill(ed.proc.pid, second)
                        gate.release()
                    else:
                        os.kill(ed.proc.pid, first)
                        os.kill(ed.proc.pid, second)
                    rc = ed.wait_exit(DEADLINE)
                except AssertionError as e:
                    failures.append("%s: %s" % (what, e))
                    ed.close()
                    remove_recovery_files(s.folder)
                    continue
                finally:
                    if gate:
                        gate.close()
                if held:
                    failures += check_end(s.folder, what, first, second, cell, rc)
                else:
                    failures += check_end(s.folder, what, (first, second), None, cell, rc)
    return failures


# ---------------------------------------------------------------------------
# The terminal closed
# ---------------------------------------------------------------------------

class ProcessById:
    """poll() for a process that is not this test's child."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        try:
            state = open("/proc/%d/stat" % self.pid).read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return 0
        return 0 if state in ("Z", "X") else None


class EditorOfAShell(Editor):
    """The editor that an interactive shell started: found by its window,
    driven like any other."""

    def __init__(self, display, folder, pid):
        self.display = display
        self.folder = folder
        self.proc = ProcessById(pid)
        self.log = open(os.devnull, "wb")
        self.window = wait_until(self._find_window, DEADLINE, "the editor's window")
        width, _ = wait_until(self._mapped_size, DEADLINE, "the window to be mapped")
        self.scale = width // 360
        self.wait_for_picture(lambda p: p[64][256] != (0, 0, 0), DEADLINE, "the first picture")
        wait_until(self._pointer_settles, DEADLINE, "the pointer to stay where it is put")


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                stat = open("/proc/%s/stat" % entry).read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(stat[1]) == pid:
                found.append(int(entry))
    return found


def terminal_closed(s, trials):
    failures = []
    for trial in range(trials):
        what = "terminal closed %d" % (trial + 1)
        print(what, flush=True)
        pid, master = pty.fork()
        if pid == 0:
            os.chdir(s.folder)
            env = dict(s.display.env, PS1="$ ")
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        output = []

        def drain():
            while select.select([master], [], [], 0)[0]:
                try:
                    output.append(os.read(master, 4096))
                except OSError:
                    return

        os.write(master, ("%s 2>editor.log\n" % s.args.editor).encode())
        editor_pid = wait_until(lambda: (drain(), children_of(pid))[1], DEADLINE,
                                "the shell's editor")[0]
        ed = EditorOfAShell(s.display, s.folder, editor_pid)
        cell = (2 + trial, 3)
        paint_unsaved(ed, *cell)
        drain()
        os.close(master)
        try:
            wait_until(lambda: ed.proc.poll() is not None, DEADLINE, "the editor to end")
        except AssertionError as e:
            failures.append("%s: %s" % (what, e))
            os.kill(editor_pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        failures += check_end(s.folder, what, signal.SIGHUP, None, cell)
    return failures


# ---------------------------------------------------------------------------
# A second SIGTERM during a held autosave
# ---------------------------------------------------------------------------

def held_autosave(s):
    what = "a second SIGTERM during a held autosave"
    print(what, flush=True)
    ed = s.start_editor(preexec=default_signals)
    gate = open_gate(s.folder, ed.proc.pid, what)
    if gate is None:
        return []
    try:
        cell = (7, 9)
        paint_unsaved(ed, *cell)
        wait_until(lambda: gate.held is not None, AUTOSAVE_DEADLINE, "the autosave's write")
        print("holding the autosave's open of", gate.held_path, flush=True)
        # The main thread takes both while the writer waits in its open.
        send_taken(ed.proc.pid, signal.SIGTERM)
        send_taken(ed.proc.pid, signal.SIGTERM)
        gate.release()
        try:
            rc = ed.wait_exit(DEADLINE)
        except AssertionError as e:
            return ["%s: %s" % (what, e)]
    finally:
        gate.close()
    return check_end(s.folder, what, signal.SIGTERM, signal.SIGTERM, cell, rc)


def main():
    args = parse_args()
    with Session(args) as s:
        failures = pairs(s)
        failures += terminal_closed(s, 3)
        failures += held_autosave(s)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
