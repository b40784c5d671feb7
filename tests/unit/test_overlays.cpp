/*
 * The tile picker (Tab), the eyedropper (middle click), the world overview
 * (F2) and clicks on the map panel's marks: what each shows, what the title
 * names while it stands, what a click does, and that the picture and the
 * title come back exactly.
 */
#include "support/editor_fixture.h"
#include "support/world_bytes.h"

#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "editor/overlays/tile_picker.h"
#include "editor/overlays/world_overview.h"
#include "editor/tools/room_travel.h"
#include "world/world.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Reads the back picture pixel by pixel, row after row, so two snapshots compare with a plain ==.
// The tests wrap that in EXPECT_TRUE, which keeps a mismatch from printing the whole vectors.
std::vector<int> whole_picture() {
    std::vector<int> p;
    for (int y = 0; y < PICTURE_H; y++)
        for (int x = 0; x < PICTURE_W; x++)
            p.push_back(getpixel(editor_screen, x, y));
    return p;
}

// Runs `steps` one after another, one at each yield of an overlay's loop
// once the title shows the overlay (`title_start`) is up.
void at_each_look(const char *title_start, std::vector<std::function<void()>> steps) {
    // The steps and the index live in shared pointers because script_on_wait is called long after
    // this function has returned, and copies of the hook must go on counting together. Steps that
    // capture a test's locals by reference make it necessary to clear script_on_wait before those
    // locals go.
    auto left = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<size_t>(0);
    std::string start = title_start;
    script_on_wait = [left, next, start](int) {
        // The title is tested only until the first step has run. Later steps follow at each wait
        // whatever the title says, so a step may change it or close the overlay.
        if (*next == 0 && script_title.rfind(start, 0) != 0)
            return;
        // The index moves on before the step is called. Once the steps are used up, further waits
        // do nothing.
        if (*next < left->size())
            (*left)[(*next)++]();
    };
}

// The status title with the tile and the pointer's cell as given.
bool status_shows(int tile, int col, int row) {
    // The separators on both sides are part of the search, so tile 4 does not match a title naming
    // tile 45. Only the start "untitled" is required, which lets "untitled*" pass too.
    return script_title.find(" - tile " + std::to_string(tile) + " - ") != std::string::npos &&
           script_title.find(" - cell " + std::to_string(col) + "," + std::to_string(row) + " holds ") !=
               std::string::npos &&
           script_title.rfind("untitled", 0) == 0;
}

class OverlayTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Something in every part of the picture.
        for (int r = 0; r < ROOM_COUNT; r++)
            for (int i = 0; i < ROOM_CELLS; i += 3)
                cell_table[r * ROOM_BLOCK + i] = 17 + (i + r) % 230;
        // The cells were written straight into cell_table, so the loop has to run before a
        // snapshot of the screen shows them.
        pass_until_idle();
        script_pointer(20, 10);
        pass();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The tile picker
// ---------------------------------------------------------------------------

