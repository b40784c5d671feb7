"""
The real editor started on broken datafiles: cut short (plain and
compressed), declaring more objects than it holds, an entry of the wrong
type, missing, or a folder or a pipe in its place.  Each time the editor must end
with status 1 and one line on stderr naming the file - never a signal, an
abort or a core file - and open no window.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from editor_session import Display, parse_args, report


def objects(data):
    """(offset, type) of every object of a plain current-format datafile."""
    assert data[:8] == b"slh.ALL.", "expected a plain current-format datafile"
    count = struct.unpack(">I", data[8:12])[0]
    pos, found = 12, []
    while len(found) < count:
        kind = data[pos:pos + 4]
        if kind == b"prop":
            pos += 12 + struct.unpack(">I", data[pos + 8:pos + 12])[0]
            continue
        found.append((pos, kind))
        pos += 12 + struct.unpack(">i", data[pos + 8:pos + 12])[0]
    return found


def cut_in_half(folder, name):
    path = os.path.join(folder, name)
    data = open(path, "rb").read()
    open(path, "wb").write(data[:len(data) // 2])


def one_object_more(folder, name):
    path = os.path.join(folder, name)
    data = bytearray(open(path, "rb").read())
    count = struct.unpack(">I", data[8:12])[0]
    data[8:12] = struct.pack(">I", count + 1)
    open(path, "wb").write(data)


def entry_made_data(folder, name, entry):
    path = os.path.join(folder, name)
    data = bytearray(open(path, "rb").read())
    pos, kind = objects(bytes(data))[entry]
    assert kind == b"BMP ", kind
    data[pos:pos + 4] = b"DATA"
    open(path, "wb").write(data)


def removed(folder, name):
    os.remove(os.path.join(folder, name))


def folder_instead(folder, name):
    os.remove(os.path.join(folder, name))
    os.mkdir(os.path.join(folder, name))


# (what, sample formats, file, damage)
CASES = [
    ("tile datafile cut short", [], "qordata.dat", cut_in_half),
    ("compressed tile datafile cut short", ["--compressed"], "qordata.dat", cut_in_half),
    ("old compressed monster datafile cut short", ["--old-format", "--compressed"],
     "monsters.dat", cut_in_half),
    ("monster datafile declaring one object more", [], "monsters.dat", one_object_more),
    ("panel datafile with a strip cap that is no bitmap", [], "rope.dat",
     lambda f, n: entry_made_data(f, n, 30)),
    ("tile datafile whose pointer marker is no bitmap", [], "qordata.dat",
     lambda f, n: entry_made_data(f, n, 0)),
    ("panel datafile missing", [], "rope.dat", removed),
    ("a folder named like the monster datafile", [], "monsters.dat", folder_instead),
    ("a pipe named like the tile datafile", [], "qordata.dat",
     lambda f, n: (removed(f, n), os.mkfifo(os.path.join(f, n)))),
]


def main():
    args = parse_args()
    display = Display()
    failures = []
    try:
        for what, formats, name, damage in CASES:
            folder = tempfile.mkdtemp(prefix="roomedit-faults-")
            try:
                subprocess.run([args.sample_tool, folder] + formats, check=True)
                damage(folder, name)
                try:
                    run = subprocess.run([args.editor], cwd=folder, env=display.env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, timeout=20)
                except subprocess.TimeoutExpired:
                    failures.append("%s: the editor did not end" % what)
                    continue
                lines = run.stderr.decode(errors="replace").splitlines()
                problems = []
                if run.returncode != 1:
                    problems.append("status %d" % run.returncode)
                if len(lines) != 1:
                    problems.append("%d lines on stderr" % len(lines))
                elif not lines[0].startswith("roomedit: %s: " % name):
                    problems.append("the line does not name %s" % name)
                if any(n.startswith("core") for n in os.listdir(folder)):
                    problems.append("a core file")
                if problems:
                    failures.append("%s: %s; stderr %r" % (what, ", ".join(problems), lines))
                else:
                    print("%s: %s" % (what, lines[0]))
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        display.close()
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
