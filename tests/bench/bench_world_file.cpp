/*
 * Saving and loading a full world: the byte image both ways, the file
 * calls without the wait for the disk, and the safe save's fsync on its own
 * (the whole save with it, less the save without it).
 */
#include <benchmark/benchmark.h>

#include "world/world.h"
#include "world/world_file.h"

#include "support/temp_folder.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Every table full of changing values, names included.
void fill_full_world() {
    reset_world_state();
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        cell_table[i] = (i * 31) & 0xFF;
    for (int i = 0; i < ROOM_NAMES_SIZE; i++)
        room_names[i] = (unsigned char)(32 + i % 95);
    for (int i = 0; i < MONSTER_TABLE_SIZE; i++)
        monster_table[i] = (i % 3 == 0) ? EMPTY_MONSTER_FIELD : i % 200;
    for (int r = 0; r < ROOM_SLOTS; r++)
        monster_count[r] = r % 9;
}

// A scratch folder for the files, removed at the end of each benchmark.
struct Scratch {
    TempFolder dir;
    std::string path = dir.file("world.dat");
};

void BM_EncodeWorld(benchmark::State &state) {
    fill_full_world();
    static unsigned char bytes[WORLD_FILE_SIZE];
    for (auto _ : state) {
        encode_world(bytes);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeWorld);

void BM_DecodeWorld(benchmark::State &state) {
    fill_full_world();
    static unsigned char bytes[WORLD_FILE_SIZE];
    encode_world(bytes);
    for (auto _ : state) {
        decode_world(bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeWorld);

// The whole save but the wait for the disk: temporary file, write, rename.
void BM_SaveWithoutSync(benchmark::State &state) {
    fill_full_world();
    Scratch scratch;
    file_sync = false;
    for (auto _ : state)
        if (write_world_file(scratch.path.c_str()) != 0)
            state.SkipWithError("save failed");
    file_sync = true;
}
BENCHMARK(BM_SaveWithoutSync)->Unit(benchmark::kMicrosecond);

// The whole safe save, fsync of the file and its folder included.
void BM_SaveWithSync(benchmark::State &state) {
    fill_full_world();
    Scratch scratch;
    file_sync = true;
    for (auto _ : state)
        if (write_world_file(scratch.path.c_str()) != 0)
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveWithSync)->Unit(benchmark::kMicrosecond);

// The whole load: open, read into the buffer, decode.
void BM_Load(benchmark::State &state) {
    fill_full_world();
    Scratch scratch;
    file_sync = false;
    bool saved = write_world_file(scratch.path.c_str()) == 0;
    file_sync = true;
    if (!saved) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state)
        if (read_world_file(scratch.path.c_str()) != 0)
            state.SkipWithError("load failed");
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

} // namespace
