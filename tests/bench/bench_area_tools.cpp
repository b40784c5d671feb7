/*
 * The area tools' cost: a fill of a whole room (512 cells, the worst a fill
 * can do) and a paste of a whole-room copy, each alone and with the undo
 * step that closes it, on the script host with the sample data.
 */
#include <benchmark/benchmark.h>

#include "support/editor_fixture.h"

#include "editor/tools/area_tools.h"
#include "world/undo_history.h"
#include "world/world.h"

// Opens the editor; false (with the benchmark marked) when it cannot.
static bool open_for(benchmark::State &state, SampleFolder &data) {
    if (!data.ok || !open_headless_editor()) {
        state.SkipWithError("the editor did not open on the sample data");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Fill
// ---------------------------------------------------------------------------

// Fills the whole empty room with a tile and back, each a fill of 512 cells;
// with `step`, each closed as its undo step.
static void fill_whole_room(benchmark::State &state, bool step) {
    SampleFolder data;
    if (!open_for(state, data))
        return;
    int32_t value = START_TILE;
    for (auto _ : state) {
        int changed = fill_area(0, 12, 5, value);
        if (step)
            history_record(0);
        if (changed != ROOM_CELLS) {
            state.SkipWithError("the fill did not take the whole room");
            return;
        }
        value = value ? 0 : START_TILE;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ROOM_CELLS);
}

static void BM_FillWholeRoom(benchmark::State &state) { fill_whole_room(state, false); }
BENCHMARK(BM_FillWholeRoom)->Unit(benchmark::kMicrosecond);

static void BM_FillWholeRoomAsUndoStep(benchmark::State &state) { fill_whole_room(state, true); }
BENCHMARK(BM_FillWholeRoomAsUndoStep)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Paste
// ---------------------------------------------------------------------------

// Pastes a whole-room copy (32 x 16 cells of tiles) into room 1 at (col,
// row), alternating with an empty copy so that every paste changes what it
// covers; with `step`, each closed as its undo step.
static void paste_copy(benchmark::State &state, int col, int row, bool step) {
    SampleFolder data;
    if (!open_for(state, data))
        return;
    const CellArea whole{0, 0, ROOM_COLS - 1, ROOM_ROWS - 1};
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[i] = 17 + i % 200;
    AreaTools tiles_copy, empty_copy;
    copy_area(0, whole);
    tiles_copy = area_tools;
    copy_area(2, whole);
    empty_copy = area_tools;
    bool tiles = true;
    int written = 0;
    for (auto _ : state) {
        area_tools.copy_held = true;
        std::copy(std::begin((tiles ? tiles_copy : empty_copy).copy_cells),
                  std::end((tiles ? tiles_copy : empty_copy).copy_cells), area_tools.copy_cells);
        written = paste_copy_at(1, col, row);
        if (step)
            history_record(1);
        tiles = !tiles;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * written);
}

static void BM_PasteWholeRoom(benchmark::State &state) { paste_copy(state, 0, 0, false); }
BENCHMARK(BM_PasteWholeRoom)->Unit(benchmark::kMicrosecond);

static void BM_PasteWholeRoomAsUndoStep(benchmark::State &state) { paste_copy(state, 0, 0, true); }
BENCHMARK(BM_PasteWholeRoomAsUndoStep)->Unit(benchmark::kMicrosecond);

// The same copy with its top-left cell at (20, 8): clipped to 12 x 8 cells.
static void BM_PasteClippedAtTheEdge(benchmark::State &state) { paste_copy(state, 20, 8, false); }
BENCHMARK(BM_PasteClippedAtTheEdge)->Unit(benchmark::kMicrosecond);
