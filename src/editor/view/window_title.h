/*
 * The window title as the editor's status line: what the fixed screen shows
 * nowhere - the world's file name, the room, the selected tile and frame,
 * the room's background colour, room option and marked cell, and over the
 * room view the pointer's cell and what it holds.
 */
#pragma once

// Sets the title for the editor's present state, e.g.
// "castle.rom* - room 12 "Well Shaft" - tile 26 - frame 3 - background 0 - option 0 -
// mark none - cell 12,5 holds 26 - Room Editor" ("*": changes not saved;
// the cell only while the pointer is over the room view, followed by
// " - monster K: start C,R - ..." over a monster; while a placement is
// under way "placing monster 3: last right frame, Enter" follows the file
// name), when it differs from
// the one last set; run after every pass wait, so it follows each change
// within a pass and costs nothing when nothing changed.
void update_window_title();

// The editor's name, last in every title.
extern const char EDITOR_NAME[];

// After an overlay set a title of its own: the next update sets the status
// again, whether or not it changed.
void forget_window_title();

enum { NAME_SHOWN = 256 }; // a file name's longest, and its end

// What the title shows, as numbers and the file name.
struct TitleFacts {
    char name[NAME_SHOWN];
    bool unsaved;
    char room_name[33]; // the room's name as the title shows it
    int room, tile, frame, background, option, mark_tag, mark_col, mark_row;
    bool over_room;
    int cell_col, cell_row, cell_value;
    char placing[64]; // the placement step waiting, "" for none
    char monster[160]; // the monster under the pointer, "" for none
};

// The facts of the title last handed to the host.  Only this module reads
// it; the start state assigns a fresh one (no title set yet).
struct TitleState {
    TitleFacts last_facts = {};
    bool title_set = false;
};
extern TitleState title_state;
