#!/usr/bin/env python3
"""
Writes the seed corpus of the fuzz targets into tests/fuzz/corpus:

  world_file/  world files: the world saved right after start-up, a world
               edited as a user would (cells, a mark, a name, a monster), a
               world with eight monsters in every room, one a byte short,
               one longer, and an empty file;
  datafiles/   each sample datafile in both formats, plain and compressed,
               and datafiles made by Allegro's dat (tests/fixtures/dat:
               sounds, tunes, fonts, sprites of every kind beside the art),
               each behind the byte that tells the target which file it is;
  import_tiled/ archives of project files (fuzz_import_tiled.cpp has the
               form) from real `worldtool export-tiled` outputs: whole
               projects, and single maps as exported and as Tiled saves them
               again (JSON, base64 plain, zlib and gzip, tilesets embedded),
               a tileset as JSON, a shared tileset and a map outside the
               folder, outputs named like project files; beside them the
               small inputs a fuzzing run found (their SHA-1 as name), kept.
  artpack_pack/ (with --artpack) the images artpack unpacks from the sample
               data, the tile sheet as ImageMagick saves it (RGB, RGBA and
               paletted in an order of its own) and a compressed pack, each
               behind the byte that tells the target which image it is;
               beside them the small inputs a fuzzing run found, kept.

  tests/fuzz/make_corpus.py --sample-tool build/make-sample-data \
      --worldtool build/worldtool [--tiled tiled] [--artpack build/artpack]
"""
import argparse
import base64
import glob
import gzip
import os
import random
import re
import shutil
import subprocess
import tempfile
import zlib

SIZE = 68810
NAMES, MONSTERS, COUNTS = 60000, 62240, 68740
DEFAULT_NAME = b"Unnamed Room                    "


def start_world(default_name):
    w = bytearray(SIZE)
    # Room 0's exits as the first panel stores them: -1, 1, 9, -9.
    w[514], w[516], w[517], w[518] = 255, 1, 9, 247
    for n in range(60):
        w[NAMES + 32 * n:NAMES + 32 * n + 32] = default_name
    w[MONSTERS:COUNTS] = b"\xfb" * (COUNTS - MONSTERS)
    return w


def record(w, room, slot, fields):
    at = MONSTERS + room * 96 + slot * 12
    w[at:at + 12] = bytes(f & 0xFF for f in fields)


def edited_world(default_name):
    w = start_world(default_name)
    for col in (2, 3, 5, 6):
        w[2 * 32 + col] = 26
    w[532:535] = bytes([5, 2, 32])
    w[NAMES:NAMES + 32] = b"journey room number zero in test"
    w[10000 + 514:10000 + 519] = bytes([9, 0, 11, 19, 1])
    record(w, 10, 1, [12, 13, 13, 7, 2, 12, 3, 3, 4, 5, 3, 1])
    w[COUNTS + 10] = 1
    return w


def full_world(default_name):
    rnd = random.Random(7)
    w = start_world(default_name)
    for room in range(60):
        for slot in range(1, 9):
            col, row = rnd.randrange(32), rnd.randrange(16)
            axis = rnd.randrange(2)
            a = (col - rnd.randrange(col + 1), row) if axis == 0 else (col, row - rnd.randrange(row + 1))
            b = (col + rnd.randrange(32 - col), row) if axis == 0 else (col, row + rnd.randrange(16 - row))
            frames = [rnd.randrange(1, 173) for _ in range(4)]
            record(w, room, slot, [col, a[0] + 1, b[0] + 1, row - 1, a[1] - 1, b[1] - 1,
                                   frames[0], frames[1], frames[2], frames[3],
                                   rnd.randrange(1, 7), rnd.randrange(2)])
        w[COUNTS + room] = 8
        for i in range(512):
            w[room * 1000 + i] = rnd.choice([0, 0, 0, 17, 26, 99, 200, 254, 255])
        w[room * 1000 + 513] = rnd.randrange(256)
    return w


def entry(name, data):
    """One file of an import_tiled archive."""
    return b"--- " + name.encode() + b"\n" + data + b"\n"


def project_archive(folder, header=b""):
    """Every file of an exported project the import reads, as one archive."""
    out = header
    for path in sorted(glob.glob(os.path.join(folder, "*"))):
        if not path.endswith(".png"):
            out += entry(os.path.basename(path), open(path, "rb").read())
    return out


