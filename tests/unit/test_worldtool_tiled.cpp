/*
 * worldtool export-tiled and import-tiled: every 68810-byte world comes back
 * byte for byte, the project has the shape a designer works with, and a
 * project edited wrongly is refused with one line, the world file untouched.
 * (Tiled's own saving and tmxrasterizer are judged in tests/tiled.)
 */
#include "support/worldtool_fixture.h"

#include "assets/datafiles.h"
#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"

#include <pugixml.hpp>

#include <cstdio>
#include <functional>
#include <random>

namespace {

// Sixty-odd files a project: their flush to disk is the editor's safe
// write, timed by the benchmarks; here it would only make the tests slow.
struct NoSync {
    // file_sync is a global that outlives the test. The destructor turns it on again even when an
    // ASSERT leaves the test early, so later tests in the same process run with flushing on. Keep
    // the object as a named local: a temporary would end at once.
    NoSync() { file_sync = false; }
    ~NoSync() { file_sync = true; }
};

// The world file export-tiled reads.
const char WORLD[] = "world.rom";
// The refusal tests spell this folder and back.rom out in the messages they expect, so a new name
// here has to be changed there too.
const char PROJECT[] = "project";
const char BACK[] = "back.rom";

// Export then import; the imported bytes, or empty with the failure noted.
// Each export replaces the last one's project (--force).
std::vector<unsigned char> round_trip(const std::vector<unsigned char> &world, const std::string &source) {
    // EXPECT is used because this function returns a value, which ASSERT does not allow. A failed
    // step is noted, and the caller's comparison then fails as well.
    EXPECT_TRUE(write_file(WORLD, world));
    ToolRun out = run_worldtool({"export-tiled", WORLD, PROJECT, "--force"});
    EXPECT_EQ(out.status, 0) << out.err;
    // Without this, a failed import would leave the previous world's result in place, and it would
    // be read as if this import had written it.
    std::remove(BACK);
    ToolRun in = run_worldtool({"import-tiled", source, BACK});
    EXPECT_EQ(in.status, 0) << in.err;
    // Neither command prints anything on standard output when it succeeds.
    EXPECT_EQ(out.out + in.out, "");
    return read_file(BACK);
}

// Index of the first differing byte, or -1.
long first_difference(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
    // Different sizes count as a difference at byte 0, so an empty result from a failed import
    // can't pass for equal, and the loop below can index both vectors by the same i.
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i])
            return (long)i;
    return -1;
}

// A room's map as an XML document, changed by `edit`, written back.
void edit_map(const std::string &file, const std::function<void(pugi::xml_node)> &edit) {
    // An ASSERT in this helper ends only the helper: the failure is recorded but the calling test
    // goes on.
    std::string path = std::string(PROJECT) + "/" + file;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    // The node is a handle into doc, so what `edit` changes through it is what gets saved. pugixml
    // ignores a write through an empty handle, so an edit that names a missing node or attribute
    // changes nothing and raises no error.
    edit(doc.child("map"));
    ASSERT_TRUE(doc.save_file(path.c_str()));
}

// The property `name` of `owner`.
pugi::xml_node property(pugi::xml_node owner, const char *name) {
    // If there is no such property the result is an empty node, which tests as false. The shape
    // test relies on this to check that a property was left out.
    return owner.child("properties").find_child_by_attribute("property", "name", name);
}

// The cell layer's gids as CSV with cell `index` set to `gid`.
void set_cell(pugi::xml_node map, int index, const std::string &gid) {
    // Cells are counted row by row in a room 32 wide: index 40 is column 8 of row 1. An index past
    // the last cell leaves the values as they were.
    pugi::xml_node data = map.child("layer").child("data");
    std::string csv = data.text().as_string(), out;
    int at = 0;
    size_t start = 0;
    // The loop runs one step past the end so that the last number, which has no comma after it, is
    // closed as well. The i < csv.size() tests keep that step from reading a character or adding a
    // comma.
    for (size_t i = 0; i <= csv.size(); i++) {
        if (i < csv.size() && csv[i] != ',')
            continue;
        // A field is everything between two commas, so a line break in front of a number belongs
        // to it and goes when that number is replaced.
        out += at == index ? gid : csv.substr(start, i - start);
        if (i < csv.size())
            out += ',';
        start = i + 1;
        at++;
    }
    data.text() = out.c_str();
}

} // namespace

