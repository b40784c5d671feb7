/*
 * The cells of a tile layer in Tiled's encodings, decoded to global tile
 * ids: CSV text, or base64 of little-endian 32-bit ids, plain or compressed
 * with zlib or gzip.  Both map formats carry the same encodings.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Base64 layer data, compressed as `compression` says ("" for none), as
// gids; false with `fault` set.
bool tiled_base64_layer(const std::string &text, const std::string &compression, std::vector<uint32_t> &gids,
                        std::string &fault);

// CSV layer data as gids; false with `fault` set.
bool tiled_csv_layer(const std::string &text, std::vector<uint32_t> &gids, std::string &fault);
