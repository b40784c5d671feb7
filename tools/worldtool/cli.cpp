/*
 * The tool's command line: which command, its file arguments and options,
 * the help texts, and the exit status each outcome gives.
 */
#include "worldtool.h"

#include "check.h"
#include "decoding.h"
#include "diff.h"
#include "drawing_commands.h"
#include "git_commands.h"
#include "info.h"
#include "output.h"
#include "tiled_commands.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world_input.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Help texts
// ---------------------------------------------------------------------------

static const char *const MAIN_HELP =
    "usage: worldtool COMMAND ARGUMENTS...\n"
    "Reads the room editor's world files (68810 bytes each).\n"
    "\n"
    "  worldtool render WORLD OUT.png [--data DIR] [--room N] [--scale K]\n"
    "  worldtool info WORLD [--json]\n"
    "  worldtool check WORLD [--data DIR] [--edges]\n"
    "  worldtool diff A B\n"
    "  worldtool export-tiled WORLD DIR [--data DIR] [--force]\n"
    "  worldtool import-tiled DIR|FILE.world WORLD\n"
    "  worldtool text WORLD\n"
    "  worldtool merge [--print | --inner] BASE OURS THEIRS\n"
    "  worldtool resolve --ours|--theirs|--list WORLD\n"
    "  worldtool git-setup\n"
    "\n"
    "'worldtool COMMAND --help' tells more about each.\n"
    "Exit status: 0 done, 1 check found problems, diff found changes, merge\n"
    "or resolve --list found conflicts, 2 a usage error, a file that cannot be\n"
    "read or written, a project import-tiled refuses, a file export-tiled would\n"
    "replace or a world resolve refuses.\n";

static const char *const RENDER_HELP =
    "usage: worldtool render WORLD OUT.png [--data DIR] [--room N] [--scale K]\n"
    "Draws the world as the editor's room view draws its rooms (no pointer)\n"
    "and writes it as a PNG in the palette of qordata.dat (entry 297).\n"
    "The PNG is written to a new file renamed over OUT.png, so a failure leaves\n"
    "an old one whole; an OUT.png that is one of the inputs is refused.\n"
    "\n"
    "Without --room: the whole map, 9 rooms a row and 7 rows, each room in its\n"
    "256 x 128 box with its number and name beneath it.\n"
    "\n"
    "  --room N   room N (0..59) alone, 256 x 128 pixels at scale 1\n"
    "  --data DIR the folder of qordata.dat and monsters.dat (default: .)\n"
    "  --scale K  enlarge every pixel K times (1..8, default 1)\n";

static const char *const INFO_HELP =
    "usage: worldtool info WORLD [--json]\n"
    "Describes every room: number, name (bytes outside 32..126 as \\xNN),\n"
    "painted cells, background colour, stored neighbours, room option,\n"
    "marked cell, and each counted monster decoded: start cell, patrol axis\n"
    "and bounds in cells, the four frames (monsters.dat entries: start, last\n"
    "left, last right, first right), start direction and speed.\n"
    "\n"
    "  --json     the same as one JSON document\n";

// "Instead" is meant literally: with --edges, run_check calls check_edges in place of check_world.
// A wrong file length is still reported in both modes.
static const char *const CHECK_HELP =
    "usage: worldtool check WORLD [--data DIR] [--edges]\n"
    "Checks that the file is exactly 68810 bytes, every monster count is 0..8,\n"
    "every counted monster record is complete (no field still at the\n"
    "empty-slot value 251) and consistent (boundaries on the start row or\n"
    "column, on the correct side), every cell value is drawable, and every\n"
    "room name holds only printable characters (32..126).\n"
    "Prints one line per problem and exits 1, or prints \"ok\" and exits 0.\n"
    "\n"
    "  --data DIR also check frames and tiles against monsters.dat and\n"
    "             qordata.dat in DIR\n"
    "  --edges    check instead where neighbouring rooms meet: one line per\n"
    "             room pair and edge cell where one side is empty and the\n"
    "             other is not, as \"room 3 right / room 4 left, row 7:\n"
    "             tile 26 / empty\"\n";

// The two exit statuses follow from whether diff_worlds returned any text, so a change outside the
// 60 rooms also gives 1.
static const char *const DIFF_HELP =
    "usage: worldtool diff A B\n"
    "Shows, room by room, what changed from world file A to world file B:\n"
    "cells (how many, and the first few as (col,row): old -> new), name,\n"
    "background, option, mark, neighbours, monsters.  Exits 0 when the two\n"
    "are the same, 1 when they differ.\n";

