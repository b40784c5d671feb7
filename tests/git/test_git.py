"""
Worlds in git, with Debian's git in temporary repositories, set up as the
README's recipe says (worldtool git-setup, then the same in a fresh clone):

- git-setup writes the attributes, ignores names.rom and recovery files
  (git check-ignore says so, and not for the world) and sets the drivers;
- two branches editing different rooms (cells, a name, a background, a
  monster; one side merely visiting a room the other paints) merge cleanly to
  exactly both edits;
- the same cell edited differently conflicts: git stops with the file
  unmerged, the report names the room, the cell and the three values, and
  the file holds both sides' clean changes (cells, names, a monster unit, a
  background) with ours at the conflict; resolve --theirs and --ours give
  exactly those plus that side at the conflict, refuse a file fixed by hand,
  and refuse outside a merge or for a file not unmerged;
- a rebase and a cherry-pick that conflict behave the same;
- criss-cross merges: two sides that resolved a conflict differently
  conflict again, and a change one side took back stays taken back;
- git diff and git log -p show the changed rows, names and monsters as text,
  each hunk headed by the room it is in, and never "Binary files differ";
- worldtool text on every world of the corpus gives the same text twice.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

WORLD_SIZE = 68810
NAMES, MONSTERS, COUNTS = 60000, 62240, 68740
ATTRIBUTES_LINE = "*.rom merge=roomworld diff=roomworld"
SETTINGS = (("merge.roomworld.driver", "worldtool merge %O %A %B"),
            ("merge.roomworld.recursive", "roomworld-inner"),
            ("merge.roomworld-inner.driver", "worldtool merge --inner %O %A %B"),
            ("diff.roomworld.textconv", "worldtool text"),
            ("diff.roomworld.xfuncname", "^(room [0-9]+|off the map|past the world.*)$"))
SETUP_SAID = (f".gitattributes: added {ATTRIBUTES_LINE}\n"
              ".gitignore: added names.rom\n"
              ".gitignore: added *.rcv\n"
              'git config merge.roomworld.driver "worldtool merge %O %A %B"\n'
              "git config merge.roomworld.recursive roomworld-inner\n"
              'git config merge.roomworld-inner.driver "worldtool merge --inner %O %A %B"\n'
              'git config diff.roomworld.textconv "worldtool text"\n'
              'git config diff.roomworld.xfuncname "^(room [0-9]+|off the map|past the world.*)$"\n')
DEFAULT_NAME = b"Unnamed Room" + b" " * 20


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--worldtool", required=True)
    p.add_argument("--git", default="git")
    p.add_argument("--corpus", required=True)
    return p.parse_args()


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
            print("FAIL:", what, file=sys.stderr)


# ---------------------------------------------------------------------------
# Worlds
# ---------------------------------------------------------------------------

def cell(r, col, row):
    return r * 1000 + row * 32 + col


def slot(r, s):
    return r * 1000 + s


def name_bytes(text):
    return text.encode().ljust(32, b" ")


def start_world():
    """The world as the editor saves it after start-up (room 0 visited)."""
    w = bytearray(WORLD_SIZE)
    w[514], w[516], w[517], w[518] = 255, 1, 9, 247
    for r in range(60):
        w[NAMES + r * 32:NAMES + r * 32 + 32] = name_bytes("Unnamed Room")
    w[MONSTERS:COUNTS] = bytes([251]) * 6500
    return w


def full_world():
    """Every one of the 60 rooms painted, named and holding monsters."""
    w = start_world()
    for r in range(60):
        for i in range(512):
            w[r * 1000 + i] = 0 if (i * 7 + r) % 5 == 0 else 17 + (i * 13 + r * 5) % 230
        w[slot(r, 513)] = r % 16
        w[NAMES + r * 32:NAMES + r * 32 + 32] = name_bytes(f"Room {r} of the castle")
        w[COUNTS + r] = 3
        for k in range(1, 4):
            at = MONSTERS + r * 96 + k * 12
            w[at:at + 12] = monster(4 * k, 2 * k, 3)
    return w


def monster(col, row, speed):
    """A row patrol over columns 1..9 from (col, row), as the wizard stores it."""
    return bytes([col, 2, 10, row - 1, row - 1, row - 1, 1, 2, 3, 4, speed, 1])


def set_name(w, r, text):
    w[NAMES + r * 32:NAMES + r * 32 + 32] = name_bytes(text)


def place(w, r, k, record):
    """Monster slot k of room r holds `record`, the count raised to k."""
    w[MONSTERS + r * 96 + k * 12:MONSTERS + r * 96 + (k + 1) * 12] = record
    w[COUNTS + r] = max(w[COUNTS + r], k)


def visit(w, r):
    """What the panel writes when room r is shown."""
    w[slot(r, 514)] = (r - 1) & 0xFF
    w[slot(r, 516)] = r + 1
    w[slot(r, 517)] = r + 9
    w[slot(r, 518)] = (r - 9) & 0xFF


# ---------------------------------------------------------------------------
# git
# ---------------------------------------------------------------------------

class Git:
    def __init__(self, args, home):
        tool_dir = os.path.dirname(os.path.abspath(args.worldtool))
        self.git = args.git
        # The recipe runs "worldtool" by name: the one under test comes first.
        self.env = dict(os.environ, HOME=home, GIT_CONFIG_NOSYSTEM="1",
                        PATH=tool_dir + os.pathsep + os.environ.get("PATH", ""),
                        GIT_AUTHOR_NAME="A Designer", GIT_AUTHOR_EMAIL="a@example.org",
                        GIT_COMMITTER_NAME="A Designer", GIT_COMMITTER_EMAIL="a@example.org",
                        LC_ALL="C")
        self.env.pop("GIT_DIR", None)
        self.env.pop("GIT_WORK_TREE", None)

    def run(self, cwd, *cmd, ok=(0,)):
        r = subprocess.run(list(cmd), cwd=cwd, env=self.env, capture_output=True, timeout=120)
        if r.returncode not in ok:
            raise AssertionError(f"{' '.join(cmd)} in {cwd} -> {r.returncode}\n"
                                 f"{r.stdout.decode(errors='replace')}{r.stderr.decode(errors='replace')}")
        return r

    def __call__(self, cwd, *cmd, ok=(0,)):
        return self.run(cwd, self.git, *cmd, ok=ok)

    def text(self, cwd, *cmd, ok=(0,)):
        r = self(cwd, *cmd, ok=ok)
        return r.returncode, r.stdout.decode(errors="replace") + r.stderr.decode(errors="replace")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def commit_world(git, repo, world, message, names=None):
    """The world committed as a designer does, names.rom (ignored) beside it."""
    write(os.path.join(repo, "castle.rom"), world)
    if names is not None:
        write(os.path.join(repo, "names.rom"), names)
    git(repo, "add", "-A")
    git(repo, "commit", "-q", "-m", message)


def differences(a, b):
    """Offsets where two byte strings differ (the first few), for messages."""
    return [i for i in range(min(len(a), len(b))) if a[i] != b[i]][:8] + \
        (["lengths %d %d" % (len(a), len(b))] if len(a) != len(b) else [])


def unmerged(git, work):
    _, status = git.text(work, "status", "--porcelain")
    return [l[3:] for l in status.splitlines() if l.startswith("UU ")]


# ---------------------------------------------------------------------------
# Cases
# ---------------------------------------------------------------------------

def set_up_clone(git, worldtool, top, c):
    """The recipe: git-setup in a repository, commit, clone, git-setup again."""
    origin = os.path.join(top, "origin")
    os.makedirs(os.path.join(origin, "levels"))
    git(origin, "init", "-q", "-b", "main")
    # Run from a folder below the top: the attributes go to the top.
    r = git.run(os.path.join(origin, "levels"), worldtool, "git-setup")
    out = r.stdout.decode()
    c.expect(out == SETUP_SAID, f"git-setup said {out!r}")
    c.expect(r.stderr == b"", f"git-setup warned {r.stderr!r} with worldtool on PATH")
    c.expect(read(os.path.join(origin, ".gitattributes")) == (ATTRIBUTES_LINE + "\n").encode(),
             ".gitattributes holds exactly the recipe's line")
    c.expect(read(os.path.join(origin, ".gitignore")) == b"names.rom\n*.rcv\n",
             ".gitignore holds the scratch file and the recovery files")
    for key, value in SETTINGS:
        _, got = git.text(origin, "config", "--get", key)
        c.expect(got == value + "\n", f"git config {key} is {got!r}")
    # Ignored wherever they lie; the world and empty.rom are not.
    for path, ignored in (("names.rom", True), ("levels/names.rom", True), ("castle.rcv", True),
                          ("levels/castle.rom.rcv", True), ("castle.rom", False), ("empty.rom", False)):
        code = git(origin, "check-ignore", "-q", path, ok=(0, 1)).returncode
        c.expect((code == 0) == ignored, f"git check-ignore {path}: {code}")
    # The attributes and ignore lines go in with the first world; names.rom
    # and a recovery file beside it stay out.
    write(os.path.join(origin, "castle.rcv"), b"recovered")
    write(os.path.join(origin, "empty.rom"), DEFAULT_NAME)
    commit_world(git, origin, start_world(), "A new world, merged room by room",
                 names=name_bytes("Unnamed Room"))
    _, tracked = git.text(origin, "ls-files")
    c.expect(tracked == ".gitattributes\n.gitignore\ncastle.rom\nempty.rom\n", f"committed: {tracked!r}")
    _, status = git.text(origin, "status", "--porcelain")
    c.expect(status == "", f"nothing left untracked: {status!r}")

    outside = os.path.join(top, "not-a-repository")
    os.makedirs(outside)
    r = git.run(outside, worldtool, "git-setup", ok=(2,))
    c.expect(r.stderr == b"worldtool: not in a git work tree (run git-setup inside the repository's folder)\n"
             and not os.listdir(outside), f"git-setup outside a repository: {r.stderr!r}")

    work = os.path.join(top, "work")
    git(top, "clone", "-q", origin, work)
    # Without worldtool on PATH git could not run the recipe: git-setup says so.
    bare_path = dict(git.env, PATH=os.path.dirname(shutil.which(git.git, path=git.env["PATH"])))
    r = subprocess.run([worldtool, "git-setup"], cwd=work, env=bare_path, capture_output=True, timeout=60)
    c.expect(r.returncode == 0 and b"worldtool is not on PATH" in r.stderr,
             f"git-setup without worldtool on PATH: {r.returncode} {r.stderr!r}")
    r = git.run(work, worldtool, "git-setup")
    c.expect(r.stdout.decode().startswith(f".gitattributes: already holds {ATTRIBUTES_LINE}\n"
                                          ".gitignore: already holds names.rom\n"
                                          ".gitignore: already holds *.rcv\n"),
             f"git-setup in the clone said {r.stdout!r}")
    c.expect(read(os.path.join(work, ".gitattributes")) == (ATTRIBUTES_LINE + "\n").encode(),
             "the clone's .gitattributes is left as it was")
    _, status = git.text(work, "status", "--porcelain")
    c.expect(status == "", f"git-setup in the clone changes no committed file: {status!r}")

    # A repository that committed names.rom before: git-setup says how to stop.
    old = os.path.join(top, "old")
    git(top, "init", "-q", "-b", "main", old)
    write(os.path.join(old, "names.rom"), DEFAULT_NAME)
    git(old, "add", "names.rom")
    git(old, "commit", "-q", "-m", "names")
    r = git.run(old, worldtool, "git-setup")
    c.expect(b"worldtool: note: names.rom is committed; git rm --cached names.rom" in r.stderr,
             f"git-setup over a committed names.rom: {r.stderr!r}")
    return work


def clean_merge(git, work, c):
    """Edits of different rooms on two branches merge to exactly both."""
    base = full_world()
    commit_world(git, work, base, "The castle, every room built")
    git(work, "branch", "rooms-b")

    git(work, "checkout", "-q", "-b", "rooms-a")
    a = bytearray(base)
    a[cell(3, 1, 1)] = 99
    a[cell(3, 30, 15)] = 0
    a[NAMES + 3 * 32:NAMES + 4 * 32] = name_bytes("Hall of Mirrors")
    visit(a, 20)  # only passed through room 20
    commit_world(git, work, a, "Room 3: the hall of mirrors", names=name_bytes("Hall of Mirrors"))

    git(work, "checkout", "-q", "rooms-b")
    b = bytearray(base)
    b[slot(7, 513)] = 12
    b[cell(20, 5, 5)] = 40
    b[COUNTS + 9] = 4
    b[MONSTERS + 9 * 96 + 4 * 12:MONSTERS + 9 * 96 + 5 * 12] = monster(20, 9, 6)
    commit_world(git, work, b, "Room 7 darker, room 9 a fourth guard, room 20 a ledge")

    review = git.run(work, "sh", "-c", "git cat-file blob main:castle.rom >b.bin; git cat-file blob rooms-a:castle.rom >o.bin; "
                     "git cat-file blob rooms-b:castle.rom >t.bin; worldtool merge --print b.bin o.bin t.bin; "
                     "s=$?; rm b.bin o.bin t.bin; exit $s").stdout.decode()
    c.expect("ours     room 3, name: \"Room 3 of the castle            \" -> \"Hall of Mirrors                 \"\n"
             in review and "theirs   room 7, background: 7 -> 12\n" in review
             and "theirs   room 9, monster slot 4: none -> start (20,9)" in review
             and "ours     room 20, RL: 0 -> 19\n" in review
             and review.endswith("7 from ours, 3 from theirs, 0 alike on both sides, 0 in conflict\n"),
             f"merge --print lists each side's units:\n{review}")

    git(work, "checkout", "-q", "rooms-a")
    code, out = git.text(work, "merge", "--no-edit", "rooms-b")
    expected = bytearray(a)
    expected[slot(7, 513)] = 12
    expected[cell(20, 5, 5)] = 40
    expected[COUNTS + 9] = 4
    expected[MONSTERS + 9 * 96 + 4 * 12:MONSTERS + 9 * 96 + 5 * 12] = monster(20, 9, 6)
    merged = read(os.path.join(work, "castle.rom"))
    c.expect(merged == bytes(expected), "the merged world is exactly both sides' edits")
    _, status = git.text(work, "status", "--porcelain")
    c.expect(status == "", f"the merge is committed, nothing left over: {status!r}")
    return base, a


def conflict_sides(base):
    """Two sides of the base: one conflicting cell, and clean changes of a
    cell, a name, a monster unit and a background around it.  Returns
    ours, theirs and the merge with ours and with theirs at the conflict."""
    ours, theirs = bytearray(base), bytearray(base)
    ours[cell(12, 4, 3)] = 26
    ours[cell(14, 0, 0)] = 30
    set_name(ours, 12, "Crate Room")
    theirs[cell(12, 4, 3)] = 99
    set_name(theirs, 10, "Flooded Cellar")
    place(theirs, 9, 4, monster(20, 9, 6))
    theirs[slot(7, 513)] = 12
    with_ours = bytearray(ours)
    set_name(with_ours, 10, "Flooded Cellar")
    place(with_ours, 9, 4, monster(20, 9, 6))
    with_ours[slot(7, 513)] = 12
    with_theirs = bytearray(with_ours)
    with_theirs[cell(12, 4, 3)] = 99
    return ours, theirs, bytes(with_ours), bytes(with_theirs)


def conflicting_merge(git, worldtool, work, base, c):
    """The same cell changed differently: git stops at the file, which holds
    both sides' clean work and ours at the conflict; resolve settles it."""
    ours, theirs, with_ours, with_theirs = conflict_sides(base)
    git(work, "checkout", "-q", "-b", "cell-c", "main")
    commit_world(git, work, ours, "Room 12: a crate", names=name_bytes("Crate Room"))
    git(work, "checkout", "-q", "-b", "cell-d", "main")
    commit_world(git, work, theirs, "Room 10 flooded, room 12 a ladder", names=name_bytes("Flooded Cellar"))

    git(work, "checkout", "-q", "cell-c")
    code, out = git.text(work, "merge", "--no-edit", "cell-d", ok=(1,))
    line = f"room 12, cell 4,3: base {base[cell(12, 4, 3)]}, ours 26, theirs 99"
    c.expect(line + "\n" in out, f"the conflict report names room, cell and values:\n{out}")
    c.expect("CONFLICT (content): Merge conflict in castle.rom" in out, "git reports the world in conflict")
    c.expect(unmerged(git, work) == ["castle.rom"], f"git holds the world unmerged: {unmerged(git, work)}")
    got = read(os.path.join(work, "castle.rom"))
    c.expect(got == with_ours, "the file holds both sides' clean changes and ours at the conflict: "
             f"differs at {differences(got, with_ours)}")
    print("conflict report as git shows it:\n" + out)

    r = git.run(work, worldtool, "resolve", "--list", "castle.rom", ok=(1,))
    c.expect(r.stdout.decode() == line + "\n" and r.stderr == b"", f"resolve --list: {r.stdout!r} {r.stderr!r}")
    # Each side, and back: resolve writes the file; git add stays the user's.
    for side, expected in (("--theirs", with_theirs), ("--ours", with_ours), ("--theirs", with_theirs)):
        r = git.run(work, worldtool, "resolve", side, "castle.rom")
        said = r.stdout.decode()
        tag = side[2:]
        c.expect(said == f"castle.rom: 1 conflict taken from {tag}, every clean change of both sides kept\n"
                         f"{tag:<8} {line}\n"
                         "2 from ours, 3 from theirs, 0 alike on both sides, 1 in conflict\n"
                         "castle.rom is written; look it over, then: git add castle.rom\n",
                 f"resolve {side} said {said!r}")
        got = read(os.path.join(work, "castle.rom"))
        c.expect(got == expected, f"resolve {side}: exactly both sides' clean changes and {tag} at the "
                 f"conflict; differs at {differences(got, expected)}")
        c.expect(unmerged(git, work) == ["castle.rom"], "resolve leaves git add to the user")
        if side == "--theirs":
            print(f"resolve {side} said:\n{said}")

    # A file fixed by hand (in the editor) is not replaced unasked.
    fixed = bytearray(with_theirs)
    fixed[cell(12, 4, 3)] = 50
    write(os.path.join(work, "castle.rom"), fixed)
    r = git.run(work, worldtool, "resolve", "--ours", "castle.rom", ok=(2,))
    c.expect(r.stderr.decode() == "worldtool: castle.rom: changed since the merge, and resolve would replace "
             "that work: git add it as it is, or bring the merge back with git checkout -m castle.rom first\n"
             and r.stdout == b"" and read(os.path.join(work, "castle.rom")) == bytes(fixed),
             f"resolve over a hand fix: {r.stderr!r}")
    # git checkout -m runs the driver again: the merge with ours is back.
    git(work, "checkout", "-m", "castle.rom")
    c.expect(read(os.path.join(work, "castle.rom")) == with_ours, "git checkout -m brings the merge back")
    # A file git holds merged, and a path outside the repository.
    for args, said in ((("--ours", "empty.rom"), "worldtool: empty.rom: git does not hold it unmerged "
                        "(git status lists the files that are)\n"),
                       (("--list", "../elsewhere.rom"), "worldtool: ../elsewhere.rom: not a file of this "
                        "repository\n")):
        r = git.run(work, worldtool, "resolve", *args, ok=(2,))
        c.expect(r.stderr.decode() == said and r.stdout == b"", f"resolve {args}: {r.stderr!r}")

    git.run(work, worldtool, "resolve", "--theirs", "castle.rom")
    git(work, "add", "castle.rom")
    git(work, "commit", "-q", "--no-edit")
    _, log = git.text(work, "log", "-p", "-1", "--first-parent", "--", "castle.rom")
    c.expect("-  row  3:" in log and "+  name \"Flooded Cellar                  \"" in log,
             f"the merge commit's diff against ours shows theirs' cell and name:\n{log}")
    print("git log -p of the merge (first parent):\n" + "\n".join(log.splitlines()[:40]))
    got = read(os.path.join(work, "castle.rom"))
    c.expect(got == with_theirs, "the committed merge is the resolved world")

    # Outside a merge: one line, status 2, nothing written.
    r = git.run(work, worldtool, "resolve", "--theirs", "castle.rom", ok=(2,))
    c.expect(r.stderr.decode() == "worldtool: castle.rom: no merge in conflict here (resolve follows a git "
             "merge, rebase or cherry-pick that stopped)\n" and read(os.path.join(work, "castle.rom")) == got,
             f"resolve outside a merge: {r.stderr!r}")
    outside = os.path.join(os.path.dirname(work), "not-a-repository")
    write(os.path.join(outside, "castle.rom"), base)
    r = git.run(outside, worldtool, "resolve", "--ours", "castle.rom", ok=(2,))
    c.expect(r.stderr.decode() == "worldtool: not in a git work tree (resolve works on a file a merge left "
             "unmerged)\n" and read(os.path.join(outside, "castle.rom")) == base,
             f"resolve outside a repository: {r.stderr!r}")
    os.remove(os.path.join(outside, "castle.rom"))


