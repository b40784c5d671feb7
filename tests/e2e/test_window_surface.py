"""
The editor presenting through SDL's window surface, end to end: on a 16-bit
display (2-byte pixels, which the editor's own X image does not take) and
on a 24-bit one without MIT-SHM (4-byte pixels, no shared memory to attach).
On each, the whole first picture, a change of some rows (a paging key) and
the palette animation with no input (only the recoloured pixels) must all
reach the window.
"""
import ctypes
import ctypes.util
import sys
import time

from editor_session import DEADLINE, Session, close_to, parse_args, quit_editor, wait_until

# The displays, each with the tolerance of its colours: 5 or 6 bits a
# channel show a colour to within 8 of its value.
DISPLAYS = [
    ("16 bits a pixel", 16, (), 10),
    ("24 bits a pixel, no MIT-SHM", 24, ("-extension", "MIT-SHM"), 6),
]


def root_depth(name):
    """The bits a pixel of display `name`'s first screen."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(name.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + name)
    try:
        return x11.XDefaultDepth(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def strip_cell(picture, n):
    """Cell n of the tile strip."""
    return [picture[16 + 8 * n + y][270 + x] for y in range(8) for x in range(8)]


def check_display(args, label, depth, server_args, tolerance):
    with Session(args, depth=depth, server_args=server_args) as s:
        assert root_depth(s.display.name) == depth, "%s: the display's depth" % label
        ed = s.start_editor()

        # The whole first picture: the three frames in colour 12.
        frame = s.colour(12)
        points = [(260, 100), (288, 80), (305, 100), (340, 100), (256, 64), (128, 128)]
        pic = ed.wait_for_picture(
            lambda p: all(close_to(p[y][x], frame, tolerance) for x, y in points), DEADLINE,
            "%s: the frames" % label)

        # Some rows changed: KEY_A pages the tile strip by one, so cell 0
        # then shows what cell 1 showed.
        cell1 = strip_cell(pic, 1)
        ed.key("a", 60)
        ed.wait_for_picture(lambda p: strip_cell(p, 0) == cell1, DEADLINE,
                            "%s: the tile strip to page on" % label)

        # No input: the palette animation alone changes what the window shows.
        ed.move_to_pixel(300, 230)
        time.sleep(0.2)
        still = ed.grab()
        wait_until(lambda: ed.grab() != still, DEADLINE, "%s: the palette animation to show" % label)

        quit_editor(ed, s, tolerance)


def main():
    args = parse_args()
    for label, depth, server_args, tolerance in DISPLAYS:
        check_display(args, label, depth, server_args, tolerance)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
