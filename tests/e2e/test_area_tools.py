"""
The area tools with real input on the real editor: Shift+click fills and
empties, Ctrl+drag selects, Ctrl+C copies and Ctrl+V floats the copy, a click
placing it (clipped at the room's edge), Ctrl+X cuts, Delete empties; Ctrl+S saves at once (the first
time through the S entry); Ctrl+C never asks to clear the room; the title
names the pointer's cell.  Each is checked in the saved world file or the
title.
"""
import sys
import time

from editor_session import Session, close_to, parse_args, report
from tool_steps import World, cell, click_cell, drag, title_has, until, with_key


def status_names_the_cell(ed, s, world):
    ed.move_to_cell(12, 5)
    until(lambda: ed.move_to_cell(12, 5), title_has(ed, " - cell 12,5 holds 0 - "), "the cell in the title")
    ed.move_to_pixel(300, 200)
    until(lambda: ed.move_to_pixel(300, 200), lambda: " - cell " not in ed.title(),
          "the title without a cell off the room view")


def ctrl_c_is_no_clear(ed, s, world):
    click_cell(ed, 2, 2)
    until(lambda: click_cell(ed, 2, 2), title_has(ed, "holds 99"), "a painted cell")
    ed.key("ctrl+c", 60)
    time.sleep(0.8)
    picture = ed.grab()
    assert not any(close_to(picture[140 + y][x], s.colour(68)) for y in range(8)
                   for x in range(0, 240)), "Ctrl+C asked to clear"
    world.first_save(ed, s)
    assert world.read()[cell(2, 2)] == 99


def fill(ed, s, world):
    # Shift+left over the empty area: every empty cell of the room is 99.
    data = world.save_until(ed, lambda d: d[cell(20, 10)] == 99, "the fill saved",
                            lambda: with_key(ed, "shift", lambda: click_cell(ed, 20, 10)))
    assert all(b == 99 for b in data[0:512]), "not the whole room"
    # Shift+right empties it all again (every cell holds 99 now).
    data = world.save_until(ed, lambda d: d[cell(0, 0)] == 0, "the emptying saved",
                            lambda: with_key(ed, "shift", lambda: click_cell(ed, 0, 0, 3)))
    assert all(b == 0 for b in data[0:512]), "not the whole room emptied"


def paste_at(ed, col, row):
    """Ctrl+V floats the copy at the pointer; a left click there places it."""
    ed.key("ctrl+v", 60)
    time.sleep(0.2)
    click_cell(ed, col, row)


def select_copy_paste_cut_delete(ed, s, world):
    for col, row in ((1, 1), (2, 1), (1, 2)):
        until(lambda: click_cell(ed, col, row), title_has(ed, "cell %d,%d holds 99" % (col, row)),
              "cell %d,%d painted" % (col, row))
    with_key(ed, "ctrl", lambda: drag(ed, 1, 1, 2, 2))
    ed.key("ctrl+c", 60)
    # Paste at (31, 15): only the copy's top-left cell is inside the room.
    ed.move_to_cell(31, 15)
    until(lambda: ed.move_to_cell(31, 15), title_has(ed, "cell 31,15"), "the pointer at 31,15")
    data = world.save_until(ed, lambda d: d[cell(31, 15)] == 99, "the paste saved",
                            lambda: paste_at(ed, 31, 15))
    painted = [i for i in range(512) if data[i]]
    assert painted == [cell(1, 1), cell(2, 1), cell(1, 2), cell(31, 15)], painted
    # The selection is still shown: Ctrl+X empties it.
    ed.move_to_pixel(300, 200)
    data = world.save_until(ed, lambda d: d[cell(1, 1)] == 0, "the cut saved",
                            lambda: ed.key("ctrl+x", 60))
    assert [i for i in range(512) if data[i]] == [cell(31, 15)]
    # What was cut goes in at (10, 10); then Delete on a selection of it.
    ed.move_to_cell(10, 10)
    until(lambda: ed.move_to_cell(10, 10), title_has(ed, "cell 10,10"), "the pointer at 10,10")
    data = world.save_until(ed, lambda d: d[cell(10, 10)] == 99, "the second paste saved",
                            lambda: paste_at(ed, 10, 10))
    assert [i for i in range(512) if data[i]] == [cell(10, 10), cell(11, 10), cell(10, 11),
                                                  cell(31, 15)]
    with_key(ed, "ctrl", lambda: drag(ed, 10, 10, 11, 10))
    ed.move_to_pixel(300, 200)
    data = world.save_until(ed, lambda d: d[cell(10, 10)] == 0, "the delete saved",
                            lambda: ed.key("Delete", 60))
    assert [i for i in range(512) if data[i]] == [cell(10, 11), cell(31, 15)]


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        ed = s.start_editor()
        until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
        world = World(s, "tools.rom")
        for test in (status_names_the_cell, ctrl_c_is_no_clear, fill, select_copy_paste_cut_delete):
            try:
                test(ed, s, world)
            except AssertionError as e:
                failures.append("%s: %s" % (test.__name__, e))
                break
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
