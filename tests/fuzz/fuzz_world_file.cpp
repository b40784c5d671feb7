/*
 * Fuzz target: loading a world file.  The input is the file, any bytes of
 * any length, loaded through the load command as a user would (the name
 * typed, Enter); then every room is drawn with its panel and its monster
 * markers, and in a few rooms a monster placement is run through, so that
 * loaded counts and records meet the wizard.
 *
 * A load must take a file of at least 68810 bytes whole and leave the
 * start-up world alone for anything shorter; drawing must stay inside its
 * tables and the picture, whatever the records hold.  A whole world must
 * also come back byte for byte through a Tiled project (export-tiled, then
 * import-tiled).
 */
#include "fuzz_support.h"

#include "assets/datafiles.h"
#include "editor/document/document.h"
#include "editor/loop/main_loop.h"
#include "host/host.h"
#include "host/script_host.h"
#include "support/entry_keys.h"
#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/tiled_export.h"
#include "worldtool/tiled_import.h"

#include <cstring>

static const char FILE_NAME[] = "fuzz.rom";

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

// KEY_L with the name typed and Enter, in one pass.
static void load_through_the_command() {
    std::vector<int> keys = line_keys(FILE_NAME);
    press_command(KEY_L);
    // Over unsaved changes the load asks first: Y, held from the start.
    if (world_has_unsaved_changes())
        script_key(KEY_Y, true);
    entry_keys(keys);
    run_pass();
    script_release_all_keys();
    script_on_empty_readkey = nullptr;
}

// Whether the tables hold the file's image (or, for a short file, the
// world as start-up left it).
static bool world_matches(const uint8_t *data, size_t size) {
    if (size < WORLD_FILE_SIZE) {
        for (int i = 0; i < CELL_TABLE_SIZE; i++)
            if (cell_table[i] != 0 && (i % ROOM_BLOCK < 514 || i % ROOM_BLOCK > 518))
                return false;
        for (int i = 0; i < ROOM_SLOTS; i++)
            if (monster_count[i] != 0)
                return false;
        for (int i = 0; i < MONSTER_TABLE_SIZE; i++)
            if (monster_table[i] != EMPTY_MONSTER_FIELD)
                return false;
        return true;
    }
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        if (cell_table[i] != data[i])
            return false;
    if (std::memcmp(room_names, data + WORLD_NAMES_OFFSET, ROOM_NAMES_SIZE) != 0)
        return false;
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        if (monster_table[i] != data[WORLD_MONSTERS_OFFSET + i])
            return false;
    for (int i = 0; i < ROOM_SLOTS; i++)
        if (monster_count[i] != data[WORLD_COUNTS_OFFSET + i])
            return false;
    return true;
}

// The room drawn as the loop draws it after an arrow key: panel, room
// view with markers, and the rest of an ordinary pass, pointer at a cell.
static void draw_room(int room, int col, int row) {
    rom_location = (uint32_t)room * ROOM_BLOCK;
    loop_state.entry = STEP_DRAW_STRIPS;
    script_pointer(col, row);
    script_buttons(0);
    run_pass();
}

// A monster placed from KEY_M to the speed key with the keys each step
// wants held, the pointer at one cell; a room whose loaded count blocks
// KEY_M just gets painted.
static void place_monster(int room, int col, int row) {
    rom_location = (uint32_t)room * ROOM_BLOCK;
    loop_state.entry = STEP_DRAW_STRIPS;
    script_pointer(col, row);
    bool started = false;
    for (int i = 0; i < 40; i++) {
        script_release_all_keys();
        script_buttons(0);
        switch (placement_state) {
        case 0:
        case 1:
            if (started && placement_state == 0)
                return;
            if (i > 2 && !started)
                return;
            script_key(KEY_M, true);
            script_buttons(1);
            break;
        case 2:
        case 3:
            script_buttons(1);
            break;
        case 7:
            script_key(KEY_L, true);
            break;
        case 8:
            script_key(KEY_1 + (col + row) % 6, true);
            break;
        default:
            script_key(KEY_ENTER, true);
            break;
        }
        run_pass();
        if (placement_state != 0)
            started = true;
        fuzz_expect_variables_in_range();
    }
    fuzz_expect(false, "a placement with every key it needs did not end");
}

// The file's first 68810 bytes through a Tiled project and back.
static void tiled_round_trip(const uint8_t *data) {
    static unsigned char back[WORLD_FILE_SIZE];
    std::string err;
    std::vector<std::string> inputs;
    // Sixty-odd files an input: their flush to disk would only slow the run.
    file_sync = false;
    fuzz_expect(export_tiled(data, "tiled", true, err), "export-tiled could not write its project");
    fuzz_expect(import_tiled("tiled", back, err, inputs), "import-tiled refused its own export");
    file_sync = true;
    fuzz_expect(std::memcmp(back, data, WORLD_FILE_SIZE) == 0, "import-tiled(export-tiled(W)) is not W");
}

// ---------------------------------------------------------------------------
// The target
// ---------------------------------------------------------------------------

// One input: the world file loaded, every room drawn, a few placements.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_setup();
    static bool loaded = false;
    if (!loaded) {
        fuzz_expect(load_datafiles("", NEED_ALL).empty(), "the sample datafiles do not load");
        loaded = true;
    }
    fuzz_write(FILE_NAME, data, size);
    fuzz_fresh_editor();
    run_pass(); // the first pass: strips, panel, room view

    load_through_the_command();
    fuzz_expect(world_matches(data, size), size < WORLD_FILE_SIZE
                                               ? "a short world file changed the world"
                                               : "a load did not give the file's world");
    fuzz_expect_variables_in_range();
    if (size >= WORLD_FILE_SIZE)
        tiled_round_trip(data);

    auto byte = [&](size_t i) { return size ? (int)data[i % size] : 0; };
    for (int room = 0; room < ROOM_COUNT; room++) {
        draw_room(room, byte(room) % 32, byte(room + 60) % 16);
        fuzz_expect_variables_in_range();
    }
    for (int k = 0; k < 3; k++)
        place_monster(byte(7 * k + 1) % ROOM_COUNT, byte(7 * k + 2) % 32, byte(7 * k + 3) % 16);
    script_release_all_keys();
    script_buttons(0);
    return 0;
}
