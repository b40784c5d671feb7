/*
 * worldtool merge and text on two full 60-room worlds: every room painted,
 * named and holding monsters; ours repaints rooms 0..29 and theirs rooms
 * 30..59, so every unit of the world is compared and half of the cells are
 * taken from each side.  The merge of the images alone, the command as git
 * runs it (three files read, the result written into OURS the safe way,
 * flushed), the review listing and the text form.
 */
#include <benchmark/benchmark.h>

#include "support/editor_fixture.h"

#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/world_merge.h"
#include "worldtool/worldtool.h"

#include <cstring>

// ---------------------------------------------------------------------------
// Three full worlds in a temporary folder
// ---------------------------------------------------------------------------

struct MergeWorlds {
    MergeWorlds() {
        init_world();
        for (int r = 0; r < ROOM_COUNT; r++) {
            int32_t *block = &cell_table[r * ROOM_BLOCK];
            for (int i = 0; i < ROOM_CELLS; i++)
                block[i] = (i * 7 + r) % 5 == 0 ? 0 : 17 + (i * 13 + r * 5) % 230;
            block[SLOT_BACKGROUND] = r % 16;
            std::memset(&room_names[r * NAME_LENGTH], 'a' + r % 26, NAME_LENGTH);
            monster_count[r] = 7;
            for (int k = 1; k <= 7; k++)
                for (int f = 0; f < MONSTER_FIELDS; f++)
                    monster_field(r, k, f) = 2 * k + f;
        }
        base.resize(WORLD_FILE_SIZE);
        encode_world(base.data());
        ours = theirs = base;
        for (int r = 0; r < ROOM_COUNT; r++)
            for (int i = 0; i < ROOM_CELLS; i++)
                (r < ROOM_COUNT / 2 ? ours : theirs)[r * ROOM_BLOCK + i] = (unsigned char)(20 + (i + r) % 200);
        ok = folder.ok && write_file("base.rom", base) && write_file("theirs.rom", theirs);
    }
    SampleFolder folder;
    std::vector<unsigned char> base, ours, theirs;
    bool ok = false;
};

// ---------------------------------------------------------------------------
// Cases
// ---------------------------------------------------------------------------

// The rules over every unit, in memory.
static void BM_MergeFullWorldImages(benchmark::State &state) {
    MergeWorlds w;
    std::vector<unsigned char> result(WORLD_FILE_SIZE);
    for (auto _ : state) {
        MergeOutcome outcome;
        merge_world_images(w.base.data(), w.ours.data(), w.theirs.data(), result.data(), false, outcome);
        benchmark::DoNotOptimize(result.data());
        if (outcome.conflicts) {
            state.SkipWithError("the sides conflict");
            return;
        }
    }
}
BENCHMARK(BM_MergeFullWorldImages)->Unit(benchmark::kMicrosecond);

// The driver: three files read, the merge written into OURS and flushed
// (OURS is put back between runs, outside the timing).
static void BM_MergeCommandFullWorlds(benchmark::State &state) {
    MergeWorlds w;
    const char *argv[] = {"worldtool", "merge", "base.rom", "ours.rom", "theirs.rom"};
    for (auto _ : state) {
        state.PauseTiming();
        bool written = write_file("ours.rom", w.ours);
        state.ResumeTiming();
        std::string out, err;
        if (!w.ok || !written || worldtool_run(5, argv, out, err) != 0) {
            state.SkipWithError(("the merge failed: " + err + out).c_str());
            return;
        }
    }
}
BENCHMARK(BM_MergeCommandFullWorlds)->Unit(benchmark::kMicrosecond);

// merge --print: every taken cell as a line.
static void BM_MergePrintFullWorlds(benchmark::State &state) {
    MergeWorlds w;
    const char *argv[] = {"worldtool", "merge", "--print", "base.rom", "ours.rom", "theirs.rom"};
    bool written = write_file("ours.rom", w.ours);
    for (auto _ : state) {
        std::string out, err;
        if (!w.ok || !written || worldtool_run(6, argv, out, err) != 0) {
            state.SkipWithError(("the listing failed: " + err).c_str());
            return;
        }
    }
}
BENCHMARK(BM_MergePrintFullWorlds)->Unit(benchmark::kMicrosecond);

// text of a full world, as git's textconv runs it.
static void BM_TextFullWorld(benchmark::State &state) {
    MergeWorlds w;
    const char *argv[] = {"worldtool", "text", "base.rom"};
    for (auto _ : state) {
        std::string out, err;
        if (!w.ok || worldtool_run(3, argv, out, err) != 0) {
            state.SkipWithError(err.c_str());
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TextFullWorld)->Unit(benchmark::kMicrosecond);
