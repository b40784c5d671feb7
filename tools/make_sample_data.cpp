/*
 * make-sample-data DIR [--old-format] [--compressed] [--update]: writes the
 * sample datafiles and empty.rom into DIR, made when it is not there.
 *
 * --update is for a folder a user works in (scripts/run-editor's ./sample):
 * a file there that is newer than this tool is the user's or already this
 * tool's output, so it is left alone; only missing or older files are
 * written.
 */
#include "sample_data.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

static const char USAGE[] = "usage: make-sample-data DIR [--old-format] [--compressed] [--update]\n";

static const char HELP[] =
    "Writes the room editor's sample data into DIR, made when it is not\n"
    "there: qordata.dat (pointer, 255 tiles, palette at entry 297),\n"
    "monsters.dat (172 monster frames), rope.dat (strip caps and panel\n"
    "captions) and empty.rom (the default room name).  All the art is drawn\n"
    "by code.\n"
    "\n"
    "  --old-format  Allegro's pre-3.0 \"all.\" datafile format\n"
    "  --compressed  each file wrapped in an LZSS \"slh!\" packfile\n"
    "  --update      write only the files that are missing or older than\n"
    "                this tool; newer ones (a user's own) are kept\n"
    "\n"
    "Exit status: 0 written, 1 a file could not be written, 2 a usage error.\n";

// When this program's own file was last changed (its build), or false.
static bool tool_build_time(timespec &made) {
    struct stat st;
    if (stat("/proc/self/exe", &st) != 0)
        return false;
    made = st.st_mtim;
    return true;
}

int main(int argc, char **argv) {
    std::string dir;
    DatFormat format;
    bool update = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--old-format") == 0)
            format.old_format = true;
        else if (std::strcmp(argv[i], "--compressed") == 0)
            format.compressed = true;
        else if (std::strcmp(argv[i], "--update") == 0)
            update = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s%s", USAGE, HELP);
            return 0;
        } else if (argv[i][0] == '-' || !dir.empty()) {
            std::fprintf(stderr, "make-sample-data: unknown argument '%s'\n%s", argv[i], USAGE);
            return 2;
        } else
            dir = argv[i];
    }
    if (dir.empty()) {
        std::fprintf(stderr, "make-sample-data: needs the folder to write into\n%s", USAGE);
        return 2;
    }
    timespec made{};
    if (update && !tool_build_time(made)) {
        std::fprintf(stderr, "make-sample-data: cannot tell when this tool was built\n");
        return 1;
    }
    // The folder a user names may not be there yet.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::vector<std::string> kept;
    std::string fault = update_sample_data(dir, format, update ? &made : nullptr, kept);
    if (!fault.empty()) {
        std::fprintf(stderr, "make-sample-data: %s\n", fault.c_str());
        return 1;
    }
    if (!kept.empty()) {
        std::string names;
        for (const std::string &name : kept)
            names += " " + name;
        std::printf("make-sample-data: kept in %s, newer than this tool:%s\n", dir.c_str(),
                    names.c_str());
    }
    return 0;
}
