/*
 * The undo history's storage: the base copy of the tables, the step table
 * and the arena of deflated XOR images.
 *
 * The four tables are handled as one run of bytes (cells, names, counts,
 * monsters).  A step's image is base XOR tables over that run, deflated;
 * applying it XORs it back into both, which takes a step back or forward
 * alike.  Everything is static and sized once; zlib's own working memory is
 * set up on first use and kept for the run.
 */
#include "undo_history.h"

#include "world.h"

#include <cstring>
#include <zlib.h>

namespace {

// The tables' bytes in the order the history keeps them.
enum : size_t {
    CELL_BYTES = sizeof cell_table,
    NAME_BYTES = sizeof room_names,
    COUNT_BYTES = sizeof monster_count,
    MONSTER_BYTES = sizeof monster_table,
    CELL_AT = 0,
    NAME_AT = CELL_AT + CELL_BYTES,
    COUNT_AT = NAME_AT + NAME_BYTES,
    MONSTER_AT = COUNT_AT + COUNT_BYTES,
    WORLD_BYTES = MONSTER_AT + MONSTER_BYTES,
    // Above zlib's bound for WORLD_BYTES of incompressible input at any
    // window and memory level (its widest: an eighth and a 64th more).
    PACKED_MAX = WORLD_BYTES + WORLD_BYTES / 8 + WORLD_BYTES / 64 + 1024,
    DEFLATE_LEVEL = 1, // the images are mostly zeros: the fastest level packs them
    // A 4 KiB window and small tables: 32 KiB of zlib's memory, not 256 KiB.
    // The images' zero runs need no far matches, and a world XORed with
    // another packs a little smaller with the small tables
    // (docs/performance.md, "The undo history's reach").
    DEFLATE_WINDOW_BITS = 12,
    DEFLATE_MEMORY_LEVEL = 5,
};

// The neighbour slots the map panel rewrites from the room number.
const int NEIGHBOUR_SLOTS[] = {SLOT_RL, SLOT_RR, SLOT_RD, SLOT_RU};
enum : size_t {
    NEIGHBOUR_VALUES = ROOM_COUNT * (sizeof NEIGHBOUR_SLOTS / sizeof NEIGHBOUR_SLOTS[0]),
    // A load's step keeps every room's slots before it, then after it.
    NEIGHBOUR_RECORD_BYTES = 2 * NEIGHBOUR_VALUES * sizeof(int32_t),
};

struct Step {
    size_t at, length;      // its bytes in the arena: the image, then any neighbour record
    size_t image_length;    // the deflated image's part of them
    int room;               // where it was made
    uint64_t before, after; // the state serials it joins
    bool neighbours;        // a load's: the neighbour record follows the image
};

unsigned char base[WORLD_BYTES];
unsigned char scratch[WORLD_BYTES];
unsigned char packed[PACKED_MAX];
unsigned char arena[UNDO_ARENA_BYTES];
Step steps[UNDO_MAX_STEPS];

// Where the history stands; history_reset assigns a fresh one.  The buffers
// above are storage whose bytes count only as far as this says.
struct HistoryBook {
    int step_count = 0; // steps held, oldest first
    int undo_top = 0;   // steps applied; those above it can be redone
    size_t arena_used = 0;
    uint64_t state_serial = 1;
    long dropped = 0;   // steps dropped because the arena or the table was full
};
HistoryBook book;

// The last serial handed out.  It runs on over resets, so that no serial
// kept from before one (a document's or a recovery file's saved state)
// ever matches again.
uint64_t last_serial = 1;

z_stream deflater, inflater;
bool zlib_ready = false;

// ---------------------------------------------------------------------------
// The tables as one run of bytes
// ---------------------------------------------------------------------------

// One table's place in the run.  The image of a table of 32-bit entries is
// kept byte plane by byte plane (every entry's low byte, then every second
// byte, ...): the editor's values are nearly all 0..255, so three planes are
// nearly all zero and the first is a clean stream of tile numbers, which
// deflates far better than the entries as they lie in memory.
struct Region {
    unsigned char *table;
    size_t at, bytes, width; // width: bytes per entry (4, or 1 for names)
};
const Region REGIONS[] = {
    {reinterpret_cast<unsigned char *>(cell_table), CELL_AT, CELL_BYTES, sizeof(int32_t)},
    {room_names, NAME_AT, NAME_BYTES, 1},
    {reinterpret_cast<unsigned char *>(monster_count), COUNT_AT, COUNT_BYTES, sizeof(int32_t)},
    {reinterpret_cast<unsigned char *>(monster_table), MONSTER_AT, MONSTER_BYTES, sizeof(int32_t)},
};


// Copies room r's neighbour slots from the tables into the base.
static void take_room_neighbours_into_base(int r) {
    int32_t *base_cells = reinterpret_cast<int32_t *>(base + CELL_AT);
    for (int slot : NEIGHBOUR_SLOTS)
        base_cells[r * ROOM_BLOCK + slot] = cell_table[r * ROOM_BLOCK + slot];
}

// Copies the neighbour slots of every room from the tables into the base.
void take_neighbours_into_base() {
    for (int r = 0; r < ROOM_COUNT; r++)
        take_room_neighbours_into_base(r);
}

// Every room's neighbour slots of `cells` (the tables or the base), in
// room order, into `out`.
static void gather_neighbours(const int32_t *cells, int32_t *out) {
    for (int r = 0; r < ROOM_COUNT; r++)
        for (int slot : NEIGHBOUR_SLOTS)
            *out++ = cells[r * ROOM_BLOCK + slot];
}

// Puts gathered neighbour slots back into the tables and the base alike.
static void scatter_neighbours(const int32_t *values) {
    int32_t *base_cells = reinterpret_cast<int32_t *>(base + CELL_AT);
    for (int r = 0; r < ROOM_COUNT; r++)
        for (int slot : NEIGHBOUR_SLOTS) {
            cell_table[r * ROOM_BLOCK + slot] = *values;
            base_cells[r * ROOM_BLOCK + slot] = *values++;
        }
}

// True when the tables differ from the base anywhere.
bool tables_differ() {
    for (const Region &r : REGIONS)
        if (std::memcmp(r.table, base + r.at, r.bytes) != 0)
            return true;
    return false;
}

// scratch = base XOR tables, in byte planes.
void xor_into_scratch() {
    for (const Region &r : REGIONS) {
        size_t entries = r.bytes / r.width;
        const unsigned char *now = r.table, *was = base + r.at;
        for (size_t p = 0; p < r.width; p++) {
            unsigned char *plane = scratch + r.at + p * entries;
            for (size_t e = 0; e < entries; e++)
                plane[e] = now[e * r.width + p] ^ was[e * r.width + p];
        }
    }
}

// tables ^= scratch and base ^= scratch: a step taken back or done again.
void apply_scratch() {
    for (const Region &r : REGIONS) {
        size_t entries = r.bytes / r.width;
        unsigned char *now = r.table, *was = base + r.at;
        for (size_t p = 0; p < r.width; p++) {
            const unsigned char *plane = scratch + r.at + p * entries;
            for (size_t e = 0; e < entries; e++) {
                now[e * r.width + p] ^= plane[e];
                was[e * r.width + p] ^= plane[e];
            }
        }
    }
}

void copy_tables_to_base() {
    for (const Region &r : REGIONS)
        std::memcpy(base + r.at, r.table, r.bytes);
}

// ---------------------------------------------------------------------------
// Packing images
// ---------------------------------------------------------------------------

// zlib's two streams, made once for the run.
bool ready_zlib() {
    if (zlib_ready)
        return true;
    std::memset(&deflater, 0, sizeof deflater);
    std::memset(&inflater, 0, sizeof inflater);
    if (deflateInit2(&deflater, DEFLATE_LEVEL, Z_DEFLATED, DEFLATE_WINDOW_BITS, DEFLATE_MEMORY_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    if (deflateBound(&deflater, WORLD_BYTES) > PACKED_MAX ||
        inflateInit2(&inflater, DEFLATE_WINDOW_BITS) != Z_OK) {
        deflateEnd(&deflater);
        return false;
    }
    zlib_ready = true;
    return true;
}

// Deflates the scratch image into `packed`; its length, or 0 on failure.
size_t pack_scratch() {
    if (!ready_zlib() || deflateReset(&deflater) != Z_OK)
        return 0;
    deflater.next_in = scratch;
    deflater.avail_in = WORLD_BYTES;
    deflater.next_out = packed;
    deflater.avail_out = PACKED_MAX;
    if (deflate(&deflater, Z_FINISH) != Z_STREAM_END)
        return 0;
    return PACKED_MAX - deflater.avail_out;
}

// Inflates step `s`'s image into scratch.
bool unpack_step(const Step &s) {
    if (!ready_zlib() || inflateReset(&inflater) != Z_OK)
        return false;
    inflater.next_in = arena + s.at;
    inflater.avail_in = (uInt)s.image_length;
    inflater.next_out = scratch;
    inflater.avail_out = WORLD_BYTES;
    return inflate(&inflater, Z_FINISH) == Z_STREAM_END && inflater.avail_out == 0;
}

// ---------------------------------------------------------------------------
// The step table and the arena
// ---------------------------------------------------------------------------

// Drops the `n` oldest steps and moves the rest of the arena down.
void drop_oldest(int n) {
    if (n <= 0)
        return;
    size_t gone = n < book.step_count ? steps[n].at : book.arena_used;
    std::memmove(arena, arena + gone, book.arena_used - gone);
    book.arena_used -= gone;
    std::memmove(steps, steps + n, sizeof(Step) * (size_t)(book.step_count - n));
    book.step_count -= n;
    book.undo_top -= n;
    for (int i = 0; i < book.step_count; i++)
        steps[i].at -= gone;
    book.dropped += n;
}

// Drops the steps above undo_top: they can no longer be redone.
void drop_redo_steps() {
    if (book.undo_top < book.step_count)
        book.arena_used = steps[book.undo_top].at;
    book.step_count = book.undo_top;
}

} // namespace

// ---------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------

void history_reset() {
    copy_tables_to_base();
    book = HistoryBook{};
    book.state_serial = ++last_serial;
}

// Records a step; with `load`, even when nothing changed, and with every
// room's neighbour slots before and after it.
static bool record_step(int room, bool load) {
    int32_t neighbour_record[2 * NEIGHBOUR_VALUES];
    if (load) {
        gather_neighbours(reinterpret_cast<const int32_t *>(base + CELL_AT), neighbour_record);
        gather_neighbours(cell_table, neighbour_record + NEIGHBOUR_VALUES);
    }
    // From here on the slots are no part of the image: a load's are in its
    // record, anyone else's are the panel's.
    take_neighbours_into_base();
    if (!load && !tables_differ())
        return false;
    drop_redo_steps();
    xor_into_scratch();
    size_t length = pack_scratch();
    size_t extra = load ? (size_t)NEIGHBOUR_RECORD_BYTES : 0;
    uint64_t before = book.state_serial;
    book.state_serial = ++last_serial;
    if (length == 0 || length + extra > UNDO_ARENA_BYTES) {
        // Cannot be kept: the change stands, and nothing before it can be
        // taken back through it.
        book.dropped += book.step_count;
        book.step_count = book.undo_top = 0;
        book.arena_used = 0;
        copy_tables_to_base();
        return true;
    }
    int excess = 0;
    size_t freed = 0;
    while (excess < book.step_count &&
           (book.arena_used - freed + length + extra > UNDO_ARENA_BYTES ||
            book.step_count - excess >= UNDO_MAX_STEPS)) {
        freed += steps[excess].length;
        excess++;
    }
    drop_oldest(excess);
    std::memcpy(arena + book.arena_used, packed, length);
    if (load)
        std::memcpy(arena + book.arena_used + length, neighbour_record, extra);
    steps[book.step_count] = Step{book.arena_used, length + extra, length, room, before, book.state_serial, load};
    book.arena_used += length + extra;
    book.step_count++;
    book.undo_top = book.step_count;
    copy_tables_to_base();
    return true;
}

bool history_record(int room) { return record_step(room, false); }

void history_record_load(int room) { record_step(room, true); }

bool history_room_differs(int room) {
    if (room < 0 || room >= ROOM_COUNT)
        return false;
    // Only this room's block is compared (this runs several times a pass).
    take_room_neighbours_into_base(room);
    size_t block = (size_t)room * ROOM_BLOCK * sizeof(int32_t);
    size_t monsters = (size_t)room * MONSTER_ROOM_STRIDE * sizeof(int32_t);
    size_t monster_bytes = (MONSTER_ROOM_STRIDE + MONSTER_FIELDS) * sizeof(int32_t);
    if (monsters + monster_bytes > MONSTER_BYTES)
        monster_bytes = MONSTER_BYTES - monsters;
    const unsigned char *cells = reinterpret_cast<const unsigned char *>(cell_table);
    const unsigned char *records = reinterpret_cast<const unsigned char *>(monster_table);
    return std::memcmp(cells + block, base + CELL_AT + block, ROOM_BLOCK * sizeof(int32_t)) != 0 ||
           std::memcmp(room_names, base + NAME_AT, NAME_BYTES) != 0 ||
           std::memcmp(monster_count, base + COUNT_AT, COUNT_BYTES) != 0 ||
           std::memcmp(records + monsters, base + MONSTER_AT + monsters, monster_bytes) != 0;
}

// ---------------------------------------------------------------------------
// Undo and redo
// ---------------------------------------------------------------------------

// A load's neighbour record into the tables: its values from `at` (0 as
// before the load, NEIGHBOUR_VALUES as after it).
static void put_back_neighbours(const Step &s, size_t at) {
    int32_t values[NEIGHBOUR_VALUES];
    std::memcpy(values, arena + s.at + s.image_length + at * sizeof(int32_t), sizeof values);
    scatter_neighbours(values);
}

bool history_undo(int *room) {
    if (book.undo_top == 0)
        return false;
    const Step &s = steps[book.undo_top - 1];
    take_neighbours_into_base();
    if (!unpack_step(s))
        return false;
    apply_scratch();
    if (s.neighbours)
        put_back_neighbours(s, 0);
    book.undo_top--;
    book.state_serial = s.before;
    if (room)
        *room = s.room;
    return true;
}

bool history_redo(int *room) {
    if (book.undo_top >= book.step_count)
        return false;
    const Step &s = steps[book.undo_top];
    take_neighbours_into_base();
    if (!unpack_step(s))
        return false;
    apply_scratch();
    if (s.neighbours)
        put_back_neighbours(s, NEIGHBOUR_VALUES);
    book.undo_top++;
    book.state_serial = s.after;
    if (room)
        *room = s.room;
    return true;
}

// ---------------------------------------------------------------------------
// Figures
// ---------------------------------------------------------------------------

int history_undo_steps() { return book.undo_top; }
int history_redo_steps() { return book.step_count - book.undo_top; }
uint64_t history_state_serial() { return book.state_serial; }
size_t history_arena_used() { return book.arena_used; }
long history_dropped_steps() { return book.dropped; }

size_t history_fixed_bytes() {
    return sizeof base + sizeof scratch + sizeof packed + sizeof arena + sizeof steps;
}
