"""
Worlds in git, with Debian's git in temporary repositories, set up as the
README's recipe says (worldtool git-setup, then the same in a fresh clone):

- two branches editing different rooms (cells, a name, a background, a
  monster; one side merely visiting a room the other paints) merge cleanly to
  exactly both edits, names.rom beside the world;
- the same cell edited differently conflicts: git stops, the report names the
  room, the cell and the three values, the world file is ours untouched;
  names.rom changed differently on both sides conflicts as one file;
- git diff and git log -p show the changed rows and names as text, with the
  room in the hunk header, and never "Binary files differ";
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
    write(os.path.join(repo, "castle.rom"), world)
    if names is not None:
        write(os.path.join(repo, "names.rom"), names)
    git(repo, "add", "-A")
    git(repo, "commit", "-q", "-m", message)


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
    c.expect(out == f".gitattributes: added {ATTRIBUTES_LINE}\n"
                    'git config merge.roomworld.driver "worldtool merge %O %A %B"\n'
                    'git config diff.roomworld.textconv "worldtool text"\n', f"git-setup said {out!r}")
    c.expect(r.stderr == b"", f"git-setup warned {r.stderr!r} with worldtool on PATH")
    c.expect(read(os.path.join(origin, ".gitattributes")) == (ATTRIBUTES_LINE + "\n").encode(),
             ".gitattributes holds exactly the recipe's line")
    for key, value in (("merge.roomworld.driver", "worldtool merge %O %A %B"),
                       ("diff.roomworld.textconv", "worldtool text")):
        _, got = git.text(origin, "config", "--get", key)
        c.expect(got == value + "\n", f"git config {key} is {got!r}")
    # The attributes go in with the first world.
    commit_world(git, origin, start_world(), "A new world, merged room by room",
                 names=name_bytes("Unnamed Room"))
    _, tracked = git.text(origin, "ls-files")
    c.expect(tracked == ".gitattributes\ncastle.rom\nnames.rom\n", f"committed: {tracked!r}")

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
    c.expect(r.stdout.decode().startswith(f".gitattributes: already holds {ATTRIBUTES_LINE}\n"),
             f"git-setup in the clone said {r.stdout!r}")
    c.expect(read(os.path.join(work, ".gitattributes")) == (ATTRIBUTES_LINE + "\n").encode(),
             "the clone's .gitattributes is left as it was")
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
    c.expect(read(os.path.join(work, "names.rom")) == name_bytes("Hall of Mirrors"),
             "names.rom beside it comes from the side that changed it")
    _, status = git.text(work, "status", "--porcelain")
    c.expect(status == "", f"the merge is committed, nothing left over: {status!r}")
    return base, a


def conflicting_merge(git, work, base, c):
    """The same cell changed differently: git stops at the file, we say why."""
    git(work, "checkout", "-q", "-b", "cell-c", "main")
    ours = bytearray(base)
    ours[cell(12, 4, 3)] = 26
    ours[cell(14, 0, 0)] = 30  # merges cleanly beside the conflict
    commit_world(git, work, ours, "Room 12: a crate", names=name_bytes("Crate Room"))
    git(work, "checkout", "-q", "-b", "cell-d", "main")
    theirs = bytearray(base)
    theirs[cell(12, 4, 3)] = 99
    commit_world(git, work, theirs, "Room 12: a ladder", names=name_bytes("Ladder Room"))

    git(work, "checkout", "-q", "cell-c")
    code, out = git.text(work, "merge", "--no-edit", "cell-d", ok=(1,))
    base_cell = base[cell(12, 4, 3)]
    line = f"room 12, cell 4,3: base {base_cell}, ours 26, theirs 99\n"
    c.expect(line in out, f"the conflict report names room, cell and values:\n{out}")
    c.expect("CONFLICT (content): Merge conflict in castle.rom" in out, "git reports the world in conflict")
    c.expect('the whole file (not a world file): base 32 bytes "Unnamed Room                    ", '
             'ours 32 bytes "Crate Room                      ", '
             'theirs 32 bytes "Ladder Room                     "\n' in out,
             f"names.rom conflicts as one file:\n{out}")
    c.expect(read(os.path.join(work, "castle.rom")) == bytes(ours), "the world in conflict is ours untouched")
    _, status = git.text(work, "status", "--porcelain")
    c.expect("UU castle.rom" in status and "UU names.rom" in status, f"both files unmerged: {status!r}")
    print("conflict report as git shows it:\n" + out)
    git(work, "merge", "--abort")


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
    c.expect("+00000000  48 61 6c 6c 20 6f 66 20  4d 69 72 72 6f 72 73 20  |Hall of Mirrors |" in log,
             "git log -p dumps names.rom as hex and text")
    c.expect("+  background 12" in log, "git log -p shows the background")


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
        conflicting_merge(git, work, base, c)
        diffs_as_text(git, work, base, a, c)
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