TEST_F(OverlayTest, ThePickerShowsEveryTileInItsOwnCell) {
    // Cells count 32 to a row: column 13 of row 1 is 32 + 13 = 45, and column 31 of row 7 is 255.
    // Numbers below 17 and above 255 give -1.
    EXPECT_EQ(picker_tile_at(0, 0), -1);
    EXPECT_EQ(picker_tile_at(16, 0), -1);
    EXPECT_EQ(picker_tile_at(17, 0), 17);
    EXPECT_EQ(picker_tile_at(13, 1), 45);
    EXPECT_EQ(picker_tile_at(31, 7), 255);
    EXPECT_EQ(picker_tile_at(0, 8), -1);
    EXPECT_EQ(picker_tile_at(31, 15), -1);
    std::vector<int> seen;
    at_each_look("Tile picker", {[&] {
                      // As it stands: tile 45 at cell (13, 1), cells 0..16
                      // empty, the rows below 255 empty.
                      BITMAP *t = tile_bitmap(45);
                      // One flag gathers all 64 pixels, so a wrong tile gives one failure instead
                      // of one for each pixel.
                      bool same = true;
                      for (int y = 0; y < 8; y++)
                          for (int x = 0; x < 8; x++)
                              same = same && getpixel(editor_screen, 13 * 8 + x, 8 + y) == getpixel(t, x, y);
                      EXPECT_TRUE(same) << "tile 45 is not in its cell";
                      EXPECT_EQ(getpixel(editor_screen, 3 * 8 + 4, 4), 0);
                      EXPECT_EQ(getpixel(editor_screen, 5 * 8 + 4, 12 * 8 + 4), 0);
                      script_key(KEY_TAB, true);
                  },
                  [] { script_key(KEY_TAB, false); }});
    // Tab closes it (the Tab that opened it is up when it opens here).
    const std::vector<int> before = whole_picture();
    // False means the picker closed with nothing picked; a click on a tile returns true, as the
    // next test shows.
    EXPECT_FALSE(show_tile_picker());
    script_on_wait = nullptr;
    script_key(KEY_TAB, false);
    EXPECT_TRUE(whole_picture() == before) << "the picture under the picker changed";
}

