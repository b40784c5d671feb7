/*
 * The export-tiled and import-tiled commands: their files, the checks that
 * keep an output from replacing an input, and their exit status.
 */
#pragma once

#include <string>

// export-tiled WORLD DIR --data DATADIR [--force]; `force` replaces files
// of the folder that differ from what export writes.
int run_export_tiled(const std::string &world, const std::string &dir, const std::string &data_dir,
                     bool force, std::string &err);

// import-tiled DIR-or-.world WORLD.
int run_import_tiled(const std::string &source, const std::string &world, std::string &err);
