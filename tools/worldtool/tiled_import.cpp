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
// Finding the maps
// ---------------------------------------------------------------------------

// Whether a regular file is at `path`.
static bool is_file(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The one map file of `stem` in `folder` (any of the map extensions).
static bool find_map(const std::string &folder, const std::string &stem, std::string &path, std::string &err) {
    path.clear();
    for (const char *ext : TILED_MAP_EXTENSIONS) {
        std::string candidate = folder + stem + ext;
        if (!is_file(candidate))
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

// The room maps a .world file lists, by room number.
static bool world_maps(const std::string &world_path, std::string paths[ROOM_COUNT], std::string &err,
                       std::vector<std::string> &inputs) {
    std::string text;
    if (!read_tiled_text(world_path, text)) {
        err = world_path + ": cannot read it";
        return false;
    }
    inputs.push_back(world_path);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("maps") || !j["maps"].is_array()) {
        err = world_path + ": is not a Tiled world file";
        return false;
    }
    for (const nlohmann::json &m : j["maps"]) {
        std::string name = m.is_object() ? m.value("fileName", "") : "";
        int room = tiled_room_of_file(name);
        if (room < 0) {
            err = world_path + ": map '" + name + "' is not named room-NN (00..59) .tmx, .tmj or .json";
            return false;
        }
        if (!paths[room].empty()) {
            err = world_path + ": room " + std::to_string(room) + " is listed twice";
            return false;
        }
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

// The maps found, each read and built into its bytes, then unused.
bool import_tiled(const std::string &source, unsigned char bytes[WORLD_FILE_SIZE], std::string &err,
                  std::vector<std::string> &inputs) {
    std::memset(bytes, 0, WORLD_FILE_SIZE);
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        err = source + ": no such folder or world file";
        return false;
    }
    std::string folder, paths[ROOM_COUNT];
    if (S_ISDIR(st.st_mode)) {
        folder = source.empty() || source.back() == '/' ? source : source + "/";
        for (int r = 0; r < ROOM_COUNT; r++)
            if (!find_map(folder, tiled_room_stem(r), paths[r], err))
                return false;
    } else {
        folder = (std::filesystem::path(source).parent_path() / "").string();
        if (!world_maps(source, paths, err, inputs))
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