def rebase_and_cherry_pick(git, worldtool, work, base, c):
    """A rebase and a cherry-pick that conflict stop the same way: the file
    unmerged, both sides' clean changes in it, ours (the branch replayed
    onto) at the conflict; resolve --theirs takes the replayed commit's."""
    ours, theirs, with_ours, with_theirs = conflict_sides(base)
    git(work, "checkout", "-q", "-b", "upstream", "main")
    commit_world(git, work, ours, "Room 12: a crate")
    git(work, "checkout", "-q", "-b", "topic", "main")
    commit_world(git, work, theirs, "Room 10 flooded, room 12 a ladder")
    git(work, "tag", "topic-commit")
    line = f"room 12, cell 4,3: base {base[cell(12, 4, 3)]}, ours 26, theirs 99\n"
    for what, start, cont in (("rebase", ("rebase", "upstream"), ("rebase", "--continue")),
                              ("cherry-pick", ("cherry-pick", "topic-commit"), ("cherry-pick", "--continue"))):
        if what == "cherry-pick":
            git(work, "checkout", "-q", "-B", "picked", "upstream")
        else:
            git(work, "checkout", "-q", "topic")
        code, out = git.text(work, *start, ok=(1,))
        c.expect(line in out, f"{what} reports the conflict:\n{out}")
        c.expect(unmerged(git, work) == ["castle.rom"], f"{what}: the world unmerged")
        got = read(os.path.join(work, "castle.rom"))
        c.expect(got == with_ours, f"{what}: both sides' clean changes, ours at the conflict; differs at "
                 f"{differences(got, with_ours)}")
        git.run(work, worldtool, "resolve", "--theirs", "castle.rom")
        git(work, "add", "castle.rom")
        git.run(work, "env", "GIT_EDITOR=true", git.git, *cont)
        got = read(os.path.join(work, "castle.rom"))
        c.expect(got == with_theirs, f"{what} --continue: the replayed commit's cell with every clean change")
        c.expect(unmerged(git, work) == [], f"{what} finished")


