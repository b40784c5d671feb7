/*
 * The world file: the byte image of the world tables, and the save and load
 * commands that carry it to and from a file whose name the user types.
 *
 * A save never destroys what was there: the image goes to a new file beside
 * the target, is flushed to the disk and only then renamed over the target,
 * so a failure at any point leaves the old file whole and removes the new
 * one.  A load reads the whole image into a buffer before it touches the
 * tables, so a missing or short file changes nothing.  The typed name is
 * used as it is, with nothing but the file calls: no shell, no expansion.
 */
#include "world_file.h"

#include "editor/map_panel.h"
#include "editor/prompt.h"
#include "editor/text.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/world.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int world_file_error = 0;
bool world_file_sync = true;
SaveStep save_fault_step = SAVE_STEP_NONE;
int save_fault_errno = 0;

// The file image of a save or a load; never both at once.
static unsigned char file_image[WORLD_FILE_SIZE];

enum {
    FAILURE_COLOUR = 68,
    FAILURE_WIDTH = 39,
    FILE_WAIT_MS = 100,
};

static const char SAVE_PROMPT[] = "Type file name";
static const char LOAD_PROMPT[] = "Please Type file name";

// ---------------------------------------------------------------------------
// The byte image
// ---------------------------------------------------------------------------

// The world tables as file bytes: each entry's low 8 bits, names unchanged.
void encode_world(unsigned char bytes[WORLD_FILE_SIZE]) {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        bytes[i] = (unsigned char)(cell_table[i] & 0xFF);
    std::memcpy(bytes + WORLD_NAMES_OFFSET, room_names, ROOM_NAMES_SIZE);
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        bytes[WORLD_MONSTERS_OFFSET + i] = (unsigned char)(monster_table[i] & 0xFF);
    for (int i = 0; i < ROOM_SLOTS; i++)
        bytes[WORLD_COUNTS_OFFSET + i] = (unsigned char)(monster_count[i] & 0xFF);
}

// Replaces the tables with file bytes, each entry 0..255; monster entries
// 6500..6999 are not in the file and keep their values.
void decode_world(const unsigned char bytes[WORLD_FILE_SIZE]) {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        cell_table[i] = bytes[i];
    std::memcpy(room_names, bytes + WORLD_NAMES_OFFSET, ROOM_NAMES_SIZE);
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        monster_table[i] = bytes[WORLD_MONSTERS_OFFSET + i];
    for (int i = 0; i < ROOM_SLOTS; i++)
        monster_count[i] = bytes[WORLD_COUNTS_OFFSET + i];
}

// ---------------------------------------------------------------------------
// The system calls of a save, each with its injected fault
// ---------------------------------------------------------------------------

// True (and errno set) when a test has asked `step` to fail.
static bool injected(SaveStep step) {
    if (save_fault_step != step)
        return false;
    errno = save_fault_errno;
    return true;
}

static int save_mkstemp(char *name) {
    if (injected(SAVE_STEP_CREATE))
        return -1;
    return mkostemp(name, O_CLOEXEC);
}

// Writes all `n` bytes, going on after short writes and interrupts.
static bool save_write_all(int fd, const unsigned char *bytes, size_t n) {
    bool half_done = false;
    size_t done = 0;
    while (done < n) {
        size_t want = n - done;
        if (save_fault_step == SAVE_STEP_WRITE) {
            // A real disk fills part-way: half goes out, the rest fails.
            if (half_done) {
                errno = save_fault_errno;
                return false;
            }
            want = n / 2;
            half_done = true;
        }
        ssize_t r = write(fd, bytes + done, want);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += (size_t)r;
    }
    return true;
}

static int save_fsync(int fd) {
    if (injected(SAVE_STEP_SYNC))
        return -1;
    return world_file_sync ? fsync(fd) : 0;
}

static int save_close(int fd) {
    int r = close(fd);
    if (injected(SAVE_STEP_CLOSE))
        return -1;
    return r;
}

