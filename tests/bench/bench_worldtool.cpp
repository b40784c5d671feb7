/*
 * worldtool render of the whole map at scale 1, PNG write included, and the
 * Tiled bridge's export and import: every room of the world painted with a
 * mix of tiles and empty cells and holding seven monsters, the heaviest map
 * to draw and to compress, and the most objects a room's map carries.
 */
#include <benchmark/benchmark.h>

#include "support/editor_fixture.h"

#include "assets/datafiles.h"
#include "host/host.h"
#include "sample_data.h"
#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/render.h"
#include "worldtool/worldtool.h"

#include <allegro.h>

// ---------------------------------------------------------------------------
// A full world in a folder of sample data
// ---------------------------------------------------------------------------

struct FullWorld {
    FullWorld() {
        ok = data.ok;
        reset_editor_state();
        init_world();
        for (int r = 0; r < ROOM_COUNT; r++) {
            int32_t *block = &cell_table[r * ROOM_BLOCK];
            for (int i = 0; i < ROOM_CELLS; i++)
                block[i] = (i * 7 + r) % 5 == 0 ? 0 : 17 + (i * 13 + r * 5) % 230;
            block[SLOT_BACKGROUND] = r;
            monster_count[r] = 7;
            for (int k = 1; k <= 7; k++) {
                int row = 2 * k;
                int32_t fields[MONSTER_FIELDS] = {4 * k, 2, 31, row - 1, row - 1, row - 1,
                                                  k + 1, k + 2, k + 3, k + 4, 3, 1};
                for (int f = 0; f < MONSTER_FIELDS; f++)
                    monster_field(r, k, f) = fields[f];
            }
        }
        std::vector<unsigned char> bytes(WORLD_FILE_SIZE);
        encode_world(bytes.data());
        ok = ok && write_file("world.rom", bytes);
    }
    SampleFolder data;
    bool ok = false;
};

// ---------------------------------------------------------------------------
// Cases
// ---------------------------------------------------------------------------

// The whole command: datafiles, world file, drawing, PNG.
static void BM_WorldtoolRenderMapCommand(benchmark::State &state) {
    FullWorld world;
    if (!world.ok) {
        state.SkipWithError("the full world could not be written");
        return;
    }
    const char *argv[] = {"worldtool", "render", "world.rom", "map.png"};
    for (auto _ : state) {
        std::string out, err;
        if (worldtool_run(4, argv, out, err) != 0) {
            state.SkipWithError(err.c_str());
            return;
        }
    }
}
BENCHMARK(BM_WorldtoolRenderMapCommand)->Unit(benchmark::kMillisecond);

// Drawing the map alone, and drawing it with the PNG write.
static void render_map_case(benchmark::State &state, bool write) {
    FullWorld world;
    if (!world.ok || !host_start_library() || read_world_file("world.rom") != 0 ||
        !load_datafiles("", NEED_TILES | NEED_MONSTERS).empty()) {
        state.SkipWithError("the full world could not be loaded");
        return;
    }
    for (auto _ : state) {
        BITMAP *map = render_map();
        std::string err;
        if (write && !write_picture_png(map, 1, "map.png", err)) {
            destroy_bitmap(map);
            state.SkipWithError(err.c_str());
            return;
        }
        destroy_bitmap(map);
    }
}

static void BM_WorldtoolDrawMap(benchmark::State &state) { render_map_case(state, false); }
BENCHMARK(BM_WorldtoolDrawMap)->Unit(benchmark::kMillisecond);

static void BM_WorldtoolDrawAndWriteMap(benchmark::State &state) { render_map_case(state, true); }
BENCHMARK(BM_WorldtoolDrawAndWriteMap)->Unit(benchmark::kMillisecond);

// export-tiled and import-tiled of the full world as commands (datafiles,
// tile sheets, 61 maps; every file flushed to disk as the safe write does),
// and import-tiled without the flushes.
static void tiled_case(benchmark::State &state, bool import, bool sync) {
    FullWorld world;
    const char *export_argv[] = {"worldtool", "export-tiled", "world.rom", "project"};
    const char *import_argv[] = {"worldtool", "import-tiled", "project", "back.rom"};
    std::string out, err;
    if (!world.ok || worldtool_run(4, export_argv, out, err) != 0) {
        state.SkipWithError(("the full world could not be exported: " + err).c_str());
        return;
    }
    file_sync = sync;
    for (auto _ : state) {
        if (worldtool_run(4, import ? import_argv : export_argv, out, err) != 0) {
            state.SkipWithError(err.c_str());
            break;
        }
    }
    file_sync = true;
}

static void BM_WorldtoolExportTiled(benchmark::State &state) { tiled_case(state, false, true); }
BENCHMARK(BM_WorldtoolExportTiled)->Unit(benchmark::kMillisecond);

static void BM_WorldtoolExportTiledNoSync(benchmark::State &state) { tiled_case(state, false, false); }
BENCHMARK(BM_WorldtoolExportTiledNoSync)->Unit(benchmark::kMillisecond);

static void BM_WorldtoolImportTiled(benchmark::State &state) { tiled_case(state, true, true); }
BENCHMARK(BM_WorldtoolImportTiled)->Unit(benchmark::kMillisecond);
