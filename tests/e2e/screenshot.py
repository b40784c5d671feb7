"""
Makes the README's pictures of the editor: a room built on the sample data
with real input (rows of tiles dragged in quick strokes, tiles picked from
the strip by clicks and the wheel, a cell marked, a monster placed), taken
from the window at scale 2; with --help-out, the F1 help over it; with
--context-out, the room in context (F3) beside two painted neighbours; with
--overview-out, the world overview (F2) with a room under the pointer.

    python3 tests/e2e/screenshot.py --editor build/roomedit \
        --sample-tool build/make-sample-data --build-dir build --out docs/editor.png \
        --help-out docs/help.png --context-out docs/context.png \
        --overview-out docs/overview.png
"""
import argparse
import os
import sys
import time

from editor_session import Display, Editor, Session


def drag(ed, row, col0, col1):
    """A quick stroke: the pointer jumps from end to end, the editor paints
    the line between."""
    ed.move_to_cell(col0, row)
    time.sleep(0.05)
    ed.button(1, True)
    time.sleep(0.05)
    ed.move_to_cell(col1, row)
    time.sleep(0.05)
    ed.button(1, False)
    time.sleep(0.05)


def pick_tile(ed, cell):
    """Clicks tile strip cell `cell`: its tile becomes the one painted."""
    ed.move_to_pixel(274, 16 + 8 * cell + 4)
    time.sleep(0.05)
    ed.click(1, 40)
    time.sleep(0.3)


def wheel_tiles(ed, notches):
    """Turns the wheel over the tile strip, one tile per notch."""
    ed.move_to_pixel(274, 60)
    time.sleep(0.05)
    ed.display.run("xdotool", "click", "--repeat", str(notches), "--delay", "30", "5")
    time.sleep(0.3)


def neighbours(ed):
    """Room 1 right of the room and room 9 below it painted, so that the
    room in context has edges to show: room 1's floor and upper platform
    go on from the room's; room 9's ceiling stops short, and the room's
    floor above its gap is marked."""
    ed.key("w", 40)
    time.sleep(0.3)
    ed.key("Right", 40)
    time.sleep(0.5)
    drag(ed, 15, 0, 31)
    drag(ed, 7, 0, 6)
    drag(ed, 11, 14, 20)
    ed.key("Left", 40)
    time.sleep(0.5)
    ed.key("Down", 40)
    time.sleep(0.5)
    drag(ed, 0, 0, 22)
    drag(ed, 4, 6, 16)
    ed.key("Up", 40)
    time.sleep(0.5)
    ed.key("f", 40)
    time.sleep(0.3)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--editor", required=True)
    p.add_argument("--sample-tool", required=True)
    p.add_argument("--build-dir", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--help-out", help="also the F1 help over the picture")
    p.add_argument("--context-out", help="also the room in context (F3)")
    p.add_argument("--overview-out", help="also the world overview (F2)")
    args = p.parse_args()
    # The editor runs in a work folder of its own: paths given relative to
    # where this was started must still reach the programs.
    for name in ("editor", "sample_tool", "build_dir", "out", "help_out", "context_out", "overview_out"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    args.keep = False
    with Session(args) as s:
        s.display.close()
        s.display = Display(800, 600)  # scale 2
        ed = s.start_editor()
        drag(ed, 15, 0, 31)            # a brick floor (tile 26)
        drag(ed, 11, 4, 12)
        pick_tile(ed, 5)               # water
        drag(ed, 14, 14, 22)
        wheel_tiles(ed, 12)
        ed.move_to_cell(26, 8)         # a ladder, one quick stroke down
        time.sleep(0.05)
        ed.button(1, True)
        time.sleep(0.05)
        ed.move_to_cell(26, 14)
        time.sleep(0.05)
        ed.button(1, False)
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
        # A mark at the top of the ladder: its outline shows while painting.
        ed.move_to_cell(26, 7)
        ed.key("x", 40)
        time.sleep(0.1)
        ed.click(1, 40)
        time.sleep(0.3)
        ed.move_to_cell(18, 5)
        time.sleep(0.3)
        ed.save_png(args.out)
        print("wrote", args.out)
        if args.help_out:
            ed.key("F1", 60)
            time.sleep(0.5)
            ed.save_png(args.help_out)
            ed.key("space", 60)
            print("wrote", args.help_out)
            time.sleep(0.5)
        if args.context_out or args.overview_out:
            neighbours(ed)
        if args.context_out:
            ed.key("F3", 60)
            time.sleep(0.5)
            ed.move_to_pixel(52 + 18 * 8 + 4, 56 + 9 * 8 + 4)
            time.sleep(0.5)
            ed.save_png(args.context_out)
            print("wrote", args.context_out)
            ed.key("F3", 60)
            time.sleep(0.5)
        if args.overview_out:
            ed.key("F2", 60)
            time.sleep(0.5)
            ed.move_to_pixel(8 + 38 + 12, 8 + 8)
            time.sleep(0.5)
            ed.save_png(args.overview_out)
            print("wrote", args.overview_out)
            ed.key("Escape", 60)


if __name__ == "__main__":
    sys.exit(main())
