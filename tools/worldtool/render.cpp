/*
 * Drawing rooms and the map, and writing them as PNG files.
 */
#include "render.h"

#include "canvas/room_cells.h"
#include "assets/datafiles.h"
#include "screen/text.h"
#include "monsters/markers.h"
#include "world/world.h"

#include "common/png_io.h"
#include "world/file_io.h"

#include <cstdio>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------
// Rooms
// ---------------------------------------------------------------------------

int map_room_x(int room) { return MAP_GRID + (room % MAP_WIDTH) * MAP_PITCH_X; }

int map_room_y(int room) { return MAP_GRID + (room / MAP_WIDTH) * MAP_PITCH_Y; }

// One room, clipped to its own box.
void draw_room_picture(BITMAP *target, int x, int y, int room) {
    // The sub-bitmap clips, so a monster in the last column or a boundary
    // line running below the room stays inside its own box.
    BITMAP *box = create_sub_bitmap(target, x, y, ROOM_BOX_W, ROOM_BOX_H);
    if (!box)
        return;
    clear_to_color(box, 0);
    draw_room_cells_of(box, room);
    draw_monster_markers_of(box, room);
    draw_mark_outline_of(box, room);
    destroy_bitmap(box);
}

// A picture of one room alone.
BITMAP *render_room(int room) {
    BITMAP *picture = create_bitmap_ex(8, ROOM_BOX_W, ROOM_BOX_H);
    if (picture)
        draw_room_picture(picture, 0, 0, room);
    return picture;
}

// ---------------------------------------------------------------------------
// The map
// ---------------------------------------------------------------------------

// The room's number and name beneath its box.
static void draw_caption(BITMAP *target, int room) {
    int x = map_room_x(room), y = map_room_y(room) + ROOM_BOX_H;
    char number[16];
    std::snprintf(number, sizeof number, "Room %d", room);
    draw_text(target, number, x, y + 2, MAP_CAPTION_COLOUR);
    // One character cell per name byte, as the editor's name line shows it
    // (draw_text blanks the bytes it cannot show; a 0 byte must not end it).
    char name[NAME_LENGTH + 1];
    for (int i = 0; i < NAME_LENGTH; i++) {
        unsigned char c = room_names[room * NAME_LENGTH + i];
        name[i] = c == 0 ? ' ' : (char)c;
    }
    name[NAME_LENGTH] = '\0';
    draw_text(target, name, x, y + 11, MAP_CAPTION_COLOUR);
}

// Grid, rooms and captions of the whole map.
BITMAP *render_map() {
    BITMAP *picture = create_bitmap_ex(8, MAP_PICTURE_W, MAP_PICTURE_H);
    if (!picture)
        return nullptr;
    clear_to_color(picture, 0);
    for (int c = 0; c <= MAP_WIDTH; c++)
        vline(picture, c * MAP_PITCH_X, 0, MAP_PICTURE_H - 1, MAP_GRID_COLOUR);
    for (int r = 0; r <= MAP_ROWS; r++)
        hline(picture, 0, r * MAP_PITCH_Y, MAP_PICTURE_W - 1, MAP_GRID_COLOUR);
    for (int room = 0; room < ROOM_COUNT; room++) {
        draw_room_picture(picture, map_room_x(room), map_room_y(room), room);
        draw_caption(picture, room);
    }
    return picture;
}

// ---------------------------------------------------------------------------
// PNG output
// ---------------------------------------------------------------------------

// The picture's size and the tile palette's colours; its rows are the
// bitmap's own.
static IndexedImage indexed_picture(BITMAP *picture) {
    IndexedImage image;
    image.w = picture->w;
    image.h = picture->h;
    const RGB *palette = tile_palette();
    for (int i = 0; i < PAL_SIZE; i++)
        for (int c : {palette[i].r, palette[i].g, palette[i].b})
            image.palette.push_back((unsigned char)_rgb_scale_6[c & 63]);
    return image;
}

// The PNG's bytes; false with `err` set.
static bool encode_png(BITMAP *picture, std::vector<unsigned char> &png, std::string &err) {
    // The best compression costs several times the drawing for a few per
    // cent of size; a middle level is enough.
    std::string fault =
        encode_indexed_png_rows(indexed_picture(picture), picture->line, png, PNG_COMPRESSION_QUICK);
    if (!fault.empty()) {
        err = "cannot encode the picture: " + fault;
        return false;
    }
    return true;
}

// Enlarges if asked, encodes with the tile palette and writes the file the
// safe way: a new file renamed over `path` (a link there is replaced, the
// file it named left alone), so a failure leaves any old picture whole.
bool write_picture_png(BITMAP *picture, int scale, const std::string &path, std::string &err) {
    BITMAP *out = picture;
    if (scale > 1) {
        out = create_bitmap_ex(8, picture->w * scale, picture->h * scale);
        if (!out) {
            err = "not enough memory for a picture " + std::to_string(scale) + " times larger";
            return false;
        }
        stretch_blit(picture, out, 0, 0, picture->w, picture->h, 0, 0, out->w, out->h);
    }
    std::vector<unsigned char> png;
    bool encoded = encode_png(out, png, err);
    if (out != picture)
        destroy_bitmap(out);
    if (!encoded)
        return false;
    int fault = safe_write(path.c_str(), png.data(), png.size(), WRITE_REPLACING_ANY_LINK);
    if (fault != 0) {
        err = path + ": cannot write it: " + file_fault_reason(fault);
        return false;
    }
    return true;
}
