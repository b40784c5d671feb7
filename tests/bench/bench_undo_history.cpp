/*
 * The undo history: what 1000 strokes and 1000 loads cost in time and in
 * its fixed arena, what one step costs at the moment it is closed, and the
 * look between passes that decides whether a step is due.
 *
 * The loads alternate between two world files: two versions of one world
 * (a tenth of its rooms redone), two unrelated worlds, and whole files of
 * noise (the worst case, far from anything the editor makes).  Counters:
 * arena_bytes (used at the end), kept (steps undo can reach), dropped (steps
 * the arena had to let go), fixed_bytes (all the history's memory).  Last,
 * what a pass spends when the autosave is due.
 */
#include <benchmark/benchmark.h>

#include "editor/document/recovery.h"
#include "editor/document/undo_steps.h"
#include "support/editor_fixture.h"
#include "world/background_write.h"
#include "world/undo_history.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cstring>
#include <vector>

namespace {

unsigned next_random(unsigned &seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// One room as a level designer might leave it: walls round it, platforms,
// scattered tiles, a name, a few monsters.
void build_room(int r, unsigned &seed, unsigned char *bytes) {
    unsigned char *cells = bytes + r * ROOM_BLOCK;
    std::memset(cells, 0, ROOM_BLOCK);
    int wall = 20 + (int)(next_random(seed) % 10);
    for (int c = 0; c < ROOM_COLS; c++)
        cells[c] = cells[(ROOM_ROWS - 1) * ROOM_COLS + c] = (unsigned char)wall;
    for (int row = 0; row < ROOM_ROWS; row++)
        cells[row * ROOM_COLS] = cells[row * ROOM_COLS + ROOM_COLS - 1] = (unsigned char)wall;
    int platforms = 3 + (int)(next_random(seed) % 4);
    for (int p = 0; p < platforms; p++) {
        int row = 2 + (int)(next_random(seed) % 12);
        int from = 1 + (int)(next_random(seed) % 20);
        int length = 3 + (int)(next_random(seed) % 10);
        int tile = 40 + (int)(next_random(seed) % 60);
        for (int c = from; c < from + length && c < ROOM_COLS - 1; c++)
            cells[row * ROOM_COLS + c] = (unsigned char)tile;
    }
    for (int s = 0; s < 12; s++)
        cells[next_random(seed) % ROOM_CELLS] = (unsigned char)(100 + next_random(seed) % 150);
    cells[SLOT_BACKGROUND] = (unsigned char)(next_random(seed) % 16);
    cells[SLOT_ROOM_OPTION] = (unsigned char)(next_random(seed) % 6);
    char name[NAME_LENGTH + 1];
    std::snprintf(name, sizeof name, "Room %-2d of the keep %-12u", r, next_random(seed) % 1000);
    std::memcpy(bytes + WORLD_NAMES_OFFSET + r * NAME_LENGTH, name, NAME_LENGTH);
    int monsters = (int)(next_random(seed) % 4);
    bytes[WORLD_COUNTS_OFFSET + r] = (unsigned char)monsters;
    for (int k = 1; k <= MAX_MONSTERS; k++)
        for (int f = 0; f < MONSTER_FIELDS; f++)
            bytes[WORLD_MONSTERS_OFFSET + r * MONSTER_ROOM_STRIDE + k * MONSTER_FIELDS + f] =
                k <= monsters ? (unsigned char)(next_random(seed) % 32) : 251;
}

std::vector<unsigned char> designed_world(unsigned seed) {
    std::vector<unsigned char> bytes(WORLD_FILE_SIZE, 0);
    for (int i = WORLD_MONSTERS_OFFSET; i < WORLD_COUNTS_OFFSET; i++)
        bytes[i] = 251;
    for (int r = 0; r < ROOM_COUNT; r++)
        build_room(r, seed, bytes.data());
    return bytes;
}

// The same world with every tenth room redone.
std::vector<unsigned char> revised(std::vector<unsigned char> bytes, unsigned seed) {
    for (int r = 0; r < ROOM_COUNT; r += 10)
        build_room(r, seed, bytes.data());
    return bytes;
}

std::vector<unsigned char> noise_world(unsigned seed) {
    std::vector<unsigned char> bytes(WORLD_FILE_SIZE);
    for (auto &b : bytes)
        b = (unsigned char)next_random(seed);
    return bytes;
}

// A stroke: a dozen cells of one room painted along a row.
void paint_stroke(unsigned &seed) {
    int room = (int)(next_random(seed) % ROOM_COUNT);
    int start = (int)(next_random(seed) % (ROOM_CELLS - 12));
    int tile = 17 + (int)(next_random(seed) % 239);
    for (int i = 0; i < 12; i++)
        cell_table[room * ROOM_BLOCK + start + i] = tile;
    history_record(room);
}

void fresh_world() {
    reset_world_state();
    init_world();
    history_reset();
}

// 1000 strokes and 1000 loads, one after the other, from a fresh history.
void strokes_and_loads(benchmark::State &state, const std::vector<unsigned char> &a,
                       const std::vector<unsigned char> &b) {
    long dropped_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_world();
        dropped_before = history_dropped_steps();
        unsigned seed = 12345;
        state.ResumeTiming();
        for (int i = 0; i < 1000; i++) {
            paint_stroke(seed);
            decode_world((i % 2 ? b : a).data());
            history_record(0);
        }
    }
    state.counters["arena_bytes"] = (double)history_arena_used();
    state.counters["kept"] = history_undo_steps();
    state.counters["dropped"] = (double)(history_dropped_steps() - dropped_before);
    state.counters["fixed_bytes"] = (double)history_fixed_bytes();
}

void BM_StrokesAndLoadsOfOneWorld(benchmark::State &state) {
    std::vector<unsigned char> a = designed_world(1);
    strokes_and_loads(state, a, revised(a, 2));
}
BENCHMARK(BM_StrokesAndLoadsOfOneWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StrokesAndLoadsOfTwoWorlds(benchmark::State &state) {
    strokes_and_loads(state, designed_world(1), designed_world(7));
}
BENCHMARK(BM_StrokesAndLoadsOfTwoWorlds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StrokesAndLoadsOfNoise(benchmark::State &state) {
    strokes_and_loads(state, noise_world(1), noise_world(7));
}
BENCHMARK(BM_StrokesAndLoadsOfNoise)->Unit(benchmark::kMillisecond)->Iterations(3);

// Closing one stroke's step: the time at the button's release.
void BM_RecordAStroke(benchmark::State &state) {
    std::vector<unsigned char> a = designed_world(1);
    fresh_world();
    decode_world(a.data());
    history_reset();
    unsigned seed = 5;
    for (auto _ : state)
        paint_stroke(seed);
}
BENCHMARK(BM_RecordAStroke)->Unit(benchmark::kMicrosecond);

// Taking a stroke back and doing it again.
void BM_UndoRedoAStroke(benchmark::State &state) {
    fresh_world();
    unsigned seed = 5;
    paint_stroke(seed);
    for (auto _ : state) {
        history_undo(nullptr);
        history_redo(nullptr);
    }
}
BENCHMARK(BM_UndoRedoAStroke)->Unit(benchmark::kMicrosecond);

// The look at the start of every pass when nothing changed.
void BM_PassLookWithNoChange(benchmark::State &state) {
    fresh_world();
    for (auto _ : state)
        benchmark::DoNotOptimize(history_room_differs(7));
}
BENCHMARK(BM_PassLookWithNoChange);

} // namespace

// ---------------------------------------------------------------------------
// The autosave's share of a pass
// ---------------------------------------------------------------------------

// What the pass itself spends when an autosave is due: the world encoded
// and handed to the writer thread (the write and its flush run beside it).
void BM_AutosaveHandOff(benchmark::State &state) {
    SampleFolder folder;
    if (!folder.ok || !open_headless_editor()) {
        state.SkipWithError("no headless editor");
        return;
    }
    autosave_every_passes = 1;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        background_write_finish();
        cell_table[n % ROOM_CELLS] = 17 + n % 200; // a change the file does not hold
        n++;
        state.ResumeTiming();
        autosave_pass();
    }
    background_write_finish();
    autosave_every_passes = AUTOSAVE_PASSES;
    forget_recovery_file();
}
BENCHMARK(BM_AutosaveHandOff)->Unit(benchmark::kMicrosecond);