static int save_rename(const char *from, const char *to) {
    if (injected(SAVE_STEP_RENAME))
        return -1;
    return rename(from, to);
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

// Fails with `error`, removing the temporary file if there is one.
static bool save_failed(int error, int fd, const char *temp) {
    if (fd >= 0)
        close(fd);
    if (temp)
        unlink(temp);
    world_file_error = error;
    return false;
}

// Makes sure the rename itself reaches the disk; the file is already in
// place, so a folder that cannot be synced does not fail the save.
static void sync_folder(const char *folder) {
    int fd = open(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        close(fd);
    }
}

bool write_world_file(const char *path) {
    if (!path || !path[0])
        return save_failed(ENOENT, -1, nullptr);
    size_t length = std::strlen(path);
    if (path[length - 1] == '/')
        return save_failed(EISDIR, -1, nullptr);

    // A link is saved through, so the file it names is replaced and the
    // link stays.  (A dangling link is replaced itself.)
    static char target[PATH_MAX];
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, target)) {
        // realpath has the final name.
    } else if (length < sizeof target) {
        std::memcpy(target, path, length + 1);
    } else {
        return save_failed(ENAMETOOLONG, -1, nullptr);
    }

    bool exists = stat(target, &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return save_failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, -1, nullptr);

    // The new file goes in the target's folder, so the rename cannot cross
    // file systems.
    const char *slash = std::strrchr(target, '/');
    int folder_length = slash ? (int)(slash - target + 1) : 0;
    static char folder[PATH_MAX];
    static char temp[PATH_MAX + 32];
    std::snprintf(folder, sizeof folder, "%.*s", folder_length, target);
    int n = std::snprintf(temp, sizeof temp, "%s.%.64s.XXXXXX", folder, target + folder_length);
    if (n < 0 || (size_t)n >= sizeof temp)
        return save_failed(ENAMETOOLONG, -1, nullptr);

    int fd = save_mkstemp(temp);
    if (fd < 0)
        return save_failed(errno, -1, nullptr);

    // The new file takes the old one's mode (and owner, where allowed);
    // a first save gets what "wb" would have given it.
    if (exists) {
        (void)fchmod(fd, st.st_mode & 07777);
        (void)fchown(fd, st.st_uid, st.st_gid);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(fd, 0666 & ~mask);
    }

    encode_world(file_image);
    if (!save_write_all(fd, file_image, WORLD_FILE_SIZE))
        return save_failed(errno, fd, temp);
    if (save_fsync(fd) != 0)
        return save_failed(errno, fd, temp);
    int closed = save_close(fd);
    if (closed != 0)
        return save_failed(errno, -1, temp);
    if (save_rename(temp, target) != 0)
        return save_failed(errno, -1, temp);
    if (world_file_sync)
        sync_folder(folder);
    world_file_error = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

bool read_world_file(const char *path) {
    if (!path || !path[0]) {
        world_file_error = ENOENT;
        return false;
    }
    // Non-blocking, so that a pipe without a writer cannot hang the editor;
    // only a regular file is read.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        world_file_error = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        world_file_error = errno;
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        world_file_error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return false;
    }
    size_t got = 0;
    while (got < WORLD_FILE_SIZE) {
        ssize_t r = read(fd, file_image + got, WORLD_FILE_SIZE - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            world_file_error = errno;
            close(fd);
            return false;
        }
        if (r == 0)
            break;
        got += (size_t)r;
    }
    close(fd);
    if (got < WORLD_FILE_SIZE) {
        world_file_error = 0;
        return false;
    }
    decode_world(file_image);
    world_file_error = 0;
    return true;
}

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

// "Cannot save " or "Cannot load " and the typed name, padded to 39
// characters so it covers any prompt before it, in colour 68.
static void show_file_failure(const char *what) {
    char line[sizeof text_buffer];
    std::snprintf(line, sizeof line, "%s%s", what, typed_file_name);
    std::snprintf(text_buffer, sizeof text_buffer, "%-*s", (int)FAILURE_WIDTH, line);
    show_prompt(text_buffer, FAILURE_COLOUR);
}

// KEY_S: the world to the typed name, 100 ms.  Silent when it worked.
void save_world() {
    type_file_name(SAVE_PROMPT, false);
    if (!write_world_file(typed_file_name))
        show_file_failure("Cannot save ");
    host_rest(FILE_WAIT_MS);
}

// KEY_L: the world from the typed name, 100 ms, the current room's name.
// A placement waiting for its start click is given up: its reserved slot
// and count have just been replaced.
void load_world() {
    type_file_name(LOAD_PROMPT, true);
    bool loaded = read_world_file(typed_file_name);
    if (loaded)
        give_up_placement(true);
    else
        show_file_failure("Cannot load ");
    host_rest(FILE_WAIT_MS);
    draw_name_line();
}
