/*
 * Loading the tool's datafiles, and saying what a user most likely forgot
 * when there are none.
 */
#include "tool_datafiles.h"

#include "assets/datafiles.h"

// ---------------------------------------------------------------------------

// Starts the library and loads the tile and monster datafiles from `dir`.
bool load_tool_datafiles(const std::string &dir, std::string &err) {
    if (!start_datafile_library()) {
        err = "cannot start Allegro";
        return false;
    }
    err = load_datafiles(dir, NEED_TILES | NEED_MONSTERS);
    // Run in a folder without datafiles: the user most likely forgot --data.
    if (!err.empty() && dir.empty() && datafile_missing(dir, NEED_TILES | NEED_MONSTERS))
        err += " (no datafiles in this folder: name their folder with --data DIR)";
    return err.empty();
}
