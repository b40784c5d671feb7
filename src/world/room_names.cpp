/*
 * Room names: the default name every room gets from empty.rom at start-up,
 * and the name command, which types 32 keys, leaves them in names.rom and
 * reads them back into the current room's name.
 *
 * Neither file may stop the editor: a missing empty.rom leaves the names as
 * they are, and a names.rom that cannot be written or read back still lets
 * the typed name through.  Both are opened without blocking and used only
 * when they are regular files, so a pipe or a device under either name
 * cannot hang it.
 */
#include "room_names.h"

#include "editor/prompt.h"
#include "host/host.h"
#include "world/world.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char DEFAULT_NAME_FILE[] = "empty.rom";
static const char NAME_FILE[] = "names.rom";

enum { END_OF_FILE_BYTE = 255, THANKS_WAIT_MS = 500 };

// ---------------------------------------------------------------------------
// Small file helpers
// ---------------------------------------------------------------------------

// Opens `path` with `flags` (non-blocking added); -1 unless it is a regular
// file.
static int open_regular(const char *path, int flags, mode_t mode) {
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads up to `n` bytes; returns how many it got before the end or an error.
static size_t read_up_to(int fd, unsigned char *bytes, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, bytes + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += (size_t)r;
    }
    return got;
}

// Writes the 32 typed bytes to names.rom; false if any step failed.
static bool write_name_file(const unsigned char name[NAME_LENGTH]) {
    int fd = open_regular(NAME_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < NAME_LENGTH) {
        ssize_t r = write(fd, name + done, NAME_LENGTH - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += (size_t)r;
    }
    return close(fd) == 0 && done == NAME_LENGTH;
}

// Reads names.rom's 32 bytes; false unless all 32 were there.
static bool read_name_file(unsigned char name[NAME_LENGTH]) {
    int fd = open_regular(NAME_FILE, O_RDONLY, 0);
    if (fd < 0)
        return false;
    size_t got = read_up_to(fd, name, NAME_LENGTH);
    close(fd);
    return got == NAME_LENGTH;
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// Names 0..59 from empty.rom; positions past the end of a short file get
// 255, and without the file the names stay as they are.
void load_default_names() {
    int fd = open_regular(DEFAULT_NAME_FILE, O_RDONLY, 0);
    if (fd < 0)
        return;
    unsigned char name[NAME_LENGTH];
    std::memset(name, END_OF_FILE_BYTE, sizeof name);
    (void)read_up_to(fd, name, NAME_LENGTH);
    close(fd);
    for (int n = 0; n < ROOM_COUNT; n++)
        std::memcpy(&room_names[n * NAME_LENGTH], name, NAME_LENGTH);
}

// ---------------------------------------------------------------------------
// The name command
// ---------------------------------------------------------------------------

// KEY_N: 32 keys typed, kept in names.rom and read back as the current
// room's name; the typed bytes stand in when the file fails either way.
void name_room() {
    unsigned char typed[NAME_LENGTH];
    type_room_name(typed);
    bool written = write_name_file(typed);
    show_thank_you();
    unsigned char read_back[NAME_LENGTH];
    bool read = written && read_name_file(read_back);
    std::memcpy(&room_names[room_number() * NAME_LENGTH], read ? read_back : typed, NAME_LENGTH);
    host_rest(THANKS_WAIT_MS);
    blank_thank_you();
}
