/*
 * Running import-tiled (export-tiled, which needs the datafiles, is in
 * drawing_commands.cpp): the project read, and the world bytes written with
 * the safe write.  The world goes from file to
 * project and back as a value: the editor's tables are never touched.
 * Neither command ever writes over a file it reads.
 */
#include "tiled_commands.h"

#include "tiled_export.h"
#include "tiled_format.h"
#include "tiled_import.h"
#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world_input.h"
#include "worldtool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

// ---------------------------------------------------------------------------
// Same-file checks
// ---------------------------------------------------------------------------

// One line on stderr and the trouble status.
static int refuse(const std::string &what, std::string &err) {
    err += "worldtool: " + what + "\n";
    return EXIT_TROUBLE;
}

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

// Whether `a` and `b` name one place, whether or not a file is there: the
// same name in the same folder, links in the folders' paths followed.
static bool same_place(const std::string &a, const std::string &b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    fs::path pa(a), pb(b);
    if (pa.filename() != pb.filename())
        return false;
    fs::path fa = fs::weakly_canonical(fs::absolute(pa).parent_path(), ea);
    fs::path fb = fs::weakly_canonical(fs::absolute(pb).parent_path(), eb);
    return !ea && !eb && fa == fb;
}

// A message with every byte a terminal would act on shown as \xNN, so the
// names a project gives (its paths included) stay on one line.
static std::string printable(const std::string &text) {
    enum { FIRST_SHOWN = 0x20, LAST_SHOWN = 0x7E };
    std::string out;
    for (unsigned char c : text) {
        if (c >= FIRST_SHOWN && c <= LAST_SHOWN) {
            out += (char)c;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    }
    return out;
}

// The project read, the world written with the safe save.
int run_import_tiled(const std::string &source, const std::string &world, std::string &err) {
    static WorldImage image;
    std::vector<std::string> inputs;
    std::string fault;
    if (!import_tiled(source, image.bytes, fault, inputs))
        return refuse(printable(fault + " (" + world + " not written)"), err);
    // Nothing the project holds is replaced: no file the import read (by
    // any name) and none of the project's own names in its folder.
    inputs.push_back(source);
    for (const std::string &file : tiled_project_files(source))
        inputs.push_back(file);
    // Every map reads the same two tilesets: each file is checked once.
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    for (const std::string &in : inputs)
        if (same_file(in.c_str(), world.c_str()) || same_place(in, world))
            return refuse(printable(world + ": is a file of the project being imported; name another world file"),
                          err);
    int written = write_world_image(world.c_str(), image, WRITE_REPLACING_ANY_LINK);
    if (written != 0)
        return refuse(printable(world + ": cannot write it: " + tiled_write_fault(written)), err);
    return EXIT_DONE;
}
