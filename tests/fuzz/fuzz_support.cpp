/*
 * Shared set-up of the fuzz targets.
 */
#include "fuzz_support.h"

#include "assets/datafiles.h"
#include "canvas/palette_cycle.h"
#include "editor/base/text_entry.h"
#include "editor/loop/editor_state.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "host/host.h"
#include "host/script_host.h"
#include "monsters/wizard.h"
#include "sample_data.h"
#include "world/room_names.h"
#include "world/world.h"
#include "world/world_file.h"

#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Gives the fuzz targets a temporary folder to work in, a known editor state for each input, and
// checks that turn a broken promise into an abort. fuzz_setup comes first: it fills this path and
// enters the folder, so the relative names later passed to fuzz_write land there. Between inputs
// the reset functions rewind the host script and the editor, while the folder and its files stay
// as the last input left them.
static std::string folder;

// ---------------------------------------------------------------------------
// Once per process
// ---------------------------------------------------------------------------

void fuzz_setup() {
    // The path doubles as the done flag, so a target can call this at the start of every input.
    if (!folder.empty())
        return;
    if (!host_start_library())
        std::abort();
    folder = make_temp_folder();
    if (folder.empty())
        std::abort();
    std::string fault = write_sample_data(folder, DatFormat{});
    if (!fault.empty() || chdir(folder.c_str()) != 0) {
        // The text after the colon is empty when only chdir failed.
        std::fprintf(stderr, "fuzz: no sample folder: %s\n", fault.c_str());
        std::abort();
    }
    // Nothing here tests the disk: skip the flushes.
    file_sync = false;
    // Runs on a normal exit only: abort skips atexit handlers, so a finding leaves the folder on
    // disk.
    std::atexit([] { remove_folder(folder); });
}

const std::string &fuzz_folder() { return folder; }

void fuzz_write(const std::string &name, const uint8_t *bytes, size_t size) {
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f)
        std::abort();
    // A size of 0 skips the write, so `bytes` may then be null; fopen has already left an empty
    // file.
    if (size && std::fwrite(bytes, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

// ---------------------------------------------------------------------------
// Between inputs
// ---------------------------------------------------------------------------

void fuzz_reset_state() {
    script_reset();
    reset_editor_state();
}

void fuzz_fresh_editor() {
    fuzz_reset_state();
    if (!open_editor_display())
        std::abort();
    // Drops what opening the display recorded, so the lists start empty for the input.
    script_waits.clear();
    script_palette_writes.clear();
}

void fuzz_passes_until_idle(int limit) {
    for (int i = 0; i < limit; i++) {
        run_pass();
        // Tested after the pass, so at least one pass runs even when the editor is already idle.
        if (loop_state.entry == STEP_DRAW_ROOM_VIEW && placement_state <= 1)
            return;
    }
    fuzz_expect(false, "the editor does not come back to the room view");
}

// ---------------------------------------------------------------------------
// Findings
// ---------------------------------------------------------------------------

void fuzz_expect(bool ok, const char *what) {
    if (ok)
        return;
    std::fprintf(stderr, "fuzz: FINDING: %s\n", what);
    std::abort();
}

void fuzz_expect_variables_in_range() {
    // One step of 1000 per room: 59000 is the last of 60, and 58500 fails the remainder test.
    fuzz_expect(rom_location % 1000 == 0 && rom_location <= 59000, "rom_location out of range");
    fuzz_expect(cursor_col >= 0 && cursor_col <= 31 && cursor_row >= 0 && cursor_row <= 15,
                "the pointer cell left the room");
    fuzz_expect(placement_state >= 0 && placement_state <= 8, "placement_state out of range");
    fuzz_expect(current_tile >= 17 && current_tile <= 255, "current_tile out of range");
    fuzz_expect(current_monster >= 0 && current_monster <= last_monster_frame(),
                "current_monster out of range");
    for (int i = 6500; i < MONSTER_TABLE_SIZE; i++)
        fuzz_expect(monster_table[i] == EMPTY_MONSTER_FIELD, "a monster entry no file holds changed");
}
