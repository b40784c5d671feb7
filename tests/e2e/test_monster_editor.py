"""
Changing placed monsters end to end with real input: the patrol and title
of the monster under the pointer, Enter opening its editor, a drag of a
patrol end and of the start cell, Enter keeping both, the fields changed
by keys, Delete from a cell of the picture that is not the start cell and
Ctrl+D's copy; each checked in the saved world file against the record
worked out by hand, and Ctrl+Z giving back the bytes before.

The world is written here with two monsters in room 0 and opened as the
editor's own file, so Ctrl+S saves to it at once.
"""
import os
import sys
import time

from editor_session import DEADLINE, Editor, Session, parse_args, wait_until
from tool_steps import COUNTS, MONSTERS, WORLD_SIZE, World, title_has, until

# Room 0, slot 1: start 10,8, patrol columns 4..20, frames 2 3 3 4, speed 3,
# left.  Slot 2: start 25,6, patrol rows 2..12, frames 5 6 7 8, speed 2,
# right.  Stored as the wizard stores them: boundary columns one higher,
# rows one lower, frames one higher.
ROW_MONSTER = [10, 5, 21, 7, 7, 7, 3, 4, 4, 5, 3, 1]
COLUMN_MONSTER = [25, 26, 26, 5, 1, 11, 6, 7, 8, 9, 2, 0]
EMPTY = [251] * 12


def slot(data, k):
    at = MONSTERS + k * 12
    return list(data[at:at + 12])


