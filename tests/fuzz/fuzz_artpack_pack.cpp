/*
 * Fuzz target: artpack pack on a painted image.  The input's first byte
 * picks which image of an unpacked sample art folder it replaces (its low
 * three bits: tiles.png, monsters.png, pointer.png, panel-33.png,
 * palette.png; bit 3: a compressed pack); the rest is that PNG.  The other
 * images stay the sample's, and the sample datafiles are the base.
 *
 * A pack must end in status 0 with files the editor loads, or in status 1
 * with one line; a refused pack leaves the datafiles of the last pack that
 * worked byte for byte, and never leaves its staging folder behind.
 *
 * The custom mutator keeps inputs past libpng's checks: after each
 * mutation every chunk's CRC is made right again, and every few mutations
 * it is the decompressed pixel rows that are mutated, then compressed back
 * into one IDAT chunk, so that the pixels themselves (colours, sizes,
 * filters) are what changes.
 */
#include "artpack/art_folder.h"
#include "assets/datafiles.h"
#include "sample_data.h"
#include "world/file_io.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// libFuzzer's own mutation; weak, so that the replay driver, which never
// mutates, links without it.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size)
    __attribute__((weak));

namespace {

enum {
    SIGNATURE_BYTES = 8,
    CHUNK_OVERHEAD = 12, // length, type, CRC
    IMAGE_CHOICES = 5,
    CHOICE_BITS = 7,
    COMPRESSED_BIT = 8,
    PIXEL_MUTATION_EVERY = 3,  // one mutation in three works on the pixel rows
    INFLATED_LIMIT = 1 << 22, // pixel rows the mutator decompresses at most
};

const char *const IMAGES[IMAGE_CHOICES] = {"tiles.png", "monsters.png", "pointer.png",
                                           "panel-33.png", "palette.png"};
const char *const DATAFILES[3] = {"qordata.dat", "monsters.dat", "rope.dat"};

std::string root, sample, art, out;
std::vector<unsigned char> original[IMAGE_CHOICES];
std::vector<unsigned char> last_packed[3];

// A finding: the reason on stderr, then an abort libFuzzer records.
void expect(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_artpack_pack: %s\n", what);
        std::abort();
    }
}

std::vector<unsigned char> bytes_of(const std::string &path) {
    std::vector<unsigned char> bytes;
    read_whole_file(path.c_str(), bytes, 64 << 20);
    return bytes;
}

// Removes the work folder when the run ends.
void remove_work_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

// The sample data, its art folder and one pack of it, made once.
void setup() {
    if (!root.empty())
        return;
    file_sync = false;
    char pattern[] = "/tmp/fuzz-artpack-XXXXXX";
    expect(mkdtemp(pattern) != nullptr, "cannot make the work folder");
    root = pattern;
    std::atexit(remove_work_folder);
    sample = root + "/sample";
    art = root + "/art";
    out = root + "/out";
    std::filesystem::create_directories(sample);
    expect(write_sample_data(sample, DatFormat{}).empty(), "cannot write the sample data");
    expect(unpack_art(sample, art, false).status == 0, "cannot unpack the sample data");
    expect(pack_art(art, out, sample, false).status == 0, "cannot pack the sample art");
    for (int i = 0; i < IMAGE_CHOICES; i++)
        original[i] = bytes_of(art + "/" + IMAGES[i]);
    for (int f = 0; f < 3; f++)
        last_packed[f] = bytes_of(out + "/" + DATAFILES[f]);
}

