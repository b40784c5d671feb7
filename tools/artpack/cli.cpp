/*
 * artpack's command line: the three commands, their arguments and the
 * help text.
 */
#include "artpack.h"

#include "art_folder.h"

#include <cstring>
#include <vector>

namespace {

// Turns an argument list into one call of the unpack, pack or list work and turns its outcome into
// an exit status and text. Nothing is printed here: text is appended to the caller's two strings,
// so they may already hold earlier output. The run goes in a fixed order: help, then options and
// paths in one pass, then the path count for the command, then the work. Status 1 has no name
// below because it only ever arrives inside an ArtOutcome, which report passes through unchanged.
enum { EXIT_DONE = 0, EXIT_TROUBLE = 2 };

// The limits and formulas quoted here are plain text, so a change to the packing rules has to be
// repeated by hand. The palette formula makes a round trip: component 63 is written as 63 * 4 + 63
// / 16 = 255, and 255 / 4 is 63 again.
const char *const HELP =
    "usage: artpack COMMAND ARGUMENTS...\n"
    "Turns PNG images into the room editor's datafiles and back.\n"
    "\n"
    "  artpack unpack DATA_DIR ART_DIR [--force]\n"
    "      writes the images of qordata.dat, monsters.dat and rope.dat in\n"
    "      DATA_DIR into ART_DIR, and listing.txt: every object of the three\n"
    "      files (entry, type, size, bytes, name).  A file in ART_DIR that\n"
    "      it would replace with other bytes (a painted image) is refused,\n"
    "      named, and nothing is written; --force replaces it.\n"
    "  artpack pack ART_DIR OUT_DIR [--base DATA_DIR] [--compressed]\n"
    "      writes qordata.dat, monsters.dat and rope.dat into OUT_DIR from\n"
    "      the images in ART_DIR; with --base every entry without an image\n"
    "      is kept from the datafiles in DATA_DIR (sounds, fonts, sprites,\n"
    "      names), and images may be left out; without it every image is\n"
    "      needed and the other entries are blank.  --compressed wraps each\n"
    "      file in LZSS.  The result is checked as the editor checks it\n"
    "      before any file is written, and the three files change together:\n"
    "      all new, or on any refusal, failure or kill all as they were (a\n"
    "      pack killed part-way is finished or undone by the next pack into\n"
    "      OUT_DIR or the editor's next start).\n"
    "  artpack list DATAFILE...\n"
    "      prints every object of each datafile\n"
    "\n"
    "The art folder (unpack writes 8-bit paletted images):\n"
    "  palette.png       the palette, qordata.dat entry 297: pixel i of the\n"
    "                    16 x 16 swatch (row by row) is colour i, each 8-bit\n"
    "                    component divided by 4 (0..255 to 0..63); unpack\n"
    "                    writes c * 4 + c / 16, which gives the same colours\n"
    "                    back.  A paletted image of another size gives its\n"
    "                    own palette's colours in order.\n"
    "  pointer.png       the pointer marker, qordata.dat entry 0, any size\n"
    "  tiles.png         tiles 1..255 on a grid of 8 x 8 cells, entry 1 first,\n"
    "                    row by row (unpack: 15 cells a row)\n"
    "  monsters.png      monster frames on a grid of 16 x 16 cells, frame 0\n"
    "                    first, row by row, at most 172 (unpack: 16 a row)\n"
    "  panel-28.png ... panel-38.png, panel-40.png ... panel-42.png\n"
    "                    rope.dat entries 28..38 and 40..42, any size\n"
    "Pack takes 8-bit paletted, RGB and RGBA images and maps every pixel by\n"
    "its colour to the palette (palette.png, else the base's), however the\n"
    "paint program ordered the image's own palette; a fully transparent\n"
    "pixel is colour 0.  A colour not in the palette is refused, with the\n"
    "pixel and the colour named.  Where several palette entries hold the\n"
    "colour, the one the base has at that pixel is kept, else the pixel's\n"
    "own index in a paletted image, else the lowest.\n"
    "Cells at the end of a sheet holding only colour 0 are not entries: a\n"
    "sheet's last row need not be full.  The tile and monster sheets that\n"
    "'worldtool export-tiled' writes are sheets of this kind.  A sheet whose\n"
    "size is not a whole number of cells, more than 255 tiles or 172 frames,\n"
    "a sheet over 256 cells a side (2048 pixels for tiles, 4096 for\n"
    "frames), any other image over 65535 pixels a side or\n"
    "16777216 pixels in all, or an image of another kind is refused before\n"
    "its pixels are read.  Unpack cuts a tile or frame larger than its cell\n"
    "to the cell; packed back unpainted, the entry keeps its whole bitmap.\n"
    "\n"
    "Exit status: 0 done, 1 an input refused (one line names the file and the\n"
    "fault), 2 a usage error, a file that cannot be read or written, or one\n"
    "that unpack would replace.\n";

// Returns the status as well as adding the message, so that a caller can refuse the command line
// in a single return statement.
int usage(std::string &err, const std::string &line) {
    err += "artpack: " + line + "\n" + "Try 'artpack --help'.\n";
    return EXIT_TROUBLE;
}

// Leaves err alone on status 0; otherwise the outcome's own 1 or 2 becomes the exit status.
int report(const ArtOutcome &outcome, std::string &err) {
    if (outcome.status != 0)
        err += "artpack: " + outcome.message + "\n";
    return outcome.status;
}

} // namespace

