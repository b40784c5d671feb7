"""
Saving and loading end to end: paint two cells, save the world under a typed
name, check the file's bytes, start the editor again in the same folder,
load the file and see the same room.
"""
import os
import sys

from editor_session import DEADLINE, Session, parse_args, prompt_shows, room_cell, wait_until

WORLD_SIZE = 68810


def main():
    args = parse_args()
    with Session(args) as s:
        ed = s.start_editor()
        black = s.colour(0)
        strip = room_cell(ed.grab(), 0, 0)  # nothing painted yet: the room is black
        assert strip == [black] * 64

        # Paint cells (5, 3) and (20, 10) with tile 26, the strip's first.
        def paint_both():
            for col, row in [(5, 3), (20, 10)]:
                ed.move_to_cell(col, row)
                ed.click(1, 60)
            ed.move_to_pixel(300, 230)
        ed.click_until(paint_both, lambda: (lambda p: room_cell(p, 5, 3) != [black] * 64 and
                                               room_cell(p, 20, 10) != [black] * 64)(ed.grab()),
                       "the painted cells")

        # Save: S, the prompt, the name, Enter.
        ed.key("s", 60)
        ed.wait_for_picture(lambda p: prompt_shows(p, s.colour(8)), DEADLINE, "the save prompt")
        ed.type_into_entry("w1.rom", s.colour(4))
        ed.key("Return", 40)
        path = os.path.join(s.folder, "w1.rom")
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == WORLD_SIZE, DEADLINE,
                   "the saved world file")
        data = open(path, "rb").read()
        assert data[3 * 32 + 5] == 26 and data[10 * 32 + 20] == 26, "painted cells"
        assert sum(1 for b in data[:512] if b) == 2, "only two cells painted"
        assert (data[514], data[516], data[517], data[518]) == (255, 1, 9, 247), "room 0 exits"
        default_name = open(os.path.join(s.folder, "empty.rom"), "rb").read()[:32]
        assert data[60000:60000 + 60 * 32] == default_name * 60
        assert data[60000 + 60 * 32:62240] == bytes(320)
        assert data[62240:68740] == bytes([251]) * 6500
        assert data[68740:] == bytes(70)

        # Quit, start again in the same folder, load.  The save ends with a
        # 100 ms wait in which keys are not looked at: hold Esc past it.
        ed.key("Escape", 300)
        ed.wait_for_picture(lambda p: prompt_shows(p, s.colour(68)), DEADLINE, "the quit question")
        ed.key("y", 700)
        assert ed.wait_exit(DEADLINE) == 0

        ed = s.start_editor()
        assert room_cell(ed.grab(), 5, 3) == [black] * 64, "a fresh editor starts empty"
        ed.key("l", 60)
        ed.wait_for_picture(lambda p: prompt_shows(p, s.colour(8)), DEADLINE, "the load prompt")
        ed.type_into_entry("w1.rom", s.colour(4))
        ed.key("Return", 40)
        ed.move_to_pixel(300, 230)
        ed.wait_for_picture(lambda p: room_cell(p, 5, 3) != [black] * 64 and room_cell(p, 20, 10) == room_cell(p, 5, 3)
                            and room_cell(p, 6, 3) == [black] * 64, DEADLINE, "the loaded room")
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
