"""
Answers and text entries with the real editor, typed as a user types:

- an ordinary tap of N answering the quit question, and N held 200 ms
  answering the clear question, must not start the name command after it;
- the quit question asked while a placement waits for its start click
  leaves the start prompt as it was after N;
- a file name of 255 characters is taken whole; a slow typist's 256th,
  257th and 258th keys are refused with a sign on the prompt line and never
  run as commands; Backspace takes the sign away and edits, Enter saves
  under the name typed;
- a room name ends at Enter and is filled with spaces;
- keys without a printable character (Ctrl and Alt with a letter, Delete)
  add nothing to a file name, and keypad Enter ends it;
- a save under the tile datafile's name is refused and the datafile kept
  (the next start works), and a save over a file that is no world file
  asks first and keeps it on N.

Every wait is for something expected on the screen or on disk, with a
deadline; the only fixed pauses are how long a key is held and the time a
leak would need to show.
"""
import os
import sys
import time

from editor_session import DEADLINE, FIRST_KEY_RETRY, Session, area, close_to, parse_args, wait_until

WORLD_FILE_SIZE = 68810
NAMES_OFFSET = 60000
ROOM0_BACKGROUND = 513
ROOM0_OPTION = 519


def prompt_line(picture):
    return area(picture, 0, 140, 255, 147)


def name_line(picture):
    return area(picture, 0, 130, 255, 137)


def has_colour(pixels, rgb):
    return any(close_to(p, rgb) for p in pixels)


def echo_cell_shown(picture, box_rgb, index):
    """Whether echo cell `index` of the input box holds a character."""
    return not all(close_to(p, box_rgb) for p in area(picture, index * 8, 130, index * 8 + 7, 137))


class User:
    """The editor driven as a person drives it, each step checked on screen."""

    def __init__(self, session, editor):
        self.s = session
        self.ed = editor
        self.box = session.colour(69)

    def colour(self, index):
        return self.s.colour(index)

    def tap_until(self, key, predicate, what, hold_ms=50, retry=3, timeout=DEADLINE):
        """Taps `key` until predicate(picture) holds: a tap made during one of
        the editor's waits is not seen, one it takes shows within `retry`
        even on a loaded machine (a tap again before then could be taken
        twice, e.g. as an entry's first character)."""
        deadline = time.monotonic() + timeout
        while True:
            self.ed.key(key, hold_ms)
            try:
                return self.ed.wait_for_picture(predicate, retry, what)
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def no_entry_opens(self, seconds, why):
        """For `seconds`, the name line never shows the input box."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            assert not has_colour(name_line(self.ed.grab()), self.box), why
            time.sleep(0.05)

    def ask(self, key, question_colour=68):
        """A command key that asks a question: tapped until the question
        stands on the prompt line, and its 500 ms wait is over."""
        self.tap_until(key, lambda p: has_colour(prompt_line(p), self.colour(question_colour)),
                       "the question after " + key)
        time.sleep(0.7)

    def open_entry(self, key):
        self.tap_until(key, lambda p: has_colour(name_line(p), self.box), "the input box after " + key)

    def type_echoed(self, text, first_index=0):
        """Types characters into an open entry, each seen echoed in its cell
        (a key typed during the entry's first 500 ms shows when they end)."""
        for i, ch in enumerate(text):
            index = first_index + i
            name = ch if ch.isalnum() else {".": "period", " ": "space", "_": "underscore"}[ch]
            self.tap_until(name, lambda p: echo_cell_shown(p, self.box, index),
                           "the echo of %r" % ch, hold_ms=30, retry=DEADLINE)


def quit_and_clear_answers_do_not_leak(u):
    ed = u.ed
    # Quit question, N tapped as a user taps (50 ms).
    u.ask("Escape")
    ed.key("n", 50)
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), u.colour(68)), DEADLINE,
                        "the quit question to go")
    u.no_entry_opens(1.5, "the N answering the quit question started the name command")
    assert ed.proc.poll() is None, "the editor ended on N"

    # Clear question, N held 200 ms (longer than the 145 ms of waits before
    # the command keys are read again).
    u.ask("c")
    ed.key("n", 200)
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), u.colour(68)), DEADLINE,
                        "the clear question to go")
    u.no_entry_opens(1.5, "the N answering the clear question started the name command")
    assert not os.path.exists(os.path.join(u.s.folder, "names.rom")), "names.rom was written"


def quit_question_over_the_start_prompt(u):
    ed = u.ed
    u.tap_until("m", lambda p: has_colour(prompt_line(p), u.colour(69)), "Select Start Position")
    time.sleep(0.7)  # the placement's 500 ms wait
    before = prompt_line(ed.grab())
    u.ask("Escape")
    ed.key("n", 50)
    after = ed.wait_for_picture(lambda p: prompt_line(p) == before, DEADLINE,
                                "the start prompt as it was before the question")
    assert not has_colour(prompt_line(after), u.colour(68))
    u.no_entry_opens(1.0, "the N answering the quit question started the name command")


