"""
End-to-end sessions with the real editor: a private Xvfb display, the
editor started in a folder of sample data, input sent with xdotool, and the
window read back as the editor's own 360 x 240 picture.

Every wait here is for something expected, with a deadline; the only fixed
pauses are how long a key is held, since the editor polls its keys.  The
deadlines are generous (DEADLINE): other builds and tests share the machine,
and a wait that ends too soon on a loaded machine is a false failure.

The editor stamps input with the time it reads it, so how long it sees a
key held is not quite how long the key was held: both ends of a tap read in
one go make a tap it never sees, and a late read of the release a tap it
sees held long enough to repeat.  Input is therefore sent by one xdotool
call a tap (so that no process start sits inside the hold), and a step
whose count matters is checked by the window title, which carries the room
and the monster frame, and taken again or back until the title agrees.
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import struct
import subprocess
import re
import tempfile
import time

PICTURE_W, PICTURE_H = 360, 240
# Seconds to wait for what is expected: well past what a loaded machine
# takes, since only a fault makes a wait run out.
DEADLINE = 30
# Seconds before the first key of an entry is typed again: its echo shows
# well within this even on a loaded machine.
FIRST_KEY_RETRY = 2
# Seconds a number stepped by a held key is watched for a repeat still to
# come (the editor repeats held keys after 105 to 180 ms).
SETTLE = 0.5
SHORTEST_HOLD_MS = 10  # still longer than a pass


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--editor", required=True)
    p.add_argument("--sample-tool", required=True)
    p.add_argument("--build-dir", required=True)
    p.add_argument("--keep", action="store_true", help="keep the work folder")
    return p.parse_args()


def wait_until(predicate, timeout, what):
    """Polls predicate until it returns a true value or the deadline passes."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


# ---------------------------------------------------------------------------
# Display
# ---------------------------------------------------------------------------

class Display:
    """A private Xvfb server on a free display number, of `depth` bits a
    pixel (24 gives 32-bit pixels, which the editor presents from its own X
    image; 16 gives 16-bit ones, presented through SDL's window surface),
    with `server_args` added (e.g. an extension turned off)."""

    def __init__(self, width=1280, height=1024, depth=24, server_args=()):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            # -noreset: by default the server resets whenever its last
            # client leaves, and a client connecting during the reset (the
            # editor, right after an xdotool call) is thrown off.
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx%d" % (width, height, depth),
             "-nolisten", "tcp", "-noreset"] + list(server_args),
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        # The server names its display once it listens; wait until it also
        # answers a client.
        wait_until(lambda: subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env,
                                          stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   DEADLINE, "the X server to answer")

    def cursor_visible(self):
        """Whether the pointer the X server shows has any visible pixel
        (XFixes' image of the current cursor; Allegro hides it with an
        all-transparent one)."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")

        class CursorImage(ctypes.Structure):
            _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                        ("cursor_serial", ctypes.c_ulong),
                        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]

        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(self.name.encode())
        if not dpy:
            raise RuntimeError("cannot open display " + self.name)
        try:
            image = xfixes.XFixesGetCursorImage(dpy)
            if not image:
                raise RuntimeError("XFixesGetCursorImage failed")
            c = image.contents
            # ARGB per pixel, one unsigned long each: any alpha means visible.
            visible = any((c.pixels[i] >> 24) & 0xFF for i in range(c.width * c.height))
            x11.XFree(image)
            return visible
        finally:
            x11.XCloseDisplay(dpy)

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


# ---------------------------------------------------------------------------
# Sample data and its palette
# ---------------------------------------------------------------------------

def read_palette(qordata_path):
    """Entry 297 of a plain current-format datafile, as 8-bit RGB triples."""
    data = open(qordata_path, "rb").read()
    assert data[:8] == b"slh.ALL.", "expected a plain current-format datafile"
    count = struct.unpack(">I", data[8:12])[0]
    pos, index = 12, 0
    while index < count:
        kind = data[pos:pos + 4]
        if kind == b"prop":
            length = struct.unpack(">I", data[pos + 8:pos + 12])[0]
            pos += 12 + length
            continue
        size = struct.unpack(">i", data[pos + 8:pos + 12])[0]
        payload = data[pos + 12:pos + 12 + size]
        if index == 297:
            return [tuple(int(payload[i * 4 + c]) * 255 // 63 for c in range(3))
                    for i in range(256)]
        pos += 12 + size
        index += 1
    raise AssertionError("no entry 297")


CELL = 8


def area(picture, x0, y0, x1, y1):
    """The pixels of x0..x1, y0..y1 (both ends included), row by row."""
    return [picture[y][x] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]


def cell(picture, x0, y0):
    """The 64 pixels of the 8 x 8 cell whose top left pixel is (x0, y0), as
    a strip's cells at x 270 are."""
    return area(picture, x0, y0, x0 + CELL - 1, y0 + CELL - 1)


