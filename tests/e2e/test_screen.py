"""
What the screen tells, end to end with the real editor and real input:
the status in the window title, picking tiles and frames by clicking the
strips and turning the wheel over them, Shift+A paging by 16, the system
pointer shown off the room view only, and a fast drag painting every cell
on its line.
"""
import re
import sys
import time

from editor_session import DEADLINE, Session, cell, parse_args, room_cell, wait_until

REST = (300, 230)  # a picture pixel off the room view and the strips


def shape(pixels):
    """Which pixels share a colour, whatever the colours are: the palette
    animation recolours some tiles (water) between two pictures."""
    first = {}
    return [first.setdefault(p, len(first)) for p in pixels]


def status(ed):
    """The title's fields as a dict: tile, frame, room, ..."""
    title = ed.title()
    fields = dict(re.findall(r"(room|tile|frame|background|option) (\d+)", title))
    return {k: int(v) for k, v in fields.items()}, title


def wait_status(ed, key, value, what, timeout=DEADLINE):
    return wait_until(lambda: status(ed)[0].get(key) == value, timeout,
                      "%s (title %r)" % (what, ed.title()))


def main():
    args = parse_args()
    with Session(args) as s:
        ed = s.start_editor()
        background = s.colour(0)

        # The title: the file, then the status, then the editor's name.
        wait_until(lambda: ed.title().startswith("untitled - room 0 \"Unnamed Room\" - tile 26 - frame 0 - "),
                   DEADLINE, "the status in the title")
        assert ed.title().endswith(" - mark none - Room Editor"), ed.title()

        # A click on tile strip cell 5 selects the tile it shows.
        before = ed.grab()
        strip_cell_5 = cell(before, 270, 16 + 8 * 5)
        ed.move_to_pixel(274, 16 + 8 * 5 + 4)
        time.sleep(0.1)
        # Held until picked (the button picks once however long it is
        # held): a click a busy editor read in one go would pick nothing.
        ed.hold_button_until(1, lambda: status(ed)[0].get("tile") == 31, DEADLINE,
                             "tile 31 picked (title %r)" % ed.title())
        ed.wait_for_picture(lambda p: shape(cell(p, 270, 16)) == shape(strip_cell_5), DEADLINE,
                            "the strip to start at the picked tile")
        # Held over the strip as it moves, a button picks once.
        ed.button(1, True)
        wait_status(ed, "tile", 36, "tile 36 picked by the second click")
        time.sleep(0.5)
        ed.button(1, False)
        time.sleep(0.3)
        assert status(ed)[0]["tile"] == 36, ed.title()

        # The wheel over the tile strip: one tile per notch.
        ed.display.run("xdotool", "click", "5")
        wait_status(ed, "tile", 37, "a notch down")
        ed.display.run("xdotool", "click", "--repeat", "3", "--delay", "40", "4")
        wait_status(ed, "tile", 34, "three notches up")

        # Shift+A pages the tiles by 16.
        ed.display.run("xdotool", "keydown", "shift")
        ed.key("a", 50)
        ed.display.run("xdotool", "keyup", "shift")
        wait_status(ed, "tile", 50, "Shift+A")

        # A click on monster strip cell 3 selects that frame.
        ed.move_to_pixel(318, 16 + 18 * 3 + 8)
        time.sleep(0.1)
        ed.hold_button_until(1, lambda: status(ed)[0].get("frame") == 3, DEADLINE,
                             "frame 3 picked (title %r)" % ed.title())

        # The system pointer: shown over the strips, hidden over the room view.
        wait_until(s.display.cursor_visible, DEADLINE, "the system pointer over the strips")
        ed.move_to_cell(10, 6)
        wait_until(lambda: not s.display.cursor_visible(), DEADLINE,
                   "the system pointer hidden over the room view")
        ed.move_to_pixel(*REST)
        wait_until(s.display.cursor_visible, DEADLINE, "the system pointer over the panel")

        # A fast drag: the pointer jumps from cell to cell far apart while
        # the button is held; every cell on the straight line is painted.
        ed.key("f", 50)
        wait_status(ed, "tile", 26, "tile 26")
        # Each jump is made once the editor has taken the one before (the
        # stroke's start by the unsaved mark, the first jump by a cell
        # halfway along it), so that a busy editor reading the input in one
        # go cannot merge the jumps.
        ed.move_to_cell(2, 10)
        time.sleep(0.1)
        ed.button(1, True)
        wait_until(lambda: ed.title().startswith("untitled* - "), DEADLINE,
                   "the stroke's start")
        ed.move_to_cell(28, 10)
        ed.wait_for_picture(lambda p: room_cell(p, 15, 10) == cell(p, 270, 16), DEADLINE,
                            "the first jump's line")
        ed.move_to_cell(28, 4)
        ed.wait_for_picture(lambda p: room_cell(p, 28, 7) == cell(p, 270, 16), DEADLINE,
                            "the second jump's line")
        ed.button(1, False)
        ed.move_to_pixel(*REST)
        line = [(c, 10) for c in range(2, 29)] + [(28, r) for r in range(4, 10)]
        # Against the strip's first cell in the same picture, as the palette
        # animation may recolour it.
        ed.wait_for_picture(lambda p: all(room_cell(p, c, r) == cell(p, 270, 16) for c, r in line),
                            DEADLINE, "every cell of the drag painted")
        pic = ed.grab()
        assert room_cell(pic, 20, 12) == [background] * 64, "a cell off the line was painted"
        wait_until(lambda: ed.title().startswith("untitled* - "), DEADLINE, "the unsaved mark")
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
