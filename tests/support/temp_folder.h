/*
 * Temporary folders for tests, benchmarks and fuzz targets: one way to make
 * one under /tmp and to remove it with everything in it.
 */
#pragma once

#include <string>

// A fresh temporary folder ("" when none could be made); removed by
// remove_folder.
std::string make_temp_folder();
void remove_folder(const std::string &dir);

// A fresh temporary folder for as long as the value lives.
struct TempFolder {
    TempFolder() : path(make_temp_folder()) {}
    ~TempFolder() { remove_folder(path); }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // `name` inside the folder.
    std::string file(const std::string &name) const { return path + "/" + name; }

    std::string path;
};