static const char *const EXPORT_TILED_HELP =
    "usage: worldtool export-tiled WORLD DIR [--data DIR] [--force]\n"
    "Writes the world as a Tiled 1.8 project into DIR (made when missing):\n"
    "world.world (the 60 maps on the 9-wide map), room-00.tmx .. room-59.tmx\n"
    "(cells as a tile layer, monsters as objects, the room's settings as\n"
    "properties), unused.tmx (the bytes no room shows), and the tilesets\n"
    "tiles.tsx/.png and monsters.tsx/.png drawn from the datafiles.\n"
    "import-tiled builds the same 68810 bytes back.\n"
    "A file in DIR that export would replace with other bytes (a map edited\n"
    "in Tiled and not yet imported), or a room's map in another format\n"
    "(room-02.tmj beside the room-02.tmx export writes), is refused with one\n"
    "line naming it, and nothing is written.\n"
    "\n"
    "  --data DIR the folder of qordata.dat and monsters.dat (default: .)\n"
    "  --force    replace those files, and remove the maps in other formats\n";

static const char *const IMPORT_TILED_HELP =
    "usage: worldtool import-tiled DIR|FILE.world WORLD\n"
    "Builds world file WORLD from a project written by export-tiled and edited\n"
    "in Tiled: the maps in DIR, or those FILE.world lists (TMX or JSON, layer\n"
    "data in CSV, base64, zlib or gzip).  A fault is one line naming the map,\n"
    "the cell or object and what is wrong; WORLD is then left as it was.\n";

// ---------------------------------------------------------------------------
// Arguments
// ---------------------------------------------------------------------------

struct CommandLine {
    // In command-line order. Once parse_arguments has succeeded without --help, there are exactly
    // CommandForm::files entries, which is why the commands index this without checking. With
    // --help the number is not checked.
    std::vector<std::string> files;
    // Keys keep their leading dashes and are always names the command's form lists, each given at
    // most once.
    std::map<std::string, std::string> options; // "--json" maps to ""
    bool help = false;
};

// One row of the command table. parse_arguments works from this alone, so a new option is accepted
// as soon as it is listed here, but has no effect until the command looks it up.
struct CommandForm {
    const char *name;
    const char *help;
    // The wording for too few files in parse_arguments covers 1, 2 and 3; a command with 0 can
    // never have too few.
    int files;                 // file arguments it takes
    // Names are written with their dashes and a single space between them, because listed() looks
    // for a name with one space on each side.
    const char *value_options; // options followed by a value, space-separated
    const char *flag_options;  // options without a value
};

// A row here makes a command known and gives it parsing and help, but worldtool_run also needs a
// branch for it: a command without one falls through to run_diff.
static const CommandForm COMMANDS[] = {
    {"render", RENDER_HELP, 2, "--data --room --scale", ""},
    {"info", INFO_HELP, 1, "", "--json"},
    {"check", CHECK_HELP, 1, "--data", "--edges"},
    {"diff", DIFF_HELP, 2, "", ""},
    {"export-tiled", EXPORT_TILED_HELP, 2, "--data", "--force"},
    {"import-tiled", IMPORT_TILED_HELP, 2, "", ""},
    {"text", TEXT_HELP, 1, "", ""},
    {"merge", MERGE_HELP, 3, "", "--print --inner"},
    {"resolve", RESOLVE_HELP, 1, "", "--ours --theirs --list"},
    {"git-setup", GIT_SETUP_HELP, 0, "", ""},
};

// Whether `name` is one of the space-separated words of `list`.
static bool listed(const char *list, const std::string &name) {
    // The added spaces make only whole words match, also at both ends of the list: "--room" is
    // found in " --data --room --scale ", while "--roo" is not. An empty name is refused because
    // it would search for two spaces, which an empty list turns into.
    std::string words = std::string(" ") + list + " ";
    return !name.empty() && words.find(" " + name + " ") != std::string::npos;
}

// Splits the arguments after the command; "" or the usage error.
static std::string parse_arguments(const CommandForm &form, int argc, const char *const *argv,
                                   CommandLine &line) {
    bool only_files = false;
    // argv[0] is the program and argv[1] the command, so the arguments begin at 2.
    for (int i = 2; i < argc; i++) {
        std::string arg = argv[i];
        // A lone "-" and an empty argument count as files, as does everything after "--".
        if (only_files || arg.size() < 2 || arg[0] != '-') {
            line.files.push_back(arg);
            continue;
        }
        // Lets a file whose name begins with a dash be given, as in "info -- -old".
        if (arg == "--") {
            only_files = true;
            continue;
        }
        // Parsing goes on after this, so an unknown option elsewhere on the line is still a usage
        // error rather than help.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        // Only the first "=" splits, so "--data=a=b" gives the value "a=b". has_value records that
        // there was an "=" at all, which tells "--data=" from "--data".
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        if (listed(form.value_options, name)) {
            if (!has_value) {
                if (i + 1 >= argc)
                    return name + " needs a value";
                // Takes the next argument whatever it looks like and steps over it: in "--data
                // --help" the folder is "--help" and no help is shown.
                value = argv[++i];
            }
        } else if (listed(form.flag_options, name)) {
            // Even "--json=" is refused, since the "=" counts and not the text after it.
            if (has_value)
                return name + " takes no value";
        } else {
            return "unknown option " + arg;
        }
        // A repeated option is an error instead of the last one winning, also when the two are
        // spelled differently ("--scale 2 --scale=3").
        if (line.options.count(name))
            return name + " given twice";
        line.options[name] = value;
    }
    // Must come before the file counts, or "worldtool render --help" would be refused for having
    // no files.
    if (line.help)
        return "";
    if ((int)line.files.size() < form.files)
        return form.files == 1 ? "needs a world file" : form.files == 2 ? "needs two files" : "needs three files";
    // Names the first argument beyond those the command takes: for "diff A B C" that is files[2],
    // "C".
    if ((int)line.files.size() > form.files)
        return "too many arguments: " + line.files[form.files];
    return "";
}

