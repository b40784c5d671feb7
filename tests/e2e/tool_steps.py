"""
Steps the tools' end-to-end tests share: doing something until the editor
shows it was done, saving with Ctrl+S and reading the world file back,
modifier keys held around a click or a drag, and pictures compared pixel
for pixel with the animated colours out of view.
"""
import os
import time

from editor_session import DEADLINE, close_to, wait_until

WORLD_SIZE = 68810
NAMES, MONSTERS, COUNTS = 60000, 62240, 68740


def until(act, check, what, tries=8, wait=4):
    """Does act() until check() holds: a key or click given while the
    editor sat in a wait may come too late for the pass that looks.  What
    the editor took shows within `wait` even on a loaded machine; giving it
    again sooner could take it twice (a toggle such as Tab undone)."""
    for _ in range(tries):
        act()
        try:
            return wait_until(check, wait, what)
        except AssertionError:
            pass
    raise AssertionError("the editor never showed " + what)


def cell(col, row, room=0):
    """The world file's offset of a cell."""
    return room * 1000 + row * 32 + col


def title_has(ed, text):
    return lambda: text in ed.title()


class World:
    """The world file the tests save to with Ctrl+S."""

    def __init__(self, session, name):
        self.path = os.path.join(session.folder, name)
        self.name = name

    def read(self):
        if not os.path.exists(self.path) or os.path.getsize(self.path) != WORLD_SIZE:
            return None
        return open(self.path, "rb").read()

    def first_save(self, ed, session):
        """Ctrl+S with no file of its own opens the S entry: the name typed
        and Enter save there."""
        until(lambda: ed.key("ctrl+s", 50), lambda: close_to(ed.grab()[133][4], session.colour(69)),
              "the save entry's input box")
        ed.type_into_entry(self.name, session.colour(4))
        ed.key("Return", 40)
        return wait_until(self.read, DEADLINE, "the first save")

    def save_until(self, ed, check, what, act=None):
        """act() (if given) and Ctrl+S until the file holds what check(bytes)
        wants: act must be one that can be given twice."""
        def step():
            if act:
                act()
                time.sleep(0.1)
            ed.key("ctrl+s", 50)
        return until(step, lambda: (lambda d: d if d is not None and check(d) else None)(self.read()),
                     what)


def with_key(ed, key, act):
    """act() with `key` held around it."""
    ed.display.run("xdotool", "keydown", key)
    try:
        act()
    finally:
        ed.display.run("xdotool", "keyup", key)


def click_cell(ed, col, row, button=1, hold_ms=60):
    ed.move_to_cell(col, row)
    ed.click(button, hold_ms)


def drag(ed, col0, row0, col1, row1):
    """The left button pressed on one cell, moved to another, let go."""
    ed.move_to_cell(col0, row0)
    time.sleep(0.05)
    ed.button(1, True)
    time.sleep(0.08)
    ed.move_to_cell((col0 + col1) // 2, (row0 + row1) // 2)
    time.sleep(0.05)
    ed.move_to_cell(col1, row1)
    time.sleep(0.08)
    ed.button(1, False)


def still_picture(ed):
    """Two grabs alike: the picture with nothing moving (the tile strip on
    tile 99 shows no animated colour)."""
    def look():
        a = ed.grab()
        b = ed.grab()
        return a if a == b else None
    return wait_until(look, DEADLINE, "a still picture")


def differences(a, b, limit=5):
    """The first pixels where two pictures differ, as text ("" when none)."""
    out = []
    for y in range(len(a)):
        for x in range(len(a[0])):
            if a[y][x] != b[y][x]:
                out.append("(%d, %d) %s / %s" % (x, y, a[y][x], b[y][x]))
                if len(out) == limit:
                    return "; ".join(out)
    return "; ".join(out)