// ---------------------------------------------------------------------------
// Round trips
// ---------------------------------------------------------------------------

TEST_F(WorldToolTest, TiledRoundTripIsByteForByteForEveryKindOfWorld) {
    // 50 worlds make 51 exports of a whole project, counting the one read back through
    // world.world.
    NoSync no_sync;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> worlds;
    // world_bytes() gives the tables as they are now, so the start-up world has to be taken before
    // build_fixture_world() changes them.
    worlds.push_back({"start-up", world_bytes()});
    build_fixture_world();
    worlds.push_back({"fixture", world_bytes()});
    worlds.push_back({"zeros", std::vector<unsigned char>(WORLD_FILE_SIZE, 0)});
    // With 255 everywhere, the monster counts exceed the 8 slots a room has, and the import must
    // still give them back. 251 in the next world is the value that never-written monster entries
    // hold.
    worlds.push_back({"all 255", std::vector<unsigned char>(WORLD_FILE_SIZE, 255)});
    worlds.push_back({"all 251", std::vector<unsigned char>(WORLD_FILE_SIZE, 251)});
    std::vector<unsigned char> ramp(WORLD_FILE_SIZE);
    // 7 shares no factor with 256, so a run of 256 bytes passes through all byte values. Adding i
    // / 256 shifts the next run by one: byte 0 is 0 and byte 256 is 1, so data put back in the
    // wrong block would be noticed.
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = (unsigned char)(i * 7 + i / 256);
    worlds.push_back({"ramp", ramp});
    for (const char *name : {"edited.rom", "full.rom", "longer.rom", "start.rom"}) {
        std::vector<unsigned char> corpus =
            read_file(std::string(ROOMEDIT_SOURCE_DIR) + "/tests/fuzz/corpus/world_file/" + name);
        // The length is checked first because resize would fill a short file with zeros and hide
        // that it is no whole world. For a longer file the resize drops the bytes past the world,
        // which a project does not carry.
        ASSERT_GE(corpus.size(), (size_t)WORLD_FILE_SIZE) << name;
        corpus.resize(WORLD_FILE_SIZE);
        worlds.push_back({name, corpus});
    }
    // The seed is fixed and the standard defines this generator's sequence, so "random 7" is the
    // same world in any run and a failure can be repeated.
    std::mt19937 rng(16);
    for (int n = 0; n < 40; n++) {
        std::vector<unsigned char> w(WORLD_FILE_SIZE);
        for (unsigned char &b : w)
            b = (unsigned char)rng();
        worlds.push_back({"random " + std::to_string(n), w});
    }
    for (const auto &w : worlds) {
        SCOPED_TRACE(w.first);
        // EXPECT lets the remaining worlds run after one fails, and the trace gives its name.
        EXPECT_EQ(first_difference(round_trip(w.second, PROJECT), w.second), -1);
    }
    // The .world file names the same maps.
    EXPECT_EQ(first_difference(round_trip(worlds[1].second, std::string(PROJECT) + "/world.world"),
                               worlds[1].second),
              -1);
}

// ---------------------------------------------------------------------------
// The project's shape
// ---------------------------------------------------------------------------

