/*
 * The undo history's storage: steps recorded from what changed, taken back
 * and done again exactly, the redo steps dropped by a new change, the
 * neighbour slots kept out, the state serials, a step of noise nothing
 * packs, and the fixed arena that drops the oldest steps when full.
 */
#include <gtest/gtest.h>

#include "support/world_snapshot.h"

#include "world/undo_history.h"
#include "world/world.h"

#include <cstring>
#include <vector>

namespace {

using Snapshot = WorldSnapshot;

// The four tables as one value, to compare whole worlds.
Snapshot snapshot() { return take_world_snapshot(); }

class UndoHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_world_state();
        init_world();
        std::memset(room_names, 'a', 60 * NAME_LENGTH);
        history_reset();
    }
};

// The slots the map panel rewrites, which the history leaves alone.
bool neighbour_slot(int i) {
    int slot = i % ROOM_BLOCK;
    return slot == SLOT_RL || slot == SLOT_RR || slot == SLOT_RD || slot == SLOT_RU;
}

// A little pseudo-random stream, the same in every run.
unsigned next_random(unsigned &seed) { return seed = seed * 1103515245u + 12345u; }

TEST_F(UndoHistoryTest, NothingChangedRecordsNothing) {
    EXPECT_FALSE(history_record(0));
    int room = -1;
    EXPECT_FALSE(history_undo(&room));
    EXPECT_FALSE(history_redo(&room));
    EXPECT_EQ(room, -1);
    EXPECT_EQ(history_undo_steps(), 0);
}