// Whether a staging folder was left in the output folder.
bool staging_left() {
    for (const auto &e : std::filesystem::directory_iterator(out))
        if (e.path().filename().string().rfind(".roomedit-set.", 0) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The PNG's chunks, for the mutator
// ---------------------------------------------------------------------------

uint32_t get32(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void put32(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// Sets the CRC of every whole chunk after the signature.
void fix_crcs(uint8_t *png, size_t size) {
    size_t at = SIGNATURE_BYTES;
    while (at + CHUNK_OVERHEAD <= size) {
        uint32_t length = get32(png + at);
        if (length > size - at - CHUNK_OVERHEAD)
            break;
        uint32_t crc = (uint32_t)crc32(0, png + at + 4, 4 + length);
        put32(png + at + 8 + length, crc);
        at += CHUNK_OVERHEAD + length;
    }
}

// The chunk `type` of `data` as PNG bytes, its CRC right.
void append_chunk(std::vector<uint8_t> &png, const char *type, const uint8_t *data, size_t n) {
    size_t at = png.size();
    png.resize(at + CHUNK_OVERHEAD + n);
    put32(&png[at], (uint32_t)n);
    std::memcpy(&png[at + 4], type, 4);
    if (n)
        std::memcpy(&png[at + 8], data, n);
    put32(&png[at + 8 + n], (uint32_t)crc32(0, &png[at + 4], 4 + n));
}

// Mutates the decompressed IDAT data and puts it back as one IDAT chunk;
// 0 when the PNG has no IDAT data that inflates.
size_t mutate_pixels(uint8_t *data, size_t size, size_t max_size) {
    std::vector<uint8_t> before, idat, after;
    size_t at = SIGNATURE_BYTES;
    bool seen = false;
    if (size < SIGNATURE_BYTES)
        return 0;
    before.assign(data, data + SIGNATURE_BYTES);
    while (at + CHUNK_OVERHEAD <= size) {
        uint32_t length = get32(data + at);
        if (length > size - at - CHUNK_OVERHEAD)
            return 0;
        const uint8_t *chunk = data + at, *body = data + at + 8;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
            idat.insert(idat.end(), body, body + length);
            seen = true;
        } else {
            std::vector<uint8_t> &to = seen ? after : before;
            to.insert(to.end(), chunk, chunk + CHUNK_OVERHEAD + length);
        }
        at += CHUNK_OVERHEAD + length;
    }
    if (!seen)
        return 0;
    std::vector<uint8_t> rows(INFLATED_LIMIT);
    uLongf got = rows.size();
    if (uncompress(rows.data(), &got, idat.data(), idat.size()) != Z_OK)
        return 0;
    size_t n = LLVMFuzzerMutate(rows.data(), got, rows.size());
    std::vector<uint8_t> packed(compressBound(n));
    uLongf packed_size = packed.size();
    if (compress(packed.data(), &packed_size, rows.data(), n) != Z_OK)
        return 0;
    std::vector<uint8_t> png = before;
    append_chunk(png, "IDAT", packed.data(), packed_size);
    png.insert(png.end(), after.begin(), after.end());
    if (png.size() > max_size)
        return 0;
    std::memcpy(data, png.data(), png.size());
    return png.size();
}

} // namespace

// libFuzzer's mutation, then the CRCs made right (the first byte is the
// choice, not the PNG).
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size,
                                          unsigned int seed) {
    if (size > 1 && max_size > 1 && seed % PIXEL_MUTATION_EVERY == 0) {
        size_t n = mutate_pixels(data + 1, size - 1, max_size - 1);
        if (n)
            return n + 1;
    }
    size = LLVMFuzzerMutate(data, size, max_size);
    if (size > 1)
        fix_crcs(data + 1, size - 1);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    setup();
    if (size < 1)
        return 0;
    int choice = (data[0] & CHOICE_BITS) % IMAGE_CHOICES;
    bool compressed = (data[0] & COMPRESSED_BIT) != 0;
    std::string image = art + "/" + IMAGES[choice];
    expect(safe_write(image.c_str(), data + 1, size - 1) == 0, "cannot write the input image");

    ArtOutcome outcome = pack_art(art, out, sample, compressed);
    expect(outcome.status == 0 || outcome.status == 1, "a pack ended in neither 0 nor 1");
    expect(!staging_left(), "a pack left its staging folder behind");
    if (outcome.status == 0) {
        expect(outcome.message.empty(), "a pack that worked said something");
        expect(start_datafile_library(), "cannot start Allegro");
        expect(load_datafiles(out, NEED_ALL).empty(), "the editor refuses a pack that worked");
        unload_datafiles();
        for (int f = 0; f < 3; f++)
            last_packed[f] = bytes_of(out + "/" + DATAFILES[f]);
    } else {
        expect(!outcome.message.empty() && outcome.message.find('\n') == std::string::npos,
               "a refusal is not one line");
        for (int f = 0; f < 3; f++)
            expect(bytes_of(out + "/" + DATAFILES[f]) == last_packed[f],
                   "a refused pack changed a datafile");
    }
    expect(safe_write(image.c_str(), original[choice].data(), original[choice].size()) == 0,
           "cannot put the image back");
    return 0;
}
