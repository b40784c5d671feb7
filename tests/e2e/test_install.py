"""
`cmake --install` into a fresh prefix: the editor and its tools in bin/, a
man page for each, the desktop entry (valid to desktop-file-validate when it
is installed), the icon in the hicolor theme at every size it names, and the
sample data the desktop entry starts the editor on.  Then the desktop
entry's own command, run from an empty folder, opens the editor's window
with class "roomedit" and the installed tools run.
"""
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile

from editor_session import Display, Editor, parse_args, report

PROGRAMS = ["roomedit", "make-sample-data", "worldtool", "artpack"]
ICON_SIZES = [16, 32, 48, 64, 128, 256]
SAMPLE_FILES = ["qordata.dat", "monsters.dat", "rope.dat", "empty.rom"]


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    keys, group = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            group = line
        elif "=" in line and group == "[Desktop Entry]":
            k, v = line.split("=", 1)
            keys[k] = v
    return keys


def png_size(path):
    data = open(path, "rb").read(24)
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", data[16:24])


def main():
    args = parse_args()
    prefix = tempfile.mkdtemp(prefix="roomedit-install-")
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
        return condition

    display = None
    editor = None
    try:
        run = subprocess.run(["cmake", "--install", args.build_dir, "--prefix", prefix],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if run.returncode != 0:
            print(run.stdout.decode(errors="replace"))
            print("cmake --install failed")
            return 1
        share = os.path.join(prefix, "share")
        for p in PROGRAMS:
            path = os.path.join(prefix, "bin", p)
            check(os.path.isfile(path) and os.access(path, os.X_OK), "bin/%s is not installed" % p)
            page = os.path.join(share, "man", "man1", p + ".1")
            if check(os.path.isfile(page), "no man page for %s" % p):
                text = open(page).read()
                check(".SH NAME\n" + p.replace("-", "\\-") in text, "%s.1 does not name %s" % (p, p))
                check("@" not in text, "%s.1 holds an unfilled @...@" % p)
        for size in ICON_SIZES:
            path = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", "roomedit.png")
            check(os.path.isfile(path) and png_size(path) == (size, size),
                  "no %d x %d icon at %s" % (size, size, path))
        check(os.path.isfile(os.path.join(share, "icons", "hicolor", "scalable", "apps", "roomedit.svg")),
              "no scalable icon")

        entry_path = os.path.join(share, "applications", "roomedit.desktop")
        if not check(os.path.isfile(entry_path), "no desktop entry"):
            raise RuntimeError("nothing more to check")
        if shutil.which("desktop-file-validate"):
            v = subprocess.run(["desktop-file-validate", entry_path], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
            check(v.returncode == 0 and not v.stdout.strip(),
                  "desktop-file-validate: %s" % v.stdout.decode(errors="replace"))
            print("desktop-file-validate: no complaint")
        else:
            print("desktop-file-validate is not installed: the entry's keys are checked only here")
        entry = desktop_entry(entry_path)
        check(entry.get("Type") == "Application", "Type=%r" % entry.get("Type"))
        check(entry.get("Icon") == "roomedit", "Icon=%r" % entry.get("Icon"))
        check(entry.get("StartupWMClass") == "roomedit", "StartupWMClass=%r" % entry.get("StartupWMClass"))
        command = shlex.split(entry.get("Exec", ""))
        check(command[:1] == ["roomedit"] and command[-1:] == ["%f"], "Exec=%r" % entry.get("Exec"))
        sample = command[2] if len(command) > 3 and command[1] == "--data" else ""
        check(sample == os.path.join(share, "roomedit", "sample"), "Exec's --data is %r" % sample)
        for name in SAMPLE_FILES:
            check(os.path.isfile(os.path.join(sample, name)), "no %s in %s" % (name, sample))

        bin_dir = os.path.join(prefix, "bin")
        version = subprocess.run([os.path.join(bin_dir, "roomedit"), "--version"],
                                 stdout=subprocess.PIPE).stdout.decode()
        check(version.startswith("roomedit "), "roomedit --version printed %r" % version)
        folder = tempfile.mkdtemp(dir=prefix)
        made = subprocess.run([os.path.join(bin_dir, "make-sample-data"), os.path.join(folder, "art")])
        check(made.returncode == 0 and os.path.isfile(os.path.join(folder, "art", "rope.dat")),
              "the installed make-sample-data did not write art/")
        tool = subprocess.run([os.path.join(bin_dir, "worldtool"), "--help"], stdout=subprocess.PIPE)
        check(tool.returncode == 0 and b"worldtool render" in tool.stdout, "worldtool --help failed")
        # render is worldtool's drawing part, installed apart from it.
        picture, world = os.path.join(folder, "room.png"), os.path.join(folder, "world.rom")
        open(world, "wb").write(bytes(68810))
        drawn = subprocess.run([os.path.join(bin_dir, "worldtool"), "render", world, picture, "--room", "0",
                                "--data", os.path.join(folder, "art")], stderr=subprocess.PIPE)
        check(drawn.returncode == 0 and os.path.isfile(picture) and png_size(picture) == (256, 128),
              "the installed worldtool did not render: %s" % drawn.stderr.decode(errors="replace"))

        # The desktop's way in: the entry's command, no file, an empty folder.
        display = Display()
        empty = tempfile.mkdtemp(dir=prefix)
        editor = Editor(display, os.path.join(bin_dir, command[0]), empty, command[1:-1])
        classes = display.run("xdotool", "search", "--class", "^roomedit$", check=False).split()
        check(editor.window.encode() in classes, "the window's class is not roomedit")
        print("the desktop entry's command opened window %s of class roomedit" % editor.window)
    except RuntimeError:
        pass
    finally:
        if editor:
            editor.close()
        if display:
            display.close()
        shutil.rmtree(prefix, ignore_errors=True)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
