"""
Quick input and other keyboards with the real editor, typed as a quick user
types (xdotool's own typing, keys a few milliseconds apart):

- S then "castle-new.rom" and Enter typed at once saves under that whole
  name; N then "Great Hall" typed at once names the room "Great Hall";
- L, "castle-n", Tab, Enter loads castle-new.rom (Tab completes the name);
- a placement clicked and typed quickly (every click and key inside the
  waits of the steps before it) gives the same world file as the same
  placement done slowly, each step after its prompt;
- on a German (QWERTZ) layout set with setxkbmap: Ctrl with the key
  labelled Z undoes, AltGr+Q types @ and Shift+7 types / in a file name,
  and the key labelled Y answers Y.

Every wait is for something expected on the screen or on disk, with a
deadline; the only fixed pauses are how long a key is held and the gaps a
quick user leaves.
"""
import os
import sys
import time

from editor_session import Session, area, close_to, parse_args, quit_editor, report, wait_until

WORLD_FILE_SIZE = 68810
COUNTS_OFFSET = 68740


def prompt_line(picture):
    return area(picture, 0, 140, 255, 147)


def has_colour(pixels, rgb):
    return any(close_to(p, rgb) for p in pixels)


def saved(path):
    return os.path.exists(path) and os.path.getsize(path) == WORLD_FILE_SIZE


def quick_type(ed, text):
    """Types `text` as xdotool types, 8 ms between keys."""
    ed.display.run("xdotool", "type", "--delay", "8", text)


def wait_quiet_prompt(ed, s):
    """The thank-you of the last entry is gone."""
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), s.colour(8)), 5,
                        "a quiet prompt line")


def quick_save_and_name(s, ed):
    folder = s.folder
    ed.key("s", 40)
    quick_type(ed, "castle-new.rom")
    ed.key("Return", 30)
    path = os.path.join(folder, "castle-new.rom")
    wait_until(lambda: saved(path), 10, "castle-new.rom saved")
    wait_until(lambda: ed.title().startswith("castle-new.rom - "), 5, "the title naming castle-new.rom")
    wait_quiet_prompt(ed, s)

    ed.key("n", 40)
    quick_type(ed, "Great Hall")
    ed.key("Return", 30)
    names = os.path.join(folder, "names.rom")
    wait_until(lambda: os.path.exists(names) and open(names, "rb").read() == b"Great Hall" + b" " * 22,
               10, "names.rom reading Great Hall")
    wait_quiet_prompt(ed, s)
    # Saved again under its own name (Enter at once), so that the load
    # below loses nothing.
    ed.key("s", 40)
    time.sleep(0.1)
    ed.key("Return", 30)
    wait_until(lambda: "*" not in ed.title(), 10, "the world saved again")
    wait_quiet_prompt(ed, s)


def tab_completes_a_name(s, ed):
    # Another name that shares "castle-" but not "castle-n".
    open(os.path.join(s.folder, "castle-old.rom"), "wb").write(b"\0" * WORLD_FILE_SIZE)
    ed.key("b", 40)  # a change, which the load takes back
    wait_until(lambda: "background 1 " in ed.title(), 5, "background 1")
    ed.key("l", 40)
    ed.wait_for_picture(lambda p: has_colour(prompt_line(p), s.colour(68)), 5,
                        "the load question over unsaved changes")
    ed.key("y", 600)
    quick_type(ed, "castle-n")
    ed.key("Tab", 30)
    time.sleep(0.1)
    ed.key("Return", 30)
    wait_until(lambda: ed.title().startswith("castle-new.rom - ") and "background 0 " in ed.title(), 10,
               "castle-new.rom loaded through Tab")
    wait_quiet_prompt(ed, s)


PLACEMENT = {"start": (10, 6), "left": (5, 6), "right": (20, 6)}


def place_slowly(s, ed):
    """Each step after the prompt of the one before."""
    def step(action, colour, what):
        action()
        ed.wait_for_picture(lambda p: has_colour(prompt_line(p), s.colour(colour)), 5, what)
        time.sleep(0.7)

    ed.move_to_cell(*PLACEMENT["start"])
    step(lambda: ed.key("m", 40), 69, "Select Start Position")
    step(lambda: ed.click(1, 40), 69, "Select LEFT/TOP boundry")
    ed.move_to_cell(*PLACEMENT["left"])
    step(lambda: ed.click(1, 40), 68, "Now Select RIGHT boundry")
    ed.move_to_cell(*PLACEMENT["right"])
    step(lambda: ed.click(1, 40), 67, "Now Select Last LEFT Frame")
    for keys in (["Return"], ["d", "Return"], ["d", "d", "Return"]):
        for k in keys:
            ed.key(k, 40)
            time.sleep(0.3)
        time.sleep(0.5)
    ed.key("l", 40)
    time.sleep(0.7)
    ed.key("3", 40)
    time.sleep(1.5)


