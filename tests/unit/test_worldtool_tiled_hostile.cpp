/*
 * import-tiled on hostile projects: members of the wrong type, numbers no
 * int holds, nesting without end, files that are pipes, devices, links out
 * of the folder or far too large, files swapped while the import runs, and
 * world outputs that are part of the project or cannot be written.  Each
 * ends in one line naming the map and what is wrong, the world output left
 * as it was, or (for a shared tileset outside the folder) in a world.
 */
#include "support/scratch_mounts.h"
#include "support/worldtool_fixture.h"

#include "world/file_io.h"
#include "world/world_file.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

// Sixty-odd files a project: their flush to disk would only slow the tests.
struct NoSync {
    // Holds for the lifetime of one object. The destructor sets the flag to true, not to what it
    // was before, so one NoSync inside the life of another would switch flushing back on too
    // early.
    NoSync() { file_sync = false; }
    ~NoSync() { file_sync = true; }
};

// Relative names, resolved against the current directory, which the tests take to be the fixture's
// scratch folder. The mount test depends on that too: it makes "full" by its relative name and
// mounts it as folder + "/full".
const char WORLD[] = "world.rom";
const char PROJECT[] = "project";
const char OUT[] = "out.rom";

// A property value as Tiled's JSON has it: ints as numbers, the rest text.
Json json_property(pugi::xml_node p) {
    // TMX may leave the type off a text property, hence the default "string". For example
    // type="int" value="3" becomes the number 3, while a property without a type, or of another
    // type, keeps its value as text.
    Json j = {{"name", p.attribute("name").as_string()}, {"type", p.attribute("type").as_string("string")}};
    if (std::string(p.attribute("type").as_string()) == "int")
        j["value"] = p.attribute("value").as_int();
    else
        j["value"] = p.attribute("value").as_string();
    return j;
}

// The properties of a TMX element as a JSON list.
Json json_properties(pugi::xml_node owner) {
    // Starts as an explicit array, so an element without properties gives [] and not null. A
    // missing "properties" child is an empty node in pugixml, and the loop then runs zero times.
    Json list = Json::array();
    for (pugi::xml_node p : owner.child("properties").children("property"))
        list.push_back(json_property(p));
    return list;
}

// An exported room map (TMX) as the JSON map Tiled would save of it.
Json json_of_tmx(const std::string &path) {
    pugi::xml_document doc;
    // EXPECT and not ASSERT, because gtest's fatal checks need a function returning void. After a
    // failed load the code goes on with empty nodes and returns a map without layers.
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    pugi::xml_node map = doc.child("map");
    // The braces become a JSON object because each inner pair starts with text. "infinite" is
    // written as false whatever the TMX says, and the two lists start as empty arrays so that they
    // exist even if nothing is added.
    Json j = {{"type", "map"},
              {"orientation", map.attribute("orientation").as_string()},
              {"width", map.attribute("width").as_int()},
              {"height", map.attribute("height").as_int()},
              {"tilewidth", map.attribute("tilewidth").as_int()},
              {"tileheight", map.attribute("tileheight").as_int()},
              {"infinite", false},
              {"properties", json_properties(map)},
              {"tilesets", Json::array()},
              {"layers", Json::array()}};
    // Carries over just the reference to an outside tileset file. A tileset embedded in the TMX
    // would lose its contents here.
    for (pugi::xml_node t : map.children("tileset"))
        j["tilesets"].push_back({{"firstgid", t.attribute("firstgid").as_int()}, {"source", t.attribute("source").as_string()}});
    // Walks the children in document order, not by tag, so the layers keep their places. The tests
    // below count on that: index 0 is "cells" and index 1 is "monsters". Other tags, such as the
    // tilesets and properties handled above, are passed over.
    for (pugi::xml_node l : map.children()) {
        std::string tag = l.name();
        if (tag == "layer") {
            Json data = Json::array();
            std::string csv = l.child("data").text().as_string();
            // Splits at the commas. For "7,8" the first piece runs from 0 to the comma at 1, and
            // the second starts at 2, finds no comma, takes the rest and sets `at` to the size,
            // which ends the loop. stoul skips the line breaks before a number, but throws on a
            // piece without digits, such as a line break after a last comma.
            for (size_t at = 0; at < csv.size();) {
                size_t end = csv.find(',', at);
                data.push_back(std::stoul(csv.substr(at, end == std::string::npos ? end : end - at)));
                at = end == std::string::npos ? csv.size() : end + 1;
            }
            j["layers"].push_back({{"type", "tilelayer"},
                                   {"name", l.attribute("name").as_string()},
                                   {"width", l.attribute("width").as_int()},
                                   {"height", l.attribute("height").as_int()},
                                   {"data", data}});
        } else if (tag == "objectgroup") {
            Json objects = Json::array();
            for (pugi::xml_node o : l.children("object")) {
                Json obj = {{"id", o.attribute("id").as_int()},
                            {"name", o.attribute("name").as_string()},
                            {"x", o.attribute("x").as_double()},
                            {"y", o.attribute("y").as_double()},
                            {"properties", json_properties(o)}};
                // Copied just when the TMX has it, since a missing gid and a gid of 0 are
                // different things to an importer. It is read as unsigned because Tiled keeps flip
                // flags in the top bits of a gid.
                if (o.attribute("gid"))
                    obj["gid"] = o.attribute("gid").as_uint();
                if (o.attribute("height"))
                    obj["height"] = o.attribute("height").as_double();
                objects.push_back(obj);
            }
            j["layers"].push_back({{"type", "objectgroup"}, {"name", l.attribute("name").as_string()}, {"objects", objects}});
        }
    }
    return j;
}

