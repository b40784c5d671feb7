"""
The room and monster tools with real input on the real editor: Ctrl+Shift+C
and Ctrl+Shift+V copy a whole room over another, a click on a room's mark in
the map panel goes to it, Delete on a monster's start cell takes it out,
and Ctrl+Z in the middle of a placement gives it up.  Each is checked in the
saved world file or the title.
"""
import sys
import time

from editor_session import Session, close_to, parse_args, report
from tool_steps import (COUNTS, MONSTERS, NAMES, World, cell, click_cell, title_has, until,
                        with_key)


def prompt(picture):
    return [picture[140 + y][x] for y in range(8) for x in range(0, 288)]


def whole_room_copy(ed, s, world):
    until(lambda: click_cell(ed, 5, 5), title_has(ed, "cell 5,5 holds 99"), "cell 5,5 painted")
    ed.move_to_pixel(300, 200)
    until(lambda: ed.key("b", 40), title_has(ed, " - background 1 - "), "background 1")
    world.first_save(ed, s)

    def copy_over_room_1():
        # The copy shows nothing: each try copies in room 0 again.
        until(lambda: ed.key("Left", 40), title_has(ed, " - room 0 \""), "room 0")
        ed.key("ctrl+shift+c", 50)
        time.sleep(0.2)
        until(lambda: ed.key("Right", 40), title_has(ed, " - room 1 \""), "room 1")
        ed.key("ctrl+shift+v", 50)
        time.sleep(0.2)
    data = world.save_until(ed, lambda d: d[cell(5, 5, 1)] == 99, "room 1 saved with room 0 in it",
                            copy_over_room_1)
    assert data[1000 + 513] == 1, "background"
    assert data[1000:1512] == data[0:512], "cells"
    assert data[NAMES + 32:NAMES + 64] == data[NAMES:NAMES + 32], "name"
    assert (data[1000 + 514], data[1000 + 516]) == (0, 2), "room 1 keeps its own neighbours"


def map_click(ed, s, world):
    # Room 12's mark: column 3 of the second row.
    until(lambda: click_cell_pixel(ed, 10 + 8 * 3 + 3, 190 + 6 + 3), title_has(ed, " - room 12 \""),
          "room 12 after a click on its mark")
    until(lambda: click_cell_pixel(ed, 10 + 3, 190 + 3), title_has(ed, " - room 0 \""),
          "room 0 after a click on its mark")


def click_cell_pixel(ed, x, y):
    ed.move_to_pixel(x, y)
    ed.click(1, 60)


def place_until_state_three(ed, s):
    """M, the start click at (10, 8), the first boundary at (4, 8)."""
    until(lambda: ed.key("m", 40), lambda: close_to(ed.grab()[143][8], s.colour(69)) or
          any(close_to(c, s.colour(69)) for c in prompt(ed.grab())), "the start prompt")
    before = prompt(ed.grab())
    until(lambda: click_cell(ed, 10, 8, 1, 40), lambda: prompt(ed.grab()) != before, "the LEFT/TOP prompt")
    before = prompt(ed.grab())
    until(lambda: click_cell(ed, 4, 8, 1, 40), lambda: prompt(ed.grab()) != before, "the RIGHT prompt")


def give_up_placement(ed, s, world):
    place_until_state_three(ed, s)
    ed.move_to_pixel(300, 200)
    # Ctrl+Z: back to state 0, the world as before M; then a save shows it.
    until(lambda: ed.key("ctrl+z", 50),
          lambda: not any(close_to(c, s.colour(68)) or close_to(c, s.colour(69)) for c in prompt(ed.grab())),
          "the prompt blanked")
    # Back in state 0 a click paints (in any placement state it would not).
    data = world.save_until(ed, lambda d: d[cell(0, 15)] == 99, "a cell painted after giving up",
                            lambda: (click_cell(ed, 0, 15), ed.move_to_pixel(300, 200)))
    assert data[COUNTS] == 0, data[COUNTS]
    assert data[MONSTERS + 12:MONSTERS + 24] == bytes([251]) * 12, list(data[MONSTERS + 12:MONSTERS + 24])


def place_whole(ed, s):
    place_until_state_three(ed, s)
    before = prompt(ed.grab())
    until(lambda: click_cell(ed, 20, 8, 1, 40), lambda: prompt(ed.grab()) != before, "the frame prompt")
    ed.move_to_pixel(300, 200)
    for key in ("Return", "Return", "Return", "l"):
        before = prompt(ed.grab())
        until(lambda: ed.key(key, 40), lambda: prompt(ed.grab()) != before, "the next prompt")
    ed.key("3", 40)


def monster_delete(ed, s, world):
    place_whole(ed, s)
    data = world.save_until(ed, lambda d: d[COUNTS] == 1, "the placed monster saved")
    # Delete on its start cell (10, 8).
    ed.move_to_cell(10, 8)
    until(lambda: ed.move_to_cell(10, 8), title_has(ed, "cell 10,8"), "the pointer on the monster")
    data = world.save_until(ed, lambda d: d[COUNTS] == 0, "the monster taken out",
                            lambda: ed.key("Delete", 50))
    assert data[MONSTERS + 12:MONSTERS + 24] == bytes([251]) * 12, list(data[MONSTERS + 12:MONSTERS + 24])


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        ed = s.start_editor()
        until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
        world = World(s, "rooms.rom")
        for test in (whole_room_copy, map_click, give_up_placement, monster_delete):
            try:
                test(ed, s, world)
            except AssertionError as e:
                failures.append("%s: %s" % (test.__name__, e))
                break
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
