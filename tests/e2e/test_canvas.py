"""
The room canvas end to end: a left click paints the cell with the tile the
strip's first cell shows, a right click empties it again, and the animated
palette colours change on screen while the editor stands idle.
"""
import sys

from editor_session import DEADLINE, Session, cell, parse_args, wait_until


def main():
    args = parse_args()
    with Session(args) as s:
        ed = s.start_editor()
        background = s.colour(0)
        ed.wait_for_picture(lambda p: p[6][260] != background, DEADLINE, "the fixed screen")
        pic = ed.grab()
        strip_tile = cell(pic, 270, 16)

        # Paint cell (5, 3), then move the pointer off the room view so that
        # the pointer image does not cover the cell.
        ed.move_to_cell(5, 3)
        ed.wait_for_picture(lambda p: cell(p, 40, 24) != [background] * 64, DEADLINE, "the pointer")
        # Held until the title marks the change: a click a busy editor read
        # in one go would paint nothing.
        ed.hold_button_until(1, lambda: ed.title().startswith("untitled* - "), DEADLINE,
                             "the unsaved mark after painting")
        ed.move_to_pixel(300, 230)
        # The strip's first cell may be animated: compare against the strip
        # as it stands in the same picture.
        ed.wait_for_picture(lambda p: cell(p, 40, 24) == cell(p, 270, 16), DEADLINE,
                            "the painted cell to show the strip's tile")

        # Erase it with the right button.
        def erase():
            ed.move_to_cell(5, 3)
            ed.click(3, 60)
            ed.move_to_pixel(300, 230)
        ed.click_until(erase, lambda: cell(ed.grab(), 40, 24) == [background] * 64,
                       "the erased cell to show the background")

        # Idle: pixels of animated colours change between two pictures.
        first = ed.grab()
        ed.wait_for_picture(
            lambda p: any(p[y][x] != first[y][x] for y in range(16, 144) for x in range(270, 278)),
            DEADLINE, "the animated tiles of the strip to change colour")
        del strip_tile
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
