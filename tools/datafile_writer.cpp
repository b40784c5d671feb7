/*
 * Allegro datafile writer: both on-disk formats, either packfile wrapper,
 * and the LZSS encoder that Allegro's packfile reader undoes.
 *
 * All integers are big-endian.  The pre-3.0 format has no sizes, names or
 * properties: each object is its 16-bit type code and a payload whose length
 * follows from the code, and palettes are kept in 8-bit scale (the loader
 * shifts each component right by 2).
 */
#include "datafile_writer.h"

#include "world/file_io.h"

#include <algorithm>
#include <cstdio>

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

// A bitmap object of depth 8.
DatObject dat_bitmap(int w, int h, const std::vector<unsigned char> &pixels) {
    DatObject o;
    o.kind = DatObject::BITMAP;
    o.w = w;
    o.h = h;
    o.bytes = pixels;
    return o;
}

// A palette object from 256 (r, g, b) triples of 0..63.
DatObject dat_palette(const std::vector<unsigned char> &rgb) {
    DatObject o;
    o.kind = DatObject::PALETTE;
    o.bytes = rgb;
    return o;
}

// A raw data object.
DatObject dat_data(const std::vector<unsigned char> &bytes) {
    DatObject o;
    o.kind = DatObject::DATA;
    o.bytes = bytes;
    return o;
}

// A nested datafile.
DatObject dat_file(const std::vector<DatObject> &children) {
    DatObject o;
    o.kind = DatObject::FILE;
    o.children = children;
    return o;
}

// ---------------------------------------------------------------------------
// Byte building
// ---------------------------------------------------------------------------

// Appends a big-endian 32-bit value.
void put32(std::vector<unsigned char> &v, uint32_t x) {
    v.push_back((unsigned char)(x >> 24));
    v.push_back((unsigned char)(x >> 16));
    v.push_back((unsigned char)(x >> 8));
    v.push_back((unsigned char)x);
}

// Appends a big-endian 16-bit value.
void put16(std::vector<unsigned char> &v, uint32_t x) {
    v.push_back((unsigned char)(x >> 8));
    v.push_back((unsigned char)x);
}

// Appends a 4-character tag, padded with spaces.
static void put_tag(std::vector<unsigned char> &v, const std::string &t) {
    std::string four = t;
    four.resize(4, ' ');
    v.insert(v.end(), four.begin(), four.end());
}

