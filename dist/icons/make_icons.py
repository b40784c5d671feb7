#!/usr/bin/env python3
"""
Writes the editor's icon, a 16 x 16 picture of a room (a ladder, two brick
floors, a monster and a coin), as roomedit.svg and as PNGs of 16 to 256
pixels, each pixel an exact square, into this folder:

    python3 dist/icons/make_icons.py

The outputs are committed; run this again after changing the picture.
"""
import os
import struct
import zlib

PICTURE = [
    "KKKKKKKKKKKKKKKK",
    "KBBBBBBBBBBBBBBK",
    "KBBBBBBBBBBYYBBK",
    "KBBBBBBBBBYBBYBK",
    "KBBBBBBBBBBYYBBK",
    "KBBLBBBBBBBBBBBK",
    "KRRLRRRRBBBBBBBK",
    "KrrLrrrrBBBBBBBK",
    "KBBLBBBBBBGGGBBK",
    "KBBLBBBBBGWGWGBK",
    "KBBLBBBBBGGGGGBK",
    "KBBLBBBBBGBGBGBK",
    "KRRRRRRRRRRRRRRK",
    "KrRRrRRRrRRRrRRK",
    "KRRrRRRrRRRrRRRK",
    "KKKKKKKKKKKKKKKK",
]

COLOURS = {
    "K": (26, 26, 46),     # frame
    "B": (43, 58, 103),    # empty cells
    "R": (181, 82, 59),    # brick
    "r": (122, 51, 38),    # mortar
    "Y": (242, 193, 78),   # coin
    "G": (95, 173, 86),    # monster
    "W": (255, 255, 255),  # its eyes
    "L": (200, 161, 101),  # ladder
}

SIZES = [16, 32, 48, 64, 128, 256]


def png(size):
    """The picture scaled to size x size as PNG bytes (RGB, 8 bits)."""
    scale = size // len(PICTURE)
    rows = b""
    for line in PICTURE:
        row = b"".join(bytes(COLOURS[c]) * scale for c in line)
        rows += (b"\0" + row) * scale

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def svg():
    """The picture as squares, one per pixel."""
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             'viewBox="0 0 16 16" shape-rendering="crispEdges">']
    for y, line in enumerate(PICTURE):
        for x, c in enumerate(line):
            parts.append('<rect x="%d" y="%d" width="1" height="1" fill="#%02x%02x%02x"/>'
                         % ((x, y) + COLOURS[c]))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        with open(os.path.join(here, "roomedit-%d.png" % size), "wb") as f:
            f.write(png(size))
    with open(os.path.join(here, "roomedit.svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
