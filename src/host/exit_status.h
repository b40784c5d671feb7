/*
 * How the editor's process ends: the one list of exit statuses.
 *
 * It lives in the host layer because the host ends the process itself when
 * the X connection is lost (and nothing above it can run any more); the
 * editor uses the same names for every other end.
 */
#pragma once

enum ExitStatus {
    EXIT_QUIT = 0,             // the user quit
    EXIT_START_FAILED = 1,     // a datafile or the display could not be opened
    EXIT_DISPLAY_GONE = 3,     // the display went away
    EXIT_RECOVERY_FAILED = 4,  // ended from outside, and the recovery file could not be written
    EXIT_SIGNAL_BASE = 128,    // ended by signal N: 128 + N, as a shell reports it
};
