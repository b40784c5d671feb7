/*
 * What the fuzz targets share: a folder of sample data made once per
 * process (the current folder from then on), the editor put back to how
 * start-up leaves it between inputs, and a check that stops the run when an
 * input breaks what the editor promises.
 *
 * The targets build both with libFuzzer (scripts/fuzz) and with the plain
 * build's replay driver, which runs every file of their corpus.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts the library, makes the sample folder, enters it.  Once.
void fuzz_setup();

// The sample folder.
const std::string &fuzz_folder();

// Writes `bytes` to `name` in the current folder.
void fuzz_write(const std::string &name, const uint8_t *bytes, size_t size);

// The host and every module's state back to their start (no datafiles
// touched, nothing drawn).
void fuzz_reset_state();

// The editor as start-up leaves it, on datafiles already loaded: the world,
// the loop, the host and the fixed screen back to their start.
void fuzz_fresh_editor();

// Runs passes until the loop is back at the room view in state 0 or 1
// (at most `limit`).
void fuzz_passes_until_idle(int limit);

// Stops the run with `what` on stderr when `ok` is false: a finding.
void fuzz_expect(bool ok, const char *what);

// The editor variables within their ranges.
void fuzz_expect_variables_in_range();
