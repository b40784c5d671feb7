/*
 * Start-up: the library, the datafiles, the display and palette, the fixed
 * screen, the world's start values and the world named on the command line,
 * in that order.
 *
 * Allegro 4.4 must be started before load_datafile (it crashes on the first
 * bitmap otherwise), so the library comes first and the three files follow
 * in their order.  The mouse is not given a speed or range: the host maps the
 * real pointer to cells itself.  Everything that can stop the editor is
 * checked before the window opens, the world file included, so a start that
 * fails shows no window, only its one line on stderr.
 */
#include "startup.h"

#include "assets/datafiles.h"
#include "editor/commands/file_commands.h"
#include "editor/document/edit_steps.h"
#include "editor/document/recovery.h"
#include "editor/document/undo_steps.h"
#include "editor/loop/editor_state.h"
#include "editor/loop/main_loop.h"
#include "host/host.h"
#include "screen/text.h"
#include "world/file_set.h"
#include "world/room_names.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------
// The fixed screen
// ---------------------------------------------------------------------------

struct PanelImage {
    int entry, x, y;
};

// Strip caps and the ten panel images, in drawing order.
static const PanelImage STRIP_CAPS[] = {
    {29, 267, 0}, {28, 267, 145}, {31, 311, 0}, {30, 311, 180}};
static const PanelImage PANEL_IMAGES[] = {
    {40, 0, 150},  {36, 50, 150},  {33, 100, 150}, {38, 150, 150}, {34, 200, 150},
    {42, 0, 161},  {41, 50, 161},  {35, 100, 161}, {32, 152, 161}, {37, 226, 161}};

enum { FRAME_COLOUR = 12, CAPTION_COLOUR = 4 };

void draw_fixed_screen() {
    BITMAP *s = editor_screen;
    rect(s, 260, 6, 288, 156, FRAME_COLOUR);
    rect(s, 305, 6, 340, 180, FRAME_COLOUR);
    rect(s, 0, 0, 256, 128, FRAME_COLOUR);
    draw_sprite(s, tile_bitmap(POINTER_MARKER), 280, 16);
    draw_sprite(s, tile_bitmap(POINTER_MARKER), 330, 16);
    for (const PanelImage &cap : STRIP_CAPS)
        draw_sprite(s, panel_bitmap(cap.entry), cap.x, cap.y);
    draw_text(s, "[B]g Color [M]onsters", 0, 170, CAPTION_COLOUR);
    for (const PanelImage &image : PANEL_IMAGES)
        draw_sprite(s, panel_bitmap(image.entry), image.x, image.y);
    draw_text(s, "Use the Arrow to move round map", 0, 180, CAPTION_COLOUR);
    draw_text(s, "<- You are there", 85, 195, CAPTION_COLOUR);
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// The one line for a world file that cannot be loaded.
static void report_world_fault(const char *world, int fault) {
    const char *why = fault == FILE_FAULT_TOO_SHORT ? "shorter than a world file" : std::strerror(fault);
    std::fprintf(stderr, "roomedit: cannot load %s: %s%s\n", world, why,
                 fault == ENOENT ? " (start without it for a new world, and save it with S)" : "");
}

int open_editor(const std::string &data_dir, const char *world) {
    reset_editor_state();
    if (!host_start_library())
        return EXIT_START_FAILED;
    // A pack killed while it replaced the datafiles is finished (or rolled
    // back) before they are read: never a mixed set.
    recover_file_sets(data_dir);
    std::string fault = load_datafiles(data_dir, NEED_ALL);
    if (!fault.empty()) {
        const char *hint = "";
        if (datafile_missing(data_dir, NEED_ALL))
            hint = data_dir.empty() ? " (name the datafiles' folder with --data DIR, or write"
                                      " sample ones with make-sample-data DIR)"
                                    : " (write sample ones there with make-sample-data DIR)";
        std::fprintf(stderr, "roomedit: %s%s\n", fault.c_str(), hint);
        return EXIT_START_FAILED;
    }
    int world_fault = world ? world_file_loadable(world) : 0;
    if (world_fault != 0) {
        report_world_fault(world, world_fault);
        unload_datafiles();
        return EXIT_START_FAILED;
    }
    if (!open_editor_display(data_dir))
        return EXIT_START_FAILED;
    if (world && load_world_file(world))
        start_history_here();
    else if (world) {
        // Changed since it was checked: the editor runs on the empty world
        // and the prompt line says the load failed, as after KEY_L.
        int fault = world_file_loadable(world);
        report_world_fault(world, fault != 0 ? fault : EIO);
    }
    return 0;
}

bool open_editor_display(const std::string &data_dir) {
    if (!host_open_display())
        return false;
    clear_to_color(editor_screen, 0);
    host_set_palette(tile_palette());
    draw_fixed_screen();
    load_default_names(data_dir);
    init_world();
    // The world as it starts is what "unsaved" is measured from.
    reset_edit_steps();
    announce_recovery_files();
    return true;
}

int start_editor(const std::string &data_dir, const char *world) {
    // From the first moment on, the display going away inside the window
    // library writes the world before the process ends.
    host_last_words = end_from_outside;
    int status = EXIT_START_FAILED;
    try {
        status = open_editor(data_dir, world);
        if (status != 0)
            return status;
        main_loop();
    } catch (const HostEndRequested &) {
        // Asked during start-up, before the loop catches it itself.
    }
    if (host_end_cause() != HOST_END_NONE) {
        status = end_from_outside(host_end_cause(), host_end_signal());
    } else {
        // The user quit: a world not saved was given up by the answer.
        forget_recovery_file();
        status = EXIT_QUIT;
    }
    host_close_display();
    return status;
}
