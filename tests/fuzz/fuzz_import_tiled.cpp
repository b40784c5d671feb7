/*
 * Fuzz target: worldtool import-tiled on a whole project folder made from
 * one input.  The input is a small archive of the folder's files:
 *
 *   @world              (optional) import through project/world.world
 *   @out NAME           (optional) write the world to project/NAME
 *   --- room-05.tmx     a file of the project, its bytes up to the next
 *   <bytes>             "--- " line; "shared/NAME" is a file beside the
 *   --- -tiles.tsx      project (for ../shared/ tilesets); "-NAME"
 *                       removes the file
 *
 * Every file the input does not name is the one a real export-tiled wrote,
 * so one changed map reaches every check the import makes of a room.
 *
 * The import must end with a world (exit 0, 68810 bytes written) or with
 * one short line on stderr and the trouble status, the world output not
 * made; an output named like a file of the project is always refused; the
 * project folder holds afterwards just what the input put there.
 */
#include "fuzz_support.h"

#include "assets/datafiles.h"
#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/tiled_commands.h"
#include "worldtool/tiled_export.h"
#include "worldtool/tiled_import.h"
#include "worldtool/worldtool.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static const char PROJECT[] = "project";
static const char SHARED[] = "shared";
static const char OUT[] = "out.rom";

enum {
    NAME_MAX_LENGTH = 64, // a file name of the archive
    ENTRIES_MAX = 100,    // entries of one input past which the rest is ignored
    ERR_MAX_LENGTH = 1024, // a refusal's line: names are quoted short
};

// The exported project every input starts from, by path.
static std::map<std::string, std::vector<uint8_t>> base;

// Paths the last input changed, to put back before the next.
static std::set<std::string> touched;

// ---------------------------------------------------------------------------
// The starting project
// ---------------------------------------------------------------------------

// A world with painted cells and monsters in many rooms, so that the
// export holds tile objects, point objects and slot properties.
static void base_world(unsigned char bytes[WORLD_FILE_SIZE]) {
    fuzz_fresh_editor();
    for (int r = 0; r < ROOM_COUNT; r += 3) {
        for (int i = 0; i < ROOM_CELLS; i += 5 + r % 7)
            cell_table[r * ROOM_BLOCK + i] = 17 + (i + r) % 239;
        int count = 1 + r % MAX_MONSTERS;
        monster_count[r] = r == 57 ? 12 : count; // a count above 8 too
        for (int k = 1; k <= count; k++) {
            int col = (r + 5 * k) % ROOM_COLS, row = (r + 3 * k) % ROOM_ROWS;
            int32_t fields[MONSTER_FIELDS] = {col, 1, col + 1, row - 1, row - 1, row - 1,
                                              1 + k, 2 + k, 3 + k, 4 + k, 1 + k % 6, k % 2};
            if (k == 4)
                fields[FIELD_START_FRAME] = 0; // shown as a point object
            for (int f = 0; f < MONSTER_FIELDS; f++)
                monster_field(r, k, f) = fields[f];
        }
    }
    encode_world(bytes);
}

