/*
 * The window title.  The fixed screen has no room for a status line and its
 * 360 x 240 layout stays, so the title carries what a user of a tile editor
 * looks for: which file, which room, what a click paints or places, and the
 * room's settings that nothing else shows.  The room's name is shown in
 * quotes after its number, its bytes outside 32..126 as spaces and its
 * padding spaces left out.  The numbers are those the world
 * file and the world tool use (the option as stored, 0 for key 1; the frame
 * as the monsters.dat entry).
 *
 * The title is looked at after every pass wait and handed to the host only
 * when it changed, so it is set once per change and never more often.  The
 * look compares the facts the title shows, not the text: formatting it
 * several times a pass was most of what an idle pass cost.
 */
#include "window_title.h"

#include "editor/document/document.h"
#include "editor/view/monster_hover.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/world.h"

#include <cstdio>
#include <cstring>

enum { TITLE_SIZE = 400, MARK_TAG_SET = 32 };

const char EDITOR_NAME[] = "Room Editor";

TitleState title_state;

// ---------------------------------------------------------------------------
// The facts and their text
// ---------------------------------------------------------------------------

// The facts of the editor's present state.
static void gather_title_facts(TitleFacts *f) {
    std::memset(f, 0, sizeof *f);
    std::strncpy(f->name, world_title_name(), sizeof f->name - 1);
    f->unsaved = world_has_unsaved_changes();
    f->room = room_number();
    const unsigned char *name = &room_names[f->room * NAME_LENGTH];
    int end = 0;
    for (int i = 0; i < NAME_LENGTH; i++) {
        bool printable = name[i] >= ' ' && name[i] <= '~';
        f->room_name[i] = printable ? (char)name[i] : ' ';
        if (printable && name[i] != ' ')
            end = i + 1;
    }
    f->room_name[end] = '\0';
    f->tile = (int)current_tile;
    f->frame = (int)current_monster;
    f->background = (int)room_slot(SLOT_BACKGROUND);
    f->option = (int)room_slot(SLOT_ROOM_OPTION);
    f->mark_tag = (int)room_slot(SLOT_MARK_TAG);
    f->mark_col = (int)room_slot(SLOT_MARK_COL);
    f->mark_row = (int)room_slot(SLOT_MARK_ROW);
    describe_placement_step(f->placing, sizeof f->placing);
    f->over_room = host_pointer_over_room();
    if (f->over_room) {
        f->cell_col = cursor_col;
        f->cell_row = cursor_row;
        f->cell_value = (int)room_slot(cursor_row * ROOM_COLS + cursor_col);
        describe_monster_under_pointer(f->monster, sizeof f->monster);
    }
}

// File, room, tile, frame, background, option, mark and the editor's name.
// The file name ("untitled" before any save or load) is marked with "*"
// while the world differs from what the last save or load left; the mark
// reads "mark C,R" once one was clicked in the room, else "mark none"; over
// the room view "cell C,R holds V" names the pointer's cell and its value.
static void format_title_facts(const TitleFacts &f, char *out, size_t size) {
    // The label keeps its first 63 characters, the "*" among them.
    char label[64], mark[32], cell[48] = "", placing[sizeof f.placing + 4] = "";
    char monster[sizeof f.monster + 3] = "";
    size_t n = strnlen(f.name, sizeof label - 1);
    std::memcpy(label, f.name, n);
    if (f.unsaved && n < sizeof label - 1)
        label[n++] = '*';
    label[n] = '\0';
    if (f.mark_tag == MARK_TAG_SET)
        std::snprintf(mark, sizeof mark, "mark %d,%d", f.mark_col, f.mark_row);
    else
        std::snprintf(mark, sizeof mark, "mark none");
    if (f.over_room)
        std::snprintf(cell, sizeof cell, " - cell %d,%d holds %d", f.cell_col, f.cell_row, f.cell_value);
    if (f.placing[0])
        std::snprintf(placing, sizeof placing, " - %s", f.placing);
    if (f.monster[0])
        std::snprintf(monster, sizeof monster, " - %s", f.monster);
    std::snprintf(out, size,
                  "%s%s - room %d \"%s\" - tile %d - frame %d - background %d - option %d - %s%s%s - %s",
                  label, placing, f.room, f.room_name, f.tile, f.frame, f.background, f.option, mark,
                  cell, monster, EDITOR_NAME);
}

// ---------------------------------------------------------------------------
// The title
// ---------------------------------------------------------------------------

// The title to the host when what it shows changed.
void update_window_title() {
    TitleFacts now;
    gather_title_facts(&now);
    if (title_state.title_set && std::memcmp(&now, &title_state.last_facts, sizeof now) == 0)
        return;
    title_state.last_facts = now;
    title_state.title_set = true;
    char title[TITLE_SIZE];
    format_title_facts(now, title, sizeof title);
    host_set_title(title);
}

void forget_window_title() { title_state.title_set = false; }
