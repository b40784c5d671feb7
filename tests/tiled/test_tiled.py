"""
The Tiled bridge judged by Tiled itself.

- Round trip through Tiled's own writer: every map of an exported project is
  saved again by `tiled --export-map` (TMX and JSON, with the layer data
  re-encoded as base64, zlib and gzip, as Tiled's map properties offer, and
  with the tilesets embedded), and
  import-tiled must give the world back byte for byte: a designed world, a
  random one, and every world file of the fuzz corpus.
- Edits as a designer makes them (a tile painted and one erased, a monster
  moved to another cell, properties changed, one room's map replaced by
  another's), saved by Tiled, import with exactly those changes.
- tmxrasterizer draws each room's tile layer as `worldtool render --room N`
  draws the room (markers aside: the world is rendered with its counts at
  0 and no mark; empty cells are transparent in tmxrasterizer's picture and take the
  map's background colour, as Tiled's own view shows them).
"""
import argparse
import base64
import concurrent.futures
import glob
import gzip
import os
import random
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

WORLD_SIZE = 68810
NAMES, MONSTERS, COUNTS = 60000, 62240, 68740
TILED_ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")
JOBS = min(8, os.cpu_count() or 1)


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--worldtool", required=True)
    p.add_argument("--sample-tool", required=True)
    p.add_argument("--tiled", default="tiled")
    p.add_argument("--tmxrasterizer", default="tmxrasterizer")
    p.add_argument("--corpus", required=True)
    return p.parse_args()


def run(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=120, **kw)
    if r.returncode != 0:
        raise AssertionError(f"{' '.join(cmd)} -> {r.returncode}\n{r.stdout}{r.stderr}")
    return r


def parallel(fn, items):
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        return list(pool.map(fn, items))


# ---------------------------------------------------------------------------
# Worlds
# ---------------------------------------------------------------------------

def record(col, row, col1, row1, col2, row2, frames, speed, direction):
    """A record as the wizard stores it (boundary columns +1, rows -1)."""
    b = lambda v: v & 0xFF
    return bytes([col, b(col1 + 1), b(col2 + 1), b(row - 1), b(row1 - 1), b(row2 - 1),
                  frames[0] + 1, frames[1] + 1, frames[2] + 1, frames[3] + 1, speed, direction])


def designed_world():
    """Rooms a designer would make, with every odd corner the format has."""
    w = bytearray(WORLD_SIZE)
    w[MONSTERS:COUNTS] = bytes([251]) * 6500
    rng = random.Random(16)
    for r in range(60):
        base = r * 1000
        for i in range(512):
            if (i // 32 + r) % 5 == 0 or i % 32 == r % 32:
                w[base + i] = 1 + (i * 7 + r) % 254
        w[base + 513] = (r * 37) % 256                    # background colour
        w[base + 514], w[base + 516] = (r - 1) & 255, r + 1  # neighbours as the panel writes
        w[base + 517], w[base + 518] = r + 9, (r - 9) & 255
        w[base + 519] = r % 6
        if r % 4 == 0:
            w[base + 530:base + 535] = bytes([r % 32, r % 16, (r + 3) % 32, (r + 5) % 16, 32])
        name = (b"Room %02d of the test world" % r).ljust(32)
        w[NAMES + r * 32:NAMES + r * 32 + 32] = name
    w[NAMES + 7 * 32 + 31] = 0          # a name byte no text shows
    w[NAMES + 8 * 32:NAMES + 8 * 32 + 3] = b"\\\x0d\xe9"
    w[17 * 1000 + 600] = 9              # a slot without a name
    w[3 * 1000 + 255] = 255             # a cell never drawn
    for r, monsters in {
        10: [record(10, 6, 5, 6, 20, 6, (0, 1, 2, 3), 3, 1), record(25, 8, 25, 2, 25, 14, (10, 11, 12, 13), 6, 0)],
        11: [record(31, 0, 31, 0, 31, 15, (100, 101, 102, 103), 1, 1)],  # top row: stored rows 255
        12: [record(4, 4, 1, 4, 9, 4, (171, 170, 169, 168), 2, 0)] * 8,
        13: [bytes([251]) * 12, record(40, 3, 1, 3, 5, 3, (0, 0, 0, 0), 1, 1)],  # starts off the room
    }.items():
        for k, rec in enumerate(monsters, 1):
            at = MONSTERS + r * 96 + k * 12
            w[at:at + 12] = rec
        w[COUNTS + r] = len(monsters)
    w[COUNTS + 12] = 20                 # a count past the eight slots
    w[MONSTERS + 14 * 96 + 5 * 12:MONSTERS + 14 * 96 + 6 * 12] = bytes(range(12))  # a record past the count
    w[COUNTS + 65] = 3
    w[MONSTERS + 5] = 1
    w[MONSTERS + 6000] = 2
    w[NAMES + 61 * 32] = ord("x")
    return bytes(w)


def random_world(seed):
    return random.Random(seed).randbytes(WORLD_SIZE)


def corpus_worlds(folder):
    worlds = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.rom"))):
        data = open(path, "rb").read()
        if len(data) >= WORLD_SIZE:
            worlds[os.path.basename(path)] = data[:WORLD_SIZE]
    return worlds


# ---------------------------------------------------------------------------
# Projects through Tiled
# ---------------------------------------------------------------------------

def export(args, world, folder, data):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "world.rom")
    open(path, "wb").write(world)
    project = os.path.join(folder, "project")
    run([args.worldtool, "export-tiled", path, project, "--data", data])
    return project