TEST_F(WorldToolTest, TiledProjectShowsTheRoomAsADesignerSeesIt) {
    build_fixture_world();
    save_tables_as(WORLD);
    // The tool unloads the datafiles it shares with the editor when done:
    // what the checks compare with is taken first.
    PALETTE palette;
    for (int c = 0; c < 256; c++)
        palette[c] = tile_palette()[c];
    // 1 and 255 are the first and last tiles of the sheet, which catches a sheet shifted by one
    // place. 17 and 26 are tiles the fixture room uses.
    const int tiles[] = {1, 17, 26, 254, 255};
    // The pixels are stored by tile, then row, then column. The sheet check at the end reads them
    // back with one running index, so both loops must keep the same order.
    std::vector<int> tile_pixels;
    for (int t : tiles)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                tile_pixels.push_back(getpixel(tile_bitmap(t), x, y));
    ToolRun run = run_worldtool({"export-tiled", WORLD, PROJECT});
    ASSERT_EQ(run.status, 0) << run.err;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file("project/room-10.tmx"));
    pugi::xml_node map = doc.child("map");
    EXPECT_STREQ(map.attribute("width").as_string(), "32");
    EXPECT_STREQ(map.attribute("tilewidth").as_string(), "8");
    // A hash sign, six hex digits and the terminating zero fill the 8 characters exactly.
    char colour[8];
    const RGB &bg = palette[5];
    // Allegro palettes hold colour parts from 0 to 63, while the map wants 0 to 255. _rgb_scale_6
    // is Allegro's own table for that step.
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", _rgb_scale_6[bg.r], _rgb_scale_6[bg.g], _rgb_scale_6[bg.b]);
    EXPECT_STREQ(map.attribute("backgroundcolor").as_string(), colour);
    EXPECT_STREQ(property(map, "name").attribute("value").as_string(),
                 "Cave of \"Tests\"\\x01 back\\\\slash    \\x00");
    EXPECT_EQ(property(map, "background_colour").attribute("value").as_int(), 5);
    EXPECT_EQ(property(map, "room_option").attribute("value").as_int(), 3);
    EXPECT_EQ(property(map, "mark_col").attribute("value").as_int(), 4);
    EXPECT_FALSE(property(map, "other_slots")) << "all zero: left out";

    // Cells: the value is the gid.
    std::string csv = map.child("layer").child("data").text().as_string();
    // Gid 17 is tile 17 although the sheet keeps it at place 16: the tileset's first gid is 1,
    // which makes up for the difference. Gid 0 is an empty cell.
    EXPECT_EQ(csv.substr(0, 7), "\n17,0,0");

    // Monster 1: a tile object of frame 0 at its start cell (10,6), the
    // other fields as properties; its patrol a line along row 6.
    pugi::xml_node monster = map.find_child_by_attribute("objectgroup", "name", "monsters").child("object");
    // The 255 tiles take gids 1 to 255, so monster frames follow from 256, and frame f has gid 256
    // + f.
    EXPECT_EQ(monster.attribute("gid").as_int(), 256);
    EXPECT_EQ(monster.attribute("x").as_int(), 80);
    // Tiled places a tile object by its bottom left corner. A frame is 16 pixels high, so one
    // whose top is at row 6 has y = 48 + 16 = 64.
    EXPECT_EQ(monster.attribute("y").as_int(), 6 * 8 + 16);
    EXPECT_EQ(property(monster, "boundary1_col").attribute("value").as_int(), 5);
    EXPECT_EQ(property(monster, "boundary2_col").attribute("value").as_int(), 20);
    EXPECT_EQ(property(monster, "boundary1_row").attribute("value").as_int(), 6);
    EXPECT_EQ(property(monster, "last_left_frame").attribute("value").as_int(), 1);
    EXPECT_EQ(property(monster, "speed").attribute("value").as_int(), 3);
    EXPECT_EQ(property(monster, "start_direction").attribute("value").as_int(), 1);
    EXPECT_FALSE(property(monster, "start_col")) << "shown by its place";
    pugi::xml_node patrol = map.find_child_by_attribute("objectgroup", "name", "patrols").child("object");
    // The line joins the middles of the boundary cells: column 5 gives 5 * 8 + 4 = 44, and the way
    // to column 20 is 15 * 8 = 120 pixels.
    EXPECT_EQ(patrol.attribute("x").as_int(), 5 * 8 + 4);
    EXPECT_STREQ(patrol.child("polyline").attribute("points").as_string(), "0,0 120,0");

    // The tile sheet: tile t at place t - 1 of 15 columns, its own pixels.
    pugi::xml_document tsx;
    ASSERT_TRUE(tsx.load_file("project/tiles.tsx"));
    EXPECT_EQ(tsx.child("tileset").attribute("tilecount").as_int(), 255);
    EXPECT_EQ(tsx.child("tileset").attribute("columns").as_int(), 15);
    PngPicture sheet;
    ASSERT_TRUE(read_png("project/tiles.png", sheet));
    // 15 columns of 8 pixels are 120, and 255 / 15 = 17 rows of 8 are 136.
    ASSERT_EQ(sheet.bitmap->w, 120);
    ASSERT_EQ(sheet.bitmap->h, 136);
    size_t at = 0;
    for (int t : tiles) {
        // Tile 17 is at place 16, which is column 1 of row 1, so its corner is at (8, 8). Tile 255
        // is at place 254, with its corner at (112, 128).
        int x0 = (t - 1) % 15 * 8, y0 = (t - 1) / 15 * 8, wrong = 0;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                wrong += getpixel(sheet.bitmap, x0 + x, y0 + y) != tile_pixels[at++];
        EXPECT_EQ(wrong, 0) << "tile " << t;
    }
    for (int c = 0; c < 256; c++)
        ASSERT_EQ(sheet.palette[c].g, palette[c].g) << c;
}

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

