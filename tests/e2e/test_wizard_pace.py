"""
The placement wizard at a quick hand's pace, on the real editor under Xvfb:
the same placement (M, the start click, both boundary clicks, then Enter,
D, D, Enter, E, Enter, L, 3) made with its steps 1 s apart and 0.12 s apart
saves the same world file, and both store the record computed by hand.
While the slow one is under way the title names the step that waits and
what it takes.

Every wait is for something expected on the screen, in the title or on
disk, with a deadline; the only fixed pauses are how long a key or button
is held and the gaps between the steps.
"""
import os
import sys
import time

from editor_session import Session, parse_args, quit_editor, report, wait_until

WORLD_FILE_SIZE = 68810
MONSTERS_OFFSET = 62240
COUNTS_OFFSET = 68740
MONSTER_FIELDS = 12
HOLD_MS = 40

START, LEFT, RIGHT = (10, 6), (5, 6), (20, 6)
KEYS = ["Return", "d", "d", "Return", "e", "Return", "l", "3"]
# Slot 1 of room 0 by hand: start col, left col + 1, right col + 1, start
# row - 1, the boundaries' rows - 1, the start frame (frame 0 + 1), the
# three frames picked with D and E (0, 2, 1, each + 1), speed 3, left (1).
HAND_RECORD = [10, 6, 21, 5, 5, 5, 1, 1, 3, 2, 3, 1]
# What the title says waits after each step, the slow run checks each.
TITLE_AFTER = {
    0: "placing monster 1: start cell, click",
    1: "placing monster 1: left or top boundary, click",
    2: "placing monster 1: right boundary, click",
    3: "placing monster 1: last left frame, Enter",
    4: "placing monster 1: last right frame, Enter",
    7: "placing monster 1: first right frame, Enter",
    9: "placing monster 1: start direction, L or R",
    10: "placing monster 1: speed, 1 to 6",
}


def saved(path):
    return os.path.exists(path) and os.path.getsize(path) == WORLD_FILE_SIZE


def place(ed, gap, check_title):
    """Every step `gap` seconds after the one before."""
    steps = [lambda: ed.key("m", HOLD_MS), lambda: ed.click(1, HOLD_MS)]
    for cell in (LEFT, RIGHT):
        steps.append(lambda cell=cell: (ed.move_to_cell(*cell), ed.click(1, HOLD_MS)))
    steps += [lambda k=k: ed.key(k, HOLD_MS) for k in KEYS]
    ed.move_to_cell(*START)
    time.sleep(0.3)
    for i, step in enumerate(steps):
        begun = time.monotonic()
        step()
        if check_title and i in TITLE_AFTER:
            wait_until(lambda: TITLE_AFTER[i] in ed.title(), 5, "the title: " + TITLE_AFTER[i])
        left = gap - (time.monotonic() - begun)
        if left > 0:
            time.sleep(left)
    wait_until(lambda: "placing monster" not in ed.title(), 15, "the placement finished")


def save_as(s, ed, name):
    ed.key("s", 40)
    ed.display.run("xdotool", "type", "--delay", "8", name)
    ed.key("Return", 30)
    path = os.path.join(s.folder, name)
    wait_until(lambda: saved(path), 10, name + " saved")
    wait_until(lambda: ed.title().startswith(name + " - "), 5, "the title naming " + name)
    return open(path, "rb").read()


def placement(s, gap, name, check_title):
    ed = s.start_editor()
    place(ed, gap, check_title)
    data = save_as(s, ed, name)
    quit_editor(ed, s)
    return data


def quick_placement_is_the_slow_one(s):
    slow = placement(s, 1.0, "slow.rom", True)
    quick = placement(s, 0.12, "quick.rom", False)
    for what, data in (("slow", slow), ("quick", quick)):
        record = list(data[MONSTERS_OFFSET + MONSTER_FIELDS:MONSTERS_OFFSET + 2 * MONSTER_FIELDS])
        assert data[COUNTS_OFFSET] == 1, "%s: %d monsters in room 0" % (what, data[COUNTS_OFFSET])
        assert record == HAND_RECORD, "%s: record %s, not %s" % (what, record, HAND_RECORD)
    differ = [i for i in range(WORLD_FILE_SIZE) if slow[i] != quick[i]]
    assert not differ, "the quick placement differs from the slow one at bytes %s" % differ[:12]


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        try:
            quick_placement_is_the_slow_one(s)
        except AssertionError as e:
            failures.append("quick_placement_is_the_slow_one: %s" % e)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