def criss_cross(git, work, c):
    """Two sides merge each other, each resolving one conflict its own way."""
    base = full_world()
    base[cell(1, 4, 3)] = 10
    base[cell(2, 0, 0)] = 5
    base[cell(3, 0, 0)] = 7
    git(work, "checkout", "-q", "-b", "cross-base", "main")
    commit_world(git, work, base, "The crossing's base")
    one, two = bytearray(base), bytearray(base)
    one[cell(1, 4, 3)] = 11
    one[cell(3, 0, 0)] = 8   # one's clean change, which two will take back
    two[cell(1, 4, 3)] = 22
    two[cell(2, 0, 0)] = 6   # two's clean change, which one will take back
    git(work, "checkout", "-q", "-b", "one")
    commit_world(git, work, one, "One: 11")
    git(work, "checkout", "-q", "-b", "two", "cross-base")
    commit_world(git, work, two, "Two: 22")
    git(work, "tag", "c1", "one")
    git(work, "tag", "c2", "two")

    def cross(first, second, first_cell, second_cell):
        """first merges c2 and second c1, each keeping its own cell 100."""
        for branch, other, value in ((first, "c2", first_cell), (second, "c1", second_cell)):
            git(work, "checkout", "-q", branch)
            git(work, "merge", "--no-edit", other, ok=(1,))
            git.run(work, "worldtool", "resolve", "--ours", "castle.rom")
            w = bytearray(read(os.path.join(work, "castle.rom")))
            w[cell(1, 4, 3)] = value
            write(os.path.join(work, "castle.rom"), w)
            git(work, "add", "castle.rom")
            git(work, "commit", "-q", "--no-edit")

    # Resolved differently (11 on one, 22 on two): each way conflicts again.
    cross("one", "two", 11, 22)
    for branch, other, line in (("one", "two", "room 1, cell 4,3: base 10, ours 11, theirs 22\n"),
                                ("two", "one", "room 1, cell 4,3: base 10, ours 22, theirs 11\n")):
        git(work, "checkout", "-q", branch)
        code, out = git.text(work, "merge", "--no-edit", other, ok=(0, 1))
        c.expect(code == 1 and line in out, f"criss-cross {other} into {branch} conflicts again: {code}\n{out}")
        git(work, "merge", "--abort")

    # Resolved alike, then one side takes back the other's clean change:
    # each way, the change stays taken back.
    for taker, giver, at, was in (("one", "two", cell(2, 0, 0), 5), ("two", "one", cell(3, 0, 0), 7)):
        git(work, "checkout", "-q", "-B", "one", "c1")
        git(work, "checkout", "-q", "-B", "two", "c2")
        cross("one", "two", 11, 11)
        git(work, "checkout", "-q", taker)
        w = bytearray(read(os.path.join(work, "castle.rom")))
        w[at] = was
        commit_world(git, work, w, f"{taker}: takes the change back")
        code, out = git.text(work, "merge", "--no-edit", giver, ok=(0, 1))
        got = read(os.path.join(work, "castle.rom"))
        c.expect(code == 0 and got[at] == was and got[cell(1, 4, 3)] == 11,
                 f"{giver} into {taker}: the change taken back stays taken back ({code}, {got[at]}):\n{out}")