// Appends `more` to `bytes`.
void append_bytes(std::vector<unsigned char> &bytes, const std::vector<unsigned char> &more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// The byte at `i`, or 0 past the end: fixtures may give fewer bytes than
// their size says, and the writer must not read past them.
static unsigned char byte_at(const std::vector<unsigned char> &v, size_t i) {
    return i < v.size() ? v[i] : 0;
}

// The type code a pre-3.0 object is written with.
static int old_type_code(const DatObject &o) {
    if (o.old_code >= 0)
        return o.old_code;
    switch (o.kind) {
    case DatObject::BITMAP:
        return 3;
    case DatObject::PALETTE:
        return 7;
    default:
        return 0;
    }
}

// "ALL." and a 32-bit count, or "all." and a 16-bit count.
std::vector<unsigned char> datafile_header(long count, bool old_format) {
    std::vector<unsigned char> v;
    if (old_format) {
        put_tag(v, "all.");
        put16(v, (uint32_t)count);
    } else {
        put_tag(v, "ALL.");
        put32(v, (uint32_t)count);
    }
    return v;
}

// The current format's payload of an object.
static std::vector<unsigned char> current_payload(const DatObject &o) {
    std::vector<unsigned char> p;
    switch (o.kind) {
    case DatObject::BITMAP:
        put16(p, (uint32_t)(uint16_t)(int16_t)o.depth);
        put16(p, (uint32_t)o.w);
        put16(p, (uint32_t)o.h);
        append_bytes(p, o.bytes);
        break;
    case DatObject::PALETTE:
        for (int i = 0; i < 256; i++) {
            for (int c = 0; c < 3; c++)
                p.push_back(byte_at(o.bytes, i * 3 + c));
            p.push_back(0);
        }
        break;
    case DatObject::FILE:
        p = datafile_body(o.children, false);
        p.erase(p.begin(), p.begin() + 4); // a nested datafile has no "ALL."
        break;
    case DatObject::DATA:
        p = o.bytes;
        break;
    }
    return p;
}

// The pre-3.0 payload of an object: what follows its type code.
static std::vector<unsigned char> old_payload(const DatObject &o) {
    std::vector<unsigned char> p;
    int code = old_type_code(o);
    switch (o.kind) {
    case DatObject::BITMAP:
        if (code == 5)
            put16(p, 0); // the sprite flags word, which the loader skips
        put16(p, (uint32_t)o.w);
        put16(p, (uint32_t)o.h);
        append_bytes(p, o.bytes);
        break;
    case DatObject::PALETTE: {
        int colours = code == 6 ? 16 : 256;
        for (int i = 0; i < colours * 3; i++)
            p.push_back((unsigned char)(byte_at(o.bytes, i) << 2));
        break;
    }
    case DatObject::FILE: {
        // The old format cannot nest: the children travel as raw data.
        std::vector<unsigned char> body = datafile_body(o.children, true);
        put32(p, (uint32_t)body.size());
        append_bytes(p, body);
        break;
    }
    case DatObject::DATA:
        put32(p, (uint32_t)o.bytes.size());
        append_bytes(p, o.bytes);
        break;
    }
    return p;
}

// The object's payload alone, uncompressed.
std::vector<unsigned char> payload_bytes(const DatObject &object, bool old_format) {
    return old_format ? old_payload(object) : current_payload(object);
}

// The 4-character type of a current-format object.
static std::string current_type(const DatObject &o) {
    if (!o.type.empty())
        return o.type;
    switch (o.kind) {
    case DatObject::BITMAP:
        return "BMP ";
    case DatObject::PALETTE:
        return "PAL ";
    case DatObject::FILE:
        return "FILE";
    default:
        return "DATA";
    }
}

// One object as it follows the header.
std::vector<unsigned char> object_bytes(const DatObject &o, bool old_format) {
    std::vector<unsigned char> v;
    std::vector<unsigned char> payload = payload_bytes(o, old_format);
    if (old_format) {
        put16(v, (uint32_t)old_type_code(o));
        append_bytes(v, payload);
        return v;
    }
    std::vector<std::pair<std::string, std::string>> props = o.properties;
    if (props.empty() && !o.name.empty())
        props.push_back({"NAME", o.name});
    for (const auto &prop : props) {
        put_tag(v, "prop");
        put_tag(v, prop.first);
        put32(v, (uint32_t)prop.second.size());
        v.insert(v.end(), prop.second.begin(), prop.second.end());
    }
    put_tag(v, current_type(o));
    if (o.compressed) {
        std::vector<unsigned char> packed = lzss_compress(payload);
        put32(v, (uint32_t)packed.size());
        put32(v, (uint32_t) - (int32_t)payload.size());
        append_bytes(v, packed);
    } else {
        put32(v, (uint32_t)payload.size());
        put32(v, (uint32_t)payload.size());
        append_bytes(v, payload);
    }
    return v;
}

// The header and every object.
std::vector<unsigned char> datafile_body(const std::vector<DatObject> &objects, bool old_format) {
    std::vector<unsigned char> v = datafile_header((long)objects.size(), old_format);
    for (const DatObject &o : objects)
        append_bytes(v, object_bytes(o, old_format));
    return v;
}

// "slh." and the body, or "slh!" and the body as one LZSS stream.
std::vector<unsigned char> packfile_bytes(const std::vector<unsigned char> &body, bool compressed) {
    std::vector<unsigned char> v;
    put_tag(v, compressed ? "slh!" : "slh.");
    append_bytes(v, compressed ? lzss_compress(body) : body);
    return v;
}

// The whole file: wrapper, header and objects.
std::vector<unsigned char> datafile_bytes(const std::vector<DatObject> &objects, DatFormat format) {
    return packfile_bytes(datafile_body(objects, format.old_format), format.compressed);
}

// Writes the whole file at once, the safe way.
int write_datafile(const std::string &path, const std::vector<DatObject> &objects,
                   DatFormat format) {
    std::vector<unsigned char> v = datafile_bytes(objects, format);
    return safe_write(path.c_str(), v.data(), v.size(), WRITE_REPLACING_ANY_LINK);
}

// ---------------------------------------------------------------------------
// LZSS
// ---------------------------------------------------------------------------

// Allegro's LZSS: a 4096-byte ring whose write position starts at 4078;
// items are grouped by eight under a flag byte read lowest bit first (1: a
// literal byte, 0: a ring position and length of 3..18 in two bytes).
enum {
    LZSS_RING = 4096,
    LZSS_MAX_MATCH = 18,
    LZSS_MIN_MATCH = 3,
    LZSS_START = LZSS_RING - LZSS_MAX_MATCH,
    // Matches reach back no further than the ring holds data written by this
    // stream, so the ring's start contents never matter.
    LZSS_MAX_DISTANCE = LZSS_RING - LZSS_MAX_MATCH,
    LZSS_CHAIN_LIMIT = 48,
    LZSS_HASH_BITS = 13,
};

// A hash of the three bytes at `pos`, for the match search.
static unsigned lzss_hash(const std::vector<unsigned char> &in, size_t pos) {
    unsigned h = (unsigned)in[pos] << 10 ^ (unsigned)in[pos + 1] << 5 ^ in[pos + 2];
    return (h * 2654435761u) >> (32 - LZSS_HASH_BITS);
}

// Greedy LZSS: the longest match found along a short hash chain, else a
// literal.
std::vector<unsigned char> lzss_compress(const std::vector<unsigned char> &in) {
    std::vector<unsigned char> out;
    std::vector<long> head(1u << LZSS_HASH_BITS, -1);
    std::vector<long> prev(in.size(), -1);
    size_t flag_at = 0;
    int bit = 8;
    size_t pos = 0;

    // Earlier positions with the same three bytes are chained for the search.
    auto remember = [&](size_t q) {
        if (q + LZSS_MIN_MATCH <= in.size()) {
            unsigned h = lzss_hash(in, q);
            prev[q] = head[h];
            head[h] = (long)q;
        }
    };

    while (pos < in.size()) {
        size_t best_len = 0, best_from = 0;
        if (pos + LZSS_MIN_MATCH <= in.size()) {
            size_t limit = std::min<size_t>(LZSS_MAX_MATCH, in.size() - pos);
            int chain = 0;
            for (long cand = head[lzss_hash(in, pos)];
                 cand >= 0 && pos - (size_t)cand <= LZSS_MAX_DISTANCE && chain < LZSS_CHAIN_LIMIT;
                 cand = prev[cand], chain++) {
                size_t len = 0;
                // Overlapping copies are fine: the reader writes each copied
                // byte before it reads the next.
                while (len < limit && in[cand + len] == in[pos + len])
                    len++;
                if (len > best_len) {
                    best_len = len;
                    best_from = (size_t)cand;
                    if (len == limit)
                        break;
                }
            }
        }
        if (bit == 8) {
            flag_at = out.size();
            out.push_back(0);
            bit = 0;
        }
        if (best_len >= LZSS_MIN_MATCH) {
            unsigned ring_pos = (unsigned)(LZSS_START + best_from) & (LZSS_RING - 1);
            out.push_back((unsigned char)(ring_pos & 0xFF));
            out.push_back((unsigned char)(((ring_pos >> 4) & 0xF0) | (best_len - LZSS_MIN_MATCH)));
            for (size_t k = 0; k < best_len; k++)
                remember(pos + k);
            pos += best_len;
        } else {
            out[flag_at] |= (unsigned char)(1u << bit);
            out.push_back(in[pos]);
            remember(pos);
            pos++;
        }
        bit++;
    }
    return out;
}
