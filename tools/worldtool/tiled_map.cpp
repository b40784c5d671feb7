/*
 * Reading one map of a Tiled project: the file read whole through the file
 * module (regular files only, within the size limit), told TMX from JSON by
 * its first character, handed to that format's reader; and the tilesets a
 * map names, read for their size.  Also the pieces both readers share:
 * JSON parsed with its depth bounded, numbers checked for range before they
 * are converted, and names from the project quoted for messages.
 */
#include "tiled_map.h"

#include "world/file_io.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

const long long TILED_INT_MIN = -2147483648LL, TILED_INT_MAX = 2147483647LL, TILED_GID_MAX = 4294967295LL;

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// Why a file could not be read, after its name.
static std::string read_fault(int error) {
    switch (error) {
    case ENOENT: return "is missing";
    case EISDIR: return "is a folder, not a file";
    case EINVAL: return "is not a regular file (a pipe, a device or a socket)";
    case EFBIG:
        return "holds more than " + std::to_string(TILED_FILE_LIMIT >> 10) +
               " KiB; no file of a room's project is that large";
    default: return std::string("cannot be read: ") + std::strerror(error);
    }
}

// The whole file as text; 0, or the errno value of why not.
static int read_text(const std::string &path, std::string &text) {
    std::vector<unsigned char> bytes;
    if (!read_whole_file(path.c_str(), bytes, TILED_FILE_LIMIT))
        return errno;
    text.assign(bytes.begin(), bytes.end());
    return 0;
}

// The whole file as text, or false.
bool read_tiled_text(const std::string &path, std::string &text, std::string &fault) {
    int error = read_text(path, text);
    if (error != 0)
        fault = read_fault(error);
    return error == 0;
}

// A file a map names, in the map's folder.
std::string tiled_beside(const std::string &map_path, const std::string &source) {
    return (std::filesystem::path(map_path).parent_path() / source).string();
}

// JSON parsed; values nested past the limit are dropped and the text
// refused, so nothing deep is ever built or walked.
bool tiled_parse_json(const std::string &text, nlohmann::json &j, std::string &fault) {
    bool too_deep = false;
    nlohmann::json::parser_callback_t depth = [&too_deep](int level, nlohmann::json::parse_event_t,
                                                          nlohmann::json &) {
        if (level > TILED_JSON_DEPTH_MAX)
            too_deep = true;
        return level <= TILED_JSON_DEPTH_MAX;
    };
    j = nlohmann::json::parse(text, depth, false);
    if (too_deep) {
        fault = "nests deeper than " + std::to_string(TILED_JSON_DEPTH_MAX) + " levels";
        j = nullptr;
        return false;
    }
    if (j.is_discarded()) {
        fault = "is not readable JSON";
        j = nullptr;
        return false;
    }
    return true;
}

// The tile count of an external tileset file (TSX or JSON).
bool tiled_tileset_count(const std::string &path, std::vector<std::string> &inputs, long &count,
                         std::string &fault) {
    count = -1;
    std::string text;
    int error = read_text(path, text);
    // A tileset that is not there leaves its size unknown (the map's checks
    // go by its name); anything else under its name is refused.
    if (error == ENOENT)
        return true;
    if (error != 0) {
        fault = read_fault(error);
        return false;
    }
    inputs.push_back(path);
    std::string said; // the count as the file writes it
    pugi::xml_document doc;
    nlohmann::json j;
    std::string not_json;
    if (doc.load_string(text.c_str()) && doc.child("tileset")) {
        pugi::xml_attribute a = doc.child("tileset").attribute("tilecount");
        if (!a)
            return true;
        said = a.as_string();
    } else if (tiled_parse_json(text, j, not_json) && j.is_object() && j.contains("tilecount")) {
        const nlohmann::json &c = j["tilecount"];
        if (c.is_number_unsigned())
            said = std::to_string(c.get<unsigned long long>());
        else if (c.is_number_integer())
            said = std::to_string(c.get<long long>());
        else if (c.is_number())
            said = std::to_string(c.get<double>());
        else {
            fault = "its tilecount is not a number";
            return false;
        }
    } else {
        return true;
    }
    long long value = 0;
    if (!tiled_whole_text(said, 0, TILED_INT_MAX, value)) {
        fault = "its tilecount " + tiled_quoted(said) + " is not a whole number in 0.." + std::to_string(TILED_INT_MAX);
        return false;
    }
    count = (long)value;
    return true;
}

// ---------------------------------------------------------------------------
// Numbers and names
// ---------------------------------------------------------------------------

// A whole number in range, from its text.
bool tiled_whole_text(const std::string &text, long long lo, long long hi, long long &value) {
    double d = 0;
    if (!tiled_real_text(text, d) || d != std::floor(d) || d < (double)lo || d > (double)hi)
        return false;
    // Decimal digits are taken as they are: a double keeps every int Tiled
    // writes exactly, but not every 64-bit one.
    char *end = nullptr;
    errno = 0;
    long long exact = std::strtoll(text.c_str(), &end, 10);
    value = errno == 0 && end && *end == '\0' ? exact : (long long)d;
    return value >= lo && value <= hi;
}

// A finite number from its text.
bool tiled_real_text(const std::string &text, double &value) {
    if (text.empty())
        return false;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

// A name for a message: printable, one line, short.
std::string tiled_quoted(const std::string &text) {
    enum { FIRST_SHOWN = 0x20, LAST_SHOWN = 0x7E };
    std::string out;
    size_t shown = 0;
    for (unsigned char c : text) {
        if (shown == TILED_QUOTED_MAX) {
            out += "...";
            break;
        }
        if (c >= FIRST_SHOWN && c <= LAST_SHOWN) {
            out += (char)c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        shown++;
    }
    return out;
}