def import_world(args, source, folder):
    out = os.path.join(folder, "imported.rom")
    if os.path.exists(out):
        os.remove(out)
    run([args.worldtool, "import-tiled", source, out])
    return open(out, "rb").read()


def reencode(tmx_path, encoding, compression):
    """The map with its cell layer in another of Tiled's layer formats."""
    tree = ET.parse(tmx_path)
    for data in tree.getroot().iter("data"):
        gids = [int(v) for v in data.text.replace("\n", "").split(",")]
        raw = b"".join(g.to_bytes(4, "little") for g in gids)
        if compression == "zlib":
            raw = zlib.compress(raw)
        elif compression == "gzip":
            raw = gzip.compress(raw)
        data.set("encoding", encoding)
        if compression:
            data.set("compression", compression)
        data.text = base64.b64encode(raw).decode()
    tree.write(tmx_path, encoding="UTF-8", xml_declaration=True)


def through_tiled(args, project, out, fmt, layer_format=None, options=()):
    """Every map saved again by Tiled as `fmt`, the tilesets beside them."""
    os.makedirs(out)
    for f in glob.glob(os.path.join(project, "*.ts[xj]")) + glob.glob(os.path.join(project, "*.png")):
        shutil.copy(f, out)
    maps = sorted(glob.glob(os.path.join(project, "*.tmx")))

    def one(path):
        stem = os.path.splitext(os.path.basename(path))[0]
        source = path
        if layer_format:
            source = os.path.join(out, stem + ".in.tmx")
            shutil.copy(path, source)
            reencode(source, *layer_format)
        run([args.tiled, "--export-map", *options, fmt, source, os.path.join(out, stem + "." + fmt)],
            env=TILED_ENV)
        if layer_format:
            os.remove(source)
    parallel(one, maps)
    return out


def check_round_trips(args, data, work):
    worlds = {"designed": designed_world(), "random": random_world(1)}
    worlds.update(corpus_worlds(args.corpus))
    passes = 0
    for name, world in worlds.items():
        folder = os.path.join(work, "rt-" + name)
        project = export(args, world, folder, data)
        assert import_world(args, project, folder) == world, f"{name}: export then import"
        assert import_world(args, os.path.join(project, "world.world"), folder) == world, f"{name}: via .world"
        formats = [("tmx", None, ()), ("json", None, ())]
        if name in ("designed", "random"):
            formats += [("tmx", ("base64", ""), ()), ("json", ("base64", "zlib"), ()),
                        ("tmx", ("base64", "gzip"), ()), ("json", None, ("--embed-tilesets", "--minimize"))]
        for fmt, layer_format, options in formats:
            out = through_tiled(args, project, os.path.join(folder, f"tiled-{passes}"), fmt, layer_format,
                                options)
            if options:
                for f in glob.glob(os.path.join(out, "*.ts[xj]")):
                    os.remove(f)  # the maps carry their tilesets
            if layer_format:
                sample = open(glob.glob(os.path.join(out, "room-05.*"))[0]).read()
                assert "base64" in sample and layer_format[1] in sample, f"Tiled kept {layer_format}"
            got = import_world(args, out, folder)
            assert got == world, f"{name}: saved by Tiled as {fmt} {layer_format} {options}: " \
                f"{sum(a != b for a, b in zip(got, world))} bytes differ"
            passes += 1
    print(f"round trips through Tiled: {len(worlds)} worlds, {passes} Tiled-saved projects, byte for byte")


# ---------------------------------------------------------------------------
# Edits in Tiled
# ---------------------------------------------------------------------------

def set_property(owner, name, value):
    for p in owner.find("properties"):
        if p.get("name") == name:
            p.set("value", str(value))
            return
    raise AssertionError("no property " + name)


def edit_map(path, edit):
    tree = ET.parse(path)
    edit(tree.getroot())
    tree.write(path, encoding="UTF-8", xml_declaration=True)


def set_cells(root, changes):
    data = root.find("layer/data")
    gids = [int(v) for v in data.text.replace("\n", "").split(",")]
    for (col, row), value in changes.items():
        gids[row * 32 + col] = value
    data.text = "\n" + ",\n".join(",".join(str(g) for g in gids[r * 32:r * 32 + 32]) for r in range(16)) + "\n"


