"""
The real editor started on datafiles made by Allegro's own dat archiver
(tests/fixtures/dat: the sample art with sounds, tunes, fonts, run-length
and compiled sprites in the entries the editor does not draw, palettes
after the monster frames, plain and compressed, stripped and not): it opens
its window on every set, shows the same fixed screen, strips and room view
as on the sample files written by our own writer, and Esc then Y ends it
with status 0.
"""
import os
import shutil
import sys
import tempfile

from editor_session import Editor, Session, parse_args, quit_editor

SETS = ["plain", "objects-compressed", "file-compressed", "file-compressed-stripped"]
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "dat")

# Areas that hold no colour of the palette animation (240..247) in the
# sample art, so that two pictures taken at different moments agree: the
# prompt line, panel images and captions, the monster strip with its frame
# and caps, the cap above the tile strip.
AREAS = [(0, 140, 360, 190), (305, 0, 341, 181), (260, 0, 289, 16)]


def picture_areas(picture):
    return [[picture[y][x] for y in range(y0, y1) for x in range(x0, x1)]
            for x0, y0, x1, y1 in AREAS]


def main():
    args = parse_args()
    with Session(args) as s:
        ed = s.start_editor()
        want = picture_areas(ed.grab())
        quit_editor(ed, s)
        for name in SETS:
            folder = tempfile.mkdtemp(prefix="roomedit-dat-")
            try:
                for f in ["qordata.dat", "monsters.dat", "rope.dat"]:
                    shutil.copy(os.path.join(FIXTURES, name, f), folder)
                shutil.copy(os.path.join(s.folder, "empty.rom"), folder)
                ed = Editor(s.display, args.editor, folder)
                s.editors.append(ed)
                got = picture_areas(ed.grab())
                for area, a, b in zip(AREAS, want, got):
                    differing = sum(1 for p, q in zip(a, b) if p != q)
                    assert differing == 0, "%s: %d pixels differ in %s" % (name, differing, area)
                quit_editor(ed, s)
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
