/*
 * Unpacking datafiles into the art folder and packing it back.
 *
 * Packing replaces only the entries the images stand for and writes every
 * other object as it was read (type, properties, payload), so a game's own
 * objects survive and a pack of the same images on the same files gives
 * the same bytes.  A replaced entry keeps its properties (its name).
 */
#include "art_folder.h"

#include "colour_map.h"
#include "common/tool_outputs.h"
#include "datafile_objects.h"
#include "sheets.h"

#include "assets/datafiles.h"
#include "world/file_io.h"

#include <filesystem>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

enum {
    TILE_CELL = 8,
    MONSTER_CELL = 16,
    // The sheets' widths in cells, as worldtool's Tiled export has them:
    // 15 x 17 is exactly the 255 tiles.
    TILE_SHEET_COLUMNS = 15,
    MONSTER_SHEET_COLUMNS = 16,
    FIRST_TILE = 1,
    LAST_TILE = 255,
    TILE_FILE_OBJECTS = TILE_PALETTE_ENTRY + 1,
    PANEL_FILE_OBJECTS = 43,
    PALETTE_SWATCH = 16, // palette.png: 16 x 16 pixels, one of each colour
    PALETTE_COLOURS = 256,
    COMPONENT_SHIFT = 2, // 8-bit components to the palette's 6-bit ones
    // The largest image: what a datafile bitmap's 16-bit sides hold, and
    // far more pixels than any pointer or panel image needs.
    BITMAP_SIDE_MAX = 65535,
    IMAGE_PIXEL_MAX = 1 << 24,
    SHEET_SIDE_CELLS = 256,
};

// The largest sheets: 256 cells a side, more than all of a sheet's
// entries in one row or one column.
const PngSizeLimit TILE_SHEET_LIMIT = {SHEET_SIDE_CELLS * TILE_CELL, SHEET_SIDE_CELLS * TILE_CELL,
                                       (long long)SHEET_SIDE_CELLS * TILE_CELL * SHEET_SIDE_CELLS *
                                           TILE_CELL};
const PngSizeLimit MONSTER_SHEET_LIMIT = {
    SHEET_SIDE_CELLS * MONSTER_CELL, SHEET_SIDE_CELLS * MONSTER_CELL,
    (long long)SHEET_SIDE_CELLS * MONSTER_CELL * SHEET_SIDE_CELLS * MONSTER_CELL};
const PngSizeLimit IMAGE_LIMIT = {BITMAP_SIDE_MAX, BITMAP_SIDE_MAX, IMAGE_PIXEL_MAX};

const int PANEL_ENTRIES[] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40, 41, 42};
const char *const FILE_NAMES[3] = {"qordata.dat", "monsters.dat", "rope.dat"};

typedef std::vector<DatObject> Objects;
typedef std::vector<std::pair<std::string, std::string>> Properties;

ArtOutcome refused(const std::string &path, const std::string &fault) {
    return ArtOutcome{1, path + ": " + fault};
}

ArtOutcome io_failed(const std::string &path, const std::string &fault) {
    return ArtOutcome{2, path + ": " + fault};
}

std::string join(const std::string &dir, const std::string &name) {
    return (std::filesystem::path(dir) / name).string();
}

std::string panel_image(int entry) { return "panel-" + std::to_string(entry) + ".png"; }

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// 6-bit components to the 8-bit ones of a PNG, so that c / 4 gives them back.
std::vector<unsigned char> palette_8bit(const std::vector<unsigned char> &rgb6) {
    std::vector<unsigned char> rgb8;
    for (unsigned char c : rgb6)
        rgb8.push_back((unsigned char)(c << 2 | c >> 4));
    return rgb8;
}

// ---------------------------------------------------------------------------
// Unpacking
// ---------------------------------------------------------------------------

// An entry's 8-bit bitmap, or a fault naming the entry.
std::string entry_bitmap(const Objects &objects, int entry, int &w, int &h,
                         std::vector<unsigned char> &pixels) {
    if (entry >= (int)objects.size())
        return "has no entry " + std::to_string(entry);
    if (!bitmap_of_object(objects[entry], w, h, pixels))
        return "entry " + std::to_string(entry) + " is not an 8-bit bitmap";
    return "";
}

} // namespace

namespace {

// The listing of one file's objects, headed by its path.
void list_objects(const std::string &path, const Objects &objects, std::string &out) {
    out += path + "\n";
    char line[160];
    for (size_t e = 0; e < objects.size(); e++) {
        const DatObject &o = objects[e];
        std::snprintf(line, sizeof line, "%5zu  %-32s %8zu bytes  %s\n", e,
                      describe_object(o).c_str(), o.bytes.size(), property_of(o, "NAME").c_str());
        out += line;
    }
}

} // namespace

