"""
A whole user journey with the real editor and real input: paint cells by
dragging, erase one, mark a cell, name the room, move to room 10, place a
monster along a column, save, quit; then start the editor again in the same
folder, load, and check that the screen shows what the first session showed
and that saving again gives the same file byte for byte.

Every step waits for what it should show on screen (or on disk) before the
next one; keys are held only as long as a tap must last.
"""
import os
import sys
import time

from editor_session import (DEADLINE, FIRST_KEY_RETRY, Session, area, close_to, parse_args,
                            room_cell, wait_until)

WORLD_FILE_SIZE = 68810
NAMES_OFFSET = 60000
MONSTERS_OFFSET = 62240
COUNTS_OFFSET = 68740

ROOM_NAME = "journey room number zero in test"
FILE_NAME = "journey.dat"
AGAIN_NAME = "again.dat"
PAINTED = [(2, 2), (3, 2), (4, 2), (5, 2), (6, 2)]
ERASED = (4, 2)
MARKED = (5, 2)
EMPTY = (5, 4)            # stays empty: where the pointer shows what a click does
START, TOP, LOW = (12, 8), (12, 3), (12, 13)
POINTER_CELL = (31, 15)   # where the pointer rests off the room view
REST = (300, 230)         # a picture pixel off the room view


# ---------------------------------------------------------------------------
# Looking at the picture
# ---------------------------------------------------------------------------

def prompt_line(picture):
    return area(picture, 0, 140, 287, 147)


def has_colour(pixels, rgb):
    return any(close_to(p, rgb) for p in pixels)