def place_quickly(s, ed):
    """Every click and key right after the one before, inside the waits."""
    ed.move_to_cell(*PLACEMENT["start"])
    ed.key("m", 40)
    time.sleep(0.05)
    ed.click(1, 30)
    time.sleep(0.05)
    ed.move_to_cell(*PLACEMENT["left"])
    ed.click(1, 30)
    time.sleep(0.05)
    ed.move_to_cell(*PLACEMENT["right"])
    ed.click(1, 30)
    time.sleep(0.05)
    for k in ["Return", "d", "Return", "d", "d", "Return", "l", "3"]:
        ed.key(k, 25)
        time.sleep(0.03)
    # The steps' waits: 500 ms each, 1000 ms after the speed, all still to
    # run.
    ed.wait_for_picture(lambda p: has_colour(prompt_line(p), s.colour(67)), 10, "the frame prompts")
    time.sleep(7)


def save_as(s, ed, name):
    ed.key("s", 40)
    quick_type(ed, name)
    ed.key("Return", 30)
    path = os.path.join(s.folder, name)
    wait_until(lambda: saved(path), 10, name + " saved")
    wait_quiet_prompt(ed, s)
    return open(path, "rb").read()


def quick_placement_is_the_slow_one(s):
    slow_ed = s.start_editor()
    place_slowly(s, slow_ed)
    slow = save_as(s, slow_ed, "slow.rom")
    quit_editor(slow_ed, s)
    quick_ed = s.start_editor()
    place_quickly(s, quick_ed)
    quick = save_as(s, quick_ed, "quick.rom")
    quit_editor(quick_ed, s)
    differ = [i for i in range(WORLD_FILE_SIZE) if slow[i] != quick[i]]
    assert not differ, "the quick placement differs from the slow one at bytes %s" % differ[:12]
    # Room 0's count is 1: the placement happened.
    assert slow[COUNTS_OFFSET] == 1, "no monster placed (count %d)" % slow[COUNTS_OFFSET]


def german_layout(s):
    s.display.run("setxkbmap", "de")
    os.makedirs(os.path.join(s.folder, "sub"), exist_ok=True)
    ed = s.start_editor()
    # Paint a cell, then Ctrl with the key labelled Z takes it back.
    ed.move_to_cell(12, 12)
    time.sleep(0.2)
    empty = ed.grab()[3 * 8 + 4][3 * 8 + 4]
    ed.move_to_cell(3, 3)
    ed.click(1, 40)
    ed.move_to_cell(12, 12)
    ed.wait_for_picture(lambda p: p[3 * 8 + 4][3 * 8 + 4] != empty, 5, "the painted cell")
    ed.key("ctrl+z", 60)
    ed.wait_for_picture(lambda p: p[3 * 8 + 4][3 * 8 + 4] == empty, 5,
                        "the cell taken back by Ctrl with the key labelled Z")
    wait_until(lambda: ed.title().startswith("untitled - "), 5, "the world unchanged again")
    # "sub/w@z": Shift+7 is "/" and AltGr+Q is "@" on this layout.
    ed.key("s", 40)
    time.sleep(0.05)
    for k in ["s", "u", "b", "shift+7", "w", "ISO_Level3_Shift+q", "z", "Return"]:
        ed.key(k, 30)
        time.sleep(0.03)
    path = os.path.join(s.folder, "sub", "w@z")
    wait_until(lambda: saved(path), 10, "sub/w@z saved")
    wait_quiet_prompt(ed, s)
    # The quit question answered with the key labelled Y.
    ed.key("Escape", 60)
    ed.wait_for_picture(lambda p: has_colour(prompt_line(p), s.colour(68)), 5, "the quit question")
    ed.key("y", 700)
    status = ed.wait_exit(10)
    assert status == 0, status


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        ed = s.start_editor()
        for check in (quick_save_and_name, tab_completes_a_name):
            try:
                check(s, ed)
            except AssertionError as e:
                failures.append("%s: %s" % (check.__name__, e))
                break
        quit_editor(ed, s)
        for check in (quick_placement_is_the_slow_one, german_layout):
            try:
                check(s)
            except AssertionError as e:
                failures.append("%s: %s" % (check.__name__, e))
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
