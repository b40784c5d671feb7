/*
 * The whole-room copy (Ctrl+Shift+C, Ctrl+Shift+V) and taking a monster out
 * (Delete on any cell of its picture), through the real main loop, against
 * the world file's bytes they must give; each is one undo step.
 */
#include "support/wizard_fixture.h"
#include "support/world_bytes.h"

#include "editor/document/undo_steps.h"
#include "editor/loop/main_loop.h"
#include "monsters/monster_records.h"
#include "world/undo_history.h"
#include "world/world.h"

#include <array>
#include <functional>

namespace {

using Record = std::array<int32_t, MONSTER_FIELDS>;

void put_record(int room, int slot, const Record &r) {
    for (int f = 0; f < MONSTER_FIELDS; f++)
        monster_field(room, slot, f) = r[f];
}

// A record as the wizard stores it, starting at cell (c, r), patrolling
// columns c - 2 .. c + 2 of its row, with frame `frame`.
Record record_at(int c, int r, int frame) {
    return Record{c, c - 1, c + 3, r - 1, r - 1, r - 1, frame, frame, frame, frame, 3, 1};
}

class ToolsTest : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        pass_until_idle();
    }

    // Keys held for one pass, then back at the room view and one pass more,
    // where the step is closed.
    void keys(std::initializer_list<int> held) {
        pass_holding(held);
        pass_until_idle();
        pass();
    }

    void undo() { keys({KEY_LCONTROL, KEY_Z}); }

    // Delete with the pointer on (col, row).
    void delete_at(int col, int row) {
        script_pointer(col, row);
        pass();
        keys({KEY_DEL});
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The whole room
// ---------------------------------------------------------------------------

TEST_F(ToolsTest, ARoomCopiedGoesOverAnotherWithAllButItsNeighbours) {
    // Room 3: cells, settings, a mark, a name, two monsters, and bytes in
    // slots without a meaning, which stay each room's own.
    const int from = 3, to = 40;
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[from * ROOM_BLOCK + i] = (i * 7) % 256;
    cell_table[from * ROOM_BLOCK + SLOT_BACKGROUND] = 12;
    cell_table[from * ROOM_BLOCK + SLOT_ROOM_OPTION] = 4;
    for (int s = SLOT_ARM_COL; s <= SLOT_MARK_TAG; s++)
        cell_table[from * ROOM_BLOCK + s] = s - 520;
    cell_table[from * ROOM_BLOCK + 515] = 77;
    cell_table[to * ROOM_BLOCK + 515] = 88;
    cell_table[to * ROOM_BLOCK + 600] = 99;
    for (int i = 0; i < NAME_LENGTH; i++)
        room_names[from * NAME_LENGTH + i] = (unsigned char)('a' + i % 26);
    monster_count[from] = 2;
    put_record(from, 1, record_at(5, 5, 3));
    put_record(from, 2, record_at(20, 9, 8));
    // Room 40 has monsters of its own, more than room 3: all eight slots
    // are replaced.
    monster_count[to] = 3;
    for (int k = 1; k <= 3; k++)
        put_record(to, k, record_at(k * 4, 2, 1));
    for (int i = 0; i < 3; i++)
        keys({KEY_RIGHT}); // to room 3, its neighbours written
    ASSERT_EQ(room_number(), from);
    keys({KEY_LCONTROL, KEY_LSHIFT, KEY_C});
    for (int i = 0; i < 4; i++)
        keys({KEY_DOWN});
    ASSERT_EQ(room_number(), 39);
    keys({KEY_RIGHT});
    ASSERT_EQ(room_number(), to);
    const WorldBytes before = world_bytes();
    const int steps = history_undo_steps();

    keys({KEY_LCONTROL, KEY_LSHIFT, KEY_V});

    WorldBytes expected = before;
    for (int i = 0; i < ROOM_CELLS; i++)
        expected[slot_byte(to, i)] = before[slot_byte(from, i)];
    for (int s : {(int)SLOT_BACKGROUND, (int)SLOT_ROOM_OPTION, 530, 531, 532, 533, 534})
        expected[slot_byte(to, s)] = before[slot_byte(from, s)];
    for (int i = 0; i < NAME_LENGTH; i++)
        expected[name_byte(to, i)] = before[name_byte(from, i)];
    expected[count_byte(to)] = 2;
    for (int k = 1; k <= MAX_MONSTERS; k++)
        for (int f = 0; f < MONSTER_FIELDS; f++)
            expected[monster_byte(to, k, f)] = before[monster_byte(from, k, f)];
    EXPECT_EQ(world_difference(world_bytes(), expected), "");
    EXPECT_EQ(cell_table[to * ROOM_BLOCK + SLOT_RL], to - 1) << "the neighbours are the room's own";
    EXPECT_EQ(history_undo_steps(), steps + 1);
    undo();
    EXPECT_EQ(world_difference(world_bytes(), before), "") << "undo";
    EXPECT_EQ(room_number(), to);
}

TEST_F(ToolsTest, ARoomPutOverTheRoomAPlacementWaitsInGivesItUp) {
    keys({KEY_LCONTROL, KEY_LSHIFT, KEY_C}); // room 0, empty
    keys({KEY_RIGHT});
    monster_count[1] = 2;
    pass();
    const int steps = history_undo_steps();
    press_m_for_a_pass();
    ASSERT_EQ(placement_state, PLACEMENT_AWAITS_START);
    keys({KEY_LCONTROL, KEY_LSHIFT, KEY_V});
    EXPECT_EQ(placement_state, PLACEMENT_NONE);
    EXPECT_EQ(monster_count[1], 0);
    EXPECT_EQ(history_undo_steps(), steps + 1);
    undo();
    EXPECT_EQ(monster_count[1], 2) << "undo: as before the M";
}

TEST_F(ToolsTest, RoomPasteWithoutACopyDoesNothing) {
    room_slot(5) = 30;
    pass();
    const WorldBytes before = world_bytes();
    keys({KEY_LCONTROL, KEY_LSHIFT, KEY_V});
    EXPECT_EQ(world_difference(world_bytes(), before), "");
}

// ---------------------------------------------------------------------------
// Taking a monster out
// ---------------------------------------------------------------------------

// From any cell its 16 x 16 picture covers: the start cell and the cells
// right of and below it.
TEST_F(ToolsTest, DeleteTakesOutTheMonsterUnderThePointer) {
    struct Case {
        const char *what;
        int count;           // monsters in slots 1..count, monster k at (4k, 6)
        int col, row;        // where Delete is pressed
        int deleted;         // the slot that goes, 0 for none
    };
    const Case cases[] = {
        {"the first of three", 3, 4, 6, 1},
        {"the middle one", 3, 8, 6, 2},
        {"the last one", 3, 12, 6, 3},
        {"the only one", 1, 4, 6, 1},
        {"all eight, the fifth", 8, 20, 6, 5},
        {"its picture's cell right of the start", 3, 9, 6, 2},
        {"its picture's cell below the start", 3, 8, 7, 2},
        {"its picture's far corner", 3, 13, 7, 3},
        {"between two pictures", 3, 10, 6, 0},
        {"two rows below the start", 3, 8, 8, 0},
        {"left of the first", 3, 3, 6, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pass_until_idle();
        monster_count[0] = c.count;
        for (int k = 1; k <= c.count; k++)
            put_record(0, k, record_at(4 * k, 6, k));
        // A record past the count, left by a clear: no placed monster.
        if (c.count < MAX_MONSTERS)
            put_record(0, c.count + 1, record_at(30, 1, 50));
        pass();
        const WorldBytes before = world_bytes();
        const int steps = history_undo_steps();
        delete_at(c.col, c.row);
        WorldBytes expected = before;
        if (c.deleted) {
            for (int k = c.deleted; k < c.count; k++)
                for (int f = 0; f < MONSTER_FIELDS; f++)
                    expected[monster_byte(0, k, f)] = before[monster_byte(0, k + 1, f)];
            for (int f = 0; f < MONSTER_FIELDS; f++)
                expected[monster_byte(0, c.count, f)] = 251; // -5, the start value
            expected[count_byte(0)] = (unsigned char)(c.count - 1);
        }
        EXPECT_EQ(world_difference(world_bytes(), expected), "");
        EXPECT_EQ(history_undo_steps(), steps + (c.deleted ? 1 : 0));
        if (c.deleted) {
            undo();
            EXPECT_EQ(world_difference(world_bytes(), before), "") << "undo";
        }
    }
}

TEST_F(ToolsTest, DeleteFindsMonstersInTheTopRowAfterALoadAndTheNewestOfTwo) {
    // A start in the top row is stored as -1, and reads 255 from a file.
    monster_count[0] = 3;
    put_record(0, 1, record_at(6, 0, 1));
    monster_field(0, 1, FIELD_START_ROW) = 255;
    put_record(0, 2, record_at(9, 4, 2));
    put_record(0, 3, record_at(9, 4, 3)); // on the same cell: drawn on top
    EXPECT_EQ(monster_starting_at(0, 6, 0), 1);
    EXPECT_EQ(monster_starting_at(0, 9, 4), 3);
    delete_at(6, 0);
    EXPECT_EQ(monster_count[0], 2);
    EXPECT_EQ(monster_field(0, 1, FIELD_START_FRAME), 2);
    delete_at(9, 4);
    EXPECT_EQ(monster_count[0], 1);
    EXPECT_EQ(monster_field(0, 1, FIELD_START_FRAME), 2) << "the newest went first";
    EXPECT_EQ(monster_field(0, 2, FIELD_START_COL), EMPTY_MONSTER_FIELD);
}

TEST_F(ToolsTest, DeleteWhileAPlacementWaitsForItsStartGivesItUpFirst) {
    monster_count[0] = 2;
    put_record(0, 1, record_at(4, 6, 1));
    put_record(0, 2, record_at(8, 6, 2));
    pass();
    press_m_for_a_pass();
    ASSERT_EQ(monster_count[0], 3);
    delete_at(4, 6);
    EXPECT_EQ(placement_state, PLACEMENT_NONE);
    EXPECT_EQ(monster_count[0], 1);
    EXPECT_EQ(monster_field(0, 1, FIELD_START_COL), 8);
}
