"""
The window at any size, with real input on the real editor: resized (or
made full screen with F11, which a window manager grants), the picture is
drawn at the largest whole scale that fits, centred, the border black, and
the picture itself is the same pixel for pixel; the pointer maps to the
same cell at every size, to the first and last window pixel of a cell;
on a large display too, at scales 9 to 11.
"""
import subprocess
import sys
import time

from editor_session import DEADLINE, PICTURE_H, PICTURE_W, Session, parse_args, report, wait_until
from tool_steps import still_picture, title_has, until


LARGE_DISPLAY = (3960, 2640)


def geometry(ed):
    out = ed.display.run("xdotool", "getwindowgeometry", ed.window).decode()
    for line in out.splitlines():
        if "Geometry:" in line:
            w, h = line.split(":")[1].strip().split("x")
            return int(w), int(h)
    return None


def fit(w, h):
    """The scale and top-left window pixel the picture must have."""
    scale = max(1, min(w // PICTURE_W, h // PICTURE_H))
    return scale, max(0, (w - PICTURE_W * scale) // 2), max(0, (h - PICTURE_H * scale) // 2)


def window_pixels(ed):
    raw = ed.display.run("import", "-window", ed.window, "-depth", "8", "ppm:-")
    parts = raw.split(maxsplit=4)
    return int(parts[1]), int(parts[2]), parts[4]


def picture_at(ed, scale, x0, y0):
    """The editor's picture as the window shows it at `scale` from (x0, y0):
    every window pixel of each picture pixel must be alike; None if not."""
    width, height, pixels = window_pixels(ed)
    if width < x0 + PICTURE_W * scale or height < y0 + PICTURE_H * scale:
        return None
    picture = []
    for y in range(PICTURE_H):
        row = []
        for x in range(PICTURE_W):
            corners = set()
            for dy in (0, scale - 1):
                for dx in (0, scale - 1):
                    i = ((y0 + y * scale + dy) * width + x0 + x * scale + dx) * 3
                    corners.add(bytes(pixels[i:i + 3]))
            if len(corners) != 1:
                return None
            row.append(tuple(corners.pop()))
        picture.append(row)
    return picture


def border_black(ed, scale, x0, y0):
    width, height, pixels = window_pixels(ed)
    x1, y1 = x0 + PICTURE_W * scale, y0 + PICTURE_H * scale
    probes = [(x0 - 1, y0 + 5), (x1, y0 + 5), (x0 + 5, y0 - 1), (x0 + 5, y1), (0, 0),
              (width - 1, height - 1)]
    for x, y in probes:
        if 0 <= x < width and 0 <= y < height and (x < x0 or x >= x1 or y < y0 or y >= y1):
            i = (y * width + x) * 3
            if bytes(pixels[i:i + 3]) != b"\0\0\0":
                return False
    return True


def check_size(ed, want_picture, w, h):
    """The window resized to w x h: the picture placed by fit(), alike, the
    border black, the pointer's cell exact at cell edges."""
    ed.display.run("xdotool", "windowsize", ed.window, str(w), str(h))
    wait_until(lambda: geometry(ed) == (w, h), DEADLINE, "the window at %dx%d" % (w, h))
    scale, x0, y0 = fit(w, h)
    ed.display.run("xdotool", "mousemove", "--window", ed.window, str(w - 1), str(h - 1))
    shown = wait_until(lambda: (lambda p: p if p == want_picture else None)(picture_at(ed, scale, x0, y0)),
                       DEADLINE, "the picture at scale %d from (%d, %d) in %dx%d" % (scale, x0, y0, w, h))
    assert border_black(ed, scale, x0, y0), "the border at %dx%d is not black" % (w, h)
    del shown
    cell = 8 * scale
    for col, row, dx, dy in ((12, 5, 0, 0), (12, 5, cell - 1, cell - 1), (0, 0, 0, 0),
                             (31, 15, cell - 1, cell - 1)):
        px, py = x0 + col * cell + dx, y0 + row * cell + dy
        until(lambda: ed.display.run("xdotool", "mousemove", "--window", ed.window, str(px), str(py)),
              title_has(ed, " - cell %d,%d holds " % (col, row)),
              "cell %d,%d at window pixel %d,%d in %dx%d" % (col, row, px, py, w, h))
    # A pixel just outside the room view, left of the picture's corner: no cell.
    if x0 > 0:
        until(lambda: ed.display.run("xdotool", "mousemove", "--window", ed.window, str(x0 - 1), str(y0 + 4)),
              lambda: " - cell " not in ed.title(), "no cell left of the picture")


def resizing(s, ed):
    ed.move_to_pixel(300, 200)
    until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
    ed.move_to_pixel(300, 200)
    want = still_picture(ed)
    for w, h in ((1000, 700), (400, 300), (1100, 800), (360, 240), (1279, 1000)):
        check_size(ed, want, w, h)
    # A click after a resize paints the cell it is over.
    scale, x0, y0 = fit(1279, 1000)
    px, py = x0 + 7 * 8 * scale + 3, y0 + 3 * 8 * scale + 3
    until(lambda: (ed.display.run("xdotool", "mousemove", "--window", ed.window, str(px), str(py)),
                   ed.click(1, 60)), title_has(ed, " - cell 7,3 holds 99 - "), "cell 7,3 painted")


def large_scales(s, ed):
    """On a display of 3960 x 2640: the X image the picture is sent through
    is sized by the scale, up to its largest at scale 11, so the picture is
    checked below and at that size, and back at scale 3."""
    ed.move_to_pixel(300, 200)
    until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
    ed.move_to_pixel(300, 200)
    want = still_picture(ed)
    for w, h in ((3240, 2160), (3600, 2400), (3960, 2640), (1080, 720)):
        check_size(ed, want, w, h)


def full_screen(s, args):
    """F11 under a window manager (openbox): the whole screen, the picture
    at the largest scale centred in it; F11 again: the window as it was."""
    # The editor first (it finds its window and settles its pointer on a
    # display without decorations), then the manager, which takes it over.
    ed = s.start_editor()
    manager = subprocess.Popen(["openbox"], env=s.display.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wait_until(lambda: b"openbox" in s.display.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                      check=False) or
                   b"window id" in s.display.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False),
                   DEADLINE, "the window manager")
        time.sleep(0.5)
        ed.display.run("xdotool", "windowactivate", "--sync", ed.window, check=False)
        ed.display.run("xdotool", "windowfocus", "--sync", ed.window, check=False)
        before = geometry(ed)
        ed.move_to_pixel(300, 200)
        # Tile 99 first, as the resizing does: with the first tile's
        # animated colours in the strip two grabs are alike only when both
        # fall within one step of the animation, which a loaded machine
        # seldom manages.
        until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
        want = still_picture(ed)
        screen = tuple(int(v) for v in s.display.run("xdotool", "getdisplaygeometry").split())
        until(lambda: ed.key("F11", 50), lambda: geometry(ed) == screen, "the window full screen")
        scale, x0, y0 = fit(*screen)
        ed.display.run("xdotool", "mousemove", "--window", ed.window, "2", "2")
        wait_until(lambda: picture_at(ed, scale, x0, y0) == want, DEADLINE,
                   "the picture at scale %d from (%d, %d) full screen" % (scale, x0, y0))
        assert border_black(ed, scale, x0, y0), "the border full screen is not black"
        px, py = x0 + 20 * 8 * scale + 1, y0 + 9 * 8 * scale + 1
        until(lambda: ed.display.run("xdotool", "mousemove", "--window", ed.window, str(px), str(py)),
              title_has(ed, " - cell 20,9 holds "), "cell 20,9 full screen")
        ed.move_to_pixel(300, 200)
        until(lambda: ed.key("F11", 50), lambda: geometry(ed) == before, "the window back at its size")
        scale, x0, y0 = fit(*before)
        wait_until(lambda: picture_at(ed, scale, x0, y0) == want, DEADLINE, "the picture back in the window")
    finally:
        manager.terminate()
        manager.wait(5)


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        ed = s.start_editor()
        for name, test in (("resizing", lambda: resizing(s, ed)),):
            try:
                test()
            except AssertionError as e:
                failures.append("%s: %s" % (name, e))
        ed.close()
    with Session(args, size=LARGE_DISPLAY) as s:
        ed = s.start_editor()
        try:
            large_scales(s, ed)
        except AssertionError as e:
            failures.append("large_scales: %s" % e)
        ed.close()
    with Session(args) as s:
        try:
            full_screen(s, args)
        except AssertionError as e:
            failures.append("full_screen: %s" % e)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
