/*
 * Loading the three datafiles and checking the entries the editor draws.
 *
 * A file is read once, its bytes walked by check_datafile_bytes (Allegro
 * would crash on a damaged file), and Allegro then loads those same bytes
 * from a sealed in-memory copy: reopening the file by name would load
 * whatever another program put there since the check.  Then every entry the
 * editor draws is checked for its kind and size, so that the drawing code
 * can take them as given.
 */
#include "datafiles.h"

#include "datafile_check.h"

#include "world/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

DATAFILE *tile_data = nullptr;
DATAFILE *monster_data = nullptr;
DATAFILE *panel_data = nullptr;
int monster_frame_count = 0;

// ---------------------------------------------------------------------------
// Entry access
// ---------------------------------------------------------------------------

static int object_count(const DATAFILE *data) {
    int n = 0;
    if (data)
        while (data[n].type != DAT_END)
            n++;
    return n;
}

static BITMAP *bitmap_entry(DATAFILE *data, int entry) {
    if (!data || entry < 0 || entry >= object_count(data))
        return nullptr;
    if (data[entry].type != DAT_BITMAP)
        return nullptr;
    return (BITMAP *)data[entry].dat;
}

// Entry lookups in the drawing paths must not walk the datafile each time,
// so the counts are kept.
static int tile_count = 0, panel_count = 0;

BITMAP *tile_bitmap(int entry) {
    if (entry < 0 || entry >= tile_count || tile_data[entry].type != DAT_BITMAP)
        return nullptr;
    return (BITMAP *)tile_data[entry].dat;
}

BITMAP *monster_bitmap(int entry) {
    if (entry < 0 || entry >= monster_frame_count)
        return nullptr;
    return (BITMAP *)monster_data[entry].dat;
}

BITMAP *panel_bitmap(int entry) {
    if (entry < 0 || entry >= panel_count || panel_data[entry].type != DAT_BITMAP)
        return nullptr;
    return (BITMAP *)panel_data[entry].dat;
}

const RGB *tile_palette() { return (const RGB *)tile_data[TILE_PALETTE_ENTRY].dat; }

int last_monster_frame() {
    int last = MONSTER_STRIP_FRAMES - 1;
    return monster_frame_count - 1 < last ? monster_frame_count - 1 : last;
}

// ---------------------------------------------------------------------------
// Entry checks
// ---------------------------------------------------------------------------

// "" when entry `entry` is an 8-bit bitmap of at least w x h.
static std::string check_bitmap(DATAFILE *data, int entry, int w, int h) {
    BITMAP *b = bitmap_entry(data, entry);
    if (!b)
        return "entry " + std::to_string(entry) + " is not a bitmap";
    if (bitmap_color_depth(b) != 8)
        return "entry " + std::to_string(entry) + " is not an 8-bit bitmap";
    if (b->w < w || b->h < h)
        return "entry " + std::to_string(entry) + " is " + std::to_string(b->w) + " x " +
               std::to_string(b->h) + ", smaller than " + std::to_string(w) + " x " +
               std::to_string(h);
    return "";
}

static std::string check_tiles(DATAFILE *data) {
    int n = object_count(data);
    if (n <= TILE_PALETTE_ENTRY)
        return "holds " + std::to_string(n) + " objects, needs " +
               std::to_string(TILE_PALETTE_ENTRY + 1);
    // The pointer marker is drawn whole at its own size; the tiles are
    // blitted as 8 x 8.
    std::string fault = check_bitmap(data, POINTER_MARKER, 1, 1);
    if (!fault.empty())
        return fault;
    for (int e = 1; e <= 255; e++) {
        fault = check_bitmap(data, e, 8, 8);
        if (!fault.empty())
            return fault;
    }
    const DATAFILE &p = data[TILE_PALETTE_ENTRY];
    if (p.type != DAT_PALETTE || p.size < (long)sizeof(PALETTE))
        return "entry 297 is not a 256-colour palette";
    const RGB *rgb = (const RGB *)p.dat;
    for (int i = 0; i < PAL_SIZE; i++)
        if (rgb[i].r > 63 || rgb[i].g > 63 || rgb[i].b > 63)
            return "entry 297 has colour components above 63";
    return "";
}

// The number of monster frames: the bitmaps from entry 0 up to the first
// object that is not one, at most as many as the strip keys reach.  What
// follows them (a palette, the grabber's own object, sprites of other
// sizes) is never drawn.
static int frames_of(const DATAFILE *data) {
    int n = 0;
    while (n < MONSTER_STRIP_FRAMES && data[n].type == DAT_BITMAP)
        n++;
    return n;
}

