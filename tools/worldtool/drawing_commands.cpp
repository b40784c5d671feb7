/*
 * The drawing part of worldtool: the commands that need the datafiles,
 * run where they are asked for (worldtool-draw, the tests).  See
 * drawing_commands.h.
 */
#include "drawing_commands.h"

#include "assets/datafiles.h"
#include "decoding.h"
#include "render.h"
#include "tiled_commands.h"
#include "tiled_export.h"
#include "tiled_format.h"
#include "tool_datafiles.h"
#include "world/file_io.h"
#include "world/world.h"
#include "world_input.h"
#include "worldtool.h"

#include <allegro.h>

#include <filesystem>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Here the command line is not handed on.
void note_command_line(char **) {}

// Reports a file or library failure and gives its exit status.
static int trouble(const std::string &what, std::string &err) {
    err += "worldtool: " + what + "\n";
    return EXIT_TROUBLE;
}

// ---------------------------------------------------------------------------
// The datafiles
// ---------------------------------------------------------------------------

bool load_check_datafiles(const std::string &dir, int *frame_count, std::string &err) {
    if (!load_tool_datafiles(dir, err))
        return false;
    *frame_count = monster_frame_count;
    return true;
}

bool datafile_has_tile(int entry) { return tile_bitmap(entry) != nullptr; }

void unload_check_datafiles() { unload_datafiles(); }

// ---------------------------------------------------------------------------
// render
// ---------------------------------------------------------------------------

// The files `path` stands for: the name itself and, if it is a link, the
// file it leads to (device and inode of each that exists).
static std::vector<std::pair<dev_t, ino_t>> identities(const std::string &path) {
    std::vector<std::pair<dev_t, ino_t>> ids;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0)
        ids.push_back({st.st_dev, st.st_ino});
    if (stat(path.c_str(), &st) == 0)
        ids.push_back({st.st_dev, st.st_ino});
    return ids;
}

// The input that writing `output` would touch (the same file, or a link to
// or from it), or "".
static std::string input_written_over(const std::string &output, const std::vector<std::string> &inputs) {
    std::vector<std::pair<dev_t, ino_t>> out = identities(output);
    for (const std::string &input : inputs)
        for (const auto &id : identities(input))
            for (const auto &o : out)
                if (id == o)
                    return input;
    return "";
}

// The datafile `name` in the folder given with --data ("" is the current one).
static std::string data_path(const std::string &dir, const char *name) {
    return (std::filesystem::path(dir) / name).string();
}

// The world file, the datafiles, the picture, the PNG.
int run_render(const std::string &world, const std::string &png, const std::string &data_dir,
               int room, int scale, std::string &err) {
    // The picture must never take the place of what it is drawn from.
    std::string input = input_written_over(
        png, {world, data_path(data_dir, "qordata.dat"), data_path(data_dir, "monsters.dat")});
    if (!input.empty())
        return trouble(png + ": is an input (" + input + "), not written over; name another output",
                       err);

    std::string fault;
    if (!load_world_for_tool(world, fault))
        return trouble(fault, err);
    if (!load_tool_datafiles(data_dir, fault))
        return trouble(fault, err);
    restore_editor_values();
    BITMAP *picture = room >= 0 ? render_room(room) : render_map();
    if (!picture) {
        unload_datafiles();
        return trouble("not enough memory for the picture", err);
    }
    bool written = write_picture_png(picture, scale, png, fault);
    destroy_bitmap(picture);
    unload_datafiles();
    return written ? EXIT_DONE : trouble(fault, err);
}

// ---------------------------------------------------------------------------
// export-tiled
// ---------------------------------------------------------------------------

// Every file export writes into `dir`.
static std::vector<std::string> export_outputs(const std::string &dir) {
    std::vector<std::string> files;
    for (const char *name : {TILED_TILES_NAME, TILED_MONSTERS_NAME}) {
        files.push_back(dir + "/" + name + ".png");
        files.push_back(dir + "/" + name + ".tsx");
    }
    for (int r = 0; r < ROOM_COUNT; r++)
        files.push_back(dir + "/" + tiled_room_stem(r) + ".tmx");
    files.push_back(dir + "/" + TILED_UNUSED_MAP + ".tmx");
    files.push_back(dir + "/" + TILED_WORLD_FILE);
    return files;
}

// The world read, the datafiles loaded, the project written.
int run_export_tiled(const std::string &world, const std::string &dir, const std::string &data_dir,
                     bool force, std::string &err) {
    for (const std::string &out : export_outputs(dir))
        if (same_file(out.c_str(), world.c_str()))
            return trouble(out + ": is the world file being exported; export into another folder", err);
    std::string fault;
    static WorldImage image;
    if (!load_world_image_for_tool(world, &image, fault))
        return trouble(fault, err);
    if (!load_tool_datafiles(data_dir, fault))
        return trouble(fault, err);
    bool written = export_tiled(image.bytes, dir, force, fault);
    unload_datafiles();
    return written ? EXIT_DONE : trouble(fault, err);
}

