"""
Ends from outside with the real editor, and the title that shows whether
the world has unsaved changes.  SIGTERM, SIGHUP and SIGINT at
random moments - while it starts, idle, with unsaved changes, in the middle
of a stroke, inside the clear question, inside a file-name entry - and the
display going away three ways: the window killed (xdotool windowkill), the
window destroyed (windowclose), the X server ended.  None may end in a core
dump or lose a world: the status says what ended it (128 + the signal, or
3 for the display), and an end with unsaved changes leaves untitled.rcv
holding the world as it stood.  A SIGINT the editor was started with
ignored stays ignored.

The test command makes a few kills; the long run is

    python3 tests/e2e/test_ends.py --editor build/roomedit \\
        --sample-tool build/make-sample-data --build-dir build --kills 300
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import time

from editor_session import DEADLINE, Display, Session, prompt_shows, room_cell, wait_until

TILE = 26                     # the strip's first tile, what a click paints
RECOVERY = "untitled.rcv"
DISPLAY_GONE = 3
SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]
MOMENTS = ["starting", "idle", "unsaved", "stroke", "question", "entry"]


def default_signals():
    """In the child: the three signals back to their default, whatever this
    test was started with (nohup, a background job), so that an editor made
    to ignore one is only ever the one made so on purpose."""
    for sig in SIGNALS:
        signal.signal(sig, signal.SIG_DFL)


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--editor", required=True)
    p.add_argument("--sample-tool", required=True)
    p.add_argument("--build-dir", required=True)
    p.add_argument("--keep", action="store_true")
    p.add_argument("--kills", type=int, default=8, help="random signal kills to make")
    p.add_argument("--seed", type=int, default=None)
    return p.parse_args()


def recovery_path(s):
    return os.path.join(s.folder, RECOVERY)


def check_recovery(s, painted, what):
    """The recovery file holds the painted cell when there was one, and is
    absent otherwise; it is removed for the next run."""
    path = recovery_path(s)
    if painted is None:
        assert not os.path.exists(path), what + ": a recovery file without unsaved changes"
        return
    assert os.path.exists(path), what + ": no recovery file"
    data = open(path, "rb").read()
    col, row = painted
    assert len(data) == 68810, (what, len(data))
    assert data[row * 32 + col] == TILE, (what, "the painted cell is not in the recovery file")
    os.remove(path)


def check_status(rc, want, what, log):
    # A negative code is a death by signal: a core dump, or an end the
    # editor never saw.
    assert rc == want, "%s: status %s, wanted %s\n%s" % (what, rc, want, log)


def log_of(s):
    path = os.path.join(s.folder, "editor.log")
    return open(path, errors="replace").read() if os.path.exists(path) else ""


def paint(s, ed, rng):
    """One clicked cell, seen on the screen with the pointer off it; returns
    it.  A click a busy editor read in one go paints nothing: it is given
    again (painting a cell twice is painting it once)."""
    col, row = rng.randrange(1, 31), rng.randrange(1, 15)
    black = s.colour(0)

    def click():
        ed.move_to_cell(col, row)
        ed.click(1, 60)
        ed.move_to_pixel(300, 230)
    ed.click_until(click, lambda: room_cell(ed.grab(), col, row) != [black] * 64, "the painted cell")
    return (col, row)


def one_kill(s, rng, number):
    moment = rng.choice(MOMENTS)
    sig = rng.choice(SIGNALS)
    what = "kill %d: %s at %s" % (number, signal.Signals(sig).name, moment)
    print(what, flush=True)
    if moment == "starting":
        # Before the window shows: the handlers may not be there yet, when
        # the system's own end (no core) is what happens.
        log = open(os.path.join(s.folder, "editor.log"), "wb")
        proc = subprocess.Popen([s.args.editor], cwd=s.folder, env=s.display.env,
                                stdout=log, stderr=subprocess.STDOUT, preexec_fn=default_signals)
        time.sleep(rng.uniform(0, 0.4))
        proc.send_signal(sig)
        rc = proc.wait(DEADLINE)
        log.close()
        assert rc in (128 + sig, -sig), "%s: status %s\n%s" % (what, rc, log_of(s))
        check_recovery(s, None, what)
        return moment
    ed = s.start_editor(preexec=default_signals)
    painted = None
    if moment != "idle":
        painted = paint(s, ed, rng)
    if moment == "stroke":
        ed.move_to_cell(rng.randrange(0, 32), rng.randrange(0, 16))
        ed.button(1, True)
        ed.move_to_cell(rng.randrange(0, 32), rng.randrange(0, 16))
    elif moment == "question":
        ed.move_to_pixel(300, 230)
        ed.tap_until("c", lambda: prompt_shows(ed.grab(), s.colour(68)), "the clear question",
                     hold_ms=60)
    elif moment == "entry":
        ed.move_to_pixel(300, 230)
        ed.tap_until("s", lambda: prompt_shows(ed.grab(), s.colour(8)), "the save prompt",
                     hold_ms=60)
    time.sleep(rng.uniform(0, 0.5))
    ed.proc.send_signal(sig)
    rc = ed.wait_exit(DEADLINE)
    if moment == "stroke":
        ed.button(1, False)
    check_status(rc, 128 + sig, what, log_of(s))
    check_recovery(s, painted, what)
    return moment


def title_follows_the_document(s, rng):
    """The title's file name and unsaved mark through a stroke, undo, redo,
    a save; then a quit with unsaved changes answered Y ends with 0 and
    leaves no recovery file."""
    ed = s.start_editor(preexec=default_signals)
    wait_until(lambda: ed.title().startswith("untitled - "), DEADLINE, "the untitled title")
    col, row = paint(s, ed, rng)
    wait_until(lambda: ed.title().startswith("untitled* - "), DEADLINE, "the unsaved mark")
    ed.move_to_pixel(300, 230)
    ed.tap_until("ctrl+z", lambda: ed.title().startswith("untitled - "), "the undo", hold_ms=60)
    black = s.colour(0)
    ed.wait_for_picture(lambda p: room_cell(p, col, row) == [black] * 64, DEADLINE, "the stroke undone")
    wait_until(lambda: ed.title().startswith("untitled - "), DEADLINE, "the mark cleared by undo")
    ed.tap_until("ctrl+y", lambda: ed.title().startswith("untitled* - "), "the redo", hold_ms=60)
    ed.wait_for_picture(lambda p: room_cell(p, col, row) != [black] * 64, DEADLINE, "the stroke redone")
    wait_until(lambda: ed.title().startswith("untitled* - "), DEADLINE, "the mark back with redo")
    ed.tap_until("s", lambda: prompt_shows(ed.grab(), s.colour(8)), "the save prompt", hold_ms=60)
    ed.type_into_entry("t1.rom", s.colour(4))
    ed.key("Return", 40)
    wait_until(lambda: ed.title().startswith("t1.rom - "), DEADLINE, "the saved name, no mark")
    paint(s, ed, rng)
    wait_until(lambda: ed.title().startswith("t1.rom* - "), DEADLINE, "the mark after the save")
    ed.tap_until("Escape", lambda: prompt_shows(ed.grab(), s.colour(68)), "the quit question",
                 hold_ms=300)
    ed.tap_until("y", lambda: ed.proc.poll() is not None, "the end after Y", hold_ms=300)
    check_status(ed.wait_exit(DEADLINE), 0, "a quit answered Y", log_of(s))
    check_recovery(s, None, "a quit answered Y")
    os.remove(os.path.join(s.folder, "t1.rom"))


def ignored_sigint_stays_ignored(s, rng):
    def ignore_sigint():
        default_signals()
        signal.signal(signal.SIGINT, signal.SIG_IGN)

    ed = s.start_editor(preexec=ignore_sigint)
    painted = paint(s, ed, rng)
    ed.proc.send_signal(signal.SIGINT)
    time.sleep(1.0)
    assert ed.proc.poll() is None, "SIGINT ignored by the parent ended the editor"
    paint(s, ed, rng)  # still at work
    ed.proc.send_signal(signal.SIGTERM)
    check_status(ed.wait_exit(DEADLINE), 128 + signal.SIGTERM, "SIGTERM after an ignored SIGINT", log_of(s))
    check_recovery(s, painted, "SIGTERM after an ignored SIGINT")


def display_goes_away(s, rng, how):
    display = Display()
    try:
        ed = s.start_editor(display=display, preexec=default_signals)
        painted = paint(s, ed, rng)
        time.sleep(rng.uniform(0, 0.3))
        if how == "server":
            display.close()
        else:
            display.run("xdotool", "window" + how, ed.window)
        check_status(ed.wait_exit(DEADLINE), DISPLAY_GONE, "the display gone (%s)" % how, log_of(s))
        check_recovery(s, painted, "the display gone (%s)" % how)
    finally:
        display.close()


def main():
    args = parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print("seed", seed)
    with Session(args) as s:
        title_follows_the_document(s, rng)
        ignored_sigint_stays_ignored(s, rng)
        for how in ("kill", "close", "server"):
            display_goes_away(s, rng, how)
        counts = {}
        for n in range(args.kills):
            moment = one_kill(s, rng, n)
            counts[moment] = counts.get(moment, 0) + 1
        print("kills by moment:", counts)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
