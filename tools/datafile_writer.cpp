/*
 * Allegro datafile writer (first version: current format, uncompressed).
 */
#include "datafile_writer.h"

#include <cstdio>

DatObject dat_bitmap(int w, int h, const std::vector<unsigned char> &pixels) {
    DatObject o;
    o.kind = DatObject::BITMAP;
    o.w = w;
    o.h = h;
    o.bytes = pixels;
    return o;
}

DatObject dat_palette(const std::vector<unsigned char> &rgb) {
    DatObject o;
    o.kind = DatObject::PALETTE;
    o.bytes = rgb;
    return o;
}

static void put32(std::vector<unsigned char> &v, uint32_t x) {
    v.push_back(x >> 24);
    v.push_back(x >> 16);
    v.push_back(x >> 8);
    v.push_back(x);
}
static void put16(std::vector<unsigned char> &v, uint32_t x) {
    v.push_back(x >> 8);
    v.push_back(x);
}
static void put_tag(std::vector<unsigned char> &v, const char *t) {
    v.insert(v.end(), t, t + 4);
}

std::vector<unsigned char> datafile_bytes(const std::vector<DatObject> &objects, DatFormat) {
    std::vector<unsigned char> v;
    put_tag(v, "slh.");
    put_tag(v, "ALL.");
    put32(v, (uint32_t)objects.size());
    for (const DatObject &o : objects) {
        std::vector<unsigned char> payload;
        if (o.kind == DatObject::BITMAP) {
            put_tag(v, "BMP ");
            put16(payload, 8);
            put16(payload, o.w);
            put16(payload, o.h);
            payload.insert(payload.end(), o.bytes.begin(), o.bytes.end());
        } else if (o.kind == DatObject::PALETTE) {
            put_tag(v, "PAL ");
            for (int i = 0; i < 256; i++) {
                for (int c = 0; c < 3; c++)
                    payload.push_back(o.bytes[i * 3 + c]);
                payload.push_back(0);
            }
        } else {
            put_tag(v, "DATA");
            payload = o.bytes;
        }
        put32(v, (uint32_t)payload.size());
        put32(v, (uint32_t)payload.size());
        v.insert(v.end(), payload.begin(), payload.end());
    }
    return v;
}

bool write_datafile(const std::string &path, const std::vector<DatObject> &objects,
                    DatFormat format) {
    std::vector<unsigned char> v = datafile_bytes(objects, format);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(v.data(), 1, v.size(), f) == v.size();
    return std::fclose(f) == 0 && ok;
}