// Text into a file.
void put(const std::string &path, const std::string &text) {
    // An ASSERT in a helper leaves the helper, not the test that called it. The failure is still
    // recorded, but the calling test runs on with the file as it was.
    ASSERT_TRUE(write_file(path, std::vector<unsigned char>(text.begin(), text.end()))) << path;
}

// The text of a file.
std::string text_of(const std::string &path) {
    std::vector<unsigned char> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// Room `stem`'s map replaced by its JSON form, changed by `edit`.
void json_map(const std::string &stem, const std::function<void(Json &)> &edit) {
    std::string tmx = std::string(PROJECT) + "/" + stem + ".tmx";
    // The TMX has to be read before it is removed. It is removed so that the room has a single map
    // in the folder, the JSON one, and the importer cannot pick up the unchanged TMX instead.
    Json j = json_of_tmx(tmx);
    edit(j);
    std::remove(tmx.c_str());
    put(std::string(PROJECT) + "/" + stem + ".json", j.dump(1));
}

// Room `stem`'s TMX text with the first `from` replaced by `to`.
void tmx_edit(const std::string &stem, const std::string &from, const std::string &to) {
    std::string path = std::string(PROJECT) + "/" + stem + ".tmx";
    std::string text = text_of(path);
    size_t at = text.find(from);
    // Stops a case from passing or failing on an unchanged map when the exporter's wording has
    // moved. As just the first match is replaced, `from` has to be long enough for its first match
    // to be the intended one.
    ASSERT_NE(at, std::string::npos) << from;
    put(path, text.replace(at, from.size(), to));
}

// `n` brackets opened and closed: an array nested `n` deep.
std::string nested(size_t n) { return std::string(n, '[') + std::string(n, ']'); }

// One line on stderr, the trouble status, `message` in it.
void expect_refusal(const ToolRun &run, const std::string &message) {
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // The first line break has to be the last character, which means exactly one line. Empty
    // output would slip through here, as npos equals 0 - 1 in size_t, but the search for the
    // message above has already failed then.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_LT(run.err.size(), 400u) << "a short line: " << run.err;
}

// Makes a FIFO at `path`.
void make_fifo(const std::string &path) {
    // mkfifo does not replace an existing file but fails with EEXIST, so the exported file has to
    // go first. The result of remove is not checked, since the path may be new.
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

// Makes a symbolic link at `path` to `target`.
void make_link(const std::string &target, const std::string &path) {
    // symlink fails on an existing path as well. The target is stored as text and, if relative, is
    // resolved from the folder the link lies in, not from the current directory.
    std::remove(path.c_str());
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

// Gives each test a world file on disk to export from, and the same bytes in `world` to compare an
// import with. gtest builds a new object for each test, so neither the bytes nor the NoSync
// setting carry over.
class TiledHostileTest : public WorldToolTest {
  protected:
    NoSync no_sync;
    std::vector<unsigned char> world;

    void SetUp() override {
        WorldToolTest::SetUp();
        build_fixture_world();
        world = world_bytes();
        // A fatal failure in SetUp makes gtest leave out the test body, so the tests may take it
        // that WORLD exists and equals `world`.
        ASSERT_TRUE(write_file(WORLD, world));
    }

    // The fixture world exported afresh.
    void fresh_project() {
        // Removes the whole folder, because exporting over a spoiled project could leave strays
        // such as room-10.json from an earlier case. Files that a test makes outside PROJECT are
        // not touched and are that test's own to remove.
        remove_folder(PROJECT);
        ASSERT_EQ(run_worldtool({"export-tiled", WORLD, PROJECT}).status, 0);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Maps that lie about their members
// ---------------------------------------------------------------------------

TEST_F(TiledHostileTest, JsonMembersOfTheWrongTypeAreRefusedByName) {
    // The fixture is right: a room saved as JSON imports as its TMX did.
    fresh_project();
    // Converts two rooms without any edit first. Were json_of_tmx itself wrong, the refusals below
    // could come from the conversion and not from the one member each case spoils.
    json_map("room-10", [](Json &) {});
    json_map("room-31", [](Json &) {});
    ASSERT_EQ(run_worldtool({"import-tiled", PROJECT, OUT}).status, 0);
    EXPECT_EQ(read_file(OUT), world);

    // A filler with the size of a world but not its contents. Comparing OUT with it after a
    // refusal shows both a partial write and a complete one.
    const std::vector<unsigned char> old_out(WORLD_FILE_SIZE, 42);
    // The return type is spelled out so that the lambda gives a reference into `j`; without it the
    // edit would change a copy. If no layer has the name, the map itself is returned, the edit
    // lands there, and the case fails on its message.
    auto layer = [](Json &j, const char *name) -> Json & {
        for (Json &l : j["layers"])
            if (l["name"] == name)
                return l;
        return j;
    };
    // Messages count from one where the edits index from zero, so properties[0] is "property 1".
    // An element is called by its name once that is known to be text, and by its number when the
    // name itself is spoiled: the same layer is 'cells' in one case and "layer 1" in another.
    // "object 3" is the number pushed after the room's two monsters.
    struct Case {
        const char *what;
        std::function<void(Json &)> edit;
        const char *message;
    } cases[] = {
        {"a map type that is a number", [](Json &j) { j["type"] = 5; },
         "project/room-10.json: member \"type\" is a number, not text"},
        {"a layer name that is a number", [&](Json &j) { layer(j, "cells")["name"] = 3; },
         "project/room-10.json: layer 1: member \"name\" is a number, not text"},
        {"a layer name that is null", [&](Json &j) { layer(j, "monsters")["name"] = nullptr; },
         "project/room-10.json: layer 2: member \"name\" is null, not text"},
        {"infinite as text", [](Json &j) { j["infinite"] = "no"; },
         "project/room-10.json: member \"infinite\" is text, not true or false"},
        {"a compression that is a number",
         [&](Json &j) {
             // The list of tile ids is swapped for text as well, because in Tiled's format a
             // compression belongs to data stored as text, not to a plain list.
             Json &cells = layer(j, "cells");
             cells["data"] = "AAAA";
             cells["compression"] = 1;
         },
         "project/room-10.json: layer 'cells': member \"compression\" is a number, not text"},
        {"a property type that is a number", [](Json &j) { j["properties"][1]["type"] = 5; },
         "project/room-10.json: property 'background_colour': member \"type\" is a number, not text"},
        {"a property name that is a list", [](Json &j) { j["properties"][0]["name"] = Json::array(); },
         "project/room-10.json: property 1: member \"name\" is a list, not text"},
        {"a number among the layers", [](Json &j) { j["layers"].push_back(7); },
         "project/room-10.json: layer 4 is a number, not an object"},
        {"a number among the tilesets", [](Json &j) { j["tilesets"].push_back(7); },
         "project/room-10.json: tileset 3 is a number, not an object"},
        {"a number among the objects", [&](Json &j) { layer(j, "monsters")["objects"].push_back(7); },
         "project/room-10.json: layer 'monsters': object 3 is a number, not an object"},
        {"layers that are an object", [](Json &j) { j["layers"] = Json::object(); },
         "project/room-10.json: member \"layers\" is an object, not a list"},
        {"properties that are text", [](Json &j) { j["properties"] = "many"; },
         "project/room-10.json: member \"properties\" is text, not a list"},
        {"a tileset source that is a number", [](Json &j) { j["tilesets"][0]["source"] = 5; },
         "project/room-10.json: tileset 1: member \"source\" is a number, not text"},
        {"an object name that is true", [&](Json &j) { layer(j, "monsters")["objects"][0]["name"] = true; },
         "project/room-10.json: layer 'monsters': object 1: member \"name\" is true or false, not text"},
        {"an object x that is text", [&](Json &j) { layer(j, "monsters")["objects"][0]["x"] = "96"; },
         "project/room-10.json: layer 'monsters': object 1: member \"x\" is text, not a number"},
        {"a width that is a list", [](Json &j) { j["width"] = Json::array({32}); },
         "project/room-10.json: member \"width\" is a list, not a number"},
        {"a cell that is a list", [&](Json &j) { layer(j, "cells")["data"][5] = Json::array({1}); },
         "project/room-10.json: layer 'cells': its data holds a list, not a tile id"},
        {"a cell that is an object", [&](Json &j) { layer(j, "cells")["data"][5] = Json::object(); },
         "project/room-10.json: layer 'cells': its data holds an object, not a tile id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils the project on disk, so each needs a new export. OUT is rewritten too,
        // so that a case that wrongly wrote it does not make the later ones fail with it.
        fresh_project();
        json_map("room-10", c.edit);
        ASSERT_TRUE(write_file(OUT, old_out));
        expect_refusal(run_worldtool({"import-tiled", PROJECT, OUT}), c.message);
        EXPECT_EQ(read_file(OUT), old_out);
    }

    // The .world file's list is checked the same way.
    struct WorldCase {
        // The export lists 60 maps, one for each room, so index 3 is "map 4" and pushing a copy of
        // the first entry makes 61. These cases import the .world file itself, so that its list
        // decides which maps are read.
        const char *what;
        std::function<void(Json &)> edit;
        const char *message;
    } world_cases[] = {
        {"a file name that is a number", [](Json &w) { w["maps"][0]["fileName"] = 5; },
         "project/world.world: map 1: member \"fileName\" is not text"},
        {"a map entry that is a number", [](Json &w) { w["maps"][3] = 5; }, "project/world.world: map 4 is not an object"},
        {"a map without its file name", [](Json &w) { w["maps"][2].erase("fileName"); },
         "project/world.world: map 3 has no member \"fileName\""},
        {"more maps than rooms", [](Json &w) { w["maps"].push_back(w["maps"][0]); },
         "project/world.world: lists 61 maps; a world has 60 rooms"},
    };
    for (const WorldCase &c : world_cases) {
        SCOPED_TRACE(c.what);
        fresh_project();
        Json w = Json::parse(text_of("project/world.world"));
        c.edit(w);
        put("project/world.world", w.dump());
        ASSERT_TRUE(write_file(OUT, old_out));
        expect_refusal(run_worldtool({"import-tiled", "project/world.world", OUT}), c.message);
        EXPECT_EQ(read_file(OUT), old_out);
    }
}

TEST_F(TiledHostileTest, NumbersNoIntHoldsAreRefusedBeforeTheyAreConverted) {
    const std::vector<unsigned char> old_out(WORLD_FILE_SIZE, 42);
    // Reaches the first monster by position: layer index 1, object index 0. This relies on
    // json_of_tmx keeping the layers in document order.
    auto monster = [](Json &j) -> Json & { return j["layers"][1]["objects"][0]; };
    const std::string in_range = " is not a whole number in ";
    // Converting a double outside the range of int is undefined in C++, so the range has to be
    // checked first. The whole numbers are chosen to look right once cut to 32 bits: 4294967328 is
    // 2^32 + 32 and would turn into the proper width 32, and 4294967554 is 2^32 + 258. An x may be
    // any number, so 1e300 passes as one and is refused later for its place: divided by 8 pixels a
    // cell it is cell 1.25e+299.
    struct Case {
        const char *what;
        std::function<void(Json &)> edit;
        std::string message;
    } cases[] = {
        {"a width of 1e300", [](Json &j) { j["width"] = 1e300; },
         "project/room-10.json: member \"width\" = 1e+300" + in_range + "-2147483648..2147483647"},
        {"a height of -1e19", [](Json &j) { j["height"] = -1e19; }, "member \"height\" = -1e+19" + in_range},
        {"a width of -1.5", [](Json &j) { j["width"] = -1.5; }, "member \"width\" = -1.5" + in_range},
        {"a width past an int", [](Json &j) { j["width"] = 4294967328LL; }, "member \"width\" = 4294967328" + in_range},
        {"a first gid of 1e300", [](Json &j) { j["tilesets"][0]["firstgid"] = 1e300; },
         "project/room-10.json: tileset 1: member \"firstgid\" = 1e+300" + in_range + "0..4294967295"},
        {"a first gid of -1", [](Json &j) { j["tilesets"][0]["firstgid"] = -1; },
         "tileset 1: member \"firstgid\" = -1" + in_range},
        {"a tile count of -1.5",
         [](Json &j) {
             // Replaces the whole entry by an embedded tileset, without a source, so that the tile
             // count is given in the map itself.
             j["tilesets"][0] = {{"firstgid", 1}, {"name", "tiles"}, {"tilecount", -1.5}};
         },
         "tileset 1: member \"tilecount\" = -1.5" + in_range},
        {"a gid of -1e19", [&](Json &j) { monster(j)["gid"] = -1e19; },
         "layer 'monsters': object 1: member \"gid\" = -1e+19" + in_range + "0..4294967295"},
        {"a gid past 32 bits", [&](Json &j) { monster(j)["gid"] = 4294967554ULL; },
         "object 1: member \"gid\" = 4294967554" + in_range},
        {"an id of 1e300", [&](Json &j) { monster(j)["id"] = 1e300; },
         "layer 'monsters': object 1: member \"id\" = 1e+300" + in_range},
        {"an x of 1e300 (outside the room)", [&](Json &j) { monster(j)["x"] = 1e300; },
         "object 1 \"monster 1\": lies outside the room (cell 1.25e+299,"},
        {"a y of -1e300", [&](Json &j) { monster(j)["y"] = -1e300; }, "object 1 \"monster 1\": lies outside the room"},
        {"a float property of 1e300",
         [&](Json &j) { monster(j)["properties"][7] = {{"name", "speed"}, {"type", "float"}, {"value", 1e300}}; },
         "object 1 \"monster 1\": property speed = '1e+300' is not a whole number"},
        {"a cell of 2^32", [](Json &j) { j["layers"][0]["data"][3] = 4294967296ULL; },
         "layer 'cells': its data holds 4294967296, not a tile id"},
        {"a cell of -1", [](Json &j) { j["layers"][0]["data"][3] = -1; },
         "layer 'cells': its data holds -1, not a tile id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh_project();
        json_map("room-10", c.edit);
        ASSERT_TRUE(write_file(OUT, old_out));
        expect_refusal(run_worldtool({"import-tiled", PROJECT, OUT}), c.message);
        EXPECT_EQ(read_file(OUT), old_out);
    }

    // TMX attributes and properties, checked as text before conversion.
    struct TmxCase {
        const char *what;
        const char *from, *to;
        std::string message;
    } tmx_cases[] = {
        {"a width of 1e300", "width=\"32\"", "width=\"1e300\"",
         "project/room-10.tmx: attribute width = '1e300'" + in_range},
        {"a width of 32.5", "width=\"32\"", "width=\"32.5\"", "attribute width = '32.5'" + in_range},
        {"a first gid of -1e19", "firstgid=\"1\"", "firstgid=\"-1e19\"",
         "project/room-10.tmx: tileset 1: attribute firstgid = '-1e19'" + in_range + "0..4294967295"},
        {"a gid past 32 bits", "gid=\"256\" x=", "gid=\"4294967552\" x=",
         "layer 'monsters': object 1: attribute gid = '4294967552'" + in_range},
        {"an id of -1.5", "id=\"1\" name=\"monster 1\"", "id=\"-1.5\" name=\"monster 1\"",
         "layer 'monsters': object 1: attribute id = '-1.5'" + in_range},
        {"an x that is no number", "x=\"80\"", "x=\"nan\"", "layer 'monsters': object 1: attribute x = 'nan' is not a number"},
        {"a y of 1e999", "y=\"64\"", "y=\"1e999\"", "attribute y = '1e999' is not a number"},
        {"a float property of 1e300", "name=\"speed\" type=\"int\" value=\"3\"", "name=\"speed\" type=\"float\" value=\"1e300\"",
         "property speed = '1e300' is not a whole number"},
        {"a float property of NaN", "name=\"speed\" type=\"int\" value=\"3\"", "name=\"speed\" type=\"float\" value=\"nan\"",
         "property speed = 'nan' is not a whole number"},
        {"infinite of 2", "infinite=\"0\"", "infinite=\"2\"", "attribute infinite = '2'" + in_range + "0..1"},
    };
    for (const TmxCase &c : tmx_cases) {
        SCOPED_TRACE(c.what);
        fresh_project();
        tmx_edit("room-10", c.from, c.to);
        ASSERT_TRUE(write_file(OUT, old_out));
        expect_refusal(run_worldtool({"import-tiled", PROJECT, OUT}), c.message);
        EXPECT_EQ(read_file(OUT), old_out);
    }
}

// ---------------------------------------------------------------------------
// Maps that would cost without end
// ---------------------------------------------------------------------------

TEST_F(TiledHostileTest, DeepNestingHugeFilesAndEndlessListsAreRefusedCheaply) {
    const std::vector<unsigned char> old_out(WORLD_FILE_SIZE, 42);
    // The three lists each pass their limit without counting what the room already has: 300
    // objects against 256, 40 layers against 32, 9 tilesets against 8. The pieces are well formed,
    // so their number is what gets refused.
    std::string objects;
    for (int i = 0; i < 300; i++)
        objects += "<object id=\"" + std::to_string(100 + i) + "\" x=\"0\" y=\"0\"/>";
    std::string layers;
    for (int i = 0; i < 40; i++)
        layers += "<imagelayer name=\"picture\"/>";
    std::string tilesets;
    for (int i = 0; i < 9; i++)
        tilesets += "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>";
    // These edits work on the text of the files, not on a parsed map. The size cases use 300 << 10
    // = 307200 bytes against a limit of 262144, and the padding of the map is an XML comment, so
    // that nothing but its size is wrong with it.
    struct Spoil {
        const char *what;
        std::function<void()> spoil;
        std::string message;
    } spoils[] = {
        {"layer data nested 100000 deep",
         [] {
             // Puts a placeholder in the JSON and then swaps its three characters, the quotes and
             // the @, for raw brackets. Building the value as Json would mean dumping it too, and
             // that recurses once for each level, so the test itself could run out of stack.
             json_map("room-10", [](Json &j) { j["layers"][0]["data"] = "@"; });
             std::string path = std::string(PROJECT) + "/room-10.json";
             std::string text = text_of(path);
             put(path, text.replace(text.find("\"@\""), 3, nested(100000)));
         },
         "project/room-10.json: nests deeper than 32 levels"},
        {"a property value nested 40 deep",
         [] {
             // Just past the limit of 32, and in a property value instead of layer data: the check
             // has to cover the whole file, and not just depths that would exhaust the stack.
             json_map("room-10", [](Json &j) { j["properties"][0]["value"] = "@"; });
             std::string path = std::string(PROJECT) + "/room-10.json";
             std::string text = text_of(path);
             put(path, text.replace(text.find("\"@\""), 3, nested(40)));
         },
         "project/room-10.json: nests deeper than 32 levels"},
        {"a world file nested 100000 deep", [] { put("project/world.world", "{\"maps\":" + nested(100000) + "}"); },
         "project/world.world: nests deeper than 32 levels"},
        {"a map past the size limit",
         [] { tmx_edit("room-10", "<properties>", "<!--" + std::string(300 << 10, ' ') + "--><properties>"); },
         "project/room-10.tmx: holds more than 256 KiB; no file of a room's project is that large"},
        {"a tileset past the size limit", [] { put("project/tiles.tsx", std::string(300 << 10, ' ')); },
         "project/room-00.tmx: its tileset tiles.tsx holds more than 256 KiB"},
        {"300 objects in a layer", [&] { tmx_edit("room-10", "</objectgroup>", objects + "</objectgroup>"); },
         "project/room-10.tmx: layer 'monsters': holds more than 256 objects"},
        {"40 layers", [&] { tmx_edit("room-10", "</map>", layers + "</map>"); }, "project/room-10.tmx: holds more than 32 layers"},
        {"9 tilesets", [&] { tmx_edit("room-10", "<layer", tilesets + "<layer"); },
         "project/room-10.tmx: holds more than 8 tilesets"},
        {"a name of 100000 characters and a new line",
         [] {
             // The name alone is not refused. The second edit makes the layer 33 cells wide, which
             // brings out a message that quotes the name, and the quote has to be cut short. The
             // closing > in that edit picks the layer's tag, whose attributes end with the height.
             tmx_edit("room-10", "name=\"cells\"", "name=\"" + std::string(100000, 'c') + "&#10;\"");
             tmx_edit("room-10", "width=\"32\" height=\"16\">", "width=\"33\" height=\"16\">");
         },
         "project/room-10.tmx: layer 'cccccccccccccccccccccccccccccccccccccccccccccccc...' is not 32 x 16 cells"},
        {"a name with a new line in it",
         [] {
             // Here the name is short, so its line break falls within the quoted part and has to
             // appear as \x0A. Printed as it is, it would split the message and fail the one-line
             // check.
             tmx_edit("room-10", "name=\"cells\"", "name=\"two&#10;lines\"");
             tmx_edit("room-10", "width=\"32\" height=\"16\">", "width=\"33\" height=\"16\">");
         },
         "project/room-10.tmx: layer 'two\\x0Alines' is not 32 x 16 cells"},
    };
    for (const Spoil &c : spoils) {
        SCOPED_TRACE(c.what);
        fresh_project();
        c.spoil();
        ASSERT_TRUE(write_file(OUT, old_out));
        // The source depends on the wording of `what`: a case whose description contains "world
        // file" is imported through the .world file, the others through the folder. Keep that in
        // mind when renaming or adding a case.
        std::string source = std::string(c.what).find("world file") != std::string::npos ? "project/world.world" : PROJECT;
        expect_refusal(run_worldtool({"import-tiled", source, OUT}), c.message);
        EXPECT_EQ(read_file(OUT), old_out);
    }
}

// ---------------------------------------------------------------------------
// Files that are not what their names say
// ---------------------------------------------------------------------------

TEST_F(TiledHostileTest, EveryInputIsARegularFileWithinTheLimitWhereverItIs) {
    const std::vector<unsigned char> old_out(WORLD_FILE_SIZE, 42);
    const std::string not_regular = "is not a regular file (a pipe, a device or a socket)";
    // Opening a FIFO for reading waits for a writer, and /dev/zero has no end, so an importer that
    // opens or reads without looking at the kind of file would hang here, not merely give a wrong
    // message. A spoiled tileset that the rooms share is reported against room-00, the first map
    // to use it.
    struct Case {
        const char *what;
        std::function<void()> spoil;
        std::string source, message;
    } cases[] = {
        {"a map that is a FIFO", [] { make_fifo("project/room-03.tmx"); }, PROJECT, "project/room-03.tmx: " + not_regular},
        {"a map linked to /dev/zero", [] { make_link("/dev/zero", "project/room-03.tmx"); }, PROJECT,
         "project/room-03.tmx: " + not_regular},
        {"a map that is a folder",
         [] {
             // mkdir fails on an existing name, so the exported map has to go first.
             std::remove("project/room-03.tmx");
             ASSERT_EQ(mkdir("project/room-03.tmx", 0755), 0);
         },
         PROJECT, "project/room-03.tmx: is a folder, not a file"},
        {"a tileset linked to /dev/zero", [] { make_link("/dev/zero", "project/tiles.tsx"); }, PROJECT,
         "project/room-00.tmx: its tileset tiles.tsx " + not_regular},
        {"a tileset that is a FIFO", [] { make_fifo("project/monsters.tsx"); }, PROJECT,
         "project/room-00.tmx: its tileset monsters.tsx " + not_regular},
        {"a tileset source of /dev/urandom",
         [] { tmx_edit("room-05", "source=\"tiles.tsx\"", "source=\"/dev/urandom\""); }, PROJECT,
         "project/room-05.tmx: its tileset /dev/urandom " + not_regular},
        {"a shared tileset past the limit",
         [] {
             ASSERT_EQ(mkdir("shared", 0755), 0);
             // The source in the map is relative to the map's folder, so ../shared is a folder
             // beside the project. Lying outside it does not lift the size limit.
             put("shared/tiles.tsx", std::string(300 << 10, ' '));
             tmx_edit("room-05", "source=\"tiles.tsx\"", "source=\"../shared/tiles.tsx\"");
         },
         PROJECT, "project/room-05.tmx: its tileset ../shared/tiles.tsx holds more than 256 KiB"},
        {"a world file that is a FIFO", [] { make_fifo("project/world.world"); }, "project/world.world",
         "project/world.world: " + not_regular},
        {"a listed map outside the folder that is a FIFO",
         [] {
             ASSERT_EQ(mkdir("elsewhere", 0755), 0);
             make_fifo("elsewhere/room-07.tmx");
             std::string w = text_of("project/world.world");
             // 13 is the length of "room-07.tmx" with its two quotes. The listed name is joined to
             // the folder of the .world file, which is why the message has project/../elsewhere.
             put("project/world.world", w.replace(w.find("\"room-07.tmx\""), 13, "\"../elsewhere/room-07.tmx\""));
         },
         "project/world.world", "project/../elsewhere/room-07.tmx: " + not_regular},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh_project();
        // fresh_project clears just PROJECT. A "shared" or "elsewhere" left by an earlier case
        // would make that case's mkdir fail.
        remove_folder("shared");
        remove_folder("elsewhere");
        c.spoil();
        ASSERT_TRUE(write_file(OUT, old_out));
        expect_refusal(run_worldtool({"import-tiled", c.source, OUT}), c.message);
        EXPECT_EQ(read_file(OUT), old_out);
    }
    remove_folder("shared");
    remove_folder("elsewhere");
}

TEST_F(TiledHostileTest, SharedTilesetsAndMapsOutsideTheFolderAreKept) {
    fresh_project();
    ASSERT_EQ(mkdir("shared", 0755), 0);
    ASSERT_EQ(rename("project/tiles.tsx", "shared/tiles.tsx"), 0);
    // The tileset file has moved, so each of the 60 rooms has to point to its new place; one room
    // left out would fail the whole import.
    for (int r = 0; r < 60; r++) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "room-%02d", r);
        tmx_edit(stem, "source=\"tiles.tsx\"", "source=\"../shared/tiles.tsx\"");
    }
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    // Moved after its tileset source was edited, because tmx_edit looks in PROJECT. The source
    // ../shared/tiles.tsx still holds from there, as "elsewhere" and "project" lie side by side.
    ASSERT_EQ(rename("project/room-07.tmx", "elsewhere/room-07.tmx"), 0);
    std::string w = text_of("project/world.world");
    put("project/world.world", w.replace(w.find("\"room-07.tmx\""), 13, "\"../elsewhere/room-07.tmx\""));
    ToolRun run = run_worldtool({"import-tiled", "project/world.world", OUT});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(OUT), world);
}

TEST_F(TiledHostileTest, AMapSwappedWithAFifoDuringTheImportNeverHangsIt) {
    fresh_project();
    // Made in the same folder under a name that is not a room's, ready to trade places with the
    // map of room 20.
    make_fifo("project/swap");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        // RENAME_EXCHANGE swaps the two names in one step, so room-20.tmx exists at each moment,
        // either as the map or as the FIFO. Two plain renames would leave a gap in which the map
        // is missing, a third outcome that the checks below do not allow.
        while (!done)
            renameat2(AT_FDCWD, "project/room-20.tmx", AT_FDCWD, "project/swap", RENAME_EXCHANGE);
    });
    // How the race falls differs from run to run, so neither count is checked alone. What counts
    // is that each run ends, either with the exact world or with the one refusal, even if the swap
    // comes between looking at the file and opening it.
    int imported = 0, refused = 0;
    for (int run = 0; run < 60; run++) {
        // Starts each run without an output, so that a refused run can be shown to have written
        // nothing: reading the file then has to give no bytes.
        std::remove(OUT);
        ToolRun r = run_worldtool({"import-tiled", PROJECT, OUT});
        if (r.status == 0) {
            imported++;
            EXPECT_EQ(read_file(OUT), world);
        } else {
            refused++;
            expect_refusal(r, "project/room-20.tmx: is not a regular file");
            EXPECT_TRUE(read_file(OUT).empty());
        }
    }
    // Must come before the join, which would otherwise wait forever. No ASSERT belongs between
    // starting the thread and this point: an early return would destroy a thread that can still be
    // joined, and that ends the whole test program.
    done = true;
    swapper.join();
    EXPECT_EQ(imported + refused, 60);
}

// ---------------------------------------------------------------------------
// World outputs that are the project, or cannot be written
// ---------------------------------------------------------------------------

TEST_F(TiledHostileTest, AWorldOutputThatIsPartOfTheProjectIsRefused) {
    fresh_project();
    // A hard link and a symbolic link, both outside the project folder, that lead to files within
    // it. Comparing path names would miss them, so the importer has to see that they are the same
    // file.
    ASSERT_EQ(link("project/tiles.png", "sheet-copy.png"), 0);
    ASSERT_EQ(symlink("project/tiles.tsx", "link.rom"), 0);
    // Names and contents are both kept: a changed file shows in its bytes, a newly made one in the
    // list. The 33 runs below share one export, as each of them has to leave it untouched.
    std::vector<std::string> project_files = entries_of(PROJECT);
    std::vector<std::vector<unsigned char>> before;
    for (const std::string &f : project_files)
        before.push_back(read_file(std::string(PROJECT) + "/" + f));
    for (const char *source : {"project", "project/", "project/world.world"})
        for (const char *out : {"project/world.world", "project/tiles.png", "project/tiles.tsx", "project/monsters.png",
                                "project/monsters.tsx", "project/room-07.tmx", "project/room-07.json",
                                "project/unused.tmj", "project/../project/room-00.tmx", "sheet-copy.png", "link.rom"}) {
            SCOPED_TRACE(std::string(source) + " into " + out);
            expect_refusal(run_worldtool({"import-tiled", source, out}),
                           std::string(out) + ": is a file of the project being imported; name another world file");
        }
    EXPECT_EQ(entries_of(PROJECT), project_files);
    for (size_t i = 0; i < project_files.size(); i++)
        EXPECT_EQ(read_file(std::string(PROJECT) + "/" + project_files[i]), before[i]) << project_files[i];
    // Beside the project, under another name, the world is written.
    EXPECT_EQ(run_worldtool({"import-tiled", PROJECT, "project/world.rom"}).status, 0);
    // Lying in the project's folder is not what gets an output refused, then; being one of its
    // files, or having a name like theirs, is. This run comes after the comparisons because it
    // adds an entry to the folder.
    EXPECT_EQ(read_file("project/world.rom"), world);
}

TEST_F(TiledHostileTest, AWorldOutputThatCannotBeWrittenSaysWhy) {
    fresh_project();
    const std::vector<unsigned char> old_out(WORLD_FILE_SIZE, 42);
    const std::string not_regular = ": cannot write it: it is not a regular file (a device, a pipe or a socket)";
    // Opening a FIFO for writing waits for a reader, so the kind of file has to be known before a
    // blocking open.
    make_fifo("fifo.rom");
    ASSERT_TRUE(write_file("locked.rom", old_out));
    // Permission bits do not stop root from writing. In a run as root this case therefore holds
    // just if the tool looks at the mode itself.
    ASSERT_EQ(chmod("locked.rom", 0444), 0);
    // Writing to /dev/null would succeed and lose the world, and /dev/full would report a full
    // disk. Both are refused for what they are, before the result of a write could matter.
    struct Case {
        const char *out;
        std::string message;
    } cases[] = {
        {"fifo.rom", "fifo.rom" + not_regular},
        {"/dev/null", "/dev/null" + not_regular},
        {"/dev/full", "/dev/full" + not_regular},
        {"locked.rom", "locked.rom: cannot write it: it is read-only"},
        {"no-folder/out.rom", "no-folder/out.rom: cannot write it: No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.out);
        ToolRun run = run_worldtool({"import-tiled", PROJECT, c.out});
        expect_refusal(run, c.message);
        // "Unknown error" is what strerror gives for a number it has no text for, so finding it
        // would mean the reason was taken from something other than a real errno.
        EXPECT_EQ(run.err.find("Unknown error"), std::string::npos) << run.err;
    }
    EXPECT_EQ(read_file("locked.rom"), old_out);

    // Skipping returns from the test here, but failures recorded above still count. The cases
    // below need file systems of their own, because a full or read-only disk cannot be had from an
    // ordinary folder.
    if (!private_mounts())
        GTEST_SKIP() << "mounts are not allowed here; the outputs above cover the messages";
    ASSERT_EQ(mkdir("full", 0755), 0);
    ASSERT_TRUE(mount_tmpfs(folder + "/full", 128));
    // A local object, so it is destroyed as the test body ends, before the fixture's TearDown, and
    // also when a later ASSERT returns early.
    MountGuard full_guard{folder + "/full"};
    ASSERT_TRUE(write_file("full/out.rom", old_out));
    // The filler goes in after the old world and takes up the room a new one would need. The
    // import then fails for lack of space, and the old world still has to be whole afterwards.
    ASSERT_TRUE(write_file("full/fill", std::vector<unsigned char>(40 << 10, 'f')));
    expect_refusal(run_worldtool({"import-tiled", PROJECT, "full/out.rom"}),
                   "full/out.rom: cannot write it: No space left on device");
    EXPECT_EQ(read_file("full/out.rom"), old_out);

    ASSERT_EQ(mkdir("ro", 0755), 0);
    // Has to be written before the folder becomes read-only. The file itself keeps its ordinary
    // mode, so the reason must name the file system, unlike locked.rom above.
    ASSERT_TRUE(write_file("ro/out.rom", old_out));
    ASSERT_TRUE(mount_read_only(folder + "/ro"));
    MountGuard ro_guard{folder + "/ro"};
    expect_refusal(run_worldtool({"import-tiled", PROJECT, "ro/out.rom"}),
                   "ro/out.rom: cannot write it: Read-only file system");
    EXPECT_EQ(read_file("ro/out.rom"), old_out);
}