def reencoded(tmx, compression):
    """A TMX map's CSV layer data as base64, compressed as Tiled offers."""
    text = open(tmx).read()
    start = text.index('<data encoding="csv">') + len('<data encoding="csv">')
    end = text.index("</data>", start)
    gids = [int(v) for v in text[start:end].replace("\n", "").split(",")]
    raw = b"".join(g.to_bytes(4, "little") for g in gids)
    raw = {"": raw, "zlib": zlib.compress(raw), "gzip": gzip.compress(raw, mtime=0)}[compression]
    attrs = 'encoding="base64"' + (' compression="%s"' % compression if compression else "")
    return (text[:start - len('<data encoding="csv">')] + "<data %s>" % attrs + base64.b64encode(raw).decode() +
            text[end:]).encode()


def import_tiled_seeds(args, out):
    seeds_dir = os.path.join(out, "import_tiled")
    os.makedirs(seeds_dir, exist_ok=True)
    # The seeds are written afresh; inputs a fuzzing run found and kept
    # (named by their SHA-1, as libFuzzer names them) stay.
    for name in os.listdir(seeds_dir):
        if not re.fullmatch("[0-9a-f]{40}", name):
            os.remove(os.path.join(seeds_dir, name))
    seeds = {"base-project": b"", "out-world-world": b"@out world.world\n", "out-tiles-png": b"@out tiles.png\n",
             "out-beside": b"@out world.rom\n", "through-world": b"@world\n"}
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([args.sample_tool, tmp], check=True)
        projects = {}
        for name, world in (("edited", edited_world(DEFAULT_NAME)), ("full", full_world(DEFAULT_NAME))):
            with open(os.path.join(tmp, name + ".rom"), "wb") as f:
                f.write(world)
            projects[name] = os.path.join(tmp, name)
            subprocess.run([args.worldtool, "export-tiled", os.path.join(tmp, name + ".rom"), projects[name],
                            "--data", tmp], check=True)
        seeds["full-project"] = project_archive(projects["full"])
        full = projects["full"]
        room = os.path.join(full, "room-10.tmx")
        seeds["room-tmx"] = entry("room-10.tmx", open(room, "rb").read())
        seeds["unused-tmx"] = entry("unused.tmx", open(os.path.join(full, "unused.tmx"), "rb").read())
        seeds["edited-room-tmx"] = entry("room-10.tmx", open(os.path.join(projects["edited"], "room-10.tmx"), "rb").read())
        for compression in ("", "zlib", "gzip"):
            seeds["room-base64-" + (compression or "plain")] = entry("room-10.tmx", reencoded(room, compression))
        tileset = open(os.path.join(full, "tiles.tsx"), "rb").read()
        shared = open(room, "rb").read().replace(b'source="tiles.tsx"', b'source="../shared/tiles.tsx"')
        seeds["shared-tileset"] = entry("room-10.tmx", shared) + entry("shared/tiles.tsx", tileset)
        world = open(os.path.join(full, "world.world"), "rb").read().replace(
            b'"room-07.tmx"', b'"../shared/room-07.tmx"')
        moved = open(os.path.join(full, "room-07.tmx"), "rb").read().replace(
            b'source="tiles.tsx"', b'source="../project/tiles.tsx"').replace(
            b'source="monsters.tsx"', b'source="../project/monsters.tsx"')
        seeds["map-outside"] = (b"@world\n" + entry("world.world", world) + entry("-room-07.tmx", b"") +
                                entry("shared/room-07.tmx", moved))
        if args.tiled:
            saved = os.path.join(tmp, "saved")
            os.makedirs(saved)
            for stem in ("room-10", "room-57", "unused"):
                source = os.path.join(full, stem + ".tmx")
                for label, fmt, options in (("json", "json", []), ("embedded", "json", ["--embed-tilesets",
                                                                                       "--minimize"]),
                                            ("tiled-tmx", "tmx", [])):
                    target = os.path.join(saved, "%s-%s.%s" % (stem, label, fmt))
                    subprocess.run([args.tiled, "--export-map"] + options + [fmt, source, target], check=True,
                                   env=env, capture_output=True)
                    data = open(target, "rb").read()
                    seeds["%s-%s" % (stem, label)] = entry("-%s.tmx" % stem, b"") + entry(
                        "%s.%s" % (stem, "tmj" if label == "embedded" else fmt), data)
            target = os.path.join(saved, "tiles.json")
            subprocess.run([args.tiled, "--export-tileset", "json", os.path.join(full, "tiles.tsx"), target],
                           check=True, env=env, capture_output=True)
            # Under the name a room's tileset has: the reader goes by what
            # the file holds.
            seeds["tileset-json"] = entry("tiles.tsx", open(target, "rb").read())
    for name, data in seeds.items():
        with open(os.path.join(seeds_dir, name), "wb") as f:
            f.write(data)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--sample-tool", required=True)
    p.add_argument("--worldtool", required=True)
    p.add_argument("--tiled", help="Tiled, to save maps again as it does (seeds left out without it)")
    p.add_argument("--artpack")
    args = p.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "corpus")

    worlds = os.path.join(out, "world_file")
    shutil.rmtree(worlds, ignore_errors=True)
    os.makedirs(worlds)
    seeds = {
        "start.rom": start_world(DEFAULT_NAME),
        "edited.rom": edited_world(DEFAULT_NAME),
        "full.rom": full_world(DEFAULT_NAME),
        "one-byte-short.rom": start_world(DEFAULT_NAME)[:SIZE - 1],
        "longer.rom": full_world(DEFAULT_NAME) + b"extra bytes past the world",
        "empty.rom": b"",
    }
    for name, data in seeds.items():
        with open(os.path.join(worlds, name), "wb") as f:
            f.write(data)

    dats = os.path.join(out, "datafiles")
    shutil.rmtree(dats, ignore_errors=True)
    os.makedirs(dats)
    formats = {"plain": [], "compressed": ["--compressed"], "old": ["--old-format"],
               "old-compressed": ["--old-format", "--compressed"]}
    for label, flags in formats.items():
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([args.sample_tool, tmp] + flags, check=True)
            for index, name in enumerate(["qordata.dat", "monsters.dat", "rope.dat"]):
                data = open(os.path.join(tmp, name), "rb").read()
                seed = "%s-%s" % (label, name)
                with open(os.path.join(dats, seed), "wb") as f:
                    f.write(bytes([index]) + data)
    # Made by dat: every file compressed object by object (a mutation then
    # damages one object), and the plain panel file, which holds one object
    # of every type.
    fixtures = os.path.join(here, "..", "fixtures", "dat")
    dat_seeds = [("objects-compressed", name) for name in ["qordata.dat", "monsters.dat", "rope.dat"]]
    dat_seeds.append(("plain", "rope.dat"))
    for folder, name in dat_seeds:
        index = ["qordata.dat", "monsters.dat", "rope.dat"].index(name)
        data = open(os.path.join(fixtures, folder, name), "rb").read()
        with open(os.path.join(dats, "dat-%s-%s" % (folder, name)), "wb") as f:
            f.write(bytes([index]) + data)

    import_tiled_seeds(args, out)
    if args.artpack:
        artpack_seeds(out, args.sample_tool, args.artpack)


