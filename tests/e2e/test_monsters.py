"""
Placing a monster end to end with real clicks and keys: M, the start cell,
the two boundaries along its row, three frames with Enter, the direction and
the speed; then the world is saved and the record's 12 bytes and the count
are checked in the file.

A wizard step looks at its input only after the previous step's 500 ms
wait, and input given during a wait is lost, so every step is given again
until the screen shows that it was taken.
"""
import os
import sys

from editor_session import DEADLINE, Session, close_to, parse_args, wait_until

RECORD = 62240 + 0 * 96 + 1 * 12   # room 0, slot 1
COUNT = 68740


def region(picture, x0, y0, w, h):
    return [picture[y0 + y][x0 + x] for y in range(h) for x in range(w)]


def prompt(picture):
    return region(picture, 0, 140, 288, 8)


def main():
    args = parse_args()
    with Session(args) as s:
        ed = s.start_editor()

        def until_changed(act, look, what, tries=6):
            """Does act() until look(picture) differs from before it.  A step
            taken late (a loaded machine) must not be given twice: each try
            waits long enough for the slowest present seen."""
            before = look(ed.grab())
            for _ in range(tries):
                act()
                try:
                    return ed.wait_for_picture(lambda p: look(p) != before, 4, what)
                except AssertionError:
                    pass
            raise AssertionError("the editor never showed " + what)

        def click_cell(col, row):
            def act():
                ed.move_to_cell(col, row)
                ed.click(1, 40)
            return act

        monster_cell = lambda p: region(p, 310, 16, 16, 16)

        def page_to(frame):
            """D pages the strip on to `frame` as the title says (E back
            should the editor see a tap held past its repeat); then the
            strip shows it."""
            before = monster_cell(ed.grab())
            ed.tap_to_title_number("frame", frame, "d", "e", "frame %d" % frame, hold_ms=40)
            ed.wait_for_picture(lambda p: monster_cell(p) != before, DEADLINE,
                                "the monster strip stepping")

        # Frame 2 for the start: D twice.
        for frame in (1, 2):
            page_to(frame)
        until_changed(lambda: ed.key("m", 40), prompt, "Select Start Position")
        pic = ed.grab()
        assert any(close_to(c, s.colour(69)) for c in prompt(pic)), "the start prompt colour"

        until_changed(click_cell(10, 8), prompt, "the LEFT/TOP prompt")
        until_changed(click_cell(4, 8), prompt, "the RIGHT prompt")
        pic = until_changed(click_cell(20, 8), prompt, "the Last LEFT Frame prompt")
        assert any(close_to(c, s.colour(67)) for c in prompt(pic)), "the frame prompt colour"
        ed.move_to_pixel(300, 230)

        # Three frames: 3 (after one D), 3, 4 (after another D).
        page_to(3)
        until_changed(lambda: ed.key("Return", 40), prompt, "the LAST Right Frame prompt")
        until_changed(lambda: ed.key("Return", 40), prompt, "the FIRST Right Frame prompt")
        page_to(4)
        until_changed(lambda: ed.key("Return", 40), prompt, "the direction prompt")
        until_changed(lambda: ed.key("l", 40), prompt, "the speed prompt")
        ed.key("3", 40)

        # Save and look at the record.  The speed key is followed by a
        # 1000 ms wait: give S until the save prompt shows.
        until_changed(lambda: ed.key("s", 40), prompt, "the save prompt", tries=10)
        ed.type_into_entry("mon.rom", s.colour(4))
        ed.key("Return", 40)
        path = os.path.join(s.folder, "mon.rom")
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == 68810, DEADLINE,
                   "the saved world")
        data = open(path, "rb").read()
        record = list(data[RECORD:RECORD + 12])
        want = [10, 5, 21, 7, 7, 7, 3, 4, 4, 5, 3, 1]
        assert record == want, (record, want)
        assert data[COUNT] == 1, data[COUNT]
        assert data[RECORD + 12:RECORD + 24] == bytes([251]) * 12, "slot 2 untouched"
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
