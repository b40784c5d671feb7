/*
 * One file written the safe way (safe_write) on a thread of its own,
 * so that the editor's passes never wait for the disk: the autosave's
 * recovery file.  One write at a time; the bytes are copied first, so the
 * caller's buffer is free at once.
 */
#pragma once

#include <cstddef>

enum { BACKGROUND_WRITE_MAX = 1 << 17 };

// Starts writing `n` bytes (at most BACKGROUND_WRITE_MAX) to `path`.  False,
// and nothing started, while the previous write still runs.
bool background_write(const char *path, const unsigned char *bytes, size_t n);

// Whether a write is still running.
bool background_write_running();

// Waits until the running write (if any) is over; true when the last write
// worked (or none was made).
bool background_write_finish();
