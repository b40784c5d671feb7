/*
 * The monster placement wizard: one monster_record filled step by step, each
 * step a guarded handler that the main loop runs in every pass of its state.
 *
 * The record is the slot KEY_M reserved, in the room that was current then.
 * Only state 1 leaves the other commands open; a room change, clear or load
 * there gives the placement up (the loop and the world file call
 * give_up_placement), and the start click checks once more that the room and
 * its count are still the ones KEY_M left before it writes anything, so no
 * step can ever fill another room's monster or run past monster_table.
 */
#include "wizard.h"

#include "assets/datafiles.h"
#include "monsters/record_encoding.h"
#include "screen/prompt_line.h"
#include "host/host.h"
#include "world/world.h"

#include <cstdio>

int anchor_col = 0;
int anchor_row = 0;
int boundary_axis = 0;

WizardState wizard_state;

enum {
    CLICK_COLOUR = 69,
    BOUNDARY_COLOUR = 68,
    FRAME_COLOUR = 67,
    STEP_WAIT = 500,
    LAST_STEP_WAIT = 1000,
    FRAME_KEY_LIMIT = 170, // KEY_D's ceiling while frames are picked
    LEFT_BUTTON = 1,
};

static const char START_PROMPT[] = "Select Start Position";
static const char START_BLANK[] = "                       ";
static const char FIRST_BOUNDARY_PROMPT[] = "Select LEFT/TOP boundry";
static const char LOW_BOUNDARY_PROMPT[] = "         Now Select LOW boundry";
static const char RIGHT_BOUNDARY_PROMPT[] = "       Now Select RIGHT boundry";
static const char LAST_LEFT_PROMPT[] = "   Now Select Last LEFT Frame   ";
static const char LAST_RIGHT_PROMPT[] = "Now Select *LAST* Right Frame      ";
static const char FIRST_RIGHT_PROMPT[] = "     Now Select *FIRST* Right Frame";
static const char DIRECTION_PROMPT[] = "Start Direction [L]eft/[R]ight?    ";
static const char SPEED_PROMPT[] = "Now Select Speed 1-6          ";

// ---------------------------------------------------------------------------
// The reserved record
// ---------------------------------------------------------------------------

// Writes field `field` of the reserved record; nothing when no slot is
// reserved, so a stray call can never land outside the room's eight.
static void write_field(int field, int value) {
    if (wizard_state.reserved_slot < 1 || wizard_state.reserved_slot > MAX_MONSTERS)
        return;
    if (wizard_state.reserved_room < 0 || wizard_state.reserved_room >= ROOM_COUNT)
        return;
    monster_field(wizard_state.reserved_room, wizard_state.reserved_slot, field) = value;
}

// True while the reserved slot is still the current room's newest: the room
// has not changed and its count is the one KEY_M set.
static bool reservation_holds() {
    return wizard_state.reserved_slot != 0 && room_number() == wizard_state.reserved_room &&
           monster_count[wizard_state.reserved_room] == wizard_state.reserved_slot;
}

// The left button as the pointer was last sampled.
static bool left_button() { return (host_buttons() & LEFT_BUTTON) != 0; }

// The left button wherever the pointer is: a boundary click is taken at the
// clamped cell the room view shows, also while the real pointer is off it.
static bool left_button_anywhere() { return (host_picture_buttons() & LEFT_BUTTON) != 0; }

// ---------------------------------------------------------------------------
// KEY_M and the three clicks
// ---------------------------------------------------------------------------

// Raises the current room's count and reserves the new slot, while the room
// holds fewer than eight monsters (a loaded count above that blocks it).
void start_placement() {
    if (placement_state != PLACEMENT_NONE || !host_key(KEY_M))
        return;
    int room = room_number();
    int count = monster_count[room];
    if (count < 0 || count > MAX_MONSTERS - 1)
        return;
    placement_state = PLACEMENT_AWAITS_START;
    wizard_state.count_before = count;
    for (int f = 0; f < MONSTER_FIELDS; f++)
        wizard_state.record_before[f] = monster_field(room, count + 1, f);
    monster_count[room] = count + 1;
    wizard_state.reserved_room = room;
    wizard_state.reserved_slot = count + 1;
    show_prompt(START_PROMPT, CLICK_COLOUR);
}

