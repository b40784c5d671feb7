/*
 * The checks that turn a map model into world-file bytes: a room map into
 * its block, name, count and monster records; the unused map into the
 * bytes of no room.  Every check a designer's edit can fail is here, each
 * fault one line naming the map, the cell or object and what is wrong.
 */
#pragma once

#include "tiled_map.h"

#include <string>

// Every byte room `room` owns in `bytes`, from its map; false with `err`.
bool tiled_room_bytes(const MapDoc &doc, unsigned char *bytes, int room, std::string &err);

// The bytes of no room, from the unused map's properties; false with `err`.
bool tiled_unused_bytes(const MapDoc &doc, unsigned char *bytes, std::string &err);
