"""
The real editor's command line: --help and --version print and exit 0; a
bad option exits 2 and a start without datafiles or with a world that
cannot be loaded exits 1, each with one line on stderr saying what to do
and no window; `roomedit --data ART WORLD` started in a third folder opens
a window of class "roomedit" showing the world's room drawn in the art's
tiles.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from editor_session import DEADLINE, Display, Editor, close_to, parse_args, report, read_palette

WORLD_SIZE = 68810
ROOM_BLOCK = 1000
TILE = 99  # every cell of room 0 in the test world


def datafile_entry(path, wanted):
    """The payload of entry `wanted` of a plain current-format datafile."""
    data = open(path, "rb").read()
    assert data[:8] == b"slh.ALL.", "expected a plain current-format datafile"
    count = struct.unpack(">I", data[8:12])[0]
    pos, index = 12, 0
    while index < count:
        if data[pos:pos + 4] == b"prop":
            pos += 12 + struct.unpack(">I", data[pos + 8:pos + 12])[0]
            continue
        size = struct.unpack(">i", data[pos + 8:pos + 12])[0]
        if index == wanted:
            return data[pos + 12:pos + 12 + size]
        pos += 12 + size
        index += 1
    raise AssertionError("no entry %d" % wanted)


def tile_pixels(path, entry):
    """The 8 x 8 palette indices of an 8-bit bitmap entry, row by row."""
    payload = datafile_entry(path, entry)
    depth, w, h = struct.unpack(">hHH", payload[:6])
    assert depth == 8 and w >= 8 and h >= 8, (depth, w, h)
    return [[payload[6 + y * w + x] for x in range(8)] for y in range(8)]


def run_editor(editor, arguments, folder, display):
    """Runs the editor to its end; (status, stdout, stderr lines)."""
    run = subprocess.run([editor] + arguments, cwd=folder, env=display.env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=20)
    return (run.returncode, run.stdout.decode(errors="replace"),
            run.stderr.decode(errors="replace").splitlines())


def windows_of(display, name):
    return display.run("xdotool", "search", "--name", name, check=False).split()


def main():
    args = parse_args()
    root = tempfile.mkdtemp(prefix="roomedit-options-")
    display = Display()
    failures = []
    editor = None
    try:
        art = os.path.join(root, "art")
        levels = os.path.join(root, "levels")
        work = os.path.join(root, "work")
        for d in (levels, work):
            os.mkdir(d)
        subprocess.run([args.sample_tool, art], check=True, stdout=subprocess.DEVNULL)
        world = bytearray(WORLD_SIZE)
        world[0:512] = bytes([TILE]) * 512
        open(os.path.join(levels, "castle.rom"), "wb").write(world)
        open(os.path.join(levels, "short.rom"), "wb").write(world[:1000])

        # (what, arguments, status, stdout starts with, stderr line holds)
        cases = [
            ("--help", ["--help"], 0, "usage: roomedit [--data DIR] [WORLD]\n", None),
            ("--version", ["--version"], 0, "roomedit ", None),
            ("a bad option", ["--colour"], 2, "", "unknown option '--colour'"),
            ("--data without a folder", ["--data"], 2, "", "--data needs"),
            ("no datafiles here", [], 1, "", "--data DIR, or write sample ones with make-sample-data"),
            ("a folder without datafiles", ["--data", levels], 1, "",
             "make-sample-data DIR"),
            ("a world that is not there", ["--data", art, "../levels/nothere.rom"], 1, "",
             "cannot load ../levels/nothere.rom: No such file or directory"),
            ("a world cut short", ["--data", art, "../levels/short.rom"], 1, "",
             "shorter than a world file"),
        ]
        for what, arguments, status, out, err in cases:
            got, stdout, lines = run_editor(args.editor, arguments, work, display)
            problems = []
            if got != status:
                problems.append("status %d, not %d" % (got, status))
            if not stdout.startswith(out) or (not out and stdout):
                problems.append("stdout %r" % stdout[:80])
            if err is None and lines:
                problems.append("stderr %r" % lines)
            if err is not None and (len(lines) != 1 or err not in lines[0]
                                    or not lines[0].startswith("roomedit: ")):
                problems.append("stderr %r" % lines)
            if windows_of(display, "Room Editor"):
                problems.append("a window opened")
            if problems:
                failures.append("%s: %s" % (what, "; ".join(problems)))
            else:
                print("%s: status %d %s" % (what, got, (lines or [stdout.splitlines()[0]])[0]))

        # A real start: art from one folder, the world from another, the
        # current folder a third.
        editor = Editor(display, args.editor, work, ["--data", "../art", "../levels/castle.rom"])
        palette = read_palette(os.path.join(art, "qordata.dat"))
        tile = tile_pixels(os.path.join(art, "qordata.dat"), TILE)

        def room_shows_tile(picture):
            # Palette entries 240..247 are animated: compare the others.
            for col, row in [(0, 0), (13, 7), (31, 15)]:
                for y in range(8):
                    for x in range(8):
                        index = tile[y][x]
                        if index < 240 and not close_to(picture[row * 8 + y][col * 8 + x], palette[index]):
                            return False
            return True

        try:
            editor.wait_for_picture(room_shows_tile, DEADLINE, "room 0 painted with tile %d" % TILE)
            print("--data ../art ../levels/castle.rom: room 0 shows tile %d" % TILE)
        except AssertionError as e:
            failures.append(str(e))
        classes = display.run("xdotool", "search", "--classname", "^roomedit$", check=False).split()
        named = display.run("xdotool", "search", "--class", "^roomedit$", check=False).split()
        if editor.window.encode() not in classes or editor.window.encode() not in named:
            failures.append("the window's class is not roomedit (%r, %r)" % (classes, named))
        else:
            print("window class: roomedit")
        # The editor wrote nothing into the art or the levels.
        if sorted(os.listdir(levels)) != ["castle.rom", "short.rom"]:
            failures.append("levels/ holds %r" % os.listdir(levels))
    finally:
        if editor:
            editor.close()
        display.close()
        shutil.rmtree(root, ignore_errors=True)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
