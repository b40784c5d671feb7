/*
 * One ordinary editing pass of the main loop (no key held, waits scripted):
 * the editor's own work between two 5 ms waits.  Target: at most 0.1 ms.
 */
#include <benchmark/benchmark.h>

#include "editor/loop/main_loop.h"
#include "host/script_host.h"
#include "support/editor_fixture.h"


// Opens the headless editor on sample data in a temporary folder, once.
static bool open_once() {
    static SampleFolder data;
    static bool opened = data.ok && open_headless_editor();
    if (opened && loop_state.entry == STEP_DRAW_STRIPS)
        run_pass(); // the first pass draws the strips and the panel
    return opened;
}

static void BM_OrdinaryPass(benchmark::State &state) {
    if (!open_once()) {
        state.SkipWithError("cannot open the editor");
        return;
    }
    script_release_all_keys();
    script_pointer(10, 5);
    for (auto _ : state) {
        run_pass();
        script_waits.clear();
        script_palette_writes.clear();
    }
}
BENCHMARK(BM_OrdinaryPass);