class Looks:
    """Colours of the session's palette and the animated ones."""

    def __init__(self, session):
        self.s = session
        six = [(29, 0, 29), (40, 0, 40), (0, 0, 0), (0, 0, 20), (0, 0, 30), (0, 0, 40), (0, 0, 50)]
        self.animated = [tuple(v * 255 // 63 for v in c) for c in six]

    def colour(self, index):
        return self.s.colour(index)

    def is_animated(self, rgb):
        return any(close_to(rgb, a) for a in self.animated)

    def same(self, a, b):
        """Two pictures of the same pixels, palette animation aside."""
        return all(close_to(p, q) or (self.is_animated(p) and self.is_animated(q))
                   for p, q in zip(a, b))


def room_view(picture):
    """The room view without the pointer's cell."""
    px, py = POINTER_CELL
    return [picture[y][x] for y in range(128) for x in range(256)
            if not (px * 8 <= x < px * 8 + 8 and py * 8 <= y < py * 8 + 8)]


# ---------------------------------------------------------------------------
# Input that waits for its effect
# ---------------------------------------------------------------------------

def echo_shown(picture, looks, index):
    """Whether echo cell `index` of the input box holds a typed key."""
    return not all(close_to(p, looks.colour(69)) for p in area(picture, index * 8, 130,
                                                                 index * 8 + 7, 137))


def type_entry(ed, looks, text, first_deadline=DEADLINE):
    """Types `text` into a text entry that has just opened.  The entry drops
    what is typed in its first 500 ms, so the first key is typed again until
    its echo shows (each time only once a taken key's echo would surely
    show, or it would be typed twice); the rest follow it."""
    def key_name(ch):
        return ch if ch.isalnum() else {".": "period", " ": "space"}[ch]

    deadline = time.monotonic() + first_deadline
    while True:
        ed.key(key_name(text[0]), 30)
        try:
            ed.wait_for_picture(lambda p: echo_shown(p, looks, 0), FIRST_KEY_RETRY,
                                "the first key's echo")
            break
        except AssertionError:
            if time.monotonic() > deadline:
                raise
    for ch in text[1:]:
        ed.key(key_name(ch), 30)
        time.sleep(0.02)


def press_until(ed, looks, button_or_key, what, region, predicate=None, timeout=DEADLINE):
    """Holds a button or key until the region changes (and predicate holds),
    then lets go: for steps that look at input only after a wait."""
    before = region(ed.grab())
    kind, name = button_or_key
    if kind == "button":
        ed.button(name, True)
    else:
        ed.display.run("xdotool", "keydown", name)
    try:
        return ed.wait_for_picture(
            lambda p: region(p) != before and (predicate is None or predicate(p)), timeout, what)
    finally:
        if kind == "button":
            ed.button(name, False)
        else:
            ed.display.run("xdotool", "keyup", name)


def key_and_wait_prompt(ed, key, what, colour_rgb=None, hold_ms=50, timeout=DEADLINE, retry=4):
    """Taps a key until the prompt line changes (to a text in the given
    colour).  A step that has just shown its prompt may still be in its
    500 ms wait and miss the tap; a tap it takes shows within about that
    wait, so the tap is repeated only after well over it."""
    before = prompt_line(ed.grab())
    changed = lambda p: prompt_line(p) != before and (
        colour_rgb is None or has_colour(prompt_line(p), colour_rgb))
    deadline = time.monotonic() + timeout
    while True:
        ed.key(key, hold_ms)
        try:
            return ed.wait_for_picture(changed, retry, what)
        except AssertionError:
            if time.monotonic() > deadline:
                raise


def tap_until(ed, key, changed, what, hold_ms=50, retry=4, timeout=DEADLINE):
    """Taps a key until changed(picture before, picture now) holds.  The
    editor polls its keys, so a tap made while it is busy can go unseen; one
    it takes shows well within `retry` even on a loaded machine, so a tap is
    repeated only then (a repeat too early would be taken twice)."""
    before = ed.grab()
    deadline = time.monotonic() + timeout
    while True:
        ed.key(key, hold_ms)
        try:
            return ed.wait_for_picture(lambda p: changed(before, p), retry, what)
        except AssertionError:
            if time.monotonic() > deadline:
                raise


def retry_until(action, check, what, retry=4, timeout=DEADLINE):
    """Does `action` until `check()` holds: for input whose effect is the
    same however often it is taken."""
    deadline = time.monotonic() + timeout
    while True:
        action()
        try:
            return wait_until(check, retry, what)
        except AssertionError:
            if time.monotonic() > deadline:
                raise


def map_mark_on(picture, looks, room):
    x, y = 10 + 8 * (room % 9), 190 + 6 * (room // 9)
    return has_colour(area(picture, x, y, x + 7, y + 5), looks.colour(14))


def strip_tiles(picture):
    return area(picture, 270, 16, 277, 143)


def page_monster_strip(ed, frame):
    """KEY_D pages the monster strip on to `frame` (KEY_E back, should a
    tap be taken twice), as the title says; then the strip shows it."""
    region = lambda p: area(p, 310, 16, 325, 31)
    before = region(ed.grab())
    ed.tap_to_title_number("frame", frame, "d", "e", "frame %d" % frame)
    ed.wait_for_picture(lambda p: region(p) != before, DEADLINE, "the monster strip to page")


def to_room_10(ed, looks):
    """One room right, one down, each as the title says it (an arrow the
    editor saw held past its repeat is taken back); then the map shows it."""
    ed.tap_to_title_number("room", 1, "Right", "Left", "room 1")
    ed.wait_for_picture(lambda p: map_mark_on(p, looks, 1), DEADLINE, "room 1 on the map")
    ed.tap_to_title_number("room", 10, "Down", "Up", "room 10")
    ed.wait_for_picture(lambda p: map_mark_on(p, looks, 10), DEADLINE, "room 10 on the map")


def save_as(ed, looks, folder, name):
    key_and_wait_prompt(ed, "s", "the save prompt", looks.colour(8))
    type_entry(ed, looks, name)
    ed.key("Return", 50)
    path = os.path.join(folder, name)
    wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == WORLD_FILE_SIZE,
               DEADLINE, "the saved file " + name)
    # The entry ends with its thank-you and a wait: let it pass before the
    # next key.
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), looks.colour(8)), DEADLINE,
                        "the thank-you to be blanked")
    return open(path, "rb").read()


# ---------------------------------------------------------------------------
# The first session
# ---------------------------------------------------------------------------

