/*
 * Datafile costs at start-up: the structure walk that runs before Allegro
 * loads each file, and the LZSS encoder the sample tool and fixtures use.
 */
#include <benchmark/benchmark.h>

#include "datafile_writer.h"
#include "assets/datafile_check.h"
#include "sample_data.h"

#include <cstdio>
#include <string>

// ---------------------------------------------------------------------------
// The structure check
// ---------------------------------------------------------------------------

// Walks the sample tile file (298 objects); arg 0 plain, 1 compressed.
static void BM_CheckTileFile(benchmark::State &state) {
    std::vector<unsigned char> bytes =
        datafile_bytes(sample_tile_objects(), DatFormat{false, state.range(0) != 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(check_datafile_bytes(bytes));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(BM_CheckTileFile)->Arg(0)->Arg(1);

// Walks the tile file dat made (tests/fixtures/dat): sounds, a tune, fonts
// and sprites of every kind beside the tiles, every payload checked; arg 0
// plain with its properties, 1 compressed whole.
static void BM_CheckDatMadeTileFile(benchmark::State &state) {
    std::string path = std::string(ROOMEDIT_SOURCE_DIR) + "/tests/fixtures/dat/" +
                       (state.range(0) ? "file-compressed" : "plain") + "/qordata.dat";
    std::vector<unsigned char> bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back((unsigned char)c);
        std::fclose(f);
    }
    if (check_datafile_bytes(bytes) != "")
        state.SkipWithError("the fixture does not pass the check");
    for (auto _ : state)
        benchmark::DoNotOptimize(check_datafile_bytes(bytes));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(BM_CheckDatMadeTileFile)->Arg(0)->Arg(1);

// ---------------------------------------------------------------------------
// LZSS
// ---------------------------------------------------------------------------

// Compresses the body of the sample monster file (about 47 KB).
static void BM_CompressMonsterFile(benchmark::State &state) {
    std::vector<unsigned char> body = datafile_body(sample_monster_objects(), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(lzss_compress(body));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)body.size());
}
BENCHMARK(BM_CompressMonsterFile);