TEST_F(WorldToolTest, TiledEditsOfMonstersComeBackAsTheirRecords) {
    build_fixture_world();
    // Room 31's only monster gets a twin; room 10 loses its first monster,
    // and its second shows another frame and patrols faster.
    std::vector<unsigned char> world = world_bytes(), want = world;
    ASSERT_TRUE(write_file(WORLD, world));
    ASSERT_EQ(run_worldtool({"export-tiled", WORLD, PROJECT}).status, 0);
    edit_map("room-31.tmx", [](pugi::xml_node m) {
        pugi::xml_node layer = m.find_child_by_attribute("objectgroup", "name", "monsters");
        // The copy goes after the existing object, and the order of the objects decides the slots,
        // so the twin becomes slot 2. It gets no line in the patrols layer: its boundaries are
        // expected from the properties copied with it.
        pugi::xml_node twin = layer.append_copy(layer.child("object"));
        // The copy carries the original's id, and object ids are unique within a Tiled map.
        twin.attribute("id") = 99;
        twin.attribute("x") = 2 * 8;
        twin.attribute("y") = 3 * 8 + 16;
    });
    edit_map("room-10.tmx", [](pugi::xml_node m) {
        pugi::xml_node layer = m.find_child_by_attribute("objectgroup", "name", "monsters");
        layer.remove_child(layer.child("object"));
        // With the first object removed, child("object") now finds what was monster 2.
        pugi::xml_node second = layer.child("object");
        second.attribute("gid") = 256 + 40;
        property(second, "speed").attribute("value") = 2;
        property(m, "neighbour_left").attribute("value") = -3;
    });
    // This is where the room's entries start. Slot s begins s * MONSTER_FIELDS further on and
    // slots count from 1, so the first 12 entries from here are not this room's slot 1.
    const size_t room31 = WORLD_MONSTERS_OFFSET + FIXTURE_EDGE_ROOM * MONSTER_ROOM_STRIDE;
    const size_t room10 = WORLD_MONSTERS_OFFSET + FIXTURE_ROOM * MONSTER_ROOM_STRIDE;
    want[WORLD_COUNTS_OFFSET + FIXTURE_EDGE_ROOM] = 2;
    for (int f = 0; f < MONSTER_FIELDS; f++)
        want[room31 + 2 * MONSTER_FIELDS + f] = world[room31 + MONSTER_FIELDS + f];
    // These two lines must come after the copy loop, which would otherwise put the first monster's
    // start cell back.
    want[room31 + 2 * MONSTER_FIELDS + FIELD_START_COL] = 2;
    want[room31 + 2 * MONSTER_FIELDS + FIELD_START_ROW] = 2; // row 3, stored one lower
    want[WORLD_COUNTS_OFFSET + FIXTURE_ROOM] = 1;
    for (int f = 0; f < MONSTER_FIELDS; f++) {
        // Slot 2's record moves down to slot 1, since the import numbers the objects that are left
        // from 1 without a gap.
        want[room10 + MONSTER_FIELDS + f] = world[room10 + 2 * MONSTER_FIELDS + f];
        want[room10 + 2 * MONSTER_FIELDS + f] = 251; // the freed slot: never written
    }
    want[room10 + MONSTER_FIELDS + FIELD_START_FRAME] = 41; // frame 40, stored one higher
    want[room10 + MONSTER_FIELDS + FIELD_SPEED] = 2;
    // The neighbour was set to -3, which is stored in one byte as 256 - 3 = 253.
    want[FIXTURE_ROOM * ROOM_BLOCK + SLOT_RL] = 253;
    std::remove(BACK);
    ToolRun run = run_worldtool({"import-tiled", PROJECT, BACK});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(first_difference(read_file(BACK), want), -1);
}

