/*
 * The payload of every object type Allegro 4.4's datafile loader reads
 * (bitmaps, run-length and compiled sprites, fonts, samples, MIDI tunes, in
 * both file formats), checked the way the loader will read it.
 *
 * Allegro trusts what it reads: a run-length sprite of another depth is
 * decoded into a buffer of the size it declares, a font without ranges is
 * freed through a table that was never set, and any object its reader
 * gives up on makes the loader free the datafile twice.  So a payload is
 * accepted when the reader would build its object from the bytes that are
 * there, and refused with a few words otherwise.
 *
 * The checks assume the load the editor and its tools do: colour depth 8,
 * no colour conversion (start_datafile_library, host_start_library).
 */
#pragma once

#include "datafile_bytes.h"

#include <cstddef>
#include <string>

// A current-format object of 4-character `type` (not "FILE": the walk
// handles nested datafiles) whose whole payload is `payload`.  "" when
// Allegro builds it soundly, otherwise "<what>: <fault>" or similar.
std::string check_object_payload(const std::string &what, const std::string &type, Slice payload);

// A pre-3.0 object of type code `code` whose payload starts at the slice's
// position and may run to its end (the rest of the file).  Sets *length to
// the bytes the reader takes, or returns a fault.
std::string old_object_length(const std::string &what, long code, Slice s, size_t *length);
