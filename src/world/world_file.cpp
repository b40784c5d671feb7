/*
 * The world file: the byte image of the world tables, and reading and
 * writing it whole.
 *
 * A save goes through the safe write of file_io, so a failure at any point
 * leaves the old file whole.  A load reads the whole image into a buffer
 * before it touches the tables, so a missing or short file changes nothing.
 * The image functions work on a world value alone, for tools that convert
 * a world without the editor's tables.
 */
#include "world_file.h"

#include "world/world.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The file image of a save or a load of the tables; never both at once.
static WorldImage file_image;

// ---------------------------------------------------------------------------
// The byte image
// ---------------------------------------------------------------------------

// The world tables as file bytes: each entry's low 8 bits, names unchanged.
void encode_world(unsigned char bytes[WORLD_FILE_SIZE]) {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        bytes[i] = (unsigned char)(cell_table[i] & 0xFF);
    std::memcpy(bytes + WORLD_NAMES_OFFSET, room_names, ROOM_NAMES_SIZE);
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        bytes[WORLD_MONSTERS_OFFSET + i] = (unsigned char)(monster_table[i] & 0xFF);
    for (int i = 0; i < ROOM_SLOTS; i++)
        bytes[WORLD_COUNTS_OFFSET + i] = (unsigned char)(monster_count[i] & 0xFF);
}

// Each byte from the section that holds it.
void encode_world_part(unsigned char *bytes, size_t at, size_t count) {
    for (size_t k = 0; k < count; k++) {
        size_t i = at + k;
        if (i < WORLD_NAMES_OFFSET)
            bytes[k] = (unsigned char)(cell_table[i] & 0xFF);
        else if (i < WORLD_MONSTERS_OFFSET)
            bytes[k] = room_names[i - WORLD_NAMES_OFFSET];
        else if (i < WORLD_COUNTS_OFFSET)
            bytes[k] = (unsigned char)(monster_table[i - WORLD_MONSTERS_OFFSET] & 0xFF);
        else
            bytes[k] = (unsigned char)(monster_count[i - WORLD_COUNTS_OFFSET] & 0xFF);
    }
}

// Replaces the tables with file bytes, each entry 0..255; monster entries
// 6500..6999 are not in the file and keep their values.
void decode_world(const unsigned char bytes[WORLD_FILE_SIZE]) {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        cell_table[i] = bytes[i];
    std::memcpy(room_names, bytes + WORLD_NAMES_OFFSET, ROOM_NAMES_SIZE);
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        monster_table[i] = bytes[WORLD_MONSTERS_OFFSET + i];
    for (int i = 0; i < ROOM_SLOTS; i++)
        monster_count[i] = bytes[WORLD_COUNTS_OFFSET + i];
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

int write_world_image(const char *path, const WorldImage &image, WriteLinks links) {
    return safe_write(path, image.bytes, WORLD_FILE_SIZE, links);
}

int read_world_image(const char *path, WorldImage *image) {
    if (!path || !path[0])
        return ENOENT;
    int fd = open_regular_file(path, O_RDONLY);
    if (fd < 0)
        return errno;
    ssize_t got = read_up_to(fd, image->bytes, WORLD_FILE_SIZE);
    int read_error = errno;
    close(fd);
    if (got < 0)
        return read_error;
    return got == WORLD_FILE_SIZE ? 0 : FILE_FAULT_TOO_SHORT;
}

// ---------------------------------------------------------------------------
// The tables' own file
// ---------------------------------------------------------------------------

int write_world_file(const char *path) {
    encode_world(file_image.bytes);
    return write_world_image(path, file_image);
}

int read_world_file(const char *path) {
    int fault = read_world_image(path, &file_image);
    if (fault == 0)
        decode_world(file_image.bytes);
    return fault;
}

int world_file_loadable(const char *path) { return read_world_image(path, &file_image); }
