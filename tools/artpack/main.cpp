/*
 * artpack's entry point: runs the tool and prints what it said.
 */
#include "artpack/artpack.h"

#include <cstdio>

// Runs the tool, prints its output and exits with its status.
int main(int argc, char **argv) {
    std::string out, err;
    int status = artpack_run(argc, argv, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}
