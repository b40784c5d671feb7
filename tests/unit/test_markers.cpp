/*
 * The monster markers: each record of slots 1..7 drawn as its start frame
 * and two boundary lines, compared with pictures built from the cells the
 * user clicked (the stored offsets must cancel out), and the records a
 * world file or an unused slot can hold.
 */
#include "support/frame_checks.h"
#include "support/wizard_fixture.h"

#include "assets/datafiles.h"
#include "editor/loop/room_view_step.h"
#include "monsters/markers.h"
#include "monsters/wizard.h"
#include "world/world.h"

#include <array>
#include <climits>

namespace {

using Record = std::array<int32_t, MONSTER_FIELDS>;

void put_record(int room, int slot, const Record &r) {
    for (int f = 0; f < MONSTER_FIELDS; f++)
        monster_field(room, slot, f) = r[f];
}

// The record the wizard stores for a start cell (c, r), boundary cells
// (c1, r1) and (c2, r2) and start frame `frame` (an entry of monsters.dat).
Record wizard_record(int c, int r, int c1, int r1, int c2, int r2, int frame) {
    return Record{c, c1 + 1, c2 + 1, r - 1, r1 - 1, r2 - 1, frame + 1, 1, 1, 1, 1, 0};
}

// What such a record shows, drawn from the clicked cells: the frame's
// top-left at the start cell's corner, line 1 from (8c + 8, 8r + 8) to
// (8 c1, 8 r1 + 8), line 2 from (8c - 8, 8r + 8) to (8 c2 + 16, 8 r2 + 8).
void draw_expected(BITMAP *b, int c, int r, int c1, int r1, int c2, int r2, int frame,
                   bool image = true, bool line1 = true, bool line2 = true) {
    if (image)
        draw_sprite(b, monster_bitmap(frame), 8 * c, 8 * r);
    if (line1)
        line(b, 8 * c + 8, 8 * r + 8, 8 * c1, 8 * r1 + 8, 4);
    if (line2)
        line(b, 8 * c - 8, 8 * r + 8, 8 * c2 + 16, 8 * r2 + 8, 4);
}

// Marks a pixel to be checked as part of the start frame, whose corner it
// gives (the sample art decides which of its pixels are opaque).
enum { FRAME = -1 };

class MarkerTest : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        got = blank_picture();
        want = blank_picture();
    }
    void TearDown() override {
        destroy_bitmap(got);
        destroy_bitmap(want);
        WizardTest::TearDown();
    }
    // Redraws room `room`'s markers on a blank picture.
    void draw_room(int room) {
        clear_to_color(got, 0);
        draw_monster_markers_of(got, room);
    }
    BITMAP *got = nullptr;
    BITMAP *want = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------
// The shape of a marker
// ---------------------------------------------------------------------------

TEST_F(MarkerTest, RowPatrolShowsTheFrameAndTwoOverlappingLinesOnItsRow) {
    monster_count[4] = 1;
    put_record(4, 1, wizard_record(10, 5, 4, 5, 20, 5, 7));
    draw_room(4);
    draw_expected(want, 10, 5, 4, 5, 20, 5, 7);
    EXPECT_EQ(picture_difference(got, want), "");
    // The lines cover x 32..176 on y 48 and nothing beyond.
    EXPECT_EQ(getpixel(got, 32, 48), 4);
    EXPECT_EQ(getpixel(got, 176, 48), 4);
    EXPECT_EQ(getpixel(got, 31, 48), 0);
    EXPECT_EQ(getpixel(got, 177, 48), 0);
    // The frame is drawn as a sprite: its colour-0 pixels are left out.
    EXPECT_GT(frame_pixels_shown(got, 7, 80, 40), 0);
    int tx, ty;
    ASSERT_TRUE(transparent_pixel(7, 80, 40, &tx, &ty));
    EXPECT_EQ(getpixel(got, tx, ty), 0);
    EXPECT_EQ(monster_count[4], 1);
}

TEST_F(MarkerTest, ColumnPatrolGivesSlantedLines) {
    monster_count[0] = 1;
    put_record(0, 1, wizard_record(6, 8, 6, 2, 6, 13, 0));
    draw_room(0);
    draw_expected(want, 6, 8, 6, 2, 6, 13, 0);
    EXPECT_EQ(picture_difference(got, want), "");
    // Line 1 (56, 72) to (48, 24), line 2 (40, 72) to (64, 112).
    for (auto p : {std::array<int, 2>{56, 72}, {48, 24}, {40, 72}, {64, 112}})
        EXPECT_EQ(getpixel(got, p[0], p[1]), 4) << p[0] << ", " << p[1];
}

