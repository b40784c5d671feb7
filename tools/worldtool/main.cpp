/*
 * worldtool's entry point, and worldtool-draw's: runs the tool and prints
 * what it said.
 */
#include "worldtool/drawing_commands.h"
#include "worldtool/worldtool.h"

#include <cstdio>

// Runs the tool, prints its output and exits with its status.
int main(int argc, char **argv) {
    note_command_line(argv);
    std::string out, err;
    int status = worldtool_run(argc, argv, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}
