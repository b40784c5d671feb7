/*
 * Cost of the monster markers and the pointer confinement, which run in
 * every pass that draws the room view: seven full markers, and seven whose
 * rows were read back from a world file as 255 (long lines the library
 * clips point by point).
 */
#include <benchmark/benchmark.h>

#include "assets/datafiles.h"
#include "editor/loop/room_view_step.h"
#include "host/host.h"
#include "host/script_host.h"
#include "monsters/clamping.h"
#include "monsters/markers.h"
#include "monsters/wizard.h"
#include "sample_data.h"
#include "support/editor_fixture.h"
#include "world/world.h"

namespace {

// The sample datafiles in a temporary folder, loaded once for the run.
bool open_monsters() {
    static bool opened = false;
    if (opened)
        return true;
    std::string dir = make_temp_folder();
    if (dir.empty() || write_sample_data(dir, DatFormat{}) != "" || !host_start_library() ||
        load_datafiles(dir, NEED_TILES | NEED_MONSTERS) != "" || !host_open_display())
        return false;
    remove_folder(dir);
    opened = true;
    return true;
}

// Seven monsters in room 0; `loaded_rows` gives the rows a reloaded top
// row record holds (255) for line 1's far end.
void fill_room(bool loaded_rows) {
    reset_world_state();
    monster_count[0] = 7;
    for (int k = 1; k <= 7; k++) {
        int c = 3 + 4 * k, r = 2 * k - 1;
        monster_field(0, k, FIELD_START_COL) = c;
        monster_field(0, k, FIELD_LEFT_TOP_COL) = c + 1;
        monster_field(0, k, FIELD_RIGHT_LOW_COL) = c + 1;
        monster_field(0, k, FIELD_START_ROW) = r;
        monster_field(0, k, FIELD_LEFT_TOP_ROW) = loaded_rows ? 255 : 0;
        monster_field(0, k, FIELD_RIGHT_LOW_ROW) = 14;
        monster_field(0, k, FIELD_START_FRAME) = k * 10;
    }
}

void BM_draw_monster_markers(benchmark::State &state) {
    if (!open_monsters()) {
        state.SkipWithError("cannot load the sample datafiles");
        return;
    }
    fill_room(state.range(0) != 0);
    for (auto _ : state) {
        draw_monster_markers();
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "rows read back as 255" : "column patrols in view");
}
BENCHMARK(BM_draw_monster_markers)->Arg(0)->Arg(1);

void BM_clamp_pointer(benchmark::State &state) {
    placement_state = 2;
    anchor_col = 16;
    anchor_row = 8;
    int i = 0;
    for (auto _ : state) {
        host_set_cursor(i & 31, (i >> 5) & 15);
        clamp_pointer();
        benchmark::DoNotOptimize(cursor_col);
        i++;
    }
    placement_state = 0;
}
BENCHMARK(BM_clamp_pointer);

} // namespace
