"""
Makes the README's picture of the editor: a room built on the sample data
with real input (dragged rows of tiles, a monster placed), taken from the
window at scale 2.

    python3 tests/e2e/screenshot.py --editor build/roomedit \
        --sample-tool build/make-sample-data --build-dir build --out docs/editor.png
"""
import argparse
import sys
import time

from editor_session import Display, Editor, Session


def drag(ed, row, col0, col1):
    ed.move_to_cell(col0, row)
    time.sleep(0.05)
    ed.button(1, True)
    for col in range(col0, col1 + 1):
        ed.move_to_cell(col, row)
        time.sleep(0.03)
    ed.button(1, False)


def select_tile(ed, key, times):
    for _ in range(times):
        ed.key(key, 40)
        time.sleep(0.2)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--editor", required=True)
    p.add_argument("--sample-tool", required=True)
    p.add_argument("--build-dir", required=True)
    p.add_argument("--out", required=True)
    args = p.parse_args()
    args.keep = False
    with Session(args) as s:
        s.display.close()
        s.display = Display(800, 600)  # scale 2
        ed = s.start_editor()
        drag(ed, 15, 0, 31)            # a brick floor (tile 26)
        drag(ed, 11, 4, 12)
        select_tile(ed, "a", 5)        # water
        drag(ed, 14, 14, 22)
        select_tile(ed, "a", 12)
        for row in range(8, 15):       # a ladder
            ed.move_to_cell(26, row)
            ed.click(1, 30)
        ed.key("f", 40)
        time.sleep(0.3)
        drag(ed, 7, 24, 31)
        # A monster patrolling the lower platform.
        ed.key("m", 40)
        time.sleep(0.2)
        for col in (8, 4, 12):
            ed.move_to_cell(col, 10)
            ed.click(1, 40)
            time.sleep(0.7)
        for key in ("Return", "Return", "Return", "r", "2"):
            ed.key(key, 40)
            time.sleep(0.7)
        time.sleep(0.8)
        ed.move_to_cell(18, 5)
        time.sleep(0.3)
        ed.save_png(args.out)
    print("wrote", args.out)


if __name__ == "__main__":
    sys.exit(main())
