/*
 * Reading one map of a Tiled project: the file read whole through the file
 * module, told TMX from JSON by its first character, handed to that
 * format's reader; and the tilesets a map names, read for their size.
 */
#include "tiled_map.h"

#include "world/file_io.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <filesystem>

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// The whole file as text, or false.
bool read_tiled_text(const std::string &path, std::string &text) {
    std::vector<unsigned char> bytes;
    if (!read_whole_file(path.c_str(), bytes, TILED_FILE_LIMIT))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// A file a map names, in the map's folder.
std::string tiled_beside(const std::string &map_path, const std::string &source) {
    return (std::filesystem::path(map_path).parent_path() / source).string();
}

// The tile count of an external tileset file (TSX or JSON).
long tiled_tileset_count(const std::string &path, std::vector<std::string> &inputs) {
    std::string text;
    if (!read_tiled_text(path, text))
        return -1;
    inputs.push_back(path);
    pugi::xml_document doc;
    if (doc.load_string(text.c_str()) && doc.child("tileset"))
        return doc.child("tileset").attribute("tilecount").as_int(-1);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("tilecount") && j["tilecount"].is_number_integer())
        return j["tilecount"].get<long>();
    return -1;
}

// ---------------------------------------------------------------------------
// Either format
// ---------------------------------------------------------------------------

// A map file of either format.
bool read_tiled_map(const std::string &path, MapDoc &doc, std::vector<std::string> &inputs, std::string &err) {
    std::string text;
    if (!read_tiled_text(path, text)) {
        err = path + ": cannot read it";
        return false;
    }
    inputs.push_back(path);
    doc.path = path;
    size_t start = text.find_first_not_of(" \t\r\n");
    bool json = start != std::string::npos && text[start] == '{';
    std::string fault;
    if (!(json ? read_json_map(text, doc, inputs, fault) : read_tmx_map(text, doc, inputs, fault))) {
        err = path + ": " + fault;
        return false;
    }
    return true;
}