TEST_F(OverlayTest, ThePickerNamesTheTileUnderThePointerAndAClickSelectsIt) {
    struct Case {
        const char *what;
        int col, row;           // where the click goes
        int32_t tile;           // the tile selected after it
        const char *title;      // the title over that cell
    };
    const Case cases[] = {
        {"tile 45", 13, 1, 45, "Tile picker - tile 45 - Room Editor"},
        {"tile 255", 31, 7, 255, "Tile picker - tile 255 - Room Editor"},
        {"tile 17", 17, 0, 17, "Tile picker - tile 17 - Room Editor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case leaves its own tile selected, so 26 is put back first. It differs from all
        // three expected tiles, so a pick that did nothing cannot pass.
        current_tile = 26;
        pass_until_idle();
        pass();
        const std::vector<int> before = whole_picture();
        std::string empty_title, title;
        int32_t tile_after_empty_click = 0;
        // What a step does is seen by the picker only after that step returns, so each title or
        // tile is read one look after the move or click that causes it. The blank step holds the
        // button down for a further look. A picker that returned before the release would leave
        // the button down for the passes below, and they could paint.
        at_each_look("Tile picker", {[] { script_key(KEY_TAB, false); script_pointer(5, 0); },
                      [&] { empty_title = script_title; script_buttons(1); },
                      [&] { script_buttons(0); tile_after_empty_click = current_tile; },
                      [&] { script_pointer(c.col, c.row); },
                      [&] { title = script_title; script_buttons(1); },
                      [] {},
                      [] { script_buttons(0); }});
        // Tab is still down when the picker opens, as when the loop opens it. The held key must
        // not count as the press that closes it.
        script_key(KEY_TAB, true);
        EXPECT_TRUE(show_tile_picker());
        script_on_wait = nullptr;
        EXPECT_EQ(empty_title, "Tile picker - no tile - Room Editor");
        EXPECT_EQ(tile_after_empty_click, 26) << "a click on an empty cell picked";
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(current_tile, c.tile);
        EXPECT_TRUE(whole_picture() == before) << "the picture under the picker changed";
        // Through the loop, the status title is back and the click painted
        // nothing.
        const WorldBytes world = world_bytes();
        pass_until_idle();
        pass();
        // The pointer has not moved since the pick, so the same column and row now name a cell of
        // the room.
        EXPECT_TRUE(status_shows(c.tile, c.col, c.row)) << script_title;
        EXPECT_EQ(world_difference(world_bytes(), world), "");
    }
}

TEST_F(OverlayTest, TabOpensThePickerFromTheLoopAndEscClosesIt) {
    const WorldBytes world = world_bytes();
    bool shown = false;
    // Esc stays down through the blank step and is let go by the last one. If the picker returned
    // at the press, Esc would still be held in the passes that follow and the loop could take it
    // as its own.
    at_each_look("Tile picker", {[&] { shown = true; script_key(KEY_TAB, false); },
                                 [] { script_key(KEY_ESC, true); }, [] {},
                                 [] { script_key(KEY_ESC, false); }});
    script_key(KEY_TAB, true);
    pass();
    script_on_wait = nullptr;
    // Without this the checks below would also hold if Tab had opened nothing.
    EXPECT_TRUE(shown);
    for (int i = 0; i < 5; i++)
        pass();
    EXPECT_FALSE(loop_state.quit_confirmed) << "the Esc that closed it asked to quit";
    EXPECT_EQ(current_tile, 26);
    EXPECT_EQ(world_difference(world_bytes(), world), "");
}

// ---------------------------------------------------------------------------
// The eyedropper
// ---------------------------------------------------------------------------

TEST_F(OverlayTest, AMiddleClickTakesTheTileOfACellTheEditorPaints) {
    struct Case {
        int32_t value, selected;
    };
    // 0 and the values only a loaded file gives (1..16) pick nothing.
    const Case cases[] = {{45, 45}, {255, 255}, {17, 17}, {0, 26}, {5, 26}, {16, 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        current_tile = 26;
        // This is the cell at column 9, row 7, where the pointer goes below.
        room_slot(7 * ROOM_COLS + 9) = c.value;
        pass_until_idle();
        // Taken after the loop has settled on the new cell value, so that only the click can make
        // a difference.
        const WorldBytes world = world_bytes();
        script_pointer(9, 7);
        pass();
        // In Allegro's button mask, 4 is the middle button; 1 is the left one.
        script_buttons(4);
        pass();
        script_buttons(0);
        pass_until_idle();
        pass();
        EXPECT_EQ(current_tile, c.selected);
        EXPECT_EQ(world_difference(world_bytes(), world), "") << "the click painted";
    }
}

// ---------------------------------------------------------------------------
// The world overview and the map panel
// ---------------------------------------------------------------------------

TEST_F(OverlayTest, TheOverviewShowsEveryRoomOnePixelACellInItsMapPlace) {
    // A room takes 32 by 16 pixels, and rooms start every 38 pixels across and 24 down from (8,
    // 8). Room 0 therefore ends at (39, 23), and x 40 to 45 is gap. Nine rooms make a row: column
    // 3 of row 2 is 2 * 9 + 3 = 21.
    EXPECT_EQ(overview_room_at(8, 8), 0);
    EXPECT_EQ(overview_room_at(39, 23), 0);
    EXPECT_EQ(overview_room_at(40, 8), -1) << "the gap";
    EXPECT_EQ(overview_room_at(8 + 38, 8), 1);
    EXPECT_EQ(overview_room_at(8 + 3 * 38 + 5, 8 + 2 * 24 + 3), 21);
    EXPECT_EQ(overview_room_at(8 + 5 * 38, 8 + 6 * 24), 59);
    EXPECT_EQ(overview_room_at(8 + 6 * 38, 8 + 6 * 24), -1) << "no room 60";
    cell_table[21 * ROOM_BLOCK + SLOT_BACKGROUND] = 77;
    // The empty cell is at column 2, row 1, and tile 99 at column 7, row 4. With one pixel a cell,
    // they appear at those same offsets from the room's corner.
    cell_table[21 * ROOM_BLOCK + 1 * ROOM_COLS + 2] = 0;
    cell_table[21 * ROOM_BLOCK + 4 * ROOM_COLS + 7] = 99;
    bool checked = false;
    at_each_look("World overview", {[&] {
                      int x = 8 + 3 * 38, y = 8 + 2 * 24;
                      EXPECT_EQ(getpixel(editor_screen, x + 2, y + 1), 77) << "empty: the background";
                      EXPECT_EQ(getpixel(editor_screen, x + 7, y + 4), overview_tile_colour(99));
                      // The current room (0) outlined.
                      EXPECT_EQ(getpixel(editor_screen, 7, 7), 14);
                      checked = true;
                      script_key(KEY_F2, true);
                  },
                  [] { script_key(KEY_F2, false); }});
    const std::vector<int> before = whole_picture();
    EXPECT_EQ(show_world_overview(), -1);
    script_on_wait = nullptr;
    script_key(KEY_F2, false);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(whole_picture() == before) << "the picture under the overview changed";
}

TEST_F(OverlayTest, AClickInTheOverviewGoesToThatRoomAsTheArrowsDo) {
    std::string title_over, title_gap;
    // Room 31 is column 4 of row 3. An offset of 34 is past the room's 32 pixels and so in the
    // gap, while (30, 15) is back inside, near the far corner, for the click.
    at_each_look("World overview", {[] { script_key(KEY_F2, false); script_pointer_pixel(8 + 38 * 4 + 1, 8 + 24 * 3 + 1); },
                  [&] { title_over = script_title; script_pointer_pixel(8 + 38 * 4 + 34, 8 + 24 * 3 + 1); },
                  [&] { title_gap = script_title; script_pointer_pixel(8 + 38 * 4 + 30, 8 + 24 * 3 + 15); },
                  [] { script_buttons(1); },
                  [] {},
                  [] { script_buttons(0); }});
    script_key(KEY_F2, true);
    pass();
    script_on_wait = nullptr;
    pass_until_idle();
    pass();
    EXPECT_EQ(title_over, "World overview - room 31 - Room Editor");
    EXPECT_EQ(title_gap, "World overview - no room - Room Editor");
    EXPECT_EQ(room_number(), 31);
    // The panel wrote the room's neighbours, as after an arrow key.
    EXPECT_EQ(room_slot(SLOT_RL), 30);
    // The room above is one map row of nine back: 31 - 9 = 22.
    EXPECT_EQ(room_slot(SLOT_RU), 22);
    EXPECT_EQ(script_title.rfind("untitled* - room 31 \"", 0), 0u) << script_title;
}

TEST_F(OverlayTest, AClickOnARoomsMarkInTheMapPanelGoesToIt) {
    // Marks start every 8 pixels across and 6 down from (10, 190), nine to a row, so (38, 199) is
    // column 3 of row 1, room 12. The last row begins at 226 and takes clicks down to 233, beyond
    // the six-pixel step.
    EXPECT_EQ(map_mark_at(10, 190), 0);
    EXPECT_EQ(map_mark_at(81, 195), 8);
    EXPECT_EQ(map_mark_at(82, 195), -1);
    EXPECT_EQ(map_mark_at(10 + 8 * 3 + 4, 190 + 6 * 1 + 3), 12);
    EXPECT_EQ(map_mark_at(10 + 8 * 5, 233), 59);
    EXPECT_EQ(map_mark_at(10 + 8 * 6, 230), -1) << "no room 60";
    EXPECT_EQ(map_mark_at(10, 234), -1);
    struct Case {
        int x, y, room;
    };
    // Room 0 comes last because the editor starts there; reached from 59, it shows that the click
    // moved.
    for (const Case &c : {Case{10 + 8 * 3 + 4, 190 + 6 + 3, 12}, Case{10 + 8 * 5 + 2, 228, 59},
                          Case{12, 192, 0}}) {
        SCOPED_TRACE(c.room);
        script_pointer_pixel(c.x, c.y);
        pass();
        script_buttons(1);
        pass();
        script_buttons(0);
        pass_until_idle();
        EXPECT_EQ(room_number(), c.room);
        // The slot holds the plain number plus one, even for the last room: 59 gives 60.
        EXPECT_EQ(room_slot(SLOT_RR), c.room + 1);
    }
}
