/*
 * Taking datafiles apart.  The file is read once and its bytes walked by
 * the editor's own structure check, so the reading here can trust every
 * size it meets.
 */
#include "datafile_objects.h"

#include "assets/datafile_bytes.h"
#include "assets/datafile_check.h"
#include "assets/object_payloads.h"


namespace {

enum {
    PALETTE_BYTES = 1024, // 256 x (r, g, b, pad)
    OLD_FONT_FIRST = 32,  // the pre-3.0 fonts hold characters 32..126
    OLD_FONT_GLYPHS = 95,
    OLD_FONT_HEIGHT = 8,
    MONO_RANGE = 1, // the range kinds of a font's payload
    COLOUR_RANGE = 0,
};

std::vector<unsigned char> bytes_of(const Slice &s, size_t from, size_t n) {
    return std::vector<unsigned char>(s.p + from, s.p + from + n);
}

DatObject typed(const std::string &type, const std::vector<unsigned char> &payload) {
    DatObject o = dat_data(payload);
    o.type = type;
    return o;
}

// ---------------------------------------------------------------------------
// The current format
// ---------------------------------------------------------------------------

// A datafile's count and objects, each with the properties before it.
void read_objects(Slice &s, std::vector<DatObject> &objects) {
    long count = s.get32();
    std::vector<std::pair<std::string, std::string>> properties;
    while ((long)objects.size() < count) {
        std::string type = s.tag();
        if (type == "prop") {
            std::string id = s.tag();
            long n = s.get32();
            properties.push_back({id, std::string((const char *)s.p + s.pos, (size_t)n)});
            s.skip((size_t)n);
            continue;
        }
        long stored = s.get32(), size = s.get32();
        DatObject o;
        if (size >= 0) {
            o = typed(type, bytes_of(s, s.pos, (size_t)size));
            s.skip((size_t)size);
        } else {
            o = typed(type, lzss_expand(s.p + s.pos, (size_t)stored, (size_t) - (long long)size));
            o.compressed = true;
            s.skip((size_t)stored);
        }
        o.properties = properties;
        properties.clear();
        objects.push_back(o);
    }
}

// ---------------------------------------------------------------------------
// The pre-3.0 format, turned into current objects
// ---------------------------------------------------------------------------

// A current bitmap payload of depth 8.
std::vector<unsigned char> bitmap_payload(long w, long h, const std::vector<unsigned char> &px) {
    std::vector<unsigned char> p;
    put16(p, 8);
    put16(p, w);
    put16(p, h);
    p.insert(p.end(), px.begin(), px.end());
    return p;
}

// 4-bit planar pixels (four plane words for every 16 pixels) as indices.
std::vector<unsigned char> planar_pixels(Slice s, long w, long h) {
    std::vector<unsigned char> px((size_t)(w * h), 0);
    size_t groups = (size_t)(w * h / 16), at = 0;
    for (size_t g = 0; g < groups; g++) {
        long plane[4];
        for (long &word : plane)
            word = s.get16();
        for (int bit = 15; bit >= 0; bit--) {
            int c = 0;
            for (int k = 0; k < 4; k++)
                c |= (int)((plane[k] >> bit) & 1) << k;
            px[at++] = (unsigned char)c;
        }
    }
    return px;
}

// One pre-3.0 object of `code` whose `length` payload bytes start at the
// slice's position, as the object Allegro makes of it.
DatObject convert_old(long code, Slice s, size_t length) {
    size_t start = s.pos;
    switch (code) {
    case 6:
    case 7:
    case 11: { // palettes, 8-bit components; 16 colours repeat to 256
        int colours = code == 6 ? 16 : 256;
        std::vector<unsigned char> p;
        for (int i = 0; i < 256; i++) {
            for (int c = 0; c < 3; c++)
                p.push_back((unsigned char)(s.p[start + (i % colours) * 3 + c] >> 2));
            p.push_back(0);
        }
        return typed("PAL ", p);
    }
    case 1:
    case 8: { // 8 x 8 fonts: one mono range of characters 32..126
        std::vector<unsigned char> p;
        put16(p, 0);
        put16(p, 1);
        p.push_back(MONO_RANGE);
        put32(p, OLD_FONT_FIRST);
        put32(p, OLD_FONT_FIRST + OLD_FONT_GLYPHS - 1);
        for (int g = 0; g < OLD_FONT_GLYPHS; g++) {
            put16(p, 8);
            put16(p, OLD_FONT_HEIGHT);
            for (int y = 0; y < OLD_FONT_HEIGHT; y++)
                p.push_back(s.p[start + g * OLD_FONT_HEIGHT + y]);
        }
        return typed("FONT", p);
    }
    case 9: { // glyph bitmaps; those missing at the end are blank
        std::vector<std::vector<unsigned char>> glyphs;
        long tallest = 0;
        while (s.pos < start + length && (int)glyphs.size() < OLD_FONT_GLYPHS) {
            size_t at = s.pos;
            long w = s.get16(), h = s.get16();
            s.skip((size_t)(w * h));
            glyphs.push_back(bytes_of(s, at, s.pos - at));
            tallest = h > tallest ? h : tallest;
        }
        std::vector<unsigned char> p;
        put16(p, 0);
        put16(p, 1);
        p.push_back(COLOUR_RANGE);
        put32(p, OLD_FONT_FIRST);
        put32(p, OLD_FONT_FIRST + OLD_FONT_GLYPHS - 1);
        for (const auto &g : glyphs)
            p.insert(p.end(), g.begin(), g.end());
        for (int g = (int)glyphs.size(); g < OLD_FONT_GLYPHS; g++) {
            put16(p, 8);
            put16(p, tallest);
            p.insert(p.end(), (size_t)(8 * tallest), 0);
        }
        return typed("FONT", p);
    }
    case 12: // the same layouts as the current ones
        return typed("SAMP", bytes_of(s, start, length));
    case 13:
        return typed("MIDI", bytes_of(s, start, length));
    case 14: { // always 8-bit
        std::vector<unsigned char> p;
        put16(p, 8);
        std::vector<unsigned char> rest = bytes_of(s, start, length);
        p.insert(p.end(), rest.begin(), rest.end());
        return typed("RLE ", p);
    }
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 16:
    case 17: { // bitmaps and sprites, all 8-bit once loaded
        if (code == 4 || code == 5)
            s.skip(2); // the flags word
        long w = s.get16(), h = s.get16();
        std::vector<unsigned char> px =
            code == 2 || code == 4 ? planar_pixels(s, w, h) : bytes_of(s, s.pos, (size_t)(w * h));
        const char *type = code == 16 ? "CMP " : code == 17 ? "XCMP" : "BMP ";
        return typed(type, bitmap_payload(w, h, px));
    }
    default: // raw data after its length; FLI keeps its own type
        return typed(code == 15 ? "FLIC" : "DATA", bytes_of(s, start + 4, length - 4));
    }
}

void read_old_objects(Slice &s, std::vector<DatObject> &objects) {
    long count = s.get16();
    for (long i = 0; i < count; i++) {
        long code = s.get16();
        size_t length = 0;
        old_object_length("", code, s, &length); // checked already
        objects.push_back(convert_old(code, s, length));
        s.skip(length);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Whole files
// ---------------------------------------------------------------------------

std::string read_datafile_objects(const std::string &path, std::vector<DatObject> &objects) {
    objects.clear();
    // Read once: the bytes checked are the bytes taken apart, so a file
    // changed on the disk meanwhile cannot bring sizes the check never saw.
    std::vector<unsigned char> bytes;
    std::string fault = read_datafile_file(path, bytes);
    if (fault.empty())
        fault = check_datafile_bytes(bytes);
    if (!fault.empty())
        return fault;
    std::vector<unsigned char> body(bytes.begin() + 4, bytes.end());
    if (bytes[3] == '!')
        body = lzss_expand(bytes.data() + 4, bytes.size() - 4, (size_t)-1);
    Slice s{body.data(), body.size()};
    std::string format = s.tag();
    if (format == "ALL.")
        read_objects(s, objects);
    else
        read_old_objects(s, objects);
    return "";
}

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

bool bitmap_of_object(const DatObject &o, int &w, int &h, std::vector<unsigned char> &pixels) {
    if (o.type != "BMP " || o.bytes.size() < 6)
        return false;
    Slice s{o.bytes.data(), o.bytes.size()};
    if ((int16_t)s.get16() != 8)
        return false;
    w = (int)s.get16();
    h = (int)s.get16();
    if ((size_t)w * h > s.left())
        return false;
    pixels = bytes_of(s, s.pos, (size_t)w * h);
    return true;
}

bool palette_of_object(const DatObject &o, std::vector<unsigned char> &rgb) {
    if (o.type != "PAL " || o.bytes.size() < PALETTE_BYTES)
        return false;
    rgb.clear();
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            rgb.push_back(o.bytes[i * 4 + c]);
    return true;
}

std::string property_of(const DatObject &o, const std::string &id) {
    for (const auto &p : o.properties)
        if (p.first == id)
            return p.second;
    return "";
}

std::string describe_object(const DatObject &o) {
    std::string d = o.type;
    bool sprite = o.type == "BMP " || o.type == "RLE " || o.type == "CMP " || o.type == "XCMP";
    if (sprite && o.bytes.size() >= 6) {
        Slice s{o.bytes.data(), o.bytes.size()};
        long depth = (int16_t)s.get16();
        long w = s.get16(), h = s.get16();
        d += "  " + num(w) + " x " + num(h) + ", " + num(depth < 0 ? -depth : depth) + " bits" +
             (depth < 0 ? " with alpha" : "");
    }
    return d;
}