def diffs_as_text(git, work, base, a, c):
    """git diff and git log -p show rows and names, never "Binary files"."""
    # rooms-a before rooms-b was merged into it.
    _, diff = git.text(work, "diff", "main", "rooms-a^1", "--", "castle.rom")
    row1 = "  row  1:" + "".join(f" {v:3d}" for v in base[cell(3, 0, 1):cell(3, 0, 1) + 32])
    new_row1 = "  row  1:" + "".join(f" {v:3d}" for v in a[cell(3, 0, 1):cell(3, 0, 1) + 32])
    c.expect("-" + row1 + "\n+" + new_row1 + "\n" in diff, f"git diff shows the changed row:\n{diff}")
    c.expect('-  name "Room 3 of the castle            "\n+  name "Hall of Mirrors                 "\n'
             in diff, "git diff shows the changed name")
    c.expect(" @@ room 3\n" in diff, "the hunk header names the room")
    c.expect("-  neighbours RL 0 RR 0 RD 0 RU 0\n+  neighbours RL 19 RR 21 RD 29 RU 11\n" in diff,
             "the visit's neighbours show as the panel computed them")
    changed = [l for l in diff.splitlines() if l[:1] in "+-" and not l.startswith(("+++", "---"))]
    c.expect(len(changed) == 8, f"only the changed lines differ (two rows, the name, the visit): {changed}")

    _, log = git.text(work, "log", "-p", "--all")
    c.expect("Binary files" not in log, "git log -p never says Binary files")
    c.expect('+  name "Hall of Mirrors                 "' in log, "git log -p shows the name as text")
    c.expect("+00000000  55 6e 6e 61 6d 65 64 20  52 6f 6f 6d 20 20 20 20  |Unnamed Room    |" in log,
             "git log -p dumps empty.rom as hex and text")
    c.expect("+  background 12" in log, "git log -p shows the background")
    c.expect("+  monster 4: start (20,9), row patrol, columns 1..9, frames 0 1 2 3, direction left, speed 6"
             in log, "git log -p shows a monster as the editor placed it")


