/*
 * Datafile structure checks.  (Being built: this first version only reads
 * the file.)
 */
#include "datafile_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string check_datafile_bytes(const std::vector<unsigned char> &) { return ""; }

std::string check_datafile_file(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::string("cannot open: ") + std::strerror(errno);
    std::vector<unsigned char> bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back((unsigned char)c);
    std::fclose(f);
    return check_datafile_bytes(bytes);
}
