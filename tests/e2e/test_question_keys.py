"""
A question's answer keys count only without Ctrl or Alt, with the real
editor: Ctrl+Y (redo's key), Ctrl+Shift+Y and Alt+Y held at "World not
saved. Quit? Y/N" and at "Overwrite other.rom? Y/N" answer nothing, so the
editor keeps running with the question standing and no file is touched; a
plain N then answers it.
"""
import os
import sys
import time

from editor_session import (DEADLINE, Editor, Session, parse_args, prompt_shows, quit_editor,
                            report, wait_until)

WORLD_SIZE = 68810
QUESTION_COLOUR = 68
# Held past the 500 ms a question stands before it looks at the keys, so
# that the question sees the combination held.
COMBINATION_HOLD_MS = 1200
COMBINATIONS = ("ctrl+y", "ctrl+shift+y", "alt+y")


def world_bytes(seed):
    """A world file of bytes that no other file here holds."""
    return bytes(((i * seed + 11) & 0xFF) for i in range(WORLD_SIZE))


def cell(picture, col, row):
    return [picture[row * 8 + y][col * 8 + x] for y in range(8) for x in range(8)]


def paint(ed, s, col, row):
    black = s.colour(0)
    ed.move_to_cell(col, row)
    ed.hold_button_until(1, lambda: cell(ed.grab(), col, row) != [black] * 64, DEADLINE,
                         "the painted cell")


def question_stands(ed, s):
    return ed.proc.poll() is None and prompt_shows(ed.grab(), s.colour(QUESTION_COLOUR))


def combinations_answer_nothing(ed, s, question, files, failures):
    """Holds each combination at the standing question: the editor must
    still run with the question shown, and every file in `files` keep its
    bytes."""
    for combination in COMBINATIONS:
        ed.key(combination, COMBINATION_HOLD_MS)
        if not question_stands(ed, s):
            failures.append("%s answered %s (the editor %s)" % (
                combination, question,
                "ended with status %s" % ed.proc.returncode if ed.proc.poll() is not None
                else "runs, the question gone"))
            return False
        for path, want in files.items():
            if open(path, "rb").read() != want:
                failures.append("%s at %s changed %s" % (combination, question,
                                                         os.path.basename(path)))
    return True


def answer_no(ed, s, what):
    """A plain N, given until the question is gone: the question stood."""
    ed.tap_until("n", lambda: not prompt_shows(ed.grab(), s.colour(QUESTION_COLOUR)),
                 "N to answer " + what, hold_ms=300)


def at_the_quit_question(s, failures):
    castle = os.path.join(s.folder, "castle.rom")
    with open(castle, "wb") as f:
        f.write(world_bytes(7))
    ed = Editor(s.display, s.args.editor, s.folder, arguments=["castle.rom"])
    s.editors.append(ed)
    paint(ed, s, 6, 4)
    wait_until(lambda: ed.title().startswith("castle.rom* - "), DEADLINE,
               "the unsaved mark (title %r)" % ed.title())
    ed.tap_until("Escape", lambda: question_stands(ed, s), "the quit question", hold_ms=60)
    question = '"World not saved. Quit? Y/N"'
    if combinations_answer_nothing(ed, s, question, {castle: world_bytes(7)}, failures):
        answer_no(ed, s, question)
        if ed.proc.poll() is not None:
            failures.append("the editor ended after N at the quit question")
            return
        if not ed.title().startswith("castle.rom* - "):
            failures.append("the world's unsaved mark went after the combinations (title %r)"
                            % ed.title())
        time.sleep(0.5)  # the answer's release, before Esc is held again
        quit_editor(ed, s)
    if open(castle, "rb").read() != world_bytes(7):
        failures.append("castle.rom was written at the quit question")


def at_the_overwrite_question(s, failures):
    other = os.path.join(s.folder, "other.rom")
    with open(other, "wb") as f:
        f.write(world_bytes(13))
    ed = s.start_editor()
    paint(ed, s, 3, 2)
    ed.move_to_pixel(300, 230)
    ed.tap_until("s", lambda: prompt_shows(ed.grab(), s.colour(8)), "the S prompt", hold_ms=150)
    ed.type_into_entry("other.rom", s.colour(4))
    ed.key("Return", 40)
    ed.wait_for_picture(lambda p: prompt_shows(p, s.colour(QUESTION_COLOUR)), DEADLINE,
                        "the overwrite question")
    question = '"Overwrite other.rom? Y/N"'
    if combinations_answer_nothing(ed, s, question, {other: world_bytes(13)}, failures):
        answer_no(ed, s, question)
        if ed.proc.poll() is not None:
            failures.append("the editor ended after N at the overwrite question")
            return
        time.sleep(0.5)
        quit_editor(ed, s)
    if open(other, "rb").read() != world_bytes(13):
        failures.append("other.rom was overwritten at its question")


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        at_the_quit_question(s, failures)
    with Session(args) as s:
        at_the_overwrite_question(s, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
