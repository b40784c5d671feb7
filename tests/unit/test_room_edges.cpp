/*
 * Where rooms meet: the neighbours the panel names, the cells of facing
 * edges where one side is empty and the other not, and worldtool's
 * check --edges reporting each such cell once, per pair of rooms.
 */
#include "support/worldtool_fixture.h"

#include "world/room_edges.h"
#include "world/world.h"

#include <vector>

namespace {

// Cell (col, row) of room r.
int32_t &cell(int r, int col, int row) { return cell_table[r * ROOM_BLOCK + row * ROOM_COLS + col]; }

// The places along side `side` of room r that disagree.
std::vector<int> disagreeing(int r, EdgeSide side) {
    bool marks[ROOM_COLS];
    int count = edge_disagreements(r, side, marks);
    std::vector<int> at;
    for (int i = 0; i < edge_length(side); i++)
        if (marks[i])
            at.push_back(i);
    EXPECT_EQ(count, (int)at.size());
    return at;
}

} // namespace

TEST(RoomEdges, NeighboursAreThePanelsWhenOnTheMap) {
    struct Case {
        int room;
        int left, right, up, down;
    } cases[] = {
        {0, -1, 1, -1, 9},    {8, 7, 9, -1, 17},   {9, 8, 10, 0, 18},  {30, 29, 31, 21, 39},
        {50, 49, 51, 41, 59}, {51, 50, 52, 42, -1}, {59, 58, -1, 50, -1}, {-1, -1, -1, -1, -1},
        {60, -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(neighbour_room(c.room, EDGE_LEFT), c.left);
        EXPECT_EQ(neighbour_room(c.room, EDGE_RIGHT), c.right);
        EXPECT_EQ(neighbour_room(c.room, EDGE_UP), c.up);
        EXPECT_EQ(neighbour_room(c.room, EDGE_DOWN), c.down);
    }
}

TEST(RoomEdges, FacingCellsDisagreeWhenExactlyOneIsEmpty) {
    struct Case {
        int32_t here, there;
        bool disagree;
    } cases[] = {
        {0, 0, false}, {26, 26, false}, {26, 99, false}, {0, 26, true},
        {26, 0, true}, {255, 0, true},  {-1, 0, true},   {0, 255, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(edge_cells_disagree(c.here, c.there), c.disagree) << c.here << " / " << c.there;
}

TEST(RoomEdges, EachSideComparesItsOwnEdgeWithTheFacingOne) {
    reset_world_state();
    init_world();
    const int R = 12; // neighbours 11, 13, 3, 21
    struct Case {
        const char *what;
        int col, row;       // painted in room R (-1: none)
        int other, ocol, orow; // painted in another room (-1: none)
        EdgeSide side;
        std::vector<int> at;
    } cases[] = {
        {"floor running off the right edge", 31, 7, -1, 0, 0, EDGE_RIGHT, {7}},
        {"met by the next room's floor", 31, 7, 13, 0, 7, EDGE_RIGHT, {}},
        {"the next room's floor a row lower", 31, 7, 13, 0, 8, EDGE_RIGHT, {7, 8}},
        {"left edge against room 11's right column", -1, 0, 11, 31, 3, EDGE_LEFT, {3}},
        {"room 11's second column is no edge", -1, 0, 11, 30, 3, EDGE_LEFT, {}},
        {"top row against room 3's bottom row", 5, 0, 3, 6, 15, EDGE_UP, {5, 6}},
        {"bottom row against room 21's top row", 31, 15, 21, 31, 0, EDGE_DOWN, {}},
        {"a cell inside the room is on no edge", 10, 10, -1, 0, 0, EDGE_RIGHT, {}},
        {"the corner is on two edges", 0, 0, -1, 0, 0, EDGE_LEFT, {0}},
        {"the corner, seen from above", 0, 0, -1, 0, 0, EDGE_UP, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        init_world();
        if (c.col >= 0)
            cell(R, c.col, c.row) = 26;
        if (c.other >= 0)
            cell(c.other, c.ocol, c.orow) = 40;
        EXPECT_EQ(disagreeing(R, c.side), c.at);
        // The same pair seen from the other room.
        int n = neighbour_room(R, c.side);
        EXPECT_EQ(disagreeing(n, facing_side(c.side)), c.at);
    }
}

TEST(RoomEdges, NoNeighbourMarksNothing) {
    reset_world_state();
    init_world();
    for (int row = 0; row < ROOM_ROWS; row++)
        cell(0, 0, row) = 26;
    for (int col = 0; col < ROOM_COLS; col++)
        cell(59, col, ROOM_ROWS - 1) = 26;
    // Room 0's painted left column and top corner face no room; its
    // bottom-left corner faces room 9.
    EXPECT_EQ(disagreeing(0, EDGE_LEFT), std::vector<int>{});
    EXPECT_EQ(disagreeing(0, EDGE_UP), std::vector<int>{});
    EXPECT_EQ(disagreeing(0, EDGE_DOWN), std::vector<int>{0});
    // Room 59's painted bottom row faces no room below, nor its corner to
    // the right; its bottom-left corner faces room 58.
    EXPECT_EQ(disagreeing(59, EDGE_DOWN), std::vector<int>{});
    EXPECT_EQ(disagreeing(59, EDGE_RIGHT), std::vector<int>{});
    EXPECT_EQ(disagreeing(59, EDGE_LEFT), std::vector<int>{15});
}

TEST_F(WorldToolTest, CheckEdgesNamesEachPairAndCellOnce) {
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> painted; // (room, slot)
        int status;
        std::string out;
    } cases[] = {
        {"an empty world", {}, 0, "ok\n"},
        {"one floor cell at room 3's right edge", {{3, 7 * ROOM_COLS + 31}}, 1,
         "room 3 right / room 4 left, row 7: tile 26 / empty\n"},
        {"the same floor continued", {{3, 7 * ROOM_COLS + 31}, {4, 7 * ROOM_COLS}}, 0, "ok\n"},
        {"a ladder leaving room 20's top", {{20, 9}}, 1,
         "room 11 down / room 20 up, column 9: empty / tile 26\n"},
        {"room 10's corner meets two rooms", {{10, 0}}, 1,
         "room 1 down / room 10 up, column 0: empty / tile 26\n"
         "room 9 right / room 10 left, row 0: empty / tile 26\n"},
        {"room 0's corner is on no shared edge", {{0, 0}}, 0, "ok\n"},
        {"room 8's right edge meets room 9, as the panel says", {{8, 2 * ROOM_COLS + 31}}, 1,
         "room 8 right / room 9 left, row 2: tile 26 / empty\n"},
        {"room 59's last cell is on no shared edge", {{59, ROOM_CELLS - 1}}, 0, "ok\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset_world_state();
        init_world();
        for (auto p : c.painted)
            cell_table[p.first * ROOM_BLOCK + p.second] = 26;
        save_tables_as("edges.rom");
        ToolRun run = run_worldtool({"check", "--edges", "edges.rom"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}
