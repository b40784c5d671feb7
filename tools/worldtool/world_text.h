/*
 * The world as stable, line-oriented text, for git's textconv: a change of
 * one cell, name or field changes one line, and an unchanged room prints
 * the same lines whatever else changed.  A file that is not a world prints
 * as a hex and text dump, so a log over every .rom file never stops.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How many bytes of a file that is no world, or of what follows a world,
// the text dumps; past them it says how many more there are.
enum { TEXT_DUMP_LIMIT = 256 << 10 };

// The text of a file's first `n` bytes, the file being `total` bytes long:
// the world (decoded by the editor's own reader) when it holds at least a
// world file's length, then the bytes past it as a dump; a shorter file as
// a dump alone.  A dump shows TEXT_DUMP_LIMIT bytes at most.
std::string file_text(const unsigned char *bytes, size_t n, size_t total);

// The text of the world now in the tables: one block per room, then what
// lies off the map.
std::string world_text();

// The run-length form used for entries no room shows: "251*728" for a run,
// plain numbers otherwise, space-separated.
std::string compact_values(const int32_t *values, size_t n);
