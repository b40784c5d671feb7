/*
 * Temporary folders under /tmp, made with mkdtemp so that parallel test
 * runs never share one.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// ---------------------------------------------------------------------------
// Making and removing
// ---------------------------------------------------------------------------

// A new folder of a name no other run has.
std::string make_temp_folder() {
    char pattern[] = "/tmp/roomedit-test-XXXXXX";
    char *dir = mkdtemp(pattern);
    return dir ? std::string(dir) : std::string();
}

// The folder and all it holds; a folder never made is left alone.
void remove_folder(const std::string &dir) {
    std::error_code ignored;
    if (!dir.empty())
        std::filesystem::remove_all(dir, ignored);
}