// The start cell: column as clicked, row one lower, the selected frame plus
// one.  Taken whatever tool_mode is, which it puts back to painting: marking
// armed between KEY_M and this click would otherwise lock both out.
void take_start_click() {
    if (placement_state != PLACEMENT_AWAITS_START || !left_button())
        return;
    if (!reservation_holds()) {
        // The room or its count changed without the placement being told.
        give_up_placement(wizard_state.reserved_slot == 0 ||
                          monster_count[wizard_state.reserved_room] != wizard_state.reserved_slot);
        return;
    }
    tool_mode = TOOL_PAINT;
    write_field(FIELD_START_COL, stored_start_col(cursor_col));
    write_field(FIELD_START_ROW, stored_row(cursor_row));
    placement_state = PLACEMENT_AWAITS_FIRST_BOUNDARY;
    write_field(FIELD_START_FRAME, stored_frame(current_monster));
    anchor_col = cursor_col;
    anchor_row = cursor_row;
    show_prompt(FIRST_BOUNDARY_PROMPT, CLICK_COLOUR);
    host_rest(STEP_WAIT);
}

// The start click is taken in marking mode too: X pressed around M would
// otherwise leave marking armed in state 1, where neither click is taken,
// with no key left to get out.  The armed mark is dropped even when the
// reservation turns out lost; arm_col and arm_row keep what X stored.
void hand_over_start_click() {
    if (placement_state == PLACEMENT_AWAITS_START && left_button()) {
        tool_mode = TOOL_PAINT;
        take_start_click();
    }
}

// The two boundary clicks, at the pointer as clamp_pointer has just confined
// it.  A button still held after the first click's wait takes the second at
// once, unconfined: the user asked for it by holding on.
void take_boundary_click() {
    if (placement_state == PLACEMENT_AWAITS_FIRST_BOUNDARY && left_button_anywhere()) {
        // The confinement lets at most one of these hold; a click on the
        // start cell keeps the previous placement's axis.
        if (cursor_row < anchor_row)
            boundary_axis = 1;
        if (cursor_col < anchor_col)
            boundary_axis = 0;
        if (boundary_axis == 1)
            show_prompt(LOW_BOUNDARY_PROMPT, BOUNDARY_COLOUR);
        if (boundary_axis == 0)
            show_prompt(RIGHT_BOUNDARY_PROMPT, BOUNDARY_COLOUR);
        write_field(FIELD_LEFT_TOP_COL, stored_boundary_col(cursor_col));
        write_field(FIELD_LEFT_TOP_ROW, stored_row(cursor_row));
        placement_state = PLACEMENT_AWAITS_SECOND_BOUNDARY;
        host_rest(STEP_WAIT);
    }
    if (placement_state == PLACEMENT_AWAITS_SECOND_BOUNDARY && left_button_anywhere()) {
        show_prompt(LAST_LEFT_PROMPT, FRAME_COLOUR);
        write_field(FIELD_RIGHT_LOW_COL, stored_boundary_col(cursor_col));
        write_field(FIELD_RIGHT_LOW_ROW, stored_row(cursor_row));
        placement_state = PLACEMENT_AWAITS_LAST_LEFT;
        host_rest(STEP_WAIT);
    }
}

// ---------------------------------------------------------------------------
// The keys of states 4 to 8
// ---------------------------------------------------------------------------

// Stores the selected frame in `field` and moves to `next`; the wait comes
// before the prompt, so the prompt appears as the next step opens.
static void take_frame(int field, int next, const char *prompt) {
    write_field(field, stored_frame(current_monster));
    placement_state = next;
    host_rest(STEP_WAIT);
    show_prompt(prompt, FRAME_COLOUR);
}

// Stores the direction (1 left, 0 right) and asks for the speed.
static void take_direction(int direction) {
    write_field(FIELD_START_DIRECTION, direction);
    placement_state = PLACEMENT_AWAITS_SPEED;
    host_rest(STEP_WAIT);
    show_prompt(SPEED_PROMPT, FRAME_COLOUR);
}