int artpack_run(int argc, const char *const *argv, std::string &out, std::string &err) {
    // Skips the program name in argv[0], so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is looked for before anything else is judged, so it wins wherever it stands, even after
    // a bad option or in the place of the --base folder, and no file is touched.
    for (const std::string &a : args)
        if (a == "--help" || a == "-h") {
            out += HELP;
            return EXIT_DONE;
        }
    if (args.empty())
        return usage(err, "no command");
    std::string command = args[0];
    std::vector<std::string> files;
    std::string base;
    bool compressed = false, force = false;
    // Options and paths may come in any order after the command. An option counts only with the
    // command it belongs to: "unpack --compressed" falls through to the unknown option case.
    for (size_t i = 1; i < args.size(); i++) {
        if (args[i] == "--base" && command == "pack") {
            // Steps on to the folder, so the loop doesn't take it for a path too. With "pack a b
            // --base" the index goes from 3 to 4, the size of args, and the run ends here instead
            // of reading past the end.
            if (++i == args.size())
                return usage(err, "--base needs a folder");
            base = args[i];
        } else if (args[i] == "--compressed" && command == "pack") {
            compressed = true;
        } else if (args[i] == "--force" && command == "unpack") {
            // Catches whatever still starts with two dashes, so it has to come after the known
            // options. A single dash passes as a path.
            force = true;
        } else if (args[i].rfind("--", 0) == 0) {
            return usage(err, "unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (command == "unpack") {
        if (files.size() != 2)
            return usage(err, "unpack takes DATA_DIR ART_DIR");
        return report(unpack_art(files[0], files[1], force), err);
    }
    if (command == "pack") {
        if (files.size() != 2)
            return usage(err, "pack takes ART_DIR OUT_DIR");
        // Without --base the string is still empty, which pack_art takes as no base.
        return report(pack_art(files[0], files[1], base, compressed), err);
    }
    if (command == "list") {
        if (files.empty())
            return usage(err, "list takes one or more datafiles");
        // A datafile that fails doesn't stop the ones after it. A later success leaves the status
        // as it is and a later failure replaces it: outcomes 2, 0, 1 end in 1.
        int status = EXIT_DONE;
        for (const std::string &f : files) {
            ArtOutcome o = list_datafile(f, out);
            if (o.status != 0)
                status = report(o, err);
        }
        return status;
    }
    // Reached only once the options have been parsed, so an unknown command followed by an unknown
    // option is reported for the option.
    return usage(err, "unknown command " + command);
}
