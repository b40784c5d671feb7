/*
 * The benchmark program: every .cpp file under tests/bench adds its cases; this file
 * gives the one main.  Built by the test build, run by hand:
 *   build/benchmarks
 */
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