// The strip keys, then the keys of states 7, 8, 4, 5 and 6 in that order,
// each test seeing the state the earlier ones left.
bool wizard_keys() {
    if (!placement_awaits_keys())
        return false;
    if (host_key(KEY_E)) {
        if (current_monster > 0)
            current_monster--;
        return true;
    }
    if (host_key(KEY_D)) {
        // 170 at most, and never past the last frame of a short datafile.
        int limit = last_monster_frame();
        if (limit > FRAME_KEY_LIMIT)
            limit = FRAME_KEY_LIMIT;
        if (current_monster < limit)
            current_monster++;
        return true;
    }
    if (placement_state == PLACEMENT_AWAITS_DIRECTION && host_key(KEY_L))
        take_direction(DIRECTION_LEFT);
    if (placement_state == PLACEMENT_AWAITS_DIRECTION && host_key(KEY_R))
        take_direction(DIRECTION_RIGHT);
    if (placement_state == PLACEMENT_AWAITS_SPEED) {
        for (int digit = 1; digit <= 6; digit++) {
            if (host_key(KEY_1 + digit - 1)) {
                write_field(FIELD_SPEED, digit);
                placement_state = PLACEMENT_NONE;
                wizard_state.reserved_slot = 0;
                host_rest(LAST_STEP_WAIT);
                // The wait lets the finger leave the digit: what was
                // tapped in it is dropped, what is still held acts.
                host_drop_quick_presses();
                break;
            }
        }
    }
    if (placement_state == PLACEMENT_AWAITS_LAST_LEFT && host_key(KEY_ENTER))
        take_frame(FIELD_LAST_LEFT_FRAME, PLACEMENT_AWAITS_LAST_RIGHT, LAST_RIGHT_PROMPT);
    if (placement_state == PLACEMENT_AWAITS_LAST_RIGHT && host_key(KEY_ENTER))
        take_frame(FIELD_LAST_RIGHT_FRAME, PLACEMENT_AWAITS_FIRST_RIGHT, FIRST_RIGHT_PROMPT);
    if (placement_state == PLACEMENT_AWAITS_FIRST_RIGHT && host_key(KEY_ENTER))
        take_frame(FIELD_FIRST_RIGHT_FRAME, PLACEMENT_AWAITS_DIRECTION, DIRECTION_PROMPT);
    return false;
}

// ---------------------------------------------------------------------------
// What the placement waits for
// ---------------------------------------------------------------------------

// The step waiting now and the input it takes, as the title names it.
static const char *step_awaited() {
    switch (placement_state) {
    case PLACEMENT_AWAITS_START:
        return "start cell, click";
    case PLACEMENT_AWAITS_FIRST_BOUNDARY:
        return "left or top boundary, click";
    case PLACEMENT_AWAITS_SECOND_BOUNDARY:
        return boundary_axis == 1 ? "low boundary, click" : "right boundary, click";
    case PLACEMENT_AWAITS_LAST_LEFT:
        return "last left frame, Enter";
    case PLACEMENT_AWAITS_LAST_RIGHT:
        return "last right frame, Enter";
    case PLACEMENT_AWAITS_FIRST_RIGHT:
        return "first right frame, Enter";
    case PLACEMENT_AWAITS_DIRECTION:
        return "start direction, L or R";
    case PLACEMENT_AWAITS_SPEED:
        return "speed, 1 to 6";
    default:
        return nullptr;
    }
}

void describe_placement_step(char *out, size_t size) {
    const char *step = step_awaited();
    if (step && wizard_state.reserved_slot != 0)
        std::snprintf(out, size, "placing monster %d: %s", wizard_state.reserved_slot, step);
    else if (size > 0)
        out[0] = '\0';
}

// ---------------------------------------------------------------------------
// Giving up and the start of a run
// ---------------------------------------------------------------------------

// Ends a placement still waiting for its start click.  The count goes back
// down only where it is still the one KEY_M set: a clear or a load has put
// its own value there, and lowering that would corrupt it.
void give_up_placement(bool count_replaced) {
    if (placement_state != PLACEMENT_AWAITS_START)
        return;
    int room = wizard_state.reserved_room, slot = wizard_state.reserved_slot;
    if (!count_replaced && slot != 0 && monster_count[room] == slot)
        monster_count[room] = slot - 1;
    placement_state = PLACEMENT_NONE;
    wizard_state.reserved_slot = 0;
    show_prompt(START_BLANK, CLICK_COLOUR);
}

// The start prompt back over whatever a question or entry wrote.
void show_start_prompt_again() {
    if (placement_state == PLACEMENT_AWAITS_START)
        show_prompt(START_PROMPT, CLICK_COLOUR);
}