TEST_F(MarkerTest, EdgeCellsOfTheRoom) {
    struct Case {
        const char *name;
        int c, r, c1, r1, c2, r2;
        std::array<int, 3> pixel; // x, y, colour the marker gives there (FRAME: frame's corner)
        int frame_from_x;         // FRAME: only its pixels from this x on count
    } cases[] = {
        // Start in the top row (start_row -1): image at y 0, lines from y 8.
        {"top row", 12, 0, 3, 0, 20, 0, {96, 0, FRAME}, 0},
        {"top row lines", 12, 0, 3, 0, 20, 0, {24, 8, 4}, 0},
        // Start in column 0: line 2 starts at x -8, clipped to x 0.
        {"column 0", 0, 7, 0, 7, 5, 7, {0, 64, 4}, 0},
        {"column 0, column patrol", 0, 7, 0, 3, 0, 12, {8, 64, 4}, 0},
        // Boundary in column 31 (stored 32): line 2 ends at x 264.
        {"column 31 boundary", 20, 9, 5, 9, 31, 9, {264, 80, 4}, 0},
        // Start in column 31: the frame reaches x 263, outside the view.
        {"column 31 start", 31, 9, 25, 9, 31, 9, {248, 72, FRAME}, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        monster_count[2] = 1;
        put_record(2, 1, wizard_record(c.c, c.r, c.c1, c.r1, c.c2, c.r2, 5));
        draw_room(2);
        clear_to_color(want, 0);
        draw_expected(want, c.c, c.r, c.c1, c.r1, c.c2, c.r2, 5);
        EXPECT_EQ(picture_difference(got, want), "");
        if (c.pixel[2] == FRAME)
            EXPECT_GT(frame_pixels_shown(got, 5, c.pixel[0], c.pixel[1], c.frame_from_x), 0);
        else
            EXPECT_EQ(getpixel(got, c.pixel[0], c.pixel[1]), c.pixel[2]);
    }
}

// ---------------------------------------------------------------------------
// Which slots are drawn
// ---------------------------------------------------------------------------

TEST_F(MarkerTest, SlotsOneToSevenAreDrawnWhateverTheCountSlotEightNever) {
    put_record(6, 1, wizard_record(2, 2, 1, 2, 5, 2, 10));
    put_record(6, 2, wizard_record(10, 4, 10, 1, 10, 6, 11));
    put_record(6, 7, wizard_record(20, 12, 15, 12, 28, 12, 12));
    put_record(6, 8, wizard_record(25, 2, 25, 0, 25, 4, 13));
    // Slot 0 of room 7 is slot 8 of room 6's storage; room 7 draws nothing
    // of it.
    draw_expected(want, 2, 2, 1, 2, 5, 2, 10);
    draw_expected(want, 10, 4, 10, 1, 10, 6, 11);
    draw_expected(want, 20, 12, 15, 12, 28, 12, 12);

    // Count 0 (a cleared room): nothing, although the records are there.
    monster_count[6] = 0;
    draw_room(6);
    EXPECT_TRUE(all_blank(got));
    for (int count : {1, 3, 8, 255}) {
        SCOPED_TRACE(count);
        monster_count[6] = count;
        draw_room(6);
        EXPECT_EQ(picture_difference(got, want), "");
        EXPECT_EQ(monster_count[6], count);
    }
    monster_count[7] = 1;
    draw_room(7);
    EXPECT_TRUE(all_blank(got));
}

TEST_F(MarkerTest, LaterSlotsDrawOverEarlierOnes) {
    monster_count[0] = 2;
    put_record(0, 1, wizard_record(10, 5, 10, 5, 10, 5, 3));
    put_record(0, 2, wizard_record(10, 5, 10, 5, 10, 5, 4));
    draw_room(0);
    draw_expected(want, 10, 5, 10, 5, 10, 5, 3);
    draw_expected(want, 10, 5, 10, 5, 10, 5, 4);
    EXPECT_EQ(picture_difference(got, want), "");
    // Where the two frames differ, the second shows.
    EXPECT_GT(frame_pixels_shown(got, 4, 80, 40, INT_MIN, INT_MAX, 3), 0);
}

TEST_F(MarkerTest, UnusedAndLoadedFillSlotsDrawNothing) {
    for (int fill : {-5, 251, 255, 33, -1}) {
        SCOPED_TRACE(fill);
        monster_count[1] = 1;
        Record r;
        r.fill(fill);
        put_record(1, 1, r);
        draw_room(1);
        EXPECT_TRUE(all_blank(got));
    }
}

TEST_F(MarkerTest, EachPartIsDrawnWhenItsOwnColumnIsInView) {
    struct Case {
        int start_col, left_top_col, right_low_col;
        bool image, line1, line2;
    } cases[] = {
        {12, 5, 21, true, true, true},
        {-5, 5, 21, false, true, true},  // lines from the old start cell
        {12, -5, 21, true, false, true},
        {12, 5, 33, true, true, false},
        {33, 0, 32, false, true, true},  // 0 and 32 are the ends of the view
        {0, -1, 251, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_col << " " << c.left_top_col << " "
                                        << c.right_low_col);
        monster_count[0] = 1;
        put_record(0, 1, Record{c.start_col, c.left_top_col, c.right_low_col, 6, 6, 6, 9, 0, 0,
                                0, 0, 0});
        draw_room(0);
        clear_to_color(want, 0);
        if (c.image)
            draw_sprite(want, monster_bitmap(8), 8 * c.start_col, 8 * 6 + 8);
        if (c.line1)
            line(want, 8 * c.start_col + 8, 8 * 6 + 16, 8 * c.left_top_col - 8, 8 * 6 + 16, 4);
        if (c.line2)
            line(want, 8 * c.start_col - 8, 8 * 6 + 16, 8 * c.right_low_col + 8, 8 * 6 + 16, 4);
        EXPECT_EQ(picture_difference(got, want), "");
    }
}

// ---------------------------------------------------------------------------
// Records a world file can hold
// ---------------------------------------------------------------------------

TEST_F(MarkerTest, StartFramesNamingNoFrameDrawOnlyTheLines) {
    ASSERT_EQ(monster_frame_count, 172);
    for (int32_t start_frame : {0, -4, 173, 255, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(start_frame);
        monster_count[0] = 1;
        Record r = wizard_record(10, 5, 4, 5, 20, 5, 0);
        r[FIELD_START_FRAME] = start_frame;
        put_record(0, 1, r);
        draw_room(0);
        clear_to_color(want, 0);
        draw_expected(want, 10, 5, 4, 5, 20, 5, 0, false);
        EXPECT_EQ(picture_difference(got, want), "");
    }
    // 172 names the last frame, 171.
    put_record(0, 1, wizard_record(10, 5, 4, 5, 20, 5, 171));
    draw_room(0);
    EXPECT_GT(frame_pixels_shown(got, 171, 80, 40), 0);
}

// A row of 255 is the top row's -1 come back from a file byte: drawn as
// -1, so the editor after a load shows what it showed before the save.
TEST_F(MarkerTest, RowsReadBackAs255AreDrawnAsTheTopRow) {
    struct Case {
        const char *what;
        Record stored, read_back;
    };
    const Case cases[] = {
        {"a row patrol in the top row",
         Record{12, 4, 21, -1, -1, -1, 6, 6, 6, 6, 2, 0},
         Record{12, 4, 21, 255, 255, 255, 6, 6, 6, 6, 2, 0}},
        {"a column patrol whose first boundary is in the top row",
         Record{12, 13, 13, 5, -1, 10, 6, 6, 6, 6, 2, 0},
         Record{12, 13, 13, 5, 255, 10, 6, 6, 6, 6, 2, 0}},
    };
    monster_count[0] = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put_record(0, 1, c.stored);
        draw_room(0);
        blit(got, want, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
        EXPECT_FALSE(all_blank(want));
        put_record(0, 1, c.read_back);
        draw_room(0);
        EXPECT_EQ(picture_difference(got, want), "");
        // The record itself keeps the file's bytes.
        EXPECT_EQ(monster_field(0, 1, FIELD_LEFT_TOP_ROW), 255);
    }
    // Nothing runs down across the panels.
    for (int x = 0; x < PICTURE_W; x++)
        EXPECT_NE(getpixel(got, x, PICTURE_H - 1), 4) << "x " << x;
}

TEST_F(MarkerTest, ExtremeFieldValuesNeitherOverflowNorDraw) {
    // No file holds these; the sanitized build would stop on an overflow.
    monster_count[0] = 1;
    put_record(0, 1, Record{16, 16, 16, INT32_MAX, INT32_MIN, INT32_MAX, 5, 0, 0, 0, 0, 0});
    draw_room(0);
    EXPECT_TRUE(all_blank(got));
    put_record(0, 1, Record{INT32_MIN, 3, 20, 4, 4, 4, 5, 0, 0, 0, 0, 0});
    draw_room(0);
    EXPECT_TRUE(all_blank(got));
}

TEST_F(MarkerTest, RoomsOutsideTheMapAndNoTargetDrawNothing) {
    for (int room : {-1, 60, 69, INT_MIN}) {
        SCOPED_TRACE(room);
        draw_room(room);
        EXPECT_TRUE(all_blank(got));
    }
    monster_count[0] = 1;
    put_record(0, 1, wizard_record(10, 5, 4, 5, 20, 5, 7));
    draw_monster_markers_of(nullptr, 0); // must simply return
    draw_room(0);
    EXPECT_FALSE(all_blank(got));
}

TEST_F(MarkerTest, TheRoomViewDrawsTheCurrentRoomsMarkersOnTheScreen) {
    rom_location = 5000;
    monster_count[5] = 1;
    monster_count[0] = 1;
    put_record(5, 1, wizard_record(10, 5, 4, 5, 20, 5, 7));
    put_record(0, 1, wizard_record(3, 3, 1, 3, 6, 3, 9));
    blit(editor_screen, want, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
    draw_monster_markers_of(want, 5);
    draw_monster_markers();
    EXPECT_EQ(picture_difference(editor_screen, want), "");
}

// ---------------------------------------------------------------------------
// Markers while a slot is being filled
// ---------------------------------------------------------------------------

TEST_F(MarkerTest, ASlotFilledAgainAfterAClearMixesNewAndOldFields) {
    // The old monster of slot 1; the room was cleared (count 0).
    put_record(0, 1, wizard_record(10, 5, 4, 5, 20, 5, 7));
    put_record(0, 2, wizard_record(25, 12, 25, 9, 25, 14, 2));
    monster_count[0] = 0;
    current_monster = 40;
    pass();
    draw_room(0);
    EXPECT_TRUE(all_blank(got));

    // KEY_M: the count is 1 again and the old records show.
    press_m_for_a_pass();
    draw_room(0);
    clear_to_color(want, 0);
    draw_expected(want, 10, 5, 4, 5, 20, 5, 7);
    draw_expected(want, 25, 12, 25, 9, 25, 14, 2);
    EXPECT_EQ(picture_difference(got, want), "");

    // The start click at (16, 9): the new frame, and the old boundary
    // lines drawn from the new start cell.
    click_at(16, 9, 2);
    start_click_pass();
    ASSERT_EQ(placement_state, 2);
    draw_room(0);
    clear_to_color(want, 0);
    draw_sprite(want, monster_bitmap(40), 128, 72);
    line(want, 136, 80, 32, 48, 4);  // old first boundary (4, 5)
    line(want, 120, 80, 176, 48, 4); // old second boundary (20, 5)
    draw_expected(want, 25, 12, 25, 9, 25, 14, 2);
    EXPECT_EQ(picture_difference(got, want), "");

    // The first boundary (column patrol, above): line 1 changes.
    click_at(16, 3);
    pass();
    ASSERT_EQ(placement_state, 3);
    draw_room(0);
    clear_to_color(want, 0);
    draw_sprite(want, monster_bitmap(40), 128, 72);
    line(want, 136, 80, 128, 32, 4);
    line(want, 120, 80, 176, 48, 4);
    draw_expected(want, 25, 12, 25, 9, 25, 14, 2);
    EXPECT_EQ(picture_difference(got, want), "");

    // The second boundary: line 2 too.
    click_at(16, 13);
    pass();
    ASSERT_EQ(placement_state, 4);
    draw_room(0);
    clear_to_color(want, 0);
    draw_expected(want, 16, 9, 16, 3, 16, 13, 40);
    draw_expected(want, 25, 12, 25, 9, 25, 14, 2);
    EXPECT_EQ(picture_difference(got, want), "");
}

TEST_F(MarkerTest, ANewSlotShowsEachPartFromTheStepThatWritesIt) {
    current_monster = 12;
    pass();
    press_m_for_a_pass();
    draw_room(0);
    EXPECT_TRUE(all_blank(got)); // -5 everywhere

    click_at(8, 6, 2);
    start_click_pass();
    draw_room(0);
    clear_to_color(want, 0);
    draw_expected(want, 8, 6, 2, 6, 30, 6, 12, true, false, false);
    EXPECT_EQ(picture_difference(got, want), "");

    // The room view of the next pass shows it on the screen, under the
    // pointer confined to the start row.
    click_at(2, 6);
    pass();
    EXPECT_GT(frame_pixels_shown(editor_screen, 12, 64, 48), 0);
    draw_room(0);
    clear_to_color(want, 0);
    draw_expected(want, 8, 6, 2, 6, 30, 6, 12, true, true, false);
    EXPECT_EQ(picture_difference(got, want), "");

    click_at(30, 6);
    pass();
    draw_room(0);
    clear_to_color(want, 0);
    draw_expected(want, 8, 6, 2, 6, 30, 6, 12);
    EXPECT_EQ(picture_difference(got, want), "");
}