ArtOutcome list_datafile(const std::string &path, std::string &out) {
    Objects objects;
    std::string fault = read_datafile_objects(path, objects);
    if (!fault.empty())
        return refused(path, fault);
    list_objects(path, objects, out);
    return ArtOutcome{};
}

ArtOutcome unpack_art(const std::string &data_dir, const std::string &art_dir, bool force) {
    Objects files[3];
    for (int f = 0; f < 3; f++) {
        std::string path = join(data_dir, FILE_NAMES[f]);
        std::string fault = read_datafile_objects(path, files[f]);
        if (!fault.empty())
            return refused(path, fault);
    }
    std::string tiles_path = join(data_dir, FILE_NAMES[0]);
    std::vector<unsigned char> rgb6;
    if ((int)files[0].size() <= TILE_PALETTE_ENTRY ||
        !palette_of_object(files[0][TILE_PALETTE_ENTRY], rgb6))
        return refused(tiles_path, "entry 297 is not a palette");
    std::vector<unsigned char> palette = palette_8bit(rgb6);

    if (mkdir(art_dir.c_str(), 0755) != 0 && errno != EEXIST)
        return io_failed(art_dir, std::string("cannot make it: ") + std::strerror(errno));
    std::vector<std::pair<std::string, IndexedImage>> images;

    IndexedImage swatch;
    swatch.w = swatch.h = PALETTE_SWATCH;
    for (int i = 0; i < PALETTE_SWATCH * PALETTE_SWATCH; i++)
        swatch.pixels.push_back((unsigned char)i);
    swatch.palette = palette;
    images.push_back({"palette.png", swatch});

    IndexedImage pointer;
    pointer.palette = palette;
    std::string fault =
        entry_bitmap(files[0], POINTER_MARKER, pointer.w, pointer.h, pointer.pixels);
    if (!fault.empty())
        return refused(tiles_path, fault);
    images.push_back({"pointer.png", pointer});

    std::vector<Cell> tiles;
    for (int e = FIRST_TILE; e <= LAST_TILE; e++) {
        int w, h;
        std::vector<unsigned char> px;
        if (!(fault = entry_bitmap(files[0], e, w, h, px)).empty())
            return refused(tiles_path, fault);
        tiles.push_back(cell_of(w, h, px, TILE_CELL));
    }
    images.push_back({"tiles.png", make_sheet(tiles, TILE_CELL, TILE_SHEET_COLUMNS, palette)});

    // The frames: the leading 8-bit bitmaps, as the editor counts them.
    std::vector<Cell> frames;
    for (int e = 0; e < (int)files[1].size() && e < MONSTER_STRIP_FRAMES; e++) {
        int w, h;
        std::vector<unsigned char> px;
        if (!bitmap_of_object(files[1][e], w, h, px))
            break;
        frames.push_back(cell_of(w, h, px, MONSTER_CELL));
    }
    images.push_back(
        {"monsters.png", make_sheet(frames, MONSTER_CELL, MONSTER_SHEET_COLUMNS, palette)});

    for (int e : PANEL_ENTRIES) {
        IndexedImage panel;
        panel.palette = palette;
        if (!(fault = entry_bitmap(files[2], e, panel.w, panel.h, panel.pixels)).empty())
            return refused(join(data_dir, FILE_NAMES[2]), fault);
        images.push_back({panel_image(e), panel});
    }

    // Every file made before any is written, so that a refusal writes none.
    ToolOutputs outputs;
    for (const auto &image : images) {
        ToolOutput o{join(art_dir, image.first), {}};
        if (!(fault = encode_indexed_png(image.second, o.bytes)).empty())
            return io_failed(o.path, fault);
        outputs.push_back(o);
    }
    std::string listing;
    for (int f = 0; f < 3; f++)
        list_objects(join(data_dir, FILE_NAMES[f]), files[f], listing);
    outputs.push_back({join(art_dir, "listing.txt"), {listing.begin(), listing.end()}});

    std::string replaced = force ? "" : first_replaced_file(outputs);
    if (!replaced.empty())
        return ArtOutcome{2, replace_refusal(replaced, "unpack")};
    if (!(fault = write_outputs(outputs)).empty())
        return ArtOutcome{2, fault};
    return ArtOutcome{};
}

// ---------------------------------------------------------------------------
// Packing
// ---------------------------------------------------------------------------

