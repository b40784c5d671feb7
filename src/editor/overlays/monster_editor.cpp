/*
 * The monster editor, an overlay as the tile picker is: it runs its own
 * loop over presses, with no pass meanwhile, and puts the picture back
 * when it ends.  The monster's record follows every change at once, so the
 * room view's markers show it where it will stand; the record as it was
 * is kept and goes back on Esc, or if the editor is ended from outside
 * (an end is thrown from its waits), so that only Enter changes the world.
 *
 * Below the room view the panel lists the fields, the chosen one marked,
 * with the four frames drawn as the pictures they name.  The title names
 * the monster as it now stands.
 */
#include "monster_editor.h"

#include "assets/datafiles.h"
#include "canvas/room_view.h"
#include "editor/document/edit_steps.h"
#include "editor/overlays/overlay_input.h"
#include "editor/view/window_title.h"
#include "host/host.h"
#include "monsters/markers.h"
#include "monsters/patrol_outline.h"
#include "monsters/patrol_plan.h"
#include "monsters/plan_fields.h"
#include "monsters/record_encoding.h"
#include "screen/text.h"
#include "world/world.h"

#include <cstdio>
#include <cstring>

enum {
    BUTTON_LEFT = 1,
    PANEL_TOP = ROOM_VIEW_BOTTOM + 3, // below the room view's frame
    PANEL_BOTTOM = PICTURE_H - 1,
    PANEL_RIGHT = ROOM_VIEW_RIGHT + 4, // the captions reach this far
    PANEL_FILL = 0,
    HEADING_X = 2,
    HEADING_Y = PANEL_TOP + 4,
    FIELDS_Y = PANEL_TOP + 20,
    LINE_HEIGHT = 9,
    TEXT_COLOUR = 4,
    CHOSEN_COLOUR = 14,
    FRAMES_X = 176, // the four frame pictures, right of the heading
    FRAMES_Y = PANEL_TOP + 2,
    FRAME_STEP = 20,
    FRAME_SIZE = 16,
    LINE_SIZE = 40,
    TITLE_SIZE = 200,
};

// ---------------------------------------------------------------------------
// The record while it is edited
// ---------------------------------------------------------------------------

// The record as it was when the editor opened; it goes back unless the
// change is kept, however the editor ends.
struct RecordKept {
    int room, slot;
    int32_t fields[MONSTER_FIELDS];
    bool keep = false;
    RecordKept(int r, int s) : room(r), slot(s) {
        for (int f = 0; f < MONSTER_FIELDS; f++)
            fields[f] = monster_field(room, slot, f);
    }
    ~RecordKept() {
        if (!keep)
            put_back();
    }
    void put_back() const {
        for (int f = 0; f < MONSTER_FIELDS; f++)
            monster_field(room, slot, f) = fields[f];
    }
};

// What the editor has in hand.
struct MonsterEditing {
    int room, slot;
    MonsterPlan opened; // as read when the editor opened
    MonsterPlan plan;   // as it now stands
    int field = PLAN_FIELD_START_COL;
    FieldTyping typing;
    // A left drag: where it was pressed, the plan then, the handle it holds.
    bool pressing = false;
    int press_col = 0, press_row = 0, handle = HANDLE_NONE;
    MonsterPlan pressed_plan;
};

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// The room with the monster as it now stands, its patrol and its handles,
// and the pointer marker over the cell under the pointer.
static void draw_editing_room(const MonsterEditing &e) {
    set_clip_rect(editor_screen, 0, 0, ROOM_VIEW_RIGHT, ROOM_VIEW_BOTTOM);
    draw_room_cells();
    draw_monster_markers_of(editor_screen, e.room);
    draw_patrol_outline(editor_screen, e.plan);
    draw_patrol_handles(editor_screen, e.plan);
    if (host_pointer_over_room())
        if (BITMAP *marker = tile_bitmap(POINTER_MARKER))
            draw_sprite(editor_screen, marker, cursor_col * ROOM_VIEW_CELL,
                        cursor_row * ROOM_VIEW_CELL);
    set_clip_rect(editor_screen, 0, 0, PICTURE_W - 1, PICTURE_H - 1);
}

// The fields below the room view, the chosen one marked; the four frames
// as pictures, the chosen one's framed.
static void draw_editing_panel(const MonsterEditing &e) {
    rectfill(editor_screen, 0, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, PANEL_FILL);
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "monster %d", e.slot);
    draw_text(editor_screen, line, HEADING_X, HEADING_Y, CHOSEN_COLOUR);
    for (int i = 0; i < PLAN_FRAMES; i++) {
        int x = FRAMES_X + i * FRAME_STEP;
        if (BITMAP *image = monster_bitmap(e.plan.frames[i]))
            draw_sprite(editor_screen, image, x, FRAMES_Y);
        if (e.field == PLAN_FIELD_START_FRAME + i)
            rect(editor_screen, x - 1, FRAMES_Y - 1, x + FRAME_SIZE, FRAMES_Y + FRAME_SIZE,
                 CHOSEN_COLOUR);
    }
    for (int f = 0; f < PLAN_FIELD_COUNT; f++) {
        bool chosen = f == e.field;
        const char *label = plan_field_label(e.plan, f);
        if (f == PLAN_FIELD_DIRECTION)
            std::snprintf(line, sizeof line, "%c%-17s %5s", chosen ? '>' : ' ', label,
                          e.plan.direction == DIRECTION_LEFT ? "left" : "right");
        else
            std::snprintf(line, sizeof line, "%c%-17s %5d", chosen ? '>' : ' ', label,
                          plan_field_value(e.plan, f));
        draw_text(editor_screen, line, HEADING_X, FIELDS_Y + f * LINE_HEIGHT,
                  chosen ? CHOSEN_COLOUR : TEXT_COLOUR);
    }
}