def world_bytes():
    data = bytearray(WORLD_SIZE)
    for i in range(6500):
        data[MONSTERS + i] = 251
    data[MONSTERS + 12:MONSTERS + 24] = bytes(ROW_MONSTER)
    data[MONSTERS + 24:MONSTERS + 36] = bytes(COLUMN_MONSTER)
    data[COUNTS] = 2
    return bytes(data)


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        path = os.path.join(s.folder, "m.rom")
        open(path, "wb").write(world_bytes())
        ed = Editor(s.display, args.editor, s.folder, arguments=["m.rom"])
        s.editors.append(ed)
        world = World(s, "m.rom")

        def saved(check, what):
            return world.save_until(ed, check, what)

        def key_until(name, text, what):
            until(lambda: ed.key(name, 40), title_has(ed, text), what)

        # The world as the editor saves it before any change (the panel
        # writes room 0's neighbours into it).
        stamp = os.stat(path).st_mtime_ns
        before = world.save_until(ed, lambda d: os.stat(path).st_mtime_ns != stamp,
                                  "the first save")
        assert slot(before, 1) == ROW_MONSTER and slot(before, 2) == COLUMN_MONSTER

        # Over a cell of the picture that is not its start cell: the title
        # names the monster.
        ed.move_to_cell(11, 9)
        wait_until(title_has(ed, "monster 1: start 10,8 - patrol columns 4..20 - "
                                 "frames 2 3 3 4 - speed 3 - left"), DEADLINE,
                   "the title naming the monster under the pointer")
        ed.move_to_cell(26, 7)
        wait_until(title_has(ed, "monster 2: start 25,6 - patrol rows 2..12 - "
                                 "frames 5 6 7 8 - speed 2 - right"), DEADLINE,
                   "the title naming the column monster")

        # Enter over monster 1 opens its editor; drag the right end from
        # column 20 to 26, then the start from 10,8 to 12,3: off its patrol,
        # so the patrol comes along, two columns on, onto row 3.
        ed.move_to_cell(11, 9)
        wait_until(title_has(ed, "monster 1: "), DEADLINE, "the pointer over monster 1")
        key_until("Return", "Enter keeps", "the monster editor")

        def drag_until(c0, r0, c1, r1, text, what):
            def act():
                ed.move_to_cell(c0, r0)
                time.sleep(0.1)
                ed.button(1, True)
                time.sleep(0.1)
                ed.move_to_cell((c0 + c1) // 2, (r0 + r1) // 2)
                time.sleep(0.1)
                ed.move_to_cell(c1, r1)
                try:
                    wait_until(title_has(ed, text), 4, what)
                finally:
                    ed.button(1, False)
            until(act, title_has(ed, text), what)

        drag_until(20, 8, 26, 8, "patrol columns 4..26", "the right end dragged to column 26")
        drag_until(10, 8, 12, 3, "start 12,3 - patrol columns 6..28", "the start dragged to 12,3")
        ed.move_to_pixel(300, 200)
        key_until("Return", " - room 0 ", "the editor closed by Enter")
        moved = [12, 7, 29, 2, 2, 2, 3, 4, 4, 5, 3, 1]
        data = saved(lambda d: slot(d, 1) == moved, "the moved monster saved")
        if slot(data, 2) != COLUMN_MONSTER or data[COUNTS] != 2:
            failures.append("the drag changed more than its monster")
        changed = [i for i in range(WORLD_SIZE) if data[i] != before[i]]
        if changed != [MONSTERS + 12 + f for f in (0, 1, 2, 3, 4, 5)]:
            failures.append("bytes changed by the drags: %s" % changed)

        # One undo step gives back the world byte for byte.
        # (a second Ctrl+Z finds nothing to take back: the history starts
        # at the world the editor opened)
        undone = world.save_until(ed, lambda d: slot(d, 1) == ROW_MONSTER, "the drags undone",
                                  act=lambda: ed.key("ctrl+z", 50))
        if undone != before:
            failures.append("undo did not give back the world byte for byte")

        # The fields: monster 2's speed one on with Right, its last left
        # frame typed as 12.
        ed.move_to_cell(25, 6)
        wait_until(title_has(ed, "monster 2: "), DEADLINE, "the pointer over monster 2")
        key_until("Return", "Enter keeps", "monster 2's editor")
        for _ in range(8):
            field = ed.title()
            until(lambda: ed.key("Down", 40), lambda: ed.title() != field, "the next field")
        wait_until(title_has(ed, "editing speed"), DEADLINE, "the speed field chosen")
        key_until("Right", "speed 3", "the speed stepped to 3")
        for name in ("Up", "Up", "Up"):
            field = ed.title()
            until(lambda: ed.key(name, 40), lambda: ed.title() != field, "the field before")
        wait_until(title_has(ed, "editing last left frame"), DEADLINE, "the last left frame field")
        key_until("1", "frames 5 1 7 8", "the digit 1 typed")
        key_until("2", "frames 5 12 7 8", "the digit 2 typed")
        ed.move_to_pixel(300, 200)
        key_until("Return", " - room 0 ", "the fields kept")
        fields = [25, 26, 26, 5, 1, 11, 6, 13, 8, 9, 3, 0]
        saved(lambda d: slot(d, 2) == fields, "the changed fields saved")

        # Esc leaves a monster as it was.
        ed.move_to_cell(25, 6)
        key_until("Return", "Enter keeps", "monster 2's editor again")
        key_until("Right", "start 26,6", "the start column stepped")
        key_until("Escape", " - room 0 ", "the editor left with Esc")
        data = saved(lambda d: slot(d, 2) == fields, "the world after Esc")
        if slot(data, 1) != ROW_MONSTER:
            failures.append("Esc changed a monster")

        # Ctrl+D over monster 2's picture: a copy one cell to the right,
        # its patrol along column 26.
        ed.move_to_cell(26, 7)
        wait_until(title_has(ed, "monster 2: "), DEADLINE, "the pointer over monster 2")
        copy = [26, 27, 27, 5, 1, 11, 6, 13, 8, 9, 3, 0]
        until(lambda: ed.key("ctrl+d", 50), title_has(ed, "monster 3: start 26,6"), "the copy")
        data = saved(lambda d: d[COUNTS] == 3, "the copy saved")
        if slot(data, 3) != copy:
            failures.append("the copy is %s, not %s" % (slot(data, 3), copy))

        # Delete on monster 1's picture below right of its start cell.
        ed.move_to_cell(11, 9)
        wait_until(title_has(ed, "monster 1: "), DEADLINE, "the pointer over monster 1")
        until(lambda: ed.key("Delete", 40), lambda: "monster 1: start 10,8" not in ed.title(),
              "monster 1 deleted")
        data = saved(lambda d: d[COUNTS] == 2, "the deletion saved")
        if slot(data, 1) != fields or slot(data, 2) != copy or slot(data, 3) != EMPTY:
            failures.append("after Delete the slots hold %s" % [slot(data, k) for k in (1, 2, 3)])
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