def first_session(s, looks):
    ed = s.start_editor()
    background = looks.colour(0)
    ed.wait_for_picture(lambda p: map_mark_on(p, looks, 0), DEADLINE, "the map with room 0")
    seen = {}

    # Paint a row of cells by dragging with the left button held, from off
    # the room view (where the button does nothing) across the row.  The
    # editor paints a cell in the pass in which it first sees the pointer
    # there, so the pointer showing in a cell means that cell is painted.
    ed.move_to_pixel(*REST)
    ed.button(1, True)
    for c in PAINTED:
        ed.move_to_cell(*c)
        ed.wait_for_picture(lambda p: room_cell(p, *c) != [background] * 64, DEADLINE,
                            "the pointer in %s" % (c,))
    ed.button(1, False)
    ed.move_to_pixel(*REST)
    ed.wait_for_picture(lambda p: all(looks.same(room_cell(p, *c), area(p, 270, 16, 277, 23))
                                      for c in PAINTED), DEADLINE, "the dragged cells painted")

    # Erase one with the right button, letting go off the room view.
    def right_click_erased():
        ed.move_to_cell(*ERASED)
        ed.button(3, True)
        time.sleep(0.06)
        ed.move_to_pixel(*REST)
        ed.button(3, False)
    retry_until(right_click_erased, lambda: room_cell(ed.grab(), *ERASED) == [background] * 64,
                "the erased cell")

    # Mark a painted cell: X arms marking, the next left click records it.
    # Over an empty cell the armed pointer shows the marker without the tile,
    # and the tile again once the click has been taken.
    ed.move_to_cell(*EMPTY)
    painting_pointer = ed.wait_for_picture(lambda p: room_cell(p, *EMPTY) != [background] * 64,
                                           DEADLINE, "the pointer over an empty cell")
    painting_pointer = room_cell(painting_pointer, *EMPTY)
    tap_until(ed, "x", lambda before, p: room_cell(p, *EMPTY) != painting_pointer,
              "the marking pointer", hold_ms=60)

    def click_marked():
        ed.move_to_cell(*MARKED)
        ed.click(1, 60)
        ed.move_to_cell(*EMPTY)
    retry_until(click_marked, lambda: room_cell(ed.grab(), *EMPTY) == painting_pointer,
                "the painting pointer after the mark")
    ed.move_to_pixel(*REST)

    # Name the room: 32 characters, echoed in the input box, and Enter.
    key_and_wait_prompt(ed, "n", "the name prompt", looks.colour(8))
    type_entry(ed, looks, ROOM_NAME)
    ed.wait_for_picture(lambda p: echo_shown(p, looks, len(ROOM_NAME) - 1), DEADLINE,
                        "the name's last character")
    ed.key("Return", 50)
    pic = ed.wait_for_picture(lambda p: not has_colour(area(p, 0, 130, 255, 137), looks.colour(69))
                              and has_colour(area(p, 0, 130, 255, 137), looks.colour(4)),
                              DEADLINE, "the room's new name on the name line")
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), looks.colour(8)), DEADLINE,
                        "the thank-you to be blanked")
    pic = ed.grab()
    seen["room 0"] = room_view(pic)
    seen["name line"] = area(pic, 0, 130, 255, 137)
    for c in PAINTED:
        if c != ERASED:
            assert room_cell(pic, *c) != [background] * 64, c
    ed.save_png(os.path.join(s.folder, "journey-room0.png"))

    to_room_10(ed, looks)

    # Pick frame 2 in the monster strip.
    for frame in (1, 2):
        page_monster_strip(ed, frame)

    # Place a monster patrolling a column.
    key_and_wait_prompt(ed, "m", "Select Start Position", looks.colour(69))
    ed.move_to_cell(*START)
    time.sleep(0.06)
    press_until(ed, looks, ("button", 1), "the first boundary prompt", prompt_line)
    ed.move_to_cell(*TOP)
    time.sleep(0.06)
    press_until(ed, looks, ("button", 1), "the low boundary prompt", prompt_line,
                lambda p: has_colour(prompt_line(p), looks.colour(68)))
    ed.move_to_cell(*LOW)
    time.sleep(0.06)
    press_until(ed, looks, ("button", 1), "the last left frame prompt", prompt_line,
                lambda p: has_colour(prompt_line(p), looks.colour(67)))
    # Three frames, stepping the strip between them: each Enter is taken,
    # then the next prompt follows after a 500 ms wait.
    key_and_wait_prompt(ed, "Return", "the last right frame prompt")
    page_monster_strip(ed, 3)
    key_and_wait_prompt(ed, "Return", "the first right frame prompt")
    page_monster_strip(ed, 4)
    key_and_wait_prompt(ed, "Return", "the direction prompt")
    key_and_wait_prompt(ed, "l", "the speed prompt")
    # The last step waits 1000 ms; then plain editing, and the palette,
    # move on again (the wizard holds the animation still).
    ed.move_to_pixel(*REST)
    tap_until(ed, "3", lambda before, p: strip_tiles(p) != strip_tiles(before),
              "the palette to move again", retry=2.5)
    pic = ed.grab()
    seen["room 10"] = room_view(pic)
    # The marker's lines (colour 4) run up and down the start column.
    column = area(pic, 88, 0, 111, 127)
    assert has_colour(column, looks.colour(4)), "no boundary lines in the start column"
    ed.save_png(os.path.join(s.folder, "journey-room10.png"))

    saved = save_as(ed, looks, s.folder, FILE_NAME)

    # Quit: Esc asks, Y (held past the question's wait) ends it.
    key_and_wait_prompt(ed, "Escape", "the quit question", looks.colour(68))
    retry_until(lambda: ed.key("y", 700), lambda: ed.proc.poll() is not None, "the editor to end",
                retry=3)
    assert ed.wait_exit(DEADLINE) == 0
    return saved, seen