namespace {

// The images of one art folder, read as they are needed and mapped by
// colour to the game palette.
struct ArtFolder {
    std::string dir;
    bool base = false; // entries without an image are kept, not blank
    PaletteByColour palette;

    // Reads image `name` no larger than `limit`; *present false (and "")
    // when it is missing and a base is given; otherwise "" or the fault.
    std::string colours(const std::string &name, const PngSizeLimit &limit, ColourImage &img,
                        bool *present) const {
        std::string path = join(dir, name);
        *present = exists(path);
        if (!*present)
            return base ? ""
                        : "missing (give --base DIR to keep the entries of existing datafiles)";
        return read_colour_png(path, img, limit);
    }

    // Reads image `name` as game palette entries; `hint` gives, for an
    // image of w x h, the base's entry at each pixel (empty for none).
    std::string image(const std::string &name, const PngSizeLimit &limit,
                      const std::function<std::vector<int>(int, int)> &hint, IndexedImage &img,
                      bool *present) const {
        ColourImage read;
        std::string fault = colours(name, limit, read, present);
        if (!fault.empty() || !*present)
            return fault;
        return map_to_palette(read, palette, base ? hint(read.w, read.h) : std::vector<int>(), img);
    }
};

// The entry a bitmap object has at each pixel of a w x h image (-1 outside
// it); empty when it is no 8-bit bitmap.
std::vector<int> entry_hint(const Objects &objects, size_t entry, int w, int h) {
    int bw = 0, bh = 0;
    std::vector<unsigned char> px;
    if (entry >= objects.size() || !bitmap_of_object(objects[entry], bw, bh, px))
        return {};
    std::vector<int> hint((size_t)w * h, -1);
    for (int y = 0; y < h && y < bh; y++)
        for (int x = 0; x < w && x < bw; x++)
            hint[(size_t)y * w + x] = px[(size_t)y * bw + x];
    return hint;
}

// The same for a sheet of `cell` cells whose cell k stands for entry
// first + k.
std::vector<int> sheet_hint(const Objects &objects, size_t first, int cell, int w, int h) {
    std::vector<int> hint((size_t)w * h, -1);
    int columns = w / cell;
    if (columns == 0)
        return hint;
    for (int r = 0; r < h / cell; r++)
        for (int c = 0; c < columns; c++) {
            std::vector<int> one = entry_hint(objects, first + (size_t)r * columns + c, cell, cell);
            if (one.empty())
                continue;
            for (int y = 0; y < cell; y++)
                for (int x = 0; x < cell; x++)
                    hint[(size_t)(r * cell + y) * w + c * cell + x] = one[(size_t)y * cell + x];
        }
    return hint;
}

// The game palette, 6-bit: palette.png's colours where it is there (the
// swatch unpack writes: pixel i is colour i, however a paint program
// ordered the image's own palette; any other size: the image's palette),
// else the base's entry 297.  `*from_image` tells which.
std::string game_palette(const ArtFolder &art, const Objects &tiles, std::vector<unsigned char> &rgb,
                         bool *from_image) {
    ColourImage img;
    std::string fault = art.colours("palette.png", IMAGE_LIMIT, img, from_image);
    if (!fault.empty())
        return fault;
    rgb.assign(PALETTE_COLOURS * 3, 0);
    if (!*from_image) {
        if (!palette_of_object(tiles[TILE_PALETTE_ENTRY], rgb))
            return "missing, and entry 297 of the base is no palette";
        return "";
    }
    if (img.w == PALETTE_SWATCH && img.h == PALETTE_SWATCH) {
        for (int i = 0; i < PALETTE_COLOURS; i++) {
            unsigned char rgba[4];
            colour_at(img, i % PALETTE_SWATCH, i / PALETTE_SWATCH, rgba);
            for (int c = 0; c < 3; c++)
                rgb[i * 3 + c] = (unsigned char)(rgba[c] >> COMPONENT_SHIFT);
        }
        return "";
    }
    if (!img.paletted)
        return "an RGB palette image must be the 16 x 16 swatch unpack writes, one pixel a colour";
    for (size_t i = 0; i < img.palette.size() && i < rgb.size(); i++)
        rgb[i] = (unsigned char)(img.palette[i] >> COMPONENT_SHIFT);
    return "";
}

// The properties an entry had, so that its name survives.
Properties properties_at(const Objects &objects, size_t entry) {
    return entry < objects.size() ? objects[entry].properties : Properties();
}

// Whether bitmap `was` already shows `o`: the same pixels, or (a tile or
// frame larger than its cell, cut to the cell by unpack) the same pixels
// in its top-left corner.
bool already_shows(const DatObject &was, const DatObject &o, bool cell) {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    if (was.kind == DatObject::BITMAP) {
        w = was.w;
        h = was.h;
        px = was.bytes;
    } else if (!bitmap_of_object(was, w, h, px)) {
        return false;
    }
    if (w < o.w || h < o.h || (!cell && (w != o.w || h != o.h)))
        return false;
    for (int y = 0; y < o.h; y++)
        for (int x = 0; x < o.w; x++)
            if (px[(size_t)y * w + x] != o.bytes[(size_t)y * o.w + x])
                return false;
    return true;
}

// Puts bitmap or palette `o` at `entry`, keeping the entry's properties; a
// bitmap entry that already shows `o` (in its corner, for a sheet's `cell`)
// stays as it was stored.
void replace(Objects &objects, size_t entry, DatObject o, bool cell = false) {
    if (o.kind == DatObject::BITMAP && already_shows(objects[entry], o, cell))
        return;
    o.properties = properties_at(objects, entry);
    objects[entry] = o;
}

DatObject blank_bitmap(int w, int h, const std::string &name) {
    DatObject o = dat_bitmap(w, h, std::vector<unsigned char>((size_t)w * h, 0));
    o.name = name;
    return o;
}

// A name of the form TILE_007.
std::string numbered(const char *what, int n) {
    char s[32];
    std::snprintf(s, sizeof s, "%s_%03d", what, n);
    return s;
}

// qordata.dat: pointer, tiles, palette; the palette also becomes the one
// every image is mapped to.
ArtOutcome pack_tiles(ArtFolder &art, Objects &objects) {
    if (!art.base) {
        objects.clear();
        objects.push_back(blank_bitmap(TILE_CELL, TILE_CELL, "POINTER"));
        for (int e = 1; e < TILE_PALETTE_ENTRY; e++)
            objects.push_back(blank_bitmap(TILE_CELL, TILE_CELL, numbered("TILE", e)));
        objects.push_back(blank_bitmap(1, 1, "PALETTE"));
    }
    std::vector<unsigned char> rgb;
    bool present = false;
    std::string fault = game_palette(art, objects, rgb, &present);
    if (!fault.empty())
        return refused(join(art.dir, "palette.png"), fault);
    art.palette = palette_by_colour(rgb);
    if (present) {
        // The same colours keep the stored palette, pad bytes and all.
        std::vector<unsigned char> was;
        if (!palette_of_object(objects[TILE_PALETTE_ENTRY], was) || was != rgb)
            replace(objects, TILE_PALETTE_ENTRY, dat_palette(rgb));
    }
    IndexedImage img;
    auto pointer_hint = [&](int w, int h) { return entry_hint(objects, POINTER_MARKER, w, h); };
    if (!(fault = art.image("pointer.png", IMAGE_LIMIT, pointer_hint, img, &present)).empty())
        return refused(join(art.dir, "pointer.png"), fault);
    if (present)
        replace(objects, POINTER_MARKER, dat_bitmap(img.w, img.h, img.pixels));
    auto tile_hint = [&](int w, int h) { return sheet_hint(objects, FIRST_TILE, TILE_CELL, w, h); };
    if (!(fault = art.image("tiles.png", TILE_SHEET_LIMIT, tile_hint, img, &present)).empty())
        return refused(join(art.dir, "tiles.png"), fault);
    if (present) {
        std::vector<Cell> cells;
        if (!(fault = cut_sheet(img, TILE_CELL, cells)).empty())
            return refused(join(art.dir, "tiles.png"), fault);
        if (cells.size() > LAST_TILE)
            return refused(join(art.dir, "tiles.png"),
                           std::to_string(cells.size()) + " tiles, more than the 255 tile entries");
        for (size_t k = 0; k < cells.size(); k++)
            replace(objects, FIRST_TILE + k, dat_bitmap(TILE_CELL, TILE_CELL, cells[k]), true);
    }
    return ArtOutcome{};
}

// monsters.dat: the frames replace the first entries, which must be
// frames; more frames than the base holds are added after its last object
// only when nothing but frames is there.
ArtOutcome pack_monsters(const ArtFolder &art, const std::string &base_path, Objects &objects) {
    if (!art.base)
        objects.clear();
    IndexedImage img;
    bool present = false;
    std::string path = join(art.dir, "monsters.png");
    auto frame_hint = [&](int w, int h) { return sheet_hint(objects, 0, MONSTER_CELL, w, h); };
    std::string fault = art.image("monsters.png", MONSTER_SHEET_LIMIT, frame_hint, img, &present);
    if (!fault.empty())
        return refused(path, fault);
    if (!present)
        return ArtOutcome{};
    std::vector<Cell> cells;
    if (!(fault = cut_sheet(img, MONSTER_CELL, cells)).empty())
        return refused(path, fault);
    if (cells.size() > (size_t)MONSTER_STRIP_FRAMES)
        return refused(path, std::to_string(cells.size()) +
                                 " frames, more than the 172 the editor shows");
    for (size_t k = 0; k < cells.size(); k++) {
        DatObject frame = dat_bitmap(MONSTER_CELL, MONSTER_CELL, cells[k]);
        if (k < objects.size()) {
            if (objects[k].kind != DatObject::BITMAP && objects[k].type != "BMP ")
                return refused(path, "frame " + std::to_string(k) + " would replace entry " +
                                         std::to_string(k) + " of " + base_path + ", a \"" +
                                         objects[k].type + "\" object");
            replace(objects, k, frame, true);
        } else {
            frame.name = numbered("FRAME", (int)k);
            objects.push_back(frame);
        }
    }
    return ArtOutcome{};
}

// rope.dat: the strip caps and panel images.
ArtOutcome pack_panel(const ArtFolder &art, Objects &objects) {
    if (!art.base) {
        objects.clear();
        for (int e = 0; e < PANEL_FILE_OBJECTS; e++)
            objects.push_back(blank_bitmap(1, 1, numbered("PANEL", e)));
    }
    for (int e : PANEL_ENTRIES) {
        IndexedImage img;
        bool present = false;
        std::string name = panel_image(e);
        auto panel_hint = [&](int w, int h) { return entry_hint(objects, (size_t)e, w, h); };
        std::string fault = art.image(name, IMAGE_LIMIT, panel_hint, img, &present);
        if (!fault.empty())
            return refused(join(art.dir, name), fault);
        if (present)
            replace(objects, (size_t)e, dat_bitmap(img.w, img.h, img.pixels));
    }
    return ArtOutcome{};
}

} // namespace

