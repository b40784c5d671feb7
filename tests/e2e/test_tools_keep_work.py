"""
The tools never overwrite work that is not yet brought back, run as a user
runs them (the real worldtool and artpack):

  - export-tiled over a project holding a map edited in Tiled and not yet
    imported refuses with one line naming it and writes nothing, and so it
    does for a room's map saved in JSON beside export's TMX; the edit then
    imports; --force replaces the edited map and removes the JSON one;
  - a tile sheet that ImageMagick saved with its own palette order, and one
    it saved as RGB, pack to the very datafiles they came from; a pixel of a
    colour outside the palette is refused with the file, pixel and colour;
  - unpack over the art folder holding the repainted sheet refuses naming
    it; --force replaces it.
"""
import os
import shutil
import struct
import subprocess
import tempfile

from editor_session import parse_args, report

WORLD_SIZE = 68810
ROOM_BYTES = 1000
BACKGROUND_SLOT = 513
DATAFILES = ["qordata.dat", "monsters.dat", "rope.dat"]


def run(*command):
    """Runs a tool; its status and stderr."""
    done = subprocess.run(list(command), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return done.returncode, done.stderr.decode(errors="replace")


def palette_of(path):
    """The PLTE chunk's bytes of a PNG (b"" for none)."""
    data = open(path, "rb").read()
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"PLTE":
            return data[at + 8:at + 8 + length]
        at += 12 + length
    return b""


def colour_type_of(path):
    """The IHDR colour type of a PNG."""
    return open(path, "rb").read()[25]


def same_files(a, b):
    return all(open(os.path.join(a, n), "rb").read() == open(os.path.join(b, n), "rb").read()
               for n in DATAFILES)


def main():
    args = parse_args()
    worldtool = os.path.join(args.build_dir, "worldtool")
    artpack = os.path.join(args.build_dir, "artpack")
    work = tempfile.mkdtemp(prefix="roomedit-tools-")
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
        return condition

    try:
        sample = os.path.join(work, "sample")
        subprocess.run([args.sample_tool, sample], check=True, stdout=subprocess.DEVNULL)
        world = os.path.join(work, "castle.rom")
        cells = bytearray(WORLD_SIZE)
        for room in range(60):
            cells[room * ROOM_BYTES + room % 32] = 1 + room
        open(world, "wb").write(bytes(cells))

        # --- export-tiled over an edited project --------------------------
        project = os.path.join(work, "castle-tiled")
        status, err = run(worldtool, "export-tiled", world, project, "--data", sample)
        check(status == 0, "the first export failed: " + err)
        room3 = os.path.join(project, "room-03.tmx")
        text = open(room3).read()
        marker = '<property name="background_colour" type="int" value="0" />'
        check(marker in text, "room-03.tmx has no background_colour of 0")
        edited = text.replace(marker, marker.replace('"0"', '"7"'))
        open(room3, "w").write(edited)
        layout = open(os.path.join(project, "world.world"), "rb").read()
        status, err = run(worldtool, "export-tiled", world, project, "--data", sample)
        check(status == 2, "export over an edited map exited %d" % status)
        check(err == "worldtool: %s: is there and differs from what export-tiled writes; "
              "not replaced (give --force to replace it)\n" % room3,
              "export over an edited map said: " + err)
        check(open(room3).read() == edited, "the edited map was overwritten")
        check(open(os.path.join(project, "world.world"), "rb").read() == layout,
              "a refused export wrote world.world")
        back = os.path.join(work, "castle-new.rom")
        status, err = run(worldtool, "import-tiled", project, back)
        if check(status == 0, "the edited project did not import: " + err):
            got = open(back, "rb").read()
            check(got[3 * ROOM_BYTES + BACKGROUND_SLOT] == 7, "the edit did not come back")

        json_map = os.path.join(project, "room-07.tmj")
        open(json_map, "w").write("{}\n")
        open(room3, "w").write(text)
        status, err = run(worldtool, "export-tiled", world, project, "--data", sample)
        check(status == 2 and json_map in err and err.count("\n") == 1,
              "export beside a JSON map: status %d, %s" % (status, err))
        open(room3, "w").write(edited)
        status, err = run(worldtool, "export-tiled", world, project, "--data", sample, "--force")
        check(status == 0, "export --force failed: " + err)
        check(open(room3).read() == text, "--force did not replace the edited map")
        check(not os.path.exists(json_map), "--force left the JSON map")
        status, err = run(worldtool, "import-tiled", project, back)
        check(status == 0 and open(back, "rb").read() == bytes(cells),
              "after --force the project does not import the world: " + err)

        # --- artpack with a reordered palette and an RGB sheet -------------
        art = os.path.join(work, "art")
        status, err = run(artpack, "unpack", sample, art)
        check(status == 0, "unpack failed: " + err)
        tiles = os.path.join(art, "tiles.png")
        unpacked = open(tiles, "rb").read()
        game = os.path.join(work, "game")
        for label, form, colour_type in [("reordered palette", "PNG8:", 3), ("RGB", "PNG24:", 2)]:
            open(tiles, "wb").write(unpacked)
            subprocess.run(["convert", tiles, form + tiles], check=True)
            check(colour_type_of(tiles) == colour_type, "%s: ImageMagick saved colour type %d"
                  % (label, colour_type_of(tiles)))
            if colour_type == 3:
                check(palette_of(tiles) != palette_of(os.path.join(art, "palette.png")),
                      "ImageMagick kept the palette's order; the test shows nothing")
            shutil.rmtree(game, ignore_errors=True)
            status, err = run(artpack, "pack", art, game, "--base", sample)
            check(status == 0, "%s: pack failed: %s" % (label, err))
            check(status != 0 or same_files(game, sample),
                  "%s: the packed datafiles differ from those unpacked" % label)

        subprocess.run(["convert", tiles, "-fill", "#ff00ff", "-draw", "point 12,3",
                        "PNG24:" + tiles], check=True)
        packed = {n: open(os.path.join(game, n), "rb").read() for n in DATAFILES}
        status, err = run(artpack, "pack", art, game, "--base", sample)
        check(status == 1 and err == "artpack: %s: pixel (12, 3) is #ff00ff, not a colour of "
              "the palette\n" % tiles, "a foreign colour: status %d, %s" % (status, err))
        check(all(open(os.path.join(game, n), "rb").read() == packed[n] for n in DATAFILES),
              "a refused pack changed the datafiles")

        painted = open(tiles, "rb").read()
        status, err = run(artpack, "unpack", sample, art)
        check(status == 2 and err == "artpack: %s: is there and differs from what unpack writes; "
              "not replaced (give --force to replace it)\n" % tiles,
              "unpack over a painted sheet: status %d, %s" % (status, err))
        check(open(tiles, "rb").read() == painted, "unpack overwrote the painted sheet")
        status, err = run(artpack, "unpack", sample, art, "--force")
        check(status == 0 and open(tiles, "rb").read() == unpacked,
              "unpack --force did not give the sheet back: " + err)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return report(failures)


if __name__ == "__main__":
    raise SystemExit(main())