def room_cell(picture, col, row):
    """The 64 pixels of the room view's cell at column `col`, row `row`."""
    return cell(picture, col * CELL, row * CELL)


def close_to(rgb, want, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


def prompt_shows(picture, colour):
    """Whether the prompt line's first 112 pixels show `colour`."""
    return any(close_to(picture[140 + y][x], colour) for y in range(8) for x in range(0, 112))


# ---------------------------------------------------------------------------
# The editor
# ---------------------------------------------------------------------------

class Editor:
    """The real editor in `folder` on `display`, given `arguments`."""

    def __init__(self, display, editor_path, folder, arguments=(), preexec=None):
        """preexec runs in the child before the editor starts (to start it
        with a signal ignored, as a script's background job is)."""
        self.display = display
        self.folder = folder
        self.log = open(os.path.join(folder, "editor.log"), "wb")
        # The user's own recovery folder is one of the test's, never the
        # real home's.
        env = dict(display.env, XDG_STATE_HOME=os.path.join(folder, ".state"))
        self.proc = subprocess.Popen([editor_path] + list(arguments), cwd=folder, env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT,
                                     preexec_fn=preexec)
        self.window = wait_until(self._find_window, DEADLINE, "the editor's window")
        width, height = wait_until(self._mapped_size, DEADLINE, "the window to be mapped")
        self.scale = width // PICTURE_W
        assert width == PICTURE_W * self.scale and height == PICTURE_H * self.scale, (width, height)
        self.wait_for_picture(lambda p: p[64][256] != (0, 0, 0), DEADLINE, "the first picture")
        # With no window manager keys go to the window under the pointer.
        # Allegro warps the pointer for a while after it starts: move it
        # until a move stays put.
        wait_until(self._pointer_settles, DEADLINE, "the pointer to stay where it is put")

    def _pointer_settles(self):
        s = self.scale
        want = (300 * s + s // 2, 200 * s + s // 2)
        self.move_to_pixel(300, 200)
        time.sleep(0.25)
        out = self.display.run("xdotool", "getmouselocation").decode().split()
        where = tuple(int(part.split(":")[1]) for part in out[:2])
        return where == want

    def _find_window(self):
        if self.proc.poll() is not None:
            raise AssertionError("the editor ended with status %d" % self.proc.returncode)
        # The title ends with the editor's name; before it stands the status.
        out = subprocess.run(["xdotool", "search", "--name", "Room Editor$"],
                             env=self.display.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout.split()
        return out[-1].decode() if out else None

    def _mapped_size(self):
        out = self.display.run("xdotool", "getwindowgeometry", self.window).decode()
        for line in out.splitlines():
            if "Geometry:" in line:
                w, h = line.split(":")[1].strip().split("x")
                if int(w) >= PICTURE_W:
                    return int(w), int(h)
        return None

    # Input --------------------------------------------------------------

    def move_to_pixel(self, x, y):
        """Puts the pointer over picture pixel (x, y)."""
        s = self.scale
        self.display.run("xdotool", "mousemove", "--window", self.window,
                         str(x * s + s // 2), str(y * s + s // 2))

    def move_to_cell(self, col, row):
        self.move_to_pixel(col * 8 + 4, row * 8 + 4)

    def key(self, name, hold_ms=50):
        """Holds a key for hold_ms: the editor polls keys, so a tap must
        outlast a pass; strip keys repeat after 145 ms, arrows after 105.
        One xdotool call sends both ends, so that starting a second process
        under load does not stretch the hold into a repeat."""
        self.display.run("xdotool", "keydown", name, "sleep", "%.3f" % (hold_ms / 1000.0),
                         "keyup", name)

    def type_text(self, text, hold_ms=30):
        for ch in text:
            self.key(ch if ch.isalnum() else {"." : "period", " ": "space"}[ch], hold_ms)
            time.sleep(0.03)

    def type_into_entry(self, text, text_colour):
        """Types text into a running text entry, each key checked by its echo
        on the name line (what is typed after the command key's release is
        kept, and shows once the entry's first 500 ms are over)."""
        for i, ch in enumerate(text):
            name = ch if ch.isalnum() else {".": "period", " ": "space"}[ch]

            def echoed():
                p = self.grab()
                return any(close_to(p[130 + y][8 * i + x], text_colour)
                           for y in range(8) for x in range(8))

            self.key(name, 30)
            wait_until(echoed, DEADLINE, "the echo of " + repr(ch))

    def button(self, number, down):
        self.display.run("xdotool", "mousedown" if down else "mouseup", str(number))

    def click(self, number=1, hold_ms=50):
        """Both ends of the click in one xdotool call, as key() does."""
        self.display.run("xdotool", "mousedown", str(number), "sleep",
                         "%.3f" % (hold_ms / 1000.0), "mouseup", str(number))

    def hold_button_until(self, number, predicate, timeout, what):
        """Holds a button down until predicate() holds, then lets go: the
        editor surely samples a button that stays down until its effect
        shows, however late it reads its input (for a click whose effect is
        the same however long it is held, such as painting a cell)."""
        self.button(number, True)
        try:
            return wait_until(predicate, timeout, what)
        finally:
            self.button(number, False)

    def tap_until(self, key, check, what, hold_ms=50, retry=4, timeout=DEADLINE):
        """Taps `key` until check() holds.  A tap the editor reads in one go
        (both ends at once, while it was busy) is never seen; one it takes
        shows within `retry` even under load, so only then is it tapped
        again (sooner, it could be taken twice)."""
        deadline = time.monotonic() + timeout
        while True:
            self.key(key, hold_ms)
            try:
                return wait_until(check, retry, what)
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def click_until(self, act, check, what, retry=4, timeout=DEADLINE):
        """Clicks done by act() (moves and clicks) until check() holds, for
        clicks whose effect is the same however often they are taken: a
        click a busy editor reads in one go (both ends at once) is not
        seen, and is simply given again."""
        deadline = time.monotonic() + timeout
        while True:
            act()
            try:
                return wait_until(check, retry, what)
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def title_number(self, fact):
        """A number the title carries after its name ("room", "frame",
        "tile", "background", "option"), or None while it has none."""
        found = re.search(r" - %s (-?[0-9]+)(?: \"[^\"]*\")? - " % fact, self.title())
        return int(found.group(1)) if found else None

    def tap_to_title_number(self, fact, want, more_key, less_key, what, hold_ms=50,
                            timeout=DEADLINE):
        """Taps more_key or less_key until the title's `fact` reads `want`,
        each tap waited for by the title's change.  A held key repeats, and
        under load the editor may see a tap held long enough to take it
        twice: the title says where it went, the other key comes back, and
        the taps after that are held shorter."""
        deadline = time.monotonic() + timeout

        def number():
            # (a tuple, so that a number 0 counts as found)
            return wait_until(lambda: (lambda n: (n,) if n is not None else None)(
                self.title_number(fact)), timeout, "the title's " + fact)[0]

        while True:
            now = number()
            if now == want:
                # A repeat the editor has still to take shows soon after.
                time.sleep(SETTLE)
                if number() == want:
                    return
                continue
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s (the title says %s %d)"
                                     % (what, fact, now))
            self.key(more_key if now < want else less_key, hold_ms)
            # A tap the editor took shows within a few seconds even under
            # load; one it did not see is simply tapped again.
            try:
                wait_until(lambda: self.title_number(fact) not in (None, now), 4, what)
            except AssertionError:
                continue
            time.sleep(SETTLE)
            if abs(number() - now) > 1:
                hold_ms = max(hold_ms // 2, SHORTEST_HOLD_MS)

    # Output -------------------------------------------------------------

    def grab(self):
        """The window as the editor's 360 x 240 picture of RGB triples."""
        raw = self.display.run("import", "-window", self.window, "-depth", "8", "ppm:-")
        # P6 header: magic, width, height, maxval, each separated by space.
        parts = raw.split(maxsplit=4)
        assert parts[0] == b"P6" and parts[3] == b"255", parts[:4]
        width, height = int(parts[1]), int(parts[2])
        pixels = parts[4]
        s = self.scale
        picture = []
        for y in range(PICTURE_H):
            row = []
            wy = y * s + s // 2
            for x in range(PICTURE_W):
                i = (wy * width + x * s + s // 2) * 3
                row.append((pixels[i], pixels[i + 1], pixels[i + 2]))
            picture.append(row)
        return picture

    def title(self):
        """The window's title as the X server has it."""
        return self.display.run("xdotool", "getwindowname", self.window).decode().strip()

    def save_png(self, path):
        self.display.run("import", "-window", self.window, path)

    def wait_for_picture(self, predicate, timeout, what):
        """Grabs the window until predicate(picture) holds."""
        return wait_until(lambda: (lambda p: p if predicate(p) else None)(self.grab()),
                          timeout, what)

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the editor did not end")

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()


class Session:
    """A display (of `size` pixels), a work folder with sample data, and helpers to start
    editors."""

    def __init__(self, args, depth=24, server_args=(), size=(1280, 1024)):
        self.args = args
        self.folder = tempfile.mkdtemp(prefix="roomedit-e2e-")
        subprocess.run([args.sample_tool, self.folder], check=True)
        self.palette = read_palette(os.path.join(self.folder, "qordata.dat"))
        self.display = Display(size[0], size[1], depth=depth, server_args=server_args)
        self.editors = []

    def start_editor(self, display=None, preexec=None):
        editor = Editor(display or self.display, self.args.editor, self.folder, preexec=preexec)
        self.editors.append(editor)
        return editor

    def colour(self, index):
        return self.palette[index]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for e in self.editors:
            e.close()
        self.display.close()
        if exc[0] is not None:
            log = os.path.join(self.folder, "editor.log")
            if os.path.exists(log):
                print("editor log:\n" + open(log, errors="replace").read())
        if not self.args.keep:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False


def quit_editor(ed, s, tolerance=6):
    """Esc asks, Y (held past the question's 500 ms) ends the editor with
    status 0; each is given again until it shows, as a busy editor can
    read a tap in one go and never see it held."""
    ed.tap_until("Escape", lambda: any(close_to(p[143][x], s.colour(68), tolerance)
                                       for p in [ed.grab()] for x in range(0, 160)),
                 "the quit question", hold_ms=60)
    ed.tap_until("y", lambda: ed.proc.poll() is not None, "the editor to end", hold_ms=700)
    status = ed.wait_exit(DEADLINE)
    assert status == 0, status


def report(failures):
    """Prints the failures found, one a line, or "ok"; the test's exit status."""
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0