// A whole number in lo..hi, or false.
static bool parse_number(const std::string &text, int lo, int hi, int &value) {
    // At most six digits, so the largest text is 999999 and std::stoi cannot overflow and throw.
    // Signs, spaces and an empty text are refused as well.
    if (text.empty() || text.size() > 6)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // value is written before the range test, so after a false return it may hold an out-of-range
    // number and must not be used.
    value = std::stoi(text);
    return value >= lo && value <= hi;
}

// Reports a usage error of `command` and gives the exit status for it.
static int usage_error(const std::string &command, const std::string &what, const char *help,
                       std::string &err) {
    // Gives, for example, "worldtool diff: needs two files", or "worldtool: needs a command" when
    // no command is known yet.
    err += "worldtool" + (command.empty() ? "" : " " + command) + ": " + what + "\n";
    // The usage line alone; the full text is what --help is for.
    const char *end = std::strchr(help, '\n');
    // The + 1 keeps the newline, so the usage line ends properly.
    err.append(help, end ? (size_t)(end - help + 1) : std::strlen(help));
    return EXIT_TROUBLE;
}

// Reports a file or library failure and gives its exit status.
static int trouble(const std::string &what, std::string &err) {
    // Unlike usage_error this adds no usage line, because the command line itself was understood;
    // the exit status is the same.
    err += "worldtool: " + what + "\n";
    return EXIT_TROUBLE;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

// render: its options, then the drawing part.
static int run_render_command(const CommandLine &line, std::string &err) {
    // -1 stands for no --room. It cannot be typed, since parse_number accepts neither a minus sign
    // nor anything below 0.
    int room = -1, scale = 1;
    auto option = line.options.find("--room");
    if (option != line.options.end() && !parse_number(option->second, 0, ROOM_COUNT - 1, room))
        return usage_error("render", "--room must be a room number 0..59, not '" + option->second + "'",
                           RENDER_HELP, err);
    option = line.options.find("--scale");
    if (option != line.options.end() && !parse_number(option->second, 1, 8, scale))
        return usage_error("render", "--scale must be a whole number 1..8, not '" + option->second + "'",
                           RENDER_HELP, err);
    option = line.options.find("--data");
    return run_render(line.files[0], line.files[1], option != line.options.end() ? option->second : "", room,
                      scale, err);
}

// info: the description as text or JSON.
static int run_info(const CommandLine &line, std::string &out, std::string &err) {
    std::string fault;
    if (!load_world_for_tool(line.files[0], fault))
        return trouble(fault, err);
    // Reached only once the world has loaded, so a failure leaves out untouched.
    out += line.options.count("--json") ? world_info_json() : world_info_text();
    return EXIT_DONE;
}

// check: the length, then everything check_world looks at.
static int run_check(const CommandLine &line, std::string &out, std::string &err) {
    const std::string &path = line.files[0];
    std::string fault;
    // The length is taken before anything is loaded, so that a short file is reported as a problem
    // found (status 1) rather than as a failure to read it (status 2).
    long size = world_file_size(path, fault);
    if (size < 0)
        return trouble(fault, err);
    std::string size_fault = size_problem(size);
    // A short file leaves nothing sound to check beyond its length.
    if (size < WORLD_FILE_SIZE) {
        // Returns before the datafiles are opened, so with a short file a wrong --data folder goes
        // unnoticed. A file that is too long carries on to the other checks.
        out += size_fault + "\n";
        return EXIT_FOUND;
    }
    // Stays -1 without --data, which tells check_world to leave out the frame and tile checks.
    int frame_count = -1;
    auto data = line.options.find("--data");
    if (data != line.options.end()) {
        if (!load_check_datafiles(data->second, &frame_count, fault))
            return trouble(fault, err);
    }
    if (!load_world_for_tool(path, fault)) {
        // Called here and below whether or not --data was given, so it has to cope with nothing
        // having been loaded.
        unload_check_datafiles();
        return trouble(fault, err);
    }
    std::vector<std::string> problems = line.options.count("--edges")
                                            ? check_edges()
                                            : check_world(frame_count, datafile_has_tile);
    // Only after the checks, because check_world looks up tiles through datafile_has_tile while it
    // runs. The problems are strings of their own and outlive the datafiles.
    unload_check_datafiles();
    // Only a file that is too long gets here with a size fault. Adding it to the list also keeps
    // "ok" from being printed for such a file.
    if (!size_fault.empty())
        problems.insert(problems.begin(), size_fault);
    for (const std::string &p : problems)
        out += p + "\n";
    if (problems.empty()) {
        out += "ok\n";
        return EXIT_DONE;
    }
    return EXIT_FOUND;
}

// diff: the first world copied, the second read over the tables.
static int run_diff(const CommandLine &line, std::string &out, std::string &err) {
    std::string fault;
    if (!load_world_for_tool(line.files[0], fault))
        return trouble(fault, err);
    // The second load overwrites the tables, so A has to be copied first. diff_worlds then reads
    // the copy as the old side and the tables as the new one; loading the files in the other order
    // would turn every "old -> new" around.
    copy_world_tables();
    if (!load_world_for_tool(line.files[1], fault))
        return trouble(fault, err);
    std::string changes = diff_worlds();
    out += changes;
    return changes.empty() ? EXIT_DONE : EXIT_FOUND;
}

// ---------------------------------------------------------------------------
// The tool
// ---------------------------------------------------------------------------

// Picks the command, parses its arguments and runs it.
int worldtool_run(int argc, const char *const *argv, std::string &out, std::string &err) {
    if (argc < 2)
        return usage_error("", "needs a command", MAIN_HELP, err);
    std::string command = argv[1];
    // The bare word "help" works only in this place; after a command it is taken as a file
    // argument.
    if (command == "--help" || command == "-h" || command == "help") {
        out += MAIN_HELP;
        return EXIT_DONE;
    }
    // Points into the static COMMANDS table, so it stays valid for the whole run.
    const CommandForm *form = nullptr;
    for (const CommandForm &c : COMMANDS)
        if (command == c.name)
            form = &c;
    if (!form)
        return usage_error("", "unknown command '" + command + "'", MAIN_HELP, err);
    CommandLine line;
    std::string fault = parse_arguments(*form, argc, argv, line);
    if (!fault.empty())
        return usage_error(command, fault, form->help, err);
    // Help that was asked for goes to out with status 0, whereas usage errors go to err.
    if (line.help) {
        out += form->help;
        return EXIT_DONE;
    }
    if (command == "render")
        return run_render_command(line, err);
    if (command == "info")
        return run_info(line, out, err);
    if (command == "check")
        return run_check(line, out, err);
    if (command == "export-tiled") {
        auto data = line.options.find("--data");
        return run_export_tiled(line.files[0], line.files[1], data == line.options.end() ? "" : data->second,
                                line.options.count("--force") > 0, err);
    }
    if (command == "import-tiled")
        return run_import_tiled(line.files[0], line.files[1], err);
    if (command == "text")
        return run_text(line.files[0], out, err);
    if (command == "merge") {
        // parse_arguments checks each option by itself, so a rule between two options has to be
        // tested here.
        if (line.options.count("--print") && line.options.count("--inner"))
            return usage_error(command, "--print and --inner exclude each other", form->help, err);
        // With neither flag the merge runs as MERGE_DRIVER.
        MergeRun how = line.options.count("--print") ? MERGE_PRINT
                       : line.options.count("--inner") ? MERGE_INNER
                                                       : MERGE_DRIVER;
        return run_merge(line.files[0], line.files[1], line.files[2], how, out, err);
    }
    if (command == "resolve") {
        // The form lists only the three mode flags and none can repeat, so the number of options
        // is the number of modes chosen: 0, 2 and 3 are refused. Another option for resolve would
        // break this count.
        if (line.options.size() != 1)
            return usage_error(command, "needs one of --ours, --theirs, --list", form->help, err);
        // Exactly one flag is present by now, so if it is neither of the first two it must be
        // --list.
        ResolveRun how = line.options.count("--ours") ? RESOLVE_OURS
                         : line.options.count("--theirs") ? RESOLVE_THEIRS
                                                          : RESOLVE_LIST;
        return run_resolve(line.files[0], how, out, err);
    }
    if (command == "git-setup")
        return run_git_setup(out, err);
    // Only "diff" is left: the name was found in COMMANDS and every other command there has
    // returned above.
    return run_diff(line, out, err);
}