def check_edits(args, data, work):
    world = designed_world()
    folder = os.path.join(work, "edits")
    project = export(args, world, folder, data)
    want = bytearray(world)
    room = 10

    def edit_room(root):
        set_cells(root, {(3, 2): 99, (10, 0): 0})                 # paint, erase
        monster = root.find("objectgroup[@name='monsters']/object")
        monster.set("x", str(14 * 8))                             # to cell (14, 9)
        monster.set("y", str(9 * 8 + 16))
        second = root.findall("objectgroup[@name='monsters']/object")[1]
        set_property(second, "speed", 5)
        set_property(root, "room_option", 4)
        set_property(root, "name", "The edited room")
    edit_map(os.path.join(project, "room-10.tmx"), edit_room)
    assert world[room * 1000 + 10] != 0, "the erased cell held a tile"
    want[room * 1000 + 2 * 32 + 3] = 99
    want[room * 1000 + 10] = 0
    first = MONSTERS + room * 96 + 12
    want[first + 0], want[first + 3] = 14, 8                    # start column, row - 1
    want[MONSTERS + room * 96 + 24 + 10] = 5
    want[room * 1000 + 519] = 4
    want[NAMES + room * 32:NAMES + room * 32 + 32] = b"The edited room".ljust(32)

    # Room 20's map replaced by a copy of room 21's: all that room 21 holds.
    shutil.copy(os.path.join(project, "room-21.tmx"), os.path.join(project, "room-20.tmx"))
    want[20 * 1000:21 * 1000] = world[21 * 1000:22 * 1000]
    want[NAMES + 20 * 32:NAMES + 21 * 32] = world[NAMES + 21 * 32:NAMES + 22 * 32]
    want[COUNTS + 20] = world[COUNTS + 21]
    for k in range(1, 9):
        a, b = MONSTERS + 20 * 96 + k * 12, MONSTERS + 21 * 96 + k * 12
        want[a:a + 12] = world[b:b + 12]

    for fmt in ("tmx", "json"):
        out = through_tiled(args, project, os.path.join(folder, "tiled-" + fmt), fmt)
        got = import_world(args, out, folder)
        wrong = [i for i in range(WORLD_SIZE) if got[i] != want[i]]
        assert not wrong, f"edits saved by Tiled as {fmt}: bytes {wrong[:10]} differ from the edits"
    print("edits saved by Tiled (tmx, json) import with exactly those changes")


# ---------------------------------------------------------------------------
# tmxrasterizer against worldtool render
# ---------------------------------------------------------------------------

def rgba(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout


def check_rasterizer(args, data, work):
    designed = bytearray(designed_world())
    rnd = bytearray(random_world(2))
    # A cell holding 255 is never drawn by the editor, while Tiled draws
    # tile 255: keep such cells out of the comparison by changing them.
    for w in (designed, rnd):
        for r in range(60):
            for i in range(512):
                if w[r * 1000 + i] == 255:
                    w[r * 1000 + i] = 254
            w[r * 1000 + 534] = 0           # no mark outline
        w[COUNTS:COUNTS + 70] = bytes(70)   # no monster markers
    checked = 0
    for name, world in (("designed", bytes(designed)), ("random", bytes(rnd))):
        folder = os.path.join(work, "raster-" + name)
        project = export(args, world, folder, data)
        world_path = os.path.join(folder, "world.rom")

        def one(room):
            tmx = os.path.join(project, "room-%02d.tmx" % room)
            tiled_png = os.path.join(folder, "tiled-%02d.png" % room)
            tool_png = os.path.join(folder, "tool-%02d.png" % room)
            run([args.tmxrasterizer, "--hide-layer", "monsters", "--hide-layer", "patrols", tmx, tiled_png],
                env=TILED_ENV)
            run([args.worldtool, "render", world_path, tool_png, "--room", str(room), "--data", data])
            background = ET.parse(tmx).getroot().get("backgroundcolor")
            bg = bytes.fromhex(background[1:]) + b"\xff"
            a, b = rgba(tiled_png), rgba(tool_png)
            assert len(a) == len(b) == 256 * 128 * 4, f"room {room}: picture sizes {len(a)} {len(b)}"
            differ = 0
            for i in range(0, len(a), 4):
                pa = a[i:i + 4] if a[i + 3] == 255 else bg
                if pa != b[i:i + 4]:
                    differ += 1
            assert differ == 0, f"{name} room {room}: {differ} pixels differ between tmxrasterizer and render"
        parallel(one, range(60))
        checked += 60
    print(f"tmxrasterizer draws {checked} rooms pixel for pixel as worldtool render")


def main():
    args = parse_args()
    work = tempfile.mkdtemp(prefix="tiled-test-")
    # Qt wants a runtime folder of its own, mode 0700.
    TILED_ENV["XDG_RUNTIME_DIR"] = work
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        run([args.sample_tool, data])
        check_round_trips(args, data, work)
        check_edits(args, data, work)
        check_rasterizer(args, data, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
