/*
 * Looking at a world file before the editor's reader takes it, reading one
 * as a value for the conversions, and the copy of the tables that comparing
 * two worlds needs.
 */
#include "world_input.h"

#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// One line saying why `path` cannot be read, from an errno value.
std::string unreadable(const std::string &path, int error) {
    if (error == EISDIR)
        return path + ": is a folder, not a world file";
    if (error == EINVAL)
        return path + ": is not a regular file";
    return path + ": cannot read it: " + std::strerror(error);
}

// The length of a readable regular file, or -1 with the reason.
long world_file_size(const std::string &path, std::string &err) {
    int fd = open_regular_file(path.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        err = unreadable(path, errno);
        if (fd >= 0)
            close(fd);
        return -1;
    }
    close(fd);
    return (long)st.st_size;
}

// Why a world file could not be read, from the reader's fault.
static std::string load_failure(const std::string &path, int fault) {
    if (fault != FILE_FAULT_TOO_SHORT)
        return unreadable(path, fault);
    std::string err;
    long size = world_file_size(path, err);
    if (size >= 0)
        err = path + ": is " + std::to_string(size) + " bytes, too short for a world file (" +
              std::to_string((int)WORLD_FILE_SIZE) + " bytes)";
    return err;
}

// The editor's reader, with its failure put into words.
bool load_world_for_tool(const std::string &path, std::string &err) {
    int fault = read_world_file(path.c_str());
    if (fault == 0)
        return true;
    err = load_failure(path, fault);
    return false;
}

// The world file's bytes alone, with the failure put into words.
bool load_world_image_for_tool(const std::string &path, WorldImage *image, std::string &err) {
    int fault = read_world_image(path.c_str(), image);
    if (fault == 0)
        return true;
    err = load_failure(path, fault);
    return false;
}

// ---------------------------------------------------------------------------
// The copy
// ---------------------------------------------------------------------------

static int32_t cells_copy[CELL_TABLE_SIZE];
static unsigned char names_copy[ROOM_NAMES_SIZE];
static int32_t counts_copy[ROOM_SLOTS];
static int32_t monsters_copy[MONSTER_TABLE_SIZE];

const int32_t *copy_cell_table = cells_copy;
const unsigned char *copy_room_names = names_copy;
const int32_t *copy_monster_count = counts_copy;
const int32_t *copy_monster_table = monsters_copy;

// Copies the four tables as they stand.
void copy_world_tables() {
    std::memcpy(cells_copy, cell_table, sizeof cells_copy);
    std::memcpy(names_copy, room_names, sizeof names_copy);
    std::memcpy(counts_copy, monster_count, sizeof counts_copy);
    std::memcpy(monsters_copy, monster_table, sizeof monsters_copy);
}