TEST_F(UndoHistoryTest, EachKindOfChangeGoesBackAndComesAgain) {
    struct Case {
        const char *what;
        int room;
        void (*change)();
    };
    const Case cases[] = {
        {"cells", 3, [] { for (int i = 0; i < 40; i++) cell_table[3000 + i] = 200; }},
        {"a property slot", 7, [] { cell_table[7000 + SLOT_ROOM_OPTION] = 4; }},
        {"a name", 12, [] { std::memcpy(room_names + 12 * NAME_LENGTH, "Castle Gate", 11); }},
        {"a count and a record", 20,
         [] {
             monster_count[20] = 1;
             for (int f = 0; f < MONSTER_FIELDS; f++)
                 monster_field(20, 1, f) = f - 1;
         }},
        {"the whole world at once", 0,
         [] {
             for (int i = 0; i < CELL_TABLE_SIZE; i++)
                 if (!neighbour_slot(i))
                     cell_table[i] = (i * 7) & 0xFF;
             std::memset(room_names, 'z', ROOM_NAMES_SIZE);
             for (int i = 0; i < 6500; i++)
                 monster_table[i] = i & 0xFF;
             for (int r = 0; r < ROOM_SLOTS; r++)
                 monster_count[r] = r & 7;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot before = snapshot();
        c.change();
        Snapshot after = snapshot();
        ASSERT_TRUE(history_record(c.room));
        int room = -1;
        ASSERT_TRUE(history_undo(&room));
        EXPECT_EQ(room, c.room);
        EXPECT_TRUE(snapshot() == before);
        room = -1;
        ASSERT_TRUE(history_redo(&room));
        EXPECT_EQ(room, c.room);
        EXPECT_TRUE(snapshot() == after);
    }
    EXPECT_EQ(history_undo_steps(), 5);
}

TEST_F(UndoHistoryTest, StepsGoBackInOrderToTheStart) {
    Snapshot start = snapshot();
    std::vector<Snapshot> states;
    for (int s = 0; s < 30; s++) {
        cell_table[(s % 60) * 1000 + s] = s + 1;
        ASSERT_TRUE(history_record(s % 60));
        states.push_back(snapshot());
    }
    for (int s = 29; s >= 0; s--) {
        EXPECT_TRUE(snapshot() == states[s]);
        ASSERT_TRUE(history_undo(nullptr));
    }
    EXPECT_TRUE(snapshot() == start);
    EXPECT_FALSE(history_undo(nullptr));
    for (int s = 0; s < 30; s++) {
        ASSERT_TRUE(history_redo(nullptr));
        EXPECT_TRUE(snapshot() == states[s]);
    }
    EXPECT_FALSE(history_redo(nullptr));
}

TEST_F(UndoHistoryTest, ANewChangeAfterUndoDropsTheRedoSteps) {
    cell_table[1] = 1;
    history_record(0);
    cell_table[2] = 2;
    history_record(0);
    ASSERT_TRUE(history_undo(nullptr));
    EXPECT_EQ(history_redo_steps(), 1);
    cell_table[3] = 3;
    ASSERT_TRUE(history_record(0));
    EXPECT_EQ(history_redo_steps(), 0);
    EXPECT_FALSE(history_redo(nullptr));
    EXPECT_EQ(cell_table[2], 0);
    ASSERT_TRUE(history_undo(nullptr));
    ASSERT_TRUE(history_undo(nullptr));
    EXPECT_EQ(cell_table[1], 0);
    EXPECT_EQ(cell_table[3], 0);
}

TEST_F(UndoHistoryTest, NeighbourSlotsAreNeverAStep) {
    for (int r = 0; r < ROOM_COUNT; r++) {
        cell_table[r * 1000 + SLOT_RL] = r - 1;
        cell_table[r * 1000 + SLOT_RU] = r - 9;
    }
    EXPECT_FALSE(history_record(0));
    EXPECT_FALSE(history_room_differs(5));
    // A step made later leaves them as the panel wrote them when undone.
    cell_table[5000] = 9;
    ASSERT_TRUE(history_record(5));
    cell_table[5000 + SLOT_RL] = 77;
    ASSERT_TRUE(history_undo(nullptr));
    EXPECT_EQ(cell_table[5000], 0);
    EXPECT_EQ(cell_table[5000 + SLOT_RL], 77);
}

TEST_F(UndoHistoryTest, ALoadGivesBackEveryRoomsNeighbourSlotsExactly) {
    // The panel has shown every room: each holds its computed exits.
    for (int r = 0; r < ROOM_COUNT; r++) {
        cell_table[r * 1000 + SLOT_RL] = r - 1;
        cell_table[r * 1000 + SLOT_RR] = r + 1;
        cell_table[r * 1000 + SLOT_RD] = r + 9;
        cell_table[r * 1000 + SLOT_RU] = r - 9;
    }
    EXPECT_FALSE(history_record(0));
    Snapshot before = snapshot();
    // A load replaces every byte, the slots of every room among them.
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        cell_table[i] = (i * 31 + 7) & 0xFF;
    history_record_load(4);
    Snapshot loaded = snapshot();
    // Later the panel shows room 5 and rewrites its exits, which is no step.
    cell_table[5000 + SLOT_RL] = 4;
    cell_table[5000 + SLOT_RU] = -4;
    EXPECT_FALSE(history_room_differs(5));
    int room = -1;
    ASSERT_TRUE(history_undo(&room));
    EXPECT_EQ(room, 4);
    EXPECT_TRUE(snapshot() == before);
    for (int r = 0; r < ROOM_COUNT; r++)
        EXPECT_EQ(cell_table[r * 1000 + SLOT_RU], r - 9) << "room " << r;
    ASSERT_TRUE(history_redo(&room));
    EXPECT_TRUE(snapshot() == loaded);
    // A load that changed nothing is still a step.
    int steps = history_undo_steps();
    history_record_load(0);
    EXPECT_EQ(history_undo_steps(), steps + 1);
    ASSERT_TRUE(history_undo(nullptr));
    EXPECT_TRUE(snapshot() == loaded);
}

TEST_F(UndoHistoryTest, TheRoomLookSeesWhatEditingARoomChanges) {
    const struct {
        const char *what;
        int room;
        void (*change)();
        bool seen;
    } cases[] = {
        {"a cell of the room", 4, [] { cell_table[4000 + 100] = 30; }, true},
        {"its mark slots", 4, [] { cell_table[4000 + SLOT_MARK_TAG] = 32; }, true},
        {"any name", 4, [] { room_names[50 * NAME_LENGTH] = 'q'; }, true},
        {"its eighth record", 4, [] { monster_field(4, 8, FIELD_SPEED) = 3; }, true},
        {"a cell of another room", 4, [] { cell_table[9000] = 30; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        history_reset();
        c.change();
        EXPECT_EQ(history_room_differs(c.room), c.seen);
        EXPECT_TRUE(history_record(c.room)); // the full look always sees it
    }
}

TEST_F(UndoHistoryTest, SerialsTellTheSavedStateAgain) {
    uint64_t saved = history_state_serial();
    cell_table[10] = 5;
    history_record(0);
    uint64_t changed = history_state_serial();
    EXPECT_NE(changed, saved);
    history_undo(nullptr);
    EXPECT_EQ(history_state_serial(), saved);
    history_redo(nullptr);
    EXPECT_EQ(history_state_serial(), changed);
    // A change made after an undo is a state of its own.
    history_undo(nullptr);
    cell_table[11] = 5;
    history_record(0);
    EXPECT_NE(history_state_serial(), saved);
    EXPECT_NE(history_state_serial(), changed);
    uint64_t last = history_state_serial();
    history_reset();
    EXPECT_NE(history_state_serial(), last);
}

TEST_F(UndoHistoryTest, AThousandStrokesAreAllKept) {
    unsigned seed = 7;
    for (int s = 0; s < 1000; s++) {
        int room = (int)(next_random(seed) >> 8) % ROOM_COUNT;
        int start = (int)(next_random(seed) >> 8) % (ROOM_CELLS - 20);
        for (int i = 0; i < 12; i++)
            cell_table[room * 1000 + start + i] = 17 + (int)(next_random(seed) >> 8) % 239;
        ASSERT_TRUE(history_record(room));
    }
    EXPECT_EQ(history_undo_steps(), 1000);
    EXPECT_EQ(history_dropped_steps(), 0);
    EXPECT_LT(history_arena_used(), (size_t)UNDO_ARENA_BYTES);
}

// Every byte of every cell noise: an image nothing packs, the largest the
// deflater ever writes, still kept as one step that goes back and comes
// again exactly.
TEST_F(UndoHistoryTest, AStepOfNothingButNoiseIsKept) {
    Snapshot before = snapshot();
    unsigned seed = 7;
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        if (!neighbour_slot(i))
            cell_table[i] = (int)next_random(seed);
    Snapshot noise = snapshot();
    ASSERT_TRUE(history_record(3));
    EXPECT_EQ(history_undo_steps(), 1);
    EXPECT_GT(history_arena_used(), (size_t)CELL_TABLE_SIZE * 3) << "noise packs to little less";
    int room = -1;
    ASSERT_TRUE(history_undo(&room));
    EXPECT_EQ(room, 3);
    EXPECT_TRUE(snapshot() == before);
    ASSERT_TRUE(history_redo(&room));
    EXPECT_TRUE(snapshot() == noise);
}

TEST_F(UndoHistoryTest, AFullArenaDropsTheOldestSteps) {
    size_t fixed = history_fixed_bytes();
    long dropped_before = history_dropped_steps();
    unsigned seed = 99;
    // Each step of noise deflates to some tens of kilobytes: enough of
    // them to go round the arena once over.
    const int STEPS = UNDO_ARENA_BYTES / 20000;
    std::vector<Snapshot> states;
    for (int s = 0; s < STEPS; s++) {
        for (int i = 0; i < CELL_TABLE_SIZE; i++)
            if (!neighbour_slot(i))
                cell_table[i] = (int)(next_random(seed) >> 16) & 0xFF;
        ASSERT_TRUE(history_record(0));
        states.push_back(snapshot());
        ASSERT_LE(history_arena_used(), (size_t)UNDO_ARENA_BYTES);
    }
    EXPECT_GT(history_dropped_steps(), dropped_before);
    EXPECT_EQ(history_fixed_bytes(), fixed);
    int kept = history_undo_steps();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, STEPS);
    // What is kept still goes back exactly, as far as it reaches.
    for (int s = STEPS - 1; s > STEPS - 1 - kept; s--) {
        EXPECT_TRUE(snapshot() == states[s]);
        ASSERT_TRUE(history_undo(nullptr));
    }
    EXPECT_TRUE(snapshot() == states[STEPS - 1 - kept]);
    EXPECT_FALSE(history_undo(nullptr));
}

} // namespace
