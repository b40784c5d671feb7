"""
A press made while the editor waits acts where it was made, on the real
editor under Xvfb:

- a stroke dragged from column 2 to 12 right after the speed key of a
  placement (inside its 1 s wait) paints all of columns 2 to 12;
- a Ctrl+drag from 14,12 to 16,14 right after a room name's Enter (inside
  the entry's last 500 ms) selects 14,12 to 16,14: Delete then empties just
  those cells of a filled room.

Every wait is for something expected on the screen or in the title, with a
deadline; the only fixed pauses are how long a key is held and the gaps a
quick user leaves.
"""
import sys
import time

from editor_session import Session, area, close_to, parse_args, quit_editor, report
from tool_steps import until, with_key

STROKE_ROW = 12


def middle(picture, col, row):
    """The middle of a room cell, which no selection outline touches."""
    return area(picture, col * 8 + 2, row * 8 + 2, col * 8 + 5, row * 8 + 5)


def empty_cell(ed):
    """The middle of an empty cell, the pointer off the room view."""
    ed.move_to_pixel(300, 200)
    time.sleep(0.3)
    return middle(ed.grab(), 5, 5)


def painted(picture, col, row, empty):
    return middle(picture, col, row) != empty


def prompt_has(picture, colour):
    return any(close_to(picture[y][x], colour) for y in range(140, 148) for x in range(0, 256))


def place_up_to_the_speed(s, ed):
    """A placement in room 0 up to its speed prompt, each step once the
    prompt of the one before shows and its wait is over."""
    def step(action, colour, what):
        action()
        ed.wait_for_picture(lambda p: prompt_has(p, s.colour(colour)), 5, what)
        time.sleep(0.7)

    ed.move_to_cell(20, 3)
    step(lambda: ed.key("m", 40), 69, "Select Start Position")
    step(lambda: ed.click(1, 40), 69, "Select LEFT/TOP boundry")
    ed.move_to_cell(18, 3)
    step(lambda: ed.click(1, 40), 68, "Now Select RIGHT boundry")
    ed.move_to_cell(24, 3)
    step(lambda: ed.click(1, 40), 67, "Now Select Last LEFT Frame")
    for _ in range(3):
        ed.key("Return", 40)
        time.sleep(0.8)
    ed.key("l", 40)
    time.sleep(0.8)


def stroke_after_the_speed_key(s):
    ed = s.start_editor()
    empty = empty_cell(ed)
    place_up_to_the_speed(s, ed)
    ed.key("3", 40)
    # Inside the speed key's 1 s wait: press at column 2, drag to 12.
    ed.move_to_cell(2, STROKE_ROW)
    ed.button(1, True)
    for col in range(3, 13):
        time.sleep(0.02)
        ed.move_to_cell(col, STROKE_ROW)
    try:
        ed.wait_for_picture(lambda p: painted(p, 12, STROKE_ROW, empty), 10,
                            "the stroke's last cell painted")
        time.sleep(0.3)
    finally:
        ed.button(1, False)
    # The pointer off the room view, where it covers no cell.
    ed.move_to_pixel(300, 200)
    time.sleep(0.3)
    picture = ed.grab()
    missing = [c for c in range(2, 13) if not painted(picture, c, STROKE_ROW, empty)]
    assert not missing, "columns %s of the stroke are not painted" % missing
    quit_editor(ed, s)


def selection_after_a_names_enter(s):
    ed = s.start_editor()
    empty = empty_cell(ed)
    ed.move_to_cell(5, 5)
    # Shift+click fills the empty room with the current tile (given again
    # until it shows: a click the editor read in one go is never seen).
    until(lambda: with_key(ed, "shift", lambda: ed.click(1, 40)),
          lambda: painted(ed.grab(), 31, 15, empty), "the room filled")
    ed.key("n", 40)
    time.sleep(0.6)
    ed.type_text("Hall")
    ed.key("Return", 30)
    # Inside the entry's last 500 ms: Ctrl held, press at 14,12, drag to 16,14.
    ed.move_to_cell(14, 12)
    ed.display.run("xdotool", "keydown", "ctrl")
    ed.button(1, True)
    for col, row in ((15, 13), (16, 14)):
        time.sleep(0.03)
        ed.move_to_cell(col, row)
    time.sleep(1.2)
    ed.button(1, False)
    ed.display.run("xdotool", "keyup", "ctrl")
    time.sleep(0.3)
    ed.key("Delete", 40)
    selected = [(c, r) for c in range(14, 17) for r in range(12, 15)]
    around = [(13, 12), (17, 14), (14, 11), (16, 15), (13, 11)]
    ed.move_to_pixel(300, 200)
    ed.wait_for_picture(lambda p: not painted(p, 16, 14, empty), 10, "16,14 emptied")
    time.sleep(0.3)
    picture = ed.grab()
    kept = [c for c in selected if painted(picture, c[0], c[1], empty)]
    lost = [c for c in around if not painted(picture, c[0], c[1], empty)]
    assert not kept, "cells %s of the selection 14,12 to 16,14 are still filled" % kept
    assert not lost, "cells %s outside the selection were emptied" % lost
    quit_editor(ed, s)


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        for check in (stroke_after_the_speed_key, selection_after_a_names_enter):
            try:
                check(s)
            except AssertionError as e:
                failures.append("%s: %s" % (check.__name__, e))
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