// Every file of `dir` into `base` (nothing below it: a project is flat).
static void keep_folder(const std::string &dir) {
    DIR *d = opendir(dir.c_str());
    fuzz_expect(d != nullptr, "the exported project cannot be listed");
    while (dirent *e = readdir(d)) {
        std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::vector<unsigned char> bytes;
        fuzz_expect(read_whole_file(path.c_str(), bytes, 1 << 20), "an exported file cannot be read");
        base[path] = std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    closedir(d);
}

// Once: the datafiles loaded, the base world exported, its files kept.
static void make_base() {
    if (!base.empty())
        return;
    fuzz_expect(load_datafiles("", NEED_ALL).empty(), "the sample datafiles do not load");
    static unsigned char world[WORLD_FILE_SIZE];
    base_world(world);
    std::string err;
    fuzz_expect(export_tiled(world, PROJECT, true, err), "export-tiled could not write the base project");
    mkdir(SHARED, 0755);
    keep_folder(PROJECT);
    std::vector<std::string> inputs;
    static unsigned char back[WORLD_FILE_SIZE];
    fuzz_expect(import_tiled(PROJECT, back, err, inputs), "import-tiled refused the base project");
    fuzz_expect(std::memcmp(back, world, WORLD_FILE_SIZE) == 0, "the base project does not import as its world");
}

// The project as the base has it again: every file the last input changed
// put back, every file it added removed.
static void restore_base() {
    for (const std::string &path : touched) {
        auto b = base.find(path);
        std::remove(path.c_str());
        if (b != base.end())
            fuzz_write(path, b->second.data(), b->second.size());
    }
    touched.clear();
}

// ---------------------------------------------------------------------------
// The archive
// ---------------------------------------------------------------------------

namespace {
struct Archive {
    bool through_world = false;
    std::string out = OUT;
    struct Entry {
        std::string path;
        bool remove;
        const uint8_t *bytes;
        size_t size;
    };
    std::vector<Entry> entries;
};
} // namespace

// Whether `name` is a plain file name the archive may use.
static bool plain_name(const std::string &name) {
    if (name.empty() || name.size() > NAME_MAX_LENGTH || name == "." || name == "..")
        return false;
    for (char c : name)
        if (!(std::isalnum((unsigned char)c) || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// The path of archive name `name` ("shared/NAME" beside the project), or "".
static std::string archive_path(const std::string &name) {
    std::string shared = std::string(SHARED) + "/";
    if (name.compare(0, shared.size(), shared) == 0)
        return plain_name(name.substr(shared.size())) ? name : "";
    return plain_name(name) ? std::string(PROJECT) + "/" + name : "";
}

// The end of the line starting at `at` (the newline's index, or `size`).
static size_t line_end(const uint8_t *data, size_t size, size_t at) {
    const void *nl = std::memchr(data + at, '\n', size - at);
    return nl ? (size_t)((const uint8_t *)nl - data) : size;
}

// The input split into its header and entries.
static Archive read_archive(const uint8_t *data, size_t size) {
    Archive a;
    size_t at = 0;
    while (at < size && data[at] == '@') {
        size_t end = line_end(data, size, at);
        std::string line((const char *)data + at, end - at);
        if (line == "@world")
            a.through_world = true;
        else if (line.compare(0, 5, "@out ") == 0 && plain_name(line.substr(5)))
            a.out = std::string(PROJECT) + "/" + line.substr(5);
        at = end + 1;
    }
    static const char MARK[] = "--- ";
    const size_t mark = sizeof MARK - 1;
    while (at + mark <= size && std::memcmp(data + at, MARK, mark) == 0 && a.entries.size() < ENTRIES_MAX) {
        size_t end = line_end(data, size, at);
        std::string name((const char *)data + at + mark, end - at - mark);
        size_t start = std::min(end + 1, size), stop = start;
        // The bytes run to the next "\n--- " (the newline is the mark's).
        while (stop < size) {
            size_t nl = line_end(data, size, stop);
            if (nl + 1 + mark <= size && std::memcmp(data + nl + 1, MARK, mark) == 0) {
                stop = nl;
                break;
            }
            stop = nl < size ? nl + 1 : size;
        }
        bool remove = !name.empty() && name[0] == '-';
        std::string path = archive_path(remove ? name.substr(1) : name);
        if (!path.empty())
            a.entries.push_back({path, remove, data + start, stop - start});
        at = stop < size ? stop + 1 : size;
    }
    return a;
}

// The names of the files in `dir`, sorted.
static std::vector<std::string> listing(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Whether `path` names one of the project's own files.
static bool project_file(const std::string &path, const std::string &source) {
    for (const std::string &f : tiled_project_files(source))
        if (f == path)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The target
// ---------------------------------------------------------------------------

// One input: the project made, imported, the promises checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_setup();
    make_base();
    restore_base();
    Archive a = read_archive(data, size);
    for (const Archive::Entry &e : a.entries) {
        touched.insert(e.path);
        std::remove(e.path.c_str());
        if (!e.remove)
            fuzz_write(e.path, e.bytes, e.size);
    }
    std::vector<std::string> before = listing(PROJECT);
    std::remove(OUT);
    touched.insert(a.out);
    // An output named like a project file replaces a file the input made,
    // or one of the base's: both are put back before the next input.
    std::vector<unsigned char> out_before;
    bool out_existed = read_whole_file(a.out.c_str(), out_before, 1 << 20);

    std::string source = a.through_world ? std::string(PROJECT) + "/world.world" : std::string(PROJECT);
    std::string err;
    int status = run_import_tiled(source, a.out, err);

    std::vector<unsigned char> out_after;
    bool out_exists = read_whole_file(a.out.c_str(), out_after, 1 << 20);
    if (status == EXIT_DONE) {
        fuzz_expect(err.empty(), "an import that worked said something");
        fuzz_expect(!project_file(a.out, source), "an output named as a project file was written");
        fuzz_expect(out_exists && out_after.size() == WORLD_FILE_SIZE, "an import that worked wrote no world");
    } else {
        fuzz_expect(status == EXIT_TROUBLE, "a refused import has another status than trouble");
        fuzz_expect(!err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1,
                    "a refusal is not one line");
        fuzz_expect(err.size() <= ERR_MAX_LENGTH, "a refusal's line is too long");
        fuzz_expect(out_exists == out_existed && out_after == out_before, "a refused import changed its output");
    }
    std::vector<std::string> after = listing(PROJECT);
    bool out_in_project = a.out.compare(0, std::strlen(PROJECT) + 1, std::string(PROJECT) + "/") == 0;
    if (status == EXIT_DONE && !out_existed && out_in_project)
        after.erase(std::remove(after.begin(), after.end(), a.out), after.end());
    fuzz_expect(after == before, "the import left the project folder changed");
    return 0;
}