// ---------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------

TEST_F(WorldToolTest, TiledImportRefusesBadProjectsAndLeavesTheWorldAlone) {
    NoSync no_sync;
    build_fixture_world();
    std::vector<unsigned char> world = world_bytes();
    // The output file already exists with contents unlike the world's, so a refused import that
    // wrote, emptied or removed it would be seen.
    const std::vector<unsigned char> old_back(WORLD_FILE_SIZE, 42);
    // In the cell cases, index 33 is cell (1,1), and gid 300 is frame 300 - 256 = 44. Gid
    // 2147483674 is tile 26 plus 0x80000000, the bit Tiled sets for a horizontal flip.
    struct Case {
        const char *what;
        std::function<void()> spoil;
        const char *message; // found in the one line of stderr
    } cases[] = {
        {"a tile id no cell holds", [] { edit_map("room-10.tmx", [](pugi::xml_node m) { set_cell(m, 40, "700"); }); },
         "project/room-10.tmx: cell (8,1): tile id 700 is no tile of tiles.tsx"},
        {"a monster frame as a cell",
         [] { edit_map("room-10.tmx", [](pugi::xml_node m) { set_cell(m, 33, "300"); }); },
         "project/room-10.tmx: cell (1,1): holds monster frame 44; a cell holds a tile of tiles.tsx"},
        {"a flipped tile",
         [] { edit_map("room-10.tmx", [](pugi::xml_node m) { set_cell(m, 2, "2147483674"); }); },
         "project/room-10.tmx: cell (2,0): the tile is flipped or rotated"},
        {"an object outside the room",
         [] {
             edit_map("room-10.tmx", [](pugi::xml_node m) {
                 // 300 / 8 is 37.5, which the message reports as cell 38, so places are rounded to
                 // the nearest cell. The last column of a room is 31.
                 m.find_child_by_attribute("objectgroup", "name", "monsters").child("object").attribute("x") = 300;
             });
         },
         "project/room-10.tmx: object 1 \"monster 1\": lies outside the room (cell 38,6)"},
        {"a rotated object",
         [] {
             edit_map("room-10.tmx", [](pugi::xml_node m) {
                 m.find_child_by_attribute("objectgroup", "name", "monsters")
                     .child("object")
                     .append_attribute("rotation") = 90;
             });
         },
         "object 1 \"monster 1\": is rotated"},
        {"a flipped object",
         [] {
             edit_map("room-10.tmx", [](pugi::xml_node m) {
                 // This is gid 256, frame 0, with the flip bit 0x80000000 added. The u keeps it an
                 // unsigned value, as it doesn't fit in an int.
                 m.find_child_by_attribute("objectgroup", "name", "monsters").child("object").attribute("gid") =
                     2147483904u;
             });
         },
         "object 1 \"monster 1\": is flipped"},
        {"a missing map", [] { std::remove("project/room-17.tmx"); }, "project/room-17.tmx: missing"},
        {"a map of the wrong size",
         [] { edit_map("room-31.tmx", [](pugi::xml_node m) { m.attribute("width") = 33; }); },
         "project/room-31.tmx: the map is orthogonal 33 x 16 of 8 x 8; a room is orthogonal 32 x 16 of 8 x 8"},
        {"a second tileset",
         [] {
             edit_map("room-05.tmx", [](pugi::xml_node m) {
                 pugi::xml_node t = m.insert_child_after("tileset", m.child("tileset"));
                 // Cell values are bytes and so reach gid 255 at most. No cell can refer to this
                 // tileset; its mere presence is refused.
                 t.append_attribute("firstgid") = 1000;
                 t.append_attribute("source") = "other.tsx";
             });
         },
         "project/room-05.tmx: uses a second tileset 'other.tsx'"},
        {"a second tile layer",
         [] {
             edit_map("room-05.tmx", [](pugi::xml_node m) {
                 // append_copy returns the new layer, so the copy is renamed and the message can
                 // be seen to name the second layer, not the first.
                 m.append_copy(m.child("layer")).attribute("name") = "more";
             });
         },
         "project/room-05.tmx: has a second tile layer 'more'"},
        {"a background out of range",
         [] { edit_map("room-10.tmx", [](pugi::xml_node m) { property(m, "background_colour").attribute("value") = 256; }); },
         "project/room-10.tmx: property background_colour = 256 is out of range 0..255"},
        {"a neighbour out of range",
         [] { edit_map("room-00.tmx", [](pugi::xml_node m) { property(m, "neighbour_up").attribute("value") = -129; }); },
         "project/room-00.tmx: property neighbour_up = -129 is out of range -128..127"},
        {"a speed not a number",
         [] {
             edit_map("room-10.tmx", [](pugi::xml_node m) {
                 pugi::xml_node o = m.find_child_by_attribute("objectgroup", "name", "monsters").child("object");
                 property(o, "speed").attribute("value") = "fast";
             });
         },
         "object 1 \"monster 1\": property speed = 'fast' is not a whole number"},
        {"a monster without its speed",
         [] {
             edit_map("room-10.tmx", [](pugi::xml_node m) {
                 pugi::xml_node o = m.find_child_by_attribute("objectgroup", "name", "monsters").child("object");
                 // The property has to be removed through its direct parent, the properties node;
                 // remove_child on the object itself would find no such child.
                 o.child("properties").remove_child(property(o, "speed"));
             });
         },
         "object 1 \"monster 1\": has no property speed"},
        {"a name too long",
         [] {
             edit_map("room-10.tmx", [](pugi::xml_node m) {
                 // The name is 38 characters long and a room's name has 32 bytes. It is refused,
                 // not cut short.
                 property(m, "name").attribute("value") = "A name that is far too long for a room";
             });
         },
         "project/room-10.tmx: property name is longer than 32 bytes"},
        {"a name outside ASCII",
         [] { edit_map("room-10.tmx", [](pugi::xml_node m) { property(m, "name").attribute("value") = "Caf\xc3\xa9"; }); },
         "project/room-10.tmx: property name holds a character outside printable ASCII; write its byte as \\xNN"},
        {"a count above eight without its eight slots",
         [] { edit_map("room-10.tmx", [](pugi::xml_node m) { m.child("properties").append_copy(property(m, "room_option")).attribute("name") = "monster_count"; }); },
         "project/room-10.tmx: property monster_count = 3 is for a count above 8 with all eight slots as objects"},
        {"a room in two formats",
         [] { ASSERT_TRUE(write_file("project/room-12.json", read_file("project/room-12.tmx"))); },
         "project/room-12: both room-12.tmx and room-12.json are there; keep one"},
        {"nine monsters",
         [] {
             edit_map("room-10.tmx", [](pugi::xml_node m) {
                 pugi::xml_node layer = m.find_child_by_attribute("objectgroup", "name", "monsters");
                 // The room starts with two monsters, so seven copies make nine, one more than its
                 // slots.
                 for (int i = 0; i < 7; i++)
                     layer.append_copy(layer.child("object"));
             });
         },
         "project/room-10.tmx: holds 9 monsters; a room has 8 slots"},
        {"bytes that are not base64",
         [] {
             // The asterisk is not in the base64 alphabet, so decoding itself fails. The next case
             // uses valid base64 of the wrong length: four characters carry 4 * 6 = 24 bits, or 3
             // bytes, where ten counts are due.
             edit_map("unused.tmx", [](pugi::xml_node m) { property(m, "counts_60_69").attribute("value") = "AA*A"; });
         },
         "project/unused.tmx: property counts_60_69 is not base64"},
        {"bytes of the wrong length",
         [] {
             edit_map("unused.tmx", [](pugi::xml_node m) { property(m, "counts_60_69").attribute("value") = "AAAA"; });
         },
         "project/unused.tmx: property counts_60_69 holds 3 bytes, not 10"},
        {"layer data that does not inflate",
         [] {
             edit_map("room-03.tmx", [](pugi::xml_node m) {
                 pugi::xml_node data = m.child("layer").child("data");
                 // The text below is valid base64 for six zero bytes, which don't form a zlib
                 // stream. The import thus gets past the decoding and fails at the inflating.
                 // Encoding is already there and is overwritten; compression has to be added.
                 data.attribute("encoding") = "base64";
                 data.append_attribute("compression") = "zlib";
                 data.text() = "AAAAAAAA";
             });
         },
         "project/room-03.tmx: layer 'cells': its layer data does not inflate (zlib)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh export for each case keeps the spoiled files of one, such as the extra
        // room-12.json, from causing the refusal of the next.
        remove_folder(PROJECT);
        ASSERT_TRUE(write_file(WORLD, world));
        ASSERT_EQ(run_worldtool({"export-tiled", WORLD, PROJECT}).status, 0);
        // Spoiling must come between the export, which writes the files it changes, and the
        // import, which reads them.
        c.spoil();
        ASSERT_TRUE(write_file(BACK, old_back));
        ToolRun run = run_worldtool({"import-tiled", PROJECT, BACK});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first newline being the last character means that the message is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_NE(run.err.find("(back.rom not written)"), std::string::npos) << run.err;
        EXPECT_EQ(read_file(BACK), old_back);
    }
}

TEST_F(WorldToolTest, TiledCommandsNeverWriteOverTheirInputs) {
    save_tables_as(WORLD);
    ASSERT_EQ(run_worldtool({"export-tiled", WORLD, PROJECT}).status, 0);
    std::vector<unsigned char> map = read_file("project/room-00.tmx");
    ToolRun in = run_worldtool({"import-tiled", PROJECT, "project/room-00.tmx"});
    EXPECT_EQ(in.status, 2);
    EXPECT_NE(in.err.find("project/room-00.tmx: is a file of the project being imported"), std::string::npos)
        << in.err;
    EXPECT_EQ(read_file("project/room-00.tmx"), map);

    // A world's bytes are put under a name that the export itself writes, so the input file is
    // also one of its outputs. The command has to notice this before it writes anything, or the
    // world would be lost.
    ASSERT_TRUE(write_file("project/unused.tmx", world_bytes()));
    ToolRun out = run_worldtool({"export-tiled", "project/unused.tmx", PROJECT});
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.err.find("is the world file being exported"), std::string::npos) << out.err;
    EXPECT_EQ(read_file("project/unused.tmx"), world_bytes());

    ASSERT_TRUE(write_file("a-file", {1}));
    // The target exists as an ordinary file, so no project folder can be made under that name.
    out = run_worldtool({"export-tiled", WORLD, "a-file"});
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.err.find("a-file: is not a folder"), std::string::npos) << out.err;
}
