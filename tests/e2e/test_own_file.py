"""
The world's own file with the real editor: undo of a load gives back every
byte it replaced (the neighbour slots 514..518 of every room among them),
the title's file name follows undo and redo, and after undoing a load S
then Enter saves to the file the shown world came from, while a save under
the loaded file's name asks first.  A recovered world (ended by SIGTERM,
started again, L of its recovery file) comes back as the work it was: its
title is the world file's name with the unsaved mark, S then Enter writes
the world file, and the recovery file goes.
"""
import os
import signal
import sys
import time

from editor_session import DEADLINE, Session, parse_args, prompt_shows, quit_editor, report, wait_until

WORLD_SIZE = 68810
ROOMS = 60
NEIGHBOUR_SLOTS = (514, 516, 517, 518)


def cell(picture, col, row):
    return [picture[row * 8 + y][col * 8 + x] for y in range(8) for x in range(8)]


def noise_world():
    """A world file whose every byte differs from an empty world's, the
    neighbour slots of every room among them."""
    return bytes(((i * 31 + 7) & 0xFF) or 1 for i in range(WORLD_SIZE))


def file_command(ed, s, key, name):
    """S or L, the name (nothing for Enter at once), Enter."""
    ed.move_to_pixel(300, 230)
    # Held past the panel's 100 ms wait, which a key or room change before
    # may have started.
    ed.tap_until(key, lambda: prompt_shows(ed.grab(), s.colour(8)), "the %s prompt" % key,
                 hold_ms=150)
    if name:
        ed.type_into_entry(name, s.colour(4))
    else:
        time.sleep(0.7)  # past the entry's start, which may drop what came before
    ed.key("Return", 40)


def title_starts(ed, text, what):
    wait_until(lambda: ed.title().startswith(text), DEADLINE, what + " (title %r)" % ed.title())


def tap_until_title(ed, key, text, what):
    """A key tapped until the title starts with `text`."""
    ed.tap_until(key, lambda: ed.title().startswith(text), what + " (title %r)" % ed.title(),
                 hold_ms=60)


def quit_after_command(ed, s):
    """Quits once the command's last wait (the question's release, the
    save's 100 ms) is surely over, so that Esc is not held only inside it."""
    time.sleep(0.5)
    quit_editor(ed, s)


def paint(ed, s, col, row):
    black = s.colour(0)
    ed.move_to_cell(col, row)
    # Held until painted: a click a busy editor read in one go paints nothing.
    ed.hold_button_until(1, lambda: cell(ed.grab(), col, row) != [black] * 64, DEADLINE,
                         "the painted cell")


def undo_of_a_load(s, failures):
    folder = s.folder
    loaded = noise_world()
    with open(os.path.join(folder, "castle.rom"), "wb") as f:
        f.write(loaded)
    ed = s.start_editor()
    paint(ed, s, 5, 3)
    file_command(ed, s, "s", "a.rom")
    a_path = os.path.join(folder, "a.rom")
    wait_until(lambda: os.path.exists(a_path) and os.path.getsize(a_path) == WORLD_SIZE, DEADLINE, "a.rom")
    before = open(a_path, "rb").read()
    title_starts(ed, "a.rom - ", "the saved name")

    file_command(ed, s, "l", "castle.rom")
    title_starts(ed, "castle.rom - ", "the loaded file's name")
    tap_until_title(ed, "ctrl+z", "a.rom - ", "the name of the world before the load, after undo")
    tap_until_title(ed, "ctrl+y", "castle.rom - ", "the loaded file's name again, after redo")
    tap_until_title(ed, "ctrl+z", "a.rom - ", "undo again")

    # S then Enter: the file the shown world came from, with every byte the
    # load replaced back (every room's neighbour slots included).
    os.remove(a_path)
    file_command(ed, s, "s", "")
    wait_until(lambda: os.path.exists(a_path) and os.path.getsize(a_path) == WORLD_SIZE, DEADLINE,
               "a.rom saved again")
    after = open(a_path, "rb").read()
    if after != before:
        slots = [(r, k) for r in range(ROOMS) for k in NEIGHBOUR_SLOTS
                 if after[r * 1000 + k] != before[r * 1000 + k]]
        other = sum(1 for i in range(WORLD_SIZE) if after[i] != before[i]) - len(slots)
        failures.append("undo of a load: %d neighbour slots and %d other bytes not given back "
                        "(first slots %s)" % (len(slots), other, slots[:4]))

    # A save under the loaded file's name asks; N leaves it.
    file_command(ed, s, "s", "castle.rom")
    ed.wait_for_picture(lambda p: prompt_shows(p, s.colour(68)), DEADLINE, "the overwrite question")
    ed.key("n", 300)
    title_starts(ed, "a.rom - ", "the name kept after N")
    if open(os.path.join(folder, "castle.rom"), "rb").read() != loaded:
        failures.append("undo of a load: castle.rom was written over")
    quit_after_command(ed, s)


def recovered_world(s, failures):
    folder = s.folder
    world_path = os.path.join(folder, "castle.rom")
    recovery_path = os.path.join(folder, "castle.rcv")
    for path in (world_path, recovery_path):
        if os.path.exists(path):
            os.remove(path)
    ed = s.start_editor()
    file_command(ed, s, "s", "castle.rom")
    title_starts(ed, "castle.rom - ", "the saved name")
    saved = open(world_path, "rb").read()
    paint(ed, s, 9, 9)
    title_starts(ed, "castle.rom* - ", "the unsaved mark")
    ed.proc.send_signal(signal.SIGTERM)
    status = ed.wait_exit(DEADLINE)
    if status != 128 + signal.SIGTERM:
        failures.append("recovered world: SIGTERM ended with status %s" % status)
    wait_until(lambda: os.path.exists(recovery_path), DEADLINE, "castle.rcv")
    work = open(recovery_path, "rb").read()
    if work == saved:
        failures.append("recovered world: the recovery file holds no change")

    ed = s.start_editor()
    file_command(ed, s, "l", "castle.rcv")
    title_starts(ed, "castle.rom* - ", "the recovered world as its world file, unsaved")
    file_command(ed, s, "s", "")
    title_starts(ed, "castle.rom - ", "saved")
    wait_until(lambda: open(world_path, "rb").read() == work, DEADLINE, "the work in castle.rom")
    wait_until(lambda: not os.path.exists(recovery_path), DEADLINE, "the recovery file gone once saved")
    quit_after_command(ed, s)

    # The next start has nothing to offer.
    ed = s.start_editor()
    quit_editor(ed, s)
    log = open(os.path.join(folder, "editor.log"), errors="replace").read()
    if "recovery file" in log:
        failures.append("recovered world: the next start still speaks of a recovery file: " + log)


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        undo_of_a_load(s, failures)
        recovered_world(s, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
