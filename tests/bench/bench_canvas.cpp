/*
 * The room view's cost per pass: the whole 32 x 16 room and the pointer,
 * redrawn on the script host from the sample data, once with every cell a
 * tile (512 blits) and once with every cell empty (512 fills).
 */
#include <benchmark/benchmark.h>

#include "support/editor_fixture.h"

#include "editor/loop/room_view_step.h"
#include "world/world.h"

// Redraws the room view over and over with the pointer in mid-room.
static void redraw_room_view(benchmark::State &state, bool tiles) {
    SampleFolder data;
    if (!data.ok || !open_headless_editor()) {
        state.SkipWithError("the editor did not open on the sample data");
        return;
    }
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[rom_location + i] = tiles ? 1 + i % 254 : 0;
    room_slot(SLOT_BACKGROUND) = 9;
    script_pointer(15, 7);
    for (auto _ : state) {
        draw_room_view();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ROOM_CELLS);
}

// ---------------------------------------------------------------------------
// Cases
// ---------------------------------------------------------------------------

static void BM_RoomViewAllTiles(benchmark::State &state) { redraw_room_view(state, true); }
BENCHMARK(BM_RoomViewAllTiles)->Unit(benchmark::kMicrosecond);

static void BM_RoomViewAllEmpty(benchmark::State &state) { redraw_room_view(state, false); }
BENCHMARK(BM_RoomViewAllEmpty)->Unit(benchmark::kMicrosecond);
