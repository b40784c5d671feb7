/*
 * Writing a world as a Tiled project.  The XML is built with pugixml in the
 * shape Tiled 1.8 itself writes (so a map opened and saved in Tiled differs
 * from ours only in what the designer changed), the world layout with
 * nlohmann-json, the two tile sheets as palette PNGs
 * with the tools' PNG module.
 *
 * Every byte goes somewhere: cells into the tile layer (0 is no tile, so
 * every value 0..255 is a gid), named slots into map properties, the other
 * slots and the records past the count into base64 properties, counted
 * records into objects, and the bytes of no room into unused.tmx.
 */
#include "tiled_export.h"

#include "assets/datafiles.h"
#include "common/png_io.h"
#include "common/tool_outputs.h"
#include "tiled_format.h"
#include "world/world.h"

#include <allegro.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <vector>

// ---------------------------------------------------------------------------
// XML pieces
// ---------------------------------------------------------------------------

// The XML declaration Tiled writes.
static void add_declaration(pugi::xml_document &doc) {
    pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
}

// The document as Tiled indents it.
static std::string xml_text(const pugi::xml_document &doc) {
    std::ostringstream out;
    doc.save(out, " ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// One property under `properties` (made on first use).
static void add_property(pugi::xml_node owner, const char *name, const char *type, const std::string &value) {
    pugi::xml_node props = owner.child("properties");
    if (!props)
        props = owner.prepend_child("properties");
    pugi::xml_node p = props.append_child("property");
    p.append_attribute("name") = name;
    if (type)
        p.append_attribute("type") = type;
    p.append_attribute("value") = value.c_str();
}

// An int property.
static void add_int(pugi::xml_node owner, const char *name, int value) {
    add_property(owner, name, "int", std::to_string(value));
}

// Base64 of raw bytes as a string property.
static void add_bytes(pugi::xml_node owner, const char *name, const unsigned char *bytes, size_t n) {
    add_property(owner, name, nullptr, tiled_base64(bytes, n));
}

// Whether every byte is `value`.
static bool all_bytes(const unsigned char *bytes, size_t n, unsigned char value) {
    for (size_t i = 0; i < n; i++)
        if (bytes[i] != value)
            return false;
    return true;
}

// The map element with the attributes every map of the project has.
static pugi::xml_node add_map(pugi::xml_document &doc, int width, int height) {
    add_declaration(doc);
    pugi::xml_node map = doc.append_child("map");
    map.append_attribute("version") = "1.8";
    map.append_attribute("tiledversion") = "1.8.2";
    map.append_attribute("orientation") = "orthogonal";
    map.append_attribute("renderorder") = "right-down";
    map.append_attribute("width") = width;
    map.append_attribute("height") = height;
    map.append_attribute("tilewidth") = (int)TILED_CELL_SIZE;
    map.append_attribute("tileheight") = (int)TILED_CELL_SIZE;
    map.append_attribute("infinite") = 0;
    return map;
}

// ---------------------------------------------------------------------------
// Colours and sheets
// ---------------------------------------------------------------------------

// A 6-bit palette component as the PNGs carry it (Allegro's own scaling).
static int scale_component(int c) { return _rgb_scale_6[c & 63]; }

// "#rrggbb" of a palette colour.
static std::string colour_hex(int index) {
    const RGB &c = tile_palette()[index & 0xFF];
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", scale_component(c.r), scale_component(c.g),
                  scale_component(c.b));
    return hex;
}

// A picture of palette indices as a palette PNG; colour 0 transparent when
// asked (monster frames are drawn as sprites).
static bool png_bytes(const std::vector<unsigned char> &pixels, int w, int h, bool transparent_zero,
                      std::string &out) {
    IndexedImage image;
    image.w = w;
    image.h = h;
    image.pixels = pixels;
    for (int i = 0; i < PAL_SIZE; i++) {
        const RGB &c = tile_palette()[i];
        for (int component : {c.r, c.g, c.b})
            image.palette.push_back((unsigned char)scale_component(component));
    }
    image.transparent = transparent_zero ? 0 : -1;
    // Marked as sRGB, so that Tiled shows the palette's colours as they are.
    image.srgb = true;
    std::vector<unsigned char> png;
    if (!encode_indexed_png(image, png).empty())
        return false;
    out.assign(png.begin(), png.end());
    return true;
}

// Copies `image` (or nothing, when missing) into the sheet at (x, y).
static void copy_into(std::vector<unsigned char> &sheet, int sheet_w, BITMAP *image, int x, int y, int size) {
    if (!image)
        return;
    for (int dy = 0; dy < size && dy < image->h; dy++)
        for (int dx = 0; dx < size && dx < image->w; dx++)
            sheet[(size_t)(y + dy) * sheet_w + x + dx] = (unsigned char)getpixel(image, dx, dy);
}

// A tileset file for one sheet.
static std::string tileset_text(const char *name, int tile_size, int count, int columns, int sheet_w,
                                int sheet_h) {
    pugi::xml_document doc;
    add_declaration(doc);
    pugi::xml_node ts = doc.append_child("tileset");
    ts.append_attribute("version") = "1.8";
    ts.append_attribute("tiledversion") = "1.8.2";
    ts.append_attribute("name") = name;
    ts.append_attribute("tilewidth") = tile_size;
    ts.append_attribute("tileheight") = tile_size;
    ts.append_attribute("tilecount") = count;
    ts.append_attribute("columns") = columns;
    pugi::xml_node image = ts.append_child("image");
    image.append_attribute("source") = (std::string(name) + ".png").c_str();
    image.append_attribute("width") = sheet_w;
    image.append_attribute("height") = sheet_h;
    return xml_text(doc);
}

// One file of the project, its text or bytes kept until all are made.
static void add_file(ToolOutputs &files, const std::string &path, const std::string &bytes) {
    files.push_back({path, std::vector<unsigned char>(bytes.begin(), bytes.end())});
}

// tiles.png/.tsx and monsters.png/.tsx.
static bool add_tilesets(const std::string &dir, ToolOutputs &files, std::string &err) {
    struct Sheet {
        const char *name;
        int size, count, columns, first_entry;
        bool sprites;
    } sheets[] = {
        {TILED_TILES_NAME, TILED_CELL_SIZE, TILED_TILE_COUNT, TILED_TILE_COLUMNS, 1, false},
        {TILED_MONSTERS_NAME, TILED_FRAME_SIZE, monster_frame_count, TILED_FRAME_COLUMNS, 0, true},
    };
    for (const Sheet &s : sheets) {
        int rows = (s.count + s.columns - 1) / s.columns;
        if (rows < 1)
            rows = 1;
        int w = s.columns * s.size, h = rows * s.size;
        std::vector<unsigned char> pixels((size_t)w * h, 0);
        for (int i = 0; i < s.count; i++) {
            BITMAP *image = s.sprites ? monster_bitmap(i) : tile_bitmap(i + s.first_entry);
            copy_into(pixels, w, image, (i % s.columns) * s.size, (i / s.columns) * s.size, s.size);
        }
        std::string png;
        std::string base = dir + "/" + s.name;
        if (!png_bytes(pixels, w, h, s.sprites, png)) {
            err = base + ".png: cannot encode the picture";
            return false;
        }
        add_file(files, base + ".png", png);
        add_file(files, base + ".tsx", tileset_text(s.name, s.size, s.count, s.columns, w, h));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Rooms
// ---------------------------------------------------------------------------

// The tile layer: every cell's byte is its gid, 0 being no tile.
static void add_cell_layer(pugi::xml_node map, const unsigned char *block) {
    pugi::xml_node layer = map.append_child("layer");
    layer.append_attribute("id") = 1;
    layer.append_attribute("name") = TILED_CELL_LAYER;
    layer.append_attribute("width") = (int)ROOM_COLS;
    layer.append_attribute("height") = (int)ROOM_ROWS;
    pugi::xml_node data = layer.append_child("data");
    data.append_attribute("encoding") = "csv";
    std::string csv = "\n";
    for (int row = 0; row < ROOM_ROWS; row++) {
        for (int col = 0; col < ROOM_COLS; col++) {
            csv += std::to_string(block[row * ROOM_COLS + col] + TILED_TILES_FIRSTGID - 1);
            if (row < ROOM_ROWS - 1 || col < ROOM_COLS - 1)
                csv += ',';
        }
        csv += '\n';
    }
    data.text() = csv.c_str();
}

// The room's settings: name, named slots, the other slots' bytes.
static void add_room_properties(pugi::xml_node map, const unsigned char *bytes, int room) {
    const unsigned char *block = bytes + room * ROOM_BLOCK;
    add_property(map, PROP_NAME, nullptr, tiled_name_text(bytes + WORLD_NAMES_OFFSET + room * NAME_LENGTH));
    for (int i = 0; i < TILED_ROOM_SLOT_COUNT; i++) {
        const TiledField &f = TILED_ROOM_SLOTS[i];
        add_int(map, f.property, tiled_value_of(f.kind, block[f.index]));
    }
    std::vector<unsigned char> other;
    for (int s = ROOM_CELLS; s < ROOM_BLOCK; s++)
        if (!tiled_slot_is_named(s))
            other.push_back(block[s]);
    if (!all_bytes(other.data(), other.size(), 0))
        add_bytes(map, PROP_OTHER_SLOTS, other.data(), other.size());
}

// Where a record's start lies as a cell of the room, or false.
static bool start_cell(const unsigned char *record, int &col, int &row, int &frame) {
    col = record[FIELD_START_COL];
    row = tiled_value_of(VALUE_ROW, record[FIELD_START_ROW]);
    frame = tiled_value_of(VALUE_FRAME, record[FIELD_START_FRAME]);
    return col < ROOM_COLS && row < ROOM_ROWS && frame >= 0 && frame < monster_frame_count;
}

// The cell a boundary names, or false when it lies outside the room.
static bool boundary_cell(const unsigned char *record, int col_field, int row_field, int &col, int &row) {
    col = tiled_value_of(VALUE_COLUMN, record[col_field]);
    row = tiled_value_of(VALUE_ROW, record[row_field]);
    return col >= 0 && col < ROOM_COLS && row < ROOM_ROWS;
}

// The centre of a cell in map pixels.
static int cell_centre(int cell) { return cell * TILED_CELL_SIZE + TILED_CELL_SIZE / 2; }

// One counted record: a tile object at its start cell when the room can
// show it, else a point object carrying the start too; and its patrol line.
static void add_monster(pugi::xml_node monsters, pugi::xml_node patrols, const unsigned char *record, int slot,
                        int &next_id) {
    int col, row, frame;
    bool shown = start_cell(record, col, row, frame);
    pugi::xml_node o = monsters.append_child("object");
    o.append_attribute("id") = next_id++;
    std::string name = "monster " + std::to_string(slot);
    if (!shown)
        name += " (start not in the room)";
    o.append_attribute("name") = name.c_str();
    o.append_attribute("type") = TILED_MONSTER_TYPE;
    if (shown) {
        o.append_attribute("gid") = TILED_MONSTERS_FIRSTGID + frame;
        o.append_attribute("x") = col * TILED_CELL_SIZE;
        o.append_attribute("y") = row * TILED_CELL_SIZE + TILED_FRAME_SIZE;
        o.append_attribute("width") = (int)TILED_FRAME_SIZE;
        o.append_attribute("height") = (int)TILED_FRAME_SIZE;
    } else {
        o.append_attribute("x") = 0;
        o.append_attribute("y") = 0;
    }
    for (int i = shown ? TILED_MONSTER_SHOWN_FIELDS : 0; i < TILED_MONSTER_FIELD_COUNT; i++) {
        const TiledField &f = TILED_MONSTER_FIELDS[i];
        add_int(o, f.property, tiled_value_of(f.kind, record[f.index]));
    }
    if (!shown)
        o.append_child("point");

    int c1, r1, c2, r2;
    if (boundary_cell(record, FIELD_LEFT_TOP_COL, FIELD_LEFT_TOP_ROW, c1, r1) &&
        boundary_cell(record, FIELD_RIGHT_LOW_COL, FIELD_RIGHT_LOW_ROW, c2, r2)) {
        pugi::xml_node p = patrols.append_child("object");
        p.append_attribute("id") = next_id++;
        p.append_attribute("name") = ("patrol " + std::to_string(slot)).c_str();
        p.append_attribute("type") = TILED_PATROL_TYPE;
        p.append_attribute("x") = cell_centre(c1);
        p.append_attribute("y") = cell_centre(r1);
        std::string points = "0,0 " + std::to_string(cell_centre(c2) - cell_centre(c1)) + "," +
                             std::to_string(cell_centre(r2) - cell_centre(r1));
        p.append_child("polyline").append_attribute("points") = points.c_str();
    }
}

// The monsters layer, the patrols layer and the records past the count.
static int add_monsters(pugi::xml_node map, const unsigned char *bytes, int room) {
    int count = bytes[WORLD_COUNTS_OFFSET + room];
    int counted = count > MAX_MONSTERS ? MAX_MONSTERS : count;
    if (count > MAX_MONSTERS)
        add_int(map, PROP_MONSTER_COUNT, count);
    const unsigned char *records = bytes + WORLD_MONSTERS_OFFSET + room * MONSTER_ROOM_STRIDE;
    for (int k = counted + 1; k <= MAX_MONSTERS; k++) {
        const unsigned char *record = records + k * MONSTER_FIELDS;
        if (!all_bytes(record, MONSTER_FIELDS, TILED_EMPTY_BYTE))
            add_bytes(map, tiled_slot_property(k).c_str(), record, MONSTER_FIELDS);
    }
    pugi::xml_node monsters = map.append_child("objectgroup");
    monsters.append_attribute("id") = 2;
    monsters.append_attribute("name") = TILED_MONSTER_LAYER;
    pugi::xml_node patrols = map.append_child("objectgroup");
    patrols.append_attribute("id") = 3;
    patrols.append_attribute("name") = TILED_PATROL_LAYER;
    int next_id = 1;
    for (int k = 1; k <= counted; k++)
        add_monster(monsters, patrols, records + k * MONSTER_FIELDS, k, next_id);
    return next_id;
}

// A room's map: properties, the two tilesets, cells, monsters.
std::string tiled_room_map(const unsigned char bytes[WORLD_FILE_SIZE], int room) {
    const unsigned char *block = bytes + room * ROOM_BLOCK;
    pugi::xml_document doc;
    pugi::xml_node map = add_map(doc, ROOM_COLS, ROOM_ROWS);
    map.append_attribute("backgroundcolor") = colour_hex(block[SLOT_BACKGROUND]).c_str();
    map.append_attribute("nextlayerid") = 4;
    pugi::xml_attribute next_object = map.append_attribute("nextobjectid");
    add_room_properties(map, bytes, room);
    for (auto ts : {std::make_pair(TILED_TILES_FIRSTGID, TILED_TILES_NAME),
                    std::make_pair(TILED_MONSTERS_FIRSTGID, TILED_MONSTERS_NAME)}) {
        pugi::xml_node t = map.append_child("tileset");
        t.append_attribute("firstgid") = (int)ts.first;
        t.append_attribute("source") = (std::string(ts.second) + ".tsx").c_str();
    }
    add_cell_layer(map, block);
    next_object = add_monsters(map, bytes, room);
    return xml_text(doc);
}

// ---------------------------------------------------------------------------
// The rest of the world
// ---------------------------------------------------------------------------

// unused.tmx: an empty map whose properties hold the bytes of no room.
static std::string unused_map(const unsigned char *bytes) {
    pugi::xml_document doc;
    pugi::xml_node map = add_map(doc, 1, 1);
    map.append_attribute("nextlayerid") = 1;
    map.append_attribute("nextobjectid") = 1;
    add_property(map, "about", nullptr,
                 "Bytes of the world file that no room shows; import-tiled puts them back as they are.");
    add_bytes(map, PROP_UNUSED_NAMES, bytes + WORLD_NAMES_OFFSET + ROOM_COUNT * NAME_LENGTH,
              (ROOM_SLOTS - ROOM_COUNT) * NAME_LENGTH);
    add_bytes(map, PROP_UNUSED_COUNTS, bytes + WORLD_COUNTS_OFFSET + ROOM_COUNT, ROOM_SLOTS - ROOM_COUNT);
    add_bytes(map, PROP_UNUSED_HEAD, bytes + WORLD_MONSTERS_OFFSET, TILED_FIRST_ROOM_RECORD);
    add_bytes(map, PROP_UNUSED_TAIL, bytes + WORLD_MONSTERS_OFFSET + TILED_END_ROOM_RECORDS,
              WORLD_MONSTERS_STORED - TILED_END_ROOM_RECORDS);
    return xml_text(doc);
}

// world.world: each room's map in its place on the 9-wide game map.
static std::string world_layout() {
    nlohmann::json maps = nlohmann::json::array();
    for (int r = 0; r < ROOM_COUNT; r++)
        maps.push_back({{"fileName", tiled_room_stem(r) + ".tmx"},
                        {"x", (r % MAP_WIDTH) * TILED_ROOM_W},
                        {"y", (r / MAP_WIDTH) * TILED_ROOM_H},
                        {"width", (int)TILED_ROOM_W},
                        {"height", (int)TILED_ROOM_H}});
    nlohmann::json world = {{"maps", maps}, {"onlyShowAdjacentMaps", false}, {"type", "world"}};
    return world.dump(4) + "\n";
}

// ---------------------------------------------------------------------------
// The project
// ---------------------------------------------------------------------------

// The tilesets, the 60 rooms, unused.tmx, world.world.
bool tiled_export_files(const unsigned char bytes[WORLD_FILE_SIZE], const std::string &dir,
                         ToolOutputs &files, std::string &err) {
    files.clear();
    if (!add_tilesets(dir, files, err))
        return false;
    for (int r = 0; r < ROOM_COUNT; r++)
        add_file(files, dir + "/" + tiled_room_stem(r) + ".tmx", tiled_room_map(bytes, r));
    add_file(files, dir + "/" + TILED_UNUSED_MAP + ".tmx", unused_map(bytes));
    add_file(files, dir + "/" + TILED_WORLD_FILE, world_layout());
    return true;
}

// Every map name but the .tmx one export writes.
std::vector<std::string> tiled_rival_maps(const std::string &dir) {
    std::vector<std::string> stems, rivals;
    for (int r = 0; r < ROOM_COUNT; r++)
        stems.push_back(tiled_room_stem(r));
    stems.push_back(TILED_UNUSED_MAP);
    for (const std::string &stem : stems)
        for (const char *ext : TILED_MAP_EXTENSIONS)
            if (std::strcmp(ext, ".tmx") != 0)
                rivals.push_back(dir + "/" + stem + ext);
    return rivals;
}

// The folder, then every file made, checked against what is there, written.
bool export_tiled(const unsigned char bytes[WORLD_FILE_SIZE], const std::string &dir, bool force,
                  std::string &err) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        if (mkdir(dir.c_str(), 0777) != 0) {
            err = dir + ": cannot make the folder: " + std::strerror(errno);
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        err = dir + ": is not a folder";
        return false;
    }
    ToolOutputs files;
    if (!tiled_export_files(bytes, dir, files, err))
        return false;
    std::vector<std::string> rivals = tiled_rival_maps(dir);
    if (!force) {
        std::string replaced = first_replaced_file(files, rivals);
        if (!replaced.empty()) {
            bool rival = std::find(rivals.begin(), rivals.end(), replaced) != rivals.end();
            err = rival ? rival_refusal(replaced, "export-tiled")
                        : replace_refusal(replaced, "export-tiled");
            return false;
        }
    } else if (!(err = remove_rivals(rivals)).empty()) {
        return false;
    }
    err = write_outputs(files);
    return err.empty();
}
