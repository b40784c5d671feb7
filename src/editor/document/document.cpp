/*
 * The document's own files and their saved states.
 *
 * The saved state is a serial of the undo history: the state the tables were
 * in when the last save or load finished.  The world has unsaved changes
 * while the history is at another state, or while a change is under way
 * that no step holds yet (a stroke with the button still down, a placement).
 *
 * Each load adds an own file above the shown one (dropping those that redo
 * could have reached), marked with the two states of its step; undo of that
 * step goes down to the file below, redo up again.  Saves change the shown
 * one in place.
 *
 * Several own files along the history can name one file on the disk (the
 * world loaded at the start and the work recovered for it, a load saved
 * over the world before it).  What a save or load finds in that file is
 * true for each of them: each takes that state and stamp as its saved one,
 * unless the file still holds the very world it had saved or loaded there
 * (the same checksum), when its own saved state stays true.  Undo down to
 * an older own file then shows its world as unsaved exactly when the file
 * no longer holds it.
 */
#include "document.h"

#include "editor/document/edit_steps.h"
#include "world/undo_history.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <zlib.h>

DocumentState document_state;

static const char UNTITLED[] = "untitled";
enum : uint64_t { NEVER_SAVED = 0 }; // no history state has serial 0

// The shown world's own file.
static DocumentFile &shown() { return document_state.files[document_state.current]; }

// ---------------------------------------------------------------------------
// What the shown world is
// ---------------------------------------------------------------------------

const char *document_path() { return shown().path; }

const FileStamp &document_stamp() { return shown().stamp; }

const char *document_recovered_from() { return shown().recovered_from; }

const FileStamp &document_recovered_stamp() { return shown().recovered_stamp; }

const char *world_title_name() {
    const char *path = shown().path;
    if (!path[0])
        return UNTITLED;
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    return name[0] ? name : UNTITLED;
}

bool world_has_unsaved_changes() {
    return history_state_serial() != shown().saved_serial || history_room_differs(room_number());
}

bool is_own_file_unchanged() {
    const DocumentFile &file = shown();
    return file.path[0] && same_stamp(stamp_of(file.path), file.stamp);
}

// ---------------------------------------------------------------------------
// Saves and loads
// ---------------------------------------------------------------------------

// Copies `from` into a path field.
static void set_path(char (&to)[DOCUMENT_PATH_MAX], const char *from) {
    std::snprintf(to, sizeof to, "%s", from);
}

// The checksum of the world as its file holds it, the neighbour slots left
// out as the history leaves them out: two worlds with one checksum are one
// world to whoever edits them.  The file is encoded a part at a time, so
// that no buffer of its size is kept for this.
static uint32_t world_content() {
    enum : size_t { PART = 4096 };
    unsigned char part[PART];
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t at = 0; at < WORLD_FILE_SIZE; at += PART) {
        size_t count = WORLD_FILE_SIZE - at < PART ? WORLD_FILE_SIZE - at : PART;
        encode_world_part(part, at, count);
        for (int r = 0; r < ROOM_COUNT; r++)
            for (int slot : {SLOT_RL, SLOT_RR, SLOT_RD, SLOT_RU}) {
                size_t i = (size_t)r * ROOM_BLOCK + slot;
                if (i >= at && i < at + count)
                    part[i - at] = 0;
            }
        crc = crc32(crc, part, (uInt)count);
    }
    return (uint32_t)crc;
}

// The shown world's own file now holds its saved state (just saved or
// loaded): every other own file along the history that leads to that same
// file (by whatever name) takes that state and stamp as its saved one,
// unless the file holds the world it had there before.
static void note_file_holds() {
    DocumentState &d = document_state;
    const DocumentFile &file = d.files[d.current];
    if (!file.stamp.known)
        return;
    for (int i = 0; i <= d.top; i++) {
        DocumentFile &other = d.files[i];
        if (i == d.current || !other.path[0] || !same_stamp(stamp_of(other.path), file.stamp))
            continue;
        if (other.saved_serial == NEVER_SAVED || other.content != file.content) {
            other.saved_serial = file.saved_serial;
            other.content = file.content;
        }
        other.stamp = file.stamp;
    }
}

void note_world_saved(const char *path) {
    close_step();
    DocumentFile &file = shown();
    set_path(file.path, path);
    file.saved_serial = history_state_serial();
    file.stamp = stamp_of(path);
    // The recovered work is saved: it is a world of its own file now.
    file.recovered_from[0] = '\0';
    file.content = world_content();
    note_file_holds();
}

// The load as a step, and a new own file above the shown one for the world
// it gave; the oldest goes when all are in use.
static DocumentFile &push_loaded() {
    uint64_t before = history_state_serial();
    history_record_load(room_number());
    DocumentState &d = document_state;
    if (d.current + 1 >= DOCUMENT_DEPTH) {
        std::memmove(&d.files[0], &d.files[1], sizeof d.files[0] * (DOCUMENT_DEPTH - 1));
        d.current--;
    }
    d.current++;
    d.top = d.current;
    DocumentFile &file = shown();
    file = DocumentFile{};
    file.load_before = before;
    file.load_after = history_state_serial();
    return file;
}

void note_world_loaded(const char *path) {
    DocumentFile &file = push_loaded();
    set_path(file.path, path);
    file.saved_serial = history_state_serial();
    file.stamp = stamp_of(path);
    file.content = world_content();
    note_file_holds();
}

void note_world_recovered(const char *recovery_path, const FileStamp &recovery,
                          const char *world_path, const FileStamp &world) {
    DocumentFile &file = push_loaded();
    set_path(file.path, world_path);
    file.saved_serial = NEVER_SAVED;
    file.stamp = world;
    set_path(file.recovered_from, recovery_path);
    file.recovered_stamp = recovery;
}

// ---------------------------------------------------------------------------
// Through undo and redo
// ---------------------------------------------------------------------------

void document_follow_history(uint64_t from, uint64_t to) {
    DocumentState &d = document_state;
    const DocumentFile &here = d.files[d.current];
    if (d.current > 0 && here.load_after == from && here.load_before == to) {
        d.current--;
        return;
    }
    if (d.current < d.top) {
        const DocumentFile &above = d.files[d.current + 1];
        if (above.load_before == from && above.load_after == to)
            d.current++;
    }
}

// Only the first own file and the counts are written: the files above top
// are never read before a load assigns one, and writing all of them would
// touch 256 KiB the editor may never use.
void document_reset() {
    document_state.files[0] = DocumentFile{};
    document_state.current = document_state.top = 0;
}

void mark_world_saved() {
    shown().saved_serial = history_state_serial();
    shown().content = world_content();
}

void document_take_as_start() {
    DocumentState &d = document_state;
    if (d.current != 0)
        d.files[0] = d.files[d.current];
    d.current = d.top = 0;
    DocumentFile &file = shown();
    file.load_before = file.load_after = 0;
    if (file.saved_serial != NEVER_SAVED || !file.recovered_from[0])
        file.saved_serial = history_state_serial();
}
