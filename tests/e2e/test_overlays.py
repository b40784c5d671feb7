"""
The tile picker (Tab), the eyedropper (middle click) and the world overview
(F2) with real input on the real editor: what the title names while an
overlay stands, what a click does (checked in the title), and that the
picture comes back pixel for pixel when the overlay closes.  The tile strip
stands on tile 99, so no animated colour is in view and the picture holds
still.
"""
import sys
import time

from editor_session import Session, parse_args, report
from tool_steps import click_cell, differences, still_picture, title_has, until


def picker(ed, s):
    ed.move_to_pixel(300, 200)
    before = still_picture(ed)
    until(lambda: ed.key("Tab", 50), title_has(ed, "Tile picker - "), "the picker")
    shown = ed.grab()
    assert shown != before, "the picker shows nothing"
    # Tab again closes it: the picture as it was.
    until(lambda: ed.key("Tab", 50), lambda: "Tile picker" not in ed.title(), "the picker closed")
    after = still_picture(ed)
    assert after == before, "the picture after the picker: " + differences(after, before)
    # Open it, point at tile 45 (cell 13, 1), click: tile 45 selected.
    until(lambda: ed.key("Tab", 50), title_has(ed, "Tile picker - "), "the picker again")
    until(lambda: ed.move_to_cell(13, 1), title_has(ed, "Tile picker - tile 45 - "), "tile 45 named")
    until(lambda: ed.move_to_cell(3, 0), title_has(ed, "Tile picker - no tile - "), "no tile named")
    ed.move_to_cell(13, 1)
    until(lambda: ed.click(1, 60), title_has(ed, " - tile 45 - "), "tile 45 selected")
    assert "Tile picker" not in ed.title()


def eyedropper(ed, s):
    # Cell (4, 4) painted with tile 45, then W selects 99 again; a middle
    # click on (4, 4) selects 45.
    until(lambda: click_cell(ed, 4, 4), title_has(ed, "cell 4,4 holds 45"), "cell 4,4 painted")
    ed.move_to_pixel(300, 200)
    until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
    until(lambda: click_cell(ed, 4, 4, 2), title_has(ed, " - tile 45 - "), "tile 45 taken by the middle button")
    # An empty cell takes nothing.
    ed.move_to_pixel(300, 200)
    until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
    click_cell(ed, 20, 12, 2)
    time.sleep(0.5)
    assert " - tile 99 - " in ed.title(), ed.title()


def overview(ed, s):
    ed.move_to_pixel(300, 200)
    before = still_picture(ed)
    until(lambda: ed.key("F2", 50), title_has(ed, "World overview - "), "the overview")
    shown = ed.grab()
    assert shown != before, "the overview shows nothing"
    # Room 0 (with the painted cell) at (8, 8); the current room outlined.
    until(lambda: ed.key("F2", 50), lambda: "World overview" not in ed.title(), "the overview closed")
    after = still_picture(ed)
    assert after == before, "the picture after the overview: " + differences(after, before)
    # Open it, point at room 31 (column 4, row 3), click: room 31.
    until(lambda: ed.key("F2", 50), title_has(ed, "World overview - "), "the overview again")
    x, y = 8 + 4 * 38 + 10, 8 + 3 * 24 + 8
    until(lambda: ed.move_to_pixel(x, y), title_has(ed, "World overview - room 31 - "), "room 31 named")
    until(lambda: ed.move_to_pixel(x + 26, y), title_has(ed, "World overview - no room - "), "the gap named")
    ed.move_to_pixel(x, y)
    until(lambda: ed.click(1, 60), title_has(ed, " - room 31 \""), "room 31 after the click")
    assert "World overview" not in ed.title()
    # Esc closes it too, and does not ask to quit.
    ed.move_to_pixel(300, 200)
    until(lambda: ed.key("F2", 50), title_has(ed, "World overview - "), "the overview once more")
    until(lambda: ed.key("Escape", 50), lambda: "World overview" not in ed.title(), "Esc closing it")
    time.sleep(0.7)
    picture = ed.grab()
    assert picture[143][8] == picture[143][9] == picture[143][100], "a question stands"


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        ed = s.start_editor()
        ed.move_to_pixel(300, 200)
        until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
        for test in (picker, eyedropper, overview):
            try:
                test(ed, s)
            except AssertionError as e:
                failures.append("%s: %s" % (test.__name__, e))
                break
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
