/*
 * Decoding a tile layer's data: base64 through libb64 (tiled_format),
 * inflating through zlib, CSV by hand.  A layer holds 512 cells, so more
 * than that many ids' worth of inflated data is refused, not buffered.
 */
#include "tiled_layer_data.h"

#include "tiled_format.h"
#include "world/world.h"

#include <zlib.h>

#include <cstring>

// ---------------------------------------------------------------------------
// Base64, compressed or not
// ---------------------------------------------------------------------------

// zlib or gzip data inflated (zlib detects which from the header).
static bool inflate_bytes(const std::vector<unsigned char> &in, std::vector<unsigned char> &out) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    enum { ZLIB_OR_GZIP = 15 + 32 };
    if (inflateInit2(&z, ZLIB_OR_GZIP) != Z_OK)
        return false;
    out.assign(ROOM_CELLS * 4 + 1, 0);
    z.next_in = const_cast<unsigned char *>(in.data());
    z.avail_in = (uInt)in.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    int status = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

// Base64 layer data, compressed or not, as little-endian gids.
bool tiled_base64_layer(const std::string &text, const std::string &compression,
                                std::vector<uint32_t> &gids, std::string &fault) {
    std::vector<unsigned char> raw, data;
    if (!tiled_unbase64(text, raw)) {
        fault = "its layer data is not base64";
        return false;
    }
    if (compression.empty()) {
        data = raw;
    } else if (compression == "zlib" || compression == "gzip") {
        if (!inflate_bytes(raw, data)) {
            fault = "its layer data does not inflate (" + compression + ")";
            return false;
        }
    } else {
        fault = "its layer data is compressed with " + compression + "; choose zlib, gzip or none";
        return false;
    }
    if (data.size() % 4 != 0) {
        fault = "its layer data is not a whole number of tiles";
        return false;
    }
    gids.clear();
    for (size_t i = 0; i < data.size(); i += 4)
        gids.push_back((uint32_t)data[i] | (uint32_t)data[i + 1] << 8 | (uint32_t)data[i + 2] << 16 |
                       (uint32_t)data[i + 3] << 24);
    return true;
}

// ---------------------------------------------------------------------------
// CSV
// ---------------------------------------------------------------------------

// CSV layer data as gids.
bool tiled_csv_layer(const std::string &text, std::vector<uint32_t> &gids, std::string &fault) {
    gids.clear();
    uint64_t value = 0;
    bool digits = false;
    for (size_t i = 0; i <= text.size(); i++) {
        char c = i < text.size() ? text[i] : ',';
        if (c >= '0' && c <= '9') {
            value = value * 10 + (uint64_t)(c - '0');
            if (value > 0xFFFFFFFFu) {
                fault = "its layer data holds a number too large for a tile id";
                return false;
            }
            digits = true;
        } else if (c == ',') {
            if (digits)
                gids.push_back((uint32_t)value);
            else if (i < text.size()) {
                fault = "its layer data has an empty entry";
                return false;
            }
            value = 0;
            digits = false;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            fault = std::string("its layer data holds '") + c + "'";
            return false;
        }
    }
    return true;
}
