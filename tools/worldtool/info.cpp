/*
 * Describing the rooms of the world in the tables.
 */
#include "info.h"

#include "decoding.h"
#include "output.h"
#include "world/world.h"

#include <nlohmann/json.hpp>


// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

// Rooms 0..59 as indented text.
std::string world_info_text() {
    std::string out;
    for (int r = 0; r < ROOM_COUNT; r++) {
        // The tables are flat arrays, so a room's data is found by stride: room 2 starts at 2 *
        // ROOM_BLOCK here and its name at 2 * NAME_LENGTH.
        const int32_t *block = &cell_table[r * ROOM_BLOCK];
        appendf(out, "room %d \"%s\"\n", r, escape_name(&room_names[r * NAME_LENGTH]).c_str());
        // appendf is variadic and checked as printf, so the int32_t slots are cast to the int that
        // %d expects.
        appendf(out, "  cells %d painted, background %d, option %d\n", painted_cells(block),
            (int)block[SLOT_BACKGROUND], (int)block[SLOT_ROOM_OPTION]);
        appendf(out, "  neighbours left %d, right %d, down %d, up %d\n",
            decode_neighbour(block[SLOT_RL]), decode_neighbour(block[SLOT_RR]),
            decode_neighbour(block[SLOT_RD]), decode_neighbour(block[SLOT_RU]));
        // The tag alone decides whether there is a mark; with a zero tag the column and row slots
        // are not read.
        if (block[SLOT_MARK_TAG] != 0)
            appendf(out, "  mark (%d,%d)\n", (int)block[SLOT_MARK_COL], (int)block[SLOT_MARK_ROW]);
        else
            appendf(out, "  mark none\n");
        // This is the count as stored, while the loop below is bounded by counted_slots, so change
        // the two separately.
        appendf(out, "  monsters %d\n", (int)monster_count[r]);
        // Slots are numbered from 1, so record 0 is not listed; field 0 gives the address where a
        // record starts.
        for (int k = 1; k <= counted_slots(monster_count[r]); k++)
            appendf(out, "    slot %d: %s\n", k,
                describe_monster(decode_monster(&monster_field(r, k, 0))).c_str());
    }
    return out;
}

// ---------------------------------------------------------------------------
// JSON
// ---------------------------------------------------------------------------

static nlohmann::json cell_json(int col, int row) { return {{"col", col}, {"row", row}}; }

// One decoded record as a JSON object.
static nlohmann::json monster_json(int k, const MonsterFacts &m) {
    // nlohmann::json sorts object keys, so the order of these assignments does not show in the
    // output.
    nlohmann::json j;
    j["slot"] = k;
    j["complete"] = m.complete;
    j["never_placed"] = m.never_placed;
    j["start"] = cell_json(m.start_col, m.start_row);
    j["axis"] = axis_name(m.axis);
    // The key is present either way: a [low, high] pair, or null when the monster has no axis.
    if (m.axis != AXIS_NONE)
        j["bounds"] = {m.low, m.high};
    else
        j["bounds"] = nullptr;
    j["first_boundary"] = cell_json(m.first_col, m.first_row);
    j["second_boundary"] = cell_json(m.second_col, m.second_row);
    j["frames"] = {{"start", m.frames[0]},
                   {"last_left", m.frames[1]},
                   {"last_right", m.frames[2]},
                   {"first_right", m.frames[3]}};
    j["direction"] = direction_name(m.direction);
    j["speed"] = m.speed;
    return j;
}

// Rooms 0..59 as one JSON document.
std::string world_info_json() {
    nlohmann::json rooms = nlohmann::json::array();
    for (int r = 0; r < ROOM_COUNT; r++) {
        const int32_t *block = &cell_table[r * ROOM_BLOCK];
        const unsigned char *name = &room_names[r * NAME_LENGTH];
        nlohmann::json room;
        room["number"] = r;
        room["name"] = escape_name(name);
        // Stored as numbers, 0 to 255 each, so the exact bytes survive beside the escaped name.
        room["name_bytes"] = std::vector<int>(name, name + NAME_LENGTH);
        room["cells"] = painted_cells(block);
        room["background"] = block[SLOT_BACKGROUND];
        room["neighbours"] = {{"left", decode_neighbour(block[SLOT_RL])},
                              {"right", decode_neighbour(block[SLOT_RR])},
                              {"down", decode_neighbour(block[SLOT_RD])},
                              {"up", decode_neighbour(block[SLOT_RU])}};
        room["option"] = block[SLOT_ROOM_OPTION];
        if (block[SLOT_MARK_TAG] != 0)
            room["mark"] = cell_json(block[SLOT_MARK_COL], block[SLOT_MARK_ROW]);
        else
            room["mark"] = nullptr;
        room["monster_count"] = monster_count[r];
        // Made an array explicitly, since a default json value is null and a room without monsters
        // must give [].
        nlohmann::json monsters = nlohmann::json::array();
        for (int k = 1; k <= counted_slots(monster_count[r]); k++)
            monsters.push_back(monster_json(k, decode_monster(&monster_field(r, k, 0))));
        room["monsters"] = monsters;
        rooms.push_back(room);
    }
    nlohmann::json doc;
    doc["rooms"] = rooms;
    // dump throws on a string that is not valid UTF-8, so raw name bytes must not be put into the
    // document as text.
    return doc.dump(2) + "\n";
}