def hunk_headers(git, work, c):
    """Each hunk is headed by the room it is in, a change at a room's top too."""
    base = full_world()
    git(work, "checkout", "-q", "-b", "headers", "main")
    c.expect(read(os.path.join(work, "castle.rom")) == bytes(base), "main holds the full castle")
    cases = (("a name, the top of room 3", lambda w: set_name(w, 3, "Hall"), "room 3"),
             ("the first row of room 30", lambda w: w.__setitem__(cell(30, 0, 0), 40), "room 30"),
             ("the last monster of room 59", lambda w: w.__setitem__(MONSTERS + 59 * 96 + 3 * 12 + 10, 5),
              "room 59"),
             ("a count off the map", lambda w: w.__setitem__(COUNTS + 65, 2), "off the map"))
    for what, change, room in cases:
        w = bytearray(base)
        change(w)
        write(os.path.join(work, "castle.rom"), w)
        _, diff = git.text(work, "diff", "--", "castle.rom")
        headers = [l.split("@@")[2].strip() for l in diff.splitlines() if l.startswith("@@")]
        c.expect(headers == [room], f"{what}: hunk headers {headers}\n{diff}")
    git(work, "checkout", "--", "castle.rom")


def corpus_text_is_stable(args, c):
    """The text of each world twice: the same text, and status 0."""
    for path in sorted(glob.glob(os.path.join(args.corpus, "*"))):
        runs = [subprocess.run([args.worldtool, "text", path], capture_output=True, timeout=60)
                for _ in range(2)]
        c.expect(all(r.returncode == 0 for r in runs), f"text {path}: status {[r.returncode for r in runs]}")
        c.expect(runs[0].stdout == runs[1].stdout and runs[0].stdout, f"text {path} is stable")


def main():
    args = parse_args()
    c = Checks()
    top = tempfile.mkdtemp(prefix="worlds-in-git-")
    try:
        git = Git(args, os.path.join(top, "home"))
        os.makedirs(os.path.join(top, "home"))
        worldtool = os.path.abspath(args.worldtool)
        work = set_up_clone(git, worldtool, top, c)
        base, a = clean_merge(git, work, c)
        conflicting_merge(git, worldtool, work, base, c)
        rebase_and_cherry_pick(git, worldtool, work, base, c)
        criss_cross(git, work, c)
        diffs_as_text(git, work, base, a, c)
        hunk_headers(git, work, c)
        corpus_text_is_stable(args, c)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    if c.failures:
        print(f"{len(c.failures)} checks failed", file=sys.stderr)
        return 1
    print("worlds in git: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
