/*
 * worldtool's own side of the drawing commands: it links no graphics
 * library, and hands a command that needs the datafiles, whole, to
 * worldtool-draw, found beside it (the build folder) or in the program
 * folder of the installed tree.
 */
#include "drawing_commands.h"

#include "tiled_commands.h"
#include "worldtool.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

static char **command_argv = nullptr;

// ---------------------------------------------------------------------------
// Handing on
// ---------------------------------------------------------------------------

void note_command_line(char **argv) { command_argv = argv; }

// The folder this program was started from, with its final '/'.
static std::string own_folder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = '\0';
    char *slash = std::strrchr(path, '/');
    return slash ? std::string(path, slash + 1) : "";
}

// Starts worldtool-draw in this process with the same command line; on
// return it could not be started, and `err` says why.
static int hand_on(std::string &err) {
    std::string folder = own_folder();
    const std::string places[] = {folder + "worldtool-draw",
                                  folder + "../libexec/roomedit/worldtool-draw"};
    int fault = ENOENT;
    for (const std::string &place : places) {
        if (command_argv && access(place.c_str(), X_OK) == 0) {
            execv(place.c_str(), command_argv);
            fault = errno;
        }
    }
    err += "worldtool: cannot start worldtool-draw, which draws and reads the datafiles: ";
    err += std::strerror(fault);
    err += "\n";
    return EXIT_TROUBLE;
}

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

int run_render(const std::string &, const std::string &, const std::string &, int, int,
               std::string &err) {
    return hand_on(err);
}

int run_export_tiled(const std::string &, const std::string &, const std::string &, bool,
                     std::string &err) {
    return hand_on(err);
}

bool load_check_datafiles(const std::string &, int *, std::string &err) {
    std::string said;
    hand_on(said);
    // The line without its tool name and end: run_check adds them.
    err = said.substr(std::strlen("worldtool: "), said.size() - std::strlen("worldtool: ") - 1);
    return false;
}

bool datafile_has_tile(int) { return false; }

void unload_check_datafiles() {}
