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
               each behind the byte that tells the target which file it is.

  tests/fuzz/make_corpus.py --sample-tool build/make-sample-data
"""
import argparse
import os
import random
import shutil
import subprocess
import tempfile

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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--sample-tool", required=True)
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


if __name__ == "__main__":
    main()