ArtOutcome pack_art(const std::string &art_dir, const std::string &out_dir,
                    const std::string &base_dir, bool compressed) {
    ArtFolder art;
    art.dir = art_dir;
    art.base = !base_dir.empty();
    Objects files[3];
    if (art.base)
        for (int f = 0; f < 3; f++) {
            std::string path = join(base_dir, FILE_NAMES[f]);
            std::string fault = read_datafile_objects(path, files[f]);
            if (!fault.empty())
                return refused(path, fault);
        }
    // Entries the editor needs must exist before they are replaced.
    if (art.base && (int)files[0].size() < TILE_FILE_OBJECTS)
        return refused(join(base_dir, FILE_NAMES[0]),
                       "holds " + std::to_string(files[0].size()) + " objects, needs 298");
    if (art.base && (int)files[2].size() < PANEL_FILE_OBJECTS)
        return refused(join(base_dir, FILE_NAMES[2]),
                       "holds " + std::to_string(files[2].size()) + " objects, needs 43");
    ArtOutcome out = pack_tiles(art, files[0]);
    if (out.status == 0)
        out = pack_monsters(art, join(base_dir, FILE_NAMES[1]), files[1]);
    if (out.status == 0)
        out = pack_panel(art, files[2]);
    if (out.status != 0)
        return out;
    if (files[1].empty())
        return refused(join(art_dir, "monsters.png"), "missing, and no monster frames to keep");

    if (mkdir(out_dir.c_str(), 0755) != 0 && errno != EEXIST)
        return io_failed(out_dir, std::string("cannot make it: ") + std::strerror(errno));
    ToolOutputs outputs;
    for (int f = 0; f < 3; f++)
        outputs.push_back(
            {join(out_dir, FILE_NAMES[f]), datafile_bytes(files[f], DatFormat{false, compressed})});
    if (!start_datafile_library())
        return ArtOutcome{2, "cannot start Allegro"};
    // What the editor will say of them, said before any old file goes; the
    // names in its line are those the files will have.
    auto editor_check = [&](const std::string &staged) {
        std::string fault = load_datafiles(staged, NEED_ALL);
        unload_datafiles();
        if (fault.empty())
            return fault;
        std::string prefix = (std::filesystem::path(staged) / "").string();
        if (fault.rfind(prefix, 0) == 0)
            fault = join(out_dir, fault.substr(prefix.size()));
        return fault + " (the editor would refuse the packed files; none written)";
    };
    bool check_refused = false;
    std::string fault = write_outputs_together(out_dir, outputs, editor_check, &check_refused);
    if (!fault.empty())
        return ArtOutcome{check_refused ? 1 : 2, fault};
    return ArtOutcome{};
}
