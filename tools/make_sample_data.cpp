/*
 * make-sample-data DIR [--old-format] [--compressed]: writes the sample
 * datafiles and empty.rom into DIR.
 */
#include "sample_data.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    std::string dir;
    DatFormat format;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--old-format") == 0)
            format.old_format = true;
        else if (std::strcmp(argv[i], "--compressed") == 0)
            format.compressed = true;
        else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: make-sample-data DIR [--old-format] [--compressed]\n");
            return 0;
        } else if (dir.empty())
            dir = argv[i];
        else {
            std::fprintf(stderr, "usage: make-sample-data DIR [--old-format] [--compressed]\n");
            return 2;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: make-sample-data DIR [--old-format] [--compressed]\n");
        return 2;
    }
    std::string fault = write_sample_data(dir, format);
    if (!fault.empty()) {
        std::fprintf(stderr, "make-sample-data: %s\n", fault.c_str());
        return 1;
    }
    return 0;
}
