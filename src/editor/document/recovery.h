/*
 * The recovery file: the world with unsaved changes written where the user
 * will find it when the editor ends from outside (a signal, the display
 * going away), and every so often while editing, so that a crash loses
 * little.  The next start in the folder says the file is there and how to
 * load it.
 *
 * It lies beside the last used name: "levels/castle.rom" gives
 * "levels/castle.rcv", an untitled world "untitled.rcv" in the current
 * folder; names are cut so that the load command's entry can type them.  It
 * never replaces a file it did not write in this run: when the name is
 * taken it tries "castle1.rcv" to "castle9.rcv".  Where the world's folder
 * takes none of them (read-only, full, all ten taken) it goes to the user's
 * own recovery folder ($XDG_STATE_HOME/roomedit, else
 * ~/.local/state/roomedit) under the same names.  It is removed again once
 * the world has no unsaved changes (saved, or undone back to the saved
 * state) and when the user quits.
 *
 * The file carries the world file it was written for (its absolute path, ""
 * for an untitled world) and that file's stamp as the work last loaded or
 * saved it, in extended attributes, so that L of it gives back the work
 * with its own file; the world's bytes are the plain 68810.
 */
#pragma once

#include "editor/document/document.h"
#include "host/exit_status.h"
#include "host/host.h"
#include "world/file_stamp.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

// Passes between two autosaves (at least 30 s of the 5 ms pass waits).
enum { AUTOSAVE_PASSES = 6000 };
// 0 turns the autosave off: robustness runs that watch every file of their
// folder do.
extern int autosave_every_passes;

// At the start of every pass: counts passes and, when one is due and the
// world has unsaved changes that the recovery file does not hold yet, hands
// a copy of the world to the background writer; removes this run's
// recovery file once the world has no unsaved changes.  `as_before`: the
// tables are as the last pass left them (a pass at rest that repeats it),
// so its look for unsaved changes stands.
void autosave_pass(bool as_before = false);

// Writes the world to the recovery file now and waits for it.  True when
// it is on the disk.
bool write_recovery_now();

// The recovery file this run last wrote ("" for none).
const char *recovery_file_name();

// Removes this run's recovery file, if it is still the one it wrote.
void forget_recovery_file();

// At start-up: a recovery file in the current folder (or in the user's
// recovery folder) is named on stderr and the prompt line, with how to load
// it.  One older than the world file it was written for (saved since) is
// said once, as stale, and not offered.
void announce_recovery_files();

// The user's own recovery folder ("" when neither XDG_STATE_HOME nor HOME
// names one).
std::string recovery_fallback_folder();

// Whether `path` is a recovery file (a world-sized regular file named
// *.rcv, as this editor writes them): then `world` is the world file it
// was written for ("" untitled, or without its marks; relative when inside
// the current folder, else absolute), `world_stamp` that file as the work
// last loaded or saved it, and `itself` the recovery file's stamp.  A world
// mark is taken only for a file in the recovery file's own folder, named
// absolutely and reached without links or "..": any other comes back
// untitled, and `why_untitled` (when given) says "WORLD as its world, which
// is outside its own folder" or the like.
bool read_recovery_marks(const char *path, std::string *world, FileStamp *world_stamp,
                         FileStamp *itself, std::string *why_untitled = nullptr);

// A recovered world was saved: its recovery file at `path` is removed if it
// is still the file stamped `itself` (a file put there since is left).
void remove_recovered_file(const char *path, const FileStamp &itself);

// Lets go of the hold on this run's recovery file (the start state does,
// before it assigns a fresh record).
void release_recovery_file();

// The end from outside: with unsaved changes the recovery file is written
// first; one line on stderr says what happened.  Returns the exit status.
int end_from_outside(HostEnd cause, int signal);

// This run's recovery file and the autosave's count.  Only this module
// reads it; the start state assigns a fresh one (no file written, no passes
// counted) once a background write still under way is over and the hold on
// the file is let go.  autosave_every_passes, a setting, is not part of it
// and stays.
//
// This run's file is held open: while the descriptor is open its inode
// cannot be freed, so no other file can come to have its number (ext4
// gives a freed number to the next new file at once, so a number alone
// tells nothing); a write into it from elsewhere changes the stamp or the
// checksum seen through the descriptor.
enum { RECOVERY_PATH_SIZE = DOCUMENT_PATH_MAX + 16 };
struct RecoveryState {
    char own_path[RECOVERY_PATH_SIZE] = ""; // this run's file, "" for none
    int own_fd = -1;           // held open once written, -1 before
    FileStamp own_stamp;       // the file as written here, seen through own_fd
    uint32_t own_checksum = 0; // and what it holds
    bool own_pending = false;  // the background write of own_path still runs
    bool own_in_fallback = false; // own_path is in the user's recovery folder
    bool beside_failed = false;   // a write beside the world failed: the user's folder next
    char for_world[DOCUMENT_PATH_MAX] = ""; // the world file the pending write is for
    FileStamp for_world_stamp;
    uint64_t saved_serial = 0; // the history state the file holds
    bool saved_any = false;
    long passes = 0;
    bool unsaved = false;      // what the last pass's look for unsaved changes found
};
extern RecoveryState recovery_state;