static std::string check_monsters(DATAFILE *data) {
    int n = frames_of(data);
    if (n == 0)
        return object_count(data) == 0 ? "holds no monster frames"
                                       : "holds no monster frames (entry 0 is not a bitmap)";
    for (int e = 0; e < n; e++) {
        std::string fault = check_bitmap(data, e, 16, 16);
        if (!fault.empty())
            return fault;
    }
    return "";
}

static std::string check_panel(DATAFILE *data) {
    int n = object_count(data);
    if (n <= 42)
        return "holds " + std::to_string(n) + " objects, needs 43";
    for (int e = 28; e <= 42; e++) {
        if (e == 39)
            continue;
        std::string fault = check_bitmap(data, e, 1, 1);
        if (!fault.empty())
            return fault;
    }
    return "";
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

// The library without a system driver: enough to load and draw bitmaps.
bool start_datafile_library() {
    if (!system_driver) {
        set_uformat(U_ASCII);
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            return false;
    }
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    return true;
}

// Loads `bytes` with Allegro's loader, which only takes a file name: the
// bytes go into a sealed memory file, opened through its /proc/self/fd
// name.  `*fault` says why when it returns nullptr.
static DATAFILE *load_datafile_bytes(const char *name, const std::vector<unsigned char> &bytes,
                                     std::string *fault) {
    int fd = sealed_memory_file(name, bytes.data(), bytes.size());
    if (fd < 0) {
        *fault = std::string("cannot make a copy in memory: ") + std::strerror(errno);
        return nullptr;
    }
    DATAFILE *data = nullptr;
    std::string copy = "/proc/self/fd/" + std::to_string(fd);
    if (access(copy.c_str(), R_OK) != 0)
        *fault = "cannot load it: " + copy + " is not there (is /proc mounted?)";
    else if (!(data = load_datafile(copy.c_str())))
        *fault = "Allegro cannot load it";
    close(fd);
    return data;
}

// Checks and loads one file; on success stores it in *slot.
static std::string load_one(const std::string &dir, const char *name, DATAFILE **slot,
                            std::string (*check_entries)(DATAFILE *)) {
    std::string path = (std::filesystem::path(dir) / name).string();
    // Allegro never sees this name, only its copy's: a '#' in it, which
    // Allegro would read as "file#object", is an ordinary character here.
    std::vector<unsigned char> bytes;
    std::string fault = read_datafile_file(path, bytes);
    if (fault.empty())
        fault = check_datafile_bytes(bytes);
    if (fault.empty()) {
        DATAFILE *data = load_datafile_bytes(name, bytes, &fault);
        if (data && !(fault = check_entries(data)).empty())
            unload_datafile(data);
        else if (data)
            *slot = data;
    }
    return fault.empty() ? "" : path + ": " + fault;
}

const char TILE_DATAFILE[] = "qordata.dat";
const char MONSTER_DATAFILE[] = "monsters.dat";
const char PANEL_DATAFILE[] = "rope.dat";

// The folder of the last load that worked.
static std::string loaded_folder;

const std::string &datafile_folder() { return loaded_folder; }

std::string load_datafiles(const std::string &dir, int what) {
    unload_datafiles();
    std::string fault;
    if (fault.empty() && (what & NEED_TILES))
        fault = load_one(dir, TILE_DATAFILE, &tile_data, check_tiles);
    if (fault.empty() && (what & NEED_MONSTERS))
        fault = load_one(dir, MONSTER_DATAFILE, &monster_data, check_monsters);
    if (fault.empty() && (what & NEED_PANEL))
        fault = load_one(dir, PANEL_DATAFILE, &panel_data, check_panel);
    if (!fault.empty()) {
        unload_datafiles();
        return fault;
    }
    tile_count = object_count(tile_data);
    panel_count = object_count(panel_data);
    monster_frame_count = monster_data ? frames_of(monster_data) : 0;
    loaded_folder = dir;
    return "";
}

void unload_datafiles() {
    for (DATAFILE **d : {&tile_data, &monster_data, &panel_data}) {
        if (*d)
            unload_datafile(*d);
        *d = nullptr;
    }
    tile_count = panel_count = monster_frame_count = 0;
}

// Whether any file named by `what` is not in `dir` at all (not merely
// unreadable or broken).
bool datafile_missing(const std::string &dir, int what) {
    static const struct {
        int need;
        const char *name;
    } files[] = {{NEED_TILES, "qordata.dat"}, {NEED_MONSTERS, "monsters.dat"}, {NEED_PANEL, "rope.dat"}};
    for (const auto &file : files) {
        std::string path = (std::filesystem::path(dir) / file.name).string();
        struct stat st;
        if ((what & file.need) && lstat(path.c_str(), &st) != 0 && errno == ENOENT)
            return true;
    }
    return false;
}
