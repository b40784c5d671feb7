/*
 * The recovery file: the world with unsaved changes written where the user
 * will find it when the editor ends from outside (a signal, the display
 * going away), and every so often while editing, so that a crash loses
 * little.  The next start in the folder says the file is there and how to
 * load it.
 *
 * It lies beside the last used name: "levels/castle.rom" gives
 * "levels/castle.rcv", an untitled world "untitled.rcv" in the current
 * folder; names are cut so that the load command's 12 characters can type
 * them.  It never replaces a file it did not write in this run: when the
 * name is taken it tries "castle1.rcv" to "castle9.rcv".  It is removed
 * again once the world has no unsaved changes (saved, or undone back to the
 * saved state) and when the user quits.
 */
#pragma once

#include "editor/document.h"
#include "host/exit_status.h"
#include "host/host.h"

#include <cstdint>
#include <sys/types.h>

// Passes between two autosaves (at least 30 s of the 5 ms pass waits).
enum { AUTOSAVE_PASSES = 6000 };
// 0 turns the autosave off: robustness runs that watch every file of their
// folder do.
extern int autosave_every_passes;

// At the start of every pass: counts passes and, when one is due and the
// world has unsaved changes that the recovery file does not hold yet, hands
// a copy of the world to the background writer; removes this run's
// recovery file once the world has no unsaved changes.
void autosave_pass();

// Writes the world to the recovery file now and waits for it.  True when
// it is on the disk.
bool write_recovery_now();

// The recovery file this run last wrote ("" for none).
const char *recovery_file_name();

// Removes this run's recovery file, if it is still the one it wrote.
void forget_recovery_file();

// At start-up: a recovery file in the current folder is named on stderr and
// the prompt line, with how to load it.
void announce_recovery_files();

// The end from outside: with unsaved changes the recovery file is written
// first; one line on stderr says what happened.  Returns the exit status.
int end_from_outside(HostEnd cause, int signal);

// This run's recovery file and the autosave's count.  Only this module
// reads it; the start state assigns a fresh one (no file written, no passes
// counted) once a background write still under way is over.
// autosave_every_passes, a setting, is not part of it and stays.
enum { RECOVERY_PATH_SIZE = DOCUMENT_PATH_MAX + 16 };
struct RecoveryState {
    char own_path[RECOVERY_PATH_SIZE] = ""; // this run's file, "" for none
    dev_t own_device = 0;
    ino_t own_inode = 0;
    bool own_pending = false;  // the background write of own_path still runs
    uint64_t saved_serial = 0; // the history state the file holds
    bool saved_any = false;
    long passes = 0;
};
extern RecoveryState recovery_state;
