"""
The editor frame end to end: the window opens at a whole scale showing the
fixed screen, a paging key changes the tile strip, and Esc then Y ends the
editor with status 0.
"""
import sys

from editor_session import DEADLINE, Session, close_to, parse_args, quit_editor


def main():
    args = parse_args()
    with Session(args) as s:
        ed = s.start_editor()
        frame = s.colour(12)
        # The three frames in colour 12 at their scaled places.
        # (points clear of the strip caps, whose sizes come with the art)
        points = [(260, 100), (288, 80), (305, 100), (340, 100), (256, 64), (128, 128)]
        pic = ed.wait_for_picture(
            lambda p: all(close_to(p[y][x], frame) for x, y in points), DEADLINE, "the frames")
        strip_before = [pic[16 + y][270 + x] for y in range(128) for x in range(8)]

        # KEY_A pages the tile strip by one: cell 0 then shows what cell 1 showed.
        cell1 = [pic[24 + y][270 + x] for y in range(8) for x in range(8)]
        ed.key("a", 60)
        ed.wait_for_picture(
            lambda p: [p[16 + y][270 + x] for y in range(8) for x in range(8)] == cell1
            and [p[16 + y][270 + x] for y in range(128) for x in range(8)] != strip_before,
            DEADLINE, "the tile strip to page on")

        quit_editor(ed, s)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
