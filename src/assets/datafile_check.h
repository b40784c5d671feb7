/*
 * Checking a datafile's structure before Allegro loads it.
 *
 * Allegro 4.4's load_datafile aborts the process (double free) or crashes on
 * a file cut short or with a wrong object count, so the editor walks the
 * file itself first: the packfile wrapper ("slh." plain or "slh!" LZSS), the
 * current format ("ALL.") or the pre-3.0 one ("all."), every object and its
 * payload, nested "FILE" objects and compressed objects included.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Returns "" when Allegro can load the bytes safely, otherwise what is wrong,
// in a few words ("cut short in object 12", "declares 300 objects but holds
// 298", ...).
std::string check_datafile_bytes(const std::vector<unsigned char> &bytes);

// Reads the whole file into `bytes`, once; "" or why it cannot ("cannot
// open: ...", "not a regular file", ...).
std::string read_datafile_file(const std::string &path, std::vector<unsigned char> &bytes);

// Reads the file and checks it; "" or what is wrong ("cannot open: ...").
std::string check_datafile_file(const std::string &path);

// Expands an LZSS stream the way Allegro's packfile reader does, stopping
// when the input runs out or `limit` bytes have come out.  `*consumed` (when
// given) receives how many input bytes the output took.
std::vector<unsigned char> lzss_expand(const unsigned char *data, size_t size, size_t limit,
                                       size_t *consumed = nullptr);
