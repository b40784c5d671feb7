/*
 * The room view's cost per pass: the whole 32 x 16 room and the pointer,
 * redrawn on the script host from the sample data, once with every cell a
 * tile (512 blits) and once with every cell empty (512 fills).
 */
#include <benchmark/benchmark.h>

#include "support/editor_fixture.h"

#include "canvas/room_view.h"
#include "editor/datafiles.h"
#include "editor/startup.h"
#include "sample_data.h"
#include "world/world.h"

#include <unistd.h>

// ---------------------------------------------------------------------------
// The editor opened on sample data
// ---------------------------------------------------------------------------

// Opens the headless editor in a temporary folder of sample data for the
// life of one benchmark.
struct OpenEditor {
    OpenEditor() {
        char cwd[4096];
        old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
        folder = make_temp_folder();
        ok = !folder.empty() && write_sample_data(folder, DatFormat{}).empty() &&
             chdir(folder.c_str()) == 0;
        script_reset();
        reset_editor_state();
        ok = ok && open_editor() == 0;
    }
    ~OpenEditor() {
        script_reset();
        unload_datafiles();
        if (chdir(old_cwd.c_str()) != 0)
            std::perror("chdir");
        remove_folder(folder);
    }
    std::string folder, old_cwd;
    bool ok = false;
};

// Redraws the room view over and over with the pointer in mid-room.
static void redraw_room_view(benchmark::State &state, bool tiles) {
    OpenEditor editor;
    if (!editor.ok) {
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
