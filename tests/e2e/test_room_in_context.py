"""
The room in context and the designer's tools with real input on the real
editor: F3 shows the room whole at (52, 56) with its neighbours' edges, a
cell painted at the room's right edge there lands in the current room, a
click on a neighbour's edge goes there, F3 again gives the ordinary picture
back exactly; a floating paste moved, flipped and placed; a Shift+drag
rectangle and a fill bounded by a selection; Ctrl+H and Ctrl+Shift+H; the
overview's bottom line and the title's room name.  Each change is checked
in the saved world file.
"""
import sys
import time

from editor_session import DEADLINE, Session, close_to, parse_args, report, wait_until
from tool_steps import (World, cell, click_cell, differences, drag, still_picture, title_has, until,
                        with_key)

CONTEXT_X, CONTEXT_Y = 52, 56


def in_context(p):
    """The ordinary screen's room view frame (colour 12 at x 256) is gone:
    in context that pixel lies in the room's empty column 25."""
    return p[64][256] == (0, 0, 0)


def context_cell_pixel(col, row):
    return CONTEXT_X + col * 8 + 4, CONTEXT_Y + row * 8 + 4


def nearest(s, rgb):
    """The palette entry nearest to an RGB triple of 6-bit components,
    leaving out the animated entries 240..247, as the editor picks its
    marking colour."""
    best = None
    for i, c in enumerate(s.palette):
        if 240 <= i <= 247:
            continue
        d = sum(((a * 63 + 127) // 255 - b) ** 2 for a, b in zip(c, rgb))
        if best is None or d < best[0]:
            best = (d, i)
    return best[1]


def settled_picture(ed):
    """A still picture that stays for a second: the name line is written
    again a while after a save."""
    def look():
        a = still_picture(ed)
        time.sleep(1.0)
        b = still_picture(ed)
        return b if a == b else None
    return wait_until(look, DEADLINE, "a settled picture")


def painted(data, room):
    return {i: data[room * 1000 + i] for i in range(512) if data[room * 1000 + i]}


def go_to_room(ed, room):
    ed.tap_to_title_number("room", room, "Right", "Left", "room %d" % room)


def room_in_context(ed, s, world):
    ed.move_to_pixel(300, 200)
    ordinary = settled_picture(ed)
    # F3 and F3 again: the ordinary picture back, every pixel.
    until(lambda: ed.key("F3", 50), lambda: in_context(ed.grab()), "the room in context")
    until(lambda: ed.key("F3", 50), lambda: not in_context(ed.grab()), "the ordinary screen")
    back = still_picture(ed)
    assert back == ordinary, "not the same picture after F3, F3: " + differences(ordinary, back)

    # In context: the pointer over the room's cell (31, 7), right at its
    # edge, paints that cell of room 0.
    until(lambda: ed.key("F3", 50), lambda: in_context(ed.grab()), "the room in context again")
    x, y = context_cell_pixel(31, 7)
    until(lambda: ed.move_to_pixel(x, y), title_has(ed, " - cell 31,7 holds 0 - "),
          "the pointer on cell 31,7 in context")
    ed.hold_button_until(1, title_has(ed, " - cell 31,7 holds 99 - "), DEADLINE, "cell 31,7 painted")
    data = world.save_until(ed, lambda d: d[cell(31, 7)] == 99, "the edge cell saved")
    assert painted(data, 0) == {cell(31, 7): 99}, painted(data, 0)
    assert not painted(data, 1), "room 1 changed"
    # Room 1's left edge is empty there: its cell (0, 7), right of the
    # room, is outlined in the marking colour; its cell (0, 8) is not.
    mark = s.colour(nearest(s, (63, 12, 12)))
    p = wait_until(lambda: (lambda p: p if close_to(p[CONTEXT_Y + 7 * 8][CONTEXT_X + 256], mark) else None)(
        ed.grab()), DEADLINE, "the disagreement marked")
    assert not close_to(p[CONTEXT_Y + 8 * 8][CONTEXT_X + 256], mark), "cell 0,8 marked too"
    # Room 0 has no room left of it or above it: those sides are hatched,
    # one diagonal every fourth pixel, and never read as an empty room.
    for x0, y0 in ((CONTEXT_X - 40, CONTEXT_Y + 20), (CONTEXT_X + 100, CONTEXT_Y - 30)):
        hatch = [(x, y) for y in range(y0, y0 + 8) for x in range(x0, x0 + 8) if p[y][x] != (0, 0, 0)]
        assert hatch == [(x, y) for y in range(y0, y0 + 8) for x in range(x0, x0 + 8) if (x + y) % 4 == 0], \
            "no hatch where room 0 has no neighbour"
    ed.save_png(world.path + "-context.png")

    # A click on room 1's edge goes there and keeps the view; room 0's
    # painted cell now shows, dimmed, left of the room.
    until(lambda: click_cell_pixel(ed, CONTEXT_X + 256 + 20, CONTEXT_Y + 40),
          title_has(ed, " - room 1 \""), "room 1 after a click on its edge")
    p = ed.grab()
    assert in_context(p), "the view was not kept"
    assert close_to(p[CONTEXT_Y + 7 * 8][CONTEXT_X - 8], mark), "room 0's edge cell is not marked"
    inside = [p[CONTEXT_Y + 7 * 8 + y][CONTEXT_X - 8 + x] for y in range(2, 6) for x in range(2, 6)]
    assert any(c != (0, 0, 0) for c in inside), "room 0's edge cell does not show beside room 1"
    # Esc gives the ordinary screen back, and is no quit question.
    until(lambda: ed.key("Escape", 50), lambda: close_to(ed.grab()[64][256], s.colour(12)),
          "Esc leaving the room in context")
    time.sleep(0.5)
    assert ed.proc.poll() is None
    go_to_room(ed, 0)


def click_cell_pixel(ed, x, y):
    ed.move_to_pixel(x, y)
    time.sleep(0.05)
    ed.click(1, 60)


def floating_paste(ed, s, world):
    go_to_room(ed, 2)
    # A 2 x 2 block: 99 26 / 26 0, copied.
    until(lambda: click_cell(ed, 1, 1), title_has(ed, "cell 1,1 holds 99"), "cell 1,1 painted")
    until(lambda: ed.key("f", 50), title_has(ed, " - tile 26 - "), "tile 26")
    for col, row in ((2, 1), (1, 2)):
        until(lambda: click_cell(ed, col, row), title_has(ed, "cell %d,%d holds 26" % (col, row)),
              "cell %d,%d painted" % (col, row))
    with_key(ed, "ctrl", lambda: drag(ed, 1, 1, 2, 2))
    ed.key("ctrl+c", 60)
    time.sleep(0.3)
    ed.key("Escape", 50)
    before = world.save_until(ed, lambda d: len(painted(d, 2)) == 3, "the block saved")
    # Ctrl+V at (10, 5) floats it: its outline's far corner shows, nothing
    # is written.
    ed.move_to_cell(10, 5)
    until(lambda: ed.move_to_cell(10, 5), title_has(ed, "cell 10,5"), "the pointer at 10,5")
    until(lambda: ed.key("ctrl+v", 60), lambda: close_to(ed.grab()[5 * 8 + 15][10 * 8 + 15], s.colour(14)),
          "the floating paste")
    # It follows the pointer to (12, 6).
    until(lambda: ed.move_to_cell(12, 6),
          lambda: close_to(ed.grab()[6 * 8 + 15][12 * 8 + 15], s.colour(14)), "the paste at 12,6")
    ed.key("h", 50)
    time.sleep(0.4)
    ed.key("v", 50)
    time.sleep(0.4)
    ed.key("ctrl+s", 50)
    time.sleep(0.5)
    assert painted(world.read(), 2) == painted(before, 2), "the floating paste wrote cells"
    ed.click(1, 60)
    # Flipped left to right, then top to bottom: 0 26 / 26 99.
    data = world.save_until(ed, lambda d: d[cell(13, 7, 2)] == 99, "the paste placed")
    want = dict(painted(before, 2))
    want.update({cell(13, 6): 26, cell(12, 7): 26, cell(13, 7): 99})
    assert painted(data, 2) == want, painted(data, 2)
    # Ctrl+Z takes the paste back whole.
    data = world.save_until(ed, lambda d: d[cell(13, 7, 2)] == 0, "the paste undone",
                            lambda: ed.key("ctrl+z", 50))
    assert data == before, "undo did not give back every byte"
    # A right click gives a floating paste up.
    until(lambda: ed.key("ctrl+v", 60), lambda: close_to(ed.grab()[6 * 8 + 15][12 * 8 + 15], s.colour(14)),
          "the floating paste again")
    ed.click(3, 60)
    time.sleep(0.5)
    ed.click(1, 60)  # now a plain click paints tile 26 at (12, 6)
    data = world.save_until(ed, lambda d: d[cell(12, 6, 2)] == 26, "the plain click")
    want = dict(painted(before, 2))
    want[cell(12, 6)] = 26
    assert painted(data, 2) == want, painted(data, 2)
    until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")


def rectangles(ed, s, world):
    go_to_room(ed, 3)
    # Saved here, with the exits the panel wrote for room 3.
    before = world.save_until(ed, lambda d: d[3000 + 514] == 2, "room 3 saved")
    # Shift + left drag from (3, 4) to (13, 6): an 11 x 3 block of tile 99.
    data = world.save_until(ed, lambda d: d[cell(13, 6, 3)] == 99, "the rectangle",
                            lambda: with_key(ed, "shift", lambda: drag(ed, 3, 4, 13, 6)))
    want = {cell(c, r): 99 for r in range(4, 7) for c in range(3, 14)}
    assert painted(data, 3) == want, painted(data, 3)
    # A selection over (4, 10)..(9, 13); Shift + click inside it floods only it.
    with_key(ed, "ctrl", lambda: drag(ed, 4, 10, 9, 13))
    time.sleep(0.3)
    data = world.save_until(ed, lambda d: d[cell(5, 11, 3)] == 99, "the fill in the selection",
                            lambda: with_key(ed, "shift", lambda: click_cell(ed, 5, 11)))
    want.update({cell(c, r): 99 for r in range(10, 14) for c in range(4, 10)})
    assert painted(data, 3) == want, painted(data, 3)
    ed.key("Escape", 50)
    # Undo, one step each, gives the room back as it was.
    world.save_until(ed, lambda d: d[cell(5, 11, 3)] == 0, "the fill undone", lambda: ed.key("ctrl+z", 50))
    data = world.save_until(ed, lambda d: d[cell(3, 4, 3)] == 0, "the rectangle undone",
                            lambda: ed.key("ctrl+z", 50))
    assert data == before, "undo did not give back every byte: " + str(
        [(i, before[i], data[i]) for i in range(len(data)) if data[i] != before[i]][:8])
    # Again, for the replace to find.
    world.save_until(ed, lambda d: d[cell(13, 6, 3)] == 99, "the rectangle again",
                     lambda: with_key(ed, "shift", lambda: drag(ed, 3, 4, 13, 6)))


def replace(ed, s, world):
    # Room 3 holds 33 cells of 99, rooms 0 and 2 one each.
    until(lambda: ed.key("f", 50), title_has(ed, " - tile 26 - "), "tile 26")
    ed.move_to_cell(5, 5)
    until(lambda: ed.move_to_cell(5, 5), title_has(ed, "cell 5,5 holds 99"), "the pointer on a 99")
    before = world.read()
    # The count shows on the prompt line (until the next command, so it is
    # looked at before the save).
    prompt = lambda: any(close_to(ed.grab()[140 + y][x], s.colour(8)) for y in range(8) for x in range(0, 160))
    assert not prompt()
    until(lambda: ed.key("ctrl+h", 50), prompt, "the count on the prompt line")
    data = world.save_until(ed, lambda d: d[cell(3, 4, 3)] == 26, "Ctrl+H saved")
    assert painted(data, 3) == {k: 26 for k in painted(before, 3)}, painted(data, 3)
    assert data[0:1000] == before[0:1000], "Ctrl+H changed room 0"
    # Back to 99 in room 3 (undo), then Ctrl+Shift+H: every 99 of every room.
    world.save_until(ed, lambda d: d[cell(3, 4, 3)] == 99, "Ctrl+H undone", lambda: ed.key("ctrl+z", 50))
    data = world.save_until(ed, lambda d: d[cell(31, 7, 0)] == 26, "Ctrl+Shift+H",
                            lambda: ed.key("ctrl+shift+h", 50))
    for room in range(60):
        for k, v in painted(before, room).items():
            want = 26 if v == 99 else v
            assert data[room * 1000 + k] == want, (room, k, data[room * 1000 + k])
    assert data[60000:] == before[60000:]
    data = world.save_until(ed, lambda d: d[cell(31, 7, 0)] == 99, "Ctrl+Shift+H undone",
                            lambda: ed.key("ctrl+z", 50))
    assert data == before, "undo did not give back every byte"


def type_name(ed, s, text):
    """Types into the name entry, each character checked by its echo (a
    space, which echoes nothing, by the next character's place)."""
    for i, ch in enumerate(text):
        if ch == " ":
            ed.key("space", 30)
            time.sleep(0.3)
            continue

        def echoed():
            p = ed.grab()
            return any(close_to(p[130 + y][8 * i + x], s.colour(4)) for y in range(8) for x in range(8))
        ed.key(ch, 30)
        wait_until(echoed, DEADLINE, "the echo of " + repr(ch))


def overview_and_title(ed, s, world):
    # Room 3 named "Well Shaft": the title names it.
    ed.key("n", 50)
    time.sleep(0.8)
    type_name(ed, s, "Well Shaft")
    ed.key("Return", 40)
    wait_until(title_has(ed, ' - room 3 "Well Shaft" - '), DEADLINE, "the room's name in the title")
    until(lambda: ed.key("F2", 50), title_has(ed, "World overview - "), "the overview")
    line = lambda p: [p[226 + y][x] for y in range(8) for x in range(8, 352)]
    # Over room 3's picture the bottom line names it; over a gap it is blank.
    x, y = 8 + 3 * 38 + 10, 8 + 5
    until(lambda: ed.move_to_pixel(x, y), title_has(ed, "World overview - room 3 - "), "room 3 hovered")
    named = ed.grab()
    assert any(close_to(c, s.colour(14)) for c in line(named)), "no room line"
    ed.save_png(world.path + "-overview.png")
    until(lambda: ed.move_to_pixel(x + 26, y), title_has(ed, "World overview - no room - "), "the gap")
    assert all(c == (0, 0, 0) for c in line(ed.grab())), "the bottom line is not blank over a gap"
    # Room 4's line differs from room 3's ("Unnamed Room", another number).
    until(lambda: ed.move_to_pixel(x + 38, y), title_has(ed, "World overview - room 4 - "), "room 4")
    assert line(ed.grab()) != line(named)
    # The painted 11 x 3 block of room 3 shows in tile 99's colour, which
    # is not black.
    assert named[8 + 4][8 + 3 * 38 + 5] != (0, 0, 0), "the block is not drawn"
    until(lambda: ed.key("Escape", 50), lambda: "World overview" not in ed.title(), "the overview closed")


def main():
    args = parse_args()
    failures = []
    with Session(args) as s:
        ed = s.start_editor()
        until(lambda: ed.key("w", 50), title_has(ed, " - tile 99 - "), "tile 99")
        world = World(s, "context.rom")
        world.first_save(ed, s)
        for test in (room_in_context, floating_paste, rectangles, replace, overview_and_title):
            try:
                test(ed, s, world)
            except AssertionError as e:
                failures.append("%s: %s" % (test.__name__, e))
                break
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
