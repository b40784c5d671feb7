/*
 * Room names' files: the default name every room gets from empty.rom at
 * start-up, and names.rom, written by the name command and read straight
 * back.
 *
 * Neither file may stop the editor: a missing empty.rom leaves the names as
 * they are, and a names.rom that cannot be written or read back still lets
 * the typed name through (the command decides that).  Both are used only
 * when they are regular files (file_io), so a pipe or a device under either
 * name cannot hang it.
 */
#include "room_names.h"

#include "world/file_io.h"

#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

const char DEFAULT_NAME_FILE[] = "empty.rom";
const char NAME_FILE[] = "names.rom";

enum { END_OF_FILE_BYTE = 255 };

// ---------------------------------------------------------------------------
// names.rom
// ---------------------------------------------------------------------------

// The 32 typed bytes, checked before anything is written: a names.rom that
// is read-only, no regular file, or a link to a file in another folder (a
// level folder someone else made) is left alone.
int write_name_file(const unsigned char name[NAME_LENGTH]) {
    return safe_write(NAME_FILE, name, NAME_LENGTH, WRITE_THROUGH_LINK_IN_FOLDER);
}

// Reads names.rom's 32 bytes; false unless all 32 were there.
bool read_name_file(unsigned char name[NAME_LENGTH]) {
    int fd = open_regular_file(NAME_FILE, O_RDONLY);
    if (fd < 0)
        return false;
    ssize_t got = read_up_to(fd, name, NAME_LENGTH);
    close(fd);
    return got == NAME_LENGTH;
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// Names 0..59 from empty.rom; positions past the end of a short file get
// 255, and without the file the names stay as they are.
void load_default_names(const std::string &dir) {
    std::string path = (std::filesystem::path(dir) / DEFAULT_NAME_FILE).string();
    int fd = open_regular_file(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    unsigned char name[NAME_LENGTH];
    std::memset(name, END_OF_FILE_BYTE, sizeof name);
    (void)read_up_to(fd, name, NAME_LENGTH);
    close(fd);
    for (int n = 0; n < ROOM_COUNT; n++)
        std::memcpy(&room_names[n * NAME_LENGTH], name, NAME_LENGTH);
}
