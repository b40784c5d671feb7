/*
 * The command line.  The editor takes no settings beyond where its datafiles
 * are and which world to open, so that it can be started from a desktop
 * entry or a file manager; everything else stays as fixed as it was.
 */
#include "command_line.h"

#include "editor/loop/startup.h"

#include <cstdio>
#include <cstring>

#ifndef ROOMEDIT_VERSION
// Must stay a string literal: the --version branch joins it to its neighbours at compile time.
#define ROOMEDIT_VERSION "unknown"
#endif

static const char USAGE[] = "usage: roomedit [--data DIR] [WORLD]\n";

static const char HELP[] =
    "The room editor of a flick-screen platform game: 60 rooms of 32 x 16\n"
    "tiles on a map 9 rooms wide, saved as one 68810-byte world file.\n"
    "\n"
    "  WORLD       a world file to open, loaded as the L command loads one\n"
    "  --data DIR  the folder holding qordata.dat, monsters.dat, rope.dat and\n"
    "              empty.rom (default: the current folder); make-sample-data\n"
    "              DIR writes a set drawn by code\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "World files typed at S and L, and names.rom, are in the current folder.\n"
    "The keys are listed in roomedit(1).\n"
    "\n"
    "Exit status: 0 after quitting, 1 when the editor cannot start (a datafile\n"
    "missing or broken, no display, a world file that cannot be loaded), 2 a\n"
    "usage error, 3 the display went away, 4 ended from outside with the\n"
    "recovery file written nowhere, 128 + N ended by signal N.\n";

// ---------------------------------------------------------------------------
// Arguments
// ---------------------------------------------------------------------------

// One line naming the fault and where to look, and the usage status.
static int usage_error(const std::string &what, std::string &err) {
    err += "roomedit: " + what + " (see roomedit --help)\n";
    return EDITOR_USAGE_ERROR;
}

// Goes through the arguments once, left to right, and returns at the first fault or at --help or
// --version. What follows is then not looked at: "--help --bogus" prints the help, "--bogus
// --help" is a usage error. By then args may be partly filled, so it counts only after a return of
// -1.
int read_editor_arguments(int argc, const char *const *argv, EditorArguments &args,
                          std::string &out, std::string &err) {
    bool data_given = false, world_given = false, only_files = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // The size test comes first, so an empty argument and a lone "-" both land here; "-" is
        // taken as a world file's name.
        if (only_files || arg.size() < 2 || arg[0] != '-') {
            if (world_given)
                return usage_error("one world file at a time, not also '" + arg + "'", err);
            // An empty args.world means no world to editor_main, so an empty name let through
            // would be silently ignored.
            if (arg.empty())
                return usage_error("the world file's name is empty", err);
            args.world = arg;
            world_given = true;
        } else if (arg == "--") {
            // From here on everything is a file name, so "-- -a.rom" opens "-a.rom".
            only_files = true;
        } else if (arg == "--help" || arg == "-h") {
            out += USAGE;
            out += HELP;
            return EDITOR_DONE;
        } else if (arg == "--version") {
            out += "roomedit " ROOMEDIT_VERSION "\n";
            // The seven characters compared include the "=", so "--database" falls through to the
            // unknown options.
            return EDITOR_DONE;
        } else if (arg == "--data" || arg.compare(0, 7, "--data=") == 0) {
            std::string dir;
            if (arg == "--data") {
                if (i + 1 >= argc)
                    return usage_error("--data needs the datafiles' folder", err);
                // Takes the next argument whatever it looks like: "--data --help" names a folder
                // called "--help".
                dir = argv[++i];
            } else {
                dir = arg.substr(7);
            }
            if (data_given)
                return usage_error("--data given twice", err);
            // Catches both "--data=" and "--data" followed by an empty argument; an empty data_dir
            // would otherwise pass for the current folder.
            if (dir.empty())
                return usage_error("--data needs the datafiles' folder", err);
            args.data_dir = dir;
            data_given = true;
        } else {
            return usage_error("unknown option '" + arg + "'", err);
        }
    }
    // Below every exit status, since 0 already means done.
    return -1;
}

// ---------------------------------------------------------------------------
// The program
// ---------------------------------------------------------------------------

int editor_main(int argc, const char *const *argv) {
    EditorArguments args;
    std::string out, err;
    int status = read_editor_arguments(argc, argv, args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    if (status >= 0)
        return status;
    // args outlives the call, so the pointer into its string holds until start_editor returns.
    return start_editor(args.data_dir, args.world.empty() ? nullptr : args.world.c_str());
}
