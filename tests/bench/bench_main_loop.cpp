/*
 * One ordinary editing pass of the main loop (no key held, waits scripted):
 * the editor's own work between two 5 ms waits.  Target: at most 0.1 ms.
 */
#include <benchmark/benchmark.h>

#include "editor/main_loop.h"
#include "editor/startup.h"
#include "host/script_host.h"
#include "sample_data.h"
#include "support/editor_fixture.h"

#include <unistd.h>

// Opens the headless editor on sample data in a temporary folder, once.
static bool open_headless_editor() {
    static int status = -1;
    if (status < 0) {
        std::string dir = make_temp_folder();
        status = 1;
        if (!dir.empty() && write_sample_data(dir, DatFormat{}).empty() && chdir(dir.c_str()) == 0) {
            script_reset();
            reset_editor_state();
            status = open_editor();
            run_pass(); // the first pass draws the strips and the panel
        }
    }
    return status == 0;
}

static void BM_OrdinaryPass(benchmark::State &state) {
    if (!open_headless_editor()) {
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
