/*
 * Reading a Tiled project back into world-file bytes: finding its maps (in
 * a folder, or listed by a .world file), then each map read into the one
 * map model (tiled_map: TMX or JSON) and built into its bytes with every
 * check a designer's edit can fail (tiled_room_bytes).  The first fault
 * ends the import with one line naming the file, the cell or object, and
 * what is wrong; nothing is written then.
 */
#include "tiled_import.h"

#include "tiled_format.h"
#include "tiled_map.h"
#include "tiled_room_bytes.h"
#include "world/world.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

// ---------------------------------------------------------------------------
// A map in either format
// ---------------------------------------------------------------------------

// A map file of either format into `doc`; false with `err` naming the file
// and the fault.  Every file read is added to `inputs`.
static bool read_tiled_map(const std::string &path, MapDoc &doc, std::vector<std::string> &inputs,
                           std::string &err) {
    std::string text, fault;
    if (!read_tiled_text(path, text, fault)) {
        err = path + ": " + fault;
        return false;
    }
    inputs.push_back(path);
    doc.path = path;
    size_t start = text.find_first_not_of(" \t\r\n");
    bool json = start != std::string::npos && text[start] == '{';
    if (!(json ? read_json_map(text, doc, inputs, fault) : read_tmx_map(text, doc, inputs, fault))) {
        err = path + ": " + fault;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Finding the maps
// ---------------------------------------------------------------------------

// Whether anything is at `path`: what it is, the reader tells (a pipe or a
// device under a map's name is refused as that, not as missing).
static bool is_there(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The one map file of `stem` in `folder` (any of the map extensions).
static bool find_map(const std::string &folder, const std::string &stem, std::string &path, std::string &err) {
    path.clear();
    for (const char *ext : TILED_MAP_EXTENSIONS) {
        std::string candidate = folder + stem + ext;
        if (!is_there(candidate))
            continue;
        if (!path.empty()) {
            err = folder + stem + ": both " + std::filesystem::path(path).filename().string() + " and " + std::filesystem::path(candidate).filename().string() +
                  " are there; keep one";
            return false;
        }
        path = candidate;
    }
    if (path.empty()) {
        err = folder + stem + ".tmx: missing";
        return false;
    }
    return true;
}

// The file name of map entry `n` of a .world file, or false with `fault`.
static bool world_map_name(const nlohmann::json &m, size_t n, std::string &name, std::string &fault) {
    std::string entry = "map " + std::to_string(n);
    if (!m.is_object()) {
        fault = entry + " is not an object";
        return false;
    }
    auto file = m.find("fileName");
    if (file == m.end() || !file->is_string()) {
        fault = entry + (file == m.end() ? " has no member \"fileName\"" : ": member \"fileName\" is not text");
        return false;
    }
    name = file->get<std::string>();
    if (tiled_room_of_file(name) < 0) {
        fault = "map '" + tiled_quoted(name) + "' is not named room-NN (00..59) .tmx, .tmj or .json";
        return false;
    }
    return true;
}

// The room maps a .world file lists, by room number.
static bool world_maps(const std::string &world_path, std::string paths[ROOM_COUNT], std::string &err,
                       std::vector<std::string> &inputs) {
    std::string text, fault;
    if (!read_tiled_text(world_path, text, fault)) {
        err = world_path + ": " + fault;
        return false;
    }
    inputs.push_back(world_path);
    nlohmann::json j;
    if (!tiled_parse_json(text, j, fault)) {
        err = world_path + ": " + fault;
        return false;
    }
    auto maps = j.is_object() ? j.find("maps") : j.end();
    if (!j.is_object() || maps == j.end() || !maps->is_array()) {
        err = world_path + ": is not a Tiled world file";
        return false;
    }
    // Each room once, so a longer list can only repeat one.
    if (maps->size() > (size_t)ROOM_COUNT) {
        err = world_path + ": lists " + std::to_string(maps->size()) + " maps; a world has " +
              std::to_string(ROOM_COUNT) + " rooms";
        return false;
    }
    size_t n = 0;
    for (const nlohmann::json &m : *maps) {
        std::string name;
        if (!world_map_name(m, ++n, name, fault)) {
            err = world_path + ": " + fault;
            return false;
        }
        int room = tiled_room_of_file(name);
        if (!paths[room].empty()) {
            err = world_path + ": room " + std::to_string(room) + " is listed twice";
            return false;
        }
        // A map outside the folder (../) is kept, read as any other: a
        // regular file within the size limit.
        paths[room] = tiled_beside(world_path, name);
    }
    for (int r = 0; r < ROOM_COUNT; r++)
        if (paths[r].empty()) {
            err = world_path + ": lists no map for room " + std::to_string(r);
            return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// The project
// ---------------------------------------------------------------------------

// The folder a project's files are in, with its slash: `source` itself
// when it is a folder, or the folder of its .world file.
static std::string project_folder(const std::string &source, bool is_folder) {
    if (is_folder)
        return source.empty() || source.back() == '/' ? source : source + "/";
    return (std::filesystem::path(source).parent_path() / "").string();
}

// Every file name a project has in its folder, read by the import or not.
std::vector<std::string> tiled_project_files(const std::string &source) {
    struct stat st;
    std::string folder = project_folder(source, stat(source.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    std::vector<std::string> files{folder + TILED_WORLD_FILE};
    for (const char *sheet : {TILED_TILES_NAME, TILED_MONSTERS_NAME})
        for (const char *ext : {".png", ".tsx"})
            files.push_back(folder + sheet + ext);
    for (int r = 0; r <= ROOM_COUNT; r++)
        for (const char *ext : TILED_MAP_EXTENSIONS)
            files.push_back(folder + (r < ROOM_COUNT ? tiled_room_stem(r) : std::string(TILED_UNUSED_MAP)) + ext);
    return files;
}

// The maps found, each read and built into its bytes, then unused.
bool import_tiled(const std::string &source, unsigned char bytes[WORLD_FILE_SIZE], std::string &err,
                  std::vector<std::string> &inputs) {
    std::memset(bytes, 0, WORLD_FILE_SIZE);
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        err = source + ": no such folder or world file";
        return false;
    }
    std::string folder = project_folder(source, S_ISDIR(st.st_mode)), paths[ROOM_COUNT];
    if (S_ISDIR(st.st_mode)) {
        for (int r = 0; r < ROOM_COUNT; r++)
            if (!find_map(folder, tiled_room_stem(r), paths[r], err))
                return false;
    } else if (!world_maps(source, paths, err, inputs)) {
        return false;
    }
    for (int r = 0; r < ROOM_COUNT; r++) {
        MapDoc doc;
        if (!read_tiled_map(paths[r], doc, inputs, err) || !tiled_room_bytes(doc, bytes, r, err))
            return false;
    }
    std::string unused_path;
    MapDoc unused;
    return find_map(folder, TILED_UNUSED_MAP, unused_path, err) && read_tiled_map(unused_path, unused, inputs, err) &&
           tiled_unused_bytes(unused, bytes, err);
}
