/*
 * worldtool render of the whole map at scale 1, PNG write included: every
 * room of the world painted with a mix of tiles and empty cells and holding
 * seven monsters, the heaviest map to draw and to compress.
 */
#include <benchmark/benchmark.h>

#include "support/editor_fixture.h"

#include "assets/datafiles.h"
#include "host/host.h"
#include "sample_data.h"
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
    if (!world.ok || !host_start_library() || !read_world_file("world.rom") ||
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