# The images of an unpacked sample art folder, in the target's order.
ART_IMAGES = ["tiles.png", "monsters.png", "pointer.png", "panel-33.png", "palette.png"]
COMPRESSED_PACK = 8


def artpack_seeds(out, sample_tool, artpack):
    seeds_dir = os.path.join(out, "artpack_pack")
    os.makedirs(seeds_dir, exist_ok=True)
    # The seeds are written afresh; inputs a fuzzing run found and kept
    # (named by their SHA-1, as libFuzzer names them) stay.
    for name in os.listdir(seeds_dir):
        if not re.fullmatch("[0-9a-f]{40}", name):
            os.remove(os.path.join(seeds_dir, name))
    with tempfile.TemporaryDirectory() as tmp:
        sample, art = os.path.join(tmp, "sample"), os.path.join(tmp, "art")
        subprocess.run([sample_tool, sample], check=True)
        subprocess.run([artpack, "unpack", sample, art], check=True)

        def seed(name, choice, path):
            with open(os.path.join(seeds_dir, name), "wb") as f:
                f.write(bytes([choice]) + open(path, "rb").read())

        for index, image in enumerate(ART_IMAGES):
            seed("sample-" + image, index, os.path.join(art, image))
        seed("compressed-tiles.png", COMPRESSED_PACK, os.path.join(art, "tiles.png"))
        tiles = os.path.join(art, "tiles.png")
        for label, form in [("rgb", "PNG24:"), ("rgba", "PNG32:"), ("reordered", "PNG8:")]:
            made = os.path.join(tmp, label + ".png")
            subprocess.run(["convert", tiles, "+set", "date:create", "+set", "date:modify",
                            "-strip", form + made], check=True)
            seed("magick-%s-tiles.png" % label, 0, made)
        frames = os.path.join(art, "monsters.png")
        made = os.path.join(tmp, "frames.png")
        subprocess.run(["convert", frames, "-strip", "PNG32:" + made], check=True)
        seed("magick-rgba-monsters.png", 1, made)


if __name__ == "__main__":
    main()