# ---------------------------------------------------------------------------
# What the file must hold
# ---------------------------------------------------------------------------

def check_file(data):
    assert len(data) == WORLD_FILE_SIZE, len(data)
    room0 = data[0:1000]
    tiles = {room0[r * 32 + c] for (c, r) in PAINTED if (c, r) != ERASED}
    assert len(tiles) == 1 and 0 not in tiles, tiles
    assert room0[ERASED[1] * 32 + ERASED[0]] == 0
    painted = {r * 32 + c for (c, r) in PAINTED if (c, r) != ERASED}
    assert all(room0[i] == 0 for i in range(512) if i not in painted), "stray paint in room 0"
    assert (room0[532], room0[533], room0[534]) == (MARKED[0], MARKED[1], 32), room0[532:535]
    assert data[NAMES_OFFSET:NAMES_OFFSET + 32] == ROOM_NAME.encode()
    room10 = data[10000:11000]
    assert (room10[514], room10[516], room10[517], room10[518]) == (9, 11, 19, 1)
    assert data[COUNTS_OFFSET + 10] == 1
    assert all(data[COUNTS_OFFSET + r] == 0 for r in range(70) if r != 10)
    record = list(data[MONSTERS_OFFSET + 10 * 96 + 12:MONSTERS_OFFSET + 10 * 96 + 24])
    # start col, boundary cols + 1, rows - 1, frames + 1, speed, direction (1 = left)
    want = [START[0], TOP[0] + 1, LOW[0] + 1, START[1] - 1, TOP[1] - 1, LOW[1] - 1,
            3, 3, 4, 5, 3, 1]
    assert record == want, (record, want)


# ---------------------------------------------------------------------------
# The second session
# ---------------------------------------------------------------------------

def second_session(s, looks, saved, seen):
    ed = s.start_editor()
    ed.wait_for_picture(lambda p: map_mark_on(p, looks, 0), DEADLINE, "the map with room 0")
    key_and_wait_prompt(ed, "l", "the load prompt", looks.colour(8))
    type_entry(ed, looks, FILE_NAME)
    ed.key("Return", 50)
    ed.move_to_pixel(*REST)
    # The load ends by drawing the room's name over the input box.
    pic = ed.wait_for_picture(
        lambda p: not has_colour(area(p, 0, 130, 255, 137), looks.colour(69)) and
        not has_colour(prompt_line(p), looks.colour(8)), DEADLINE, "the loaded room's name")
    pic = ed.wait_for_picture(lambda p: looks.same(room_view(p), seen["room 0"]), DEADLINE,
                              "room 0 as the first session showed it")
    assert looks.same(area(pic, 0, 130, 255, 137), seen["name line"]), "the name line differs"
    assert not has_colour(prompt_line(pic), looks.colour(68)), "the load said it failed"

    to_room_10(ed, looks)
    ed.wait_for_picture(lambda p: looks.same(room_view(p), seen["room 10"]), DEADLINE,
                        "room 10 as the first session showed it")

    again = save_as(ed, looks, s.folder, AGAIN_NAME)
    assert again == saved, "the world saved again differs from the file it was loaded from"
    ed.close()


def main():
    args = parse_args()
    with Session(args) as s:
        looks = Looks(s)
        saved, seen = first_session(s, looks)
        check_file(saved)
        second_session(s, looks, saved, seen)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