def slow_typist_file_name(u):
    ed, folder = u.ed, u.s.folder
    name = "abcdefghijkl" + "q" * 243
    u.open_entry("s")
    u.type_echoed("ab")
    # The rest typed quickly: nothing typed after the entry opened is lost.
    ed.display.run("xdotool", "type", "--delay", "8", name[2:])
    # The box shows the end of the name, to its last cell.
    ed.wait_for_picture(lambda p: echo_cell_shown(p, u.box, 31), 10, "the end of the name echoed")
    time.sleep(0.5)
    # Three more keys, slowly: each is refused and the sign stands.
    for key in ["x", "b", "2"]:
        ed.key(key, 40)
        ed.wait_for_picture(lambda p: has_colour(prompt_line(p), u.colour(68)), DEADLINE,
                            "the sign that the name is full")
        time.sleep(0.4)
    # The sign stands only while the entry runs (the full box shows no fill).
    assert has_colour(prompt_line(ed.grab()), u.colour(68)), "the entry ended"
    assert not any(n.startswith("abcdefghijkl") for n in os.listdir(folder)), "saved before Enter"
    # Backspace: the sign goes and the last character with it.
    ed.key("BackSpace", 40)
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), u.colour(68)), DEADLINE, "the sign gone")
    ed.key("z", 40)
    time.sleep(0.3)
    ed.key("Return", 40)
    path = os.path.join(folder, name[:-1] + "z")
    wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == WORLD_FILE_SIZE, DEADLINE,
               "the world saved under the name typed")
    data = open(path, "rb").read()
    assert data[ROOM0_BACKGROUND] == 0, "B ran as a command during the entry"
    assert data[ROOM0_OPTION] == 0, "2 ran as a command during the entry"
    assert not os.path.exists(os.path.join(folder, name))


def room_name_ends_at_enter(u):
    ed, folder = u.ed, u.s.folder
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), u.colour(8)), DEADLINE,
                        "the save's thank-you to go")
    u.open_entry("n")
    u.type_echoed("Cave Entrance")
    ed.key("KP_Enter", 40)
    names = os.path.join(folder, "names.rom")
    wait_until(lambda: os.path.exists(names) and os.path.getsize(names) == 32, DEADLINE, "names.rom")
    assert open(names, "rb").read() == b"Cave Entrance" + b" " * 19
    ed.wait_for_picture(lambda p: not has_colour(name_line(p), u.box), DEADLINE, "the new name on the name line")


def keys_without_a_character(u):
    ed, folder = u.ed, u.s.folder
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), u.colour(8)), DEADLINE, "a quiet prompt line")
    u.open_entry("s")
    u.type_echoed("c")
    for combo in ["ctrl+j", "ctrl+m", "alt+x", "Delete"]:
        ed.key(combo, 40)
        time.sleep(0.15)
    time.sleep(0.3)
    assert not echo_cell_shown(ed.grab(), u.box, 1), "a key without a character was echoed"
    u.type_echoed("d", first_index=1)
    ed.key("KP_Enter", 40)
    path = os.path.join(folder, "cd")
    wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == WORLD_FILE_SIZE, DEADLINE,
               "the world saved as cd")
    names = sorted(os.listdir(folder))
    assert all(n.isprintable() for n in names), names


def saves_that_would_lose_a_file(u):
    ed, folder = u.ed, u.s.folder
    tiles = os.path.join(folder, "qordata.dat")
    kept = open(tiles, "rb").read()
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), u.colour(8)), DEADLINE, "a quiet prompt line")
    u.open_entry("s")
    u.type_echoed("qordata.dat")
    ed.key("Return", 40)
    ed.wait_for_picture(lambda p: has_colour(prompt_line(p), u.colour(68)), DEADLINE, "the refusal")
    assert open(tiles, "rb").read() == kept, "the tile datafile was written over"

    notes = os.path.join(folder, "notes.txt")
    open(notes, "wb").write(b"not a world\n")
    u.tap_until("f", lambda p: not has_colour(prompt_line(p), u.colour(68)), "the refusal to go")
    u.open_entry("s")
    u.type_echoed("notes.txt")
    ed.key("Return", 40)
    ed.wait_for_picture(lambda p: has_colour(prompt_line(p), u.colour(68)), DEADLINE, "the overwrite question")
    ed.key("n", 50)
    ed.wait_for_picture(lambda p: not has_colour(prompt_line(p), u.colour(68)) and
                        not has_colour(name_line(p), u.box), DEADLINE, "the question and the entry's box to go")
    u.no_entry_opens(1.0, "the N answering the overwrite question started the name command")
    assert open(notes, "rb").read() == b"not a world\n", "the file was written over after N"


def main():
    args = parse_args()
    with Session(args) as s:
        u = User(s, s.start_editor())
        quit_and_clear_answers_do_not_leak(u)
        slow_typist_file_name(u)
        room_name_ends_at_enter(u)
        keys_without_a_character(u)
        saves_that_would_lose_a_file(u)
        quit_question_over_the_start_prompt(u)
        # The datafiles are whole: a new editor starts on them.
        u.ed.close()
        s.start_editor()
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