// The title: the monster as it now stands, and the way out.
static void show_editing_title(const MonsterEditing &e) {
    char about[TITLE_SIZE], title[TITLE_SIZE + 64];
    describe_monster(e.plan, e.slot, about, sizeof about);
    std::snprintf(title, sizeof title, "%s - editing %s - Enter keeps, Esc leaves - %s", about,
                  plan_field_label(e.plan, e.field), EDITOR_NAME);
    host_set_title(title);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

// A left drag: pressed on a handle, it moves that handle to the pointer
// cell as the drag goes on.
static void follow_drag(MonsterEditing &e, int pressed_buttons) {
    bool held = (host_picture_buttons() & BUTTON_LEFT) != 0;
    if ((pressed_buttons & BUTTON_LEFT) && host_pointer_over_room()) {
        e.pressing = true;
        e.press_col = cursor_col;
        e.press_row = cursor_row;
        e.handle = HANDLE_NONE;
        e.pressed_plan = e.plan;
    }
    if (!held) {
        e.pressing = false;
        return;
    }
    if (!e.pressing)
        return;
    if (e.handle == HANDLE_NONE)
        e.handle = chosen_handle(e.pressed_plan, e.press_col, e.press_row, cursor_col, cursor_row);
    if (e.handle != HANDLE_NONE)
        e.plan = drag_plan_handle(e.pressed_plan, e.handle, cursor_col, cursor_row);
}

// The digit a key types, or -1.
static int digit_of(int key) {
    if (key >= KEY_0 && key <= KEY_9)
        return key - KEY_0;
    if (key >= KEY_0_PAD && key <= KEY_9_PAD)
        return key - KEY_0_PAD;
    return -1;
}

// A key while the editor stands, other than Enter and Esc.
static void take_field_key(MonsterEditing &e, int key) {
    switch (key) {
    case KEY_UP:
    case KEY_DOWN:
        // Round the list, so that speed and direction are two Ups away.
        e.field = (e.field + (key == KEY_UP ? PLAN_FIELD_COUNT - 1 : 1)) % PLAN_FIELD_COUNT;
        e.typing = FieldTyping{};
        return;
    case KEY_LEFT:
    case KEY_RIGHT:
        e.plan = stepped_plan(e.plan, e.field, key == KEY_LEFT ? -1 : 1);
        e.typing = FieldTyping{};
        return;
    default:
        if (digit_of(key) >= 0)
            type_plan_digit(&e.plan, &e.typing, e.field, digit_of(key));
    }
}

// ---------------------------------------------------------------------------
// The editor
// ---------------------------------------------------------------------------

bool edit_monster(int room, int slot) {
    MonsterEditing e;
    e.room = room;
    e.slot = slot;
    if (!read_monster_plan(room, slot, &e.opened))
        return false;
    e.plan = e.opened;
    PictureCopy kept;
    if (!kept.bitmap)
        return false;
    // Whatever was under way before is a step of its own.
    step_boundary();
    RecordKept record(room, slot);
    OverlayInput in;
    start_overlay_input(&in);
    bool drawn = false;
    int shown_col = -1, shown_row = -1, ender_key = 0;
    MonsterPlan shown_plan = e.plan;
    int shown_field = e.field;
    for (;;) {
        host_sample_pointer();
        follow_drag(e, newly_pressed_buttons(&in));
        int key = newly_pressed_key(&in);
        if (key == KEY_ENTER || key == KEY_ENTER_PAD || key == KEY_ESC) {
            ender_key = key;
            break;
        }
        if (key)
            take_field_key(e, key);
        bool over = host_pointer_over_room();
        int col = over ? cursor_col : -1, row = over ? cursor_row : -1;
        if (!drawn || !same_plan(e.plan, shown_plan) || e.field != shown_field || col != shown_col ||
            row != shown_row) {
            if (!same_plan(e.plan, e.opened))
                write_monster_plan(room, slot, e.plan);
            else
                record.put_back();
            draw_editing_room(e);
            draw_editing_panel(e);
            show_editing_title(e);
            host_present();
            drawn = true;
            shown_plan = e.plan;
            shown_field = e.field;
            shown_col = col;
            shown_row = row;
        }
        host_yield();
    }
    bool changed = ender_key != KEY_ESC && !same_plan(e.plan, e.opened);
    if (changed) {
        write_monster_plan(room, slot, e.plan);
        record.keep = true;
        step_boundary();
    } else {
        record.put_back();
    }
    close_overlay(kept, ender_key, BUTTON_LEFT);
    return changed;
}
